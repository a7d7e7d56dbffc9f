// One price edit on a real desktop (Xvfb with the SDL backend): a grid made by
// name on a form, an edit started by the host, real typed digits and Enter
// change the cell and open the next row's editor, a real click on another
// control of the form commits that row's edit, and a real click on the close
// button reaches the host. A screenshot of the open editor is left beside the
// test (treegrid_editing_desktop.png).
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/tests/DesktopGridFixture.h"
#include "unictls/UniTextBox.h"
#include "testing/Desktop.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::ScreenPoint;

using TreeGridEditingDesktop = DesktopGridTest;

TEST_F(TreeGridEditingDesktop, TypedDigitsAndEnterChangeTheCellAndAClickElsewhereCommits) {
    Ramora& grid = OpenGrid(u"Ferlan price edit", 9000, 5400, {300, 300, 6000, 3600});
    container::Control& other = form->Controls().Add(u"VB.TextBox", u"other", {6600, 300, 1800, 400});
    SuperNodes& main = *grid.MainNodes();
    main.Initialize(4, 1);
    main.SetCol(1, u"price", u"Price", 2400, 0, xColTextStreamNumeric, xAlignRight, xEditText);
    main.SetTreeWidth(2400);
    const char16_t* names[] = {u"Steel", u"Cement", u"Sand", u"Timber"};
    for (const char16_t* name : names)
        main.Add(xRelationLast, 0, u"", name);
    for (int32_t i = 1; i <= 4; ++i)
        main.SetSubItem_Text(i, 1, u"10");
    main.RecalcColsLayout();
    grid.SetCloseButton(true);
    int closeClicks = 0;
    grid.CloseButtonClick = [&] { ++closeClicks; };
    ASSERT_TRUE(ShowForm());
    other.SetVisible(true);
    Settle();

    // The host starts the edit of the first price, as a double click will.
    ASSERT_TRUE(grid.StartEditEx(&main, 1, 1, u"", false, false, 0));
    cText& box = grid.cTxt();
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible() && GetFocus() == box.Text1().hEditWnd(); }, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "50", "42"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Text() == u"42"; }, 8000ms)) << "the typed digits replace the text";
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    ASSERT_TRUE(desk.PumpUntil(
        [&] { return main.SubItem_Text(1, 1) == u"42" && grid.EdittingNode() && grid.EdittingNode()->Index() == 2; },
        8000ms));
    EXPECT_TRUE(box.Visible()) << "the next row's editor";

    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "50", "7"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return box.Text() == u"7"; }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_editing_desktop.png"));

    const POINT elsewhere = ScreenPoint(other.hWnd(), 20, 10);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(elsewhere.x), std::to_string(elsewhere.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return main.SubItem_Text(2, 1) == u"7" && !box.Visible(); }, 8000ms))
        << "a click on another control commits the edit";
    EXPECT_EQ(grid.EdittingKind(), 0);

    const POINT close = ScreenPoint(grid.btn().hWnd(), 8, 8);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(close.x), std::to_string(close.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return closeClicks == 1; }, 8000ms));
}

} // namespace
} // namespace tavorin::testing
