// Drawing helpers and the window classes of the layer.
#include "platform/cmdbars/Internal.h"
#include "platform/controls/MenuSession.h"
#include "platform/gdi/DeviceContext.h"

namespace cmdbars::detail {

namespace {

// The styles differ by use: tool bars need CS_DBLCLKS to be sent double-click messages, and
// CS_DROPSHADOW lets the system draw a shadow under open menus.
void RegisterClasses() {
    struct Entry {
        const WCHAR* name;
        WNDPROC proc;
        UINT style;
    };
    const Entry entries[] = {
        {kToolBarClass, ToolBarProc, CS_DBLCLKS},
        {kPopupClass, controls::MenuSession::WindowProc, CS_DROPSHADOW},
        {kTipClass, TipProc, 0},
        {kShadeClass, ShadeProc, 0},
    };
    for (const Entry& e : entries) {
        WNDCLASSEXW c;
        c.style = e.style;
        c.lpfnWndProc = e.proc;
        c.lpszClassName = e.name;
        c.hCursor = LoadCursorW(HINSTANCE{}, IDC_ARROW);
        RegisterClassExW(&c);
    }
}

} // namespace

// The flag lasts for the whole process, so RegisterClasses is handed over once however many
// callers ask. Call this before creating a window of any of these classes, as
// FrameService::Register does.
void EnsureClasses() {
    static bool added = false;
    if (!added) {
        added = true;
        user::AddSystemClasses(RegisterClasses);
    }
}

LRESULT PassiveWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    // Answering 1 claims the background as erased, so nothing is filled in before WM_PAINT covers
    // the client area, which would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return DefWindowProcW(hwnd, msg, w, l);
    }
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

// Works on each 8-bit channel alone; the 50 rounds to nearest. Channels 0 and 255 at 30 per cent
// give (0 * 70 + 255 * 30 + 50) / 100 = 77. Keep percent within 0 to 100, or a channel can leave
// its byte and spill into its neighbour.
COLORREF Mix(COLORREF a, COLORREF b, int percent) {
    auto ch = [&](int shift) {
        int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<COLORREF>((x * (100 - percent) + y * percent + 50) / 100) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

void DrawImage(HDC dc, const gdi::Bitmap& image, int x, int y) {
    HBITMAP h = gdi::CreateBitmapOverPixels(const_cast<uint8_t*>(image.Bits()), image.Width(), image.Height(),
                                            image.Stride(), image.Order());
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, h);
    // AC_SRC_ALPHA expects colours already multiplied by their alpha, which is how ImageStore
    // keeps them.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, image.Width(), image.Height(), mem, 0, 0, image.Width(), image.Height(), blend);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(h);
}

SIZE TextSize(HFONT font, std::u16string_view text) {
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    std::u16string t(text);
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    // Empty text measures no height, so the font's line height stands in and the width stays 0.
    if (t.empty()) {
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        r.bottom = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return {r.Width(), r.Height()};
}

void DrawLabel(HDC dc, HFONT font, std::u16string_view text, RECT r, COLORREF color, UINT align,
               bool showAccess) {
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    std::u16string t(text);
    // DT_HIDEPREFIX still consumes the "&" but leaves out the underline, so the text keeps its
    // width when the access letters appear.
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r,
              align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (showAccess ? 0 : DT_HIDEPREFIX));
    SelectObject(dc, old);
}

BufferedPaint::BufferedPaint(HWND hwnd) : hwnd_(hwnd) {
    paint_ = BeginPaint(hwnd, &ps_);
    GetClientRect(hwnd, &client_);
    // With nothing to draw on, mem_ stays null and Ok() answers false; the destructor then skips
    // the copy.
    if (!paint_ || client_.IsEmpty()) {
        return;
    }
    mem_ = CreateCompatibleDC(paint_);
    bitmap_.emplace(mem_, CreateCompatibleBitmap(paint_, client_.Width(), client_.Height()));
}

// The order matters: copy while the bitmap is still selected, release it before its DC goes, and
// call EndPaint last because the copy needs the paint DC.
BufferedPaint::~BufferedPaint() {
    if (mem_) {
        BitBlt(paint_, 0, 0, client_.Width(), client_.Height(), mem_, 0, 0, SRCCOPY);
        bitmap_.reset();
        DeleteDC(mem_);
    }
    if (paint_) {
        EndPaint(hwnd_, &ps_);
    }
}

} // namespace cmdbars::detail
