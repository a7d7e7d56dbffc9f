// Report macros: the values by InfoKey, the rewriting of a text, and the
// refusal of an InfoKey that names no column of the project information.
#include <gtest/gtest.h>

#include "app/reports/tests/ReportFixture.h"
#include "platform/db/DbErrors.h"

namespace ferlan::test {
namespace {

using mdlReport::ReplaceMacros;

class MacrosTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        AddUnit(u"U1", u"一号单元", 1);
    }
};

TEST_F(MacrosTest, TextsWithTheirMacrosReplaced) {
    const struct {
        const char16_t* text;
        const char16_t* unit;
        const char16_t* expected;
    } cases[] = {
        {u"{页码} / {页码}", u"U1", u"第 3 页共 4 页 / 第 3 页共 4 页"},
        {u"单元：{单元名称}", u"U1", u"单元：一号单元"},
        {u"单元：{单元名称}", u"", u"单元："},     // the summary report's pages
        {u"单元：{单元名称}", u"none", u"单元："}, // no unit has the key
        {u"{项目名称}（{标段名称}）", u"", u"京沪线改造工程（第三标段）"},
        {u"编制人：{编制人}", u"", u"编制人：张工"},
        {u"没有宏的文字", u"U1", u"没有宏的文字"},
        {u"", u"U1", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceMacros(model_, Data(), c.text, c.unit, 3, 4), c.expected)
            << base::Utf16ToUtf8(c.text);
}

TEST_F(MacrosTest, KeysAndLatinMarkersMatchWithoutRegardToCase) {
    model_.Execute(
        u"INSERT INTO base_Macros VALUES ('[Unit]', 'ccname', '', 20), ('[page]', 'PAGEFLAG', '', 21), "
        u"('[who]', 'bzr', '', 22)");
    EXPECT_EQ(ReplaceMacros(model_, Data(), u"[UNIT]|[Page]|[WHO]", u"U1", 1, 2),
              u"一号单元|第 1 页共 2 页|张工");
}

TEST_F(MacrosTest, LaterMacrosSeeTheValuesOfEarlierOnes) {
    // A project name holding the page marker is rewritten by the page macro, which comes later.
    Data().Execute(u"UPDATE CCInfos SET ProjectName = ?", {u"工程{页码}"});
    EXPECT_EQ(ReplaceMacros(model_, Data(), u"{项目名称}", u"", 2, 5), u"工程第 2 页共 5 页");
}

TEST_F(MacrosTest, AnInfoKeyThatIsNoColumnFailsAndTheTablesStay) {
    const int64_t infos = Data().ExecuteScalar(u"SELECT COUNT(*) FROM CCInfos").AsLong();
    for (const char16_t* key : {u"NoSuchColumn", u"ProjectName FROM CCInfos; DROP TABLE CCMain; --",
                                u"\"; DROP TABLE CCInfos; --"}) {
        model_.Execute(u"DELETE FROM base_Macros WHERE OrderNo = 99");
        model_.Execute(u"INSERT INTO base_Macros VALUES ('{x}', ?, '', 99)", {key});
        // The value is looked for even when the text does not hold the macro.
        EXPECT_EQ(ErrorNumberOf([&] { ReplaceMacros(model_, Data(), u"无宏", u"", 1, 1); }), db::Err::Sql);
    }
    EXPECT_TRUE(Data().TableExists(u"CCMain"));
    EXPECT_EQ(Data().ExecuteScalar(u"SELECT COUNT(*) FROM CCInfos").AsLong(), infos);
    EXPECT_EQ(Data().ExecuteScalar(u"SELECT COUNT(*) FROM CCMain").AsLong(), 1);
}

TEST_F(MacrosTest, AProjectWithoutInformationFails) {
    Data().Execute(u"DELETE FROM CCInfos");
    EXPECT_NE(ErrorNumberOf([&] { mdlReport::GetInfoValue(Data(), u"ProjectName"); }), 0);
}

TEST_F(MacrosTest, UnitValueIsNullForAnUnknownKey) {
    EXPECT_EQ(mdlReport::GetUnitValue(Data(), u"U1", u"ccname").AsText(), u"一号单元");
    EXPECT_TRUE(mdlReport::GetUnitValue(Data(), u"U9", u"CCName").IsNull());
    EXPECT_EQ(ErrorNumberOf([&] { mdlReport::GetUnitValue(Data(), u"U1", u"CCName; DROP TABLE CCMain"); }),
              db::Err::Sql);
}

} // namespace
} // namespace ferlan::test
