// Starting programs: an argument vector, never a shell string.
#pragma once

#include <string>
#include <vector>

namespace base {

enum class WindowMode { Normal, Hidden };

// Starts argv[0] (searched on PATH when it has no '/'), waits for it without a
// limit and returns its exit code, or -1 when it could not be started or died
// of a signal. A hidden start sends its output to /dev/null.
int RunAndWait(const std::vector<std::string>& argv, WindowMode mode = WindowMode::Hidden);

} // namespace base
