// The rulers of the report page control: the drag rules through posted
// presses in the ruler bands, the highlighted labels, the region's span and
// the XOR guide line.
#include <gtest/gtest.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"

namespace tavorin::testing {
namespace {

constexpr int32_t Main = 4;
constexpr COLORREF Highlight = RGB(255, 189, 105);

class Rulers : public ReportTest {
protected:
    // One page of 3000 x 2000 twips with rulers; its Main region has 4 x 5
    // cells of 1000 x 300 twips, region 4 active.
    void Build() {
        UltoReport& r = MakeReport(400, 300);
        RPTPages& doc = r.Pages();
        doc.SetPageWidth(6000);
        doc.SetPageHeight(2400);
        const int32_t p = AddFilledPage(doc, 4, 5);
        SizeMainGrid(doc, p, 300, 300, 1000);
        r.SetShowPageRuler(true);
        r.SetActivePageIndexBase0(0);
        r.SetActiveRegionIndexBase0(Main);
        r.Refresh();
    }
    // The right edge of column `col` in client twips.
    float ColEdge(int32_t col) {
        RPTPages& doc = report->Pages();
        return (doc.ColLeft(0, Main, col) + doc.ColWidth(0, Main, col)) * report->Zoom() + report->PagesLeft();
    }
    // Sets column 1's width to `base` plus the least amount that makes the
    // release at the snapped edge + d twips fall on a whole pixel; gives the
    // width set.
    float WidthForWholeRelease(float base, float d) {
        for (int delta = 0; delta < 30; ++delta) {
            report->Pages().SetColWidth(0, Main, 1, base + static_cast<float>(delta));
            report->Pages().RecalcLayout(0);
            const int32_t start = base::CLng(ColEdge(1));
            if ((start + static_cast<int32_t>(d)) % 15 == 0)
                return base + static_cast<float>(delta);
        }
        ADD_FAILURE() << "no whole pixel";
        return base;
    }
    // A press in the horizontal band just left of column 1's edge, then a
    // drag and release at the edge + d twips.
    void DragColumn1(float d) {
        HWND w = report->hWnd();
        const int32_t start = base::CLng(ColEdge(1));
        headless.Advance(1000); // no double click with the last drag's press
        headless.MouseDown(w, start / 15, 10);
        headless.Pump();
        ASSERT_TRUE(report->ColDragging());
        const int x = (start + static_cast<int32_t>(d)) / 15;
        headless.MouseMove(w, x, 10);
        headless.Pump();
        headless.MouseUp(w, x, 10);
        headless.Pump();
        EXPECT_FALSE(report->ColDragging());
    }
};

TEST_F(Rulers, ADragOfTenTwipsOrLessChangesNothingAndTheWidthIsTheDeltaOverTheZoomAtLeastSixty) {
    Build();
    UltoReport& r = *report;
    std::vector<int32_t> ended;
    r.Events().EndHorzRulerDragging = [&](int32_t col) { ended.push_back(col); };
    struct Case {
        float zoom, d;
        bool applied;
        float added; // to the width before, when applied
    };
    const Case cases[] = {
        {1, 9, false, 0}, {1, 10, false, 0}, {1, -10, false, 0}, {1, 30, true, 30},
        {2, 400, true, 200}, {1, -990, true, 0},
    };
    for (const Case& c : cases) {
        r.SetZoom(c.zoom);
        const float before = WidthForWholeRelease(1000, c.d);
        r.Refresh();
        ended.clear();
        DragColumn1(c.d);
        if (!c.applied) {
            EXPECT_FLOAT_EQ(r.Pages().ColWidth(0, Main, 1), before) << c.d;
            EXPECT_TRUE(ended.empty()) << c.d;
        } else {
            const float expected = c.d < -900 ? 60 : before + c.added;
            EXPECT_FLOAT_EQ(r.Pages().ColWidth(0, Main, 1), expected) << c.d;
            EXPECT_EQ(ended, std::vector<int32_t>{1}) << c.d;
            EXPECT_FALSE(r.Pages().Page_LayoutChanged(0)) << "the redraw laid the page out again";
        }
    }
}

TEST_F(Rulers, APressInTheBandNeverSelectsAndAPressAwayFromAnEdgeStartsNoDrag) {
    Build();
    UltoReport& r = *report;
    r.SetActiveCorners(2, 2, 2, 2);
    r.SetActiveArea(0, Main, 2, 2, 2, 2);
    const int32_t middle = base::CLng((ColEdge(1) + ColEdge(2)) / 2);
    headless.Click(r.hWnd(), middle / 15, 10);
    headless.Pump();
    EXPECT_FALSE(r.ColDragging());
    EXPECT_EQ(r.ActiveFromRow(), 2);
    EXPECT_EQ(r.ActiveFromCol(), 2);
}

TEST_F(Rulers, TheActiveColumnsLabelsAreHighlightedAndTheSpanRunsPastTheRegionByItsOffset) {
    Build();
    UltoReport& r = *report;
    r.SetZoom(0.5f);
    r.SetActiveCorners(0, 2, 1, 4);
    r.SetActiveArea(0, Main, 0, 2, 1, 4);
    r.Refresh();
    RPTPages& doc = r.Pages();
    auto labelPixel = [&](int32_t col) {
        const int x = base::CLng((doc.ColLeft(0, Main, col) * r.Zoom() + r.PagesLeft()) / 15);
        return headless.PixelAt(r.hWnd(), x + 2, 7);
    };
    EXPECT_NE(labelPixel(0), Highlight);
    EXPECT_NE(labelPixel(1), Highlight);
    for (int32_t col : {2, 3, 4})
        EXPECT_EQ(labelPixel(col), Highlight) << "label " << col + 1;
    // Rows 1 and 2 on the vertical ruler.
    auto rowPixel = [&](int32_t row) {
        const float top = r.FirstPageTop() + doc.RowTop(0, Main, row) * r.Zoom();
        return headless.PixelAt(r.hWnd(), 7, base::CLng(top / 15) + 2);
    };
    EXPECT_EQ(rowPixel(0), Highlight);
    EXPECT_EQ(rowPixel(1), Highlight);
    EXPECT_NE(rowPixel(2), Highlight);

    const int regionRight =
        base::CLng(((doc.Region_Left(0, Main) + doc.Region_Width(0, Main)) * r.Zoom() + r.PagesLeft()) / 15);
    const COLORREF dark = static_cast<COLORREF>(mdlThemeColor::GlobalDarkColor);
    EXPECT_EQ(headless.PixelAt(r.hWnd(), regionRight + 3, 11), dark) << "the right margin is shaded";
    doc.SetRegion_HorzOffset(0, Main, 200);
    r.Refresh();
    EXPECT_EQ(headless.PixelAt(r.hWnd(), regionRight + 3, 11), RGB(255, 255, 255))
        << "the span runs 200 x zoom twips past the region";
    EXPECT_EQ(headless.PixelAt(r.hWnd(), regionRight + 9, 11), dark);
}

TEST_F(Rulers, AGuideLineDrawnTwiceLeavesThePixelsAsTheyWere) {
    Build();
    UltoReport& r = *report;
    HDC dc = r.hDC();
    const int x = 150;
    std::vector<COLORREF> before;
    for (int y = 0; y < 300; ++y)
        before.push_back(headless.PixelAt(r.hWnd(), x, y));
    const int old = SetROP2(dc, R2_XORPEN);
    r.DrawColDragLine(dc, x * 15.0f, 300 * 15.0f);
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        changed += headless.PixelAt(r.hWnd(), x, y) != before[static_cast<std::size_t>(y)];
    EXPECT_GT(changed, 50) << "a dash-dot-dot line";
    r.DrawColDragLine(dc, x * 15.0f, 300 * 15.0f);
    SetROP2(dc, old);
    for (int y = 0; y < 300; ++y)
        EXPECT_EQ(headless.PixelAt(r.hWnd(), x, y), before[static_cast<std::size_t>(y)]) << y;
}

} // namespace
} // namespace tavorin::testing
