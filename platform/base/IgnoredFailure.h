// Failures that are ignored on purpose: a tip that cannot be shown, a focus that
// cannot be set, a step of a layout whose failing steps are skipped.
//
// They leave no mark on what the user sees, so each one can be traced: with
// FERLAN_TRACE set in the environment, one line naming the place and the failure
// goes to standard error.
#pragma once

#include <utility>

namespace base {

// Called inside a catch handler that drops what it caught. The place is the
// caller's (the compilers' built-ins, which every compiler of the build has).
void TraceIgnoredFailure(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                         unsigned line = __builtin_LINE()) noexcept;

// Runs `step`; a failure it raises is traced and dropped. Returns whether the step ran through.
template <class Step>
bool IgnoreFailure(Step&& step, const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                   unsigned line = __builtin_LINE()) noexcept {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        TraceIgnoredFailure(function, file, line);
        return false;
    }
}

} // namespace base
