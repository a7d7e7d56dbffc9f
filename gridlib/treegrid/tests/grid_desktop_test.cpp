// The small grid on a form on a real desktop (Xvfb with the SDL backend): what
// the screen shows of it is its expected picture, pixel for pixel, and a
// screenshot is left beside the test (treegrid_desktop.png).
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/container/Form.h"
#include "platform/gdi/PngDump.h"
#include "testing/Desktop.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

TEST(TreeGridDesktop, TheSmallGridShowsOnTheScreenAsItsPicture) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the tree-grid test: " << desk.Why();
    mdlThemeColor::ThemeName.clear();
    auto form = std::make_shared<container::Form>();
    form->SetCaption(u"Ferlan tree grid");
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(1500, 1500, 6000, 4800);
    const container::PropertyBag empty;
    Ramora& grid = form->Controls().Add<Ramora>(u"grid", {300, 300, 4500, 3000}, &empty);
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    BuildSmallGrid(grid);
    grid.Refresh();
    desk.PumpUntilIdle();

    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(SmallGridPicturePath());
    ASSERT_NE(expected, nullptr);
    POINT origin{0, 0};
    ClientToScreen(grid.hWnd(), &origin);
    std::unique_ptr<gdi::Bitmap> shown;
    auto matches = [&] {
        std::unique_ptr<gdi::Bitmap> screen = desk.CaptureScreen();
        if (!screen)
            return false;
        shown = screen->CopyAs32(gdi::Rect{origin.x, origin.y, origin.x + 300, origin.y + 200});
        for (int32_t y = 0; y < shown->Height(); ++y)
            for (int32_t x = 0; x < shown->Width(); ++x)
                shown->SetPixel(x, y, shown->GetPixel(x, y) | 0xFF000000u);
        return static_cast<bool>(testsupport::ImagesMatch(*shown, *expected, 0, "treegrid_desktop_grid"));
    };
    EXPECT_TRUE(desk.PumpUntil(matches, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("treegrid_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
}

// The small tree (tree column, fixed column, nested region, borders and the
// focus frame) on the screen is its expected picture; a real click on the
// nested region's bottom cells reaches the form and the grid still shows it; a screenshot is left
// beside the test (treegrid_tree_desktop.png).
TEST(TreeGridDesktop, TheSmallTreeShowsOnTheScreenAsItsPicture) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the tree-grid test: " << desk.Why();
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::RecalcThemeColors();
    auto form = std::make_shared<container::Form>();
    form->SetCaption(u"Ferlan tree");
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(1500, 1500, 7200, 5700);
    const container::PropertyBag empty;
    Ramora& grid = form->Controls().Add<Ramora>(u"tree", {300, 300, 6000, 4500}, &empty);
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    BuildSmallTree(grid);
    grid.Refresh();
    desk.PumpUntilIdle();

    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(SmallTreePicturePath());
    ASSERT_NE(expected, nullptr);
    POINT origin{0, 0};
    ClientToScreen(grid.hWnd(), &origin);
    auto matches = [&] {
        std::unique_ptr<gdi::Bitmap> screen = desk.CaptureScreen();
        if (!screen)
            return false;
        std::unique_ptr<gdi::Bitmap> shown =
            screen->CopyAs32(gdi::Rect{origin.x, origin.y, origin.x + 400, origin.y + 300});
        for (int32_t y = 0; y < shown->Height(); ++y)
            for (int32_t x = 0; x < shown->Width(); ++x)
                shown->SetPixel(x, y, shown->GetPixel(x, y) | 0xFF000000u);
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
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace tavorin::testing
