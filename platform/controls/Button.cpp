// The "BUTTON" class: push buttons drawn here, and owner-drawn buttons that
// their parent (or a subclass of the button) paints. Both take the mouse, the
// keyboard (Space) and the focus, and report a click as BN_CLICKED.
#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {

constexpr std::string_view kSlot = "controls.button";

// One button's state, driven by the messages that Handle gets. The mouse path (tracking) and the
// Space path (spaceDown) both show themselves through pressed, and both end in Click.
class Button {
public:
    explicit Button(HWND h) : hwnd(h) {}
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l);

private:
    HWND hwnd;
    HFONT font;
    bool pressed = false;
    // True from a left press until its release or the loss of the capture; pressed follows the
    // pointer meanwhile.
    bool tracking = false;
    bool spaceDown = false;
    bool focused = false;

    // The type is a number in the low style bits, not a set of flags: BS_OWNERDRAW (0xB) contains
    // the bit of BS_DEFPUSHBUTTON (1), so the masked value is compared for equality.
    DWORD Type() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
    bool OwnerDrawn() const { return Type() == BS_OWNERDRAW; }
    // Repaints only on a change, so WM_MOUSEMOVE can call it for each move.
    void SetPressed(bool p) {
        if (p != pressed) {
            pressed = p;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
    void Click() { Notify(hwnd, BN_CLICKED); }
    void Paint();
    void PaintPush(HDC dc);
};

void Button::PaintPush(HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH back = AskColors(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
    FillRect(dc, &r, back);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    bool strong = enabled && (Type() == BS_DEFPUSHBUTTON || focused);
    RECT face = r;
    FillSolid(dc, face, pressed ? RGB(204, 228, 247) : GetSysColor(COLOR_3DLIGHT));
    FrameSolid(dc, face, GetSysColor(strong ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    // The second frame, one pixel further in, makes the border of a default or focused button two
    // pixels wide.
    if (strong) {
        FrameSolid(dc, face.Inflate(-1, -1), GetSysColor(COLOR_HIGHLIGHT));
    }
    std::u16string caption = GetWindowTextOf(hwnd);
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : HGDIOBJ(DefaultFont()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The caption moves by one pixel with the press. DT_NOPREFIX is absent below, so a single "&"
    // underlines the access key instead of being drawn.
    RECT t = pressed ? r.Offset(1, 1) : r;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &t,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    if (focused) {
        RECT f = r.Inflate(-3, -3);
        DrawFocusRect(dc, &f);
    }
}

void Button::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        return;
    }
    if (OwnerDrawn()) {
        DRAWITEMSTRUCT di;
        di.CtlType = ODT_BUTTON;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        di.itemState = (pressed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                       (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        di.hwndItem = hwnd;
        di.hDC = dc;
        GetClientRect(hwnd, &di.rcItem);
        HWND target = NotifyTarget(hwnd);
        if (target) {
            // The send is synchronous, so the structure on the stack and the paint DC stay valid
            // until the parent has drawn; EndPaint has to come after it.
            SendMessageW(target, WM_DRAWITEM, di.CtlID, PointerParam(&di));
        }
    } else {
        PaintPush(dc);
    }
    EndPaint(hwnd, &ps);
}

LRESULT Button::Handle(UINT msg, WPARAM w, LPARAM l) {
    if (LRESULT r; CaptionControlMessage(hwnd, font, msg, w, l, r)) {
        return r;
    }
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFOCUS:
        focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        focused = false;
        spaceDown = false;
        // A mouse press in progress goes on without the focus. A press by Space is dropped, and
        // with spaceDown cleared its release no longer clicks.
        if (!tracking) {
            SetPressed(false);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
            // The focus change runs handlers of other windows, which may destroy this button; it
            // must not take the capture then.
            if (!IsWindow(hwnd)) {
                return 0;
            }
        }
        tracking = true;
        SetCapture(hwnd);
        SetPressed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (tracking) {
            RECT r;
            GetClientRect(hwnd, &r);
            SetPressed(r.Contains({GET_X_LPARAM(l), GET_Y_LPARAM(l)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (tracking) {
            // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken for
            // a cancelled press. A release outside the button clicks nothing, since WM_MOUSEMOVE
            // has already cleared pressed there.
            tracking = false;
            bool wasPressed = pressed;
            SetPressed(false);
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
            if (wasPressed && IsWindow(hwnd)) {
                Click();
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (tracking) {
            tracking = false;
            SetPressed(false);
        }
        return 0;
    case WM_KEYDOWN:
        // Bit 30 is set when the key was already down, so auto-repeat does not press again.
        if (w == static_cast<WPARAM>(VK_SPACE) && !(l & (1 << 30))) {
            spaceDown = true;
            SetPressed(true);
            return 0;
        }
        break;
    case WM_KEYUP:
        // A release counts only after a press seen here, so Space held while the focus arrives
        // clicks nothing.
        if (w == static_cast<WPARAM>(VK_SPACE) && spaceDown) {
            spaceDown = false;
            SetPressed(false);
            Click();
            return 0;
        }
        break;
    case WM_CHAR:
        if (w == static_cast<WPARAM>(u' ')) {
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        if (OwnerDrawn()) {
            return DLGC_BUTTON;
        }
        // Tells a dialog whether this button is its default one or could become it.
        return DLGC_BUTTON | (Type() == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_CLICK:
        Click();
        return 0;
    case BM_SETSTYLE: {
        LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | static_cast<LONG_PTR>(w & BS_TYPEMASK);
        SetWindowLongPtrW(hwnd, GWL_STYLE, style);
        if (LOWORD(static_cast<uintptr_t>(l))) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case BM_GETSTATE:
        return (pressed ? BST_PUSHED : 0) | (focused ? BST_FOCUS : 0);
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return StateProc<Button>(kSlot, hwnd, msg, w, l);
}

} // namespace controls::detail
