#include "app/core/ProjectStore.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "app/core/mdlFile.h"
#include "app/core/tests/CoreFixture.h"
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/ReplaceFile.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FaultSeam.h"

namespace ferlan {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char16_t* Key = u"qaph5827";

// Everything a project holds, as text: the schema and every row of its tables.
std::u16string Dump(db::Connection& conn) {
    std::u16string out;
    db::Recordset schema = conn.OpenRecordset(u"SELECT type, name, sql FROM sqlite_master ORDER BY name");
    for (; !schema.Eof(); schema.MoveNext())
        out += schema.Item(0).Value().AsText() + u"|" + schema.Item(1).Value().AsText() + u"|" +
               schema.Item(2).Value().AsText() + u"\n";
    for (const char16_t* table : {u"CCMain", u"CCPrices", u"CCLayouts", u"CCInfos", u"CCReports"}) {
        db::Recordset rows =
            conn.OpenRecordset(u"SELECT * FROM " + std::u16string(table) + u" ORDER BY rowid");
        for (; !rows.Eof(); rows.MoveNext()) {
            out += table;
            for (db::Field f : rows.Fields())
                out += u"|" + base::CStr(static_cast<int64_t>(f.Value().Type())) + u":" + f.Value().AsText();
            out += u"\n";
        }
    }
    return out;
}

std::string Bytes(const std::u16string& path) {
    std::ifstream in(base::ToPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int64_t Count(db::Connection& conn, const std::u16string& sql) {
    return conn.ExecuteScalar(sql).AsLong();
}

std::u16string UnitKey(db::Connection& conn) {
    return conn.ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
}

int32_t ErrorOf(const std::function<void()>& f, std::u16string* description = nullptr) {
    try {
        f();
    } catch (const base::ErrorInfo& e) {
        if (description)
            *description = e.Description();
        return e.Number();
    }
    return 0;
}

class ProjectStoreTest : public test::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        model_ = test::DatabaseFromSql("model.sql");
    }
    void TearDown() override {
        base::SetClock({});
        FolderTest::TearDown();
    }
    ProjectStore NewStore(const std::u16string& key = Key) { return ProjectStore(model_, key); }
    // A project with one unit holding two price rows.
    ProjectStore NewProject() {
        ProjectStore store = NewStore();
        store.CreateNew();
        const std::u16string unit = UnitKey(store.DataConn());
        for (int i = 1; i <= 2; ++i)
            store.DataConn().Execute(
                u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Quantities, BudgetPrice, "
                u"CurrentPrice) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {unit, base::CStr(static_cast<int64_t>(i)), i, 1000100 + i, u"螺纹钢", 10.0, 100.0, 112.0});
        return store;
    }
    void FixClock(int y, int mo, int d, int h, int mi, int s) {
        const double t = base::DateSerial(y, mo, d) + base::TimeSerial(h, mi, s);
        base::SetClock([t] { return t; });
    }
    std::filesystem::path Backup(const std::u16string& name) const {
        return root_ / "app" / "Backup" / base::ToPath(name);
    }
    db::Connection model_;
};

TEST_F(ProjectStoreTest, NewProjectHoldsOneUnitOneInfoRowAndTheModelReports) {
    ProjectStore store = NewStore();
    EXPECT_FALSE(store.HasProject());
    store.CreateNew();
    db::Connection& c = store.DataConn();
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCMain"), 1);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCPrices"), 0);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCLayouts"), 0);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCInfos"), 1);
    db::Recordset unit = c.OpenRecordset(u"SELECT * FROM CCMain");
    const std::u16string key = unit[u"CCKey"].Value().AsText();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(unit[u"CCName"].Value().AsText(), u"<未命名>");
    EXPECT_EQ(unit[u"SortedNo"].Value().AsLong(), 1);
    EXPECT_EQ(unit[u"Version"].Value().AsLong(), 2);
    EXPECT_EQ(unit[u"Hidden"].Value().AsDouble(), 0);
    EXPECT_EQ(unit[u"CCTaxRate"].Value().AsDouble(), 9);
    EXPECT_EQ(unit[u"CCPercent"].Value().AsDouble(), 0);
    EXPECT_EQ(unit[u"BackcolorBK"].Value().AsDouble(), -1);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT CurrentCCKey FROM CCInfos").AsText(), key);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT ProjectName FROM CCInfos").AsText(), u"");

    // One report row per model report, in the model's order, with its texts.
    db::Recordset reports =
        c.OpenRecordset(u"SELECT ReportID, Subtitle, Title, PeriodDesc FROM CCReports ORDER BY rowid");
    db::Recordset base = model_.OpenRecordset(
        u"SELECT ReportID, Subtitle, Title, PeriodDesc FROM base_Reports ORDER BY OrderNo");
    ASSERT_EQ(reports.RecordCount(), base.RecordCount());
    ASSERT_GT(base.RecordCount(), 0);
    for (; !base.Eof(); base.MoveNext(), reports.MoveNext())
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(reports.Item(i).Value().AsText(), base.Item(i).Value().AsText());
    // A new price row takes zeros, so it can be computed at once.
    c.Execute(u"INSERT INTO CCPrices (CCKey, RecordKey) VALUES (?, ?)", {key, u"R"});
    EXPECT_EQ(Count(c,
                    u"SELECT COUNT(*) FROM CCPrices WHERE Quantities=0 AND BudgetPrice=0 AND CurrentPrice=0 "
                    u"AND BackcolorBK=-1"),
              1);
    EXPECT_TRUE(store.FileName().empty());
    // The extensions are registered on the working database.
    EXPECT_EQ(c.ExecuteScalar(u"SELECT StrReverse('ab')").AsText(), u"ba");
}

TEST_F(ProjectStoreTest, SavedAndReopenedWithTheKeyIsIdentical) {
    ProjectStore store = NewProject();
    const std::u16string before = Dump(store.DataConn());
    const std::u16string path = Project(u"一标.tc");
    store.Save(path);
    EXPECT_EQ(store.FileName(), path);

    ProjectStore other = NewStore();
    bool upgraded = false;
    other.OpenFile(path, upgraded);
    EXPECT_FALSE(upgraded);
    EXPECT_EQ(other.FileName(), path);
    EXPECT_EQ(Dump(other.DataConn()), before);
    // The working database is a copy: changing it leaves the file alone.
    const std::string bytes = Bytes(path);
    other.DataConn().Execute(u"DELETE FROM CCPrices");
    EXPECT_EQ(Bytes(path), bytes);
    EXPECT_EQ(other.DataConn().FileName(), u":memory:");
}

TEST_F(ProjectStoreTest, FileDoesNotOpenWithoutTheKeyAndTheCallerKeepsItsProject) {
    ProjectStore saved = NewProject();
    const std::u16string path = Project(u"p.tc");
    saved.Save(path);
    EXPECT_EQ(Bytes(path).find("SQLite format 3"), std::string::npos); // encrypted on disk

    std::ofstream(base::ToPath(Project(u"text.tc"))) << "not a database, just text that is long enough";
    for (const std::u16string& key : {std::u16string(u"zzzz0000"), std::u16string()}) {
        SCOPED_TRACE(base::Utf16ToUtf8(key));
        ProjectStore store = NewStore(key);
        store.CreateNew();
        const std::u16string unit = UnitKey(store.DataConn());
        bool upgraded = false;
        std::u16string description;
        EXPECT_EQ(ErrorOf([&] { store.OpenFile(path, upgraded); }, &description), db::Err::NotADatabase);
        EXPECT_FALSE(description.empty());
        EXPECT_EQ(description.find(Key), std::u16string::npos); // the key never shows
        EXPECT_EQ(UnitKey(store.DataConn()), unit);
        EXPECT_TRUE(store.FileName().empty());
        EXPECT_FALSE(upgraded);
    }
    ProjectStore store = NewStore();
    bool upgraded = false;
    EXPECT_NE(ErrorOf([&] { store.OpenFile(Project(u"text.tc"), upgraded); }), 0);
    EXPECT_NE(ErrorOf([&] { store.OpenFile(Project(u"missing.tc"), upgraded); }), 0);
    EXPECT_FALSE(store.HasProject());
}

// The command-line shell reads the file with the key, and only with it.
TEST_F(ProjectStoreTest, SqlcipherShellReadsTheFileWithTheKey) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"shell.tc");
    store.Save(path);
    const std::u16string out = Project(u"out.txt");
    auto run = [&](const std::u16string& pragma) {
        std::filesystem::remove(base::ToPath(out));
        return mdlFile::RunAndWait({u"sqlcipher", u"-batch", u"-cmd", pragma, u"-cmd", u".output " + out,
                                    path, u"SELECT CCName FROM CCMain; SELECT COUNT(*) FROM CCPrices;"},
                                   true);
    };
    EXPECT_EQ(run(u"PRAGMA key='qaph5827';"), 0);
    EXPECT_EQ(Bytes(out), "<未命名>\n2\n");
    EXPECT_NE(run(u"PRAGMA key='wrong000';"), 0);
    EXPECT_EQ(Bytes(out), "");
}

// A file damaged in its last page - cut short, or one byte of the page's data,
// IV or checksum changed (its last 12 bytes are padding that nothing reads) -
// is refused when it is opened, with the damaged-file error: the caller keeps
// its project, and no project is shown that can never be saved.
struct Damage {
    const char* name;
    int cut;         // bytes cut off the end of the file
    int flipFromEnd; // when > 0: the byte this far before the end is changed
};

class DamagedFileTest : public ProjectStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsRefusedAtOpenAndTheCallerKeepsItsProject) {
    const Damage& d = GetParam();
    ProjectStore saved = NewProject();
    for (int i = 0; i < 200; ++i) // several pages of rows
        saved.DataConn().Execute(u"INSERT INTO CCPrices (CCKey, RecordKey, Title) VALUES (?, ?, ?)",
                                 {UnitKey(saved.DataConn()), u"R" + base::CStr(static_cast<int64_t>(i)),
                                  std::u16string(60, u'钢')});
    const std::u16string path = Project(u"damaged.tc");
    saved.Save(path);
    std::string bytes = Bytes(path);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    if (d.cut > 0)
        bytes.resize(bytes.size() - static_cast<std::size_t>(d.cut));
    if (d.flipFromEnd > 0)
        bytes[bytes.size() - static_cast<std::size_t>(d.flipFromEnd)] ^= 0x5A;
    std::ofstream(base::ToPath(path), std::ios::binary | std::ios::trunc) << bytes;

    ProjectStore store = NewStore();
    store.CreateNew();
    const std::u16string unit = UnitKey(store.DataConn());
    bool upgraded = false;
    std::u16string description;
    EXPECT_EQ(ErrorOf([&] { store.OpenFile(path, upgraded); }, &description), db::Err::Corrupt)
        << base::Utf16ToUtf8(description);
    EXPECT_THAT(base::Utf16ToUtf8(description), HasSubstr("damaged.tc"));
    EXPECT_EQ(UnitKey(store.DataConn()), unit);
    EXPECT_TRUE(store.FileName().empty());
    EXPECT_FALSE(upgraded);
    // The project it kept still saves.
    store.Save(Project(u"kept.tc"));
}

INSTANTIATE_TEST_SUITE_P(LastPage, DamagedFileTest,
                         ::testing::Values(Damage{"cut13", 13, 0}, Damage{"cut500", 500, 0},
                                           Damage{"cut1023", 1023, 0}, Damage{"byte13FromEnd", 0, 13},
                                           Damage{"byte100FromEnd", 0, 100}, Damage{"byte700FromEnd", 0, 700},
                                           Damage{"byte1024FromEnd", 0, 1024}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

class UpgradeTest : public ProjectStoreTest {
protected:
    // A project file of the first format: one unit without key, no information,
    // layout or report tables, no computed columns.
    std::u16string MakeVersion1File() {
        const std::u16string path = Project(u"old.tc");
        db::Connection c = db::Factory().NewConnection();
        c.CreateDatabase(path, Key);
        c.Execute(u"CREATE TABLE CCMain (CCKey text, SortedNo integer, Version integer, CCPercent real, "
                  u"CCInfoPricePeriod text, CCInfoPriceArea text)");
        c.Execute(
            u"CREATE TABLE CCPrices (CCKey text, RecordKey text, SortedNo integer, OrderNo real, DH integer, "
            u"DHClass text, Title text, Unit text, ProvideMethod text, AllQuantities real, Quantities real, "
            u"BudgetPrice real, StdInfoPrice real, CurrentInfoPrice real, CurrentPrice real, "
            u"CCInfoPricePeriod text, CCInfoPriceArea text)");
        c.Execute(u"INSERT INTO CCMain VALUES ('', 0, 1, 5, '2025年10月', '北京')");
        for (int i = 1; i <= 3; ++i)
            c.Execute(
                u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Quantities, BudgetPrice, "
                u"CurrentPrice) VALUES ('', ?, ?, ?, '钢轨', 10, 100, 112)",
                {u"K" + base::CStr(static_cast<int64_t>(i)), i, 1001500 + i});
        c.Close();
        return path;
    }
    // A project file of either format whose schema rows the given statement
    // changed; the number of rows it changed is returned through `changed`.
    std::u16string SchemaEditedFile(bool firstFormat, const char16_t* edit, int64_t* changed = nullptr) {
        std::u16string path = Project(u"damaged.tc");
        std::filesystem::remove(base::ToPath(path));
        if (firstFormat) {
            std::filesystem::remove(base::ToPath(Project(u"old.tc")));
            path = MakeVersion1File();
        } else {
            NewProject().Save(path);
        }
        db::Connection file = db::Factory().NewConnection();
        file.OpenDatabase(path, Key);
        file.Execute(u"PRAGMA writable_schema = 1");
        const int64_t rows = file.Execute(edit);
        if (changed)
            *changed = rows;
        return path;
    }
};

TEST_F(UpgradeTest, FormatOneFileGainsTheCurrentSchemaAndItsRowsMoveToTheNewUnit) {
    const std::u16string path = MakeVersion1File();
    const std::string fileBytes = Bytes(path);
    ProjectStore store = NewStore();
    bool upgraded = false;
    store.OpenFile(path, upgraded);
    EXPECT_TRUE(upgraded);
    db::Connection& c = store.DataConn();

    EXPECT_THAT(c.TableColumns(u"CCMain"),
                ElementsAre(u"CCKey", u"SortedNo", u"Version", u"CCPercent", u"CCInfoPricePeriod",
                            u"CCInfoPriceArea", u"CCName", u"CCTaxRate", u"CCTax0", u"CCTax1", u"CalcTotal0",
                            u"CalcTotal1", u"LumpTotal0", u"LumpTotal1", u"BillTotal0", u"BillTotal1",
                            u"Hidden", u"BackcolorBK"));
    const std::vector<std::u16string> prices = c.TableColumns(u"CCPrices");
    ASSERT_GE(prices.size(), 5u);
    EXPECT_THAT(std::vector<std::u16string>(prices.end() - 5, prices.end()),
                ElementsAre(u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta", u"BackcolorBK"));
    const std::string mainSql =
        base::Utf16ToUtf8(c.ExecuteScalar(u"SELECT sql FROM sqlite_master WHERE name='CCMain'").AsText());
    EXPECT_THAT(mainSql, HasSubstr("CCName text not null default ''"));
    EXPECT_THAT(mainSql, HasSubstr("CCTaxRate real default 9"));
    EXPECT_THAT(mainSql, HasSubstr("BackcolorBK real default -1"));
    EXPECT_THAT(
        base::Utf16ToUtf8(c.ExecuteScalar(u"SELECT sql FROM sqlite_master WHERE name='CCPrices'").AsText()),
        HasSubstr("BackcolorBK integer not null default -1"));

    db::Recordset unit = c.OpenRecordset(u"SELECT * FROM CCMain");
    ASSERT_EQ(unit.RecordCount(), 1);
    const std::u16string k = unit[u"CCKey"].Value().AsText();
    EXPECT_EQ(k.size(), 32u);
    EXPECT_EQ(unit[u"CCName"].Value().AsText(), u"<未命名>");
    EXPECT_EQ(unit[u"SortedNo"].Value().AsLong(), 1);
    EXPECT_EQ(unit[u"Version"].Value().AsLong(), 2);
    EXPECT_EQ(unit[u"CCTaxRate"].Value().AsDouble(), 9);
    EXPECT_EQ(unit[u"Hidden"].Value().AsDouble(), 0);
    EXPECT_EQ(unit[u"CCPercent"].Value().AsDouble(), 5);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCPrices"), 3);
    EXPECT_EQ(
        c.ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=? AND Percent=0 AND BackcolorBK=-1", {k})
            .AsLong(),
        3);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCInfos"), 1);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT CurrentCCKey FROM CCInfos").AsText(), k);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCLayouts"), 0);
    EXPECT_EQ(Count(c, u"SELECT COUNT(*) FROM CCReports"),
              Count(model_, u"SELECT COUNT(*) FROM base_Reports"));
    // The file itself is untouched until the next save.
    EXPECT_EQ(Bytes(path), fileBytes);
}

TEST_F(UpgradeTest, FileWhoseUnitsAllHaveKeysIsNeverUpgraded) {
    ProjectStore store = NewProject();
    store.DataConn().Execute(u"UPDATE CCMain SET Version=1");
    const std::u16string path = Project(u"keyed.tc");
    store.Save(path);
    ProjectStore other = NewStore();
    bool upgraded = false;
    other.OpenFile(path, upgraded);
    EXPECT_FALSE(upgraded);
    EXPECT_EQ(Dump(other.DataConn()), Dump(store.DataConn()));
}

// A file that opens with the key but lacks what a project holds is refused.
TEST_F(UpgradeTest, FileWithoutProjectTablesIsRefused) {
    struct Broken {
        const char* name;
        const char16_t* sql;
    };
    const Broken cases[] = {
        {"no_tables", u"CREATE TABLE Other (a)"},
        {"no_infos_row", u"DELETE FROM CCInfos"},
        {"no_visible_unit", u"UPDATE CCMain SET Hidden=1"},
        {"no_reports_table", u"DROP TABLE CCReports"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        const std::u16string path = Project(base::Utf8ToUtf16(b.name) + u".tc");
        if (std::string(b.name) == "no_tables") {
            db::Connection c = db::Factory().NewConnection();
            c.CreateDatabase(path, Key);
            c.Execute(b.sql);
        } else {
            ProjectStore p = NewProject();
            p.DataConn().Execute(b.sql);
            p.Save(path);
        }
        ProjectStore store = NewStore();
        bool upgraded = false;
        std::u16string text;
        EXPECT_EQ(ErrorOf([&] { store.OpenFile(path, upgraded); }, &text), ProjectErr::NotAProject);
        EXPECT_THAT(base::Utf16ToUtf8(text), HasSubstr("The file " + base::Utf16ToUtf8(path) + " is not a project"));
        EXPECT_FALSE(store.HasProject());
    }
}

// While the work beside the open's check runs, readers of the opened file
// read on threads of their own what the store holds, and nothing can be
// written through them; none are given once a row of the store is written,
// for a file that was upgraded, or outside an open.
TEST_F(UpgradeTest, ReadersOfTheOpenedFileReadWhatTheStoreHoldsWhileItIsUnchanged) {
    const std::u16string path = Project(u"readers.tc");
    NewProject().Save(path);
    const std::u16string rows =
        u"SELECT group_concat(RecordKey || Title, '|') FROM (SELECT * FROM CCPrices ORDER BY rowid)";
    ProjectStore store = NewStore();
    store.CreateNew();
    EXPECT_TRUE(store.ReadersOfOpenedFile(2).empty());
    bool upgraded = false;
    std::u16string held;
    std::vector<std::u16string> read;
    int32_t written = 0;
    std::size_t afterWrite = 99;
    store.OpenFile(path, upgraded, [&] {
        held = store.DataConn().ExecuteScalar(rows).AsText();
        std::vector<db::Connection> readers = store.ReadersOfOpenedFile(2);
        std::thread([&] {
            for (db::Connection& reader : readers)
                read.push_back(reader.ExecuteScalar(rows).AsText());
            written = ErrorOf([&] { readers.front().Execute(u"DELETE FROM CCPrices"); });
        }).join();
        store.DataConn().Execute(u"UPDATE CCPrices SET Title='changed' WHERE RecordKey='1'");
        afterWrite = store.ReadersOfOpenedFile(2).size();
    });
    EXPECT_EQ(held, u"1螺纹钢|2螺纹钢");
    EXPECT_THAT(read, ElementsAre(held, held));
    EXPECT_NE(written, 0);
    EXPECT_EQ(afterWrite, 0u);
    EXPECT_TRUE(store.ReadersOfOpenedFile(2).empty());
    std::size_t ofUpgraded = 99;
    store.OpenFile(MakeVersion1File(), upgraded, [&] { ofUpgraded = store.ReadersOfOpenedFile(2).size(); });
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(ofUpgraded, 0u);
}

// Opening with work beside the open's last check (the engine's check of the
// whole copy): the work sees the opened project in the store; a failure of
// the work passes through with the project kept; a file that fails the check
// is refused after the work as the plain open refuses it, the caller's
// project back; a file of the first format is upgraded either way.
TEST_F(UpgradeTest, OpenWithWorkBesideTheCheckEndsAsThePlainOpen) {
    ProjectStore saved = NewProject();
    const std::u16string savedUnit = UnitKey(saved.DataConn());
    const std::u16string path = Project(u"opened.tc");
    saved.Save(path);
    {
        ProjectStore store = NewStore();
        store.CreateNew();
        bool upgraded = false;
        std::u16string seen;
        store.OpenFile(path, upgraded, [&] {
            seen = UnitKey(store.DataConn());
            EXPECT_EQ(store.FileName(), path);
        });
        EXPECT_EQ(seen, savedUnit);
        EXPECT_EQ(UnitKey(store.DataConn()), savedUnit);
        EXPECT_EQ(store.FileName(), path);
        EXPECT_FALSE(upgraded);

        ProjectStore failing = NewStore();
        failing.CreateNew();
        EXPECT_EQ(ErrorOf([&] {
                      failing.OpenFile(path, upgraded, [] {
                          throw base::ErrorInfo(base::Err::OutOfMemory, u"the work failed", u"test");
                      });
                  }),
                  base::Err::OutOfMemory);
        EXPECT_EQ(failing.FileName(), path);
        EXPECT_EQ(UnitKey(failing.DataConn()), savedUnit);
    }
    {
        const std::u16string old = MakeVersion1File();
        ProjectStore store = NewStore();
        bool upgraded = false, ran = false;
        store.OpenFile(old, upgraded, [&] { ran = true; });
        EXPECT_TRUE(ran);
        EXPECT_TRUE(upgraded);
        EXPECT_EQ(store.DataConn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {UnitKey(store.DataConn())}).AsLong(), 3);
    }
    // An index whose entries no longer match its column: the copy is whole,
    // only the check finds it.
    const std::u16string damaged = Project(u"damaged.tc");
    saved.DataConn().Execute(u"UPDATE CCPrices SET DH = 1000 + rowid");
    saved.Save(damaged);
    {
        db::Connection file = db::Factory().NewConnection();
        file.OpenDatabase(damaged, Key);
        file.Execute(u"PRAGMA writable_schema = 1");
        ASSERT_EQ(file.Execute(u"UPDATE sqlite_master SET sql = replace(sql, '(DH)', '(SortedNo)') "
                               u"WHERE name = 'CCPrices_idx_DH'"),
                  1);
    }
    std::u16string plain;
    bool upgraded = false;
    ProjectStore reference = NewStore();
    EXPECT_EQ(ErrorOf([&] { reference.OpenFile(damaged, upgraded); }, &plain), db::Err::Corrupt);
    for (const bool workFails : {false, true}) {
        ProjectStore store = NewStore();
        store.CreateNew();
        const std::u16string unit = UnitKey(store.DataConn());
        std::u16string description;
        EXPECT_EQ(ErrorOf([&] {
                      store.OpenFile(damaged, upgraded, [&] {
                          if (workFails)
                              throw base::ErrorInfo(base::Err::OutOfMemory, u"the work failed", u"test");
                      });
                  },
                          &description),
                  db::Err::Corrupt);
        EXPECT_EQ(description, plain);
        EXPECT_EQ(UnitKey(store.DataConn()), unit);
        EXPECT_TRUE(store.FileName().empty());
        EXPECT_FALSE(upgraded);
    }
}

// A file read ahead (as the program's start reads the file on its command
// line) opens as the file read at that time: the same project, upgraded as
// a first-format file is, or the same refusal (a missing file, one that
// fails the check of the whole copy). A read-ahead of another path or with
// another key is dropped, and the open reads its file itself.
TEST_F(UpgradeTest, AFileReadAheadOpensAsTheFileReadThen) {
    const std::u16string good = Project(u"good.tc"), other = Project(u"other.tc");
    NewProject().Save(good);
    {
        ProjectStore another = NewProject();
        another.DataConn().Execute(u"UPDATE CCPrices SET Title = '钢轨'");
        another.Save(other);
    }
    const std::u16string old = MakeVersion1File();
    const std::u16string damaged = Project(u"damaged.tc");
    {
        ProjectStore saved = NewProject();
        saved.DataConn().Execute(u"UPDATE CCPrices SET DH = 1000 + rowid");
        saved.Save(damaged);
        db::Connection file = db::Factory().NewConnection();
        file.OpenDatabase(damaged, Key);
        file.Execute(u"PRAGMA writable_schema = 1");
        ASSERT_EQ(file.Execute(u"UPDATE sqlite_master SET sql = replace(sql, '(DH)', '(SortedNo)') "
                               u"WHERE name = 'CCPrices_idx_DH'"),
                  1);
    }
    struct Outcome {
        int32_t error = 0;
        std::u16string description, project;
        bool upgraded = false;
    };
    const auto open = [&](const std::u16string& path) {
        ProjectStore store = NewStore();
        Outcome o;
        o.error = ErrorOf([&] { store.OpenFile(path, o.upgraded, [] {}); }, &o.description);
        if (o.error == 0) {
            // An upgrade gives the unit a new random key.
            o.project = Dump(store.DataConn());
            const std::u16string unit = UnitKey(store.DataConn());
            for (std::size_t at; !unit.empty() && (at = o.project.find(unit)) != std::u16string::npos;)
                o.project.replace(at, unit.size(), u"<unit>");
        }
        return o;
    };
    struct Case {
        const char* name;
        std::u16string ahead, key, opened;
        int32_t error;
    };
    for (const Case& c :
         {Case{"same file", good, Key, good, 0}, Case{"first format", old, Key, old, 0},
          Case{"missing", Project(u"missing.tc"), Key, Project(u"missing.tc"), db::Err::CantOpen},
          Case{"fails the check", damaged, Key, damaged, db::Err::Corrupt},
          Case{"another path", good, Key, other, 0}, Case{"another key", good, u"zzzz0000", good, 0}}) {
        SCOPED_TRACE(c.name);
        const Outcome plain = open(c.opened);
        ProjectStore::ReadAhead(c.ahead, c.key);
        const Outcome read = open(c.opened);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.error, plain.error);
        EXPECT_EQ(read.description, plain.description);
        EXPECT_EQ(read.project, plain.project);
        EXPECT_EQ(read.upgraded, plain.upgraded);
    }
}

// A file whose schema row of a project table was damaged - renamed, its type
// or table changed, two rows swapped - opens in the engine, which builds its
// tables from the stored statements alone, but a save would leave the table
// out or fail. Such a file is refused at open as damaged, in either format,
// and the caller keeps its project; a table without a column of the model is
// not a project.
struct SchemaDamage {
    const char* name;
    bool firstFormat;
    const char16_t* edit; // run on the file's schema rows
    int32_t error;
};

class SchemaDamageTest : public UpgradeTest, public ::testing::WithParamInterface<SchemaDamage> {};

TEST_P(SchemaDamageTest, IsRefusedAtOpenAndTheCallerKeepsItsProject) {
    const SchemaDamage& d = GetParam();
    int64_t changed = 0;
    const std::u16string path = SchemaEditedFile(d.firstFormat, d.edit, &changed);
    ASSERT_GT(changed, 0);
    ProjectStore store = NewStore();
    store.CreateNew();
    const std::u16string unit = UnitKey(store.DataConn());
    bool upgraded = false;
    std::u16string description;
    EXPECT_EQ(ErrorOf([&] { store.OpenFile(path, upgraded); }, &description), d.error)
        << base::Utf16ToUtf8(description);
    if (d.error == db::Err::Corrupt) {
        EXPECT_THAT(base::Utf16ToUtf8(description), HasSubstr(base::Utf16ToUtf8(path) + " is damaged"));
    }
    EXPECT_EQ(UnitKey(store.DataConn()), unit);
    EXPECT_TRUE(store.FileName().empty());
    EXPECT_FALSE(upgraded);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SchemaDamageTest,
    ::testing::Values(
        SchemaDamage{"Renamed", false, u"UPDATE sqlite_master SET name='CPrices' WHERE name='CCPrices'",
                     db::Err::Corrupt},
        SchemaDamage{"RenamedFirstFormat", true,
                     u"UPDATE sqlite_master SET name='CPrices' WHERE name='CCPrices'", db::Err::Corrupt},
        SchemaDamage{"TypeDamaged", false,
                     u"UPDATE sqlite_master SET type='tabl\u00e5' WHERE name='CCPrices'", db::Err::Corrupt},
        SchemaDamage{"TypeDamagedFirstFormat", true,
                     u"UPDATE sqlite_master SET type='tabl\u00e5' WHERE name='CCPrices'", db::Err::Corrupt},
        SchemaDamage{"OfAnotherTable", false,
                     u"UPDATE sqlite_master SET tbl_name='CCMain' WHERE name='CCInfos'", db::Err::Corrupt},
        SchemaDamage{
            "TwoRowsSwapped", false,
            u"UPDATE sqlite_master SET name=CASE name WHEN 'CCPrices' THEN 'CCLayouts' ELSE 'CCPrices' "
            u"END, tbl_name=CASE name WHEN 'CCPrices' THEN 'CCLayouts' ELSE 'CCPrices' END "
            u"WHERE type='table' AND name IN ('CCPrices', 'CCLayouts')",
            db::Err::Corrupt},
        SchemaDamage{"ColumnNameDamaged", false,
                     u"UPDATE sqlite_master SET sql=replace(sql, 'CCInfoPriceArea', 'CqInfoPriceArea') "
                     u"WHERE name='CCPrices'",
                     ProjectErr::NotAProject}),
    [](const ::testing::TestParamInfo<SchemaDamage>& info) { return info.param.name; });

// A file whose tables are those of neither format, or whose schema does not
// parse, is refused before any of its rows is read, as not a project or as
// damaged, naming the file and saying what is missing; the file stays as it
// was and the caller keeps its project. The engine's own words ("no such
// column", "duplicate column name") never reach the user alone.
TEST_F(UpgradeTest, AFileOfNeitherFormatIsRefusedNamingWhatItLacks) {
    struct Case {
        const char* name;
        bool firstFormat;
        const char16_t* edit; // run on the file, its schema writable
        int32_t error;
        const char* says;
    };
    const Case cases[] = {
        {"CurrentWithoutVersion", false,
         u"UPDATE sqlite_master SET sql=replace(sql, 'Version', 'Vxrsion') WHERE name='CCMain'",
         ProjectErr::NotAProject, "is not a project: its table CCMain has no column Version"},
        {"FirstFormatWithoutVersion", true,
         u"UPDATE sqlite_master SET sql=replace(sql, 'Version', 'Vxrsion') WHERE name='CCMain'",
         ProjectErr::NotAProject, "is not a project: its table CCMain has no column Version"},
        {"FirstFormatWithoutSortedNo", true,
         u"UPDATE sqlite_master SET sql=replace(sql, 'SortedNo', 'SortedNx') WHERE name='CCMain'",
         ProjectErr::NotAProject, "is not a project: it has a unit of the first format, but its table CCMain has "
                                  "no column SortedNo"},
        {"FirstFormatWithoutPrices", true, u"ALTER TABLE CCPrices RENAME TO Other", ProjectErr::NotAProject,
         "is not a project: it has a unit of the first format, but no table CCPrices"},
        {"FirstFormatWithAColumnOfTheUpgrade", true, u"ALTER TABLE CCPrices ADD COLUMN CtrlDelta real",
         ProjectErr::NotAProject,
         "is not a project: it has a unit of the first format, but its table CCPrices already has the column "
         "CtrlDelta"},
        {"FirstFormatWithATableOfTheUpgrade", true, u"CREATE TABLE CCInfos (x)", ProjectErr::NotAProject,
         "is not a project: it has a unit of the first format, but it already has the table CCInfos"},
        {"SchemaThatDoesNotParse", false,
         u"UPDATE sqlite_master SET sql='CREATE TABLE CCInfos (ProjectName tefault' WHERE name='CCInfos'",
         db::Err::Corrupt, "is damaged: malformed database schema (CCInfos)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = SchemaEditedFile(c.firstFormat, c.edit);
        const std::string bytes = Bytes(path);
        ProjectStore store = NewStore();
        store.CreateNew();
        const std::u16string unit = UnitKey(store.DataConn());
        bool upgraded = false;
        std::u16string description;
        EXPECT_EQ(ErrorOf([&] { store.OpenFile(path, upgraded); }, &description), c.error)
            << base::Utf16ToUtf8(description);
        EXPECT_THAT(base::Utf16ToUtf8(description), HasSubstr("The file " + base::Utf16ToUtf8(path) + " " + c.says));
        EXPECT_EQ(Bytes(path), bytes);
        EXPECT_EQ(UnitKey(store.DataConn()), unit);
        EXPECT_TRUE(store.FileName().empty());
        EXPECT_FALSE(upgraded);
    }
}

// A save never reports success for a file that is not the whole project: the
// written file is read back before it replaces the target. A working database
// whose schema row of the information table (which has no index that would
// make the copy fail) lost its type or its page would be written without the
// table, or without its rows.
TEST_F(ProjectStoreTest, SaveThatWouldLoseATableFailsAndKeepsTheFile) {
    struct Case {
        const char* name;
        const char16_t* edit;
    };
    for (const Case& c :
         {Case{"TypeDamaged", u"UPDATE sqlite_master SET type='tabl' WHERE name='CCInfos'"},
          Case{"NoPageOfItsOwn", u"UPDATE sqlite_master SET rootpage=0 WHERE name='CCInfos'"}}) {
        SCOPED_TRACE(c.name);
        ProjectStore store = NewProject();
        const std::u16string path = Project(u"p.tc");
        std::filesystem::remove(base::ToPath(path));
        store.Save(path);
        const std::string before = Bytes(path);
        store.DataConn().Execute(u"PRAGMA writable_schema = 1");
        store.DataConn().Execute(c.edit);
        for (const std::u16string& target : {path, Project(u"q.tc")}) {
            std::u16string description;
            EXPECT_EQ(ErrorOf([&] { store.Save(target); }, &description), db::Err::Corrupt)
                << base::Utf16ToUtf8(description);
            EXPECT_THAT(base::Utf16ToUtf8(description), HasSubstr(base::Utf16ToUtf8(target)));
            EXPECT_THAT(base::Utf16ToUtf8(description), HasSubstr("CCInfos"));
            EXPECT_EQ(store.FileName(), path);
        }
        EXPECT_EQ(Bytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(base::ToPath(Project(u"q.tc"))));
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(root_ / "projects")) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 1) << "no temporary file is left";
    }
}

TEST_F(ProjectStoreTest, BackupIsNamedAfterTheTargetAndTheSaveTime) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"一标.tc");
    FixClock(2026, 3, 15, 8, 15, 2);
    store.Save(path); // a new file: no backup
    EXPECT_FALSE(std::filesystem::exists(root_ / "app" / "Backup"));
    const std::string first = Bytes(path);
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    FixClock(2026, 3, 15, 8, 15, 3);
    store.Save(path);
    const auto backup = Backup(u"一标 20260315 081503.tc");
    ASSERT_TRUE(std::filesystem::exists(backup));
    EXPECT_EQ(Bytes(base::FromPath(backup)), first);
    EXPECT_EQ(ProjectStore::BackupPathFor(path, base::Now()), backup);

    // The backup is a project file: it opens with the key.
    ProjectStore old = NewStore();
    bool upgraded = false;
    old.OpenFile(base::FromPath(backup), upgraded);
    EXPECT_EQ(Count(old.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 2);
}

TEST_F(ProjectStoreTest, TwoSavesInOneSecondReplaceTheFirstBackup) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"p.tc");
    FixClock(2026, 12, 1, 23, 59, 59);
    store.Save(path);
    store.DataConn().Execute(u"DELETE FROM CCPrices WHERE RecordKey='1'");
    store.Save(path); // backup of the two-row file
    const std::string second = Bytes(path);
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    store.Save(path); // same second: the backup now holds the one-row file
    const auto backup = Backup(u"p 20261201 235959.tc");
    EXPECT_EQ(Bytes(base::FromPath(backup)), second);
    int backups = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "app" / "Backup")) {
        (void)e;
        ++backups;
    }
    EXPECT_EQ(backups, 1);
}

// Any name the file system takes saves again and again, with a backup each
// time: the temporary names are shortened and the backup name is cut to fit.
TEST_F(ProjectStoreTest, LongFileNamesSaveAgainAndAgain) {
    std::u16string chinese77(77, u'标'); // 231 bytes
    for (const std::u16string& name :
         {std::u16string(229, u'a') + u".tc", chinese77 + u".tc", std::u16string(84, u'测') + u".tc",
          std::u16string(252, u'b') + u".tc"}) {
        SCOPED_TRACE(base::Utf16ToUtf8(name).size());
        ProjectStore store = NewProject();
        const std::u16string path = Project(name);
        for (int save = 0; save < 3; ++save) {
            FixClock(2026, 4, 1, 10, 0, save);
            std::u16string text;
            EXPECT_EQ(ErrorOf([&] { store.Save(path); }, &text), 0) << base::Utf16ToUtf8(text);
        }
        std::vector<std::string> stamps;
        for (const auto& e : std::filesystem::directory_iterator(root_ / "app" / "Backup")) {
            const std::string backup = e.path().filename().string();
            EXPECT_LE(backup.size(), 255u);
            stamps.push_back(backup.size() > 19 ? backup.substr(backup.size() - 19) : backup);
        }
        std::sort(stamps.begin(), stamps.end());
        EXPECT_THAT(stamps, ElementsAre(" 20260401 100001.tc", " 20260401 100002.tc"));
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(base::ToPath(path).parent_path()))
            files += e.path().filename().string().starts_with(".") ? 100 : 1;
        EXPECT_EQ(files, 1) << "no temporary file is left beside the project";
        bool upgraded = false;
        ProjectStore reopened = NewStore();
        reopened.OpenFile(path, upgraded);
        EXPECT_EQ(Count(reopened.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 2);
        std::filesystem::remove_all(root_ / "app" / "Backup");
        std::filesystem::remove(base::ToPath(path));
    }
}

// A save killed while it made the backup copy leaves a temporary file in the
// backup folder; the next save of that project removes it, and leaves those
// of other projects alone.
TEST_F(ProjectStoreTest, TheNextSaveRemovesLeftoversOfKilledBackupCopies) {
    ProjectStore store = NewProject();
    const std::u16string longName = std::u16string(80, u'标') + u".tc";
    for (const std::u16string& name : {std::u16string(u"一标.tc"), longName}) {
        SCOPED_TRACE(base::Utf16ToUtf8(name).size());
        const std::u16string path = Project(name);
        FixClock(2026, 5, 1, 9, 0, 0);
        store.Save(path);
        store.Save(path);
        // What a kill during the backup copy of an earlier save leaves: the
        // temporary file of that backup, named as the copy names it.
        const std::filesystem::path folder = root_ / "app" / "Backup";
        std::vector<std::string> leftovers;
        for (const std::u16string& other : {path, Project(u"二标.tc")}) {
            FixClock(2026, 4, 30, 17, 59, 58);
            ErrorOf([&] {
                base::ReplaceFile(ProjectStore::BackupPathFor(other, base::Now()),
                                  [&](base::ReplacementFile& f) {
                                      leftovers.push_back(f.Path().filename().string());
                                      throw base::ErrorInfo(base::Err::DiskFull, u"killed");
                                  });
            });
        }
        for (const std::string& l : leftovers)
            std::ofstream(folder / l) << "part of a backup";
        FixClock(2026, 5, 1, 9, 0, 1);
        store.Save(path);
        EXPECT_FALSE(std::filesystem::exists(folder / leftovers[0]));
        EXPECT_TRUE(std::filesystem::exists(folder / leftovers[1])) << "another project's";
        std::filesystem::remove_all(folder);
    }
}

TEST_F(ProjectStoreTest, TargetWithoutExtensionGivesABackupStartingWithTheBlank) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"project");
    FixClock(2026, 1, 2, 3, 4, 5);
    store.Save(path);
    store.Save(path);
    EXPECT_TRUE(std::filesystem::exists(Backup(u" 20260102 030405.tc")));
}

// The new content cannot be written: the previous file stays as it was, no
// temporary file is left, and the error reaches the caller.
TEST_F(ProjectStoreTest, FailedWriteLeavesTheOldFileIntact) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"p.tc");
    store.Save(path);
    const std::string before = Bytes(path);
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    {
        db::ScopedFault fault({db::FaultKind::Full, u"/projects/", 0});
        EXPECT_NE(ErrorOf([&] { store.Save(path); }), 0);
        EXPECT_GT(fault.Hits(), 0);
    }
    EXPECT_EQ(Bytes(path), before);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "projects")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A folder without write permission does the same (the superuser writes anyway).
    if (::geteuid() != 0) {
        std::filesystem::permissions(root_ / "projects",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_NE(ErrorOf([&] { store.Save(path); }), 0);
        std::filesystem::permissions(root_ / "projects", std::filesystem::perms::owner_all);
        EXPECT_EQ(Bytes(path), before);
    }
    // After the fault the save goes through.
    store.Save(path);
    ProjectStore again = NewStore();
    bool upgraded = false;
    again.OpenFile(path, upgraded);
    EXPECT_EQ(Count(again.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 0);
}

// A read-only project file is replaced as any other: the save goes through,
// the new file is a normal writable one, and its backup (read-only like the
// file it copies) is replaced by a second save in the same second.
TEST_F(ProjectStoreTest, SaveOverAReadOnlyFileGivesANormalWritableFile) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"只读.tc");
    const std::filesystem::path file = base::ToPath(path);
    FixClock(2026, 5, 6, 7, 8, 9);
    store.Save(path);
    const std::string first = Bytes(path);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    store.DataConn().Execute(u"DELETE FROM CCPrices WHERE RecordKey='1'");
    store.Save(path);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    store.Save(path);

    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
    ProjectStore again = NewStore();
    bool upgraded = false;
    again.OpenFile(path, upgraded);
    EXPECT_EQ(Count(again.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 0);
    // The backup holds the one-row file of the second save.
    ProjectStore old = NewStore();
    old.OpenFile(base::FromPath(Backup(u"只读 20260506 070809.tc")), upgraded);
    EXPECT_EQ(Count(old.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 1);
    EXPECT_NE(Bytes(path), first);
}

// A project file that is a symbolic link to a file elsewhere stays a link:
// the save goes to the file it points at, the backup copies that file's
// previous content, and the link opens the saved project.
TEST_F(ProjectStoreTest, SaveThroughALinkKeepsTheLinkAndWritesTheFileItPointsAt) {
    ProjectStore store = NewProject();
    std::filesystem::create_directories(root_ / "elsewhere");
    const std::u16string real = base::FromPath(root_ / "elsewhere" / "real.tc");
    store.Save(real);
    const std::u16string link = Project(u"link.tc");
    std::filesystem::create_symlink(base::ToPath(real), base::ToPath(link));
    FixClock(2026, 5, 6, 7, 8, 9);
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    store.Save(link);

    EXPECT_TRUE(std::filesystem::is_symlink(base::ToPath(link)));
    EXPECT_EQ(std::filesystem::read_symlink(base::ToPath(link)), base::ToPath(real));
    bool upgraded = false;
    ProjectStore again = NewStore();
    again.OpenFile(real, upgraded);
    EXPECT_EQ(Count(again.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 0);
    ProjectStore old = NewStore();
    old.OpenFile(base::FromPath(Backup(u"link 20260506 070809.tc")), upgraded);
    EXPECT_EQ(Count(old.DataConn(), u"SELECT COUNT(*) FROM CCPrices"), 2);
}

// Temporary files that killed saves of the same file left in its folder go
// with the next successful save; those of other files stay.
TEST_F(ProjectStoreTest, SaveRemovesWhatKilledSavesOfTheFileLeft) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"p.tc");
    store.Save(path);
    const std::filesystem::path folder = root_ / "projects";
    for (const char* name : {".p.tc.a1B2c3", ".p.tc.Zz9Yy8-journal", ".q.tc.a1B2c3"})
        std::ofstream(folder / name) << "left by a killed save";
    store.Save(path);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre(".q.tc.a1B2c3", "p.tc"));
}

// Whatever makes a save fail, its message names the file that was not saved,
// and the file stays as it was.
struct SaveFailure {
    const char* name;
    enum Kind { EngineDiskFull, SyncDiskFull, RenameFails, BackupFails, MissingFolder } kind;
    int32_t error;
};

class FailedSaveTest : public ProjectStoreTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(FailedSaveTest, NamesTheFile) {
    const SaveFailure& c = GetParam();
    ProjectStore store = NewProject();
    const std::u16string path =
        c.kind == SaveFailure::MissingFolder ? Project(u"nowhere/一标.tc") : Project(u"一标.tc");
    if (c.kind != SaveFailure::MissingFolder)
        store.Save(path);
    const std::string before = c.kind == SaveFailure::MissingFolder ? std::string() : Bytes(path);
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    std::optional<db::ScopedFault> engineFault;
    std::optional<base::ScopedFileFault> fileFault;
    switch (c.kind) {
    case SaveFailure::EngineDiskFull:
        engineFault.emplace(db::FaultPlan{db::FaultKind::Full, u"/projects/", 0});
        break;
    case SaveFailure::SyncDiskFull:
        fileFault.emplace(base::FileFault::DiskFull, "/projects/");
        break;
    case SaveFailure::RenameFails:
        fileFault.emplace(base::FileFault::RenameFails, "/projects/");
        break;
    case SaveFailure::BackupFails:
        std::ofstream(root_ / "app" / "Backup") << "a file where the backup folder should be";
        break;
    case SaveFailure::MissingFolder:
        break;
    }
    std::u16string description;
    EXPECT_EQ(ErrorOf([&] { store.Save(path); }, &description), c.error);
    EXPECT_THAT(base::Utf16ToUtf8(description), HasSubstr(base::Utf16ToUtf8(path)));
    EXPECT_EQ(description.find(Key), std::u16string::npos);
    engineFault.reset();
    fileFault.reset();
    if (c.kind != SaveFailure::MissingFolder) {
        EXPECT_EQ(Bytes(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSaveTest,
    ::testing::Values(SaveFailure{"EngineDiskFull", SaveFailure::EngineDiskFull, db::Err::Full},
                      SaveFailure{"SyncDiskFull", SaveFailure::SyncDiskFull, base::Err::DiskFull},
                      SaveFailure{"RenameFails", SaveFailure::RenameFails, base::Err::PermissionDenied},
                      SaveFailure{"BackupFails", SaveFailure::BackupFails, ProjectErr::BackupFailed},
                      SaveFailure{"MissingFolder", SaveFailure::MissingFolder, base::Err::PathNotFound}),
    [](const ::testing::TestParamInfo<SaveFailure>& info) { return info.param.name; });

// The backup comes first: when it cannot be made, the target is not touched.
TEST_F(ProjectStoreTest, FailedBackupStopsTheSave) {
    ProjectStore store = NewProject();
    const std::u16string path = Project(u"p.tc");
    store.Save(path);
    const std::string before = Bytes(path);
    std::ofstream(root_ / "app" / "Backup") << "a file where the backup folder should be";
    store.DataConn().Execute(u"DELETE FROM CCPrices");
    EXPECT_EQ(ErrorOf([&] { store.Save(path); }), ProjectErr::BackupFailed);
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(ProjectStoreTest, SaveWithoutProjectFails) {
    ProjectStore store = NewStore();
    EXPECT_EQ(ErrorOf([&] { store.Save(Project(u"x.tc")); }), ProjectErr::NoProject);
    EXPECT_FALSE(std::filesystem::exists(base::ToPath(Project(u"x.tc"))));
}

// Quotes, percent signs and semicolons in names, keys and paths are data.
TEST_F(ProjectStoreTest, QuotesPercentAndSemicolonAreStoredAndFoundExactly) {
    const std::u16string odd = u"a'b\"c%d;e";
    const std::u16string key = u"k'\"%;9' --";
    ProjectStore store = NewStore(key);
    store.CreateNew();
    store.DataConn().Execute(u"UPDATE CCMain SET CCName=?", {odd});
    std::filesystem::create_directories(root_ / "projects" / base::ToPath(odd));
    const std::u16string path = Project(odd + u"/" + odd + u".tc");
    store.Save(path);
    store.Save(path); // and the backup name carries the name too
    EXPECT_EQ(
        base::FromPath(ProjectStore::BackupPathFor(path, base::Now()).filename()).substr(0, odd.size() + 1),
        odd + u" ");

    ProjectStore other = NewStore(key);
    bool upgraded = false;
    other.OpenFile(path, upgraded);
    EXPECT_EQ(other.DataConn().ExecuteScalar(u"SELECT COUNT(*) FROM CCMain WHERE CCName=?", {odd}).AsLong(),
              1);
    EXPECT_EQ(other.DataConn().ExecuteScalar(u"SELECT CCName FROM CCMain").AsText(), odd);
    ProjectStore plain = NewStore();
    EXPECT_EQ(ErrorOf([&] { plain.OpenFile(path, upgraded); }), db::Err::NotADatabase);
}

} // namespace
} // namespace ferlan
