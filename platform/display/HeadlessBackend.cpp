/*
 * Turns timed waits into jumps of the virtual clock and leaves untimed ones to the idle handler.
 */
#include "platform/display/HeadlessBackend.h"

namespace display {

bool HeadlessBackend::Wait(std::optional<uint64_t> timeoutMs) {
    if (timeoutMs) {
        if (waited_) {
            waited_(*timeoutMs);
        }
        now_ += *timeoutMs;
        return true;
    }
    return idle_ ? idle_() : false;
}

} // namespace display
