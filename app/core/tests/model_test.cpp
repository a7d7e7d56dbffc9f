// What the program relies on in the shipped model and in the start-up
// connections to the shipped databases.
#include <gmock/gmock.h>

#include <set>

#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "platform/base/ErrorInfo.h"
#include "platform/db/DbErrors.h"

namespace ferlan {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// Reads the first field of each row as text, in the order the query returns them; a query without
// rows gives an empty vector.
std::vector<std::u16string> Column(db::Connection& c, const std::u16string& sql) {
    std::vector<std::u16string> out;
    for (db::Recordset rs = c.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        out.push_back(rs.Item(0).Value().AsText());
    return out;
}

// Each test gets its own model and project database, so a test may add tables or rows to either
// without affecting the others.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = test::DatabaseFromSql("model.sql");
        project_ = db::Factory().NewConnection();
        project_.CreateDatabase(u":memory:", u"");
        // The prefix links definition and result: the rows of Model_CCPrices describe the table
        // created in the project as CCPrices.
        for (const char16_t* t : {u"CCMain", u"CCPrices", u"CCLayouts", u"CCInfos", u"CCReports"})
            mdlFunction::CreateTableFromModel(model_, u"Model_" + std::u16string(t), project_, t);
    }
    db::Connection model_;
    db::Connection project_;
};

TEST_F(ModelTest, LayoutListEndsWithTheThreeDifferenceColumns) {
    const auto keys = Column(model_, u"SELECT Key FROM base_Layouts WHERE ColIndex>0 ORDER BY OrderNo");
    // Has to stop the test rather than just record a failure: with fewer than three keys,
    // keys.end() - 3 below would point before the start of the vector.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_THAT(std::vector<std::u16string>(keys.end() - 3, keys.end()),
                ElementsAre(u"CalcDelta", u"CtrlDelta", u"BillDelta"));
    // One fixed and one tree column; as many data rows as the largest ColIndex.
    EXPECT_EQ(model_.ExecuteScalar(u"SELECT COUNT(*) FROM base_Layouts WHERE ColIndex=-1").AsLong(), 1);
    EXPECT_EQ(model_.ExecuteScalar(u"SELECT COUNT(*) FROM base_Layouts WHERE ColIndex=0").AsLong(), 1);
    // Catches gaps in the numbering: data columns 1, 2, 3 give 3 and 3, while 1, 2, 4 give 4
    // against 3 keys.
    EXPECT_EQ(model_.ExecuteScalar(u"SELECT MAX(ColIndex) FROM base_Layouts").AsLong(),
              static_cast<int64_t>(keys.size()));
    // Every data column is a price-row column.
    const auto columns = project_.TableColumns(u"CCPrices");
    // The price table may have columns that the layout does not show, but a layout key without a
    // column fails.
    EXPECT_THAT(std::set<std::u16string>(columns.begin(), columns.end()), IsSupersetOf(keys));
    EXPECT_THAT(keys,
                IsSupersetOf({u"DH", u"Unit", u"DHClass", u"ProvideMethod", u"AllQuantities", u"Quantities",
                              u"BudgetPrice", u"CurrentInfoPrice", u"CurrentPrice", u"Percent"}));
}

TEST_F(ModelTest, ButtonsReportsAndMacrosAreThoseTheProgramRoutes) {
    // Hiding one of these buttons in the model fails the test just as deleting it does; further
    // visible buttons are accepted.
    EXPECT_THAT(Column(model_, u"SELECT Key FROM base_Buttons WHERE Visible=1 ORDER BY OrderNo"),
                IsSupersetOf({u"New", u"Open", u"Save", u"SaveAs", u"Import", u"Export", u"Print", u"Help"}));
    // Stricter than the buttons: an added, missing or reordered report fails.
    EXPECT_THAT(Column(model_, u"SELECT ReportID FROM base_Reports ORDER BY OrderNo"),
                ElementsAre(u"1", u"2", u"3"));
    const auto infos = project_.TableColumns(u"CCInfos");
    std::set<std::u16string> allowed(infos.begin(), infos.end());
    // These two keys are accepted besides the columns of CCInfos; CCName is a column of CCMain.
    allowed.insert(u"CCName");
    allowed.insert(u"PageFlag");
    for (const auto& key : Column(model_, u"SELECT InfoKey FROM base_Macros"))
        EXPECT_TRUE(allowed.contains(key)) << base::Utf16ToUtf8(key);
}

TEST_F(ModelTest, ProjectTablesTakeTheirIndexesAndDefaults) {
    EXPECT_THAT(Column(project_, u"SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='CCPrices' "
                                 u"ORDER BY name"),
                IsSupersetOf({u"CCPrices_idx_RecordKey"}));
    // Only CCKey is given, so the values read below come from the column defaults, such as 9 for
    // CCTaxRate.
    project_.Execute(u"INSERT INTO CCMain (CCKey) VALUES ('k')");
    db::Recordset unit =
        project_.OpenRecordset(u"SELECT CCName, CCPercent, CCTaxRate, Hidden, Version FROM CCMain");
    EXPECT_EQ(unit.Item(0).Value(), db::Value(u""));
    EXPECT_EQ(unit.Item(1).Value().AsDouble(), 0);
    EXPECT_EQ(unit.Item(2).Value().AsDouble(), 9);
    EXPECT_EQ(unit.Item(3).Value().AsDouble(), 0);
    EXPECT_EQ(unit.Item(4).Value().AsLong(), 2);
    // A definition without fields is refused.
    model_.Execute(
        u"CREATE TABLE Model_Empty (Title text, SqliteType text, FieldOrIndex text, OrderNo integer)");
    // Here the definition table exists but has no rows; in the next case the definition table
    // itself does not exist. Both must throw.
    EXPECT_THROW(mdlFunction::CreateTableFromModel(model_, u"Model_Empty", project_, u"Empty"),
                 base::ErrorInfo);
    EXPECT_THROW(mdlFunction::CreateTableFromModel(model_, u"Model_Missing", project_, u"Missing"),
                 base::ErrorInfo);
    // The refusal must not leave a table behind in the project.
    EXPECT_FALSE(project_.TableExists(u"Empty"));
}

class StartUpTest : public test::FolderTest {};

TEST_F(StartUpTest, OpensTheShippedDatabasesWithoutKey) {
    std::filesystem::create_directories(root_ / "app" / "ccdata");
    // The folder exists but the model file does not: opening must fail, not hand back a new, empty
    // database.
    EXPECT_THROW(mdlMain::OpenModelConnection(), base::ErrorInfo);
    test::DatabaseFromSql("model.sql").CopyDatabase(base::FromPath(root_ / "app/ccdata/model.udb"), u"");
    test::DatabaseFromSql("infoprices.sql")
        .CopyDatabase(base::FromPath(root_ / "app/ccdata/Infoprices.udb"), u"");
    db::Connection model = mdlMain::OpenModelConnection();
    EXPECT_GT(model.ExecuteScalar(u"SELECT COUNT(*) FROM base_Layouts").AsLong(), 0);
    db::Connection prices = mdlMain::OpenInfoPriceConnection();
    // SQLite rejects a collation that is not registered on the connection, so the query also
    // proves that PinYin is there. The order matters too: by code point 北京 (U+5317) would sort
    // before 安徽 (U+5B89), by pinyin "an" comes before "bei". Blank areas are left out because they
    // would sort first.
    EXPECT_EQ(prices
                  .ExecuteScalar(
                      u"SELECT Area FROM Prices WHERE LENGTH(Area)>0 ORDER BY Area COLLATE PinYin LIMIT 1")
                  .AsText(),
              u"安徽");
    // The model carries no extensions.
    EXPECT_THROW(model.ExecuteScalar(u"SELECT StrReverse('a')"), base::ErrorInfo);
}

} // namespace
} // namespace ferlan
