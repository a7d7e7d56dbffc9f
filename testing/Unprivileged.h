// Running a step as a user whom file permissions stop. The tests may run as
// the superuser, whom they do not: then the step runs in a child process that
// has become the unprivileged user 65534 ("nobody"); otherwise it runs here.
//
//     EXPECT_EQ(testsupport::RunUnprivileged([&] { return Readable(file) ? 1 : 0; }), 0);
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// The step's result (0 to 254), or -1 when the child could not become that
// user or did not end normally.
inline int RunUnprivileged(const std::function<int()>& step) {
    if (::geteuid() != 0)
        return step();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(255);
        ::_exit(step());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace testsupport
