// mdlKeyboardHook: the thread's keyboard hook shared by its text boxes.
//
// Text boxes register when they start editing at run time and unregister when
// they end; the hook is installed while at least one box of the thread is
// registered. It watches the presses of Up, Down, Left, Right, Page Up,
// Page Down and Home and delivers each to the active text box (the one whose
// edit window last got the focus) while that box's edit window has the focus:
// UniTextBox::ForwardNavigationKey raises KeyDown for Up and Down in a
// single-line box and otherwise sends the key to the edit window. The box
// then keeps the key's own dispatch from the edit, so that the key acts once.
// Releases and other keys are never delivered, and the hook never swallows a
// key: the next hook always gets it, also when a handler failed.
//
// Everything is per thread. The registry holds plain pointers that the boxes
// remove when they end (UnregisterTextBox, ForgetTextBox).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/user/User.h"

namespace lintavo {

class UniTextBox;

namespace mdlKeyboardHook {

extern thread_local HHOOK hKeyboardHook;
// The registered boxes and their own windows (hWnd), in the order they came.
extern thread_local std::vector<UniTextBox*> TextBoxPtrs;
extern thread_local std::vector<HWND> TextBoxHwnds;
// The box whose edit window last got the focus; null at start and once it ended.
extern thread_local UniTextBox* ActiveTextBox;

inline int32_t TextBoxCount() {
    return static_cast<int32_t>(TextBoxPtrs.size());
}

// Adds a box (a second registration is ignored); the first installs the hook.
void RegisterTextBox(UniTextBox& box);
// Removes a box; the hook goes when none is left (also when the box was not there).
void UnregisterTextBox(UniTextBox& box);
// The box ends: it is no longer the active box.
void ForgetTextBox(const UniTextBox& box);

LRESULT KeyboardProc(int code, WPARAM wParam, LPARAM lParam);

} // namespace mdlKeyboardHook
} // namespace lintavo
