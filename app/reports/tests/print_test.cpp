// The shipped templates on a sample project: all three reports assembled into
// one report page control as the preview does, the titles showing the project
// information, and the pages printed on the "PDF" printer read back with
// pdftotext.
#include <gtest/gtest.h>

#include "app/reports/tests/ReportFixture.h"
#include "gridlib/report/UltoReport.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "platform/print/Printer.h"
#include "testing/FakeContainer.h"
#include "testing/PdfTools.h"

namespace ferlan::test {
namespace {

using namespace tavorin;
namespace fs = std::filesystem;

// Builds a project of three units, assembles all the reports into one RPTPages and checks the
// result twice: cell by cell in memory, and as text read back from a printed PDF. SetUp adds the
// units and their prices, and AssembleAll then reads the report list and fills the pages in list
// order. The page numbers in both tests depend on this data and on that order.
class PrintTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // A has figures in both groups, B only in the first and C only in the second. That is why
        // A appears in both unit reports, B only in the self-bought one and C only in the
        // owner-supplied one.
        AddUnit(u"A", u"正线路基", 1, 100, 120, 10.8, 50, 60, 5.4);
        AddUnit(u"B", u"站场工程", 2, 10, 12, 1.08);
        AddUnit(u"C", u"桥梁工程", 3, 0, 0, 0, 30, 40, 3.6);
        // Thirty rows push A's self-bought report onto a second page.
        for (int i = 1; i <= 30; ++i)
            AddPrice(u"A", i, u"自购");
        for (int i = 1; i <= 3; ++i) {
            // Starting at 101 keeps these numbers apart from the 1 to 30 that A already has.
            AddPrice(u"A", 100 + i, u"甲供");
            AddPrice(u"B", i, u"自购");
            AddPrice(u"C", i, u"甲供");
        }
        host = std::make_shared<testsupport::FakeContainer>();
    }
    // The window is unloaded and released first, and the messages still waiting are pumped before
    // the base fixture is taken down.
    void TearDown() override {
        if (host->Loaded())
            host->Unload();
        host.reset();
        headless.Pump();
        ReportTest::TearDown();
    }
    // The preview's road: each report of the list with its style, in order.
    void AssembleAll(RPTPages& doc, std::vector<mdlReport::cReport>& list) {
        list = mdlReport::ReadReportList(model_);
        for (mdlReport::cReport& r : list) {
            r.RPTStyle = mdlReport::GetReportStyle(Data(), r.ReportID, &messages_);
            // Every report other than the summary is filled as a unit report; an ID that is not
            // the self-bought one gets the 甲供 prices.
            if (r.ReportID == mdlReport::SummaryReportID)
                mdlReport::FillSummaryReport(doc, model_, Data(), r, &messages_);
            else
                mdlReport::FillUnitReport(doc, model_, Data(), r,
                                          r.ReportID == mdlReport::SelfBoughtReportID ? u"自购" : u"甲供",
                                          &messages_);
        }
    }
    // Declared before host, so it is destroyed after it.
    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
};

TEST_F(PrintTest, TheShippedTemplatesFillAllThreeReports) {
    RPTPages doc;
    std::vector<mdlReport::cReport> list;
    AssembleAll(doc, list);
    ASSERT_EQ(list.size(), 3u);
    // Summary 1 page; self-bought: A 2 pages (33 rows), B 1; owner-supplied: A 1, C 1.
    ASSERT_EQ(doc.PagesCount(), 6);
    // The report ID expected on each page: one summary page, three self-bought, two
    // owner-supplied.
    const int16_t ids[] = {1, 2, 2, 2, 3, 3};
    for (int32_t p = 0; p < 6; ++p) {
        EXPECT_EQ(doc.Page_PageID(p), ids[p]);
        EXPECT_EQ(doc.Text(p, RegionTitle1, 0, 0), u"京沪线改造工程");
        EXPECT_EQ(doc.Text(p, RegionFooter, 0, 0), u"编制人：张工");
    }
    EXPECT_EQ(doc.Text(0, RegionTitle3, 0, 0), u"第三标段");
    EXPECT_EQ(doc.Text(1, RegionTitle3, 0, 0), u"单元：正线路基");
    // Page texts count within a unit, not within the document: index 1 is the second page overall,
    // yet it reads 第 1 页共 2 页.
    EXPECT_EQ(doc.Text(1, RegionFooter, 0, 2), u"第 1 页共 2 页");
    EXPECT_EQ(doc.Text(2, RegionFooter, 0, 2), u"第 2 页共 2 页");
    EXPECT_EQ(doc.Text(3, RegionTitle3, 0, 0), u"单元：站场工程");
    EXPECT_EQ(doc.Text(5, RegionTitle3, 0, 0), u"单元：桥梁工程");
    EXPECT_EQ(doc.Text(0, RegionMain, 5, 1), u"以上合计");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PrintTest, PrintedOnThePdfPrinterTheUnitsAndPageTextsReadBack) {
    if (!testsupport::HasPdfTools())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    gdi::SetFixedMetricFonts(false); // the printed page measures with the real fonts
    // The control receives the address of this bag and outlives the test body, as host is released
    // in TearDown; static storage keeps the address valid until then.
    static const container::PropertyBag empty;
    host->Move(0, 0, 8000, 6000);
    UltoReport& report = host->Controls().Add<UltoReport>(u"xReport", {0, 0, 7000, 5000}, &empty);
    host->Show();
    headless.Pump();
    std::vector<mdlReport::cReport> list;
    AssembleAll(report.Pages(), list);
    const int32_t pages = report.Pages().PagesCount();
    ASSERT_EQ(pages, 6);

    const fs::path pdf = root_ / "reports.pdf";
    print::Printer printer(print::PdfPrinterName);
    printer.SetOrientation(print::OrientationLandscape);
    printer.SetOutputFile(pdf);
    for (int32_t k = 0; k < pages; ++k) {
        // Six pages take five NewPage calls, one before each page but the first.
        if (k > 0)
            printer.NewPage();
        HDC dc = printer.hDC();
        report.PrintReport(dc, k, 1);
    }
    printer.EndDoc();
    const std::string info = testsupport::PdfInfo(pdf, root_ / "info.txt");
    EXPECT_NE(info.find("Pages:           6"), std::string::npos) << info;
    const std::string all = testsupport::PdfText(pdf, root_ / "all.txt");
    for (const char* expected :
         {"正线路基", "站场工程", "桥梁工程", "京沪线改造工程", "材料价差调整汇总表", "以上合计"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    // The last argument picks the PDF page counted from 1, so page 2 is index 1, the first page of
    // 正线路基.
    const std::string second = testsupport::PdfText(pdf, root_ / "page2.txt", 2);
    EXPECT_NE(second.find("第 1 页共 2 页"), std::string::npos) << second;
    EXPECT_NE(second.find("单元：正线路基"), std::string::npos) << second;
}

} // namespace
} // namespace ferlan::test
