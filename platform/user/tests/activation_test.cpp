// Activation and focus with several top-level windows: the messages each
// scene gives, exactly, what the desktop is asked to do, and that nothing
// more comes once the queue is empty.
#include <functional>

#include <gtest/gtest.h>

#include "platform/user/WindowManager.h"
#include "platform/user/tests/Recorder.h"

using namespace usertest;

namespace {

// The windows of a scene: a main window A with an edit E (focused), a second
// top-level window B, a captioned dialog D owned by A and a captionless popup
// P owned by A. Only A and E exist before a case makes the others.
enum class W { None, A, E, B, D, P };

// The window handles and helpers are public because the lambdas in kCases get a Scene& and work on
// it from outside the class. b, d and p are set only by a case that makes those windows.
class Scene : public Fixture {
protected:
    void SetUp() override {
        a = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        e = Child(a, 10, 10, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        SetFocus(e);
        // Pumping before the clear delivers what creating the windows and setting the focus left
        // in the queue; otherwise it would turn up in a test's own log.
        headless.Pump();
        Log().clear();
        headless.Backend().ActivationRequests().clear();
    }

public:
    // With a popup style, the window passed in the parent position becomes the owner, so the new
    // window is top-level and x and y are screen coordinates.
    HWND Owned(DWORD style, DWORD ex, int x, int y) {
        return CreateWindowExW(ex, u"Rec", u"owned", style, x, y, 120, 80, a, HMENU{}, HINSTANCE{}, nullptr);
    }
    // The default style contains WS_VISIBLE, so creating B also shows and activates it. A case
    // that wants to choose the show command passes a style without that flag.
    void MakeB(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) { b = Top(500, 100, 200, 150, style); }
    void OpenModal() {
        // Disabling A before D is shown makes E lose the focus to no window at all, which is why
        // kModalRoundTrip starts with a WM_KILLFOCUS that names None. D is created hidden, so
        // ShowWindow is the step that activates it.
        EnableWindow(a, FALSE);
        d = Owned(WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 150, 150);
        ShowWindow(d, SW_SHOW);
    }
    // Turns a table name into a handle. The table is built before any window exists, so it can
    // hold names only. A destroyed D keeps its old handle here, which lets rows about its last
    // messages still match.
    HWND H(W w) const {
        switch (w) {
        case W::A:
            return a;
        case W::E:
            return e;
        case W::B:
            return b;
        case W::D:
            return d;
        case W::P:
            return p;
        default:
            return HWND{};
        }
    }
    display::Headless& Desk() { return headless; }
    HWND a, e, b, d, p;
};

// One expected message: to `to`, with a value (activation state) and the
// other window the message names.
struct Row {
    W to;
    UINT message;
    // Used for the activation messages only; the focus messages carry a window in wParam, and the
    // test takes that from `other`.
    WPARAM value;
    W other;
};

struct Case {
    const char* name;
    // May be null when the starting scene is enough.
    std::function<void(Scene&)> setup; // before the log starts
    std::function<void(Scene&)> act;
    std::vector<Row> messages;
    std::vector<W> requests; // activations the desktop is asked for
    W active;
    W focus;
    W front; // the frontmost top-level window
};

// Makes GoogleTest describe a parameter by its name rather than by its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Paint, position and mouse messages also reach the log during a scene; only these five kinds are
// compared.
const std::vector<UINT> kActivation = {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};

// Unlike LogOf, this keeps the messages of all windows in one list, so the order between windows
// is checked too.
std::vector<Msg> ActivationLog() {
    std::vector<Msg> out;
    for (const Msg& m : Log()) {
        if (std::find(kActivation.begin(), kActivation.end(), m.message) != kActivation.end()) {
            out.push_back(m);
        }
    }
    return out;
}

// Scene already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ActivationCase : public Scene, public ::testing::WithParamInterface<Case> {};

TEST_P(ActivationCase, GivesExactlyTheseMessagesAndThenNothing) {
    const Case& c = GetParam();
    if (c.setup) {
        c.setup(*this);
        // Whatever the setup queued must be delivered before the log and the requests are cleared,
        // or it would count as a result of the act.
        Desk().Pump();
    }
    Log().clear();
    Desk().Backend().ActivationRequests().clear();
    c.act(*this);
    Desk().Pump();

    std::vector<Msg> expected;
    for (const Row& r : c.messages) {
        Msg m{H(r.to), r.message, 0, 0};
        if (r.message == WM_SETFOCUS || r.message == WM_KILLFOCUS) {
            // Focus messages name the other window in wParam and leave lParam 0. The row {E,
            // WM_KILLFOCUS, 0, B} becomes a message to e with b's handle value in wParam.
            m.wParam = static_cast<WPARAM>(H(r.other).value);
        } else if (r.message == WM_ACTIVATEAPP) {
            // lParam stays 0 here, so a row's `other` has no effect for this message.
            m.wParam = r.value;
        } else {
            m.wParam = r.value;
            // WM_NCACTIVATE and WM_ACTIVATE carry the state in wParam and the other window in
            // lParam: {B, WM_ACTIVATE, WA_ACTIVE, A} expects WA_ACTIVE and a's handle.
            m.lParam = HwndParam(H(r.other));
        }
        expected.push_back(m);
    }
    EXPECT_EQ(ActivationLog(), expected);
    std::vector<HWND> requests;
    for (W w : c.requests) {
        requests.push_back(H(w));
    }
    // Compared as whole lists, so a repeated request or a different order fails as well.
    EXPECT_EQ(Desk().Backend().ActivationRequests(), requests) << "what the desktop was asked for";
    EXPECT_EQ(GetActiveWindow(), H(c.active));
    EXPECT_EQ(GetFocus(), H(c.focus));
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(user::WindowManager::Instance().TopLevelWindows().empty());
    EXPECT_EQ(user::WindowManager::Instance().TopLevelWindows().front(), H(c.front));

    // The queue is empty and stays so: nothing is delivered any more.
    uint64_t delivered = user::WindowManager::Instance().MessagesDelivered();
    EXPECT_EQ(Desk().Pump(), 0);
    EXPECT_FALSE(user::WindowManager::Instance().HasPending());
    EXPECT_EQ(user::WindowManager::Instance().MessagesDelivered(), delivered);
}

constexpr WPARAM kOff = FALSE, kOn = TRUE;

// A dialog shown modally over A and closed again: the edit loses the focus as
// A is disabled, the dialog has the activation, and A gets both back.
const std::vector<Row> kModalRoundTrip = {
    {W::E, WM_KILLFOCUS, 0, W::None},       {W::A, WM_NCACTIVATE, kOff, W::D},
    {W::A, WM_ACTIVATE, WA_INACTIVE, W::D}, {W::D, WM_NCACTIVATE, kOn, W::A},
    {W::D, WM_ACTIVATE, WA_ACTIVE, W::A},   {W::D, WM_SETFOCUS, 0, W::None},
    {W::D, WM_KILLFOCUS, 0, W::None},       {W::D, WM_NCACTIVATE, kOff, W::A},
    {W::D, WM_ACTIVATE, WA_INACTIVE, W::A}, {W::A, WM_NCACTIVATE, kOn, W::D},
    {W::A, WM_ACTIVATE, WA_ACTIVE, W::D},   {W::E, WM_SETFOCUS, 0, W::None}};

// An entry reads: name, setup, act, messages, requests, then the active, focused and frontmost
// window. The table must stay below kModalRoundTrip, since both are initialised at run time in
// order of definition and two entries copy its rows.
const Case kCases[] = {
    {"ASecondWindowShownTakesTheActivationAndTheFocus",
     nullptr,
     [](Scene& s) { s.MakeB(); },
     {{W::A, WM_NCACTIVATE, kOff, W::B},
      {W::A, WM_ACTIVATE, WA_INACTIVE, W::B},
      {W::B, WM_NCACTIVATE, kOn, W::A},
      {W::B, WM_ACTIVATE, WA_ACTIVE, W::A},
      {W::E, WM_KILLFOCUS, 0, W::B},
      {W::B, WM_SETFOCUS, 0, W::E}},
     {W::B},
     W::B,
     W::B,
     W::B},
    {"ASecondWindowShownWithoutActivationLeavesBoth",
     nullptr,
     [](Scene& s) {
         // Without WS_VISIBLE the creation shows nothing, so the show command alone decides. B
         // still comes to the front, while A stays active.
         s.MakeB(WS_OVERLAPPEDWINDOW);
         ShowWindow(s.b, SW_SHOWNOACTIVATE);
     },
     {},
     {},
     W::A,
     W::E,
     W::B},
    {"ADialogShownModallyAndClosedGivesTheFocusBack",
     nullptr,
     [](Scene& s) {
         s.OpenModal();
         // A is enabled before D goes, so it can take the activation at once when D is destroyed.
         EnableWindow(s.a, TRUE);
         DestroyWindow(s.d);
     },
     kModalRoundTrip,
     {W::D, W::A},
     W::A,
     W::E,
     W::A},
    {"ADialogClosedBeforeItsOwnerIsEnabledStillGivesTheFocusBack",
     nullptr,
     [](Scene& s) {
         s.OpenModal();
         // Here A is still disabled when D goes. The same twelve messages are expected as in the
         // case above, ending with the focus on E.
         DestroyWindow(s.d);
         EnableWindow(s.a, TRUE);
     },
     kModalRoundTrip,
     {W::D, W::A},
     W::A,
     W::E,
     W::A},
    {"AModalDialogKeepsTheActivationWhenItsOwnerIsClickedOrFocused",
     [](Scene& s) {
         s.MakeB();
         s.OpenModal();
         SetActiveWindow(s.b); // another window in front of both
     },
     [](Scene& s) {
         EXPECT_FALSE(SetFocus(s.e)) << "the focus cannot go into the disabled owner";
         // Client point 250,150 of A is at 350,250 on screen or beyond, clear of D's 120 by 80 box
         // at 150,150. The click hits disabled A, yet the rows have D activated with
         // WA_CLICKACTIVE.
         s.Desk().Click(s.a, 250, 150); // beside the dialog
     },
     {{W::B, WM_NCACTIVATE, kOff, W::D},
      {W::B, WM_ACTIVATE, WA_INACTIVE, W::D},
      {W::D, WM_NCACTIVATE, kOn, W::B},
      {W::D, WM_ACTIVATE, WA_CLICKACTIVE, W::B},
      {W::B, WM_KILLFOCUS, 0, W::D},
      {W::D, WM_SETFOCUS, 0, W::B}},
     {W::D},
     W::D,
     W::D,
     W::D},
    {"TheDesktopActivatingTheOwnerOfAModalDialogGetsTheDialogBack",
     [](Scene& s) { s.OpenModal(); },
     [](Scene& s) { user::WindowManager::Instance().InjectActivate(s.a); },
     {},
     {W::D},
     W::D,
     W::D,
     W::D},
    {"APopupThatNeverActivatesLeavesTheFocusAlsoWhenClicked",
     nullptr,
     [](Scene& s) {
         s.p = s.Owned(WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOPMOST, 120, 140);
         ShowWindow(s.p, SW_SHOWNA);
         s.Desk().Click(s.p, 5, 5);
     },
     {},
     {},
     W::A,
     W::E,
     W::P},
    {"APopupShownWithoutActivationLeavesTheFocus",
     nullptr,
     [](Scene& s) {
         // This popup has no WS_EX_NOACTIVATE, so only the show command keeps it from taking the
         // activation.
         s.p = s.Owned(WS_POPUP | WS_BORDER, 0, 120, 140);
         ShowWindow(s.p, SW_SHOWNOACTIVATE);
     },
     {},
     {},
     W::A,
     W::E,
     W::P},
    {"ATopmostTipShownBySetWindowPosLeavesTheFocus",
     nullptr,
     [](Scene& s) {
         s.p = s.Owned(WS_POPUP, WS_EX_NOPARENTNOTIFY, 120, 140);
         // The four zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE. SWP_SHOWWINDOW shows
         // the popup without a ShowWindow call.
         SetWindowPos(s.p, HWND_TOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
     },
     {},
     {},
     W::A,
     W::E,
     W::P},
    {"TheDesktopFocusingAPopupThatNeverActivatesIsAnsweredOnce",
     [](Scene& s) {
         s.p = s.Owned(WS_POPUP, WS_EX_NOACTIVATE, 120, 140);
         ShowWindow(s.p, SW_SHOWNA);
     },
     [](Scene& s) { user::WindowManager::Instance().InjectActivate(s.p); },
     {},
     {W::A},
     W::A,
     W::E,
     W::P},
    {"TheDesktopActivatingAnotherWindowIsNotEchoedBack",
     [](Scene& s) { s.MakeB(); },
     [](Scene& s) { user::WindowManager::Instance().InjectActivate(s.a); },
     {{W::B, WM_NCACTIVATE, kOff, W::A},
      {W::B, WM_ACTIVATE, WA_INACTIVE, W::A},
      {W::A, WM_NCACTIVATE, kOn, W::B},
      {W::A, WM_ACTIVATE, WA_ACTIVE, W::B},
      {W::B, WM_KILLFOCUS, 0, W::E},
      {W::E, WM_SETFOCUS, 0, W::B}},
     {},
     W::A,
     W::E,
     W::A},
    {"TheDesktopTakingTheActivationAwayAndBack",
     nullptr,
     [](Scene& s) {
         // An empty handle stands for the desktop activating none of these windows. When A is
         // activated again, the focus returns to E, not to A itself.
         user::WindowManager::Instance().InjectActivate(HWND{});
         user::WindowManager::Instance().InjectActivate(s.a);
         user::WindowManager::Instance().InjectActivate(s.a); // a late repeat changes nothing
     },
     {{W::A, WM_NCACTIVATE, kOff, W::None},
      {W::A, WM_ACTIVATE, WA_INACTIVE, W::None},
      {W::A, WM_ACTIVATEAPP, kOff, W::None},
      {W::E, WM_KILLFOCUS, 0, W::None},
      {W::A, WM_ACTIVATEAPP, kOn, W::None},
      {W::A, WM_NCACTIVATE, kOn, W::None},
      {W::A, WM_ACTIVATE, WA_ACTIVE, W::None},
      {W::E, WM_SETFOCUS, 0, W::None}},
     {},
     W::A,
     W::E,
     W::A},
};

INSTANTIATE_TEST_SUITE_P(Scenes, ActivationCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique within the suite.
                             return std::string(info.param.name);
                         });

class Stacking : public Scene {};

TEST_F(Stacking, OwnedWindowsStayInFrontOfTheirOwner) {
    HWND tool = Owned(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 350, 120);
    MakeB();
    // Asks again at each call; the list runs from front to back.
    auto order = [] { return user::WindowManager::Instance().TopLevelWindows(); };
    EXPECT_EQ(order(), (std::vector<HWND>{b, tool, a}));
    // The point is at 350,250 or beyond, below the tool window, which ends at y 200, so A itself
    // is clicked.
    Desk().Click(a, 250, 150);
    Desk().Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(order(), (std::vector<HWND>{tool, a, b})) << "the owner came forward with what it owns";
    // An owned window cannot go behind its owner, so the request leaves the order as it was.
    SetWindowPos(tool, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{tool, a, b}));
    // B passes the whole group, and tool and a keep their order to each other.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{b, tool, a}));
}

} // namespace
