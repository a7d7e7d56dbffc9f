// Presses and drags on a grid on a real desktop (Xvfb with the SDL backend):
// a real click selects a cell and a real drag on a column's header edge
// widens the column; a real drag of the focus frame's corner handle over
// three rows fills them with the number counting on, and a press held on the
// down arrow of a nested region's own bar scrolls the region's rows; a real
// drag on the rows of a grid taller than its window pans it by hand.
// Screenshots after the drags are left beside the test
// (treegrid_mouse_desktop.png, treegrid_drag_desktop.png, treegrid_pan_desktop.png).
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/tests/DesktopGridFixture.h"
#include "platform/base/Numbers.h"
#include "testing/Desktop.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::ScreenPoint;

using TreeGridMouseDesktop = DesktopGridTest;
using TreeGridDragDesktop = DesktopGridTest;
using TreeGridPanDesktop = DesktopGridTest;

TEST_F(TreeGridMouseDesktop, ARealClickSelectsACellAndADragOnAHeaderEdgeWidensTheColumn) {
    Ramora& grid = OpenGrid(u"Ferlan grid mouse", 9000, 6000, {300, 300, 8000, 4800});
    SuperNodes& main = *grid.MainNodes();
    MaterialColumns(main, 10);
    AddItems(main, 10, u"10.00");
    main.RecalcColsLayout();
    ASSERT_TRUE(ShowForm());
    Settle();
    int32_t resized = 0;
    grid.Events().ColWidthResized = [&](SuperNodes*, Str, int32_t col, int32_t, int32_t) { resized = col; };

    // A click on the price cell of row 4 selects it.
    const POINT cell = CellMiddle(main, 4, 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(cell.x), S(cell.y)}));
    ASSERT_TRUE(desk.Xdotool({"click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.SelectedNode() && grid.SelectedNode()->Index() == 4; }, 8000ms))
        << "the clicked row is selected";
    EXPECT_EQ(grid.ActiveColIndex(), 2);

    // A drag of the Material column's right header edge 60 pixels to the right.
    int32_t left = 0, right = 0;
    grid.Geometry().GetColLeftRight(main, 1, left, right);
    const int headerY = base::CLng((main.Top() + main.AllHeaderRowsHeight() / 2) * grid.GetFactorY());
    const POINT edge = ScreenPoint(grid.hWnd(), right, headerY);
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(edge.x), S(edge.y)}));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.ColResizing(); }, 8000ms)) << "the edge drag started";
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(desk.Xdotool({"mousemove", S(edge.x + 20 * step), S(edge.y)}));
        desk.PumpUntilIdle();
    }
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !grid.ColResizing() && resized == 1; }, 8000ms));
    EXPECT_NEAR(main.HeaderCol_Width(1), 1500 + 60 * 15, 30) << "wider by the drag";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_mouse_desktop.png"));
}

TEST_F(TreeGridDragDesktop, ARealCornerDragFillsThreeRowsAndAHeldBarArrowScrollsANestedRegion) {
    Ramora& grid = OpenGrid(u"Ferlan grid drag", 9000, 6900, {300, 300, 8000, 5700});
    SuperNodes& main = *grid.MainNodes();
    main.Initialize(8, 2);
    main.SetCol(1, u"code", u"Code", 1500);
    main.SetCol(2, u"price", u"Price", 1500);
    main.SetTreeWidth(2400);
    main.SetDrawSubItemsFocusRect(true);
    main.SetFocusRectCornerDraggingSupport(true);
    main.SetFocusRectCornerDraggingAutoComplete(true);
    main.SetAutoCalcDraggingCellNumericText(true);
    AddItems(main, 8, u"10.00");
    main.SetSubItem_Text(1, 1, u"R-001");
    SuperNodes* nested = AddParts(grid, 6, 12, 1500);
    ASSERT_NE(nested, nullptr);
    main.ShowSubNodesRegion(6);
    main.RecalcColsLayout();
    ASSERT_TRUE(ShowForm());
    grid.RefreshMainScrollBarStatus();
    grid.DrawAllNodesObjects(true, false);
    Settle();
    const HWND h = grid.hWnd();

    // A click on the code of row 1 puts the focus frame with its handle there.
    const POINT first = CellMiddle(main, 1, 1);
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(first.x), S(first.y)}));
    ASSERT_TRUE(desk.Xdotool({"click", "1"}));
    ASSERT_TRUE(desk.PumpUntil(
        [&] { return grid.SelectedNode() && grid.PaintState().FocusRectCornerRect.right > 0; }, 8000ms))
        << "the clicked cell has the focus frame";

    // The handle dragged down over rows 2 to 4.
    const RECT handle = grid.PaintState().FocusRectCornerRect;
    const POINT corner = ScreenPoint(h, (handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(corner.x), S(corner.y)}));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.FocusCornerDragging(); }, 8000ms)) << "the corner drag started";
    for (int32_t node = 2; node <= 4; ++node) {
        const POINT p = CellMiddle(main, node, 1);
        ASSERT_TRUE(desk.Xdotool({"mousemove", S(p.x), S(p.y)}));
        ASSERT_TRUE(desk.PumpUntil([&] { return grid.FocusCornerToNodeIndex() == node; }, 8000ms));
    }
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !grid.FocusCornerDragging(); }, 8000ms));
    EXPECT_EQ(main.SubItem_Text(2, 1), u"R-002");
    EXPECT_EQ(main.SubItem_Text(3, 1), u"R-003");
    EXPECT_EQ(main.SubItem_Text(4, 1), u"R-004");
    EXPECT_EQ(main.SubItem_Text(5, 1), u"") << "the row below the drag is left alone";

    // A press held on the nested region's down arrow scrolls its rows until the release.
    ASSERT_TRUE(nested->ScrollVisibleY());
    const RECT down = nested->VertScrollBar().SecondArrowRect;
    const POINT arrow = ScreenPoint(h, (down.left + down.right) / 2, (down.top + down.bottom) / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(arrow.x), S(arrow.y)}));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return nested->ScrollY() >= 3; }, 8000ms)) << "the held arrow repeats";
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.AutoRepeatCode() == 0; }, 8000ms));
    EXPECT_EQ(grid.AutoRepeatTimerId(), 0u) << "the release stops the repeat's timer";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_drag_desktop.png"));
}

TEST_F(TreeGridPanDesktop, ARealDragOnTheRowsOfATallGridScrollsIt) {
    Ramora& grid = OpenGrid(u"Ferlan grid pan", 9000, 6000, {300, 300, 8000, 4800});
    SuperNodes& main = *grid.MainNodes();
    MaterialColumns(main, 40);
    AddItems(main, 40);
    main.RecalcColsLayout();
    ASSERT_TRUE(ShowForm());
    grid.RefreshMainScrollBarStatus();
    grid.DrawAllNodesObjects(true, false);
    Settle();
    ASSERT_TRUE(main.ScrollVisibleY()) << "forty rows are taller than the window";
    ASSERT_EQ(main.ScrollY(), 0);

    // The name cell of row 10 pressed and dragged up by five rows, in steps.
    const POINT start = CellMiddle(main, 10, 1);
    const int row = base::CLng(grid.RowHeight() * grid.GetFactorY());
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(start.x), S(start.y)}));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.HandPanning(); }, 8000ms)) << "the press may pan";
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(desk.Xdotool({"mousemove", S(start.x), S(start.y - row * step)}));
        ASSERT_TRUE(desk.PumpUntil([&] { return main.ScrollY() == step; }, 8000ms)) << "step " << step;
    }
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !grid.HandPanning(); }, 8000ms)) << "the release ends the panning";
    EXPECT_EQ(grid.PanRegion(), nullptr);
    EXPECT_EQ(main.ScrollY(), 5) << "the grid stays where the hand left it";
    EXPECT_EQ(static_cast<int32_t>(grid.MainScrollBars()->Value(efsVertical)), 5);
    ASSERT_NE(grid.SelectedNode(), nullptr);
    EXPECT_EQ(grid.SelectedNode()->Index(), 10) << "the pressed row is selected";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_pan_desktop.png"));
}

} // namespace
} // namespace tavorin::testing
