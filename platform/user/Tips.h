// Tip windows: a window marked as a tip is hidden (not destroyed) when a mouse
// button goes down anywhere, when a menu opens and when a top-level window is
// disabled under a modal one, as desktop tool tips go once the user acts.
#pragma once

#include "platform/user/User.h"

namespace user {

void SetTipWindow(HWND hwnd);
// Hides every tip window of the thread now (a menu calls it as it opens).
void DismissTips();

} // namespace user
