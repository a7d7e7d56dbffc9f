// The elements of a grid on a real desktop (Xvfb with the SDL backend), tried
// as a user would: a real click on a parent's expand box collapses it, a real
// click on a check box ticks it, and a real double click on a price cell
// opens its editor with the caret at the pointer. A screenshot with the open
// editor is left beside the test (treegrid_element_press_desktop.png).
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/tests/DesktopGridFixture.h"
#include "platform/base/Numbers.h"
#include "testing/Desktop.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

using TreeGridElementsDesktop = DesktopGridTest;

TEST_F(TreeGridElementsDesktop, RealClicksCollapseAParentAndTickABoxAndADoubleClickOpensTheEditor) {
    Ramora& grid = OpenGrid(u"Ferlan grid elements", 9000, 6000, {300, 300, 8000, 4800});
    SuperNodes& main = *grid.MainNodes();
    main.Initialize(8, 2);
    main.SetCol(1, u"ok", u"OK", 900, 0, xColCheckBox, xAlignLeft, xEditText);
    main.SetCol(2, u"price", u"Price", 1800, 0, xColTextStreamNumeric, xAlignRight, xEditText);
    main.SetTreeWidth(2400);
    main.SetRootIndentOut(true);
    main.SetSubItemsEditStyle(xCtlEditStyleDblClick);
    main.Add(xRelationLast, 0, u"", u"Steel");
    for (int32_t i = 1; i <= 3; ++i)
        main.Add(xRelationChild, 1, u"", u"Bar " + base::CStr(int64_t{i}));
    main.Add(xRelationLast, 0, u"", u"Cement");
    main.Add(xRelationLast, 0, u"", u"Sand");
    main.SetNode_Expanded(1, true);
    for (int32_t i = 1; i <= main.Count(); ++i)
        main.SetSubItem_Text(i, 2, u"452.50");
    main.RecalcColsLayout();
    ASSERT_TRUE(ShowForm());
    Settle();
    const TreeGridGeometry geo = grid.Geometry();
    auto rowMiddle = [&](int32_t node) {
        int32_t top = 0, bottom = 0;
        geo.GetRowTopBottom(main, main.GetStandingIndexByNodeIndex(node), top, bottom);
        return (top + bottom) / 2;
    };
    auto screen = [&](int x, int y) { return testsupport::ScreenPoint(grid.hWnd(), x, y); };
    auto click = [&](POINT p, const char* repeat) {
        return desk.Xdotool({"mousemove", S(p.x), S(p.y), "click", "--repeat", repeat, "--delay", "80", "1"});
    };

    // The expand box of Steel: the first pixel of its tree cell that is the box.
    int32_t treeLeft = 0, treeRight = 0;
    geo.GetTreeColLeftRight(main, treeLeft, treeRight);
    int boxX = -1;
    for (int x = treeLeft; x < treeRight && boxX < 0; ++x)
        if (geo.HitTestTreeCell(main, 1, x, rowMiddle(1)) == TreeCellPart::ExpandBox)
            boxX = x + 2;
    ASSERT_GE(boxX, 0);
    ASSERT_TRUE(click(screen(boxX, rowMiddle(1)), "1"));
    ASSERT_TRUE(desk.PumpUntil([&] { return !main.Node_Expanded(1); }, 8000ms)) << "the click collapses Steel";
    EXPECT_FALSE(main.Node_Visible(2));
    EXPECT_EQ(grid.SelectedNode(), nullptr) << "a press on the box selects nothing";
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"sleep", "0.7"})); // apart from the next press, so no double click

    // The check box of Cement (row 5, now the second shown row).
    int32_t left = 0, right = 0, edge = 0, edge2 = 0;
    bool disabled = false;
    geo.GetSubItemCheckBoxLeftRight(main, 5, 1, left, right, edge, edge2, disabled);
    ASSERT_GT(right, left);
    ASSERT_TRUE(click(screen((left + right) / 2, rowMiddle(5)), "1"));
    ASSERT_TRUE(desk.PumpUntil([&] { return main.SubItem_Checked(5, 1); }, 8000ms)) << "the click ticks the box";
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.Xdotool({"sleep", "0.7"}));

    // A double click on Sand's price.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    geo.GetSubItemRect(main, 6, 2, x1, y1, x2, y2);
    ASSERT_TRUE(click(screen(x2 - 12, (y1 + y2) / 2), "2"));
    cText& box = grid.cTxt();
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible(); }, 8000ms)) << "the double click opens the editor";
    desk.PumpUntilIdle();
    EXPECT_EQ(box.Text(), u"452.50");
    EXPECT_EQ(box.SelLength(), 0) << "a caret, no selection";
    EXPECT_GE(box.SelStart(), 4) << "the caret near the clicked end of the text";
    EXPECT_EQ(grid.EdittingColIndex(), 2);
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_element_press_desktop.png"));
    ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !box.Visible(); }, 8000ms));
}

} // namespace
} // namespace tavorin::testing
