/*
 * Checks that IgnoreFailure swallows whatever a step throws, reports whether the step ran through,
 * and writes one line to standard error only when FERLAN_TRACE is set to a non-empty value. Each
 * case sets the variable through TraceSetting, captures standard error and compares the line. A
 * last test calls TraceIgnoredFailure directly from a handler.
 */
#include "platform/base/IgnoredFailure.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "platform/base/ErrorInfo.h"

namespace {

// Sets the variable for one scope, or unsets it for nullptr, and puts the former state back at the
// end, also when an assertion leaves the test early.
struct TraceSetting {
    explicit TraceSetting(const char* value) {
        if (const char* old = std::getenv("FERLAN_TRACE")) {
            // The text is copied because the pointer from getenv may not outlive the setenv below.
            saved = old;
            had = true;
        }
        if (value) {
            setenv("FERLAN_TRACE", value, 1);
        } else {
            unsetenv("FERLAN_TRACE");
        }
    }
    ~TraceSetting() {
        if (had) {
            setenv("FERLAN_TRACE", saved.c_str(), 1);
        } else {
            unsetenv("FERLAN_TRACE");
        }
    }
    std::string saved;
    // Tells a variable that was set to an empty text from one that was not set at all; saved is
    // empty in both cases.
    bool had = false;
};

void ThrowNumbered() {
    throw base::ErrorInfo(5, u"无效的过程调用");
}

} // namespace

// What an ignored failure leaves on standard error, with the trace on and off.
TEST(IgnoredFailure, IsDroppedAndTracedOnlyWhenAsked) {
    struct Case {
        const char* trace;
        void (*step)();
        bool ranThrough;
        const char* line; // expected part of the trace line; nullptr: nothing written
    };
    // A thrown int has no message, so a fixed text stands in for it. An empty variable counts as
    // off, just like an unset one.
    const Case cases[] = {
        {"1", [] { throw std::runtime_error("disk gone"); }, false, "): disk gone\n"},
        {"1", ThrowNumbered, false, "): 无效的过程调用\n"},
        {"1", [] { throw 42; }, false, "): a failure that is not an exception\n"},
        {"1", [] {}, true, nullptr},
        {nullptr, [] { throw std::runtime_error("disk gone"); }, false, nullptr},
        {"", [] { throw std::runtime_error("disk gone"); }, false, nullptr},
    };
    for (const Case& c : cases) {
        TraceSetting setting(c.trace);
        testing::internal::CaptureStderr();
        const bool ran = base::IgnoreFailure(c.step);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ran, c.ranThrough);
        if (!c.line) {
            EXPECT_EQ(written, "") << (c.trace ? c.trace : "(unset)");
            continue;
        }
        EXPECT_EQ(written.rfind("ferlan: ignored in ", 0), 0u) << written;
        EXPECT_NE(written.find("ignored_failure_test.cpp:"), std::string::npos) << "names the calling place";
        EXPECT_NE(written.find(c.line), std::string::npos) << written;
        // The first line break is also the last character, so there is exactly one line.
        EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line";
    }
}

// Inside a handler that does more than drop the failure, the trace names the handler's own line.
TEST(IgnoredFailure, ATraceFromAHandlerNamesItsPlace) {
    TraceSetting setting("1");
    testing::internal::CaptureStderr();
    int line = 0;
    try {
        ThrowNumbered();
    } catch (...) {
        // The comma keeps __LINE__ and the call on one source line; split over two, the expected
        // number would no longer match the traced one.
        line = __LINE__, base::TraceIgnoredFailure();
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("ignored_failure_test.cpp:" + std::to_string(line) + "): 无效的过程调用"),
              std::string::npos)
        << written;
}
