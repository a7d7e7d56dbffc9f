// Choosing the display backend when the program starts.
//
// FERLAN_DISPLAY=headless or sdl chooses; without it the SDL backend is used
// where a display exists (DISPLAY or WAYLAND_DISPLAY set) and the headless one
// elsewhere. The choice resets the window manager, so it comes before the
// first window.
#pragma once

#include <optional>

namespace display {

enum class BackendKind { Headless, Sdl };

BackendKind ChosenBackend();
// Installs a backend (the chosen one when none is given); falls back to the
// headless backend when SDL cannot start. Returns the one in use.
BackendKind StartDisplay(std::optional<BackendKind> kind = std::nullopt);

} // namespace display
