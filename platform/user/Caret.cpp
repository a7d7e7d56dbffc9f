// The caret: one per thread, blinking on the window manager's clock.
#include "platform/user/Internal.h"

namespace user {

namespace {

constexpr UINT kBlink = 530;

// Inverts the caret's rectangle, so a second call at the same place and size restores the pixels.
// Position and size may therefore change only while the caret is off.
void Toggle() {
    State& s = S();
    Caret& c = s.caret;
    if (!c.hwnd || !s.FindLive(c.hwnd)) {
        return;
    }
    // Only the caret's own pixels change, and only they go to the screen.
    HDC dc = GetDC(c.hwnd);
    if (dc) {
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
        ReleaseDCChanged(c.hwnd, dc, gdi::Rect::FromSize(c.pos.x, c.pos.y, c.width, c.height));
    }
    c.on = !c.on;
}

bool Visible() {
    Caret& c = S().caret;
    return c.hwnd && c.hideCount == 0;
}

// Restarts the blink interval as well, so a caret just moved stays solid: shown at 1000, it is
// next due at 1530.
void ShowNow() {
    State& s = S();
    if (Visible() && !s.caret.on && IsVisibleChain(s.caret.hwnd)) {
        Toggle();
    }
    s.caret.nextBlink = s.Now() + kBlink;
}

} // namespace

bool CaretOn() {
    return S().caret.on;
}

void CaretBackOn() {
    if (Visible() && !S().caret.on) {
        Toggle();
    }
}

void CaretOff() {
    if (S().caret.on) {
        Toggle();
    }
}

void CaretBlink(uint64_t now) {
    Caret& c = S().caret;
    if (!Visible() || now < c.nextBlink) {
        return;
    }
    // Turning off is always allowed, but turning on needs a window that is really visible.
    if (c.on || IsVisibleChain(c.hwnd)) {
        Toggle();
    }
    // Counted from now, not from the missed time, so a late call causes no burst of catching up.
    c.nextBlink = now + kBlink;
}

void CaretWindowGone(HWND h) {
    if (S().caret.hwnd == h) {
        S().caret = {};
    }
}

std::optional<uint64_t> NextCaretDue() {
    if (!Visible()) {
        return std::nullopt;
    }
    return S().caret.nextBlink;
}

} // namespace user

using namespace user;

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    State& s = S();
    if (!s.FindLive(hwnd)) {
        return FALSE;
    }
    // There is one caret, and the old one must be erased before its place is forgotten.
    DestroyCaret();
    Caret& c = s.caret;
    c.hwnd = hwnd;
    c.bitmap = bitmap;
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : 16;
    // A new caret starts hidden; one ShowCaret brings the count to 0.
    c.hideCount = 1;
    c.on = false;
    return TRUE;
}

BOOL DestroyCaret() {
    State& s = S();
    if (!s.caret.hwnd) {
        return FALSE;
    }
    CaretOff();
    s.caret = {};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    Caret& c = S().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) {
        return FALSE;
    }
    // Stops at zero, so surplus ShowCaret calls are not saved up against a later HideCaret, while
    // two hides need two shows.
    if (c.hideCount > 0) {
        --c.hideCount;
    }
    ShowNow();
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    Caret& c = S().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) {
        return FALSE;
    }
    CaretOff();
    ++c.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    State& s = S();
    Caret& c = s.caret;
    if (!c.hwnd) {
        return FALSE;
    }
    bool wasOn = c.on;
    // Erased at the old position first; inverting after the move would leave the old image behind.
    CaretOff();
    c.pos = {x, y};
    if (wasOn || Visible()) {
        ShowNow();
    }
    POINT p{x, y};
    ClientToScreen(c.hwnd, &p);
    s.backend->SetTextInputRect(gdi::Rect::FromSize(p.x, p.y, c.width, c.height));
    return TRUE;
}

BOOL GetCaretPos(POINT* p) {
    if (!p || !S().caret.hwnd) {
        return FALSE;
    }
    *p = S().caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return kBlink;
}
