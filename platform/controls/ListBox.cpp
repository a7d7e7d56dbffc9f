// The "ListBox" class: a single-selection list of texts with a scroll bar,
// mouse, wheel and keyboard selection and type-ahead.
#include <algorithm>

#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {

// Translates list box messages into operations on a ListCore, which holds the rows, the scroll
// position and the drawing. ListBoxProc passes each message to StateProc, naming ListBox as the
// state type whose Handle does the work. Clicks, drags, navigation keys and typed characters all
// end in Select with byUser true, the one path to LBN_SELCHANGE; LB_SETCURSEL passes false and so
// stays silent. Telling the parent can destroy the window, so code that goes on after such a call
// first asks IsWindow.
constexpr std::string_view kSlot = "controls.listbox";

struct ListBox {
    explicit ListBox(HWND h) : hwnd(h) {}
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l);

    HWND hwnd;
    ListCore core;
    bool focused = false;
    bool dragging = false;
};

RECT ClientOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

bool Notifies(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOTIFY) != 0;
}

// Makes `index` the selection; a change made by the user is told to the parent.
void Select(HWND hwnd, ListBox& lb, int index, bool byUser) {
    ListCore& c = lb.core;
    // An index of -1 is accepted and clears the selection; anything else outside the items is
    // ignored.
    if (index < -1 || index >= static_cast<int>(c.items.size())) {
        return;
    }
    // Compared before the next line overwrites current. Picking the selected row again still
    // scrolls it into view but sends no LBN_SELCHANGE.
    bool changed = index != c.current;
    c.current = c.highlight = index;
    c.EnsureVisible(index);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (changed && byUser && Notifies(hwnd)) {
        // Kept last: the parent's handler may destroy this window, so nothing here may touch lb
        // afterwards.
        Notify(hwnd, LBN_SELCHANGE);
    }
}

LRESULT ListBox::Handle(UINT msg, WPARAM w, LPARAM l) {
    ListBox& lb = *this;
    ListCore& c = core;
    switch (msg) {
    case WM_CREATE:
        // The window handle is copied but the core is captured by reference, so the ListBox must
        // stay at one address for as long as its bar can call back.
        c.bar.Scrolled = [h = hwnd, &c](int pos) {
            c.ScrollTo(pos);
            InvalidateRect(h, nullptr, FALSE);
        };
        c.Layout(ClientOf(hwnd));
        return 0;
    case WM_SIZE:
        c.Layout(ClientOf(hwnd));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            c.Paint(hwnd, dc, lb.focused);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased: Paint fills the whole client area itself, and a
        // separate erase would flicker.
        return 1;
    case WM_SETFONT: {
        HFONT f;
        TakeFont(hwnd, f, w, l);
        // SetFont recalculates itemHeight, replacing a height set by LB_SETITEMHEIGHT, so Layout
        // has to follow to refit the rows and the bar.
        c.SetFont(f);
        c.Layout(ClientOf(hwnd));
        return 0;
    }
    case WM_GETFONT:
        return static_cast<LRESULT>(c.font.value);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        lb.focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, arrow keys and characters would otherwise be used for moving between
        // controls and for mnemonics.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
            // SetFocus runs focus handlers before it returns, and one of them may have destroyed
            // this window.
            if (!IsWindow(hwnd)) {
                return 0;
            }
        }
        if (c.bar.ButtonDown(hwnd, p)) {
            return 0;
        }
        int i = c.ItemAt(p);
        if (i >= 0) {
            Select(hwnd, lb, i, true);
        }
        // Dragging starts even when the press hit no row, so a drag from the empty space onto a
        // row selects it.
        if (IsWindow(hwnd)) {
            lb.dragging = true;
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (c.bar.MouseMove(p)) {
            return 0;
        }
        if (lb.dragging && (w & MK_LBUTTON)) {
            // A pointer outside the rows counts as being at their nearest edge. With top 0 and
            // bottom 100, y = 250 becomes 99, since bottom is exclusive. The inner max keeps the
            // upper bound from falling below the lower one in an empty rectangle, which std::clamp
            // does not allow.
            RECT r = c.ItemsRect();
            p.y = std::clamp(p.y, r.top, std::max(r.top, r.bottom - 1));
            p.x = std::clamp(p.x, r.left, std::max(r.left, r.right - 1));
            int i = c.ItemAt(p);
            if (i >= 0) {
                Select(hwnd, lb, i, true);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (c.bar.ButtonUp(hwnd)) {
            return 0;
        }
        if (lb.dragging) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this
            // procedure.
            lb.dragging = false;
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (c.bar.Contains(p)) {
            return 0;
        }
        int i = c.ItemAt(p);
        if (i >= 0) {
            // The parent hears LBN_SELCHANGE first, if the row changed, and then LBN_DBLCLK,
            // provided the window outlived the first.
            Select(hwnd, lb, i, true);
            if (IsWindow(hwnd) && Notifies(hwnd)) {
                Notify(hwnd, LBN_DBLCLK);
            }
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        lb.dragging = false;
        c.bar.Cancel(hwnd);
        return 0;
    case WM_TIMER:
        if (c.bar.Timer(hwnd, static_cast<UINT_PTR>(w))) {
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        // The wheel moves only the view; ScrollTo clamps the sum and the selection stays where it
        // is.
        c.ScrollTo(c.top + WheelRows(w));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN: {
        int to = c.Navigate(c.current, static_cast<int>(w));
        // Navigate gives -1 for an empty list as well as for other keys; both go on to
        // DefWindowProcW.
        if (to >= 0) {
            Select(hwnd, lb, to, true);
            return 0;
        }
        break;
    }
    case WM_CHAR: {
        auto ch = static_cast<char16_t>(w);
        if (ch >= 0x20) {
            // Each character is a search of its own, starting after the current row, so repeating
            // a letter steps through the rows that begin with it.
            int to = c.Find(c.current, std::u16string_view(&ch, 1), false);
            if (to >= 0) {
                Select(hwnd, lb, to, true);
            }
        }
        return 0;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        auto* s = LParamAs<const WCHAR>(l);
        // Insert takes -1 as "at the end", so LB_INSERTSTRING with -1 appends just as LB_ADDSTRING
        // does.
        int at = msg == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<intptr_t>(w));
        int i = c.Insert(at, s ? std::u16string(s) : std::u16string());
        InvalidateRect(hwnd, nullptr, FALSE);
        return i;
    }
    case LB_DELETESTRING:
        if (!c.Remove(static_cast<int>(static_cast<intptr_t>(w)))) {
            return LB_ERR;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(c.items.size());
    case LB_RESETCONTENT:
        c.Clear();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case LB_SETCURSEL: {
        int i = static_cast<int>(static_cast<intptr_t>(w));
        // Tested here as well as in Select, because Select ignores a bad index without reporting
        // it.
        if (i < -1 || i >= static_cast<int>(c.items.size())) {
            return LB_ERR;
        }
        Select(hwnd, lb, i, false);
        // Clearing with -1 succeeds, yet returns LB_ERR, as the Windows list box does.
        return i < 0 ? LB_ERR : i;
    }
    case LB_GETCURSEL:
        return c.current;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(c.items.size());
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
        auto i = static_cast<intptr_t>(w);
        if (i < 0 || i >= static_cast<intptr_t>(c.items.size())) {
            return LB_ERR;
        }
        const std::u16string& s = c.items[static_cast<std::size_t>(i)];
        if (msg == LB_GETTEXT) {
            if (auto* buffer = LParamAs<WCHAR>(l)) {
                // The caller's buffer must hold the text and a terminator: LB_GETTEXTLEN returns 5
                // for a five-unit text, which needs 6.
                std::copy(s.begin(), s.end(), buffer);
                buffer[s.size()] = 0;
            }
        }
        return static_cast<LRESULT>(s.size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        auto* s = LParamAs<const WCHAR>(l);
        return c.Find(static_cast<int>(static_cast<intptr_t>(w)), s ? s : u"", msg == LB_FINDSTRINGEXACT);
    }
    case LB_GETTOPINDEX:
        return c.top;
    case LB_SETTOPINDEX:
        c.ScrollTo(static_cast<int>(w));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case LB_GETITEMHEIGHT:
        return c.itemHeight;
    case LB_SETITEMHEIGHT:
        // At least 1, because ItemAt divides by the row height.
        c.itemHeight = std::max(1, static_cast<int>(LOWORD(static_cast<uintptr_t>(l))));
        c.Layout(ClientOf(hwnd));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return StateProc<ListBox>(kSlot, hwnd, msg, w, l);
}

} // namespace controls::detail
