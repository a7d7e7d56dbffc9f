// The window-message hook object on the headless window manager: messages
// posted or sent as input would bring them, hover on the virtual clock.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/cHookClass.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/user/WindowManager.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Anything with an hWnd() can be attached.
struct FakeControl {
    // Start attaches a local one of these that is gone when Start returns, so from then on the
    // hook has only the window handle to go by.
    HWND window;
    HWND hWnd() const { return window; }
};

// Builds the log line of a mouse event: name, button, shift, x, y. The floats go through a stream
// with default formatting, so 12.0f is written as "12" and the expected strings need no decimals.
std::string Mouse(const char* name, int16_t button, int16_t shift, float x, float y) {
    std::ostringstream s;
    s << name << ' ' << button << ' ' << shift << ' ' << x << ' ' << y;
    return s.str();
}

// The two children lie side by side in the parent, control from x 10 to 110 and other from 120 to
// 180. They do not overlap, so moving the mouse to other really leaves control.
class HookObject : public WindowTest {
protected:
    // The pump has to come before the hook exists: it uses up the paints of the new windows, which
    // would otherwise turn up as Paint events in the first log a test takes.
    void SetUp() override {
        parent = TopWindow(100, 100, 200, 150);
        control = ChildWindow(parent, 10, 10, 100, 80);
        other = ChildWindow(parent, 120, 10, 60, 60);
        headless.Pump(); // the first paints
        hook = cHookClass::Create();
        Record(*hook, log);
    }
    // HookIme opens the input method and both key suites write the keyboard table. Both are put
    // back here, so that a Shift held in one test is not still down in the next.
    void TearDown() override {
        user::SetImeOpen(false);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }

    // Every event into the log, with its arguments.
    static void Record(cHookClass& h, std::vector<std::string>& out) {
        // Each call makes a handler that keeps its own copy of the name pointer, since the
        // parameter is gone once the call returns; the names are literals and stay valid. The log
        // is held by reference, so it has to be there for as long as events can be raised.
        auto mouse = [&out](const char* name) {
            return [&out, name](int16_t& b, int16_t& s, float& x, float& y) {
                out.push_back(Mouse(name, b, s, x, y));
            };
        };
        auto plain = [&out](const char* name) { return [&out, name] { out.push_back(name); }; };
        h.MouseDown = mouse("MouseDown");
        h.MouseMove = mouse("MouseMove");
        h.MouseUp = mouse("MouseUp");
        h.MouseHover = mouse("MouseHover");
        h.DblClick = mouse("DblClick");
        h.MouseLeave = plain("MouseLeave");
        h.MouseEnter = [&out](float& x, float& y) {
            std::ostringstream s;
            s << "MouseEnter " << x << ' ' << y;
            out.push_back(s.str());
        };
        h.Activate = plain("Activate");
        h.Deactivate = plain("Deactivate");
        h.Paint = plain("Paint");
        h.LostFocus = plain("LostFocus");
        h.GotFocus = plain("GotFocus");
        h.MouseWheel = [&out](int32_t lines) { out.push_back("MouseWheel " + std::to_string(lines)); };
        h.KeyDown = [&out](int16_t& k, int16_t& s) {
            out.push_back("KeyDown " + std::to_string(k) + ' ' + std::to_string(s));
        };
        h.KeyUp = [&out](int16_t& k, int16_t& s) {
            out.push_back("KeyUp " + std::to_string(k) + ' ' + std::to_string(s));
        };
        h.ImeStartCompositionEx = [&out](int16_t k) { out.push_back("Ime " + std::to_string(k)); };
        h.ScreenWorkAreaChange = plain("ScreenWorkAreaChange");
        h.ParentWindowShow = plain("ParentWindowShow");
        // The window handle is left out of the log line, because its value differs from run to
        // run; only the two message parameters are compared.
        h.RecieveParentUserMessage = [&out](HWND, WPARAM w, LPARAM l) {
            out.push_back("ParentUser " + std::to_string(w) + ' ' + std::to_string(l));
        };
    }

    // Attaches first and starts after, the order the hook is used in throughout. With no argument
    // the parent handle is null and only the control is watched; the parent tests pass the real
    // one.
    void Start(HWND parentWnd = HWND{}) {
        FakeControl c{control};
        hook->AttachMessages(c, parentWnd, false);
        hook->StartHook();
    }
    // Pumps before reading, so that posted input is delivered and its events are in the log. The
    // swap then empties the log, so each call gives just the events since the one before, and the
    // handlers go on writing to the same vector.
    std::vector<std::string> Take() {
        headless.Pump();
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    HWND parent, control, other;
    // Shared ownership lets a handler drop the fixture's reference in the middle of an event, and
    // lets a weak_ptr tell when the object is really gone.
    std::shared_ptr<cHookClass> hook;
    std::vector<std::string> log;
};

// The same message is sent three times: attached but not started, started, and ended. Only the
// middle one may give an event, which shows that AttachMessages alone registers interest without
// raising anything.
TEST_F(HookObject, NothingIsRaisedBeforeStartHookOrAfterEndHook) {
    FakeControl c{control};
    hook->AttachMessages(c, HWND{}, false);
    SendMessageW(control, WM_SETFOCUS, 0, 0);
    EXPECT_THAT(Take(), IsEmpty());
    hook->StartHook();
    EXPECT_TRUE(hook->ControlHooked());
    SendMessageW(control, WM_SETFOCUS, 0, 0);
    EXPECT_THAT(Take(), ElementsAre("GotFocus"));
    hook->EndHook();
    EXPECT_FALSE(hook->ControlHooked());
    SendMessageW(control, WM_SETFOCUS, 0, 0);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(HookObject, EnterMoveHoverEnterAndLeave) {
    Start();
    headless.MouseMove(control, 10, 20);
    EXPECT_THAT(Take(), ElementsAre("MouseEnter 10 20")) << "the first move only enters and arms tracking";
    headless.MouseMove(control, 12, 21);
    EXPECT_THAT(Take(), ElementsAre("MouseMove 0 0 12 21"));
    // The clock is virtual, so the limit can be tested to the millisecond: 399 ms at rest gives
    // nothing, and the one more that makes 400 gives the hover at the last position, 12,21.
    headless.Advance(399);
    EXPECT_THAT(Take(), IsEmpty());
    headless.Advance(1);
    EXPECT_THAT(Take(), ElementsAre("MouseHover 0 0 12 21")) << "after 400 ms at rest";
    // The mouse never left the control, yet this move is reported as an enter. Tracking is a
    // single shot that the hover used up, and the first move without tracking raises MouseEnter in
    // place of MouseMove.
    headless.MouseMove(control, 13, 21);
    EXPECT_THAT(Take(), ElementsAre("MouseEnter 13 21")) << "hover ended tracking";
    headless.MouseMove(other, 5, 5);
    EXPECT_THAT(Take(), ElementsAre("MouseLeave"));
    headless.MouseMove(control, 30, 30);
    EXPECT_THAT(Take(), ElementsAre("MouseEnter 30 30")) << "leave ended tracking";
}

// For a press the button number is the sum of the buttons held: left 1, right 2, middle 4, so left
// and middle together give 5. Shift counts 1 and Ctrl 2, which makes 3 for the first message. On
// release the flags no longer hold the button, so WM_RBUTTONUP with wParam 0 still has to give 2.
TEST_F(HookObject, ButtonsAndShiftComeFromTheKeyFlagsAndUpNamesTheReleasedButton) {
    Start();
    // Puts the cursor at 40,30, away from the 1,1 that the messages below carry. The Take that
    // follows throws away the MouseEnter of this move.
    headless.MouseMove(control, 40, 30);
    Take();
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, MAKELPARAM(1, 1));
    SendMessageW(control, WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(1, 1));
    SendMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(1, 1));
    SendMessageW(control, WM_MBUTTONUP, MK_SHIFT, MAKELPARAM(1, 1));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    SendMessageW(control, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(1, 1));
    EXPECT_THAT(Take(), ElementsAre("MouseDown 1 3 40 30", "MouseDown 5 0 40 30", "MouseUp 2 0 40 30",
                                    "MouseUp 4 1 40 30", "MouseUp 1 0 40 30", "DblClick 2 0 40 30"))
        << "positions are the cursor's, not the message's";
}

TEST_F(HookObject, ARealRightClickGivesDownAndUpWithButtonTwo) {
    Start();
    headless.Click(control, 7, 8, user::MouseButton::Right);
    std::vector<std::string> events = Take();
    // A click brings other events along with it, such as the enter when the cursor arrives. Only
    // the button events matter here, so the rest is dropped before comparing.
    std::erase_if(events, [](const std::string& e) {
        return !e.starts_with("MouseDown") && !e.starts_with("MouseUp");
    });
    EXPECT_THAT(events, ElementsAre("MouseDown 2 0 7 8", "MouseUp 2 0 7 8"));
}

struct WheelCase {
    // Goes into the high word of wParam, where it is read back as a signed 16-bit number; that is
    // how -240 survives the packing.
    int delta;
    const char* expected; // nullptr: nothing raised
};

class HookWheel : public HookObject, public ::testing::WithParamInterface<WheelCase> {};

// The delta is divided by 120 with the remainder dropped, then multiplied by -3. So 180 counts as
// one notch and gives -3, -240 is two notches the other way and gives 6, and -119 comes to no
// notch at all, in which case no event is raised rather than one with 0 lines.
TEST_P(HookWheel, GivesLinesPerNotchTowardTheUserAndDropsPartNotches) {
    Start();
    SendMessageW(control, WM_MOUSEWHEEL, MAKEWPARAM(0, GetParam().delta), 0);
    if (GetParam().expected) {
        EXPECT_THAT(Take(), ElementsAre(GetParam().expected));
    } else {
        EXPECT_THAT(Take(), IsEmpty());
    }
}

// Three lines a notch on this platform.
INSTANTIATE_TEST_SUITE_P(Deltas, HookWheel,
                         ::testing::Values(WheelCase{120, "MouseWheel -3"}, WheelCase{-240, "MouseWheel 6"},
                                           WheelCase{360, "MouseWheel -9"}, WheelCase{180, "MouseWheel -3"},
                                           WheelCase{60, nullptr}, WheelCase{-119, nullptr}));

struct ImeCase {
    const char* label;
    WPARAM wParam;
    LPARAM lParam;
    // Virtual keys to mark as down in the keyboard table before the key message is sent.
    std::vector<int> held;
    const char* expected; // nullptr: nothing raised
};

class HookIme : public HookObject, public ::testing::WithParamInterface<ImeCase> {};

// Sends one WM_KEYDOWN with the input method open. The letter has to come from the scan code in
// lParam, because wParam holds VK_PROCESSKEY whichever key was struck.
TEST_P(HookIme, ALetterStartsCompositionOnlyOnItsFirstPlainPress) {
    Start();
    user::SetImeOpen(true);
    BYTE state[256] = {};
    for (int vk : GetParam().held) {
        // The high bit of a key's byte in the keyboard table means that the key is down.
        state[vk] = 0x80;
    }
    SetKeyboardState(state);
    SendMessageW(control, WM_KEYDOWN, GetParam().wParam, GetParam().lParam);
    if (GetParam().expected) {
        EXPECT_THAT(Take(), ElementsAre(GetParam().expected));
    } else {
        EXPECT_THAT(Take(), IsEmpty()) << "and no KeyDown while an input method is active";
    }
}

// Builds the lParam of a fresh key press: the scan code from bit 16 up, a repeat count of 1, and
// bit 30 clear because the key was not down before. Scan code 30 gives 30 * 65536 + 1 = 1966081.
constexpr LPARAM FirstPress(int scan) {
    return static_cast<LPARAM>(scan) * 65536 + 1;
}

// Scan codes follow the key's place on the keyboard: 30 is A and gives 97, the code of a small a.
// The letter rows are not one unbroken range: the top one ends at 25 and the next starts at 30, so
// 26 must give nothing. AutoRepeat fails by its count of 2, HeldBefore by bit 30, and the last
// case because wParam is the plain key.
INSTANTIATE_TEST_SUITE_P(
    Keys, HookIme,
    ::testing::Values(ImeCase{"A", VK_PROCESSKEY, FirstPress(30), {}, "Ime 97"},
                      ImeCase{"Q", VK_PROCESSKEY, FirstPress(16), {}, "Ime 113"},
                      ImeCase{"M", VK_PROCESSKEY, FirstPress(50), {}, "Ime 109"},
                      ImeCase{"ShiftA", VK_PROCESSKEY, FirstPress(30), {VK_SHIFT}, nullptr},
                      ImeCase{"CtrlA", VK_PROCESSKEY, FirstPress(30), {VK_CONTROL}, nullptr},
                      ImeCase{"AltA", VK_PROCESSKEY, FirstPress(30), {VK_MENU}, nullptr},
                      ImeCase{"AutoRepeat", VK_PROCESSKEY, (30 << 16) | 2, {}, nullptr},
                      ImeCase{"HeldBefore", VK_PROCESSKEY, FirstPress(30) | (LPARAM{1} << 30), {}, nullptr},
                      ImeCase{"DigitKey", VK_PROCESSKEY, FirstPress(2), {}, nullptr},
                      ImeCase{"GapInTheLetterRows", VK_PROCESSKEY, FirstPress(26), {}, nullptr},
                      ImeCase{"NotProcessedByTheInputMethod", 'A', FirstPress(30), {}, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

struct KeyCase {
    const char* label;
    WPARAM vk;
    std::vector<int> held;
    // The table byte for Caps Lock: the low bit is the toggle, the high bit says the key is being
    // held. Only the value 1 leaves a letter as a capital; 0x81, toggled and still held, gives the
    // small letter just as 0 does.
    BYTE capsLock;
    const char* expected;
};

class HookKeys : public HookObject, public ::testing::WithParamInterface<KeyCase> {};

// All cases send scan code 30, so the key code in the event can only come from wParam: Return
// still gives 13. The second number adds Shift 1, Ctrl 2 and Alt 4, so Shift with Alt makes 5. A
// held Shift does not make a capital: 'Z' is 90 and arrives as 122. Codes that are not letters,
// such as 186, pass unchanged.
TEST_P(HookKeys, KeyDownLowerCasesLettersUnlessCapsLockIsOn) {
    Start();
    BYTE state[256] = {};
    for (int vk : GetParam().held) {
        state[vk] = 0x80;
    }
    state[VK_CAPITAL] = GetParam().capsLock;
    SetKeyboardState(state);
    SendMessageW(control, WM_KEYDOWN, GetParam().vk, FirstPress(30));
    EXPECT_THAT(Take(), ElementsAre(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, HookKeys,
                         ::testing::Values(KeyCase{"A", 'A', {}, 0, "KeyDown 97 0"},
                                           KeyCase{"CapsLockOn", 'A', {}, 1, "KeyDown 65 0"},
                                           KeyCase{"CapsLockHeldDown", 'A', {}, 0x81, "KeyDown 97 0"},
                                           KeyCase{
                                               "ShiftAndAlt", 'Z', {VK_SHIFT, VK_MENU}, 0, "KeyDown 122 5"},
                                           KeyCase{"Ctrl", VK_RETURN, {VK_CONTROL}, 0, "KeyDown 13 2"},
                                           KeyCase{"NoCharacterAbove127", VK_OEM_1, {}, 0, "KeyDown 186 0"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(HookObject, KeyUpIsNotRaisedWhileTheWindowHasAnInputContext) {
    Start();
    // The silence checked below is tied to the input context, so the test first makes sure that
    // the window has one.
    ASSERT_TRUE(ImmGetContext(control)) << "every window of this platform has one";
    // Bits 30 and 31 are set as in a real release: the key was down before and is now going up.
    SendMessageW(control, WM_KEYUP, 'A', FirstPress(30) | (LPARAM{3} << 30));
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(HookObject, FocusActivationAndPaint) {
    Start();
    SetFocus(control);
    // The focus moving away is what sends WM_KILLFOCUS to the control. The other window is not
    // hooked, so its own gain of focus adds nothing to the log.
    SetFocus(other);
    EXPECT_THAT(Take(), ElementsAre("GotFocus", "LostFocus"));
    SendMessageW(control, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(control, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageW(control, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0);
    SendMessageW(control, WM_ACTIVATE, 3, 0);
    SendMessageW(control, WM_MOUSEACTIVATE, HwndParam(parent), 0);
    std::vector<std::string> events = Take();
    // Both spellings are needed because find is case-sensitive: "Deactivate" contains only the
    // small one and "Activate" only the capital one. Whatever else these messages cause is
    // dropped.
    std::erase_if(events, [](const std::string& e) {
        return e.find("activate") == std::string::npos && e.find("Activate") == std::string::npos;
    });
    EXPECT_THAT(events, ElementsAre("Deactivate", "Activate", "Activate", "Activate"));
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    EXPECT_THAT(Take(), ElementsAre("Paint"));
    // If the update region were still there, the window would go on getting WM_PAINT without end.
    RECT left{};
    EXPECT_FALSE(GetUpdateRect(control, &left, FALSE)) << "the paint pair validated the window";
}

TEST_F(HookObject, EveryMessageIsPassedOnToTheWindow) {
    std::vector<UINT> reached;
    // Installed before the hook starts, so it sits below the hook in the chain and sees only what
    // the hook passes on.
    user::Subclass beneath(control, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_PAINT || m == WM_LBUTTONDOWN || m == WM_KEYDOWN || m == WM_MOUSEWHEEL) {
            reached.push_back(m);
        }
        return DefSubclassProc(h, m, w, l);
    });
    Start();
    // Replaces the recording handler. The hook is ended while it is still handling this very
    // message, and the message must reach the window all the same.
    hook->MouseDown = [this](int16_t&, int16_t&, float&, float&) { hook->EndHook(); };
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(hook->ControlHooked()) << "a handler may end the hook";
    // Needed so that the messages below go through the hook again; without it they would reach the
    // window directly and prove nothing. The registrations outlive EndHook, so there is no second
    // AttachMessages.
    hook->StartHook();
    SendMessageW(control, WM_KEYDOWN, 'A', FirstPress(30));
    SendMessageW(control, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    EXPECT_THAT(reached, ElementsAre(WM_LBUTTONDOWN, WM_KEYDOWN, WM_MOUSEWHEEL, WM_PAINT));
}

// The handler drops the last owning reference while the object is still dispatching the event, so
// the object has to stay alive until the message has been passed on. The count of 1 shows that the
// message got through, and the expired weak_ptr that the object was released right afterwards.
TEST_F(HookObject, AHandlerThatReleasesTheObjectStillLetsTheMessageThrough) {
    int passed = 0;
    user::Subclass beneath(control, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        passed += m == WM_LBUTTONDOWN;
        return DefSubclassProc(h, m, w, l);
    });
    Start();
    std::weak_ptr<cHookClass> watch = hook;
    hook->MouseDown = [this](int16_t&, int16_t&, float&, float&) { hook.reset(); };
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(watch.expired()) << "ended once the message was through";
    EXPECT_EQ(passed, 1);
    // A chain entry left behind would now run on a destroyed object. The message must arrive just
    // once more, by the window's remaining chain.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(passed, 2) << "and left the window's chain";
}

TEST_F(HookObject, ParentEventsAndDeletingTheShowMessage) {
    // Hidden before the hook starts, so that the SW_SHOW below is a real change; showing a window
    // that is already visible sends no WM_SHOWWINDOW.
    ShowWindow(parent, SW_HIDE);
    Start(parent);
    EXPECT_TRUE(hook->ParentHooked());
    ShowWindow(parent, SW_SHOW);
    ShowWindow(parent, SW_HIDE);
    user::WindowManager::Instance().InjectSettingChange(SPI_SETWORKAREA);
    user::WindowManager::Instance().InjectSettingChange(0);
    user::WindowManager::Instance().InjectSettingChange(42);
    // WM_USER is 0x0400, so adding 256 gives the 0x0500 named below. The same number sent to the
    // control has different parameters, so a mix-up of the two windows would show in the log.
    SendMessageW(parent, WM_USER + 256, 7, 9);
    SendMessageW(control, WM_USER + 256, 1, 1);
    EXPECT_THAT(Take(), ElementsAre("ParentWindowShow", "ScreenWorkAreaChange", "ScreenWorkAreaChange",
                                    "ParentUser 7 9"))
        << "hiding, other settings and the control's own 0x0500 raise nothing";
    // Takes away the show message alone: the parent's user message is still reported afterwards.
    hook->DeleteParentShowWindowMsg();
    ShowWindow(parent, SW_SHOW);
    SendMessageW(parent, WM_USER + 256, 1, 2);
    std::vector<std::string> events = Take();
    std::erase(events, "Paint"); // showing the parent repaints the control
    EXPECT_THAT(events, ElementsAre("ParentUser 1 2"));
}

// Detaching and ending are separate steps. After DetachMessages the window is still subclassed and
// messages still run through the hook, but none of them is registered, so no event comes of them.
TEST_F(HookObject, DetachMessagesForgetsTheRegistrationsButKeepsTheSubclassing) {
    Start();
    hook->DetachMessages();
    EXPECT_TRUE(hook->ControlHooked());
    SendMessageW(control, WM_SETFOCUS, 0, 0);
    EXPECT_THAT(Take(), IsEmpty());
}

// One window has one hook object at a time, and the first to start keeps it. The second gets no
// error from StartHook; ControlHooked is how it learns that it was refused.
TEST_F(HookObject, AWindowServedByAnotherHookObjectGivesNoEventsAndIsLeftAlone) {
    Start();
    auto second = cHookClass::Create();
    std::vector<std::string> secondLog;
    Record(*second, secondLog);
    FakeControl c{control};
    second->AttachMessages(c, HWND{}, false);
    second->StartHook();
    EXPECT_FALSE(second->ControlHooked());
    SendMessageW(control, WM_SETFOCUS, 0, 0);
    // Ending and releasing the refused object must not take away the first one's subclassing. The
    // focus loss sent afterwards checks this: it has to appear in the first log.
    second->EndHook();
    second.reset();
    SendMessageW(control, WM_KILLFOCUS, 0, 0);
    EXPECT_THAT(secondLog, IsEmpty());
    EXPECT_THAT(Take(), ElementsAre("GotFocus", "LostFocus")) << "the first object keeps the window";
    hook->EndHook();
    auto third = cHookClass::Create();
    third->AttachMessages(c, HWND{}, false);
    third->StartHook();
    EXPECT_TRUE(third->ControlHooked()) << "a window is free again once its hook object left";
}

TEST_F(HookObject, AWindowDestroyedWhileHookedEndsQuietly) {
    Start(parent);
    // Destroying the parent destroys the control with it, so both hooks must end by themselves.
    // EndHook and the release that follow then find nothing left to undo and must cope with that.
    DestroyWindow(parent);
    EXPECT_FALSE(hook->ControlHooked());
    EXPECT_FALSE(hook->ParentHooked());
    hook->EndHook();
    hook.reset();
    HWND fresh = TopWindow(0, 0, 10, 10);
    SendMessageW(fresh, WM_SETFOCUS, 0, 0);
    EXPECT_THAT(Take(), IsEmpty());
}

} // namespace
} // namespace tavorin::testing
