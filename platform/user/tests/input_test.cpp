/*
 * Feeds mouse, key, wheel and input-method events to a recording top-level window and its child,
 * and checks which messages come out, in what order and with which parameters. Input made through
 * headless or the window manager waits in a queue, so a test pumps before it reads the log; calls
 * such as SetFocus act at once. Hook callbacks capture nothing and reach their handle and trace
 * through function statics. A test that installs a hook must remove it again, or it would go on
 * seeing later input.
 */
#include <gtest/gtest.h>

#include "platform/user/WindowManager.h"
#include "platform/user/tests/Recorder.h"

using namespace usertest;
using user::MouseButton;

namespace {

class Input : public Fixture {
protected:
    // The top window is a popup without a frame, so its client area starts at 100,100 on screen
    // and the child's at 110,110. Expected coordinates below follow from these two origins.
    void SetUp() override {
        top = Top(100, 100, 200, 200);
        child = Child(top, 10, 10, 50, 50);
        headless.Pump();
        Log().clear();
    }
    HWND top, child;
};

// Leaves out WM_NCHITTEST and WM_SETCURSOR, which come with each input and would only lengthen the
// expected lists.
const std::vector<UINT> kMouse = {WM_MOUSEMOVE,     WM_LBUTTONDOWN,   WM_LBUTTONUP,
                                  WM_LBUTTONDBLCLK, WM_MOUSEACTIVATE, WM_CAPTURECHANGED};

// A click is three inputs: a move, a press and a release. Each begins with a hit test and a cursor
// message, and the press alone adds WM_MOUSEACTIVATE, before the button message.
TEST_F(Input, AClickGivesHitTestCursorActivationAndButtonMessagesInOrder) {
    headless.Click(child, 5, 6);
    headless.Pump();
    LPARAM at = MAKELPARAM(5, 6);
    // Hit tests carry screen coordinates: 100 + 10 + 5 = 115 and 100 + 10 + 6 = 116. The move and
    // button messages carry the client point 5,6.
    LPARAM screen = MAKELPARAM(115, 116);
    std::vector<Msg> expected = {
        {child, WM_NCHITTEST, 0, screen},
        {child, WM_SETCURSOR, static_cast<WPARAM>(child.value), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {child, WM_MOUSEMOVE, 0, at},
        {child, WM_NCHITTEST, 0, screen},
        {child, WM_SETCURSOR, static_cast<WPARAM>(child.value), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {child, WM_MOUSEACTIVATE, static_cast<WPARAM>(top.value), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {child, WM_LBUTTONDOWN, MK_LBUTTON, at},
        {child, WM_NCHITTEST, 0, screen},
        {child, WM_SETCURSOR, static_cast<WPARAM>(child.value), MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
        {child, WM_LBUTTONUP, 0, at},
    };
    EXPECT_EQ(LogOf(child), expected);
}

TEST_F(Input, PostedMessagesComeBeforeInputThatIsAlreadyWaiting) {
    Handlers()[child] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_LBUTTONDOWN) {
            // Posted while the release of the same click still waits in the queue, so the test
            // shows which of the two is taken first.
            PostMessageW(h, WM_USER, 0, 0);
        }
        return std::nullopt;
    };
    headless.Click(child, 5, 5);
    headless.Pump();
    // Ten messages of a plain click, as listed in the test above, and the posted one.
    EXPECT_EQ(KindsOf(child).size(), 11u);
    auto order = LogOf(child, {WM_LBUTTONDOWN, WM_USER, WM_LBUTTONUP});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1].message, WM_USER);
}

TEST_F(Input, RightClicksBringAContextMenuAndParentsHearOfPresses) {
    // WS_EX_NOPARENTNOTIFY keeps the press on this child from being reported to top. It lies at
    // 100,100, clear of the other child.
    HWND quiet = CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"Rec", u"", WS_CHILD | WS_VISIBLE, 100, 100, 20, 20,
                                 top, ChildId(7), HINSTANCE{}, nullptr);
    headless.Pump();
    Log().clear();
    headless.Click(child, 5, 6, MouseButton::Right);
    headless.Click(quiet, 1, 1);
    headless.Pump();
    auto menus = LogOf(child, {WM_CONTEXTMENU});
    ASSERT_EQ(menus.size(), 1u);
    // The menu position is in screen coordinates, unlike the WM_PARENTNOTIFY point below.
    EXPECT_EQ(menus[0].lParam, MAKELPARAM(115, 116));
    EXPECT_EQ(LogOf(top, {WM_CONTEXTMENU}).size(), 1u) << "passed on by the child's default";
    auto notes = LogOf(top, {WM_PARENTNOTIFY});
    ASSERT_EQ(notes.size(), 1u) << "the quiet child does not tell";
    // The point is in the parent's client coordinates: the child's offset 10,10 plus 5,6 gives
    // 15,16.
    EXPECT_EQ(notes[0], (Msg{top, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(15, 16)}));
}

struct DoubleCase {
    const char* name;
    uint64_t gap; // ms between the clicks
    int dx;       // pixels between the clicks
    const char16_t* cls;
    bool isDouble;
};

// Input already is a Test, so only the parameter interface is added.
class DoubleClick : public Input, public ::testing::WithParamInterface<DoubleCase> {};

// Clicks three times: the gap and distance under test lie between the first two clicks, and the
// third follows 50 ms later at the second one's place.
TEST_P(DoubleClick, FollowsTimeDistanceAndClassStyle) {
    const DoubleCase& c = GetParam();
    HWND w = Child(top, 70, 70, 60, 60, WS_CHILD | WS_VISIBLE, 0, c.cls);
    headless.Pump();
    Log().clear();
    headless.Click(w, 10, 10);
    // Moves the backend's own clock, so the test does not wait in real time and the limits can be
    // hit to the millisecond.
    headless.Backend().AdvanceClock(c.gap);
    headless.Click(w, 10 + c.dx, 10);
    headless.Backend().AdvanceClock(50);
    headless.Click(w, 10 + c.dx, 10);
    headless.Pump();
    std::vector<UINT> presses;
    for (const Msg& m : LogOf(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})) {
        presses.push_back(m.message);
    }
    // A double click uses up both presses, so the third press is a plain one. When the second
    // press was too late or too far, it starts a new pair and the third makes the double, provided
    // the class asks for doubles. Comparing with a std::u16string compares the text, not the
    // pointers.
    std::vector<UINT> expected =
        c.isDouble ? std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}
                   : std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN,
                                       c.cls == std::u16string(u"Rec") ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN};
    EXPECT_EQ(presses, expected);
}

// The limits are inclusive: 500 ms and 2 pixels still make a double click, 501 ms or 3 pixels do
// not.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(DoubleCase{"Quick", 100, 0, u"Rec", true},
                                           DoubleCase{"AtTheLimit", 500, 2, u"Rec", true},
                                           DoubleCase{"TooSlow", 501, 0, u"Rec", false},
                                           DoubleCase{"TooFar", 100, 3, u"Rec", false},
                                           DoubleCase{"ClassWithoutDoubleClicks", 100, 0, u"RecPlain",
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Input, ADragWithCaptureKeepsTheMessagesWithTheCapturingWindow) {
    // Takes the capture on the press and gives it up on the release. Returning nullopt lets the
    // default handling run as well.
    Handlers()[child] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_LBUTTONDOWN) {
            SetCapture(h);
        } else if (m == WM_LBUTTONUP) {
            ReleaseCapture();
        }
        return std::nullopt;
    };
    headless.MouseDown(child, 5, 5);
    headless.MouseMove(child, -8, 120);  // over the parent, outside the child
    headless.MouseMove(child, 400, 400); // outside every window
    headless.MouseUp(child, 400, 400);
    // Sent after the release, so this move goes by position again and reaches top.
    headless.MouseMove(top, 150, 150);
    headless.Pump();
    std::vector<Msg> expected = {
        {child, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)},
        {child, WM_MOUSEACTIVATE, static_cast<WPARAM>(top.value), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)},
        {child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-8, 120)},
        {child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 400)},
        {child, WM_LBUTTONUP, 0, MAKELPARAM(400, 400)},
        {child, WM_CAPTURECHANGED, 0, 0},
    };
    // Points stay relative to the child even outside it, so x is negative in one move.
    // WM_CAPTURECHANGED follows WM_LBUTTONUP because the handler releases the capture while it
    // handles that message.
    EXPECT_EQ(LogOf(child, kMouse), expected);
    auto parentMoves = LogOf(top, {WM_MOUSEMOVE});
    // Just the last move: the one at -8,120 was over top but went to the capturing child.
    ASSERT_EQ(parentMoves.size(), 1u);
    EXPECT_EQ(parentMoves[0].lParam, MAKELPARAM(150, 150));
    EXPECT_FALSE(GetCapture());
}

std::vector<MOUSEHOOKSTRUCT>& HookSeen() {
    static std::vector<MOUSEHOOKSTRUCT> seen;
    return seen;
}
// The callback needs its own handle for CallNextHookEx, and this is where it finds it.
HHOOK& SwallowHook() {
    static HHOOK h;
    return h;
}

TEST_F(Input, AMouseHookSeesEveryMouseMessageFirstAndCanSwallowAButtonDown) {
    HookSeen().clear();
    SwallowHook() = SetWindowsHookExW(
        WH_MOUSE,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            if (code == HC_ACTION) {
                // lParam points to the structure; it is copied so that the test can look at it
                // after the callback has returned.
                HookSeen().push_back(*LParamAs<MOUSEHOOKSTRUCT>(l));
                if (w == WM_LBUTTONDOWN) {
                    // A nonzero result swallows the message; it then never reaches the window.
                    return 1;
                }
            }
            return CallNextHookEx(SwallowHook(), code, w, l);
        },
        HINSTANCE{}, GetCurrentThreadId());
    ASSERT_TRUE(SwallowHook());
    headless.Click(child, 5, 5);
    headless.Pump();
    EXPECT_TRUE(LogOf(child, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(LogOf(child, {WM_LBUTTONUP}).size(), 1u);
    // Move, press and release. Entry 1 is the press, which the hook saw although the window did
    // not.
    ASSERT_EQ(HookSeen().size(), 3u);
    EXPECT_EQ(HookSeen()[1].hwnd, child);
    // The child's screen origin 110,110 plus 5,5.
    EXPECT_EQ(HookSeen()[1].pt, (POINT{115, 115}));
    EXPECT_EQ(HookSeen()[1].wHitTestCode, static_cast<UINT>(HTCLIENT));
    EXPECT_TRUE(UnhookWindowsHookEx(SwallowHook()));
    // The handle is used up by the first call, so removing it twice fails.
    EXPECT_FALSE(UnhookWindowsHookEx(SwallowHook()));
    headless.Click(child, 5, 5);
    headless.Pump();
    // Both kinds of press are counted, so it does not matter here whether this click pairs with an
    // earlier one.
    EXPECT_EQ(LogOf(child, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}).size(), 1u);
}

TEST_F(Input, APressSwallowedByAMouseHookNeitherActivatesNorTellsTheParent) {
    HWND other = Top(400, 100, 100, 100);
    HWND field = Child(other, 10, 10, 20, 20);
    // Puts activation and focus in the other window, so a press on child would move both if it
    // were let through.
    SetFocus(field);
    headless.Pump();
    Log().clear();
    SwallowHook() = SetWindowsHookExW(
        WH_MOUSE,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            if (code == HC_ACTION && (w == WM_LBUTTONDOWN || w == WM_MOUSEWHEEL)) {
                return 1;
            }
            return CallNextHookEx(SwallowHook(), code, w, l);
        },
        HINSTANCE{}, 0);
    headless.Click(child, 5, 5);
    headless.Pump();
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_TRUE(LogOf(child, {WM_MOUSEACTIVATE, WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(LogOf(top, {WM_PARENTNOTIFY, WM_ACTIVATE}).empty());
    // The hook takes only presses and wheel turns, so the release still arrives, without a press
    // before it.
    EXPECT_EQ(LogOf(child, {WM_LBUTTONUP}).size(), 1u);
    // Turned over child, but the wheel goes to the focused window, so field is the one that must
    // not hear of it.
    headless.Wheel(child, 5, 5, 120);
    headless.Pump();
    EXPECT_TRUE(LogOf(field, {WM_MOUSEWHEEL}).empty()) << "the wheel passes the hooks too";
    UnhookWindowsHookEx(SwallowHook());
}

std::vector<std::string>& HookTrace() {
    static std::vector<std::string> t;
    return t;
}
HHOOK& OlderHook() {
    static HHOOK h;
    return h;
}
HHOOK& NewerHook() {
    static HHOOK h;
    return h;
}

// Hooks run newest first. The newer one removes itself and then passes the call on with its own,
// already removed handle, which must still lead to the older one.
TEST_F(Input, AHookThatRemovesItselfWhileRunningStillReachesTheNextOne) {
    HookTrace().clear();
    OlderHook() = SetWindowsHookExW(
        WH_KEYBOARD,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            HookTrace().push_back("older");
            return CallNextHookEx(OlderHook(), code, w, l);
        },
        HINSTANCE{}, 0);
    NewerHook() = SetWindowsHookExW(
        WH_KEYBOARD,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            HookTrace().push_back("newer");
            UnhookWindowsHookEx(NewerHook());
            return CallNextHookEx(NewerHook(), code, w, l);
        },
        HINSTANCE{}, 0);
    SetFocus(child);
    headless.PressKey('A');
    headless.Pump();
    // The press runs through both hooks, the release through the older one alone.
    EXPECT_EQ(HookTrace(), (std::vector<std::string>{"newer", "older", "older"}));
    EXPECT_EQ(LogOf(child, {WM_KEYDOWN, WM_KEYUP}).size(), 2u);
    UnhookWindowsHookEx(OlderHook());
}

TEST_F(Input, AKeySwallowedByAHookStillChangesTheKeyState) {
    // The hook takes the release of the arrow keys, as a forwarding hook may.
    OlderHook() = SetWindowsHookExW(
        WH_KEYBOARD,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            // Bit 31 of a key message's lParam is set for a release, so presses pass through.
            if (code == HC_ACTION && w == VK_DOWN && (l & (LPARAM{1} << 31))) {
                return 1;
            }
            return CallNextHookEx(OlderHook(), code, w, l);
        },
        HINSTANCE{}, 0);
    SetFocus(child);
    Log().clear();
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_DOWN);
    headless.Pump();
    auto keys = LogOf(child, {WM_KEYDOWN, WM_KEYUP});
    ASSERT_EQ(keys.size(), 2u);
    // Bit 30 tells whether the key was already down. It is clear, so the swallowed release was
    // still recorded as a release.
    EXPECT_EQ(keys[1].lParam & (LPARAM{1} << 30), 0) << "the second press is no repeat";
    // GetKeyState is negative while a key is down, so zero or more means up.
    EXPECT_GE(GetKeyState(VK_DOWN), 0);
    UnhookWindowsHookEx(OlderHook());
}

TEST_F(Input, AThrowingHookDoesNotWithholdTheMessageFromTheOthers) {
    HookTrace().clear();
    OlderHook() = SetWindowsHookExW(
        WH_MOUSE,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            HookTrace().push_back("older");
            return CallNextHookEx(OlderHook(), code, w, l);
        },
        HINSTANCE{}, 0);
    // Installed last, so it runs first and throws before it could call the next hook itself.
    NewerHook() = SetWindowsHookExW(
        WH_MOUSE, [](int, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("callback failed"); },
        HINSTANCE{}, 0);
    headless.MouseMove(child, 1, 1);
    headless.Pump();
    // The older hook runs although nothing was passed on to it, and the window gets the move as
    // well.
    EXPECT_EQ(HookTrace(), (std::vector<std::string>{"older"}));
    EXPECT_EQ(LogOf(child, {WM_MOUSEMOVE}).size(), 1u);
    UnhookWindowsHookEx(OlderHook());
    UnhookWindowsHookEx(NewerHook());
}

TEST_F(Input, KeysCarryScanCodeAndRepeatBitsAndTranslateToCharacters) {
    SetFocus(child);
    Log().clear();
    headless.KeyDown(VK_SHIFT);
    headless.KeyDown('A');
    headless.KeyDown('A'); // held: a repeat
    headless.KeyUp('A');
    headless.KeyUp(VK_SHIFT);
    headless.PressKey('1');
    SHORT shiftDuring = 0;
    // Installed after the keys were queued but before the pump, so it sees the messages as they
    // are delivered.
    Handlers()[child] = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && w == 'A') {
            shiftDuring = GetKeyState(VK_SHIFT);
        }
        return std::nullopt;
    };
    headless.Pump();
    auto keys = LogOf(child, {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    // Shift gives two messages, the held A two presses with a character each and one release, and
    // the 1 a press, a character and a release: 2 + 5 + 3.
    ASSERT_EQ(keys.size(), 10u);
    // The low word is the repeat count 1, and bits 16 to 23 hold the scan code 0x1E.
    EXPECT_EQ(keys[1], (Msg{child, WM_KEYDOWN, 'A', 0x001E0001}));
    EXPECT_EQ(keys[2], (Msg{child, WM_CHAR, 'A', 0x001E0001}));
    // The same value with bit 30 added, because the key was already down.
    EXPECT_EQ(keys[3], (Msg{child, WM_KEYDOWN, 'A', 0x401E0001}));
    // A release sets bits 30 and 31. The cast through int32_t extends the sign, as LPARAM is
    // signed and may be wider than 32 bits.
    EXPECT_EQ(keys[5].lParam, static_cast<LPARAM>(static_cast<int32_t>(0xC01E0001u)));
    EXPECT_EQ(keys[8], (Msg{child, WM_CHAR, '1', 0x00020001}));
    // The state follows the messages: shift counts as down while the A is handled, even though its
    // release was queued long before.
    EXPECT_LT(shiftDuring, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// A desktop backend gives a key the text the desktop typed with it: the key's
// characters are that text as the key is translated, so a key that a hook
// swallows types nothing, and a key with empty text types nothing either.
TEST_F(Input, AKeyTypesTheDesktopsTextAsItIsTranslatedAndNothingWhenAHookTookIt) {
    OlderHook() = SetWindowsHookExW(
        WH_KEYBOARD,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            // Takes only the press of N; with bit 31 set, the release goes through.
            if (code == HC_ACTION && w == 'N' && !(l & (LPARAM{1} << 31))) {
                return 1;
            }
            return CallNextHookEx(OlderHook(), code, w, l);
        },
        HINSTANCE{}, 0);
    SetFocus(child);
    Log().clear();
    user::WindowManager& wm = user::WindowManager::Instance();
    // The text goes with the press; the release carries none.
    auto press = [&](int vk, std::u16string text) {
        wm.InjectKey(vk, 0, true, false, std::move(text));
        wm.InjectKey(vk, 0, false);
    };
    press('5', u"%");
    press('N', u"n");
    press('E', u"é");
    press('Q', u"");
    press(VK_OEM_3, u"😀"); // two UTF-16 units, in order
    headless.Pump();
    std::u16string chars;
    for (const Msg& m : LogOf(child, {WM_CHAR})) {
        // Each WM_CHAR brings one UTF-16 unit, so a character outside the basic plane takes two
        // messages, joined again here.
        chars.push_back(static_cast<char16_t>(m.wParam));
    }
    EXPECT_EQ(chars, u"%é😀");
    // Five presses less the N. The Q is among the four: its empty text suppresses the character,
    // not the key message.
    EXPECT_EQ(LogOf(child, {WM_KEYDOWN}).size(), 4u) << "the hook took the N";
    UnhookWindowsHookEx(OlderHook());
}

TEST_F(Input, SyntheticKeysArriveThroughTheQueueAfterTheCall) {
    SetFocus(child);
    Log().clear();
    keybd_event(VK_CONTROL, 0, 0, 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0) << "the async state is the state now";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "the message state follows the messages taken";
    keybd_event('C', 0, 0, 0);
    keybd_event('C', 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    // The calls only queue the keys; the window hears of them in the pump below.
    EXPECT_TRUE(LogOf(child).empty());
    INPUT in[2];
    in[0].type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE, wScan carries the character itself instead of a scan code.
    in[0].ki.wScan = u'中';
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    EXPECT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
    EXPECT_EQ(SendInput(2, in, 28), 0u) << "a wrong record size is refused";
    headless.Pump();
    auto chars = LogOf(child, {WM_CHAR});
    ASSERT_EQ(chars.size(), 2u);
    // Ctrl with a letter gives the control character of its place in the alphabet, and C is the
    // third.
    EXPECT_EQ(chars[0].wParam, 3u) << "Ctrl+C";
    EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>(u'中'));
}

TEST_F(Input, FocusAndActivationMessages) {
    HWND other = Top(400, 100, 100, 100);
    headless.Pump();
    EXPECT_EQ(GetActiveWindow(), other);
    Log().clear();
    // The child is in an inactive window, so this call also activates top. All of it happens
    // inside the call, without a pump.
    SetFocus(child);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), child);
    std::vector<Msg> expectedOther = {{other, WM_NCACTIVATE, FALSE, HwndParam(top)},
                                      {other, WM_ACTIVATE, WA_INACTIVE, HwndParam(top)},
                                      {other, WM_KILLFOCUS, static_cast<WPARAM>(top.value), 0}};
    EXPECT_EQ(LogOf(other, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}), expectedOther);
    std::vector<Msg> expectedTop = {{top, WM_NCACTIVATE, TRUE, HwndParam(other)},
                                    {top, WM_ACTIVATE, WA_ACTIVE, HwndParam(other)},
                                    {top, WM_SETFOCUS, static_cast<WPARAM>(other.value), 0},
                                    {top, WM_KILLFOCUS, static_cast<WPARAM>(child.value), 0}};
    EXPECT_EQ(LogOf(top, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}), expectedTop);
    EXPECT_EQ(LogOf(child, {WM_SETFOCUS}).size(), 1u);

    Log().clear();
    headless.Click(other, 10, 10);
    headless.Pump();
    EXPECT_EQ(GetActiveWindow(), other);
    auto act = LogOf(other, {WM_ACTIVATE});
    ASSERT_EQ(act.size(), 1u);
    // The state is in the low word; the high word tells whether the window is minimised.
    EXPECT_EQ(LOWORD(act[0].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(LogOf(child, {WM_KILLFOCUS}).size(), 1u);
    EXPECT_FALSE(SetFocus(HWND{0x12345}));
}

TEST_F(Input, PopupsThatNeverActivateLeaveTheFocusWhereItIs) {
    SetFocus(child);
    // Created without WS_VISIBLE, so that SW_SHOWNA does the showing.
    HWND popup = Top(300, 300, 50, 50, WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOPMOST);
    ShowWindow(popup, SW_SHOWNA);
    headless.Click(popup, 5, 5);
    headless.Pump();
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), child);
    // Refusing the activation does not cost the popup the press itself.
    EXPECT_EQ(LogOf(popup, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(Input, WheelGoesToTheFocusWithSignedDeltaAndParentsSeeWhatChildrenPassOn) {
    SetFocus(child);
    Log().clear();
    // The pointer is over top, outside the child, yet the focused child must get the message
    // first.
    headless.Wheel(top, 150, 150, -WHEEL_DELTA);
    headless.Pump();
    auto wheel = LogOf(child, {WM_MOUSEWHEEL});
    ASSERT_EQ(wheel.size(), 1u);
    // The delta is the high word of wParam, and the macro reads it as signed; taken unsigned, a
    // turn backwards would look like a large positive number.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -120);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 250) << "screen coordinates";
    // The child's default handling passes the wheel on to its parent, so both windows log it.
    EXPECT_EQ(LogOf(top, {WM_MOUSEWHEEL}).size(), 1u);
}

TEST_F(Input, DisabledWindowsGetNoMouseInput) {
    // Only top is disabled; the child inside it gets no press either, and the press does not fall
    // through to top.
    EnableWindow(top, FALSE);
    headless.Click(child, 5, 5);
    headless.Pump();
    EXPECT_TRUE(LogOf(child, {WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(LogOf(top, {WM_LBUTTONDOWN}).empty());
}

TEST_F(Input, BadInputGivesFailuresOrNothingNeverACrash) {
    EXPECT_EQ(CallNextHookEx(HHOOK{}, HC_ACTION, 0, 0), 0) << "outside any hook";
    EXPECT_FALSE(UnhookWindowsHookEx(HHOOK{0x999}));
    EXPECT_FALSE(SetWindowsHookExW(
        4, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, HINSTANCE{}, 0));
    EXPECT_FALSE(SetWindowsHookExW(WH_MOUSE, nullptr, HINSTANCE{}, 0));

    // Capture, focus and queued messages of a window that goes away.
    SetCapture(child);
    SetFocus(child);
    // This message and the move below are still queued when the window is destroyed, and the pump
    // must drop both.
    PostMessageW(child, WM_USER, 0, 0);
    headless.MouseMove(child, 1, 1);
    DestroyWindow(child);
    EXPECT_FALSE(GetCapture());
    EXPECT_FALSE(GetFocus());
    // Removes what the destruction itself sent, so that the log then shows only what the pump
    // delivers.
    Log().clear();
    headless.Pump();
    EXPECT_TRUE(LogOf(child).empty());
    EXPECT_FALSE(SetCapture(child));
    EXPECT_FALSE(SetFocus(child));
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = child;
    EXPECT_FALSE(TrackMouseEvent(&t));
    MSG m;
    m.hwnd = child;
    m.message = WM_PAINT;
    // Dispatching to a window that has gone gives 0 and calls no procedure.
    EXPECT_EQ(DispatchMessageW(&m), 0);
    EXPECT_FALSE(PeekMessageW(nullptr, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(Input, TheInputMethodsStartReachesTheFocusAndItsQueriesCanBeInjected) {
    SetFocus(child);
    EXPECT_FALSE(ImmIsIME(GetKeyboardLayout(0))) << "no input method until one says so";
    user::SetImeOpen(true);
    EXPECT_TRUE(ImmIsIME(GetKeyboardLayout(0)));
    HIMC context = ImmGetContext(child);
    ASSERT_TRUE(context);
    EXPECT_TRUE(ImmSetCompositionStringA(context, SCS_SETSTR, " ", 1, nullptr, 0));
    EXPECT_EQ(user::LastCompositionString(), " ");
    EXPECT_TRUE(ImmReleaseContext(child, context));
    user::WindowManager::Instance().InjectImeStart();
    headless.Pump();
    // Injected without naming a window; the focused child is the one that gets it.
    EXPECT_EQ(LogOf(child, {WM_IME_STARTCOMPOSITION}).size(), 1u);
    EXPECT_EQ(MapVirtualKeyW('Q', MAPVK_VK_TO_VSC), 0x10u);
    // The reverse direction, with the scan code that the A key carries in its key messages above.
    EXPECT_EQ(MapVirtualKeyW(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    // The low byte 0x41 is the key and the 1 in the high byte means shift, as a capital A needs
    // it.
    EXPECT_EQ(VkKeyScanW(u'A'), 0x141);
    // The result for a character that no key of the layout types.
    EXPECT_EQ(VkKeyScanW(u'中'), -1);
}

} // namespace
