#include "testing/Desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/display/SdlBackend.h"
#include "platform/gdi/PngDump.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define FERLAN_LSAN_OFF() __lsan_disable()
#define FERLAN_LSAN_ON() __lsan_enable()
#else
#define FERLAN_LSAN_OFF() ((void)0)
#define FERLAN_LSAN_ON() ((void)0)
#endif

extern char** environ;

// X, SDL and the drivers they load keep allocations for the life of the
// process, some in libraries unloaded before the leak check: what is
// allocated while a desktop session runs is not counted (the headless tests
// check the project's own memory).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libLLVM\nleak:libGLX\nleak:libEGL\n";
}

namespace {
// Set once a desktop session started in this process.
bool desktopUsed = false;
} // namespace

// The leak check at exit stops every thread to scan it; threads that the X
// and SDL libraries leave behind make that scan crash now and then on a busy
// machine. A test process that ran a desktop session (ctest runs every case
// as a process of its own) skips the check; the headless tests keep it.
extern "C" int __lsan_is_turned_off() {
    return desktopUsed ? 1 : 0;
}

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<std::string> GetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void PutEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// Reads the display number Xvfb writes to its -displayfd pipe.
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds timeout) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    auto end = Clock::now() + timeout;
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) > 0) {
            char buf[16];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            number.append(buf, static_cast<std::size_t>(n));
        }
    }
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) {
        number.pop_back();
    }
    return number;
}

// True once a window manager that follows the desktop conventions runs on
// the display (it names its check window on the root).
bool WindowManagerRuns(::Display* x) {
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) {
        XFree(data);
    }
    return found;
}

// True once the window manager has taken `w` into its list of clients.
bool Managed(::Display* x, Window w) {
    Atom list = XInternAtom(x, "_NET_CLIENT_LIST", True);
    if (list == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x, DefaultRootWindow(x), list, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && data) {
        const Window* windows = reinterpret_cast<const Window*>(data);
        found = std::find(windows, windows + count, w) != windows + count;
    }
    if (data) {
        XFree(data);
    }
    return found;
}

// The manager names its check window before it has finished starting, and a
// window mapped in between can stay unmanaged and unmapped (SDL then waits
// for its map for ever). A probe window that the manager takes in shows it
// manages new windows; a probe it passed over is mapped again.
bool WindowManagerManages(::Display* x, Clock::time_point end) {
    Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    bool managed = false;
    while (!managed && Clock::now() < end) {
        XMapWindow(x, probe);
        XSync(x, False);
        const auto again = std::min(end, Clock::now() + std::chrono::seconds(1));
        while (!(managed = Managed(x, probe)) && Clock::now() < again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!managed) {
            XUnmapWindow(x, probe);
            XSync(x, False);
        }
    }
    XDestroyWindow(x, probe);
    XSync(x, False);
    return managed;
}

} // namespace

std::string FindProgram(const std::string& name) {
    std::string all = GetEnv("PATH").value_or("/usr/bin:/bin");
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

bool ChildProcess::Start(const std::vector<std::string>& argv, bool quiet, const std::string& outputFile) {
    Stop();
    status_.reset();
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The child ends with the test process even when that is killed
        // before its destructors run (a test run out of time).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        if (quiet || !outputFile.empty()) {
            int out = quiet ? open("/dev/null", O_WRONLY)
                            : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
        }
        execve(args[0], args.data(), environ);
        _exit(127);
    }
    pid_ = pid > 0 ? pid : -1;
    return pid_ > 0;
}

std::optional<int> ChildProcess::Poll() {
    if (pid_ > 0) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
        } else if (r < 0) {
            status_ = -1;
            pid_ = -1;
        }
    }
    return status_;
}

bool ChildProcess::Running() {
    return pid_ > 0 && !Poll();
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    auto end = Clock::now() + timeout;
    while (Running() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Poll();
}

void ChildProcess::Stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    if (!Wait(std::chrono::milliseconds(3000))) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = 128 + SIGKILL;
        pid_ = -1;
    }
}

DesktopSession::DesktopSession() = default;

DesktopSession::~DesktopSession() {
    Stop();
}

bool DesktopSession::StartServer(const DesktopOptions& options) {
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
    std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    // -noreset: the server would otherwise start over when its last client
    // leaves, refusing connections meanwhile, as a test that puts in a new
    // backend briefly has none.
    bool started = server_.Start(
        {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        true);
    close(fds[1]);
    std::string number = started ? ReadDisplayNumber(fds[0], std::chrono::seconds(10)) : std::string();
    close(fds[0]);
    if (number.empty()) {
        server_.Stop();
        why_ = started ? "Xvfb started but gave no display number" : "Xvfb could not be started";
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool DesktopSession::StartWindowManager() {
    std::string openbox = FindProgram("openbox");
    if (openbox.empty()) {
        why_ = "openbox is not installed";
        return false;
    }
    if (!windowManager_.Start({openbox, "--sm-disable"}, true)) {
        why_ = "openbox could not be started";
        return false;
    }
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) {
        why_ = "the X server does not answer";
        return false;
    }
    auto end = Clock::now() + std::chrono::seconds(10);
    bool ready = false;
    while (!(ready = WindowManagerRuns(x)) && windowManager_.Running() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ready = ready && WindowManagerManages(x, end);
    XCloseDisplay(x);
    if (!ready) {
        why_ = "openbox did not take the screen";
    }
    return ready;
}

bool DesktopSession::Start(DesktopOptions options) {
    Stop();
    why_.clear();
    FERLAN_LSAN_OFF();
    lsanOff_ = true;
    desktopUsed = true;
    oldDisplay_ = GetEnv("DISPLAY");
    oldDriver_ = GetEnv("SDL_VIDEODRIVER");
    oldRender_ = GetEnv("SDL_RENDER_DRIVER");
    started_ = true;
    if (!StartServer(options)) {
        return false;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL's software renderer: the GL one starts the software GL driver's
    // worker threads, which the leak check at exit trips over.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    if (options.windowManager && !StartWindowManager()) {
        return false;
    }
    auto backend = display::SdlBackend::Create();
    if (!backend) {
        why_ = "the X server runs but SDL could not use it";
        return false;
    }
    user::WindowManager::Reset(std::move(backend));
    return true;
}

void DesktopSession::Stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    // The backend goes before the server it talks to.
    user::WindowManager::Reset();
    windowManager_.Stop();
    server_.Stop();
    PutEnv("DISPLAY", oldDisplay_);
    PutEnv("SDL_VIDEODRIVER", oldDriver_);
    PutEnv("SDL_RENDER_DRIVER", oldRender_);
    display_.clear();
    if (lsanOff_) {
        lsanOff_ = false;
        FERLAN_LSAN_ON();
    }
}

bool DesktopSession::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto end = Clock::now() + timeout;
    while (true) {
        MSG m;
        while (PeekMessageW(&m, HWND{}, 0, 0, PM_REMOVE)) {
            if (m.message != WM_QUIT) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            if (done()) {
                return true;
            }
            if (Clock::now() >= end) {
                return done();
            }
        }
        if (done()) {
            return true;
        }
        auto now = Clock::now();
        if (now >= end) {
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        user::WindowManager::Instance().GetBackend().Wait(
            static_cast<uint64_t>(std::min<long long>(left, 20)));
    }
}

bool DesktopSession::PumpUntilIdle(std::chrono::milliseconds timeout, std::size_t* messages) {
    // Settled: nothing delivered for this long while the backend was waited on.
    constexpr auto settle = std::chrono::milliseconds(150);
    user::WindowManager& wm = user::WindowManager::Instance();
    const uint64_t first = wm.MessagesDelivered();
    uint64_t seen = first;
    auto end = Clock::now() + timeout;
    auto quietSince = Clock::now();
    bool settled = false;
    while (Clock::now() < end) {
        MSG m;
        while (PeekMessageW(&m, HWND{}, 0, 0, PM_REMOVE) && Clock::now() < end) {
            if (m.message != WM_QUIT) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        auto now = Clock::now();
        uint64_t delivered = wm.MessagesDelivered();
        if (delivered != seen) {
            seen = delivered;
            quietSince = now;
        } else if (now - quietSince >= settle) {
            settled = true;
            break;
        }
        wm.GetBackend().Wait(10);
    }
    if (messages) {
        *messages = static_cast<std::size_t>(wm.MessagesDelivered() - first);
    }
    return settled;
}

bool DesktopSession::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    ChildProcess child;
    if (!child.Start(argv, false)) {
        return false;
    }
    PumpUntil([&] { return !child.Running(); }, timeout);
    std::optional<int> status = child.Poll();
    if (!status) {
        child.Stop();
        return false;
    }
    return *status == 0;
}

bool DesktopSession::Shell(const std::string& command, std::chrono::milliseconds timeout) {
    return Run({"/bin/sh", "-c", command}, timeout);
}

bool DesktopSession::Xdotool(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
    std::string xdotool = FindProgram("xdotool");
    if (xdotool.empty()) {
        why_ = "xdotool is not installed";
        return false;
    }
    std::vector<std::string> argv{xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, timeout);
}

bool DesktopSession::HoldCharacters(std::u16string_view text) {
    if (display_.empty()) {
        return false;
    }
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) {
        return false;
    }
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(x, &low, &high);
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(low), high - low + 1, &perKey);
    bool held = map != nullptr;
    int free = high;
    for (std::size_t i = 0; held && i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        // X's keysym of a character: Latin-1 as it is, the rest in its Unicode range.
        const KeySym sym = c < 0x100 ? c : 0x1000000 + c;
        if (std::find(map, map + (high - low + 1) * perKey, sym) != map + (high - low + 1) * perKey) {
            continue; // a key types it already
        }
        auto empty = [&](int code) {
            for (int k = 0; k < perKey; ++k) {
                if (map[(code - low) * perKey + k] != NoSymbol) {
                    return false;
                }
            }
            return true;
        };
        while (free >= low && !empty(free)) {
            --free;
        }
        if (free < low) {
            held = false;
            break;
        }
        KeySym both[2] = {sym, sym};
        XChangeKeyboardMapping(x, free, 2, both, 1);
        map[(free - low) * perKey] = sym;
        XSync(x, False);
    }
    if (map) {
        XFree(map);
    }
    XCloseDisplay(x);
    return held;
}

std::string DesktopSession::FocusedWindowTitle() {
    if (display_.empty()) {
        return {};
    }
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) {
        return {};
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    std::string title;
    char* name = nullptr;
    if (focus != None && focus != PointerRoot && XFetchName(x, focus, &name) && name) {
        title = name;
        XFree(name);
    }
    XCloseDisplay(x);
    return title;
}

std::unique_ptr<gdi::Bitmap> DesktopSession::CaptureScreen(bool pumpFirst) {
    if (display_.empty()) {
        return nullptr;
    }
    // Let what the program drew reach the server first.
    if (pumpFirst) {
        PumpUntilIdle(std::chrono::milliseconds(1000));
    }
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) {
        return nullptr;
    }
    Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    XImage* image = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    std::unique_ptr<gdi::Bitmap> shot;
    if (image) {
        shot = gdi::Bitmap::Create(attributes.width, attributes.height, 32);
        for (int y = 0; shot && y < attributes.height; ++y) {
            gdi::Pixel* row = shot->Row32(y);
            for (int xx = 0; xx < attributes.width; ++xx) {
                unsigned long p = XGetPixel(image, xx, y);
                row[xx] = gdi::MakePixel(255, static_cast<uint8_t>((p & image->red_mask) >> 16),
                                         static_cast<uint8_t>((p & image->green_mask) >> 8),
                                         static_cast<uint8_t>(p & image->blue_mask));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return shot;
}

bool DesktopSession::SaveScreenshot(const std::string& path) {
    std::unique_ptr<gdi::Bitmap> shot = CaptureScreen();
    return shot && gdi::WritePng(*shot, path, gdi::PngAlpha::Opaque);
}

POINT ScreenPoint(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
}

} // namespace testsupport
