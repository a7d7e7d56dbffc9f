#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultSeam.h"
#include "platform/db/PlainImage.h"
#include "platform/db/tests/TempFolder.h"

using namespace db;
using dbtest::ErrorNumberOf;

namespace {

const std::u16string kKey = u"qwer1234";

class CopyTest : public dbtest::TempFolderTest {
protected:
    // A database with what a whole copy must carry: rows of every kind, an
    // index, a view, a trigger, an autoincrement sequence and the user version.
    static void Fill(Connection& c) {
        c.Execute(u"CREATE TABLE CCMain (id INTEGER PRIMARY KEY AUTOINCREMENT, CCKey TEXT, CCName TEXT NOT "
                  u"NULL DEFAULT '',"
                  u" v REAL, pic BLOB);"
                  u"CREATE INDEX CCMain_idx_key ON CCMain (CCKey);"
                  u"CREATE TABLE log (what TEXT);"
                  u"CREATE TRIGGER CCMain_log AFTER INSERT ON CCMain BEGIN INSERT INTO log VALUES "
                  u"(new.CCName); END;"
                  u"CREATE VIEW names AS SELECT CCName FROM CCMain;"
                  u"PRAGMA user_version = 7;");
        c.Execute(u"INSERT INTO CCMain (CCKey, CCName, v, pic) VALUES (?, ?, ?, ?)",
                  {u"A'1", u"一标", 1.25, Blob{0, 255}});
        c.Execute(u"INSERT INTO CCMain (CCKey, CCName, v, pic) VALUES (?, ?, ?, ?)",
                  {u"B", u"二标", Value(), Value()});
        c.Execute(u"DELETE FROM CCMain WHERE CCKey = 'B'");
    }
    // A new in-memory database, filled.
    static Connection Filled() {
        Connection c;
        c.CreateDatabase(u":memory:", u"");
        Fill(c);
        return c;
    }
    static std::u16string Dump(Connection& c) {
        std::u16string out;
        Recordset schema = c.OpenRecordset(u"SELECT type, name, sql FROM sqlite_master ORDER BY name");
        for (; !schema.Eof(); schema.MoveNext()) {
            out += schema[0].Value().AsText() + u" " + schema[1].Value().AsText() + u" " +
                   schema[2].Value().AsText() + u"\n";
        }
        Recordset rows = c.OpenRecordset(u"SELECT id, CCKey, CCName, v, hex(pic) FROM CCMain");
        for (; !rows.Eof(); rows.MoveNext()) {
            for (Field f : rows.Fields())
                out += f.Value().AsText() + u"|";
            out += u"\n";
        }
        out += c.ExecuteScalar(u"SELECT group_concat(what) FROM log").AsText() + u"\n";
        out += c.ExecuteScalar(u"SELECT seq FROM sqlite_sequence WHERE name='CCMain'").AsText() + u"\n";
        out += c.ExecuteScalar(u"PRAGMA user_version").AsText();
        return out;
    }
};

TEST_F(CopyTest, MemoryToEncryptedFileAndBackIsWhole) {
    Connection work;
    work.CreateDatabase(u":memory:", kKey);
    Fill(work);
    const std::u16string expected = Dump(work);

    const std::u16string file = Path("一标.tc");
    Connection onFile = work.CopyDatabase(file, kKey);
    EXPECT_EQ(onFile.FileName(), file);
    EXPECT_EQ(Dump(onFile), expected);
    EXPECT_EQ(FileCount(), 1) << "no temporary file is left beside the target";
    EXPECT_EQ(onFile.ExecuteScalar(u"PRAGMA integrity_check").AsText(), u"ok");

    Connection reader;
    reader.OpenDatabase(file, kKey);
    Connection back = reader.CopyDatabase(u":memory:", kKey);
    reader.Close();
    EXPECT_EQ(back.FileName(), u":memory:");
    EXPECT_EQ(Dump(back), expected);
    EXPECT_EQ(back.ExecuteScalar(u"PRAGMA integrity_check").AsText(), u"ok");
    // A database read from a file saves again (the save after an open).
    Connection again = back.CopyDatabase(Path("again.tc"), kKey);
    EXPECT_EQ(Dump(again), expected);
    // The copy is independent of its source.
    back.Execute(u"INSERT INTO CCMain (CCKey) VALUES ('C')");
    EXPECT_EQ(onFile.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 1);

    Connection noKey;
    EXPECT_EQ(ErrorNumberOf([&] { noKey.OpenDatabase(file, u""); }), Err::NotADatabase);
}

TEST_F(CopyTest, PlainAndMemorySourcesCopyToMemory) {
    Connection plain;
    plain.CreateDatabase(Path("plain.udb"), u"");
    Fill(plain);
    Connection fromPlain = plain.CopyDatabase(u":memory:", u"");
    EXPECT_EQ(Dump(fromPlain), Dump(plain));
    Connection twice = fromPlain.CopyDatabase(u":memory:", u"");
    EXPECT_EQ(Dump(twice), Dump(plain));
}

TEST_F(CopyTest, OtherPageSizesCopyToMemory) {
    struct Case {
        const char* what;
        std::string file;
        std::u16string key;
    } cases[] = {{"memory", "", u""}, {"plain file", "small.udb", u""}, {"encrypted file", "small.tc", kKey}};
    for (const Case& k : cases) {
        Connection source;
        source.CreateDatabase(k.file.empty() ? u":memory:" : Path(k.file), k.key);
        source.Execute(u"PRAGMA page_size = 1024; VACUUM;");
        Fill(source);
        if (!k.file.empty()) {
            source.Close();
            source.OpenDatabase(Path(k.file), k.key);
        }
        ASSERT_EQ(source.ExecuteScalar(u"PRAGMA page_size").AsLong(), 1024) << k.what;
        Connection copy = source.CopyDatabase(u":memory:", k.key);
        EXPECT_EQ(Dump(copy), Dump(source)) << k.what;
        EXPECT_EQ(copy.ExecuteScalar(u"PRAGMA integrity_check").AsText(), u"ok") << k.what;
    }
}

// A file of many pages is decrypted on several threads: it copies whole, and
// a page damaged in any part of it (each part read by another thread) is
// refused as a damaged file, by the copy and by the copy with its check apart.
TEST_F(CopyTest, LargeEncryptedFileCopiesWholeAndADamagedPageAnywhereIsRefused) {
    const std::u16string sound = Path("large.tc");
    {
        Connection c;
        c.CreateDatabase(sound, kKey);
        Fill(c);
        c.Execute(u"CREATE TABLE big (i INTEGER, x TEXT)");
        c.Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                  u"INSERT INTO big SELECT i, printf('%0400d', i) FROM n");
    }
    const auto pages = static_cast<std::size_t>(std::filesystem::file_size(dir_ / "large.tc") / 1024);
    ASSERT_GT(pages, 3u * 4096) << "enough pages for several threads";
    const auto wholeRows = [](Connection& c) {
        return c.ExecuteScalar(u"SELECT count(*) FROM big WHERE x = printf('%0400d', i)").AsLong();
    };
    {
        Connection file;
        file.OpenDatabase(sound, kKey);
        const std::u16string expected = Dump(file);
        Connection copy = file.CopyDatabase(u":memory:", kKey);
        EXPECT_EQ(Dump(copy), expected);
        EXPECT_EQ(wholeRows(copy), 30000);
        Connection::PendingCheck check;
        Connection apart = file.CopyToMemoryCheckingApart(kKey, check);
        EXPECT_EQ(ErrorNumberOf([&] { check.Wait(); }), 0);
        EXPECT_EQ(wholeRows(apart), 30000);
        // Room made beforehand (junk in it), of the file's length or not, reads the same.
        const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(dir_ / "large.tc"));
        for (const std::size_t length : {bytes, bytes - 1024, bytes + 1, std::size_t{0}}) {
            SCOPED_TRACE(length);
            Connection::PendingCheck roomCheck;
            Connection roomed =
                file.CopyToMemoryCheckingApart(kKey, roomCheck, std::vector<unsigned char>(length, 0x5a));
            EXPECT_EQ(ErrorNumberOf([&] { roomCheck.Wait(); }), 0);
            EXPECT_EQ(Dump(roomed), expected);
        }
    }
    for (const std::size_t page : {std::size_t{3}, pages / 2, pages - 2}) {
        SCOPED_TRACE(page);
        const std::filesystem::path damaged = dir_ / "large-damaged.tc";
        std::filesystem::copy_file(dir_ / "large.tc", damaged,
                                   std::filesystem::copy_options::overwrite_existing);
        {
            std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(page * 1024 + 300));
            const std::string junk(40, '\x5a');
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
        Connection file;
        file.OpenDatabase(base::FromPath(damaged), kKey);
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { file.CopyDatabase(u":memory:", kKey); }, &text), Err::Corrupt);
        EXPECT_NE(text.find(u"large-damaged.tc is damaged"), std::u16string::npos) << base::Utf16ToUtf8(text);
        Connection::PendingCheck check;
        EXPECT_EQ(ErrorNumberOf([&] { file.CopyToMemoryCheckingApart(kKey, check); }), Err::Corrupt);
        Connection::PendingCheck roomCheck;
        const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(damaged));
        EXPECT_EQ(ErrorNumberOf([&] {
                      file.CopyToMemoryCheckingApart(kKey, roomCheck, std::vector<unsigned char>(bytes));
                  }),
                  Err::Corrupt);
    }
}

TEST_F(CopyTest, CopyReplacesAnExistingTargetAndReKeys) {
    const std::u16string file = Path("p.tc");
    {
        Connection old;
        old.CreateDatabase(file, u"oldk0000");
        old.Execute(u"CREATE TABLE old (x)");
    }
    Connection work = Filled();
    work.CopyDatabase(file, kKey);
    Connection check;
    check.OpenDatabase(file, kKey);
    EXPECT_FALSE(check.TableExists(u"old"));
    EXPECT_EQ(check.ExecuteScalar(u"SELECT CCName FROM CCMain").AsText(), u"一标");
}

// A file opened with its password and saved over itself keeps its salt (its
// keys are not derived again for the write or the read back); saved as another
// file it gets a salt of its own. Both open with the password.
TEST_F(CopyTest, ASaveOverTheFileReadKeepsItsSaltAndASaveAsTakesANewOne) {
    const auto saltOf = [](const std::u16string& path) {
        std::ifstream in(std::filesystem::path(base::Utf16ToUtf8(path)), std::ios::binary);
        std::string salt(16, '\0');
        in.read(salt.data(), 16);
        return salt;
    };
    const std::u16string file = Path("p.tc"), other = Path("q.tc");
    Filled().CopyDatabase(file, kKey);
    const std::string first = saltOf(file);
    ASSERT_NE(first.substr(0, 15), "SQLite format 3");
    Connection reader;
    reader.OpenDatabase(file, kKey);
    Connection work = reader.CopyDatabase(u":memory:", kKey);
    reader.Close();
    work.Execute(u"INSERT INTO CCMain (CCKey, CCName) VALUES ('C', '三标')");
    const std::u16string expected = Dump(work);
    work.CopyDatabase(file, kKey);
    EXPECT_EQ(saltOf(file), first);
    work.CopyDatabase(other, kKey);
    EXPECT_NE(saltOf(other), first);
    for (const std::u16string& path : {file, other}) {
        Connection back;
        back.OpenDatabase(path, kKey);
        EXPECT_EQ(Dump(back), expected);
        Connection wrong;
        EXPECT_EQ(ErrorNumberOf([&] { wrong.OpenDatabase(path, u"qwer1235"); }), Err::NotADatabase);
    }
}

// The save cannot be finished - the disk runs full, the rename is refused
// (as in a folder the user may not write) - and the target keeps its content,
// with no temporary file left beside it.
TEST_F(CopyTest, FailedCopyLeavesTheTargetAsItWas) {
    const std::u16string file = Path("p.tc");
    { std::ofstream(dir_ / "p.tc") << "previous content"; }
    Connection work = Filled();
    for (const auto& [fault, error] :
         {std::pair{base::FileFault::DiskFull, base::Err::DiskFull},
          std::pair{base::FileFault::RenameFails, base::Err::PermissionDenied}}) {
        SCOPED_TRACE(static_cast<int>(fault));
        {
            base::ScopedFileFault failing(fault, "p.tc");
            std::u16string text;
            EXPECT_EQ(ErrorNumberOf([&] { work.CopyDatabase(file, kKey); }, &text), error);
            EXPECT_NE(text.find(file), std::u16string::npos) << "the message names the file";
        }
        std::ifstream in(dir_ / "p.tc");
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "previous content");
        EXPECT_EQ(FileCount(), 1) << "no temporary file is left";
    }
}

TEST_F(CopyTest, CopyOverAReadOnlyFileGivesANormalWritableFile) {
    const std::u16string file = Path("p.tc");
    Connection work = Filled();
    work.CopyDatabase(file, kKey);
    std::filesystem::permissions(dir_ / "p.tc", std::filesystem::perms::owner_read);
    work.Execute(u"INSERT INTO log VALUES ('again')");
    work.CopyDatabase(file, kKey);
    const auto perms = std::filesystem::status(dir_ / "p.tc").permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    Connection check;
    check.OpenDatabase(file, kKey);
    EXPECT_EQ(check.ExecuteScalar(u"SELECT count(*) FROM log WHERE what = 'again'").AsLong(), 1);
    EXPECT_EQ(FileCount(), 1) << "no temporary file is left";
}

TEST_F(CopyTest, CopyIntoAMissingFolderFailsAndCreatesNothing) {
    Connection work = Filled();
    EXPECT_EQ(ErrorNumberOf([&] { work.CopyDatabase(Path("nowhere/p.tc"), kKey); }), base::Err::PathNotFound);
    EXPECT_EQ(FileCount(), 0);
}

TEST_F(CopyTest, NoCopyInsideATransaction) {
    Connection work = Filled();
    work.BeginTrans();
    EXPECT_EQ(ErrorNumberOf([&] { work.CopyDatabase(Path("x.tc"), kKey); }), base::Err::InvalidProcedureCall);
    work.RollbackTrans();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.tc"));
}

// The written temporary file is read back before it replaces the target: it
// must open with the key and pass the engine's check, and the caller's check
// sees the copy as the next reader will; a failure keeps the target.
TEST_F(CopyTest, WrittenCopyIsCheckedBeforeItReplacesTheTarget) {
    const std::u16string file = Path("p.tc");
    Connection work = Filled();
    work.CopyDatabase(file, kKey);
    const auto content = [&] {
        std::ifstream in(dir_ / "p.tc", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = content();
    work.Execute(u"INSERT INTO CCMain (CCKey, CCName) VALUES ('C', '三标')");
    const std::u16string expected = Dump(work);

    std::u16string seen, seenName;
    work.CopyDatabase(file, kKey, [&](Connection& copy) {
        seenName = copy.FileName();
        seen = Dump(copy);
    });
    EXPECT_EQ(seen, expected);
    EXPECT_NE(seenName, file);
    EXPECT_EQ(base::ToPath(seenName).parent_path(), dir_) << "the temporary file beside the target";
    const std::string saved = content();
    EXPECT_NE(saved, before);

    // The caller's check refuses the copy.
    work.Execute(u"DELETE FROM CCMain WHERE CCKey='C'");
    std::u16string text;
    EXPECT_EQ(ErrorNumberOf(
                  [&] {
                      work.CopyDatabase(file, kKey, [](Connection&) {
                          throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"not whole", u"test");
                      });
                  },
                  &text),
              base::Err::InvalidProcedureCall);
    EXPECT_NE(text.find(file + u": not whole"), std::u16string::npos) << base::Utf16ToUtf8(text);
    EXPECT_EQ(content(), saved);
    EXPECT_EQ(FileCount(), 1) << "no temporary file is left";

    // Reads of the written copy come back damaged from the n-th on, for every
    // n until the save goes through: each failed save keeps the target, and
    // damage that only the read-back meets is found by the engine's check.
    const std::u16string withoutC = Dump(work);
    bool foundByTheCheck = false;
    for (int skip = 0; skip < 200; ++skip) {
        SCOPED_TRACE(skip);
        int32_t error = 0;
        {
            ScopedFault damagedReads({FaultKind::Corrupt, u"/.p.tc.", skip});
            error = ErrorNumberOf([&] { work.CopyDatabase(file, u""); }, &text); // plain: quicker
        }
        EXPECT_EQ(FileCount(), 1) << "no temporary file is left";
        if (error == 0) {
            Connection reader;
            reader.OpenDatabase(file, u"");
            EXPECT_EQ(Dump(reader), withoutC);
            break;
        }
        EXPECT_NE(text.find(file), std::u16string::npos) << "the message names the file";
        EXPECT_EQ(content(), saved);
        foundByTheCheck =
            foundByTheCheck ||
            (error == Err::Corrupt && text.find(u"the written copy is damaged") != std::u16string::npos);
    }
    EXPECT_TRUE(foundByTheCheck);
}

} // namespace

// A file copied into memory with its whole check apart: the copy is there at
// once and may be read and changed while the check runs on its own image;
// the check of a sound file passes, and a file whose index no longer matches
// its table (which copies page for page) fails it as the plain copy does.
TEST_F(CopyTest, CheckApartPassesASoundFileAndFailsADamagedOneAsTheCopyDoes) {
    const std::u16string sound = Path("sound.tc"), damaged = Path("damaged.tc");
    for (const std::u16string& path : {sound, damaged}) {
        Connection c;
        c.CreateDatabase(path, kKey);
        Fill(c);
        c.Execute(u"CREATE TABLE t (a INTEGER, b INTEGER); CREATE INDEX t_a ON t (a);");
        c.Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                  u"INSERT INTO t SELECT i, 3000 - i FROM n");
    }
    {
        Connection c;
        c.OpenDatabase(damaged, kKey);
        c.Execute(u"PRAGMA writable_schema = 1");
        c.Execute(u"UPDATE sqlite_master SET sql = 'CREATE INDEX t_a ON t (b)' WHERE name = 't_a'");
    }
    {
        Connection file;
        file.OpenDatabase(sound, kKey);
        const std::u16string expected = Dump(file);
        Connection::PendingCheck check;
        Connection copy = file.CopyToMemoryCheckingApart(kKey, check);
        file.Close();
        EXPECT_EQ(copy.FileName(), u":memory:");
        EXPECT_EQ(Dump(copy), expected);
        copy.Execute(u"DELETE FROM t WHERE a > 10");
        EXPECT_EQ(copy.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 10);
        EXPECT_EQ(ErrorNumberOf([&] { check.Wait(); }), 0);
        EXPECT_EQ(ErrorNumberOf([&] { check.Wait(); }), 0);
        copy.Execute(u"INSERT INTO t SELECT a + 10, b FROM t");
        EXPECT_EQ(copy.ExecuteScalar(u"PRAGMA integrity_check").AsText(), u"ok");
        EXPECT_EQ(copy.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 20);
    }
    {
        Connection file;
        file.OpenDatabase(damaged, kKey);
        std::u16string plainError;
        EXPECT_EQ(ErrorNumberOf([&] { file.CopyDatabase(u":memory:", kKey); }, &plainError), Err::Corrupt);
        Connection::PendingCheck check;
        Connection copy = file.CopyToMemoryCheckingApart(kKey, check);
        for (int i = 0; i < 2; ++i) {
            std::u16string error;
            EXPECT_EQ(ErrorNumberOf([&] { check.Wait(); }, &error), Err::Corrupt);
            EXPECT_EQ(error, plainError);
            EXPECT_NE(error.find(u"damaged.tc is damaged"), std::u16string::npos) << base::Utf16ToUtf8(error);
        }
    }
    // Nothing to check apart in a database that is already in memory.
    Connection memory = Filled();
    Connection::PendingCheck check;
    EXPECT_EQ(ErrorNumberOf([&] { memory.CopyToMemoryCheckingApart(u"", check); }),
              base::Err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([&] { check.Wait(); }), 0);
}

namespace {

std::vector<unsigned char> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Hex(const std::vector<unsigned char>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += Digits[c >> 4];
        text += Digits[c & 15];
    }
    return text;
}

} // namespace

// The key derivation the file keys come from: the standard's published
// vectors, a password longer than the hash's block (hashed first), one of a
// whole block, an empty one, and the program's own key and rounds.
TEST(KeyDerivation, GivesTheStandardsResults) {
    using namespace std::string_view_literals;
    std::string salt16;
    for (char c = 0; c < 16; ++c)
        salt16 += c;
    const std::string longer(100, 'x'), block(64, 'y');
    const struct Case {
        std::string_view password, salt;
        int iterations;
        std::size_t length;
        const char* hex;
    } cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"pass\0word"sv, "sa\0lt"sv, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
        {longer, "0123456789abcdef", 3, 32,
         "f65364ec2e9cf9b9fcf3b97fbe807c14b8665ed39b3753c0efcf45d6e3ef7471"},
        {block, "salt", 2, 41,
         "b305b12bab17af483e798b063c2ade2c218079c24c665732e56f1c64041128c5c7da87513035ef1a19"},
        {"", "salt", 2, 20, "133a4ce837b4d2521ee2bf03e11c71ca794e0797"},
        {"qaph5827", salt16, 64000, 32, "a0f85f4da6f67ac77521fd7c806b29d758ce4c3c439cd23a861b11ca299466dc"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out(c.length);
        const std::vector<unsigned char> password = Bytes(c.password), salt = Bytes(c.salt);
        Pbkdf2HmacSha1(password, salt, c.iterations, out);
        EXPECT_EQ(Hex(out), c.hex) << c.password.size() << " bytes, " << c.iterations << " rounds";
    }
}
