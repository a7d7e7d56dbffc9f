// The tool tip window: one for the thread, shown near the pointer, never
// taking the activation or the mouse.
#include <algorithm>

#include "platform/cmdbars/Internal.h"
#include "platform/user/Tips.h"

namespace cmdbars::detail {

namespace {

constexpr std::string_view kSlot = "cmdbars.tip";

// What the tip window needs to paint itself, kept with the window. Text and palette are copies, so
// they outlast the call to ShowTip; the font is a handle the tip does not own and does not delete.
struct Tip {
    std::u16string text, description;
    Palette palette;
    HFONT font;
    RECT margin{};
    int maxWidth = 300;
};

// The handle can outlive its window, since Windows destroys an owned window along with its owner.
// That is why users of it test IsWindow first.
HWND& TheTip() {
    thread_local HWND tip;
    return tip;
}

// Measures the wrapped text without drawing: DT_CALCRECT shrinks the width to the longest line and
// sets the height. The old font goes back before the DC is deleted.
RECT TextBlock(HFONT font, const std::u16string& text, int maxWidth) {
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    return r;
}

} // namespace

HWND TipWindow() {
    HWND h = TheTip();
    return IsWindow(h) && IsWindowVisible(h) ? h : HWND{};
}

void HideTip() {
    if (IsWindow(TheTip())) {
        ShowWindow(TheTip(), SW_HIDE);
    }
}

void ShowTip(HWND owner, const ToolTipContext& context, const Palette& palette, HFONT font,
             std::u16string_view text, std::u16string_view description, POINT at) {
    EnsureClasses();
    HWND& h = TheTip();
    // The tip is made for one owner, so a tip for another top-level window is destroyed and made
    // anew below.
    if (IsWindow(h) && GetWindow(h, GW_OWNER) != owner) {
        DestroyWindow(h);
    }
    if (!IsWindow(h)) {
        h = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTipClass, u"", WS_POPUP, 0,
                            0, 0, 0, owner, HMENU{}, HINSTANCE{}, nullptr);
        if (!h) {
            return;
        }
        SetState(h, kSlot, std::make_shared<Tip>());
        user::SetTipWindow(h);
    }
    auto tip = StateOf<Tip>(h, kSlot);
    tip->text = text;
    tip->description = context.ShowTitleAndDescription() ? std::u16string(description) : std::u16string();
    tip->palette = palette;
    tip->font = font;
    tip->margin = context.Margin();
    tip->maxWidth = std::max(40, static_cast<int>(context.MaxTipWidth()));
    RECT a = TextBlock(font, tip->text, tip->maxWidth);
    RECT b = tip->description.empty() ? RECT{} : TextBlock(font, tip->description, tip->maxWidth);
    // The 2 is the border, a pixel on each side. With no margins, text of 120 by 16 and a
    // description of 200 by 32 give 202 by 16 + 32 + 4 + 2 = 54.
    int w = std::max(a.Width(), b.Width()) + tip->margin.left + tip->margin.right + 2;
    int hgt = a.Height() + (b.IsEmpty() ? 0 : b.Height() + 4) + tip->margin.top + tip->margin.bottom + 2;
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    // The max keeps the upper bound from falling below the lower one when the tip is wider than
    // the work area; std::clamp requires that.
    int x =
        std::clamp(static_cast<int>(at.x), static_cast<int>(work.left), std::max(work.left, work.right - w));
    // A tip that would pass the bottom goes above the pointer. The tool bar passes a point 20
    // below it, so the 24 leaves a gap of 4: with the pointer at 1000 and a tip 40 high, the top
    // is 1020 - 40 - 24 = 956 and the bottom 996.
    int y = at.y + hgt > work.bottom ? std::max(work.top, at.y - hgt - 24) : at.y;
    SetWindowPos(h, HWND_TOPMOST, x, y, w, hgt, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A tip already visible at the same place and size would otherwise keep showing its old text.
    InvalidateRect(h, nullptr, FALSE);
}

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_PAINT: {
        auto tip = StateOf<Tip>(hwnd, kSlot);
        BufferedPaint paint(hwnd);
        if (!tip || !paint.Ok()) {
            return 0;
        }
        HDC dc = paint.Dc();
        const Palette& p = tip->palette;
        RECT c = paint.Client();
        FillSolid(dc, c, p.tipBack);
        FrameSolid(dc, c, p.tipBorder);
        HGDIOBJ old = SelectObject(dc, tip->font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, p.tipText);
        // Border and margins are taken off again, which leaves the width ShowTip measured with, so
        // the lines break where they were measured to.
        RECT r{c.left + 1 + tip->margin.left, c.top + 1 + tip->margin.top, c.right - 1 - tip->margin.right,
               c.bottom};
        int h = DrawTextW(dc, tip->text.c_str(), static_cast<int>(tip->text.size()), &r,
                          DT_WORDBREAK | DT_NOPREFIX);
        if (!tip->description.empty()) {
            r.top += h + 4;
            DrawTextW(dc, tip->description.c_str(), static_cast<int>(tip->description.size()), &r,
                      DT_WORDBREAK | DT_NOPREFIX);
        }
        SelectObject(dc, old);
        return 0;
    }
    default:
        return PassiveWindowProc(hwnd, msg, w, l);
    }
}

} // namespace cmdbars::detail
