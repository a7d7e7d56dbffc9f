// Picking on the report page control: hit tests on edges, gaps and lines, the
// active area widened over merged ranges, SelectAll, GetCellRect,
// EnsurePageVisible, the anchor corner codes and the tinted selection frame.
#include <gtest/gtest.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"

namespace tavorin::testing {
namespace {

// Builds small report documents in a control and checks that its answers for a point, a cell or an
// area agree with the document's own layout. The fixture's Build makes the pages and refreshes;
// its helpers then turn page, row and column indices into control twips, read afresh from the
// scroll position and zoom on each call. Tests feed those twips to the hit tests, or set an active
// area by index and read back its bounds, rectangles or drawn pixels. The helpers read through the
// report pointer, so a report must be made first.
constexpr int32_t Main = 4;

class Pick : public ReportTest {
protected:
    // Two pages of 3000 x 2000 twips; page 0's Main region has rows x cols
    // cells of 500 x 300 twips.
    int32_t Build(int32_t rows = 5, int32_t cols = 5, const std::vector<RangeSpec>& ranges = {}) {
        UltoReport& r = MakeReport(400, 300);
        RPTPages& doc = r.Pages();
        doc.SetPageWidth(3000);
        doc.SetPageHeight(2000);
        const int32_t p = AddFilledPage(doc, rows, cols, ranges);
        SizeMainGrid(doc, p, 300, 300, 500);
        // The second page gives the hit tests a gap between pages and a last page to fall below.
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        r.Refresh();
        return p;
    }
    // First page top and pitch are already control distances, so they are added without the zoom.
    // The first page top moves with the scroll bar, so a value kept from before a scroll is stale.
    float PageTop(int32_t p) { return report->FirstPageTop() + report->PagePitch() * static_cast<float>(p); }
    // Document positions are unzoomed and relative to the page, hence the factor here and in ColX.
    // Both helpers serve page 0 only.
    float RowY(int32_t row) { return PageTop(0) + report->Pages().RowTop(0, Main, row) * report->Zoom(); }
    float ColX(int32_t col) {
        return report->PagesLeft() + report->Pages().ColLeft(0, Main, col) * report->Zoom();
    }
};

TEST_F(Pick, PagesRegionsRowsAndColumnsOnTheirEdgesGapsAndLines) {
    Build();
    UltoReport& r = *report;
    RPTPages& doc = r.Pages();
    // Adding the bare page height is right only at zoom 1.
    const float pageBottom = PageTop(0) + 2000;
    EXPECT_EQ(r.HitTestPage(PageTop(0) + 10), 0);
    EXPECT_EQ(r.HitTestPage(pageBottom + 40), 0) << "the gap below a page is the page's";
    EXPECT_EQ(r.HitTestPage(PageTop(1) + 10), 1);
    EXPECT_EQ(r.HitTestPage(PageTop(1) + 90000), 1) << "below the last page";
    // Above page 0 the answer does not turn negative at once: 10 twips above still gives 0, and a
    // whole pitch further up gives a negative index.
    EXPECT_EQ(r.HitTestPage(PageTop(0) - 10), 0);
    EXPECT_LT(r.HitTestPage(PageTop(0) - r.PagePitch() - 10), 0);

    // Half of the 300-twip row, so the point lies well away from any grid line.
    const float midY = RowY(2) + 150;
    const float regionLeft = r.PagesLeft() + doc.Region_Left(0, Main);
    const float regionRight = regionLeft + doc.Region_Width(0, Main);
    EXPECT_EQ(r.HitTestRegion(0, regionLeft, midY), Main) << "the edge belongs to the region";
    EXPECT_EQ(r.HitTestRegion(0, regionRight, midY), Main);
    EXPECT_EQ(r.HitTestRegion(0, regionLeft - 1, midY), -1);
    EXPECT_EQ(r.HitTestRegion(-1, regionLeft + 10, midY), -1);

    using Hit = UltoReport::Hit;
    // A miss still carries an index: found is false, and index names the first or last row to fall
    // back on. Callers must test found before they treat index as the cell that was hit.
    EXPECT_EQ(r.HitTestRow(0, Main, RowY(2) + 10), (Hit{true, 2}));
    EXPECT_EQ(r.HitTestRow(0, Main, RowY(2)), (Hit{false, 4})) << "a line is no row: the last";
    EXPECT_EQ(r.HitTestRow(0, Main, RowY(0)), (Hit{false, 0})) << "at the region's top: the first";
    EXPECT_EQ(r.HitTestRow(0, Main, RowY(0) - 100), (Hit{false, 0}));
    EXPECT_EQ(r.HitTestCol(0, Main, ColX(3) + 10), (Hit{true, 3}));
    EXPECT_EQ(r.HitTestCol(0, Main, ColX(3)), (Hit{false, 4}));
    EXPECT_EQ(r.HitTestCol(0, Main, ColX(0)), (Hit{false, 0}));
    EXPECT_EQ(r.HitTestRow(0, 0, PageTop(0) + 1500), (Hit{false, -1})) << "a region without rows";
}

TEST_F(Pick, TheActiveAreaTakesInTheMergedRangesOfItsCornersAndEdges) {
    // The range covers rows 2 to 4 and columns 2 to 3. The area from (1, 1) to (3, 2) cuts it at
    // row 3 and column 2, so its end grows to row 4 and column 3 while its start stays.
    const int32_t p = Build(5, 5, {{2, 2, 4, 3}});
    UltoReport& r = *report;
    r.SetActiveArea(p, Main, 1, 1, 3, 2);
    EXPECT_EQ(r.ActiveFromRow(), 1);
    EXPECT_EQ(r.ActiveToRow(), 4);
    EXPECT_EQ(r.ActiveFromCol(), 1);
    EXPECT_EQ(r.ActiveToCol(), 3);

    // Corners reversed; the range crosses only the bottom edge, between the corners.
    r.SetActiveArea(p, Main, 2, 4, 0, 0);
    EXPECT_EQ(r.ActiveFromRow(), 0);
    EXPECT_EQ(r.ActiveToRow(), 4);
    EXPECT_EQ(r.ActiveFromCol(), 0);
    EXPECT_EQ(r.ActiveToCol(), 4);
    // Only the top edge.
    r.SetActiveArea(p, Main, 3, 1, 4, 4);
    EXPECT_EQ(r.ActiveFromRow(), 2);
    EXPECT_EQ(r.ActiveToRow(), 4);
    EXPECT_EQ(r.ActiveFromCol(), 1);
    EXPECT_EQ(r.ActiveToCol(), 4);
    r.SetActiveArea(p, Main, 0, 0, 0, 0);
    EXPECT_EQ(r.ActiveToRow(), 0);
    // The one-cell area set just before must survive, which is why both ends are still 0 and not
    // 2.
    r.SetActiveArea(p, Main, -1, 0, 2, 2);
    EXPECT_EQ(r.ActiveToRow(), 0) << "a negative corner changes nothing";
    EXPECT_EQ(r.ActiveToCol(), 0);
}

TEST_F(Pick, SelectAllTakesTheWholeActiveRegion) {
    const int32_t p = Build(10, 4);
    UltoReport& r = *report;
    r.SelectAll();
    EXPECT_EQ(r.ActiveMouseDownRow(), -1) << "no active region: nothing";
    r.SetActivePageIndexBase0(p);
    r.SetActiveRegionIndexBase0(Main);
    // The first call had no active region to work on; the page and region set here are what
    // SelectAll takes its bounds from, 10 x 4 cells giving last indices 9 and 3.
    r.SelectAll();
    EXPECT_EQ(r.ActiveFromRow(), 0);
    EXPECT_EQ(r.ActiveToRow(), 9);
    EXPECT_EQ(r.ActiveFromCol(), 0);
    EXPECT_EQ(r.ActiveToCol(), 3);
    EXPECT_EQ(r.ActiveMouseDownRow(), 0);
    EXPECT_EQ(r.ActiveMouseDownCol(), 0);
    EXPECT_EQ(r.ActiveMouseUpRow(), 9);
    EXPECT_EQ(r.ActiveMouseUpCol(), 3);
    EXPECT_TRUE(r.HaveActiveCells());
}

TEST_F(Pick, EveryCellOfAMergedRangeGivesTheRangesRectangle) {
    const int32_t p = Build(5, 5, {{1, 1, 2, 3}});
    UltoReport& r = *report;
    int32_t x1, y1, x2, y2;
    r.GetCellRect(p, Main, 1, 1, x1, y1, x2, y2);
    EXPECT_EQ(x1, base::CLng(ColX(1) / 15));
    EXPECT_EQ(y1, base::CLng(RowY(1) / 15));
    // The right edge is the left of the range's last column plus one 500-twip width, and the
    // bottom is found likewise from row 2. Dividing by 15 turns twips into pixels.
    EXPECT_EQ(x2, base::CLng((ColX(3) + 500) / 15));
    EXPECT_EQ(y2, base::CLng((RowY(2) + 300) / 15));
    // Naming the pair type once lets the other elements be plain braces. These cells are the
    // range's top right corner and two in its lower row, none of them its first cell.
    for (auto [row, col] : {std::pair{1, 3}, {2, 2}, {2, 3}}) {
        int32_t a, b, c, d;
        r.GetCellRect(p, Main, row, col, a, b, c, d);
        EXPECT_EQ(std::tie(a, b, c, d), std::tie(x1, y1, x2, y2));
    }
    // The outputs still hold the merged rectangle here, so zeros prove that the call writes them
    // even for a cell that does not exist.
    r.GetCellRect(p, Main, 9, 9, x1, y1, x2, y2);
    EXPECT_EQ(std::tie(x1, y1, x2, y2), std::make_tuple(0, 0, 0, 0)) << "out of range: an empty rectangle";
}

TEST_F(Pick, EnsurePageVisibleSetsTheVerticalBarToThePagesPitches) {
    UltoReport& r = MakeReport(400, 300);
    r.Pages().SetPageHeight(16839.9f);
    for (int i = 0; i < 5; ++i)
        r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.Refresh();
    ASSERT_TRUE(r.ScrollBars()->Visible(efsVertical));
    r.EnsurePageVisible(3);
    // Three pitches of about 16930 twips, the page height plus a gap of about 90. Page 3 then
    // starts near 60, where page 0 was, so the point at 90 falls on it.
    EXPECT_EQ(r.ScrollBars()->Value(efsVertical), 50790.0f);
    EXPECT_FLOAT_EQ(r.FirstPageTop(), 60 - 50790) << "the scroll moved the pages";
    EXPECT_EQ(r.HitTestPage(90), 3);
}

TEST(AnchorCorner, CodesByTheEdgesTheAnchorShares) {
    const RECT area{10, 10, 100, 100};
    struct Case {
        RECT anchor;
        int16_t code;
    };
    // Codes 0 to 3 run clockwise from the top left corner, for an anchor that shares two edges
    // with the area. An anchor as wide as the area gets a negative code: -1 when it fills the
    // area, -2 at the top and -3 at the bottom.
    const Case cases[] = {
        {{10, 10, 50, 50}, 0},    {{50, 10, 100, 50}, 1},  {{50, 50, 100, 100}, 2},  {{10, 50, 50, 100}, 3},
        {{10, 10, 100, 100}, -1}, {{10, 10, 100, 50}, -2}, {{10, 50, 100, 100}, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UltoReport::GetAnchorCorner(area, c.anchor), c.code)
            << c.anchor.left << "," << c.anchor.top;
}

TEST_F(Pick, TheAreaIsTintedExceptItsAnchorCellAndAOneCellAreaShowsNoTint) {
    const int32_t p = Build();
    UltoReport& r = *report;
    r.SetActivePageIndexBase0(p);
    r.SetActiveRegionIndexBase0(Main);
    r.SetActiveCorners(0, 0, 1, 1);
    r.SetActiveArea(p, Main, 0, 0, 1, 1);
    r.Refresh();
    // Reads a pixel 5 in from the cell's left and bottom, clear of the grid lines and the frame.
    // It sees what was last drawn, so each change of area needs a Refresh first.
    auto inside = [&](int32_t row, int32_t col) {
        const RECT c = r.GetCellPixelRect(p, Main, row, col);
        return headless.PixelAt(r.hWnd(), c.left + 5, c.bottom - 5);
    };
    EXPECT_EQ(inside(0, 1), RGB(182, 202, 234));
    EXPECT_EQ(inside(1, 0), RGB(182, 202, 234));
    EXPECT_EQ(inside(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(inside(2, 2), RGB(255, 255, 255));

    r.SetActiveCorners(2, 2, 2, 2);
    r.SetActiveArea(p, Main, 2, 2, 2, 2);
    r.Refresh();
    EXPECT_EQ(inside(2, 2), RGB(255, 255, 255));
    // This cell was tinted before, so white here shows that moving the area also clears the old
    // tint.
    EXPECT_EQ(inside(0, 1), RGB(255, 255, 255));
    r.SetDrawFocusRegion(false);
    r.SetActiveCorners(0, 0, 1, 1);
    r.SetActiveArea(p, Main, 0, 0, 1, 1);
    r.Refresh();
    EXPECT_EQ(inside(0, 1), RGB(255, 255, 255)) << "DrawFocusRegion False draws no area";
}

} // namespace
} // namespace tavorin::testing
