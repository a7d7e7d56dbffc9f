// Report assembly: pages from the template, the row cursor and page count, the
// summary and unit reports, the cell formats, the stored style on every page,
// and the refusal of templates the rows do not fit.
#include <gtest/gtest.h>

#include "app/core/mdlFile.h"
#include "app/reports/tests/ReportFixture.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/Files.h"

namespace ferlan::test {
namespace {

using namespace tavorin;
using mdlReport::cReport;

// Fills report documents from a small project and compares the resulting cells, page counts and
// messages. A test adds units and price rows to the fixture's database, takes a report entry,
// changes it where needed, and runs Summary or Unit into the shared doc_. Neither helper clears
// doc_, so tests that fill it repeatedly call Clear between runs. The expected rows rest on the
// templates' layout: data begins at row 2 of the main region, below the column titles, and the
// page text is in the footer's third cell.
class AssemblyTest : public ReportTest {
protected:
    std::u16string Main(int32_t p, int32_t row, int32_t col) { return doc_.Text(p, RegionMain, row, col); }
    std::u16string PageText(int32_t p) { return doc_.Text(p, RegionFooter, 0, 2); }
    void Summary(const cReport& r) { mdlReport::FillSummaryReport(doc_, model_, Data(), r, &messages_); }
    void Unit(const cReport& r, const char16_t* method) {
        mdlReport::FillUnitReport(doc_, model_, Data(), r, method, &messages_);
    }
    // Keys and names follow the number, so a second call needs the units deleted first. The six
    // amounts are the same for each unit.
    void AddUnits(int n) {
        for (int i = 1; i <= n; ++i)
            AddUnit(u"K" + base::U16(std::to_string(i)), u"单元" + base::U16(std::to_string(i)), i, 1, 2, 3,
                    4, 5, 6);
    }
    RPTPages doc_;
};

TEST_F(AssemblyTest, ThreeUnitsMakeOneSummaryPageInSortedOrder) {
    // Added before A on purpose: the rows must follow SortedNo, not the order of insertion.
    AddUnit(u"B", u"乙", 2, 10, 100, 9, 0, 0, 0);
    AddUnit(u"A", u"甲", 1, 1.5, 20, 1.8, 2, 30, 2.7);
    AddUnit(u"C", u"丙", 3);
    Data().Execute(u"UPDATE CCMain SET Hidden = 1 WHERE CCKey = 'C'"); // every unit counts
    cReport r = Entry(1);
    r.RPTStyle = mdlReport::GetReportStyle(Data(), 1, &messages_);
    Summary(r);

    ASSERT_EQ(doc_.PagesCount(), 1);
    EXPECT_EQ(doc_.Page_PageID(0), 1);
    EXPECT_EQ(doc_.Page_Parameter(0), u"材料价差调整汇总表");
    EXPECT_EQ(doc_.Text(0, RegionTitle1, 0, 0), u"京沪线改造工程");
    EXPECT_EQ(doc_.Text(0, RegionTitle3, 0, 0), u"第三标段");
    EXPECT_EQ(PageText(0), u"第 1 页共 1 页");
    EXPECT_EQ(doc_.Text(0, RegionFooter, 0, 0), u"编制人：张工");
    EXPECT_EQ(Main(0, 0, 1), u"单元名称"); // the column titles stay
    // After number and name come three groups of calculated, bill, tax and sum: self-bought,
    // owner-supplied, and both together. For this unit 20 + 1.8 = 21.8, 30 + 2.7 = 32.7, and the
    // last group adds up to 54.5.
    const std::vector<std::u16string> first = {u"1",  u"甲",  u"1.5",  u"20",  u"1.8", u"21.8", u"2",
                                               u"30", u"2.7", u"32.7", u"3.5", u"50",  u"4.5",  u"54.5"};
    for (int32_t c = 0; c < 14; ++c)
        EXPECT_EQ(Main(0, 2, c), first[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(Main(0, 3, 1), u"乙");
    EXPECT_EQ(Main(0, 4, 0), u"3");
    EXPECT_EQ(Main(0, 4, 2), u""); // zero amounts are empty
    // Three units fill rows 2 to 4, so the totals stand in row 5, without a running number.
    EXPECT_EQ(Main(0, 5, 0), u"");
    EXPECT_EQ(Main(0, 5, 1), u"以上合计");
    // The self-bought bills, 20 + 100.
    EXPECT_EQ(Main(0, 5, 3), u"120");
    // The overall sum: 54.5 from the first unit and 100 + 9 from the second; the third has no
    // amounts.
    EXPECT_EQ(Main(0, 5, 13), u"163.5");
    EXPECT_EQ(Main(0, 6, 1), u"");
}

TEST_F(AssemblyTest, TheTotalsRowOpensAPageOnlyWhenTheRowsAreFull) {
    // A page holds 20 rows, 2 to 21. With 19 units the totals take the last one, row 21; with 20
    // they move to row 2 of a second page. No units still give one page, with the totals in its
    // first row.
    for (const auto& [units, pages, lastRow] :
         {std::tuple{19, 1, 21}, std::tuple{20, 2, 2}, std::tuple{0, 1, 2}}) {
        SCOPED_TRACE(units);
        // The cases share one database and one document, so both are emptied before the next
        // count.
        Data().Execute(u"DELETE FROM CCMain");
        AddUnits(units);
        doc_.Clear();
        Summary(Entry(1));
        ASSERT_EQ(doc_.PagesCount(), pages);
        EXPECT_EQ(Main(pages - 1, lastRow, 1), u"以上合计");
        for (int32_t p = 0; p < pages; ++p)
            EXPECT_EQ(PageText(p), mdlReport::PageFlagText(p + 1, pages));
    }
}

TEST_F(AssemblyTest, UnitRowsThenTheClosingRowsWithTheirOwnPageCount) {
    AddUnit(u"U", u"一号", 1, 12, 0, 0.9, 0, 0, 0);
    // Gives calculated, lump and bill totals the different values 12, 11 and 10, so that swapped
    // columns would show. AddUnit alone would have stored a lump total of 6.
    Data().Execute(u"UPDATE CCMain SET BillTotal0 = 10, LumpTotal0 = 11");
    cReport r = Entry(2);
    // Sets the page size here, so the row counts below do not depend on the entry's own end row.
    r.EndRowIndex = r.BeginRowIndex + 19; // 20 rows a page
    // Three closing rows follow the prices: subtotal, tax and total. 17 + 3 fills the 20 rows
    // exactly; with 18 the total alone goes to a second page.
    for (const auto& [rows, pages] : {std::pair{17, 1}, std::pair{18, 2}}) {
        SCOPED_TRACE(rows);
        Data().Execute(u"DELETE FROM CCPrices");
        for (int i = 1; i <= rows; ++i)
            AddPrice(u"U", i, u"自购");
        doc_.Clear();
        Unit(r, u"自购");
        ASSERT_EQ(doc_.PagesCount(), pages);
        EXPECT_EQ(Main(0, 2, 0), u"1");
        // The 17th price is in row 18 in both cases, as the first is in row 2.
        EXPECT_EQ(Main(0, 2 + 16, 0), u"17");
        const int32_t sum = 2 + rows;
        EXPECT_EQ(Main(0, sum, 2), u"以上合计");
        EXPECT_EQ(Main(0, sum, 0), u"");
        EXPECT_EQ(Main(0, sum, 10), u"12");
        EXPECT_EQ(Main(0, sum, 11), u"11");
        EXPECT_EQ(Main(0, sum, 12), u"10");
        EXPECT_EQ(Main(0, sum + 1, 2), u"税金");
        EXPECT_EQ(Main(0, sum + 1, 12), u"0.9");
        // On one page the total follows the tax row: 2 + 17 + 2 = 21. On the second page it is the
        // first data row.
        const int32_t totalPage = pages - 1, totalRow = pages == 1 ? sum + 2 : 2;
        EXPECT_EQ(Main(totalPage, totalRow, 2), u"总计");
        // Bill total plus tax, 10 + 0.9.
        EXPECT_EQ(Main(totalPage, totalRow, 12), u"10.9");
        // The page holding the total names its unit too, even when no price row is on it.
        EXPECT_EQ(doc_.Text(totalPage, RegionTitle3, 0, 0), u"单元：一号");
        for (int32_t p = 0; p < pages; ++p)
            EXPECT_EQ(PageText(p), mdlReport::PageFlagText(p + 1, pages));
    }
}

TEST_F(AssemblyTest, OwnerSuppliedRowsGoToTheirOwnReport) {
    AddUnit(u"A", u"全甲供", 1, 0, 0, 0, 7, 8, 0.72);
    AddUnit(u"B", u"自购单元", 2, 3, 4, 0.36);
    AddPrice(u"A", 1, u"甲供");
    AddPrice(u"A", 2, u"甲供");
    AddPrice(u"B", 1, u"自购");
    AddPrice(u"B", 2, u""); // not owner-supplied
    Unit(Entry(2), u"自购");
    ASSERT_EQ(doc_.PagesCount(), 1);
    EXPECT_EQ(doc_.Text(0, RegionTitle3, 0, 0), u"单元：自购单元");
    // Two price rows precede the subtotal, so the row with the empty method was counted as
    // self-bought. Unit A has no such rows and gets no page.
    EXPECT_EQ(Main(0, 4, 2), u"以上合计");
    doc_.Clear();
    Unit(Entry(3), u"甲供");
    ASSERT_EQ(doc_.PagesCount(), 1);
    EXPECT_EQ(doc_.Page_PageID(0), 3);
    EXPECT_EQ(doc_.Text(0, RegionTitle3, 0, 0), u"单元：全甲供");
    // This report takes the owner-supplied totals of the unit, 7 and 8, where the other one takes
    // the self-bought ones.
    EXPECT_EQ(Main(0, 4, 10), u"7");
    EXPECT_EQ(Main(0, 4, 12), u"8");
    EXPECT_EQ(Main(0, 5, 12), u"0.72");
    EXPECT_EQ(Main(0, 6, 12), u"8.72");
    // One unit asked for: its pages only.
    doc_.Clear();
    cReport one = Entry(2);
    one.CCKey = u"A";
    Unit(one, u"自购");
    // Unit A has owner-supplied rows alone, so the self-bought report stays empty. That also lets
    // the next call start from an empty document without Clear.
    EXPECT_EQ(doc_.PagesCount(), 0);
    one.CCKey = u"B";
    Unit(one, u"自购");
    EXPECT_EQ(doc_.PagesCount(), 1);
}

TEST_F(AssemblyTest, CellFormats) {
    using mdlReport::FormatAmount;
    using mdlReport::FormatCode;
    using mdlReport::FormatPercent;
    EXPECT_EQ(FormatCode(-666666), u"-");
    EXPECT_EQ(FormatCode(1001), u"1001");
    EXPECT_EQ(FormatPercent(88888888), u"+∞");
    EXPECT_EQ(FormatPercent(-88888888), u"-∞");
    EXPECT_EQ(FormatPercent(0), u"");
    // Positive percentages carry a plus sign, and zero gives an empty cell.
    EXPECT_EQ(FormatPercent(12.5), u"+12.5");
    EXPECT_EQ(FormatPercent(-3.25), u"-3.25");
    // An amount this close to zero counts as zero and is left empty; the next two show that
    // trailing zeros go, while three decimals stay and no thousands separators are added.
    EXPECT_EQ(FormatAmount(0.000000004), u"");
    EXPECT_EQ(FormatAmount(1200.50), u"1200.5");
    EXPECT_EQ(FormatAmount(-12345678.125), u"-12345678.125");
    // And through a filled row.
    AddUnit(u"U", u"一号", 1);
    AddPrice(u"U", 1, u"自购", -666666, 88888888);
    Unit(Entry(2), u"自购");
    EXPECT_EQ(Main(0, 2, 1), u"-");
    EXPECT_EQ(Main(0, 2, 9), u"+∞");
    // The budget price that AddPrice stores for its rows.
    EXPECT_EQ(Main(0, 2, 6), u"100");
}

TEST_F(AssemblyTest, AStoredFooterReplacesTheTemplatesAndABadOneIsToldOnce) {
    AddUnits(1);
    RPTPages editor;
    const int32_t p = editor.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    editor.SetRowsCount(p, RegionFooter, 1);
    editor.SetColsCount(p, RegionFooter, 1);
    // The placeholder in braces must be replaced by the page text when the report is filled, with
    // the words around it kept.
    editor.SetText(p, RegionFooter, 0, 0, u"自定义 {页码}");
    mdlReport::SaveReportRegion(Data(), 1, editor, true);
    cReport r = Entry(1);
    // The style is read once, yet the later fills see the changed file, because r keeps the file's
    // name and not its content.
    r.RPTStyle = mdlReport::GetReportStyle(Data(), 1, &messages_);
    Summary(r);
    EXPECT_EQ(doc_.Text(0, RegionFooter, 0, 0), u"自定义 第 1 页共 1 页");
    EXPECT_EQ(doc_.Region_Key(0, RegionFooter), u"Footer");

    // A damaged work file: the template's footer, after one error box.
    base::WriteFileBytes(base::ToPath(r.RPTStyle->FooterFileName), "ULTORPT001.000.000.REGION\x7f", 26);
    // The pages of the first fill must go, or page 0 would still show the stored footer.
    doc_.Clear();
    messages_.shown.clear();
    Summary(r);
    EXPECT_EQ(messages_.shown.size(), 1u);
    // The third footer cell exists in the template but not in the stored one-cell footer, so this
    // text shows that the template's was used.
    EXPECT_EQ(PageText(0), u"第 1 页共 1 页");
    // A missing one is passed over silently.
    std::filesystem::remove(base::ToPath(r.RPTStyle->FooterFileName));
    doc_.Clear();
    messages_.shown.clear();
    Summary(r);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(PageText(0), u"第 1 页共 1 页");
}

TEST_F(AssemblyTest, TemplatesThatDoNotFitAreRefusedByName) {
    AddUnits(2);
    const auto folder = root_ / "app" / "ccdata" / "Report";
    RPTPages pages;
    pages.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // Written beside the shipped templates, so the case below reaches the loader by file name like
    // the others.
    pages.SavePagesToFileName(base::FromPath(folder / "set.page"));
    const struct {
        const char* name;
        const char16_t* file;
        int32_t begin, end;
    } cases[] = {
        {"missing", u"nosuch.page", 2, 21},          {"page set", u"set.page", 2, 21},
        {"too few rows", u"report1.page", 2, 22},    {"end before begin", u"report1.page", 5, 4},
        {"too few columns", u"report2.page", 2, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cReport r = Entry(1);
        r.FileName = c.file;
        r.BeginRowIndex = c.begin;
        r.EndRowIndex = c.end;
        std::u16string why;
        // Besides the error number, the message must contain the file name, so the user can tell
        // which template was refused.
        EXPECT_EQ(ErrorNumberOf([&] { Summary(r); }, &why), mdlReport::ErrReport);
        EXPECT_NE(why.find(c.file), std::u16string::npos) << base::Utf16ToUtf8(why);
        // The loop never clears doc_, so this also shows that no earlier refusal left a page
        // behind.
        EXPECT_EQ(doc_.PagesCount(), 0);
    }
}

} // namespace
} // namespace ferlan::test
