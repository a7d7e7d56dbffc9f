// The pointer over a grid on a real desktop (Xvfb with the SDL backend): a
// real pointer resting on a cut-off cell shows its text as a tip beside it,
// the real wheel over a nested region scrolls that region, and elsewhere the
// grid's rows. A screenshot with the tip shown is left beside the test
// (treegrid_input_desktop.png), and one after the wheel scrolled the nested
// region (treegrid_input_desktop_wheel.png). A pointer resting on a cut-off
// sheet tab shows the tab's title as a tip (treegrid_tab_tip_desktop.png).
#include <chrono>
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

using TreeGridInputDesktop = DesktopGridTest;

TEST_F(TreeGridInputDesktop, ARestingPointerShowsTheCutOffTextAndTheWheelScrollsTheRegionUnderIt) {
    Ramora& grid = OpenGrid(u"Ferlan grid tips", 9000, 6000, {300, 300, 8000, 4800});
    SuperNodes& main = *grid.MainNodes();
    MaterialColumns(main, 40);
    AddItems(main, 40, u"10.00");
    main.SetSubItem_Text(1, 1, u"Reinforcing steel bars HRB400, twelve millimetres");
    main.RecalcColsLayout();
    SuperNodes* nested = AddParts(grid, 3, 10, 1200);
    ASSERT_NE(nested, nullptr);
    ASSERT_TRUE(main.ShowSubNodesRegion(3));
    ASSERT_TRUE(ShowForm());
    grid.RefreshMainScrollBarStatus();
    Settle();
    ASSERT_TRUE(grid.MainScrollBars()->Visible(efsVertical));

    // The pointer rests on the cut-off cell: after the hover time its text shows beside the pointer.
    const POINT cell = CellMiddle(main, 1, 1);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(cell.x - 5), std::to_string(cell.y)}));
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(cell.x), std::to_string(cell.y)}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.ToolTipShowing() && grid.ToolTipsWindow(); }, 8000ms))
        << "the tip of the cut-off cell";
    auto tip = grid.ToolTipsWindow();
    EXPECT_EQ(tip->Description(), u"Reinforcing steel bars HRB400, twelve millimetres");
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(tip->hWnd()) != FALSE; }, 8000ms));
    RECT tipRect{};
    GetWindowRect(tip->hWnd(), &tipRect);
    EXPECT_NEAR(tipRect.left, cell.x + 12, 2) << "beside the pointer";
    EXPECT_NEAR(tipRect.top, cell.y + 12, 2);
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_input_desktop.png"));

    // The wheel over the nested region (its node selected) scrolls that region.
    grid.DrawAllNodesObjects(true, false);
    desk.PumpUntilIdle();
    ASSERT_TRUE(nested->ScrollVisibleY()) << "ten rows in four";
    nested->SetSelectedNodeIndex(1);
    grid.SetSelectedNode(nested->Nodes(1));
    const POINT inNested = ScreenPoint(grid.hWnd(), base::CLng(nested->Left() * grid.GetFactorX()) + 30,
                                       base::CLng((nested->Top() + 2 * grid.RowHeight()) * grid.GetFactorY()));
    const int32_t mainBefore = main.ScrollY();
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(inNested.x), std::to_string(inNested.y)}));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"click", "5"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return nested->ScrollY() > 0; }, 8000ms)) << "the nested region scrolled";
    EXPECT_EQ(main.ScrollY(), mainBefore) << "and the rows around it did not";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_input_desktop_wheel.png"));

    // Elsewhere the wheel scrolls the grid's rows, down and back up.
    // Standing row 14, below the nested region's rows (4 to 11).
    const POINT rows = ScreenPoint(
        grid.hWnd(), 300,
        base::CLng((main.Top() + main.AllHeaderRowsHeight() + 13.5 * grid.RowHeight()) * grid.GetFactorY()));
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(rows.x), std::to_string(rows.y)}));
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"click", "5"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return main.ScrollY() > mainBefore; }, 8000ms)) << "the rows scrolled down";
    EXPECT_FALSE(grid.ToolTipShowing()) << "scrolling the rows removes the tip";
    const int32_t down = main.ScrollY();
    ASSERT_TRUE(desk.Xdotool({"click", "4"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return main.ScrollY() < down; }, 8000ms)) << "and up again";
    desk.PumpUntilIdle();
}

TEST_F(TreeGridInputDesktop, APointerRestingOnACutOffSheetTabShowsItsTitle) {
    Ramora& grid = OpenGrid(u"Ferlan tab tips", 9000, 6000, {300, 300, 8000, 4800});
    SuperNodes& main = *grid.MainNodes();
    MaterialColumns(main, 10);
    AddItems(main, 10, u"10.00");
    main.RecalcColsLayout();
    grid.SetTabStyle(true);
    ASSERT_TRUE(ShowForm());
    grid.AddTab(u"u1", u"Bridge");
    grid.AddTab(u"u2", u"Cement, sand and gravel for the piers of the second bridge");
    grid.SetTabMaxWidth(120);
    Settle();
    SuperScrollBar& bar = *grid.MainHorzScrollBar();
    ASSERT_FALSE(bar.TabTitleFits(2)) << "the second title is cut off";

    int32_t l = 0, t = 0, r = 0, b = 0;
    bar.GetTabRect(2, l, t, r, b);
    const POINT tab = ScreenPoint(bar.hWnd(), (l + r) / 2, (t + b) / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(tab.x - 5), std::to_string(tab.y)}));
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(tab.x), std::to_string(tab.y)}));
    ASSERT_TRUE(desk.PumpUntil([&] { return grid.ToolTipShowing() && grid.ToolTipsWindow(); }, 8000ms))
        << "the tip of the cut-off tab";
    auto tip = grid.ToolTipsWindow();
    EXPECT_EQ(tip->Description(), u"Cement, sand and gravel for the piers of the second bridge");
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(tip->hWnd()) != FALSE; }, 8000ms));
    RECT tipRect{};
    GetWindowRect(tip->hWnd(), &tipRect);
    RECT barRect{};
    GetWindowRect(bar.hWnd(), &barRect);
    EXPECT_LE(tipRect.bottom, barRect.top) << "above the bar";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_tab_tip_desktop.png"));
}

} // namespace
} // namespace tavorin::testing
