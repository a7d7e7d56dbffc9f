// Scrolling a column into view, a region's own bar painted through the
// control, and a timer tick of the auto-repeat with no bar pressed.
#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// A grid 400 pixels wide whose main region has the tree column at 0 .. 200
// pixels, column 1 at 200 .. 600 and column 2 at 600 .. 1200.
class Scrolling : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(2, 2);
        main->SetCol(1, u"a", u"A", 6000);
        main->SetCol(2, u"b", u"B", 9000);
        main->SetTreeWidth(3000);
        main->RecalcColsLayout();
    }
    int32_t ColLeft(int32_t c) const {
        int32_t left = 0, right = 0;
        grid->Geometry().GetColLeftRight(*main, c, left, right);
        return left;
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

TEST_F(Scrolling, AWideColumnRightOfTheViewEndsAtTheLeftLimitAndOneLeftOfItTwoPixelsInside) {
    int32_t right = -1;
    ASSERT_TRUE(grid->EnsureColVisible(*main, 2, true, right));
    EXPECT_EQ(right, 400);
    EXPECT_EQ(ColLeft(2), 0);
    EXPECT_EQ(grid->MainScrollBars()->Value(efsHorizontal), main->ScrollX());
    ASSERT_TRUE(grid->EnsureColVisible(*main, 1, true, right));
    EXPECT_EQ(ColLeft(1), 2);
    EXPECT_FALSE(grid->EnsureColVisible(*main, 1, true, right));  // in view: nothing to do
    EXPECT_FALSE(grid->EnsureColVisible(*main, -5, true, right)); // no column: edges 0 and 0
}

TEST_F(Scrolling, WithTheRightBorderFirstAColumnIsScrolledUntilItsRightEdgeShows) {
    int32_t right = -1;
    ASSERT_TRUE(grid->EnsureColVisible(*main, 1, false, right));
    int32_t left = 0, edge = 0;
    grid->Geometry().GetColLeftRight(*main, 1, left, edge);
    EXPECT_EQ(edge, 400);
}

TEST_F(Scrolling, ARegionsOwnBarIsPaintedThroughTheControl) {
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 40, 200};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &all, white);
    DeleteObject(white);
    main->SetVertScrollBarRectLeft(10);
    main->SetVertScrollBarRectTop(0);
    main->SetVertScrollBarRectRight(27);
    main->SetVertScrollBarRectBottom(200);
    main->SetScrollMaxY(10);
    main->DrawVertScrollBar(dc.value, false, false);
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 40; ++x)
            (x >= 10 && x < 27 ? inside : outside) += GetPixel(dc, x, y) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(inside, 0); // the arrows and thumb on the pale track
    EXPECT_EQ(outside, 0);
    EXPECT_GT(main->VertScrollThumbLength(), 0);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(Scrolling, ATickWithNoBarPressedScrollsNothing) {
    int scrolled = 0;
    grid->ScrollVert = [&](SuperNodes*, int32_t) { ++scrolled; };
    main->SetScrollY(1);
    grid->AutoScrollStep();
    EXPECT_EQ(scrolled, 0);
    EXPECT_EQ(main->ScrollY(), 1);
}

} // namespace
} // namespace tavorin::testing
