// The SDL backend end to end: a real X server (Xvfb), a real window, input
// from xdotool. Skipped only where no X server can be started.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/SdlBackend.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"
#include "testing/Desktop.h"
#include "testing/TestFolder.h"

// Xlib last: its macros would change the names of the headers above.
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace {

using namespace std::chrono_literals;

struct Seen {
    std::vector<LPARAM> downs;
    std::u16string chars;
};
Seen& Received() {
    static Seen seen;
    return seen;
}

// Paints the whole client area in one colour.
void PaintIn(HWND h, COLORREF color) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
}

LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) {
        Received().downs.push_back(l);
    } else if (m == WM_CHAR) {
        Received().chars.push_back(static_cast<char16_t>(w));
    } else if (m == WM_PAINT) {
        PaintIn(h, RGB(30, 120, 200));
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class SdlDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desk_.Start()) {
            GTEST_SKIP() << "No desktop for the SDL backend test: " << desk_.Why();
        }
    }
    void TearDown() override {
        unsetenv("FERLAN_SCREENSHOT_WINDOW");
        unsetenv("FERLAN_SCREENSHOT_PNG");
        unsetenv("FERLAN_SCREENSHOT_DELAY");
        desk_.Stop();
    }
    HWND MakeWindow(const char16_t* title, WNDPROC proc = TestProc) {
        WNDCLASSEXW c;
        c.lpfnWndProc = proc;
        c.lpszClassName = u"SdlTest";
        RegisterClassExW(&c);
        return CreateWindowExW(0, u"SdlTest", title, WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, HWND{},
                               HMENU{}, HINSTANCE{}, nullptr);
    }
    testsupport::DesktopSession desk_;
};

// A wake-up sent on `x` to a window destroyed just before: the server refuses it.
void SendToAWindowAlreadyGone(::Display* x) {
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, gone);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = gone;
    wake.xclient.format = 32;
    XSendEvent(x, gone, False, NoEventMask, &wake);
    XFlush(x);
}

// A request that fails on the server, such as SDL's wake-up event sent to a
// window destroyed a moment before, is passed over: Xlib's own handler would
// end the program.
TEST_F(SdlDesktop, ARequestToAWindowAlreadyGoneDoesNotEndTheProgram) {
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    SendToAWindowAlreadyGone(x);
    XSync(x, False);
    XCloseDisplay(x);
    SUCCEED() << "the failed request came back and the program goes on";
}

// SDL's wake-up can fail on a window destroyed a moment before and the
// failure come back only as SDL closes its connections, once the backend
// goes; it is passed over then too.
TEST_F(SdlDesktop, ARequestThatFailedComesBackAfterTheBackendWentAndTheProgramGoesOn) {
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    SendToAWindowAlreadyGone(x);
    user::WindowManager::Reset();
    XSync(x, False);
    XCloseDisplay(x);
    SUCCEED() << "the failed request came back after the backend went and the program goes on";
}

TEST_F(SdlDesktop, XdotoolClicksAndTypesIntoARealWindow) {
    Received() = {};
    HWND h = MakeWindow(u"Ferlan xdotool");
    ASSERT_TRUE(h);
    desk_.PumpUntilIdle();
    ASSERT_TRUE(desk_.Xdotool({"mousemove", "150", "130", "click", "1", "type", "--delay", "60", "ab1"}));
    desk_.PumpUntil([] { return Received().chars.size() >= 3; }, 8000ms);
    ASSERT_FALSE(Received().downs.empty());
    EXPECT_EQ(Received().downs.front(), MAKELPARAM(50, 30));
    EXPECT_EQ(Received().chars, u"ab1");
    // The real screen shows what the window painted.
    std::unique_ptr<gdi::Bitmap> shot = desk_.CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetPixel(150, 130) & 0xFFFFFF, gdi::MakePixel(0, 30, 120, 200));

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
    // the ellipse reaches nothing, the one inside after it comes to the
    // window (X delivers them in order, so the first to arrive tells).
    SetWindowRgn(h, CreateEllipticRgn(0, 0, 300, 200), TRUE);
    desk_.PumpUntilIdle();
    Received().downs.clear();
    ASSERT_TRUE(
        desk_.Xdotool({"mousemove", "102", "102", "click", "1", "mousemove", "250", "200", "click", "1"}));
    desk_.PumpUntil([] { return !Received().downs.empty(); }, 5000ms);
    EXPECT_EQ(Received().downs, (std::vector<LPARAM>{MAKELPARAM(150, 100)}));
}

// GetCursorPos follows the pointer over our window and, once it has left
// every window of ours, tells where it is on the screen (a menu shown at the
// mouse opens there, not where the pointer last was over our window).
TEST_F(SdlDesktop, TheCursorPositionIsTheRealOneAlsoOutsideOurWindows) {
    HWND h = MakeWindow(u"Ferlan cursor");
    ASSERT_TRUE(h);
    desk_.PumpUntilIdle();
    auto at = [](int x, int y) {
        return [x, y] {
            POINT p{};
            GetCursorPos(&p);
            return p.x == x && p.y == y;
        };
    };
    ASSERT_TRUE(desk_.Xdotool({"mousemove", "150", "130"}));
    EXPECT_TRUE(desk_.PumpUntil(at(150, 130)));
    ASSERT_TRUE(desk_.Xdotool({"mousemove", "700", "520"}));
    EXPECT_TRUE(desk_.PumpUntil(at(700, 520)));
    ASSERT_TRUE(desk_.Xdotool({"mousemove", "710", "530"}));
    EXPECT_TRUE(desk_.PumpUntil(at(710, 530)));
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{710, 530}));
    ASSERT_TRUE(desk_.Xdotool({"mousemove", "160", "140"}));
    EXPECT_TRUE(desk_.PumpUntil(at(160, 140)));
}

// What a focused window gets of typed keys: characters, system characters.
struct Typed {
    std::u16string chars;
    std::u16string sysChars;
    bool swallowN = true;
};
Typed& TypedIn() {
    static Typed typed;
    return typed;
}

LRESULT TypingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CHAR) {
        TypedIn().chars.push_back(static_cast<char16_t>(w));
        InvalidateRect(h, nullptr, TRUE);
    } else if (m == WM_SYSCHAR) {
        TypedIn().sysChars.push_back(static_cast<char16_t>(w));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    } else if (m == WM_PAINT) {
        // What came, so that the screenshot shows it: characters above,
        // system characters below.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH b = CreateSolidBrush(RGB(200, 200, 200));
        FillRect(dc, &r, b);
        DeleteObject(b);
        HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"宋体");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        std::u16string chars = u"WM_CHAR: ";
        for (char16_t c : TypedIn().chars) {
            chars += c < u' ' ? u'^' : c;
        }
        std::u16string sys = u"WM_SYSCHAR: " + TypedIn().sysChars;
        TextOutW(dc, 10, 40, chars.c_str(), static_cast<int>(chars.size()));
        TextOutW(dc, 10, 100, sys.c_str(), static_cast<int>(sys.size()));
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// A keyboard hook that takes the key N, as a key tip does.
LRESULT SwallowN(int code, WPARAM w, LPARAM l) {
    bool up = (static_cast<uint64_t>(l) & 0x80000000u) != 0;
    if (code == HC_ACTION && TypedIn().swallowN && w == 'N' && !up) {
        return 1;
    }
    return CallNextHookEx(HHOOK{}, code, w, l);
}

// Characters on the desktop come as they come headless: a letter typed with
// Alt is a system character (the access key) and not typed text as well, a
// key a keyboard hook took makes no character, Ctrl+letter is its control
// character; text the desktop makes without a key of ours (Chinese) is typed.
TEST_F(SdlDesktop, AltLettersAreSystemCharactersAndKeysAHookTookMakeNone) {
    TypedIn() = {};
    HWND h = MakeWindow(u"Ferlan typing", TypingProc);
    ASSERT_TRUE(h);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, SwallowN, HINSTANCE{}, 0);
    ASSERT_TRUE(hook);
    desk_.PumpUntilIdle();
    ASSERT_TRUE(desk_.Xdotool({"mousemove", "150", "130", "click", "1"}));
    desk_.PumpUntil([&] { return GetFocus() == h; }, 5000ms);
    ASSERT_TRUE(desk_.Xdotool({"type", "--delay", "40", "125%"}));
    ASSERT_TRUE(desk_.Xdotool({"key", "--delay", "40", "alt+e", "alt+l", "n", "ctrl+a", "shift+b"}));
    ASSERT_TRUE(desk_.Xdotool({"type", "--delay", "80", "材料费"}));
    ASSERT_TRUE(desk_.Xdotool({"key", "z"}));
    desk_.PumpUntil([] { return !TypedIn().chars.empty() && TypedIn().chars.back() == u'z'; }, 8000ms);
    EXPECT_EQ(TypedIn().chars, u"125%\x01"
                               u"B材料费z");
    EXPECT_EQ(TypedIn().sysChars, u"el");
    // Without the hook the same key types its letter.
    TypedIn().swallowN = false;
    ASSERT_TRUE(desk_.Xdotool({"key", "n"}));
    desk_.PumpUntil([] { return TypedIn().chars.back() == u'n'; }, 5000ms);
    EXPECT_EQ(TypedIn().chars, u"125%\x01"
                               u"B材料费zn");
    desk_.PumpUntilIdle();
    EXPECT_TRUE(desk_.SaveScreenshot("sdl_typing.png"));
    UnhookWindowsHookEx(hook);
    DestroyWindow(h);
}

LRESULT BackdropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PaintIn(h, RGB(40, 180, 60));
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// A window region shapes the window's pixels on the desktop as well: the
// corners it cuts off show the window beneath (not the black of pixels the
// window never paints), set before the window shows or after, and taking the
// region away shows the whole window again.
// A new window never shows its unpainted backing (black): until it has
// painted, the screen keeps what was there (here a green backdrop), then it
// shows the window's colour.
TEST_F(SdlDesktop, ANewWindowShowsNoUnpaintedFrame) {
    WNDCLASSEXW c;
    c.lpfnWndProc = BackdropProc;
    c.lpszClassName = u"SdlBackdrop";
    RegisterClassExW(&c);
    HWND back = CreateWindowExW(0, u"SdlBackdrop", u"Ferlan backdrop", WS_POPUP | WS_VISIBLE, 60, 60, 400,
                                300, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(back);
    const uint32_t green = gdi::MakePixel(0, 40, 180, 60), blue = gdi::MakePixel(0, 30, 120, 200);
    std::unique_ptr<gdi::Bitmap> shot;
    ASSERT_TRUE(desk_.PumpUntil(
        [&] {
            shot = desk_.CaptureScreen();
            return shot && (shot->GetPixel(150, 130) & 0xFFFFFF) == green;
        },
        8000ms));
    HWND h = MakeWindow(u"Ferlan first frame");
    ASSERT_TRUE(h);
    shot = desk_.CaptureScreen(false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetPixel(150, 130) & 0xFFFFFF, green) << "the place as it was until the window paints";
    EXPECT_TRUE(desk_.PumpUntil(
        [&] {
            shot = desk_.CaptureScreen();
            return shot && (shot->GetPixel(150, 130) & 0xFFFFFF) == blue;
        },
        8000ms));
    DestroyWindow(h);
    DestroyWindow(back);
}

TEST_F(SdlDesktop, AWindowRegionLetsTheDesktopShowThroughItsCutOutCorners) {
    WNDCLASSEXW c;
    c.lpfnWndProc = BackdropProc;
    c.lpszClassName = u"SdlBackdrop";
    RegisterClassExW(&c);
    HWND back = CreateWindowExW(0, u"SdlBackdrop", u"Ferlan backdrop", WS_POPUP | WS_VISIBLE, 60, 60, 400,
                                300, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(back);
    desk_.PumpUntilIdle();
    HWND h = MakeWindow(u"Ferlan shaped");
    ShowWindow(h, SW_HIDE);
    // A round-cornered region (corner ellipses of 40 pixels) set while hidden.
    SetWindowRgn(h, CreateRoundRectRgn(0, 0, 301, 201, 40, 40), TRUE);
    ShowWindow(h, SW_SHOW);
    const uint32_t green = gdi::MakePixel(0, 40, 180, 60), blue = gdi::MakePixel(0, 30, 120, 200);
    std::unique_ptr<gdi::Bitmap> shot;
    auto at = [&](int x, int y) { return shot->GetPixel(x, y) & 0xFFFFFF; };
    auto shows = [&](uint32_t corner) {
        return [&, corner] {
            shot = desk_.CaptureScreen();
            return shot && at(150, 150) == blue && at(101, 101) == corner && at(398, 101) == corner &&
                   at(101, 298) == corner && at(398, 298) == corner;
        };
    };
    EXPECT_TRUE(desk_.PumpUntil(shows(green), 8000ms)) << "corner " << std::hex << at(101, 101);
    EXPECT_EQ(at(120, 120), blue) << "inside the rounding the window shows";
    EXPECT_TRUE(desk_.SaveScreenshot("sdl_window_region.png"));

    SetWindowRgn(h, HRGN{}, TRUE);
    EXPECT_TRUE(desk_.PumpUntil(shows(blue), 8000ms)) << "corner " << std::hex << at(101, 101);
    SetWindowRgn(h, CreateRoundRectRgn(0, 0, 301, 201, 40, 40), TRUE);
    EXPECT_TRUE(desk_.PumpUntil(shows(green), 8000ms)) << "corner " << std::hex << at(101, 101);
    DestroyWindow(h);
    DestroyWindow(back);
}

// Rows copied here reach other programs with the desktop's line ends (LF), and
// rows they copy (a spreadsheet's cells: TAB and LF) come in with CR LF, the
// row separator of the grid and of multi-line edits.
TEST_F(SdlDesktop, LineEndsAreTurnedAtTheDesktopClipboard) {
    if (testsupport::FindProgram("xclip").empty()) {
        GTEST_SKIP() << "xclip is not installed";
    }
    HWND h = MakeWindow(u"Ferlan clipboard");
    ASSERT_TRUE(h);
    desk_.PumpUntilIdle();
    user::Backend& backend = user::WindowManager::Instance().GetBackend();
    backend.SetClipboardText(u"钢筋\t1.5\r\n水泥\t2");
    const testsupport::TestFolder folder("sdl_clipboard");
    const std::string file = (folder.Path() / "clipboard.txt").string();
    ASSERT_TRUE(desk_.Shell("xclip -o -selection clipboard > '" + file + "'"));
    std::ifstream in(file, std::ios::binary);
    std::string other((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(other, "钢筋\t1.5\n水泥\t2");

    ASSERT_TRUE(desk_.Shell("printf 'a\\tb\\nc\\td\\r\\ne\\n' | xclip -selection clipboard -i"));
    std::optional<std::u16string> text;
    desk_.PumpUntil(
        [&] {
            text = backend.ClipboardText();
            return text && text->starts_with(u"a");
        },
        5000ms);
    EXPECT_EQ(text, std::optional<std::u16string>(u"a\tb\r\nc\td\r\ne\r\n"));
}

TEST_F(SdlDesktop, TheScreenshotSettingWritesTheNamedWindowAndQuits) {
    std::string path = (std::filesystem::current_path() / "sdl_screenshot.png").string();
    std::filesystem::remove(path);
    setenv("FERLAN_SCREENSHOT_WINDOW", "Ferlan shot", 1);
    setenv("FERLAN_SCREENSHOT_PNG", path.c_str(), 1);
    setenv("FERLAN_SCREENSHOT_DELAY", "300", 1);
    // The setting is read when a backend starts: the session's goes first.
    user::WindowManager::Reset();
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

// Paints its client blue with a red square in its bottom right corner,
// wherever that is at the time of the paint.
LRESULT CornerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH blue = CreateSolidBrush(RGB(30, 120, 200)), red = CreateSolidBrush(RGB(220, 30, 30));
        FillRect(dc, &r, blue);
        RECT corner{r.right - 16, r.bottom - 16, r.right, r.bottom};
        FillRect(dc, &corner, red);
        DeleteObject(blue);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// How a window comes to open maximised: shown maximised at once (a form
// whose state was set before it showed), or maximised in the turn it was
// shown in (a form that sets its state while it loads).
enum class Maximise { WhenShown, RightAfterShowing };

struct MaximiseCase {
    bool openbox;
    Maximise how;
};

std::string Name(const MaximiseCase& c) {
    return std::string(c.openbox ? "Openbox" : "BareX") +
           (c.how == Maximise::WhenShown ? "_WhenShown" : "_RightAfterShowing");
}

void PrintTo(const MaximiseCase& c, std::ostream* os) {
    *os << Name(c);
}

class SdlMaximise : public ::testing::TestWithParam<MaximiseCase> {};

// The first frame of the window on the screen is the whole window at its
// maximised size: its far corner is painted and nothing of it is left at the
// size it had before, with no pointer moving to bring a repaint.
TEST_P(SdlMaximise, AWindowOpenedMaximisedShowsWholeAtItsNewSizeOnItsFirstFrame) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.width = 800, .height = 600, .windowManager = GetParam().openbox})) {
        GTEST_SKIP() << "No desktop: " << desk.Why();
    }
    WNDCLASSEXW c;
    c.lpfnWndProc = CornerProc;
    c.lpszClassName = u"SdlCorner";
    RegisterClassExW(&c);
    HWND h = CreateWindowExW(0, u"SdlCorner", u"Ferlan maximised", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100,
                             300, 200, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(h);
    if (GetParam().how == Maximise::WhenShown) {
        ShowWindow(h, SW_SHOWMAXIMIZED);
    } else {
        ShowWindow(h, SW_SHOW);
        ShowWindow(h, SW_MAXIMIZE);
    }
    RECT client{};
    GetClientRect(h, &client);
    const POINT corner = testsupport::ScreenPoint(h, client.right - 4, client.bottom - 4);
    const POINT middle = testsupport::ScreenPoint(h, client.right / 2, client.bottom / 2);
    ASSERT_GT(corner.x, 700) << "maximised to the screen";
    ASSERT_GT(corner.y, 500);
    const uint32_t blue = gdi::MakePixel(0, 30, 120, 200), red = gdi::MakePixel(0, 220, 30, 30);
    const POINT before{250, 200};
    // Every screen while the window comes up, until one shows it.
    std::unique_ptr<gdi::Bitmap> shot;
    auto at = [&](POINT p) { return shot->GetPixel(p.x, p.y) & 0xFFFFFF; };
    ASSERT_TRUE(desk.PumpUntil(
        [&] {
            shot = desk.CaptureScreen(false);
            return shot && (at(before) == blue || at(middle) == blue || at(corner) == red);
        },
        10000ms))
        << std::hex << at(before) << " " << at(middle) << " " << at(corner) << " "
        << desk.SaveScreenshot("sdl_maximised_" + Name(GetParam()) + ".png");
    EXPECT_EQ(at(corner), red) << "the corner at the maximised size, on the first frame";
    EXPECT_EQ(at(middle), blue);
    EXPECT_EQ(at(before), blue);
    // And so it stays once everything is handled.
    shot = desk.CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_EQ(at(corner), red);
    EXPECT_EQ(at(middle), blue);
    EXPECT_TRUE(desk.SaveScreenshot("sdl_maximised_" + Name(GetParam()) + ".png"));
    DestroyWindow(h);
}

INSTANTIATE_TEST_SUITE_P(Desktops, SdlMaximise,
                         ::testing::Values(MaximiseCase{false, Maximise::WhenShown},
                                           MaximiseCase{false, Maximise::RightAfterShowing},
                                           MaximiseCase{true, Maximise::WhenShown},
                                           MaximiseCase{true, Maximise::RightAfterShowing}),
                         [](const ::testing::TestParamInfo<MaximiseCase>& info) { return Name(info.param); });

} // namespace

TEST(SdlDesktopWithWindowManager, AWindowShowsUnderOpenbox) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = true})) {
        GTEST_SKIP() << "No desktop with a window manager: " << desk.Why();
    }
    WNDCLASSEXW c;
    c.lpfnWndProc = TestProc;
    c.lpszClassName = u"SdlTest";
    RegisterClassExW(&c);
    HWND h = CreateWindowExW(0, u"SdlTest", u"Ferlan openbox", WS_POPUP | WS_VISIBLE, 200, 150, 300, 200,
                             HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(h);
    std::unique_ptr<gdi::Bitmap> shot;
    desk.PumpUntil(
        [&] {
            shot = desk.CaptureScreen();
            return shot && (shot->GetPixel(350, 250) & 0xFFFFFF) == gdi::MakePixel(0, 30, 120, 200);
        },
        15000ms);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetPixel(350, 250) & 0xFFFFFF, gdi::MakePixel(0, 30, 120, 200));
    EXPECT_TRUE(desk.SaveScreenshot("sdl_openbox.png"));
}
