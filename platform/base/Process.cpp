/*
 * Runs other programs from an argument vector and reports how they ended. Two of the entry points
 * spawn a direct child and collect it with waitpid, one of them draining its standard output
 * through a pipe first. The detached start forks by hand instead: the program ends up as a
 * grandchild's child, so its exit code comes back through a pipe that is polled for a limited
 * time. Failures to start are reported through return values, not exceptions.
 */
#include "platform/base/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// EndProcess leaves through _Exit, which skips the exit handlers where the leak check would
// otherwise run, so it is called by hand.
#define FERLAN_LEAK_CHECK() __lsan_do_leak_check()
#else
#define FERLAN_LEAK_CHECK() ((void)0)
#endif

extern char** environ;

namespace base {

int RunAndWait(const std::vector<std::string>& argv, WindowMode mode) {
    if (argv.empty() || argv[0].empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        // The pointers borrow the strings of argv, which must stay unchanged until the spawn call
        // returns.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In Normal mode the action list stays empty and the child inherits our three standard
    // streams.
    if (mode == WindowMode::Hidden) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    // The error number is the return value here; errno is not the place to look.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so only EINTR is tried again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        int code = WEXITSTATUS(status);
        // posix_spawnp reports a program it could not execute as exit 127.
        return code;
    }
    return -1;
}

namespace {

// argv[0] on PATH, resolved before a fork so that the child only calls exec.
std::string ResolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets an empty last entry count: for "/bin:" start becomes 5, equal to the size, and
    // the empty rest is tried as the current directory.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Exit codes lie in 0 to 255, so -1 cannot be mistaken for one.
int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return ExitCodeOf(status);
}

} // namespace

std::optional<std::string> RunAndRead(const std::vector<std::string>& argv, std::size_t limit) {
    if (argv.empty() || argv[0].empty()) {
        return std::nullopt;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps both original ends out of the program; the copy that dup2 places on
    // descriptor 1 does not carry the flag and survives.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string text;
    bool tooLong = false;
    char buffer[4096];
    // The end of the data shows only once every write end is closed, which is why ours is closed
    // before this loop.
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        // Read on to the end, so that the program is not left blocked on a full pipe.
        if (!tooLong && text.size() + static_cast<std::size_t>(n) <= limit) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else {
            tooLong = true;
        }
    }
    ::close(out[0]);
    // WaitFor stands first so that the child is collected even when its output was too long.
    if (WaitFor(pid) != 0 || tooLong) {
        return std::nullopt;
    }
    return text;
}

DetachedStart StartDetached(const std::vector<std::string>& argv, std::chrono::milliseconds settle) {
    DetachedStart result;
    if (argv.empty() || argv[0].empty()) {
        return result;
    }
    const std::string program = ResolveProgram(argv[0]);
    if (program.empty()) {
        return result;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2];
    if (null < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        if (null >= 0) {
            ::close(null);
        }
        return result;
    }
    // The first child starts a new session and leaves at once; its child, no
    // longer ours, starts the program, waits for it and writes its exit code
    // into the pipe. Between fork and exec only async-signal-safe calls.
    const pid_t first = ::fork();
    if (first == 0) {
        ::setsid();
        const pid_t watcher = ::fork();
        // The exit code tells the caller's WaitFor whether the watcher could be forked.
        if (watcher != 0) {
            ::_exit(watcher < 0 ? 1 : 0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(program.c_str(), args.data());
            ::_exit(127);
        }
        // -2 means that the last fork failed; it lies outside what ExitCodeOf can return. A failed
        // exec arrives as 127 instead.
        int code = -2;
        if (child > 0) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            code = ExitCodeOf(status);
        }
        ssize_t written = ::write(report[1], &code, sizeof code);
        ::_exit(written == sizeof code ? 0 : 1);
    }
    ::close(report[1]);
    ::close(null);
    if (first < 0 || WaitFor(first) != 0) {
        ::close(report[0]);
        return result;
    }
    pollfd wait{report[0], POLLIN, 0};
    int ready = 0;
    // A fixed deadline keeps interruptions from stretching the wait: with 500 ms to settle and a
    // signal after 200, the next poll gets about 300.
    const auto deadline = std::chrono::steady_clock::now() + settle;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A negative timeout would make poll wait without end, so a passed deadline becomes 0.
        ready = ::poll(&wait, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (ready >= 0 || errno != EINTR) {
            break;
        }
    }
    // No report in time, or a failed poll, both count as still running.
    if (ready <= 0) {
        ::close(report[0]);
        result.outcome = DetachedStart::Outcome::Running;
        return result;
    }
    int code = -2;
    ssize_t n = 0;
    do {
        n = ::read(report[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A watcher that died without writing gives a read of 0 bytes; the result then keeps its
    // NotStarted default.
    if (n != sizeof code || code == -2) {
        return result;
    }
    result.outcome = DetachedStart::Outcome::Exited;
    result.exitCode = code;
    return result;
}

void EndProcess(int code) {
    // _Exit does not promise to flush stdio buffers, so pending output is written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    FERLAN_LEAK_CHECK();
    std::_Exit(code);
}

} // namespace base
