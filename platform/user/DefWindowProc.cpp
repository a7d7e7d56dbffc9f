// The default window procedure: what a window does with a message it leaves alone.
#include <algorithm>

#include "platform/user/DragDrop.h"
#include "platform/user/Internal.h"

using namespace user;

namespace {

// Values 1 to 31 are read as colour numbers, so a real brush handle must be above 31. For example,
// COLOR_WINDOW + 1 is 6 and gives GetSysColorBrush(5). A null background is passed on as null.
HBRUSH ClassBrush(const Window& w) {
    HBRUSH b = w.cls->background;
    // COLOR_* + 1 stands for the system colour's brush.
    if (b && b.value <= 31) {
        return GetSysColorBrush(static_cast<int>(b.value) - 1);
    }
    return b;
}

// A border or corner gets the double arrow along which it can be dragged; every other part gets
// the plain arrow.
HCURSOR CursorForHit(LRESULT hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return LoadCursorW(HINSTANCE{}, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return LoadCursorW(HINSTANCE{}, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return LoadCursorW(HINSTANCE{}, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return LoadCursorW(HINSTANCE{}, IDC_SIZENESW);
    default:
        return LoadCursorW(HINSTANCE{}, IDC_ARROW);
    }
}

// The low four bits of a system command are free for a detail, here the edge or HTCAPTION: the
// bottom right corner gives 0xF000 | 8 = 0xF008. WM_SYSCOMMAND masks them off to find the command.
// 0 means that a press there starts nothing.
WPARAM CommandForHit(LRESULT hit) {
    switch (hit) {
    case HTLEFT:
        return SC_SIZE | WMSZ_LEFT;
    case HTRIGHT:
        return SC_SIZE | WMSZ_RIGHT;
    case HTTOP:
        return SC_SIZE | WMSZ_TOP;
    case HTBOTTOM:
        return SC_SIZE | WMSZ_BOTTOM;
    case HTTOPLEFT:
        return SC_SIZE | WMSZ_TOPLEFT;
    case HTTOPRIGHT:
        return SC_SIZE | WMSZ_TOPRIGHT;
    case HTBOTTOMLEFT:
        return SC_SIZE | WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
        return SC_SIZE | WMSZ_BOTTOMRIGHT;
    case HTCAPTION:
        return SC_MOVE | HTCAPTION;
    default:
        return 0;
    }
}

} // namespace

// Many cases send further messages, and their handlers may destroy this window. `w` must therefore
// be looked up again after a Send before it is used.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    State& s = S();
    Window* w = s.Find(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_NCCREATE:
        // FALSE here would make the window's creation fail.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair validates the update region; without it WM_PAINT would keep coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(*w);
        if (!brush) {
            // 0 tells the sender that the background is still not erased.
            return 0;
        }
        HDC dc{static_cast<uint64_t>(wParam)};
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_NCPAINT:
        DrawNonClient(hwnd);
        return 0;
    case WM_NCACTIVATE:
        w->ncDirty = true;
        // TRUE lets the change of activation go ahead; the frame is just marked for redrawing.
        return TRUE;
    case WM_NCHITTEST:
        return NonClientHitTest(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR: {
        if (w->IsChild()) {
            HWND parent = w->parent;
            // The parent is asked first, and a non-zero answer means that it has chosen the
            // cursor. A parent that ends up here too sets its own class cursor and returns FALSE,
            // after which the child's replaces it.
            if (Send(parent, WM_SETCURSOR, wParam, lParam)) {
                return TRUE;
            }
            // The parent's handler may have destroyed this window.
            w = s.Find(hwnd);
            if (!w) {
                return FALSE;
            }
        }
        // The hit code is a signed 16-bit value: 0xFFFE must become -2 (HTERROR), not 65534.
        LRESULT hit = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
        if (hit == HTCLIENT) {
            if (w->cls->cursor) {
                SetCursor(w->cls->cursor);
            }
            return FALSE;
        }
        SetCursor(CursorForHit(hit));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (w->IsChild()) {
            // The question climbs the parent chain, and a non-zero answer from above wins over the
            // default.
            LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) {
                return r;
            }
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // The low word is the new state and the high word tells whether the window is minimized; a
        // minimized window takes no focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND restore = w->lastFocus;
            // The remembered window may have died or moved to another parent since, in which case
            // the focus goes to this window itself.
            if (restore && s.FindLive(restore) && IsChild(hwnd, restore)) {
                SetFocus(restore);
            } else {
                SetFocus(hwnd);
            }
        }
        return 0;
    case WM_SETTEXT: {
        auto* text = LParamAs<const WCHAR>(lParam);
        w->text = text ? std::u16string(text) : std::u16string();
        // WS_CAPTION is made of two bits, one of them WS_BORDER. The whole mask is compared so
        // that a window with just a border does not count as having a title.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->ncDirty = true;
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = LParamAs<WCHAR>(lParam);
        if (!buffer || wParam == 0) {
            return 0;
        }
        // wParam counts the terminator as well: a text of 5 characters with wParam 4 copies 3,
        // adds the zero and returns 3.
        std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETREDRAW:
        // Redrawing off: the window counts as hidden for painting, without
        // being hidden; the caller invalidates when it turns redrawing on.
        if (wParam) {
            w->style |= WS_VISIBLE;
        } else {
            w->style &= ~WS_VISIBLE;
        }
        return 0;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_WINDOWPOSCHANGED: {
        auto* wp = LParamAs<WINDOWPOS>(lParam);
        if (!wp) {
            return 0;
        }
        // The rectangles and flags are copied before WM_MOVE is sent, so WM_SIZE reports the size
        // as it was here even if that handler changes the window.
        gdi::Rect c = ClientRectInWindow(*w);
        UINT flags = wp->flags;
        gdi::Rect r = w->rect;
        if (!(flags & SWP_NOMOVE)) {
            // WM_MOVE carries the client area's corner, not the window's: a window at 100 with a
            // client offset of 8 reports 108.
            Send(hwnd, WM_MOVE, 0, MAKELPARAM(r.left + c.left, r.top + c.top));
        }
        // The WM_MOVE handler may have destroyed the window.
        if (!(flags & SWP_NOSIZE) && s.FindLive(hwnd)) {
            w = s.Find(hwnd);
            WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
            Send(hwnd, WM_SIZE, kind, MAKELPARAM(c.Width(), c.Height()));
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            if (w->cls->style & CS_NOCLOSE) {
                return 0;
            }
            Send(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MOVE:
        case SC_SIZE: {
            POINT start{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // No position came with the command, so the drag starts at the pointer. A real
            // position of (0,0) is read the same way.
            if (!lParam) {
                GetCursorPos(&start);
            }
            // wParam goes on whole, since its low bits name the edge to drag.
            RunMoveSizeLoop(hwnd, wParam, start);
            return 0;
        }
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN: {
        LRESULT hit = static_cast<LRESULT>(wParam);
        // A press on a caption button is just remembered; WM_NCLBUTTONUP acts on it. Letting go
        // elsewhere therefore cancels it.
        if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
            w->ncPressed = static_cast<WORD>(hit);
            w->ncDirty = true;
            return 0;
        }
        WPARAM cmd = CommandForHit(hit);
        if (cmd) {
            // Sent as a message rather than run directly, so that the window's own procedure can
            // step in first.
            Send(hwnd, WM_SYSCOMMAND, cmd, lParam);
        }
        return 0;
    }
    case WM_NCLBUTTONUP: {
        LRESULT hit = static_cast<LRESULT>(wParam);
        WORD pressed = w->ncPressed;
        if (pressed) {
            // Cleared before the command is sent, as the command may destroy the window.
            w->ncPressed = 0;
            w->ncDirty = true;
        }
        if (pressed && hit == pressed) {
            // The third button toggles: it restores a window that is maximized and maximizes any
            // other.
            WPARAM cmd = hit == HTCLOSE             ? SC_CLOSE
                         : hit == HTMINBUTTON       ? SC_MINIMIZE
                         : (w->style & WS_MAXIMIZE) ? SC_RESTORE
                                                    : SC_MAXIMIZE;
            Send(hwnd, WM_SYSCOMMAND, cmd, lParam);
        }
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<LRESULT>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
            Send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // VK_F1 + 3 is F4, and bit 29 of lParam says that Alt is down. The close goes to the
        // top-level window, so Alt+F4 works with the focus in a child.
        if (wParam == static_cast<WPARAM>(VK_F1 + 3) && (lParam & (1 << 29))) {
            Send(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == static_cast<WPARAM>(VK_F10) && (GetKeyState(VK_SHIFT) < 0)) {
            // The position (-1,-1) marks a menu asked for by keyboard, not at a point.
            Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value), MAKELPARAM(-1, -1));
        }
        return 0;
    case WM_RBUTTONUP: {
        // The menu key of the mouse: screen coordinates of the release.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_KEYUP:
        if (wParam == static_cast<WPARAM>(VK_APPS)) {
            Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value), MAKELPARAM(-1, -1));
        }
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // An unhandled menu request or wheel turn climbs to the first window that is not a child.
        // Both carry screen coordinates, so lParam needs no conversion on the way.
        if (w->IsChild()) {
            return Send(w->parent, msg, wParam, lParam);
        }
        return 0;
    case WM_SETICON: {
        HICON icon{static_cast<uint64_t>(lParam)};
        // Any wParam other than ICON_BIG means the small icon. The old handle is returned to the
        // sender and is not destroyed here.
        HICON old = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        (wParam == ICON_BIG ? w->iconBig : w->iconSmall) = icon;
        w->ncDirty = true;
        return static_cast<LRESULT>(old.value);
    }
    case WM_GETICON:
        return static_cast<LRESULT>((wParam == ICON_BIG ? w->iconBig : w->iconSmall).value);
    case WM_DROPFILES:
        DropFilesOnTarget(hwnd, HDROP{static_cast<uint64_t>(wParam)});
        return 0;
    case WM_CANCELMODE:
        // The capture is left alone when another window holds it.
        if (s.capture == hwnd) {
            ReleaseCapture();
        }
        return 0;
    default:
        return 0;
    }
}
