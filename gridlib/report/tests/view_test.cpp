// The report page control's commands: merging, drawing a page on a printer's
// DC and on the "PDF" printer, centring and fitting, the fit zooms, the
// anchored zoom, the scroll commands and the bars' buttons.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Recording.h"
#include "platform/print/Printer.h"
#include "testing/PdfTools.h"

namespace tavorin::testing {
namespace {

namespace fs = std::filesystem;
// The index of the region that holds the filled table, counted from 0 as SetActiveRegionIndexBase0
// expects.
constexpr int32_t Main = 4;

using View = ReportTest;

// The first Merge runs before any area is active and must do nothing. The corners are given as
// row, column, row, column, so the active area is rows 1 to 2 and columns 1 to 2.
TEST_F(View, MergeAndDisMergeWorkOnTheActiveAreaOnly) {
    UltoReport& r = MakeReport();
    const int32_t p = AddFilledPage(r.Pages(), 4, 4);
    r.Pages().RecalcLayout(p);
    EXPECT_EQ(r.Merge(), 0) << "no active cells";
    r.SetActivePageIndexBase0(p);
    r.SetActiveRegionIndexBase0(Main);
    r.SetActiveCorners(1, 1, 2, 2);
    r.SetActiveArea(p, Main, 1, 1, 2, 2);
    r.Merge();
    // The id is looked up from the far corner of the area, cell (2, 2), so it proves that the
    // range covers more than its first cell. A cell in no range gives -1, as checked after
    // DisMerge.
    const int32_t id = r.Pages().RangeID(p, Main, 2, 2);
    ASSERT_GE(id, 0);
    EXPECT_EQ(r.Pages().Range_BeginRow(p, Main, id), 1);
    EXPECT_EQ(r.Pages().Range_EndCol(p, Main, id), 2);
    r.DisMerge();
    EXPECT_EQ(r.Pages().RangeID(p, Main, 2, 2), -1);
}

// A printer's DC starts at the printable area, not at the paper's edge, so the page has to be
// moved back by the physical offset. At 600 dots per inch the offsets of 100 and 120 dots are 100
// x 1440 / 600 = 240 and 120 x 1440 / 600 = 288 twips. The recording DC keeps the drawing calls,
// so no printer is needed.
TEST_F(View, PrintReportPutsThePagesCornerOnTheSheetsCornerAtTheDevicesResolution) {
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    const int32_t p = AddFilledPage(doc, 2, 2);
    doc.RecalcLayout(p);
    ASSERT_FLOAT_EQ(doc.ColLeft(p, Main, 0), 850.5f);
    auto rec = std::make_shared<gdi::Recording>();
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.physicalOffsetX = 100;
    caps.physicalOffsetY = 120;
    HDC dc = gdi::CreateRecordingDC(rec, caps);
    r.PrintReport(dc, p, 1);
    // Origin (-240, -288) twips; 850.5 x 600 / 1440 - 100 = 254.4.
    bool border = false;
    // Each recorded rectangle must start at dot 254. The flag makes sure that at least one was
    // drawn, since the comparison would otherwise pass without having run.
    for (const gdi::Record& rec1 : rec->Records()) {
        EXPECT_NE(rec1.op, gdi::RecordOp::GradientFill) << "no shadow on paper";
        EXPECT_NE(rec1.text, u"(1)") << "no position number on paper";
        if (rec1.op == gdi::RecordOp::Rectangle) {
            border = true;
            EXPECT_EQ(rec1.rect.left, 254);
        }
    }
    EXPECT_TRUE(border);
    EXPECT_FALSE(rec->Records().empty());
    DeleteDC(dc);

    int raised = 0;
    r.SetPageDataSource(xDataSourceOutsideConnection);
    // With an outside data source the control hands the drawing over to the host and draws nothing
    // itself. The handler needs the same shifted origin and the dots per twip, 600 / 1440, to
    // place its output where the control would have.
    r.Events().PaintOutsideConnectionDataScource = [&](HDC, int32_t page, float zoom, float left, float top,
                                                       float fx, float, int32_t spanned) {
        ++raised;
        EXPECT_EQ(page, p);
        EXPECT_EQ(zoom, 1.0f);
        EXPECT_FLOAT_EQ(left, -240);
        EXPECT_FLOAT_EQ(top, -288);
        EXPECT_FLOAT_EQ(fx, 600.0f / 1440);
        EXPECT_EQ(spanned, 0);
    };
    auto rec2 = std::make_shared<gdi::Recording>();
    HDC dc2 = gdi::CreateRecordingDC(rec2, caps);
    r.PrintReport(dc2, p, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(rec2->Count(), 0u) << "the host paints the contents";
    DeleteDC(dc2);
}

// The margins are given in millimetres and 15 of them are 15 x 56.7 = 850.5 twips. The free width
// goes to the widest column: 16839.9 - 2 x 850.5 - 14000 = 1138.9, so column 0 grows from 3000 to
// 4138.9.
TEST_F(View, CentringAndCompensatingTheMainTable) {
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    ASSERT_FLOAT_EQ(doc.PageWidth(), 16839.9f);
    const int32_t p = AddFilledPage(doc, 2, 5);
    const float widths[] = {3000, 2750, 2750, 2750, 2750};
    for (int32_t c = 0; c < 5; ++c)
        doc.SetColWidth(p, Main, c, widths[c]);
    // The widths set above count in Region_Width only after the layout has been worked out again.
    doc.RecalcLayout(p);
    ASSERT_FLOAT_EQ(doc.Region_Width(p, Main), 14000);

    EXPECT_TRUE(r.CompensatedOffSetL(p, 15, 15, false));
    EXPECT_FLOAT_EQ(doc.Page_OffsetL(p), 850.5f);
    EXPECT_NEAR(doc.ColWidth(p, Main, 0), 4138.9f, 0.01f);
    // The command changes the width but leaves the new layout to be done later, so callers must
    // lay the page out before reading positions.
    EXPECT_TRUE(doc.Page_LayoutChanged(p));

    // Two equally wide columns: the left one, or with reverse the right one.
    const float even[] = {3000, 3000, 2000, 3000, 3000};
    for (int32_t c = 0; c < 5; ++c)
        doc.SetColWidth(p, Main, c, even[c]);
    doc.RecalcLayout(p);
    EXPECT_TRUE(r.CompensatedOffSetL(p, 15, 15, true));
    EXPECT_FLOAT_EQ(doc.ColWidth(p, Main, 0), 3000);
    EXPECT_NEAR(doc.ColWidth(p, Main, 4), 16839.9f - 14000 - 1701 + 3000, 0.01f);

    // The content spans 850.5 .. 14000.
    for (int32_t c = 0; c < 5; ++c)
        doc.SetColWidth(p, Main, c, (14000 - 850.5f) / 5);
    doc.SetPage_OffsetL(p, 850.5f);
    doc.RecalcLayout(p);
    ASSERT_NEAR(doc.Page_RightMargin(p), 14000, 0.01f);
    // The content is 14000 - 850.5 = 13149.5 wide, so its centred left edge is (16839.9 - 13149.5)
    // / 2 = 1845.2.
    r.MakePageHorzCenterAlign(p);
    EXPECT_NEAR(doc.Page_OffsetL(p), 1845.2f, 0.01f);

    // A page without a filled table and an index past the last page both give false instead of
    // raising an error.
    const int32_t empty = doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    EXPECT_FALSE(r.CompensatedOffSetL(empty, 15, 15, false));
    EXPECT_FALSE(r.CompensatedOffsetT(empty, 15, 15, false));
    EXPECT_FALSE(r.CompensatedOffSetL(99, 15, 15, false)) << "no page";
}

// The fit zooms are rounded to two decimals, and the whole page fits only at the smaller of the
// two, here the one for the height. The ruler is switched on first because its band reduces the
// room available.
TEST_F(View, FitZoomsFromTheClientSize) {
    UltoReport& r = MakeReport(800, 600); // 12000 x 9000 twips
    r.Pages().SetPageWidth(11907);
    r.Pages().SetPageHeight(16839.9f);
    r.SetShowPageRuler(true);
    EXPECT_FLOAT_EQ(r.FitWidthZoom(), 0.98f);
    EXPECT_FLOAT_EQ(r.FitHeightZoom(), 0.51f); // (9000 - 390) / 16839.9 = 0.5113
    EXPECT_FLOAT_EQ(r.FitPageZoom(), 0.51f);
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.ZoomFitWidth();
    EXPECT_FLOAT_EQ(r.Zoom(), 0.98f);
    // A page width of 0 leaves no zoom to work out, and the caller gets an ErrorInfo instead of a
    // number.
    r.Pages().SetPageWidth(0);
    EXPECT_THROW(r.FitWidthZoom(), base::ErrorInfo);
}

TEST_F(View, SetPageZoomClampsAndKeepsThePointUnderTheBase) {
    UltoReport& r = MakeReport(400, 300); // 6000 x 4500 twips
    RPTPages& doc = r.Pages();
    doc.SetPageWidth(10000);
    doc.SetPageHeight(3000);
    for (int i = 0; i < 6; ++i)
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.Refresh();
    ASSERT_TRUE(r.ScrollBars()->Visible(efsHorizontal));
    ASSERT_TRUE(r.ScrollBars()->Visible(efsVertical));
    ASSERT_EQ(r.ScrollBars()->Value(efsHorizontal), 0);

    // The base point lies 1000 twips right of the page's left edge. At zoom 2 it is 2000 away, so
    // the bar must move by the difference of 1000 to keep it in place.
    r.SetPageZoom(2, r.PagesLeft() + 1000, 1000);
    EXPECT_EQ(r.Zoom(), 2.0f);
    EXPECT_EQ(r.ScrollBars()->Value(efsHorizontal), 1000.0f) << "the point 1000 twips right stays";

    // About a point on page 3: the view stays on page 3.
    r.SetPageZoom(1, 0, 0);
    r.EnsurePageVisible(3);
    // The base is 500 twips into page 3 at zoom 1, which is 750 at zoom 1.5. The pitch is read
    // again after the zoom, because the distance from page to page changes with it.
    const float baseY = r.FirstPageTop() + r.PagePitch() * 3 + 500;
    ASSERT_EQ(r.HitTestPage(baseY), 3);
    r.SetPageZoom(1.5f, 1000, baseY);
    EXPECT_EQ(r.HitTestPage(baseY), 3);
    EXPECT_NEAR(r.FirstPageTop() + r.PagePitch() * 3 + 750, baseY, 1) << "the point 500 twips into page 3";

    // Zooms outside the range are brought to its ends, 4 and 0.25, and not refused.
    r.SetPageZoom(5, 0, 0);
    EXPECT_EQ(r.Zoom(), 4.0f);
    r.SetPageZoom(0.1f, 0, 0);
    EXPECT_EQ(r.Zoom(), 0.25f);
}

// One step is the smaller of the page pitch and the view height less 60. With pages of 2000 the
// pitch of 2090 is used; with pages of 9000 the step is 4500 - 60 = 4440, so that no part of a
// tall page is skipped. The pages are kept narrow because a horizontal bar would reduce the view
// height.
TEST_F(View, ScrollPageStepsByAPitchOrByTheViewAndStopsAtTheEnds) {
    UltoReport& r = MakeReport(400, 300); // inner height 4500 twips
    RPTPages& doc = r.Pages();
    doc.SetPageWidth(3000);
    doc.SetPageHeight(2000); // pitch 2090 < 4500 - 60
    for (int i = 0; i < 8; ++i)
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.Refresh();
    SuperScrollBars& bars = *r.ScrollBars();
    ASSERT_TRUE(bars.Visible(efsVertical));
    ASSERT_FALSE(bars.Visible(efsHorizontal));
    r.ScrollPageDn();
    EXPECT_EQ(bars.Value(efsVertical), 2090.0f);
    r.ScrollPageUp();
    // The second step up starts at 0 and has to stay there.
    r.ScrollPageUp();
    EXPECT_EQ(bars.Value(efsVertical), 0.0f);
    r.ScrollEnd();
    EXPECT_EQ(bars.Value(efsVertical), static_cast<float>(bars.Max(efsVertical)));
    r.ScrollPageDn();
    EXPECT_EQ(bars.Value(efsVertical), static_cast<float>(bars.Max(efsVertical)));
    r.ScrollHome();
    EXPECT_EQ(bars.Value(efsVertical), 0.0f);

    doc.SetPageHeight(9000); // pitch 9090 > 4500 - 60
    r.Refresh();
    r.ScrollPageDn();
    EXPECT_EQ(bars.Value(efsVertical), 4440.0f);
}

// The style works as bits: 1 gives the horizontal bar its arrows and 2 the vertical one. The value
// 7 has both bits set, so it shows both, and it is still read back as 7.
TEST_F(View, MinMaxButtonsByStyle) {
    UltoReport& r = MakeReport();
    struct Case {
        int32_t style;
        bool horz, vert;
    };
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {7, true, true}};
    for (const Case& c : cases) {
        // Both arrows are switched on before each case, so that a case expecting none has to take
        // them away.
        r.SetScrollBarMinMaxButtonStyle(xScrollBarMinMaxButtonBoth);
        r.SetScrollBarMinMaxButtonStyle(static_cast<xScrollBarMinMaxButtonConstants>(c.style));
        EXPECT_EQ(r.ScrollBarMinMaxButtonStyle(), c.style);
        EXPECT_EQ(r.ScrollBars()->ShowMinMaxArrow(efsHorizontal), c.horz) << c.style;
        EXPECT_EQ(r.ScrollBars()->ShowMinMaxArrow(efsVertical), c.vert) << c.style;
    }
}

// --- the "PDF" printer ----------------------------------------------------------------------------------

TEST_F(View, TwoPagesPrintedOnThePdfPrinterReadBackWithTheirCellTexts) {
    if (!testsupport::HasPdfTools())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    // The process id in the name keeps test runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("report_print_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The printed page measures and draws with the real fonts.
    gdi::SetFixedMetricFonts(false);
    UltoReport& r = MakeReport();
    RPTPages& doc = r.Pages();
    for (int k = 0; k < 2; ++k) {
        const int32_t p = AddFilledPage(doc, 2, 3);
        doc.SetText(p, Main, 0, 0, k == 0 ? u"材料价差" : u"单位工程");
        doc.SetColWidth(p, Main, 0, 2000);
    }
    print::Printer printer(print::PdfPrinterName);
    printer.SetOrientation(print::OrientationLandscape);
    printer.SetOutputFile(dir / "report.pdf");
    for (int32_t k = 0; k < 2; ++k) {
        // NewPage comes only between pages; calling it before the first would add an empty sheet
        // and break the count of two. The DC is asked for again on each page.
        if (k > 0)
            printer.NewPage();
        HDC dc = printer.hDC();
        r.PrintReport(dc, k, 1);
    }
    // The document has to be ended before the tools can read a complete file.
    printer.EndDoc();
    const std::string info = testsupport::PdfInfo(dir / "report.pdf", dir / "info.txt");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("841.92 x 595.32"), std::string::npos) << "landscape: " << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const char* cjk[] = {"材料价差", "单位工程"};
    for (int page = 1; page <= 2; ++page) {
        const std::string text = testsupport::PdfText(dir / "report.pdf", dir / "page.txt", page);
        EXPECT_NE(text.find(cjk[page - 1]), std::string::npos) << "page " << page << ": " << text;
        EXPECT_NE(text.find("r1c2"), std::string::npos) << "page " << page << ": " << text;
        // With page counted from 1, the index 2 - page picks the other page's text: 1 for page 1
        // and 0 for page 2. Finding it would mean that the contents ran onto the wrong sheet.
        EXPECT_EQ(text.find(cjk[2 - page]), std::string::npos) << "page " << page << ": " << text;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace tavorin::testing
