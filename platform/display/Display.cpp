/*
 * Picks a display backend and hands its ownership to the window manager. A kind given by the
 * caller comes before the environment, and any other value of the variable counts as no choice.
 */
#include "platform/display/Display.h"

#include <cstdlib>
#include <string>

#include "platform/display/HeadlessBackend.h"
#include "platform/display/SdlBackend.h"
#include "platform/user/WindowManager.h"

namespace display {

BackendKind ChosenBackend() {
    const char* choice = std::getenv("FERLAN_DISPLAY");
    if (choice && std::string(choice) == "headless") {
        return BackendKind::Headless;
    }
    if (choice && std::string(choice) == "sdl") {
        return BackendKind::Sdl;
    }
    // A variable set to an empty text counts as unset.
    bool display = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                   (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    return display ? BackendKind::Sdl : BackendKind::Headless;
}

BackendKind StartDisplay(std::optional<BackendKind> kind) {
    BackendKind want = kind ? *kind : ChosenBackend();
    if (want == BackendKind::Sdl) {
        // Create gives null when SDL cannot start; control then falls through to the headless
        // backend below.
        if (auto sdl = SdlBackend::Create()) {
            user::WindowManager::Reset(std::move(sdl));
            return BackendKind::Sdl;
        }
    }
    user::WindowManager::Reset(std::make_unique<HeadlessBackend>());
    return BackendKind::Headless;
}

} // namespace display
