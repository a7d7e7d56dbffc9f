// The window-message hook control: the filters, swallowing with defWinPro
// False, one hook per window, moving the hook, the armed state without a
// window, and a window destroyed under the hook.
#include "flatctls/frame/WinMsgHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "unictls/cHookClass.h"

namespace quensel::testing {
namespace {

// Messages from WM_USER on that reached the windows' own procedure.
thread_local std::vector<std::pair<HWND, UINT>> reached;

// Returns 77 for messages from WM_USER up, a value distinct from the 0 that a swallowed message
// gives. A test can therefore tell from the result of SendMessageW alone whether the message got
// this far. Lower messages take the default handling, so creation and destruction work normally
// and leave no entries in reached.
LRESULT ProbeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m >= WM_USER) {
        reached.emplace_back(h, m);
        return 77;
    }
    return DefWindowProcW(h, m, w, l);
}

// Both values lie at or above WM_USER, so ProbeProc records them and they cannot be confused with
// messages the system sends by itself.
constexpr UINT WM_PROBE = WM_USER + 7;
constexpr UINT WM_OTHER = WM_USER + 8;

class HookControl : public Hosted {
protected:
    void SetUp() override {
        Hosted::SetUp();
        WNDCLASSEXW wc;
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"QuenselHookProbe";
        RegisterClassExW(&wc);
        first = MakeWindow();
        second = MakeWindow();
        // The list is thread-local, not part of the fixture, so entries would otherwise carry over
        // from one test to the next on the same thread.
        reached.clear();
    }
    void TearDown() override {
        // The windows go before the base fixture is torn down. A test may already have destroyed
        // one of them; DestroyWindow then just fails on the stale handle, and its result is
        // ignored.
        DestroyWindow(first);
        DestroyWindow(second);
        reached.clear();
        Hosted::TearDown();
    }
    static HWND MakeWindow() {
        return CreateWindowExW(0, u"QuenselHookProbe", u"", WS_POPUP, 10, 10, 200, 100, HWND{}, HMENU{},
                               HINSTANCE{}, nullptr);
    }
    // Every hook made here reports into the one raised list, and the stored pointer tells them
    // apart. The WM_USER test keeps system messages out of the counts, which matters because most
    // tests leave the message filter unset. A second hook in the same test is given its own name.
    WinMsgHook& AddHook(std::u16string_view name = u"WinMsgHook1") {
        WinMsgHook& hook = host->Controls().Add<WinMsgHook>(name, {0, 0, 480, 480});
        hook.WinMsg = [this, &hook](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m >= WM_USER) {
                raised.push_back({&hook, h, m, w, l});
            }
        };
        return hook;
    }
    int Reached(HWND h, UINT m) const {
        return static_cast<int>(std::count(reached.begin(), reached.end(), std::pair{h, m}));
    }
    struct Raised {
        WinMsgHook* hook;
        HWND hwnd;
        UINT message;
        WPARAM w;
        LPARAM l;
    };
    std::vector<Raised> raised;
    HWND first, second;
};

// One row holds the filter settings (uMsg, wParam, lParam), then the message actually sent, then
// whether the event is expected. A filter of -1 accepts any value.
struct FilterCase {
    const char* label;
    int32_t uMsg;
    int64_t wParam, lParam;
    UINT message;
    WPARAM w;
    LPARAM l;
    bool raises;
    // googletest finds this by argument-dependent lookup and prints the label instead of the raw
    // bytes of the struct.
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.label; }
};

class HookFilter : public HookControl, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(HookFilter, RaisesMatchingMessagesAndPassesEveryMessageOn) {
    const FilterCase& c = GetParam();
    WinMsgHook& hook = AddHook();
    hook.SetuMsg(c.uMsg);
    hook.SetwParam(c.wParam);
    hook.SetlParam(c.lParam);
    hook.Sethw(first);
    hook.SetBegin(true);
    ASSERT_TRUE(hook.Begin());
    EXPECT_EQ(SendMessageW(first, c.message, c.w, c.l), 77) << "defWinPro True passes the message on";
    EXPECT_EQ(Reached(first, c.message), 1);
    // This must be an ASSERT, since raised[0] is read below and would be out of bounds on an empty
    // list.
    ASSERT_EQ(raised.size(), c.raises ? 1u : 0u);
    if (c.raises) {
        EXPECT_EQ(raised[0].hwnd, first);
        EXPECT_EQ(raised[0].message, c.message);
        EXPECT_EQ(raised[0].w, c.w);
        EXPECT_EQ(raised[0].l, c.l);
    }
}

// Each row sends w = 3 and l = 4. WParamDiffers filters on 5, so 3 fails the test and nothing is
// raised, while BothMatch needs message, 3 and 4 to agree together. The labels become test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookFilter,
    ::testing::Values(FilterCase{"AllMessages", -1, -1, -1, WM_PROBE, 3, 4, true},
                      FilterCase{"ThatMessage", WM_PROBE, -1, -1, WM_PROBE, 3, 4, true},
                      FilterCase{"OtherMessage", WM_PROBE, -1, -1, WM_OTHER, 3, 4, false},
                      FilterCase{"WParamMatches", -1, 3, -1, WM_PROBE, 3, 4, true},
                      FilterCase{"WParamDiffers", -1, 5, -1, WM_PROBE, 3, 4, false},
                      FilterCase{"LParamMatches", WM_PROBE, -1, 4, WM_PROBE, 3, 4, true},
                      FilterCase{"LParamDiffers", WM_PROBE, -1, 9, WM_PROBE, 3, 4, false},
                      FilterCase{"BothMatch", WM_PROBE, 3, 4, WM_PROBE, 3, 4, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HookControl, TheListWidensASpecificMessage) {
    WinMsgHook& hook = AddHook();
    hook.SetuMsg(WM_USER + 2);
    hook.AttachMsg(WM_USER + 5);
    hook.AttachMsg(WM_USER + 15);
    // Each number has its own pair of # marks. WM_USER is 1024, so the list reads #1029##1039#.
    EXPECT_EQ(hook.uMsgs(),
              base::U16("#" + std::to_string(WM_USER + 5) + "##" + std::to_string(WM_USER + 15) + "#"));
    hook.Sethw(first);
    hook.SetBegin(true);
    // WM_USER + 2 is missing from the list but still matches through uMsg; the last three match
    // neither and must stay silent.
    for (UINT m : {WM_USER + 2, WM_USER + 5, WM_USER + 15, WM_USER + 1, WM_USER + 150, WM_USER + 51}) {
        SendMessageW(first, m, 0, 0);
    }
    std::vector<UINT> got;
    for (const Raised& r : raised) {
        got.push_back(r.message);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 2, WM_USER + 5, WM_USER + 15}));
}

TEST_F(HookControl, DefWinProFalseSwallowsMatchingMessagesOnly) {
    WinMsgHook& hook = AddHook();
    hook.SetuMsg(WM_PROBE);
    hook.SetdefWinPro(false);
    hook.Sethw(first);
    hook.SetBegin(true);
    EXPECT_EQ(SendMessageW(first, WM_PROBE, 0, 0), 0);
    EXPECT_EQ(Reached(first, WM_PROBE), 0) << "the window's own procedure never saw it";
    EXPECT_EQ(SendMessageW(first, WM_OTHER, 0, 0), 77);
    EXPECT_EQ(Reached(first, WM_OTHER), 1);
    // WM_OTHER fails the filter, so it raises nothing and is passed on even with defWinPro False.
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(HookControl, ASecondHookOnTheSameWindowIsRefused) {
    WinMsgHook& one = AddHook(u"WinMsgHook1");
    WinMsgHook& two = AddHook(u"WinMsgHook2");
    one.Sethw(first);
    one.SetBegin(true);
    two.Sethw(first);
    two.SetBegin(true);
    EXPECT_TRUE(one.Begin());
    EXPECT_FALSE(two.Begin());
    SendMessageW(first, WM_PROBE, 0, 0);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].hook, &one);
    // Lintavo's hook object holds the same slot: a window it serves is refused too.
    auto object = lintavo::cHookClass::Create();
    // The second window is used because the first is already held by hook one, which would hide
    // the cause of a refusal.
    object->SetWindows(second, HWND{});
    object->Hook();
    ASSERT_TRUE(object->FirstHooked());
    two.Sethw(second);
    two.SetBegin(true);
    EXPECT_FALSE(two.Begin());
}

TEST_F(HookControl, MovingHwUnhooksTheFirstWindow) {
    WinMsgHook& hook = AddHook();
    hook.Sethw(first);
    hook.SetBegin(true);
    // Setting hw while the hook runs moves it at once, with no new SetBegin call.
    hook.Sethw(second);
    EXPECT_TRUE(hook.Begin());
    SendMessageW(first, WM_PROBE, 0, 0);
    SendMessageW(second, WM_PROBE, 0, 0);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].hwnd, second);
    EXPECT_EQ(Reached(first, WM_PROBE), 1);
    // The first window is free again for another hook.
    WinMsgHook& other = AddHook(u"WinMsgHook2");
    other.Sethw(first);
    other.SetBegin(true);
    EXPECT_TRUE(other.Begin());
}

TEST_F(HookControl, ArmedWithoutAWindowHooksTheWindowSetLater) {
    WinMsgHook& hook = AddHook();
    hook.SetBegin(true);
    EXPECT_TRUE(hook.Begin()) << "armed with hw 0";
    EXPECT_FALSE(hook.Hooked());
    hook.SetBegin(false);
    EXPECT_TRUE(hook.Begin()) << "nothing was saved, so stopping changes nothing";
    // The control is still armed, so giving it a window is enough to install the hook.
    hook.Sethw(first);
    EXPECT_TRUE(hook.Hooked());
    SendMessageW(first, WM_PROBE, 0, 0);
    EXPECT_EQ(raised.size(), 1u);
    hook.SetBegin(false);
    EXPECT_FALSE(hook.Begin());
    SendMessageW(first, WM_PROBE, 0, 0);
    EXPECT_EQ(raised.size(), 1u);
    // The procedure saw both messages: one passed on by the running hook, one sent after it
    // stopped.
    EXPECT_EQ(Reached(first, WM_PROBE), 2);
}

TEST_F(HookControl, TheHookEndsWithTheControlAndWithTheWindow) {
    WinMsgHook& hook = AddHook();
    hook.Sethw(first);
    hook.SetBegin(true);
    // The reference hook must not be used after this line, as its control has been removed. The
    // message sent next shows that the window went back to its own procedure.
    host->Controls().Remove(u"WinMsgHook1");
    raised.clear();
    SendMessageW(first, WM_PROBE, 0, 0);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Reached(first, WM_PROBE), 1);

    WinMsgHook& again = AddHook(u"WinMsgHook2");
    again.Sethw(second);
    again.SetBegin(true);
    // The control is told nothing directly; it has to drop the hook as the window goes away, and
    // Begin falls back to false with it.
    DestroyWindow(second);
    EXPECT_FALSE(again.Hooked());
    EXPECT_FALSE(again.Begin());
    raised.clear();
    again.SetBegin(false);
    again.SetBegin(true); // a dead handle: armed, nothing hooked
    EXPECT_FALSE(again.Hooked());
    EXPECT_TRUE(raised.empty());
}

} // namespace
} // namespace quensel::testing
