/*
 * Drives push buttons with simulated mouse and keyboard input and with direct messages, then
 * checks the notifications the form recorded, the focus, the state bits and the painted pixels.
 * Injected input is followed by a Pump before its effect is checked, whereas a sent message has
 * finished when the call returns.
 */
#include <gtest/gtest.h>

#include "platform/controls/tests/ControlsFixture.h"

using namespace controlstest;

namespace {

class Button : public ControlsTest {};

TEST_F(Button, AClickAndSpaceTellTheParentAndTakeTheFocus) {
    HWND b = Make(WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, RECT::FromSize(10, 10, 80, 24), u"确定");
    headless.Click(b, 10, 10);
    headless.Pump();
    EXPECT_EQ(Count(b, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), b);
    headless.PressKey(VK_SPACE);
    headless.Pump();
    EXPECT_EQ(Count(b, BN_CLICKED), 2);
    // Sent, not injected, so the third click is counted without a Pump.
    SendMessageW(b, BM_CLICK, 0, 0);
    EXPECT_EQ(Count(b, BN_CLICKED), 3);
}

TEST_F(Button, ReleasingOutsideIsNoClick) {
    HWND b = Make(WC_BUTTON, BS_PUSHBUTTON, RECT::FromSize(10, 10, 80, 24), u"x");
    headless.MouseDown(b, 10, 10);
    headless.Pump();
    EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // x = 200 lies beyond the button's width of 80, so the release falls outside it.
    headless.MouseMove(b, 200, 10);
    headless.MouseUp(b, 200, 10);
    headless.Pump();
    EXPECT_EQ(Count(b, BN_CLICKED), 0);
    EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(Button, TheDefaultButtonAnswersTheDialogCode) {
    HWND b = Make(WC_BUTTON, BS_DEFPUSHBUTTON, RECT::FromSize(10, 10, 80, 24), u"x");
    EXPECT_TRUE(SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    // The dialog code has to follow a style changed at run time, not the style given at creation.
    SendMessageW(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_TRUE(SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
}

// An owner-drawn button paints nothing of its own: the form keeps the pixels
// that its owner (a subclass here) draws, and hears WM_DRAWITEM.
TEST_F(Button, AnOwnerDrawnButtonIsPaintedByItsOwner) {
    // Make would add WS_VISIBLE; created hidden, the button cannot paint before the subclass is in
    // place.
    HWND b = CreateWindowExW(WS_EX_NOACTIVATE, WC_BUTTON, u"", WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW, 20,
                             20, 30, 30, form, ChildId(7), HINSTANCE{}, nullptr);
    ASSERT_TRUE(b);
    EXPECT_FALSE(IsWindowVisible(b));
    int painted = 0;
    user::Subclass owner(b, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) {
            ++painted;
            // GetDC, unlike BeginPaint, does not validate the update region, so the button's own
            // WM_PAINT handling still runs afterwards; the pixel check shows that it leaves the
            // fill alone.
            HDC dc = GetDC(h);
            RECT r{0, 0, 30, 30};
            HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            ReleaseDC(h, dc);
        }
        return DefSubclassProc(h, m, w, l);
    });
    ShowWindow(b, SW_SHOW);
    headless.Pump();
    EXPECT_GE(painted, 1);
    EXPECT_EQ(headless.PixelAt(b, 15, 15), RGB(200, 0, 0));
    headless.Click(b, 5, 5);
    headless.Pump();
    EXPECT_EQ(Count(b, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_TRUE(SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON);
}

} // namespace
