// The container's tips: the ToolTipText of a control shown in a small tip
// window under the pointer.
//
// Once any control has a ToolTipText, the container watches the mouse and the
// keyboard of its thread. When the pointer comes to rest on a control whose
// ToolTipText is not empty (a windowless control at the point first, else
// the innermost control around the window under the pointer that has one),
// the tip appears after the window manager's hover delay
// (SPI_GETMOUSEHOVERTIME), just below the pointer. It goes when the pointer
// leaves that control, on a press of any mouse button and on a key; it comes
// back only once the pointer has moved to another control and rested there.
// A control with an empty ToolTipText shows none.
#pragma once

#include <string>

#include "platform/user/User.h"

namespace container {

// Starts watching the mouse and keys for tips (again after a reset of the
// window manager); SetToolTipText calls it.
void EnsureToolTips();
// The tip window shown now (null when none) and its text.
HWND ToolTipWindow();
std::u16string ToolTipShownText();

} // namespace container
