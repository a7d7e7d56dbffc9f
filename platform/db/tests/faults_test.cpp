#include "platform/db/FaultSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/tests/TempFolder.h"

using namespace db;
using dbtest::ErrorNumberOf;

namespace {

const std::u16string kKey = u"zxcv5678";

class FaultsTest : public dbtest::TempFolderTest {
protected:
    static Connection Work() {
        Connection work;
        work.CreateDatabase(u":memory:", u"");
        work.Execute(u"CREATE TABLE t (v TEXT)");
        Transaction tr(work);
        for (int i = 0; i < 2000; ++i) {
            work.Execute(u"INSERT INTO t VALUES (?)", {u"row " + std::u16string(40, u'x')});
        }
        tr.Commit();
        return work;
    }
    static std::string Bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(FaultsTest, FullDiskDuringASaveKeepsThePreviousFile) {
    Connection work = Work();
    const std::u16string file = Path("p.tc");
    work.CopyDatabase(file, kKey);
    const std::string before = Bytes(dir_ / "p.tc");
    work.Execute(u"DELETE FROM t WHERE rowid > 10");
    {
        ScopedFault full({FaultKind::Full, u"", 3});
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { work.CopyDatabase(file, kKey); }, &text), Err::Full)
            << base::Utf16ToUtf8(text);
        EXPECT_GT(full.Hits(), 0);
        EXPECT_EQ(text.find(kKey), std::u16string::npos);
        EXPECT_NE(text.find(file), std::u16string::npos) << "the message names the file";
    }
    EXPECT_EQ(Bytes(dir_ / "p.tc"), before);
    EXPECT_EQ(FileCount(), 1) << "the temporary file is removed";
    // The working database is untouched and a later save succeeds.
    EXPECT_EQ(work.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 10);
    work.CopyDatabase(file, kKey);
    Connection check;
    check.OpenDatabase(file, kKey);
    EXPECT_EQ(check.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 10);
}

TEST_F(FaultsTest, FullDatabaseInsideATransactionRollsBackCleanly) {
    Connection c;
    c.CreateDatabase(Path("small.db"), u"");
    c.Execute(u"CREATE TABLE t (v TEXT)");
    const int64_t pages = c.ExecuteScalar(u"PRAGMA page_count").AsLong();
    c.Execute(u"PRAGMA max_page_count = " + base::CStr(pages + 2));
    bool failed = false;
    try {
        Transaction tr(c);
        for (int i = 0; i < 1000; ++i) {
            c.Execute(u"INSERT INTO t VALUES (?)", {std::u16string(200, u'y')});
        }
        tr.Commit();
    } catch (const base::ErrorInfo& e) {
        failed = true;
        EXPECT_EQ(e.Number(), Err::Full);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(c.TransactionDepth(), 0);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT count(*) FROM t").AsLong(), 0);
}

TEST_F(FaultsTest, BusyFileFailsWithBusyAndLaterSucceeds) {
    const std::u16string file = Path("shared.db");
    Connection a;
    a.CreateDatabase(file, u"");
    a.Execute(u"CREATE TABLE t (x)");
    Connection b;
    b.OpenDatabase(file, u"");
    b.SetBusyTimeout(0);

    // Through the seam: a lock that cannot be taken.
    {
        ScopedFault busy({FaultKind::Busy, u"shared.db", 0});
        EXPECT_EQ(ErrorNumberOf([&] { b.Execute(u"INSERT INTO t VALUES (1)"); }), Err::Busy);
    }
    // And for real: another connection holds the write lock.
    a.Execute(u"BEGIN EXCLUSIVE");
    EXPECT_EQ(ErrorNumberOf([&] { b.Execute(u"INSERT INTO t VALUES (2)"); }), Err::Busy);
    a.Execute(u"COMMIT");
    b.Execute(u"INSERT INTO t VALUES (3)");
    EXPECT_EQ(a.ExecuteScalar(u"SELECT group_concat(x) FROM t").AsText(), u"3");
}

TEST_F(FaultsTest, DamagedFileGivesAClearErrorAndKeepsTheOtherConnection) {
    Connection work = Work();
    const std::u16string file = Path("damaged.tc");
    work.CopyDatabase(file, kKey);

    Connection window;
    window.CreateDatabase(u":memory:", u"");
    window.Execute(u"CREATE TABLE mine (x); INSERT INTO mine VALUES (1)");
    Connection opener = window;
    {
        ScopedFault corrupt({FaultKind::Corrupt, u"damaged.tc", 0});
        std::u16string text;
        int32_t n = ErrorNumberOf([&] { opener.OpenDatabase(file, kKey); }, &text);
        EXPECT_TRUE(n == Err::NotADatabase || n == Err::Corrupt) << n;
        EXPECT_NE(text.find(u"damaged"), std::u16string::npos);
    }
    EXPECT_EQ(window.ExecuteScalar(u"SELECT x FROM mine").AsLong(), 1);
    EXPECT_EQ(opener.ExecuteScalar(u"SELECT x FROM mine").AsLong(), 1);

    // Damage on disk, past the first page: reading the rows fails as corrupt.
    {
        std::fstream f(dir_ / "damaged.tc", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 100);
        std::string junk(200, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Connection reader;
    reader.OpenDatabase(file, kKey);
    std::u16string text;
    EXPECT_EQ(ErrorNumberOf([&] { reader.CopyDatabase(u":memory:", kKey); }, &text), Err::Corrupt);
    EXPECT_NE(text.find(u"damaged"), std::u16string::npos);
}

// A header whose schema format number (bytes 44-47) is beyond what the engine
// reads is a damaged file, refused as such, not an engine error.
TEST_F(FaultsTest, UnknownSchemaFormatIsADamagedFile) {
    Connection work = Work();
    const std::u16string file = Path("format.db");
    work.CopyDatabase(file, u"");
    {
        std::fstream f(dir_ / "format.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(44);
        const char five[4] = {0, 0, 0, 5};
        f.write(five, 4);
    }
    Connection reader;
    std::u16string text;
    EXPECT_EQ(ErrorNumberOf([&] { reader.OpenDatabase(file, u""); }, &text), Err::Corrupt);
    EXPECT_NE(text.find(u"format.db"), std::u16string::npos);
}

// The engine reads a last page that is cut short, or whose bytes no longer
// decrypt, as zeros; the copy into memory is checked whole, so such a file is
// refused as damaged instead of giving a copy that fails later.
TEST_F(FaultsTest, DamagedLastPageIsFoundByTheCopy) {
    Connection work = Work();
    const std::u16string file = Path("last.tc");
    work.CopyDatabase(file, kKey);
    const std::string whole = Bytes(dir_ / "last.tc");
    for (const auto& [cut, flipFromEnd] : {std::pair{13, 0}, std::pair{900, 0}, std::pair{0, 40}}) {
        SCOPED_TRACE(std::to_string(cut) + " cut, byte " + std::to_string(flipFromEnd) +
                     " from the end changed");
        std::string bytes = whole.substr(0, whole.size() - static_cast<std::size_t>(cut));
        if (flipFromEnd > 0)
            bytes[bytes.size() - static_cast<std::size_t>(flipFromEnd)] ^= 0x01;
        std::ofstream(dir_ / "last.tc", std::ios::binary | std::ios::trunc) << bytes;
        Connection reader;
        reader.OpenDatabase(file, kKey);
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { reader.CopyDatabase(u":memory:", kKey); }, &text), Err::Corrupt);
        EXPECT_NE(text.find(u"last.tc"), std::u16string::npos);
    }
}

// A zeroed last page of an overflow chain (a long title, a long picture)
// reads as the end of the chain: the row would come back cut with no word.
// An encrypted page is never all zeros, so the copy into memory refuses it.
TEST_F(FaultsTest, ZeroedLastOverflowPageIsFoundByTheCopy) {
    const std::u16string title(3000, u'标');
    const Blob picture(100000, 0x5a);
    for (const bool blob : {false, true}) {
        SCOPED_TRACE(blob ? "100,000-byte blob" : "3,000-character title");
        Connection work;
        work.CreateDatabase(u":memory:", u"");
        work.Execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, v)");
        work.Execute(u"INSERT INTO t VALUES (1, ?)", {blob ? Value(picture) : Value(title)});
        const std::u16string file = Path("zeroed.tc");
        work.CopyDatabase(file, kKey);
        std::size_t pageSize = 0;
        {
            Connection c;
            c.OpenDatabase(file, kKey);
            pageSize = static_cast<std::size_t>(c.ExecuteScalar(u"PRAGMA page_size").AsLong());
        }
        // The row is the last thing written: its chain ends on the file's last page.
        std::string bytes = Bytes(dir_ / "zeroed.tc");
        ASSERT_GT(pageSize, 0u);
        ASSERT_EQ(bytes.size() % pageSize, 0u);
        std::fill(bytes.end() - static_cast<std::ptrdiff_t>(pageSize), bytes.end(), '\0');
        std::ofstream(dir_ / "zeroed.tc", std::ios::binary | std::ios::trunc) << bytes;

        Connection reader;
        reader.OpenDatabase(file, kKey);
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { reader.CopyDatabase(u":memory:", kKey); }, &text), Err::Corrupt);
        EXPECT_NE(text.find(u"zeroed.tc is damaged"), std::u16string::npos) << base::Utf16ToUtf8(text);
    }
}

// The pages are looked at many at a time: a zeroed page is found wherever it
// lies, at the edges of each batch read and at the file's end alike.
TEST_F(FaultsTest, ZeroedPageIsFoundWhereverItLies) {
    Connection work;
    work.CreateDatabase(u":memory:", u"");
    work.Execute(u"CREATE TABLE t (v TEXT)");
    work.Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                 u"INSERT INTO t SELECT 'row ' || i || ' ' || hex(randomblob(12)) FROM n");
    const std::u16string file = Path("zeroes.tc");
    work.CopyDatabase(file, kKey);
    const std::string whole = Bytes(dir_ / "zeroes.tc");
    std::size_t pageSize = 0;
    {
        Connection c;
        c.OpenDatabase(file, kKey);
        pageSize = static_cast<std::size_t>(c.ExecuteScalar(u"PRAGMA page_size").AsLong());
    }
    ASSERT_GT(pageSize, 0u);
    const std::size_t pages = whole.size() / pageSize;
    const std::size_t batch = (std::size_t{1} << 18) / pageSize;
    ASSERT_GT(pages, batch + 2) << "the file spans more than one batch";
    for (const std::size_t page : {std::size_t{1}, batch - 1, batch, batch + 1, pages - 1}) {
        SCOPED_TRACE(page);
        std::string bytes = whole;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize), pageSize, '\0');
        std::ofstream(dir_ / "zeroes.tc", std::ios::binary | std::ios::trunc) << bytes;
        Connection reader;
        reader.OpenDatabase(file, kKey);
        std::u16string text;
        EXPECT_EQ(ErrorNumberOf([&] { reader.CopyDatabase(u":memory:", kKey); }, &text), Err::Corrupt);
        EXPECT_NE(text.find(u"a page of it is nothing but zeros"), std::u16string::npos)
            << base::Utf16ToUtf8(text);
    }
}

// An index that no longer holds its table's rows passes the engine's quick
// check but makes every later export fail; the copy into memory finds it, so
// such a file is refused at open and never fails at the next save.
TEST_F(FaultsTest, IndexOutOfStepWithItsTableIsFoundByTheCopy) {
    Connection work = Work();
    work.Execute(u"CREATE INDEX t_v ON t (v)");
    const std::u16string file = Path("index.tc");
    work.CopyDatabase(file, kKey);
    int64_t root = 0;
    std::u16string sql;
    {
        // The index is taken out of the schema, rows are deleted behind its
        // back, and it is put back as it was.
        Connection c;
        c.OpenDatabase(file, kKey);
        root = c.ExecuteScalar(u"SELECT rootpage FROM sqlite_master WHERE name = 't_v'").AsLong();
        sql = c.ExecuteScalar(u"SELECT sql FROM sqlite_master WHERE name = 't_v'").AsText();
        c.Execute(u"PRAGMA writable_schema = ON");
        c.Execute(u"DELETE FROM sqlite_master WHERE name = 't_v'");
    }
    {
        Connection c;
        c.OpenDatabase(file, kKey);
        c.Execute(u"DELETE FROM t WHERE rowid % 2 = 0");
        c.Execute(u"PRAGMA writable_schema = ON");
        c.Execute(u"INSERT INTO sqlite_master VALUES ('index', 't_v', 't', ?, ?)", {root, sql});
    }
    Connection reader;
    reader.OpenDatabase(file, kKey);
    std::u16string text;
    EXPECT_EQ(ErrorNumberOf([&] { reader.CopyDatabase(u":memory:", kKey); }, &text), Err::Corrupt);
    EXPECT_NE(text.find(u"index.tc"), std::u16string::npos);
}

} // namespace

// A file that holds fewer pages than its header declares is refused before
// anything is copied: the engine reads the missing pages as zeros. (It refuses
// most such files when it opens them, but not a file cut inside its last page,
// nor one claiming 2^31 pages or more, which it would copy page by page into
// memory; the fuzz regressions replay such a claim.) A file longer than it
// declares is read as usual.
struct DeclaredSize {
    const char* name;
    int sizeChange;  // bytes added to (> 0) or cut off (< 0) the end of the file
    bool staleCount; // the header's count is stale: the engine goes by the file's size
    bool refused;
};

class DeclaredSizeTest : public FaultsTest, public testing::WithParamInterface<DeclaredSize> {};

TEST_P(DeclaredSizeTest, FileMustHoldEveryPageItsHeaderDeclares) {
    const DeclaredSize& c = GetParam();
    const std::u16string file = Path("plain.udb");
    {
        Connection plain;
        plain.CreateDatabase(file, u"");
        plain.Execute(u"PRAGMA page_size = 512; VACUUM; CREATE TABLE t (v TEXT)");
        for (int i = 0; i < 50; ++i)
            plain.Execute(u"INSERT INTO t VALUES (?)", {std::u16string(60, u'x')});
    }
    std::string bytes = Bytes(dir_ / "plain.udb");
    ASSERT_EQ(bytes.size() % 512, 0u);
    ASSERT_GT(bytes.size(), 4u * 512u);
    const auto put32 = [&](std::size_t at, uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    if (c.staleCount)
        put32(92, 12345); // the count holds only while this matches the change counter
    if (c.sizeChange < 0)
        bytes.resize(bytes.size() - static_cast<std::size_t>(-c.sizeChange));
    else
        bytes.append(static_cast<std::size_t>(c.sizeChange), '\x7f');
    std::ofstream(dir_ / "plain.udb", std::ios::binary | std::ios::trunc) << bytes;

    Connection reader;
    reader.OpenDatabase(file, u"");
    std::u16string text;
    const int32_t error = ErrorNumberOf([&] { reader.CopyDatabase(u":memory:", u""); }, &text);
    if (c.refused) {
        EXPECT_EQ(error, Err::Corrupt);
        EXPECT_NE(text.find(file + u" is damaged: it is shorter than its header declares"),
                  std::u16string::npos)
            << base::Utf16ToUtf8(text);
    } else {
        EXPECT_EQ(error, 0) << base::Utf16ToUtf8(text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeclaredSizeTest,
                         testing::Values(DeclaredSize{"CutByOneByte", -1, false, true},
                                         DeclaredSize{"CutByHalfAPage", -256, false, true},
                                         DeclaredSize{"CutWithAStaleCount", -100, true, true},
                                         DeclaredSize{"WholeWithAStaleCount", 0, true, false},
                                         DeclaredSize{"LongerThanDeclared", 100, false, false}),
                         [](const testing::TestParamInfo<DeclaredSize>& info) { return info.param.name; });
