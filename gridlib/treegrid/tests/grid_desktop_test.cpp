// The small grid on a form on a real desktop (Xvfb with the SDL backend): what
// the screen shows of it is its expected picture, pixel for pixel, and a
// screenshot is left beside the test (treegrid_desktop.png).
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/DesktopGridFixture.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/gdi/PngDump.h"
#include "testing/Desktop.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

using TreeGridDesktop = DesktopGridTest;

TEST_F(TreeGridDesktop, TheSmallGridShowsOnTheScreenAsItsPicture) {
    Ramora& grid = OpenGrid(u"Ferlan tree grid", 6000, 4800, {300, 300, 4500, 3000});
    ASSERT_TRUE(ShowForm());
    BuildSmallGrid(grid);
    Settle();

    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(SmallGridPicturePath());
    ASSERT_NE(expected, nullptr);
    auto matches = [&] {
        std::unique_ptr<gdi::Bitmap> shown = ShownGrid(300, 200);
        return shown && testsupport::ImagesMatch(*shown, *expected, 0, "treegrid_desktop_grid");
    };
    EXPECT_TRUE(desk.PumpUntil(matches, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_desktop.png"));
}

// The small tree (tree column, fixed column, nested region, borders and the
// focus frame) on the screen is its expected picture; a real click on the
// nested region's bottom cells reaches the form and the grid still shows it; a screenshot is left
// beside the test (treegrid_tree_desktop.png).
TEST_F(TreeGridDesktop, TheSmallTreeShowsOnTheScreenAsItsPicture) {
    mdlThemeColor::RecalcThemeColors();
    Ramora& grid = OpenGrid(u"Ferlan tree", 7200, 5700, {300, 300, 6000, 4500}, u"tree");
    ASSERT_TRUE(ShowForm());
    BuildSmallTree(grid);
    Settle();

    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(SmallTreePicturePath());
    ASSERT_NE(expected, nullptr);
    const POINT origin = testsupport::ScreenPoint(grid.hWnd(), 0, 0);
    auto matches = [&] {
        std::unique_ptr<gdi::Bitmap> shown = ShownGrid(400, 300);
        if (!shown)
            return false;
        // The window's rounded corners show what lies behind it.
        for (const POINT p : {POINT{0, 0}, POINT{399, 0}, POINT{0, 299}, POINT{399, 299}})
            shown->SetPixel(p.x, p.y, expected->GetPixel(p.x, p.y));
        return static_cast<bool>(testsupport::ImagesMatch(*shown, *expected, 0, "treegrid_tree_desktop"));
    };
    EXPECT_TRUE(desk.PumpUntil(matches, 8000ms));
    // A real click on the bottom cell "合计" of the nested region.
    const std::string x = std::to_string(origin.x + 170), y = std::to_string(origin.y + 191);
    ASSERT_TRUE(desk.Xdotool({"mousemove", x, y, "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return desk.FocusedWindowTitle() == "Ferlan tree"; }, 5000ms));
    grid.Refresh();
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.PumpUntil(matches, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_tree_desktop.png"));
}

} // namespace
} // namespace tavorin::testing
