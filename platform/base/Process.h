// Starting programs: an argument vector, never a shell string.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace base {

enum class WindowMode { Normal, Hidden };

// Starts argv[0] (searched on PATH when it has no '/'), waits for it without a
// limit and returns its exit code, or -1 when it could not be started or died
// of a signal. A hidden start sends its output to /dev/null.
int RunAndWait(const std::vector<std::string>& argv, WindowMode mode = WindowMode::Hidden);

// Runs a program hidden and hands back what it wrote to its standard output
// when it exits with 0; nothing when it could not be started, failed, or
// wrote more than `limit` bytes.
std::optional<std::string> RunAndRead(const std::vector<std::string>& argv, std::size_t limit);

// How a detached start went within its settling time.
struct DetachedStart {
    enum class Outcome { Running, Exited, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1; // for Exited: the exit code, -1 when it died of a signal
};

// Starts a program hidden, in a session of its own and not a child of ours,
// so that it outlives the caller and is never waited for beyond `settle`:
// when it ends within that time its exit code is handed back, otherwise it is
// still running. Desktop launchers report a missing handler at once and keep
// running only while the program they started runs.
DetachedStart StartDetached(const std::vector<std::string>& argv, std::chrono::milliseconds settle);

// Ends the process at once with `code`: what still lives (windows, databases)
// ends with the process, no destructor runs. A build with the leak checker
// runs it first, and a leak ends the process with the checker's failure.
[[noreturn]] void EndProcess(int code);

} // namespace base
