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

} // namespace
} // namespace tavorin::testing
