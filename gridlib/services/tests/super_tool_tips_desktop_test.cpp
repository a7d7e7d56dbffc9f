// A tool tip over a form on a real desktop (Xvfb with the SDL backend): it
// shows at its place above the form, stays above it when the form is brought
// to the top, and leaves the activation and the keyboard focus with the form
// (tooltip_desktop.png beside the test); the ends of its shadow strips show
// the form behind it, in the light and the dark theme (tooltip_desktop_lead.png).
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/services/SuperToolTips.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/container/Form.h"
#include "testing/Desktop.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

class TipOwner : public container::Form {
public:
    TipOwner() {
        SetCaption(u"Ferlan tip owner");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(230, 230, 236));
        Move(1500, 1500, 6000, 3600);
    }
};

uint32_t Rgb(const gdi::Bitmap& shot, int x, int y) {
    return shot.GetPixel(x, y) & 0xFFFFFF;
}

TEST(ToolTipDesktop, ATipOverAFormShowsTopmostAtItsPlaceAndLeavesTheFormActive) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the tool-tip test: " << desk.Why();
    }
    mdlThemeColor::ThemeName = u"";
    mdlThemeColor::RecalcThemeColors();
    auto form = std::make_shared<TipOwner>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    ASSERT_TRUE(desk.PumpUntil([&] { return desk.FocusedWindowTitle() == "Ferlan tip owner"; }, 8000ms));

    // The tip's top-left corner 60, 50 pixels into the form's client area.
    POINT at{60, 50};
    ClientToScreen(form->hWnd(), &at);
    SuperToolTips tip;
    tip.Create(form->hWnd());
    tip.SetTitle(u"单价");
    tip.SetDescription(u"计 算 式: 12.5*8\r\n计算结果: 100");
    tip.SetResult(u"按 F2 修改");
    tip.CalcWindowSize();
    tip.Move(at.x, at.y);
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(tip.hWnd()) != FALSE; }));

    const int W = tip.Width(), H = tip.Height();
    std::unique_ptr<gdi::Bitmap> shot;
    // The border (127, 129, 146) along its top, the face's first row (250, 250,
    // 252) inside it, and the form's back colour just right of the tip.
    auto tipShown = [&] {
        shot = desk.CaptureScreen();
        return shot && Rgb(*shot, at.x + 20, at.y) == 0x7F8192 &&
               Rgb(*shot, at.x + 4, at.y + 1) == 0xFAFAFC && Rgb(*shot, at.x + 1, at.y + H / 2) != 0xE6E6EC &&
               Rgb(*shot, at.x + W + 10, at.y + 5) == 0xE6E6EC;
    };
    EXPECT_TRUE(desk.PumpUntil(tipShown, 8000ms));
    // The ends of the shadow strips, at the top right and the bottom left, show
    // the form behind the tip.
    ASSERT_TRUE(shot);
    for (int dy = 0; dy < 8; ++dy) {
        for (int dx = 1; dx <= 3; ++dx) {
            EXPECT_EQ(Rgb(*shot, at.x + W - dx, at.y + dy), 0xE6E6EC) << "top right " << dx << "," << dy;
            EXPECT_EQ(Rgb(*shot, at.x + dy, at.y + H - dx), 0xE6E6EC) << "bottom left " << dy << "," << dx;
        }
    }
    EXPECT_TRUE(GetWindowLongPtrW(tip.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetActiveWindow(), form->hWnd());
    EXPECT_EQ(desk.FocusedWindowTitle(), "Ferlan tip owner");

    // Brought to the top, the form still stays below the tip.
    SetWindowPos(form->hWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.PumpUntil(tipShown, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("tooltip_desktop.png"));
    tip.Delete();

    // The dark theme's tip: the same corners.
    mdlThemeColor::ThemeName = u"LEAD";
    mdlThemeColor::RecalcThemeColors();
    SuperToolTips dark;
    dark.Create(form->hWnd());
    dark.SetTitle(u"单价");
    dark.SetDescription(u"计 算 式: 12.5*8");
    dark.CalcWindowSize();
    dark.Move(at.x, at.y);
    const int DW = dark.Width(), DH = dark.Height();
    auto darkShown = [&] {
        shot = desk.CaptureScreen();
        return shot && Rgb(*shot, at.x + DW / 2, at.y + 1) != 0xE6E6EC &&
               Rgb(*shot, at.x + DW - 2, at.y + DH / 2) != 0xE6E6EC &&
               Rgb(*shot, at.x + DW - 2, at.y + 3) == 0xE6E6EC && Rgb(*shot, at.x + 3, at.y + DH - 2) == 0xE6E6EC;
    };
    EXPECT_TRUE(desk.PumpUntil(darkShown, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("tooltip_desktop_lead.png"));
    dark.Delete();
    mdlThemeColor::ThemeName = u"";
    mdlThemeColor::RecalcThemeColors();
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace tavorin::testing
