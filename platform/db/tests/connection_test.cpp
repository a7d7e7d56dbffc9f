/*
 * Runs database connections through their life: creating, opening, executing with bound values,
 * sharing, transactions and schema queries. Most tests use an in-memory database; those about
 * paths, keys or bytes on disk use files in the test's own folder. Expected failures go through
 * ErrorNumberOf, which turns a thrown ErrorInfo into its number and, on request, its text. After
 * several of the refused calls the test queries again, to show that data and connection were left
 * as they were.
 */
#include "platform/db/Connection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Process.h"
#include "platform/base/Text.h"
#include "platform/db/Factory.h"
#include "platform/db/tests/TempFolder.h"
#include "testing/Unprivileged.h"

using namespace db;
using dbtest::ErrorNumberOf;

namespace {

class ConnectionTest : public dbtest::TempFolderTest {};

// The command line in SqlcipherToolReadsAnEncryptedFileWithTheKey spells this key out, so the two
// must change together.
const std::u16string kKey = u"test1234";

TEST_F(ConnectionTest, MemoryDatabaseRunsStatementsWithBoundValues) {
    Connection c = Factory().NewConnection();
    EXPECT_FALSE(c.IsOpen());
    c.CreateDatabase(u":memory:", kKey);
    EXPECT_EQ(c.FileName(), u":memory:");
    // Without bound values, one call may run several statements;
    // ParameterMistakesAreRejectedBeforeAnythingRuns covers the case with values.
    c.Execute(u"CREATE TABLE t (k TEXT, v REAL); CREATE INDEX t_k ON t (k);");
    // Text that would break or change a spliced statement is stored exactly.
    const std::u16string tricky = u"O'Brien \"x\" 100% ; DROP TABLE t; --";
    // The result is the number of rows inserted.
    EXPECT_EQ(c.Execute(u"INSERT INTO t (k, v) VALUES (?, ?)", {tricky, 2.5}), 1);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT v FROM t WHERE k = ?", {tricky}).AsDouble(), 2.5);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 1);
    // A query that finds no row gives a NULL value, not an error.
    EXPECT_TRUE(c.ExecuteScalar(u"SELECT v FROM t WHERE k = ?", {u"none"}).IsNull());
}

// A bound text is stored well-formed: a surrogate without its partner becomes
// U+FFFD (the engine would make one character of it and the unit after it);
// pairs, an embedded NUL and the empty text are stored as they are.
TEST_F(ConnectionTest, TextsAreBoundWellFormed) {
    Connection c;
    c.CreateDatabase(u":memory:", u"");
    c.Execute(u"CREATE TABLE t (v TEXT)");
    // The literals are split after \xDC00 because a hex escape would otherwise take the following
    // b as another digit. The text with the NUL passes its length, 3, since construction from a
    // plain pointer would stop after the a.
    const struct {
        std::u16string bound, stored;
    } cases[] = {
        {u"\xD800 ", u"\xFFFD "},
        {u"a\xDC00" u"b", u"a\xFFFD" u"b"},
        {u"钢\xDBFF", u"钢\xFFFD"},
        {u"\xD83D\xDE00", u"\xD83D\xDE00"},
        {std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
        {u"", u""},
    };
    for (const auto& k : cases) {
        // Emptying the table leaves one row per case, so the unfiltered SELECT below can only read
        // the text just stored.
        c.Execute(u"DELETE FROM t");
        c.Execute(u"INSERT INTO t VALUES (?)", {k.bound});
        EXPECT_EQ(c.ExecuteScalar(u"SELECT v FROM t").AsText(), k.stored);
        // Bound again in its original form, the text must still find its row: the replacement
        // applies to values in a WHERE clause as well as to stored ones.
        EXPECT_EQ(c.ExecuteScalar(u"SELECT COUNT(*) FROM t WHERE v = ?", {k.bound}).AsLong(), 1);
    }
}

// Three mistakes are covered: too many values, too few, and values given with more than one
// statement. The final count of 0 shows that even the valid INSERT at the head of the
// two-statement text did not run.
TEST_F(ConnectionTest, ParameterMistakesAreRejectedBeforeAnythingRuns) {
    Connection c;
    c.CreateDatabase(u":memory:", u"");
    c.Execute(u"CREATE TABLE t (a)");
    EXPECT_EQ(ErrorNumberOf([&] {
                  c.Execute(u"INSERT INTO t VALUES (?)", {1, 2});
              }),
              base::Err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([&] { c.Execute(u"INSERT INTO t VALUES (?)"); }),
              base::Err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([&] { c.Execute(u"INSERT INTO t VALUES (?); DELETE FROM t", {1}); }),
              base::Err::InvalidProcedureCall);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 0);
    std::u16string text;
    // A fault in the SQL itself has its own error number, and the engine's wording must reach the
    // description.
    EXPECT_EQ(ErrorNumberOf([&] { c.Execute(u"SELEKT 1"); }, &text), Err::Sql);
    EXPECT_NE(text.find(u"syntax error"), std::u16string::npos);
}

TEST_F(ConnectionTest, UnopenedConnectionFailsClearly) {
    Connection c;
    EXPECT_EQ(ErrorNumberOf([&] { c.Execute(u"SELECT 1"); }), Err::NotOpen);
    EXPECT_EQ(ErrorNumberOf([&] { c.OpenRecordset(u"SELECT 1"); }), Err::NotOpen);
}

TEST_F(ConnectionTest, CreateRefusesAnExistingFileAndOpenAMissingOne) {
    const std::u16string path = Path("a.db");
    Connection c;
    c.CreateDatabase(path, u"");
    c.Execute(u"CREATE TABLE t (a); INSERT INTO t VALUES (7)");
    Connection again;
    EXPECT_EQ(ErrorNumberOf([&] { again.CreateDatabase(path, u""); }), Err::AlreadyExists);
    // The refused create must not have emptied or replaced the file that the first connection
    // still uses.
    EXPECT_EQ(c.ExecuteScalar(u"SELECT a FROM t").AsLong(), 7);
    EXPECT_EQ(ErrorNumberOf([&] { again.OpenDatabase(Path("missing.db"), u""); }), Err::CantOpen);
    EXPECT_FALSE(again.IsOpen());
}

// The message says what keeps the name from opening: missing, a folder, no
// regular file (a pipe, which the engine would wait on, or a device), a name
// too long, links in a circle, no permission to read.
TEST_F(ConnectionTest, OpeningAMissingFileOrAFolderSaysWhich) {
    std::filesystem::create_directories(dir_ / "folder.tc");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.tc").c_str(), 0644), 0);
    // The link names itself, which is the shortest possible circle.
    std::filesystem::create_symlink("loop.tc", dir_ / "loop.tc");
    // 253 letters and the 3 of the extension make 256 bytes, one more than the 255 that common
    // Linux file systems allow for a name.
    const std::string tooLong = std::string(253, 'a') + ".tc";
    struct Case {
        std::u16string path;
        const char16_t* says;
    };
    const Case cases[] = {
        {Path("missing.tc"), u" does not exist"},
        {Path("folder.tc"), u" is a folder, not a file"},
        {Path("pipe.tc"), u" is not a regular file: it is a pipe"},
        {u"/dev/zero", u" is not a regular file: it is a device"},
        {u"/dev/null", u" is not a regular file: it is a device"},
        {Path("loop.tc"), u" cannot be opened: its symbolic links lead round in a circle"},
        {Path(tooLong), u" cannot be opened: its name is too long"},
    };
    for (const Case& c : cases) {
        Connection db;
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { db.OpenDatabase(c.path, u""); }, &text), Err::CantOpen);
        // The whole message is compared, so the path must appear in it exactly as the caller gave
        // it.
        EXPECT_EQ(text, u"The database file " + c.path + c.says);
    }
    const std::u16string secret = Path("secret.tc");
    {
        Connection made;
        made.CreateDatabase(secret, u"");
    }
    ::chmod(base::ToPath(secret).c_str(), 0200);
    ::chmod(dir_.c_str(), 0755);
    // Mode 0200 grants reading to nobody, but root would read the file all the same, so the open
    // runs through RunUnprivileged. Mode 0755 on the folder lets other users reach the file, so
    // that the refusal comes from the file itself. The lambda folds both checks, number and text,
    // into a result of 0.
    EXPECT_EQ(testsupport::RunUnprivileged([&] {
                  Connection db;
                  std::u16string text;
                  return ErrorNumberOf([&] { db.OpenDatabase(secret, u""); }, &text) == Err::CantOpen &&
                                 text == u"The database file " + secret +
                                             u" cannot be read: there is no permission to read it"
                             ? 0
                             : 1;
              }),
              0);
}

TEST_F(ConnectionTest, EncryptedFileNeedsItsKeyAndAFailedOpenKeepsTheConnection) {
    const std::u16string secret = Path("secret.db");
    {
        // The inner scope closes the connection before the raw bytes are read.
        Connection c;
        c.CreateDatabase(secret, kKey);
        c.Execute(u"CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('hidden')");
    }
    // The bytes on disk do not show the text.
    std::ifstream in(base::ToPath(secret), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("hidden"), std::string::npos);
    // A plain SQLite file starts with this text, so its absence shows that the header is encrypted
    // too, not just the rows.
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);

    // This connection already holds a database of its own. After each failed open it must still
    // have its name and its row, so the new file may replace the old database only once it has
    // proved readable.
    Connection work;
    work.CreateDatabase(u":memory:", u"");
    work.Execute(u"CREATE TABLE mine (x); INSERT INTO mine VALUES (42)");
    struct Case {
        const char* what;
        std::u16string key;
    } cases[] = {{"no key", u""}, {"another key", u"abcd0000"}};
    for (const Case& k : cases) {
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { work.OpenDatabase(secret, k.key); }, &text), Err::NotADatabase)
            << k.what;
        EXPECT_NE(text.find(u"cannot be read with the key"), std::u16string::npos) << k.what;
        EXPECT_EQ(text.find(kKey), std::u16string::npos) << "the key must not appear in messages";
        EXPECT_EQ(work.FileName(), u":memory:") << k.what;
        EXPECT_EQ(work.ExecuteScalar(u"SELECT x FROM mine").AsLong(), 42) << k.what;
    }
    // With the right key the same connection moves on to the file, without a Close in between.
    work.OpenDatabase(secret, kKey);
    EXPECT_EQ(work.ExecuteScalar(u"SELECT v FROM t").AsText(), u"hidden");
}

TEST_F(ConnectionTest, SqlcipherToolReadsAnEncryptedFileWithTheKey) {
    const std::u16string secret = Path("tool.db");
    {
        Connection c;
        c.CreateDatabase(secret, kKey);
        c.Execute(u"CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('一标')");
    }
    const std::string out = (dir_ / "out.txt").string();
    int rc = base::RunAndWait({"sqlcipher", "-cmd", "PRAGMA key='test1234';", "-cmd", ".output " + out,
                               base::ToPath(secret).string(), "SELECT v FROM t;"});
    // Stops here on failure, since there would be no output worth comparing.
    ASSERT_EQ(rc, 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "一标");
}

TEST_F(ConnectionTest, CopiesShareTheDatabaseUntilTheLastIsGone) {
    Connection a;
    a.CreateDatabase(u":memory:", u"");
    a.Execute(u"CREATE TABLE t (x)");
    // Copying the connection does not copy the data: the row inserted through b goes into the
    // table that a created.
    Connection b = a;
    b.Execute(u"INSERT INTO t VALUES (1)");
    a.Close();
    EXPECT_FALSE(a.IsOpen());
    // An in-memory database vanishes with its last handle, so finding the row proves that closing
    // a left b's hold on it intact.
    EXPECT_EQ(b.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 1);
}

TEST_F(ConnectionTest, TransactionsNestAndRollBack) {
    Connection c;
    c.CreateDatabase(u":memory:", u"");
    c.Execute(u"CREATE TABLE t (x)");
    c.BeginTrans();
    c.Execute(u"INSERT INTO t VALUES (1)");
    // A begin inside an open transaction adds a level, bringing the depth to 2; each rollback or
    // commit then ends one level.
    c.BeginTrans();
    c.Execute(u"INSERT INTO t VALUES (2)");
    EXPECT_EQ(c.TransactionDepth(), 2);
    c.RollbackTrans(); // undoes the inner level only
    c.CommitTrans();
    EXPECT_EQ(c.TransactionDepth(), 0);
    // Row 2 went with the inner level and row 1 was kept by the outer commit, so the joined list
    // is just 1.
    EXPECT_EQ(c.ExecuteScalar(u"SELECT group_concat(x) FROM t").AsText(), u"1");
    EXPECT_EQ(ErrorNumberOf([&] { c.CommitTrans(); }), Err::NoTransaction);

    // A scoped transaction rolls back when the command fails.
    try {
        Transaction tr(c);
        c.Execute(u"INSERT INTO t VALUES (3)");
        // The table does not exist, so this throws and Commit is skipped. Leaving the scope must
        // then undo row 3 and bring the depth back to 0.
        c.Execute(u"INSERT INTO nowhere VALUES (4)");
        tr.Commit();
    } catch (const base::ErrorInfo&) {
    }
    EXPECT_EQ(c.TransactionDepth(), 0);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 1);
    {
        Transaction tr(c);
        c.Execute(u"INSERT INTO t VALUES (5)");
        tr.Commit();
    }
    // Rows 1 and 5 remain; row 3 was rolled back.
    EXPECT_EQ(c.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 2);
}

TEST_F(ConnectionTest, SchemaHelpersQuoteNamesFromData) {
    Connection c;
    c.CreateDatabase(u":memory:", u"");
    // Holds a double quote, a bracket and a space, which would end or split a name pasted into SQL
    // unquoted.
    const std::u16string odd = u"a\"b] c";
    c.Execute(u"CREATE TABLE " + QuoteIdentifier(odd) + u" (" + QuoteIdentifier(u"列 1") + u", y)");
    EXPECT_TRUE(c.TableExists(odd));
    // Only the full name matches, not the part before the quote.
    EXPECT_FALSE(c.TableExists(u"a"));
    EXPECT_EQ(c.TableColumns(odd), (std::vector<std::u16string>{u"列 1", u"y"}));
    // The name belongs to no table, so the answer is an empty list and not an error.
    EXPECT_TRUE(c.TableColumns(u"x\"); DROP TABLE t; --").empty());
}

} // namespace
