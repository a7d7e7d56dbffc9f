// The macro list window on a real desktop (Xvfb with the SDL backend): shown
// over the shipped model, its rows numbered in the fixed column; a real click
// selects a row, whose copy link is then drawn, and a real click on "返回"
// closes the window. The screenshot is left beside the test
// (appreports_macro_window_desktop.png).
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "app/core/mdlMain.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/tests/ReportFixture.h"
#include "gridlib/Tavorin.h"
#include "gridlib/nodes/SuperNodes.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/treegrid/Ramora.h"
#include "testing/Desktop.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;

class MacroWindowDesktop : public ReportTest {};

TEST_F(MacroWindowDesktop, ShowsTheMacrosWithTheLinkOnTheHighlightedRow) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << desk.Why();
    mdlMain::ApplyTheme(1);
    ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
    frmMacroVariable w(model_, messages_);
    w.Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(w.hWnd()) != FALSE; }));
    tavorin::SuperNodes& nodes = *w.xSg.MainNodes();
    ASSERT_EQ(nodes.Count(), 11);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    w.xSg.Geometry().GetSubItemRect(nodes, 3, 1, x1, y1, x2, y2);
    POINT row{(x1 + x2) / 2, (y1 + y2) / 2};
    ClientToScreen(w.xSg.hWnd(), &row);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(row.x), std::to_string(row.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil(
        [&] { return w.xSg.SelectedNode() && w.xSg.SelectedNode()->Index() == 3; }, 8000ms))
        << "the click selects the row";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("appreports_macro_window_desktop.png"));
    RECT close{};
    ASSERT_TRUE(GetWindowRect(w.cmdClose.hWnd(), &close));
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string((close.left + close.right) / 2),
                              std::to_string((close.top + close.bottom) / 2), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return IsWindow(w.hWnd()) == FALSE || IsWindowVisible(w.hWnd()) == FALSE; },
                               8000ms))
        << "返回 closes the window";
    if (IsWindow(w.hWnd()))
        w.Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan::test
