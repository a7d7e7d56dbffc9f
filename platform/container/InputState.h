// The Button and Shift arguments of the input events, read once for every
// control that raises them (surfaces, the text box, hooks on foreign windows).
//
//   Button: 1 left, 2 right, 4 middle (every button held, or the one that
//           went down or up, as the event says);
//   Shift:  1 Shift, 2 Ctrl, 4 Alt.
//
// Also the one list of the mouse messages the container makes events of.
#pragma once

#include <cstdint>

#include "platform/user/User.h"

namespace container {

inline constexpr int16_t vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
inline constexpr int16_t vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

// When the keyboard is read: as of the message being handled (the container's
// own events), or as of this moment (what a hook reads at once).
enum class KeyStateAt { Message, Now };

// Shift from the keyboard: Shift, Ctrl and Alt.
inline int16_t ShiftState(KeyStateAt at = KeyStateAt::Message) {
    auto down = [at](int vk) { return (at == KeyStateAt::Now ? GetAsyncKeyState(vk) : GetKeyState(vk)) < 0; };
    return static_cast<int16_t>((down(VK_SHIFT) ? vbShiftMask : 0) | (down(VK_CONTROL) ? vbCtrlMask : 0) |
                                (down(VK_MENU) ? vbAltMask : 0));
}

// Shift from a mouse message's key flags: Shift and Ctrl (the flags carry no Alt).
inline int16_t ShiftState(WPARAM mouseKeys) {
    return static_cast<int16_t>(((mouseKeys & MK_SHIFT) ? vbShiftMask : 0) |
                                ((mouseKeys & MK_CONTROL) ? vbCtrlMask : 0));
}

// The buttons a mouse message's key flags hold.
inline int16_t ButtonState(WPARAM mouseKeys) {
    return static_cast<int16_t>(((mouseKeys & MK_LBUTTON) ? vbLeftButton : 0) |
                                ((mouseKeys & MK_RBUTTON) ? vbRightButton : 0) |
                                ((mouseKeys & MK_MBUTTON) ? vbMiddleButton : 0));
}

// The button of a button message (WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK): the
// one that went down or came up, which a release's key flags no longer carry.
constexpr int16_t ButtonOf(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return vbLeftButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return vbRightButton;
    default:
        return vbMiddleButton;
    }
}

// A button going down (a double click's second press included).
constexpr bool IsMousePress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}
constexpr bool IsMouseRelease(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}
// WM_MOUSEMOVE and the messages of the three buttons: what becomes MouseMove,
// MouseDown, MouseUp, Click and DblClick.
constexpr bool IsMouseEventMessage(UINT message) {
    return message == WM_MOUSEMOVE || IsMousePress(message) || IsMouseRelease(message);
}

} // namespace container
