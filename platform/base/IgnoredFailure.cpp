/*
 * Identifies the exception being handled by rethrowing it locally, then prints one line if
 * FERLAN_TRACE is not empty.
 */
#include "platform/base/IgnoredFailure.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace base {

void TraceIgnoredFailure(const char* function, const char* file, unsigned line) noexcept {
    const char* trace = std::getenv("FERLAN_TRACE");
    if (!trace || !*trace) {
        return;
    }
    const char* what = "a failure that is not an exception";
    try {
        if (std::exception_ptr failure = std::current_exception()) {
            std::rethrow_exception(failure);
        }
        what = "nothing";
    } catch (const std::exception& e) {
        // The caller's handler keeps the exception alive, so this pointer is still valid when
        // printed.
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "ferlan: ignored in %s (%s:%u): %s\n", function, file, line, what);
}

} // namespace base
