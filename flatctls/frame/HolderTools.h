// What the suite's holding controls (the frame, the tab control) and its
// rounded controls share: taking a control into the holder at run time, and
// the window region with 2 × 2 rounded corners.
#pragma once

#include <functional>

#include "platform/container/Control.h"
#include "platform/user/User.h"

namespace quensel {

// Makes the window of `obj` a child of `holder`'s window, runs `attach` (which
// fits it into the body) and shows it. A control of the same host as the
// holder (`host`, the collection the holder is listed in) is recorded inside
// the holder, so that it is placed, shown and grouped with it; any other
// window only moves. An object without a window is left as it is; a step that
// fails leaves the rest undone, and no error comes back.
void ArrestInto(container::Control& holder, container::ControlContainer* host, container::Object* obj,
                const std::function<void()>& attach);

// Gives the window the rounded region (0, 0)-(width + 1, height + 1) with
// 2 × 2 corner ellipses, or the rectangle (0, 0)-(width, height) when
// `rounded` is false; the window owns it. Nothing without a window.
void SetRoundedRegion(HWND hwnd, SIZE size, bool rounded = true);

} // namespace quensel
