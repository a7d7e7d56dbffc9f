// Activation and focus on a real desktop: several top-level windows of the
// SDL backend under Xvfb, without and with a window manager (openbox), real
// clicks and typing through xdotool. Skipped only where no X server (or no
// openbox) can be started.
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user/User.h"
#include "platform/user/WindowManager.h"
#include "testing/Desktop.h"

namespace {

using namespace std::chrono_literals;

// One message as FocusProc received it; the log keeps them in order of arrival.
struct Seen {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
// Shared by all windows of the test. StartDesktop empties it, and the tests clear it again just
// before an action, so that the counts that follow belong to that action alone.
std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}
std::map<HWND, COLORREF>& Colours() {
    static std::map<HWND, COLORREF> colours;
    return colours;
}

// Only activation, focus, key and left button messages are kept; painting and pointer motion would
// bury them.
bool Logged(UINT m) {
    return m == WM_ACTIVATE || m == WM_ACTIVATEAPP || m == WM_SETFOCUS || m == WM_KILLFOCUS ||
           m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP;
}

// Logging does not consume a message: everything but WM_PAINT still reaches DefWindowProcW, so the
// default handling under test really runs.
LRESULT FocusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (Logged(m)) {
        Log().push_back({h, m, w, l});
    }
    // Only child windows take the focus themselves; a click on a top-level window is left to the
    // default handling.
    if (m == WM_LBUTTONDOWN && (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) {
        SetFocus(h); // as an edit takes the focus
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        // A window missing from the map is entered here with colour 0, black, so a test that looks
        // for its own colour would fail visibly.
        HBRUSH b = CreateSolidBrush(Colours()[h]);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// Without `w` any wParam counts. With it the whole value must match, so counting WM_ACTIVATE with
// WA_INACTIVE finds only those whose high word, the minimised flag, is 0.
int Count(HWND h, UINT message, std::optional<WPARAM> w = std::nullopt) {
    return static_cast<int>(std::count_if(Log().begin(), Log().end(), [&](const Seen& s) {
        return s.hwnd == h && s.message == message && (!w || s.wParam == *w);
    }));
}

// WM_ACTIVATE with an active state (WA_ACTIVE or WA_CLICKACTIVE).
int Activations(HWND h) {
    return static_cast<int>(std::count_if(Log().begin(), Log().end(), [&](const Seen& s) {
        // The state is in the low word; the high word tells whether the window is minimised and
        // must not disturb the comparison.
        return s.hwnd == h && s.message == WM_ACTIVATE && LOWORD(s.wParam) != WA_INACTIVE;
    }));
}

// Joins the WM_CHAR values sent to one window, in order; characters that went astray to another
// window are missing here, which is what the tests look for.
std::u16string Chars(HWND h) {
    std::u16string out;
    for (const Seen& s : Log()) {
        if (s.hwnd == h && s.message == WM_CHAR) {
            out.push_back(static_cast<char16_t>(s.wParam));
        }
    }
    return out;
}

enum class Wm { None, Openbox };

// The names become part of test names and picture file names, so they must stay plain letters,
// digits or underscores and differ from each other.
std::string Name(Wm wm) {
    return wm == Wm::Openbox ? "Openbox" : "BareX";
}
// googletest finds this overload by the parameter's type and prints the name instead of raw bytes.
void PrintTo(Wm wm, std::ostream* os) {
    *os << Name(wm);
}

// Holds what both parameterised fixtures share: the desktop session, the window makers and the
// checks against the real screen.
class DesktopFocusBase : public ::testing::Test {
protected:
    void StartDesktop(Wm wm) {
        Log().clear();
        Colours().clear();
        // The skip returns only from this function. The fixtures' SetUp does nothing afterwards,
        // and googletest then leaves out the test body but still runs TearDown.
        if (!desk_.Start({.windowManager = wm == Wm::Openbox})) {
            GTEST_SKIP() << "No desktop (" << Name(wm) << "): " << desk_.Why();
        }
        WNDCLASSEXW c;
        c.lpfnWndProc = FocusProc;
        c.lpszClassName = u"FocusTest";
        RegisterClassExW(&c);
    }
    void TearDown() override { desk_.Stop(); }

    HWND Make(const char16_t* title, DWORD style, DWORD ex, RECT r, HWND owner, COLORREF colour) {
        // Created hidden even when WS_VISIBLE is asked for, so that the colour is on record before
        // showing the window can lead to a WM_PAINT.
        HWND h = CreateWindowExW(ex, u"FocusTest", title, style & ~WS_VISIBLE, r.left, r.top, r.Width(),
                                 r.Height(), owner, HMENU{}, HINSTANCE{}, nullptr);
        Colours()[h] = colour;
        if (style & WS_VISIBLE) {
            ShowWindow(h, SW_SHOW);
        }
        return h;
    }
    // A child standing in for an edit control: `r` is in the parent's client coordinates, and
    // FocusProc gives it the focus when it is clicked.
    HWND Edit(HWND parent, RECT r, COLORREF colour) {
        HWND h = CreateWindowExW(0, u"FocusTest", u"edit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left, r.top,
                                 r.Width(), r.Height(), parent, HMENU{}, HINSTANCE{}, nullptr);
        Colours()[h] = colour;
        return h;
    }
    // Waits until the real screen shows `colour` at a screen point.
    bool ScreenShows(int x, int y, COLORREF colour) {
        // The colour is compared without its top byte: the wanted pixel has 0 there and the
        // captured one is masked to 24 bits.
        gdi::Pixel want = gdi::MakePixel(0, GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return desk_.PumpUntil(
            [&] {
                // A new capture is taken on each try, since the X server and a window manager draw
                // in their own time.
                auto shot = desk_.CaptureScreen();
                return shot && (shot->GetPixel(x, y) & 0xFFFFFF) == want;
            },
            5000ms);
    }
    // Settles within a bound of messages: nothing goes back and forth.
    void Settle(const char* what) {
        // Two signs of activation bouncing between windows are caught: the queue never falling
        // idle within three seconds, or 200 messages and more before it does. A failure is noted
        // without ending the test.
        std::size_t messages = 0;
        EXPECT_TRUE(desk_.PumpUntilIdle(3000ms, &messages)) << what << ": still busy after " << messages;
        EXPECT_LT(messages, 200u) << what;
    }
    std::string Shot(const std::string& name) {
        std::string path = name + ".png";
        EXPECT_TRUE(desk_.SaveScreenshot(path));
        return path;
    }
    // xdotool's words for a click at client coordinates of a window.
    std::vector<std::string> ClickAt(HWND h, int x, int y) {
        // xdotool moves the pointer in screen coordinates. For an edit at (20, 40) in its parent,
        // the point (30, 10) is (50, 50) in the parent's client area, and ClientToScreen adds the
        // place of that area on the screen.
        POINT p{x, y};
        ClientToScreen(h, &p);
        return {"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"};
    }
    // Joins both lists into one command, so the steps follow in a fixed order: `keydown shift` and
    // a click become `keydown shift mousemove x y click 1`.
    bool Xdotool(std::vector<std::string> first, const std::vector<std::string>& more = {}) {
        first.insert(first.end(), more.begin(), more.end());
        return desk_.Xdotool(first);
    }

    testsupport::DesktopSession desk_;
};

// The colours differ from one another, so a single pixel tells which kind of window is in front at
// a point.
const COLORREF kMain = RGB(30, 120, 200), kDialog = RGB(200, 80, 40), kOther = RGB(40, 160, 60),
               kEdit = RGB(250, 250, 250), kPopup = RGB(230, 200, 20);

class DesktopFocus : public DesktopFocusBase, public ::testing::WithParamInterface<Wm> {
protected:
    void SetUp() override { StartDesktop(GetParam()); }
};

// Checks both views of the activation, the program's through GetActiveWindow and the desktop's
// through the focused title; if either side lagged or answered the other's events again, the
// titles or the counts would be off.
TEST_P(DesktopFocus, TwoWindowsShownSettleAndAClickActivatesTheOtherOnce) {
    // A main window and an owned captioned popup, the shape of every dialog.
    HWND main = Make(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {60, 60, 460, 360}, HWND{}, kMain);
    HWND edit = Edit(main, {20, 40, 220, 70}, kEdit);
    HWND dialog = Make(u"Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, {300, 200, 600, 420},
                       main, kDialog);
    HWND field = Edit(dialog, {20, 40, 200, 70}, kEdit);
    // (450, 350) lies inside both the main window, which ends at (460, 360), and the dialog, so
    // the dialog's colour there proves that it is in front.
    ASSERT_TRUE(ScreenShows(450, 350, kDialog));
    Settle("two windows shown");
    EXPECT_EQ(GetActiveWindow(), dialog);
    // The main window is activated as it is shown and loses the activation once, when the dialog
    // appears.
    EXPECT_EQ(Activations(main), 1);
    EXPECT_EQ(Count(main, WM_ACTIVATE, WA_INACTIVE), 1);
    EXPECT_EQ(Activations(dialog), 1);
    EXPECT_EQ(desk_.FocusedWindowTitle(), "Dialog");

    // A click into the main window's edit, outside the dialog.
    Log().clear();
    ASSERT_TRUE(Xdotool(ClickAt(edit, 30, 10)));
    // Waiting for the button's release, the last message of the click, makes sure that the press
    // was handled too.
    ASSERT_TRUE(desk_.PumpUntil([&] { return Count(edit, WM_LBUTTONUP) == 1; }));
    Settle("after the click into the main window");
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Activations(main), 1);
    EXPECT_EQ(Count(dialog, WM_ACTIVATE, WA_INACTIVE), 1);
    EXPECT_EQ(Activations(dialog), 0);
    EXPECT_EQ(desk_.FocusedWindowTitle(), "Main");
    // The owned dialog stays in front of its owner on the screen.
    EXPECT_TRUE(ScreenShows(450, 350, kDialog));

    ASSERT_TRUE(desk_.Xdotool({"type", "--delay", "40", "abc"}));
    ASSERT_TRUE(desk_.PumpUntil([&] { return Chars(edit).size() >= 3; }));
    Settle("after typing");
    EXPECT_EQ(Chars(edit), u"abc");

    // And back into the dialog's field.
    Log().clear();
    ASSERT_TRUE(Xdotool(ClickAt(field, 30, 10), {"type", "--delay", "40", "HI"}));
    ASSERT_TRUE(desk_.PumpUntil([&] { return Chars(field).size() >= 2; }));
    Settle("after the click into the dialog");
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(Activations(dialog), 1);
    EXPECT_EQ(Activations(main), 0);
    EXPECT_EQ(Chars(field), u"HI");
    // Shift went down once for each capital and up as often: no key repeated
    // by the activation moving.
    EXPECT_EQ(Count(field, WM_KEYDOWN, VK_SHIFT), 2);
    EXPECT_EQ(Count(field, WM_KEYUP, VK_SHIFT), 2);
    Shot("focus_two_windows_" + Name(GetParam()));
}

// Presses Shift while the second window is active and releases it after a click has moved the
// activation to the first, then checks that the program saw one press and one release in total.
TEST_P(DesktopFocus, UnownedWindowsTooAndAKeyHeldAcrossTheChangeStaysDownOnce) {
    HWND first = Make(u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {40, 60, 340, 300}, HWND{}, kMain);
    HWND second = Make(u"Second", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, {420, 60, 720, 300}, HWND{}, kOther);
    ASSERT_TRUE(ScreenShows(570, 200, kOther));
    Settle("two windows shown");
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(Activations(first), 1);
    EXPECT_EQ(Activations(second), 1);

    // Shift held while the click moves the activation.
    Log().clear();
    ASSERT_TRUE(Xdotool({"keydown", "shift"}, ClickAt(first, 100, 100)));
    ASSERT_TRUE(desk_.PumpUntil([&] { return Count(first, WM_LBUTTONUP) == 1; }));
    Settle("after the click");
    ASSERT_TRUE(desk_.Xdotool({"keyup", "shift"}));
    ASSERT_TRUE(desk_.PumpUntil([&] { return Count(first, WM_KEYUP, VK_SHIFT) >= 1; }));
    Settle("after the release");
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(Activations(first), 1);
    EXPECT_EQ(Count(second, WM_ACTIVATE, WA_INACTIVE), 1);
    // Summed over both windows, because press and release may reach different ones. A release and
    // press made up at the focus change and passed on would raise both sums to 2.
    EXPECT_EQ(Count(second, WM_KEYDOWN, VK_SHIFT) + Count(first, WM_KEYDOWN, VK_SHIFT), 1);
    EXPECT_EQ(Count(second, WM_KEYUP, VK_SHIFT) + Count(first, WM_KEYUP, VK_SHIFT), 1);
    // The high bit of the key state means held down; left set, it would turn later typing into
    // shifted input.
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_EQ(desk_.FocusedWindowTitle(), "First");
}

// Puts an unrelated window in front of a dialog and its disabled owner, then clicks the owner: the
// activation must go to the dialog, and the dialog must come to the front.
TEST_P(DesktopFocus, AModalDialogKeepsTheActivationWhenItsDisabledOwnerIsClicked) {
    HWND main = Make(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {60, 60, 460, 360}, HWND{}, kMain);
    HWND other = Make(u"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {500, 60, 800, 300}, HWND{}, kOther);
    ASSERT_TRUE(ScreenShows(650, 200, kOther));
    // The other window was shown last and is active, so the main window is activated first and
    // only then disabled, as a program does before it runs a modal dialog.
    SetActiveWindow(main);
    EnableWindow(main, FALSE);
    HWND dialog = Make(u"Modal", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, {300, 200, 600, 420},
                       main, kDialog);
    HWND field = Edit(dialog, {20, 40, 200, 70}, kEdit);
    SetFocus(field);
    ASSERT_TRUE(ScreenShows(450, 350, kDialog));
    // Another window comes in front of both, then the owner is clicked.
    ASSERT_TRUE(Xdotool(ClickAt(other, 100, 100)));
    ASSERT_TRUE(desk_.PumpUntil([&] { return GetActiveWindow() == other; }));
    Settle("the other window active");
    // (550, 250) lies in the overlap of the other window (500 to 800 across) and the dialog (300
    // to 600), so its colour tells which is in front. The same point is read again after the
    // click.
    EXPECT_TRUE(ScreenShows(550, 250, kOther)) << "the other window in front of the dialog";
    Log().clear();
    // Client x = 60 is near screen x = 120, well left of the dialog's edge at 300, so the click
    // really lands on the owner.
    ASSERT_TRUE(Xdotool(ClickAt(main, 60, 150)));
    ASSERT_TRUE(desk_.PumpUntil([&] { return GetActiveWindow() == dialog; }));
    Settle("after the click on the owner");
    EXPECT_EQ(Activations(dialog), 1);
    EXPECT_EQ(Activations(main), 0);
    // A disabled window gets no button messages; the click shows only through the dialog's
    // activation.
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 0);
    // The focus must return to the field that had it before, not merely to the dialog, or the text
    // typed next would be lost.
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(desk_.FocusedWindowTitle(), "Modal");
    EXPECT_TRUE(ScreenShows(450, 350, kDialog)) << "the dialog in front of its owner";
    EXPECT_TRUE(ScreenShows(550, 250, kDialog)) << "and in front of the other window";
    ASSERT_TRUE(desk_.Xdotool({"type", "--delay", "40", "ok"}));
    ASSERT_TRUE(desk_.PumpUntil([&] { return Chars(field).size() >= 2; }));
    EXPECT_EQ(Chars(field), u"ok");
    Shot("focus_modal_" + Name(GetParam()));

    // Closed the usual way, the owner has the activation again.
    Log().clear();
    // The owner is enabled before the dialog goes: a disabled window cannot take the activation,
    // which would then pass to another window.
    EnableWindow(main, TRUE);
    DestroyWindow(dialog);
    Settle("after the dialog closed");
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(Activations(main), 1);
    EXPECT_EQ(desk_.FocusedWindowTitle(), "Main");
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopFocus, ::testing::Values(Wm::None, Wm::Openbox),
                         [](const ::testing::TestParamInfo<Wm>& info) { return Name(info.param); });

// Popups that do not activate, shown over an edit that has the focus.
enum class Popup { NoActivateStyle, ShownWithoutActivation, TopmostBySetWindowPos };

// One desktop paired with one way of showing a popup.
struct PopupCase {
    Wm wm;
    Popup popup;
};

// Gives names such as BareX_NoActivateStyle. The last branch takes whatever is not tested before
// it, so a new Popup value needs a branch of its own, or two tests would share a name.
std::string Name(const PopupCase& c) {
    const char* popup = c.popup == Popup::NoActivateStyle          ? "NoActivateStyle"
                        : c.popup == Popup::ShownWithoutActivation ? "ShownWithoutActivation"
                                                                   : "TopmostBySetWindowPos";
    return Name(c.wm) + "_" + popup;
}

void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << Name(c);
}

class DesktopPopup : public DesktopFocusBase, public ::testing::WithParamInterface<PopupCase> {
protected:
    void SetUp() override { StartDesktop(GetParam().wm); }
};

// Opens a popup over a window whose edit has the focus and checks that no activation or focus
// message results and that keys typed on the desktop still arrive in the edit.
TEST_P(DesktopPopup, LeavesTheEditFocusedAndTypedTextStillReachesIt) {
    HWND main = Make(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {60, 60, 460, 360}, HWND{}, kMain);
    HWND edit = Edit(main, {20, 40, 220, 70}, kEdit);
    SetFocus(edit);
    ASSERT_TRUE(ScreenShows(300, 250, kMain));
    Settle("the main window shown");
    // A precondition rather than a result: without the focus in the edit, the checks below would
    // prove nothing.
    ASSERT_EQ(GetFocus(), edit);
    Log().clear();

    // Below the edit, as a drop-down list opens.
    RECT below{90, 140, 290, 260};
    HWND popup;
    // The popups are made without WS_VISIBLE, because Make would show them with SW_SHOW, which
    // activates; each case then shows its popup in its own way. A new Popup value needs a case
    // here, since `popup` has no value before one runs.
    switch (GetParam().popup) {
    case Popup::NoActivateStyle:
        popup = Make(u"Popup", WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOPMOST, below, main, kPopup);
        ShowWindow(popup, SW_SHOWNA);
        break;
    case Popup::ShownWithoutActivation:
        // No extended style forbids activation here; only the show command asks for the focus to
        // stay where it is.
        popup = Make(u"Popup", WS_POPUP | WS_BORDER, 0, below, main, kPopup);
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        break;
    case Popup::TopmostBySetWindowPos:
        popup = Make(u"Popup", WS_POPUP, WS_EX_NOPARENTNOTIFY, below, main, kPopup);
        // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing, so the popup keeps its
        // rectangle while it becomes topmost and visible.
        SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        break;
    }
    ASSERT_TRUE(ScreenShows(200, 200, kPopup));
    Settle("the popup shown");
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Count(edit, WM_KILLFOCUS), 0);
    EXPECT_EQ(Count(main, WM_ACTIVATE), 0);
    EXPECT_EQ(Count(popup, WM_ACTIVATE), 0);
    EXPECT_EQ(desk_.FocusedWindowTitle(), "Main");

    // The desktop sends these keys to the window it has focused itself, so they also uncover a
    // popup that took the X focus without the program noticing.
    ASSERT_TRUE(desk_.Xdotool({"type", "--delay", "40", "abc"}));
    ASSERT_TRUE(desk_.PumpUntil([&] { return Chars(edit).size() >= 3; }));
    Settle("after typing");
    EXPECT_EQ(Chars(edit), u"abc");
    EXPECT_EQ(Chars(popup), u"");
    Shot("focus_popup_" + Name(GetParam()));
}

// Lists the six pairs of two desktops and three popup kinds by hand; a new value of either enum is
// not tested until its pairs are added.
INSTANTIATE_TEST_SUITE_P(Desktops, DesktopPopup,
                         ::testing::Values(PopupCase{Wm::None, Popup::NoActivateStyle},
                                           PopupCase{Wm::None, Popup::ShownWithoutActivation},
                                           PopupCase{Wm::None, Popup::TopmostBySetWindowPos},
                                           PopupCase{Wm::Openbox, Popup::NoActivateStyle},
                                           PopupCase{Wm::Openbox, Popup::ShownWithoutActivation},
                                           PopupCase{Wm::Openbox, Popup::TopmostBySetWindowPos}),
                         [](const ::testing::TestParamInfo<PopupCase>& info) { return Name(info.param); });

} // namespace
