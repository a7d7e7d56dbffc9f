/*
 * Turns window messages into one hover or leave event per armed period. AttachMouseTracking picks
 * a method and registers for its messages, StartMouseTracking arms a period, and WindowProc ends
 * it and raises the event. The flag useCapture_ selects the same branch when attaching, arming and
 * detaching, so it must not change while a window is tracked. The capture method raises MouseLeave
 * only, because it does not register for WM_MOUSEHOVER.
 */
#include "flatctls/frame/cMouseTrack.h"

#include "flatctls/frame/mdlSubclass.h"
#include "platform/container/InputState.h"

namespace quensel {

namespace {

constexpr UINT kCaptureMessages[] = {WM_MOUSEMOVE, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};

// Asks for hover and leave together, so one call to the system covers both ways a period can end.
TRACKMOUSEEVENT Record(HWND hwnd) {
    TRACKMOUSEEVENT tme; // the record's own size
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = hwnd;
    tme.dwHoverTime = HOVER_DEFAULT;
    return tme;
}

} // namespace

cMouseTrack::~cMouseTrack() {
    DetachMouseTracking();
}

int32_t cMouseTrack::ChooseMethod(const SystemVersion& system) {
    if ((system.PlatformId == 2 && system.MajorVersion > 3) || system.MajorVersion >= 5) {
        return 0;
    }
    if (system.CommonControls) {
        const auto& v = *system.CommonControls;
        if (v.Major > 4 || (v.Major == 4 && v.Minor >= 72)) {
            return 1;
        }
    }
    return 2;
}

cMouseTrack::SystemVersion cMouseTrack::ThisSystem() {
    SystemVersion v;
    v.PlatformId = 2;
    v.MajorVersion = 6;
    v.CommonControls = SystemVersion::Version{6, 0};
    return v;
}

void cMouseTrack::AttachMouseTracking(const container::Object* objTo, int32_t eForceMethod) {
    // The previous attachment leaves by the messages of its own method.
    DetachMouseTracking();
    method_ = eForceMethod == -1 ? ChooseMethod(ThisSystem()) : eForceMethod;
    useCommonControls_ = method_ == 1;
    useCapture_ = method_ == 2;
    tracked_ = container::HwndOf(objTo);
    // The method is already stored at this point, so Method() reports the new choice even when
    // nothing is attached.
    if (!tracked_) {
        return;
    }
    if (useCapture_) {
        for (UINT m : kCaptureMessages) {
            mdlSubclass::AttachMessageClient(*this, tracked_, m);
        }
        parent_ = container::HwndOf(container::ParentOf(objTo));
        mdlSubclass::AttachMessageClient(*this, parent_, WM_ACTIVATE);
    } else {
        mdlSubclass::AttachMessageClient(*this, tracked_, WM_MOUSEHOVER);
        mdlSubclass::AttachMessageClient(*this, tracked_, WM_MOUSELEAVE);
    }
    // Needed with every method, so that the registrations are dropped before the tracked window's
    // handle dies.
    mdlSubclass::AttachMessageClient(*this, tracked_, WM_DESTROY);
}

void cMouseTrack::StartMouseTracking() {
    // A second call within a period changes nothing; code that wants to arm again must clear
    // tracking_ first.
    if (tracking_ || !tracked_) {
        return;
    }
    if (useCommonControls_) {
        TRACKMOUSEEVENT tme = Record(tracked_);
        _TrackMouseEvent(&tme);
    } else if (useCapture_) {
        SetCapture(tracked_);
    } else {
        TRACKMOUSEEVENT tme = Record(tracked_);
        TrackMouseEvent(&tme);
    }
    tracking_ = true;
}

void cMouseTrack::DetachMouseTracking() {
    if (!tracked_) {
        return;
    }
    if (useCapture_) {
        // Must run while tracked_ is still set, as the capture is released only if that window
        // holds it.
        ReleaseOwnCapture();
        for (UINT m : kCaptureMessages) {
            mdlSubclass::DetachMessageClient(*this, tracked_, m);
        }
        if (parent_) {
            mdlSubclass::DetachMessageClient(*this, parent_, WM_ACTIVATE);
        }
    } else {
        mdlSubclass::DetachMessageClient(*this, tracked_, WM_MOUSEHOVER);
        mdlSubclass::DetachMessageClient(*this, tracked_, WM_MOUSELEAVE);
    }
    mdlSubclass::DetachMessageClient(*this, tracked_, WM_DESTROY);
    // Clearing the handle makes a second detach return at once, for instance from the destructor
    // after WM_DESTROY.
    tracked_ = HWND{};
    parent_ = HWND{};
}

// Only the capture this object took: another window's capture stays.
void cMouseTrack::ReleaseOwnCapture() const {
    if (tracked_ && GetCapture() == tracked_) {
        ReleaseCapture();
    }
}

LRESULT cMouseTrack::WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
    switch (iMsg) {
    case WM_DESTROY:
        if (hWnd == tracked_) {
            DetachMouseTracking();
        }
        break;
    case WM_ACTIVATE:
        // Only the capture method registers for this message, on the parent. Any change of the
        // parent's activation, gain or loss, ends an armed period.
        if (tracking_) {
            tracking_ = false;
            ReleaseOwnCapture();
            MouseLeave();
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        MouseMessage(iMsg, lParam);
        break;
    case WM_MOUSEHOVER: {
        // Cleared before the event is raised, so a handler can call StartMouseTracking at once to
        // arm the next period.
        tracking_ = false;
        int32_t buttons = container::ButtonState(wParam);
        int32_t shift = container::ShiftState(wParam);
        // The position is packed in one number, x in the low 16 bits and y above them: 0x00140032
        // gives x 50 and y 20.
        const auto l = static_cast<int32_t>(lParam);
        float x = static_cast<float>(l & 0xFFFF);
        float y = static_cast<float>(l / 65536);
        MouseHover(buttons, shift, x, y);
        break;
    }
    case WM_MOUSELEAVE:
        tracking_ = false;
        MouseLeave();
        break;
    }
    return 0;
}

// The capture method: a message from outside the window ends the period once
// no button is held; a button released inside arms the next period.
void cMouseTrack::MouseMessage(UINT iMsg, LPARAM lParam) {
    const auto l = static_cast<int32_t>(lParam);
    POINT p{l & 0xFFFF, l / 65536};
    RECT client{};
    GetClientRect(tracked_, &client);
    bool inside = false;
    if (PtInRect(&client, p)) {
        POINT screen = p;
        ClientToScreen(tracked_, &screen);
        // Being within the client rectangle is not enough: another window may cover that point,
        // and then the mouse counts as outside.
        inside = WindowFromPoint(screen) == tracked_;
    }
    if (!inside) {
        // While a button is held the period goes on, so dragging out of the window raises
        // MouseLeave only after the release.
        if (GetAsyncKeyState(VK_LBUTTON) == 0 && GetAsyncKeyState(VK_MBUTTON) == 0 &&
            GetAsyncKeyState(VK_RBUTTON) == 0) {
            tracking_ = false;
            ReleaseOwnCapture();
            MouseLeave();
        }
    } else if (iMsg != WM_MOUSEMOVE) {
        // StartMouseTracking returns early while the flag is true, so it is cleared first; the
        // call then takes the capture again after the button release.
        tracking_ = false;
        StartMouseTracking();
    }
}

} // namespace quensel
