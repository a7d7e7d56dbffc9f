// Desktop tests: a real X server (Xvfb), optionally a window manager on it,
// the SDL backend installed in the window manager, input from xdotool and
// screenshots of the real screen.
//
// Everything a session starts ends with it, whatever happens: child processes
// are stopped (SIGTERM, then SIGKILL after a bound) by their destructors, the
// window manager is reset and the environment put back. Nothing here sleeps a
// fixed time; waits are for a condition, with a bound.
//
//     testsupport::DesktopSession desk;
//     if (!desk.Start()) GTEST_SKIP() << desk.Why();
//     HWND h = CreateWindowExW(...);
//     desk.PumpUntil([&] { return IsWindowVisible(h); });
//     ASSERT_TRUE(desk.Xdotool({"mousemove", "150", "130", "click", "1"}));
//     desk.PumpUntil([&] { return clicked; });
//     desk.SaveScreenshot("my_test.png");   // beside the test, to look at
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/user/User.h"

namespace testsupport {

// The full path of a program found on PATH, empty when there is none.
std::string FindProgram(const std::string& name);

// A child process that ends when the object does, and with the test
// process if that is killed first.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a full path) with the current environment; `quiet`
    // sends its output to /dev/null, an `outputFile` takes it instead.
    bool Start(const std::vector<std::string>& argv, bool quiet, const std::string& outputFile = {});
    bool Running();
    // The exit status once the child has ended (nullopt while it runs).
    std::optional<int> Poll();
    // Waits up to `timeout` for the child to end.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Ends the child: SIGTERM, and SIGKILL when it has not ended within a bound.
    void Stop();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct DesktopOptions {
    int width = 1024;
    int height = 768;
    // Start openbox on the server (skips the session when it is not installed).
    bool windowManager = false;
};

class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Starts the X server (and window manager), points DISPLAY at it and
    // installs a fresh SDL backend in the window manager. False, with Why(),
    // when the desktop cannot be had here; a test skips then.
    bool Start(DesktopOptions options = {});
    const std::string& Why() const { return why_; }
    const std::string& Display() const { return display_; }

    // Runs the message loop until `done` is true or `timeout` passes; the
    // result is `done()` at the end.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Runs the message loop until the queue is empty and no message is
    // delivered for a short settling span (bounded by `timeout`); false when
    // it never settled. `messages` receives the count of messages delivered
    // meanwhile, dispatched or sent (a backend feeding activation or focus
    // changes back and forth shows here even though nothing is queued).
    bool PumpUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000),
                       std::size_t* messages = nullptr);

    // Runs a program (argv[0] a full path) with the session's display,
    // pumping messages while it runs (the program may wait on our windows, as
    // xclip waits for the selection), and waits for it to end; true when it
    // ended with status 0 within `timeout`.
    bool Run(const std::vector<std::string>& argv,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
    // Run of a shell command line.
    bool Shell(const std::string& command,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
    // Run of xdotool with these arguments.
    bool Xdotool(const std::vector<std::string>& args,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

    // Gives each character of `text` a key of its own in the server's
    // keyboard map (on keycodes that have none), so that `xdotool type`
    // presses that key. Otherwise xdotool puts each character it types on one
    // spare key in turn and takes it off after the press: a client that
    // looks the key up after the map changed again reads another character
    // or none, and at 20 ms a character some of them are lost, in any X
    // program. False when the map has no room or the server cannot be had.
    bool HoldCharacters(std::u16string_view text);

    // The title of the X window that has the keyboard focus (a window of the
    // SDL backend has its caption as title); empty when no window has it or
    // it has no title.
    std::string FocusedWindowTitle();

    // The real screen's pixels (the X root window, window manager included),
    // after what is pending was pumped; with `pumpFirst` false, as they stand
    // now (what reached the screen without another message handled).
    // It reads the root in one piece, as the screen stands. (`xwd -root`
    // does not: SDL gives each window a colormap of its own, so xwd builds
    // the picture window by window, takes the shaped ring around a dialog
    // for its whole rectangle and shows the dialog inside it black.)
    std::unique_ptr<gdi::Bitmap> CaptureScreen(bool pumpFirst = true);
    // Writes CaptureScreen() as a PNG; false when it could not.
    bool SaveScreenshot(const std::string& path);

    // Ends the window manager, the backend and the X server (the destructor
    // calls it).
    void Stop();

private:
    bool StartServer(const DesktopOptions& options);
    bool StartWindowManager();

    ChildProcess server_;
    ChildProcess windowManager_;
    std::string display_;
    std::string why_;
    std::optional<std::string> oldDisplay_, oldDriver_, oldRender_;
    bool started_ = false;
    bool lsanOff_ = false;
};

// The point x, y of `h`'s client area on the screen, where xdotool moves the
// pointer.
POINT ScreenPoint(HWND h, int x, int y);

} // namespace testsupport
