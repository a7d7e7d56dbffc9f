#include <gtest/gtest.h>

#include "platform/controls/tests/ControlsFixture.h"
#include "testing/PixelCompare.h"

using namespace controlstest;

namespace {

class Static : public ControlsTest {};

TEST_F(Static, ALabelDrawsItsTextAndLetsTheMouseThrough) {
    HWND s = Make(WC_STATIC, SS_LEFT, RECT::FromSize(10, 10, 100, 20), u"label");
    headless.Pump();
    COLORREF back = GetSysColor(COLOR_BTNFACE);
    RECT area = RECT::FromSize(10, 10, 100, 20); // the form's pixels: no frame
    EXPECT_GT(testsupport::CountInk(*headless.Pixels(form), area, back), 0);
    EXPECT_EQ(SendMessageW(s, WM_NCHITTEST, 0, 0), HTTRANSPARENT) << "a child label lets the mouse through";
    SetWindowTextW(s, u"");
    headless.Pump();
    EXPECT_EQ(testsupport::CountInk(*headless.Pixels(form), area, back), 0);
}

// A tip: an owner-drawn static popup over the form. It takes the mouse, never
// the activation, and its owner paints it (here through a subclass and the DC
// the tip keeps, as the tips of the grid library do).
TEST_F(Static, AnOwnerDrawnPopupTipTakesClicksButNotTheActivation) {
    HWND tip = CreateWindowExW(WS_EX_NOPARENTNOTIFY, WC_STATIC, u"", WS_POPUP | SS_OWNERDRAW, 0, 0, 0, 0,
                               form, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(tip);
    HDC kept = GetDC(tip);
    int downs = 0;
    user::Subclass hook(tip, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) {
            RECT r;
            GetClientRect(h, &r);
            HBRUSH b = CreateSolidBrush(RGB(255, 255, 200));
            FillRect(kept, &r, b);
            DeleteObject(b);
        } else if (m == WM_LBUTTONDOWN) {
            ++downs;
        }
        return DefSubclassProc(h, m, w, l);
    });
    SetWindowPos(tip, HWND_TOPMOST, 200, 200, 80, 30, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SetWindowRgn(tip, CreateRoundRectRgn(0, 0, 81, 31, 2, 2), TRUE);
    headless.Pump();
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(headless.PixelAt(tip, 40, 15), RGB(255, 255, 200));
    headless.Click(tip, 40, 15);
    headless.Pump();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(GetActiveWindow(), form) << "a click on the tip leaves the form active";
    ReleaseDC(tip, kept);
    DestroyWindow(tip);
}

} // namespace
