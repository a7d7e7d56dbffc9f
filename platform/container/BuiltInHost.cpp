/*
 * Keeps one built-in window inside a control and mirrors the control's state onto it. The setters
 * store a value in the base class first and then push it to the held window if there is one; font
 * and enabled state set earlier are applied when Hold takes a window in. SurfaceMessage joins the
 * two windows: chosen messages go down to the held one, while its notifications and colour
 * requests come up.
 */
#include "platform/container/BuiltInHost.h"

#include "platform/container/ContainerRuntime.h"
#include "platform/controls/Controls.h"

namespace container {

BuiltInHost::BuiltInHost() = default;

BuiltInHost::~BuiltInHost() {
    if (backBrush_) {
        DeleteObject(backBrush_);
    }
}

void BuiltInHost::Hold(HWND window, HWND watchAlso) {
    // The previous window goes first, so the new one must not be the window already held.
    DestroyHeld();
    held_ = window;
    if (!held_) {
        return;
    }
    runtime::WatchForeignChild(held_);
    if (watchAlso) {
        runtime::WatchForeignChild(watchAlso);
    }
    ApplyFont();
    EnableWindow(held_, Enabled() ? TRUE : FALSE);
}

void BuiltInHost::DestroyHeld() {
    // The held window may already have been destroyed along with its parent.
    if (held_ && IsWindow(held_)) {
        DestroyWindow(held_);
    }
    held_ = HWND{};
}

void BuiltInHost::ApplyFont() {
    if (held_) {
        SendMessageW(held_, WM_SETFONT, static_cast<WPARAM>(FontHandle().value), TRUE);
    }
}

void BuiltInHost::SetFont(StdFontPtr value) {
    IntrinsicControl::SetFont(std::move(value));
    ApplyFont();
}

void BuiltInHost::SetBackColor(OLE_COLOR value) {
    IntrinsicControl::SetBackColor(value);
    if (backBrush_) {
        DeleteObject(backBrush_);
    }
    // WM_CTLCOLOR replies lend this brush to the held window for painting, so it stays owned here
    // until the next colour or the destructor.
    backBrush_ = CreateSolidBrush(SysColorToRgb(value));
    if (held_) {
        RedrawWindow(held_, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void BuiltInHost::SetForeColor(OLE_COLOR value) {
    IntrinsicControl::SetForeColor(value);
    if (held_) {
        RedrawWindow(held_, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void BuiltInHost::SetEnabled(bool value) {
    IntrinsicControl::SetEnabled(value);
    if (held_) {
        EnableWindow(held_, value ? TRUE : FALSE);
    }
}

LRESULT BuiltInHost::SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (held_ && PassesOn(message)) {
        return SendMessageW(held_, message, wParam, lParam);
    }
    switch (message) {
    case WM_COMMAND:
        if (held_ && HwndFromParam(lParam) == held_) {
            BusyScope busy(*this);
            HeldNotification(HIWORD(wParam));
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
        HDC dc{static_cast<uint64_t>(wParam)};
        SetTextColor(dc, Enabled() ? SysColorToRgb(ForeColor()) : GetSysColor(COLOR_GRAYTEXT));
        SetBkColor(dc, SysColorToRgb(BackColor()));
        return static_cast<LRESULT>(backBrush_.value);
    }
    case WM_SETFOCUS: {
        // The base class handles the focus first; only then does it move on, and a disabled held
        // window does not get it.
        LRESULT r = IntrinsicControl::SurfaceMessage(message, wParam, lParam);
        if (held_ && IsWindowEnabled(held_)) {
            ::SetFocus(held_);
        }
        return r;
    }
    default:
        return IntrinsicControl::SurfaceMessage(message, wParam, lParam);
    }
}

} // namespace container
