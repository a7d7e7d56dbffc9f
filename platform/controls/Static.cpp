// The "STATIC" class: text labels, and owner-drawn statics that their parent
// (a popup's owner, or a subclass) paints. A popup static never takes the
// activation, so a tip shown over a form leaves the form active.
#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {

// Paints static controls and answers the few messages in which they differ from other windows.
// StaticProc goes through StateProc with the Static type and this slot name, and Handle offers
// each message to CaptionControlMessage before its own switch and the default procedure. Paint
// either hands the whole drawing to the notify target or fills the background and draws the
// caption itself.
constexpr std::string_view kSlot = "controls.static";

struct Static {
    explicit Static(HWND h) : hwnd(h) {}
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l);
    void Paint();

    HWND hwnd;
    HFONT font;
};

void Static::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        return;
    }
    auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    RECT r;
    GetClientRect(hwnd, &r);
    if ((style & SS_TYPEMASK) == SS_OWNERDRAW) {
        DRAWITEMSTRUCT di;
        di.CtlType = ODT_STATIC;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        di.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = r;
        // With no target nothing is drawn, but EndPaint must still run: it marks the area as
        // painted, without which WM_PAINT would keep coming.
        if (HWND target = NotifyTarget(hwnd)) {
            SendMessageW(target, WM_DRAWITEM, di.CtlID, PointerParam(&di));
        }
        EndPaint(hwnd, &ps);
        return;
    }
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HBRUSH back =
        AskColors(hwnd, dc, WM_CTLCOLORSTATIC, enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT, COLOR_BTNFACE);
    FillRect(dc, &r, back);
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : HGDIOBJ(DefaultFont()));
    SetBkMode(dc, TRANSPARENT);
    // Text wraps at the control's width, and DT_EDITCONTROL leaves out a last line that would be
    // only partly visible. Types other than centre and right keep the left alignment.
    UINT format = DT_WORDBREAK | DT_EDITCONTROL;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        break;
    }
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    std::u16string text = GetWindowTextOf(hwnd);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT Static::Handle(UINT msg, WPARAM w, LPARAM l) {
    auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    // A true result means the message is fully answered and r holds the reply, so the cases below
    // never see it.
    if (LRESULT r; CaptionControlMessage(hwnd, font, msg, w, l, r)) {
        return r;
    }
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCHITTEST:
        // Lets the mouse through to the window beneath, usually the parent. Only a child with
        // SS_NOTIFY, or a popup, receives clicks itself.
        if ((style & WS_CHILD) && !(style & SS_NOTIFY)) {
            return HTTRANSPARENT;
        }
        break;
    case WM_MOUSEACTIVATE:
        if (!(style & WS_CHILD)) {
            // The click itself is still delivered; only the activation is refused.
            return MA_NOACTIVATE;
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return StateProc<Static>(kSlot, hwnd, msg, w, l);
}

} // namespace controls::detail
