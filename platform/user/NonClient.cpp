// The frame and caption this layer draws for every window that has one, their
// hit test, and the modal loop that moves or sizes a window with the mouse.
#include <algorithm>

#include "platform/user/Internal.h"

namespace user {

namespace {

// The maximise and minimise rectangles are set as a pair: either style bit gives both.
struct Buttons {
    gdi::Rect close, max, min; // window coordinates; empty when absent
};

// Lays the buttons out from the right edge, so the minimise button ends up leftmost. With a border
// of 4, a caption of 20 and a window 200 wide, close spans x 178 to 194, maximise 160 to 176 and
// minimise 144 to 160, each 16 high from y 6. Without a caption or WS_SYSMENU the rectangles stay
// empty.
Buttons CaptionButtons(const Window& w) {
    Buttons b;
    FrameInsets f = FrameOf(w.style, w.exStyle, w.IsChild());
    if (!f.caption || !(w.style & WS_SYSMENU)) {
        return b;
    }
    int size = f.caption - 4;
    int top = f.top - f.caption + 2;
    int right = w.rect.Width() - f.right - 2;
    b.close = gdi::Rect::FromSize(right - size, top, size, size);
    right = b.close.left - 2;
    if (w.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        b.max = gdi::Rect::FromSize(right - size, top, size, size);
        b.min = gdi::Rect::FromSize(b.max.left - size, top, size, size);
    }
    return b;
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void DrawButton(HDC dc, gdi::Rect r, int kind, bool pressed, bool maximized) {
    if (r.IsEmpty()) {
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    // The margin is a quarter of the width, one more when pressed, which draws the glyph smaller:
    // a 16 pixel button leaves 8 pixels for it, or 6 when pressed.
    int m = r.Width() / 4 + (pressed ? 1 : 0);
    int l = r.left + m, t = r.top + m, rr = r.right - m, b = r.bottom - m;
    switch (kind) {
    case 0: // close
        DrawLine(dc, l, t, rr, b);
        DrawLine(dc, l + 1, t, rr + 1, b);
        DrawLine(dc, rr - 1, t, l - 1, b);
        DrawLine(dc, rr, t, l, b);
        break;
    case 1: // maximise / restore
        if (maximized) {
            l += 2;
            b -= 2;
        }
        DrawLine(dc, l, t, rr, t);
        DrawLine(dc, l, t + 1, rr, t + 1);
        DrawLine(dc, l, t, l, b);
        DrawLine(dc, rr - 1, t, rr - 1, b);
        DrawLine(dc, l, b - 1, rr, b - 1);
        break;
    default: // minimise
        DrawLine(dc, l, b - 2, rr - 2, b - 2);
        DrawLine(dc, l, b - 1, rr - 2, b - 1);
        break;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// Works from style bits and system metrics, so painting and hit testing get the same insets for a
// window. The sizing frame wins over the dialog frame, which wins over the thin border; client and
// static edges add to whichever was picked. The third argument is ignored.
FrameInsets FrameOf(DWORD style, DWORD exStyle, bool) {
    FrameInsets f;
    int border = 0;
    if (style & WS_THICKFRAME) {
        border = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        border = GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        border += GetSystemMetrics(SM_CXEDGE);
    }
    if (exStyle & WS_EX_STATICEDGE) {
        border += 1;
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain non-zero
    // test would give a caption to a window that only has a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    f.left = f.right = f.bottom = border;
    f.top = border + f.caption;
    return f;
}

// The order of the tests decides: outside the window or its region, client area, sizing border,
// caption buttons, caption. Whatever remains is plain border. The buttons come from
// CaptionButtons, so a click matches what DrawNonClient drew.
LRESULT NonClientHitTest(HWND h, POINT screen) {
    Window* w = S().FindLive(h);
    if (!w) {
        return HTNOWHERE;
    }
    gdi::Rect wr = WindowRectOnScreen(h);
    if (!wr.Contains(screen)) {
        return HTNOWHERE;
    }
    if (w->region && !w->region->Contains({screen.x - wr.left, screen.y - wr.top})) {
        return HTNOWHERE;
    }
    if (ClientRectOnScreen(h).Contains(screen)) {
        return HTCLIENT;
    }
    gdi::Point p{screen.x - wr.left, screen.y - wr.top};
    FrameInsets f = FrameOf(w->style, w->exStyle, w->IsChild());
    int width = wr.Width(), height = wr.Height();
    int border = f.left;
    if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = p.x < border, right = p.x >= width - border;
        bool top = p.y < border, bottom = p.y >= height - border;
        if (left || right || top || bottom) {
            // Corner zones reach a caption height along each side. With a border of 4 and a corner
            // of 20 in a window 300 wide, the point (10, 2) is top and near left, giving
            // HTTOPLEFT, while (150, 2) gives HTTOP.
            bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
            bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
            if ((top && nearLeft) || (left && nearTop))
                return HTTOPLEFT;
            if ((top && nearRight) || (right && nearTop))
                return HTTOPRIGHT;
            if ((bottom && nearLeft) || (left && nearBottom))
                return HTBOTTOMLEFT;
            if ((bottom && nearRight) || (right && nearBottom))
                return HTBOTTOMRIGHT;
            if (left)
                return HTLEFT;
            if (right)
                return HTRIGHT;
            if (top)
                return HTTOP;
            return HTBOTTOM;
        }
    }
    if (f.caption && p.y >= f.top - f.caption && p.y < f.top && p.x >= border && p.x < width - border) {
        Buttons b = CaptionButtons(*w);
        if (b.close.Contains(p))
            return HTCLOSE;
        if (b.max.Contains(p))
            return HTMAXBUTTON;
        if (b.min.Contains(p))
            return HTMINBUTTON;
        return HTCAPTION;
    }
    return HTBORDER;
}

void DrawNonClient(HWND h) {
    State& s = S();
    Window* w = s.FindLive(h);
    if (!w) {
        return;
    }
    FrameInsets f = FrameOf(w->style, w->exStyle, w->IsChild());
    if (!f.left && !f.top && !f.right && !f.bottom) {
        return;
    }
    HDC dc = GetWindowDC(h);
    if (!dc) {
        return;
    }
    w = s.FindLive(h);
    int width = w->rect.Width(), height = w->rect.Height();
    RECT all{0, 0, width, height};
    int edge = (w->exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
    // f.left adds up frame, client edge and static edge; taking the last two away leaves the frame
    // alone. With f.left 6 and a client edge of 2, frame is 4.
    int frame = f.left - edge - ((w->exStyle & WS_EX_STATICEDGE) ? 1 : 0);
    if (frame > 0) {
        if (frame == 1) {
            FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
        } else {
            RECT band = all;
            // Fills the band with one-pixel rings from the outside in. The raised edge goes on
            // afterwards, since the rings would paint over it.
            for (int i = 0; i < frame; ++i) {
                FrameRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
                InflateRect(&band, -1, -1);
            }
            RECT outer = all;
            DrawEdge(dc, &outer, EDGE_RAISED, BF_RECT);
        }
    }
    if (f.caption) {
        bool active = s.active == h || (w->IsChild() && s.active == TopLevelOf(h));
        RECT cap{frame, f.top - f.caption, width - frame, f.top - 1};
        FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT line{frame, f.top - 1, width - frame, f.top};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
        int x = cap.left + 3;
        HICON icon = w->iconSmall ? w->iconSmall : w->cls->iconSmall ? w->cls->iconSmall : w->iconBig;
        if (icon && (w->style & WS_SYSMENU)) {
            int size = GetSystemMetrics(SM_CXSMICON);
            DrawIconEx(dc, x, cap.top + (cap.bottom - cap.top - size) / 2, icon, size, size, 0, HBRUSH{},
                       DI_NORMAL);
            x += size + 3;
        }
        Buttons b = CaptionButtons(*w);
        // The text ends two pixels before the leftmost button: minimise if present, else close,
        // else the caption's right end.
        RECT text{x, cap.top,
                  (b.min.IsEmpty() ? b.close.IsEmpty() ? cap.right : b.close.left : b.min.left) - 2,
                  cap.bottom};
        LOGFONTW lf;
        lf.lfHeight = -12;
        lf.lfWeight = FW_BOLD;
        lf.lfCharSet = GB2312_CHARSET;
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        DeleteObject(font);
        DrawButton(dc, b.close, 0, w->ncPressed == HTCLOSE, false);
        DrawButton(dc, b.max, 1, w->ncPressed == HTMAXBUTTON, (w->style & WS_MAXIMIZE) != 0);
        DrawButton(dc, b.min, 2, w->ncPressed == HTMINBUTTON, false);
    }
    if (edge) {
        RECT inner{f.left - edge, f.top - edge, width - f.right + edge, height - f.bottom + edge};
        DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
    }
    ReleaseDC(h, dc);
}

// Runs its own message loop and returns when the drag has ended. A call made while such a loop
// runs returns at once, as one flag serves all windows.
void RunMoveSizeLoop(HWND h, WPARAM command, POINT start) {
    State& s = S();
    Window* w = s.FindLive(h);
    if (!w || s.inMoveLoop) {
        return;
    }
    // The low four bits carry the edge and are masked off: 0xF008 splits into SC_SIZE and edge 8,
    // WMSZ_BOTTOMRIGHT. A size command with no edge, or for a window without a sizing frame, is
    // dropped.
    WPARAM kind = command & 0xFFF0;
    WPARAM edge = kind == SC_SIZE ? (command & 0x0F) : 0;
    if (kind == SC_SIZE && (!edge || !(w->style & WS_THICKFRAME))) {
        return;
    }
    // Clears the flag on each way out from here. It is declared after the early returns, so that a
    // refused nested call leaves the outer loop's flag alone.
    struct Flag {
        ~Flag() { S().inMoveLoop = false; }
    } flag;
    s.inMoveLoop = true;
    Send(h, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(h);
    gdi::Rect origin;
    if ((w = s.FindLive(h)) != nullptr) {
        origin = w->rect;
    }
    int minW = GetSystemMetrics(SM_CXMINTRACK), minH = GetSystemMetrics(SM_CYMINTRACK);
    for (;;) {
        if (!s.FindLive(h) || GetCapture() != h) {
            break;
        }
        // The press may already be over when the loop starts; what is queued still counts.
        if (s.input.empty() && !(s.asyncKeys[VK_LBUTTON] & 0x80)) {
            break;
        }
        MSG m;
        // GetMessageW returns zero for WM_QUIT. The quit is posted again with its exit code so
        // that the outer message loop sees it too.
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            // Measured from where the drag started and applied to the original rectangle, not the
            // last one, so changes made by a limit or a handler do not add up from move to move.
            int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
            RECT r = origin;
            if (kind == SC_MOVE) {
                r = origin.Offset(dx, dy);
                Send(h, WM_MOVING, 0, PointerParam(&r));
            } else {
                // Only the dragged edge moves, and it stops where the minimum size is reached:
                // with left 100, right 300 and a minimum of 120, dx 150 gives min(250, 180), so
                // left becomes 180.
                if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
                    r.left = std::min(r.left + dx, r.right - minW);
                if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
                    r.right = std::max(r.right + dx, r.left + minW);
                if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
                    r.top = std::min(r.top + dy, r.bottom - minH);
                if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
                    r.bottom = std::max(r.bottom + dy, r.top + minH);
                Send(h, WM_SIZING, edge, PointerParam(&r));
            }
            // WM_MOVING and WM_SIZING hand over r itself, so a handler can adjust the rectangle
            // before it is applied.
            SetWindowPos(h, HWND{}, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            break;
        }
        // Escape puts back the starting rectangle; button release and Enter keep the last one
        // applied.
        if (m.message == WM_KEYDOWN && m.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            SetWindowPos(h, HWND{}, origin.left, origin.top, origin.Width(), origin.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == static_cast<WPARAM>(VK_RETURN)) {
            break;
        }
        // Other mouse and key messages in these ranges are swallowed, so a drag does not double as
        // input to a window.
        if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
            (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)) {
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (GetCapture() == h) {
        ReleaseCapture();
    }
    // The flag is still set here, so a handler cannot start a second loop from this message.
    Send(h, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace user
