// The macro list window on a real desktop (Xvfb with the SDL backend): shown
// over the shipped model, its rows numbered in the fixed column and the copy
// link drawn on the highlighted row. The screenshot is left beside the test
// (appreports_macro_window_desktop.png).
#include <chrono>

#include <gtest/gtest.h>

#include "app/core/mdlMain.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/tests/ReportFixture.h"
#include "gridlib/Tavorin.h"
#include "gridlib/nodes/SuperNodes.h"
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
    nodes.SetSelectedNodeIndex(3);
    w.xSg.Refresh();
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("appreports_macro_window_desktop.png"));
    w.Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan::test
