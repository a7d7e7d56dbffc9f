// The tool bar on a real desktop: Xvfb with the SDL backend, a click from
// xdotool, and a screenshot beside the test (cmdbars_toolbar.png). Skipped
// only where no X server can be started.
#include <gtest/gtest.h>

#include "platform/cmdbars/CommandBars.h"
#include "platform/cmdbars/Internal.h"
#include "platform/gdi/PngDump.h"
#include "testing/Desktop.h"
#include "testing/PixelCompare.h"

namespace {

// The host adds no handling of its own, so what the bar does on this window comes from
// AttachToWindow.
LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

// A 16 × 16 image: a coloured square with a white cross, so that the bar
// shows recognisable pictures.
std::unique_ptr<gdi::Bitmap> Picture(COLORREF color) {
    auto b = gdi::Bitmap::Create(16, 16, 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The cross is the two diagonals. In row 3 it is white at x = 3 and, since 15 - 3 =
            // 12, at x = 12.
            bool cross = x == y || x == 15 - y;
            bool inside = x > 0 && y > 0 && x < 15 && y < 15;
            b->Row32(y)[x] = !inside ? 0 : gdi::PixelFromColorRef(cross ? RGB(255, 255, 255) : color);
        }
    }
    return b;
}

TEST(CmdbarsDesktop, ARealClickOnAToolBarButtonRaisesExecute) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the command-bar test: " << desk.Why();
    }
    WNDCLASSEXW c;
    c.lpfnWndProc = HostProc;
    c.lpszClassName = u"CmdbarsDesktopHost";
    c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    RegisterClassExW(&c);
    HWND host =
        CreateWindowExW(0, u"CmdbarsDesktopHost", u"报表预览及打印", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100,
                        80, 560, 240, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    // Declared outside the block because the Execute handler holds a reference to it, so it must
    // outlive the bars.
    std::vector<int32_t> executed;
    {
        // The inner block ends the frame before DestroyWindow takes away the host it is attached
        // to.
        cmdbars::CommandBars bars;
        bars.SetVisualTheme(16);
        bars.AttachToWindow(host);
        bars.Options().SetKeyboardCuesShow(1);
        const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 80, 200), RGB(220, 160, 0)};
        const char16_t* captions[] = {u"打印", u"导出到Excel", u"首页", u"末页"};
        cmdbars::CommandBar& bar = bars.Add(u"工具栏", cmdbars::xtpBarTop);
        for (int i = 0; i < 4; ++i) {
            bars.Icons().Add(1001 + i, *Picture(colours[i]));
            auto& b = bar.Controls().Add(1, 1001 + i, captions[i]);
            b.SetStyle(i < 2 ? 3 : 0);
            b.SetBeginGroup(i == 2);
        }
        bar.Controls().Add(8, 1015, u"缩放比例").SetBeginGroup(true);
        bars.Execute = [&](cmdbars::CommandBarControl& control) { executed.push_back(control.Id()); };
        bars.Update = [](cmdbars::CommandBarControl& control) {
            if (control.Id() == 1003) {
                control.SetChecked(true);
            }
        };
        ShowWindow(host, SW_SHOW);
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(bar.Window()) != FALSE; }));
        desk.PumpUntilIdle();
        // Item counts from 1, so Item(2) is the button with id 1002. Its rectangle is in the bar's
        // client coordinates, while xdotool needs a point on the screen, hence the conversion.
        RECT r = cmdbars::detail::ControlRect(bar.Window(), bar.Controls().Item(2));
        POINT p{r.left + r.Width() / 2, r.top + r.Height() / 2};
        ClientToScreen(bar.Window(), &p);
        ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
        // The click travels through the X server and arrives some time after xdotool returns, so
        // the test has to pump until the event is raised.
        EXPECT_TRUE(desk.PumpUntil([&] { return !executed.empty(); }));
        EXPECT_EQ(executed, std::vector<int32_t>{1002});
        desk.PumpUntilIdle();
        auto screen = desk.CaptureScreen();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(gdi::WritePng(*screen, "cmdbars_toolbar.png", gdi::PngAlpha::Opaque));
        // The first button's picture is on the screen where the bar drew it.
        RECT first = cmdbars::detail::ControlRect(bar.Window(), bar.Controls().Item(1));
        // The picture starts 3 pixels in from the button's left edge and is centred in its height.
        // The probe is pixel (4, 8) of the picture: it lies inside the square, and the diagonals
        // cross row 8 at x = 8 and x = 7, so it shows the button's colour and not the white cross.
        POINT q{first.left + 3 + 4, first.top + (first.Height() - 16) / 2 + 8};
        ClientToScreen(bar.Window(), &q);
        EXPECT_EQ(testsupport::Probe(*screen, q.x, q.y), colours[0]);
    }
    DestroyWindow(host);
    desk.Stop();
}

} // namespace
