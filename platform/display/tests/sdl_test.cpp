// The SDL backend end to end: a real X server (Xvfb), a real window, input
// from xdotool. Skipped only where no X server can be started.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define FERLAN_LSAN_OFF() __lsan_disable()
#define FERLAN_LSAN_ON() __lsan_enable()
#else
#define FERLAN_LSAN_OFF() ((void)0)
#define FERLAN_LSAN_ON() ((void)0)
#endif

#include "platform/display/SdlBackend.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"

extern char** environ;

// X, SDL and the drivers they load keep allocations for the life of the
// process, some in libraries unloaded before the leak check: what is
// allocated while the desktop tests run is not counted (the headless tests
// check this layer's own memory).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libLLVM\nleak:libGLX\nleak:libEGL\n";
}

namespace {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

pid_t Spawn(const std::vector<std::string>& argv, bool quiet) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// An X server of our own, stopped at the end. The server picks a free display
// number itself and tells it through a pipe, so that parallel tests never race
// for one.
class XServer {
public:
    bool Start() {
        std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) {
            why_ = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return false;
        }
        pid_ = Spawn(
            {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            true);
        close(fds[1]);
        if (pid_ <= 0) {
            close(fds[0]);
            why_ = "Xvfb could not be started";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 200) > 0) {
                char buf[16];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) {
                    break;
                }
                number.append(buf, static_cast<std::size_t>(n));
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) {
            number.pop_back();
        }
        if (number.empty()) {
            Stop();
            why_ = "Xvfb started but gave no display number";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    ~XServer() { Stop(); }
    const std::string& Display() const { return display_; }
    const std::string& Why() const { return why_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

struct Seen {
    std::vector<LPARAM> downs;
    std::u16string chars;
};
Seen& Received() {
    static Seen seen;
    return seen;
}

LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) {
        Received().downs.push_back(l);
    } else if (m == WM_CHAR) {
        Received().chars.push_back(static_cast<char16_t>(w));
    } else if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH b = CreateSolidBrush(RGB(30, 120, 200));
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class SdlDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        FERLAN_LSAN_OFF();
        lsanOff_ = true;
        const char* old = std::getenv("DISPLAY");
        oldDisplay_ = old ? std::optional<std::string>(old) : std::nullopt;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        oldDriver_ = driver ? std::optional<std::string>(driver) : std::nullopt;
        if (!server_.Start()) {
            GTEST_SKIP() << "No X server for the SDL backend test: " << server_.Why();
        }
        setenv("DISPLAY", server_.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        user::WindowManager::Reset();
        if (oldDisplay_) {
            setenv("DISPLAY", oldDisplay_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        if (oldDriver_) {
            setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        unsetenv("FERLAN_SCREENSHOT_WINDOW");
        unsetenv("FERLAN_SCREENSHOT_PNG");
        unsetenv("FERLAN_SCREENSHOT_DELAY");
        server_.Stop();
        if (lsanOff_) {
            FERLAN_LSAN_ON();
        }
    }
    HWND MakeWindow(const char16_t* title) {
        WNDCLASSEXW c;
        c.lpfnWndProc = TestProc;
        c.lpszClassName = u"SdlTest";
        RegisterClassExW(&c);
        return CreateWindowExW(0, u"SdlTest", title, WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, HWND{},
                               HMENU{}, HINSTANCE{}, nullptr);
    }
    // Runs the message loop for up to `ms` real milliseconds or until `done`.
    template <class Done>
    bool RunFor(int ms, Done done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessageW(&m, HWND{}, 0, 0, PM_REMOVE)) {
                if (m.message == WM_QUIT) {
                    return done();
                }
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            if (done()) {
                return true;
            }
            user::WindowManager::Instance().GetBackend().Wait(20);
        }
        return done();
    }
    XServer server_;
    std::optional<std::string> oldDisplay_, oldDriver_;
    bool lsanOff_ = false;
};

TEST_F(SdlDesktop, XdotoolClicksAndTypesIntoARealWindow) {
    auto backend = display::SdlBackend::Create();
    ASSERT_TRUE(backend) << "the X server runs but SDL could not use it";
    user::WindowManager::Reset(std::move(backend));
    Received() = {};
    HWND h = MakeWindow(u"Ferlan xdotool");
    ASSERT_TRUE(h);
    RunFor(500, [] { return false; });
    std::string xdotool = FindProgram("xdotool");
    ASSERT_FALSE(xdotool.empty()) << "xdotool is not installed";
    pid_t pid = Spawn({xdotool, "mousemove", "150", "130", "sleep", "0.2", "click", "1", "sleep", "0.3",
                       "type", "--delay", "60", "ab1"},
                      false);
    ASSERT_GT(pid, 0);
    RunFor(8000, [] { return Received().chars.size() >= 3; });
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_FALSE(Received().downs.empty());
    EXPECT_EQ(Received().downs.front(), MAKELPARAM(50, 30));
    EXPECT_EQ(Received().chars, u"ab1");

    // Text copied here reaches the desktop's clipboard.
    std::u16string text = u"价格 1.5";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char16_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(h));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    EXPECT_EQ(user::WindowManager::Instance().GetBackend().ClipboardText(),
              std::optional<std::u16string>(text));

    // A window region limits the window on the desktop too: a click beside
    // the ellipse reaches nothing, one inside comes to the window.
    SetWindowRgn(h, CreateEllipticRgn(0, 0, 300, 200), TRUE);
    RunFor(300, [] { return false; });
    Received().downs.clear();
    pid = Spawn({xdotool, "mousemove", "102", "102", "click", "1", "sleep", "0.2", "mousemove", "250", "200",
                 "click", "1"},
                false);
    ASSERT_GT(pid, 0);
    RunFor(5000, [] { return !Received().downs.empty(); });
    waitpid(pid, &status, 0);
    RunFor(200, [] { return false; });
    EXPECT_EQ(Received().downs, (std::vector<LPARAM>{MAKELPARAM(150, 100)}));
}

TEST_F(SdlDesktop, TheScreenshotSettingWritesTheNamedWindowAndQuits) {
    std::string path = (std::filesystem::current_path() / "sdl_screenshot.png").string();
    std::filesystem::remove(path);
    setenv("FERLAN_SCREENSHOT_WINDOW", "Ferlan shot", 1);
    setenv("FERLAN_SCREENSHOT_PNG", path.c_str(), 1);
    setenv("FERLAN_SCREENSHOT_DELAY", "300", 1);
    auto backend = display::SdlBackend::Create();
    ASSERT_TRUE(backend);
    user::WindowManager::Reset(std::move(backend));
    MakeWindow(u"Ferlan shot");
    bool quit = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!quit && std::chrono::steady_clock::now() < end) {
        MSG m;
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            quit = true;
            break;
        }
        DispatchMessageW(&m);
    }
    EXPECT_TRUE(quit);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

} // namespace
