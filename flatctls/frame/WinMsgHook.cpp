/*
 * Watches one window through a subclass link and raises WinMsg for the messages that pass the
 * filters. SetBegin and Sethw lead to StartHook and StopHook, which keep begin_, link_ and the
 * window's slot in step. Once joined, the window's messages enter HookProc, which asks Matches and
 * then swallows the message or passes it down the chain.
 */
#include "flatctls/frame/WinMsgHook.h"

#include <string_view>

#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Text.h"

namespace quensel {

namespace {

// The window's single hook slot, shared with Lintavo's hook object: a window
// holds at most one hook of either kind.
constexpr std::string_view kHookSlot = "quensel.WinMsgHook";
constexpr std::string_view kLintavoHookSlot = "lintavo.cHookClass";

bool SlotTaken(HWND hwnd) {
    return user::GetWindowSlot(hwnd, kHookSlot) || user::GetWindowSlot(hwnd, kLintavoHookSlot);
}

} // namespace

WinMsgHook::WinMsgHook() {
    SetTraits(container::ControlTraits::InvisibleAtRuntime | container::ControlTraits::NoUIActivate |
              container::ControlTraits::CannotGetFocus);
}

WinMsgHook::~WinMsgHook() {
    StopHook();
}

void WinMsgHook::Sethw(HWND value) {
    // StartHook reads hw_, so the new handle is stored between the two calls. Once a window has
    // been joined, StopHook clears begin_, and StartHook sets it again only if the new window's
    // slot is free.
    if (begin_ && value != hw_) {
        StopHook();
        hw_ = value;
        StartHook();
    } else {
        hw_ = value;
    }
    PropertyChanged(u"hW");
}

void WinMsgHook::SetuMsg(int32_t value) {
    Let(uMsg_, value, u"uMsg");
}

void WinMsgHook::SetwParam(int64_t value) {
    Let(wParam_, value, u"wParam");
}

void WinMsgHook::SetlParam(int64_t value) {
    Let(lParam_, value, u"lParam");
}

void WinMsgHook::SetdefWinPro(bool value) {
    Let(defWinPro_, value, u"defWinPro");
}

void WinMsgHook::SetBegin(bool value) {
    if (value != begin_) {
        if (value) {
            StartHook();
        } else {
            StopHook();
        }
    }
    PropertyChanged(u"Begin");
}

void WinMsgHook::AttachMsg(int32_t lMsg) {
    // The marks on both sides keep one number from matching inside another: with 15 attached the
    // list is "#15#", and a search for "#5#" finds nothing.
    uMsgs_ += u"#" + base::U16(std::to_string(lMsg)) + u"#";
}

void WinMsgHook::StartHook() {
    if (hw_ && SlotTaken(hw_)) {
        return;
    }
    // Set ahead of the window test, because Sethw starts a hook only while begin_ is true.
    begin_ = true;
    if (!hw_ || !IsWindow(hw_)) {
        // Armed: the window set later is hooked.
        return;
    }
    user::Subclass joined(hw_, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return HookProc(h, m, w, l); });
    if (!joined.Attached()) {
        return;
    }
    link_ = std::move(joined);
    user::SetWindowSlot(hw_, kHookSlot, true);
    saved_ = true;
}

void WinMsgHook::StopHook() {
    if (!saved_) {
        return;
    }
    begin_ = false;
    // After WM_NCDESTROY the link is already reset while saved_ stays true, so the slot is removed
    // only while a link exists.
    if (link_.Attached()) {
        user::RemoveWindowSlot(link_.Window(), kHookSlot);
    }
    link_.Reset();
}

// The list and uMsg_ are alternatives, but both parameter filters must hold as well. With 15
// attached and uMsg_ at 5, messages 5 and 15 pass; at -1 every number does.
bool WinMsgHook::Matches(HWND hWnd, UINT message, WPARAM w, LPARAM l) const {
    const bool listed = uMsgs_.find(u"#" + base::U16(std::to_string(message)) + u"#") != std::u16string::npos;
    const bool wanted = listed || uMsg_ == -1 || static_cast<int64_t>(message) == uMsg_;
    const bool lOk = lParam_ == -1 || static_cast<int64_t>(l) == lParam_;
    const bool wOk = wParam_ == -1 || static_cast<int64_t>(w) == wParam_;
    return wanted && lOk && wOk && hWnd == hw_;
}

LRESULT WinMsgHook::HookProc(HWND hWnd, UINT message, WPARAM w, LPARAM l) {
    // Handled ahead of Matches, so this message never raises WinMsg, even with uMsg_ at -1.
    if (message == WM_NCDESTROY) {
        // The window goes: the hook ends with it, and nothing calls in again.
        const LRESULT result = DefSubclassProc(hWnd, message, w, l);
        user::RemoveWindowSlot(hWnd, kHookSlot);
        begin_ = false;
        link_.Reset();
        return result;
    }
    if (Matches(hWnd, message, w, l)) {
        WinMsg(hWnd, message, w, l);
        if (!defWinPro_) {
            return 0;
        }
    }
    // A WinMsg handler may have destroyed the window, so the handle is tested again before the
    // message goes on.
    return IsWindow(hWnd) ? DefSubclassProc(hWnd, message, w, l) : 0;
}

void WinMsgHook::UserControl_Resize() {
    // A fixed 480-twip square on the design surface.
    base::IgnoreFailure([&] {
        const double side = ScaleY(480, container::vbTwips, container::vbContainerSize);
        // A side that is already right is not set again, so a Resize caused by the setting finds
        // nothing left to do.
        if (Height() != side) {
            SetHeight(side);
        }
        const double across = ScaleX(480, container::vbTwips, container::vbContainerSize);
        if (Width() != across) {
            SetWidth(across);
        }
    });
}

} // namespace quensel
