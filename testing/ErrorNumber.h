// The number of the ErrorInfo that a call throws, for tests that check which
// error a member raises: 0 when it throws none.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/ErrorInfo.h"

namespace testsupport {

inline int32_t ErrorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const base::ErrorInfo& e) {
        return e.Number();
    }
    return 0;
}

} // namespace testsupport
