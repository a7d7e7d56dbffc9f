// Fonts, colours, notifications and text helpers of the built-in controls.
#include <algorithm>
#include <climits>

#include "platform/controls/Internal.h"

namespace controls::detail {

// Supplies what the controls share: font measuring, colour requests, notifications, common caption
// messages, wheel steps, solid fills and clipboard text. Measuring goes through MeasureDC, which
// holds a screen DC with the font selected while it is in scope. Colour requests and WM_COMMAND
// notifications go to the window NotifyTarget picks. A control's font handle lives with the caller
// and is passed in by reference.
HFONT DefaultFont() {
    return HFONT(GetStockObject(DEFAULT_GUI_FONT));
}

MeasureDC::MeasureDC(HFONT font)
    : dc_(GetDC(HWND{})), font_(dc_, font ? HGDIOBJ(font) : HGDIOBJ(DefaultFont()), gdi::Ownership::Keep) {}

// The font must be put back while the DC still exists; font_'s own destructor runs after this
// body, when the DC is already released.
MeasureDC::~MeasureDC() {
    font_.Restore();
    ReleaseDC(HWND{}, dc_);
}

FontMetrics MetricsOf(HFONT font) {
    MeasureDC m(font);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.Get(), &tm);
    return {tm.tmHeight, tm.tmAscent, tm.tmAveCharWidth};
}

int TextWidth(HFONT font, std::u16string_view text) {
    if (text.empty()) {
        return 0;
    }
    MeasureDC m(font);
    SIZE size{};
    GetTextExtentPoint32W(m.Get(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

std::vector<int> Extents(HFONT font, std::u16string_view text) {
    std::vector<int> x(text.size() + 1, 0);
    if (text.empty()) {
        return x;
    }
    MeasureDC m(font);
    // Entry i + 1 receives the width of the first i + 1 units, so x[0] stays 0: units 5, 6 and 7
    // pixels wide give 0, 5, 11, 18.
    GetTextExtentExPointW(m.Get(), text.data(), static_cast<int>(text.size()), INT_MAX, nullptr, x.data() + 1,
                          nullptr);
    return x;
}

HWND NotifyTarget(HWND control) {
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_CHILD) {
        return GetParent(control);
    }
    return GetWindow(control, GW_OWNER);
}

HBRUSH AskColors(HWND control, HDC dc, UINT message, int defaultText, int defaultBack) {
    // The defaults go in before the target is asked, so a target that sets one colour or none
    // leaves the rest usable. An answer of 0 picks the system brush, which must not be deleted.
    SetTextColor(dc, GetSysColor(defaultText));
    SetBkColor(dc, GetSysColor(defaultBack));
    SetBkMode(dc, OPAQUE);
    HWND target = NotifyTarget(control);
    if (target) {
        LRESULT r = SendMessageW(target, message, static_cast<WPARAM>(dc.value), HwndParam(control));
        if (r) {
            return HBRUSH(static_cast<uint64_t>(r));
        }
    }
    return GetSysColorBrush(defaultBack);
}

LRESULT SetTextAndRedraw(HWND control, WPARAM w, LPARAM l) {
    LRESULT r = DefWindowProcW(control, WM_SETTEXT, w, l);
    InvalidateRect(control, nullptr, FALSE);
    return r;
}

void TakeFont(HWND control, HFONT& font, WPARAM w, LPARAM l) {
    font = HFONT(static_cast<uint64_t>(w));
    if (LOWORD(static_cast<uintptr_t>(l))) {
        InvalidateRect(control, nullptr, FALSE);
    }
}

bool CaptionControlMessage(HWND control, HFONT& font, UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_ERASEBKGND:
        // Claiming the erase keeps DefWindowProcW from filling the background, so the control's
        // painting has to cover its whole client area.
        result = 1;
        return true;
    case WM_SETTEXT:
        result = SetTextAndRedraw(control, w, l);
        return true;
    case WM_SETFONT:
        TakeFont(control, font, w, l);
        return true;
    case WM_GETFONT:
        result = static_cast<LRESULT>(font.value);
        return true;
    case WM_ENABLE:
        InvalidateRect(control, nullptr, FALSE);
        return true;
    default:
        return false;
    }
}

int WheelRows(WPARAM w) {
    UINT lines = 3;
    SystemParametersInfoUser(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // One notch forward is 120, so with 3 lines -120 / 120 * 3 gives -3, towards the top; a
    // setting of 0 lines counts as 1.
    return -GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA * static_cast<int>(std::max<UINT>(1, lines));
}

void Notify(HWND control, WORD code) {
    HWND target = NotifyTarget(control);
    if (target) {
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), HwndParam(control));
    }
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    SolidBrush b(color);
    FillRect(dc, &r, b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF color) {
    SolidBrush b(color);
    FrameRect(dc, &r, b);
}

std::u16string ReadClipboardText() {
    std::u16string text;
    user::OpenedClipboard clipboard;
    if (!clipboard.IsOpen()) {
        return text;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(data))) {
        std::size_t units = GlobalSize(data) / sizeof(char16_t);
        std::size_t n = 0;
        // The block can be larger than its text, so the count stops at the terminator or at the
        // block's end, whichever comes first.
        while (n < units && p[n]) {
            ++n;
        }
        text.assign(p, n);
        GlobalUnlock(data);
    }
    return text;
}

bool WriteClipboardText(std::u16string_view text) {
    user::OpenedClipboard clipboard;
    if (!clipboard.IsOpen()) {
        return false;
    }
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    bool ok = false;
    if (auto* p = static_cast<char16_t*>(GlobalLock(block))) {
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = 0;
        GlobalUnlock(block);
        ok = static_cast<bool>(SetClipboardData(CF_UNICODETEXT, block));
    }
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only when it
    // was not handed over.
    if (!ok && block) {
        GlobalFree(block);
    }
    return ok;
}

} // namespace controls::detail
