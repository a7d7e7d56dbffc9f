// The thread mouse hooks: their registries, the pass over them, and what a
// callback may do during a pass. Mouse input goes through the headless queue,
// where the hooks see it.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/ThreadMouseHooks.h"
#include "gridlib/services/tests/ServicesTestSupport.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fakes append one Call per callback to a log shared through the fixture. A test hooks the
// controls it needs, pumps mouse input through the headless queue, then filters the log by message
// to see who was called and in which order. The registries are static and outlast a test, so
// TearDown unhooks each grid still held and then checks that the grid hook is gone.
struct Call {
    std::string who;
    UINT message;
    HWND target;
    POINT screen;
    int32_t hitTest;
};

// A control of each kind that logs its callbacks and may act inside them.
class FakeGrid : public GridMouseHookClient {
public:
    FakeGrid(std::string name, HWND window, std::vector<Call>& log)
        : name_(std::move(name)), window_(window), log_(log) {}
    HWND hWnd() const { return window_; }
    // The call is logged before `during` runs, so the action can read it as log.back(), and a
    // callback that throws still counts as visited.
    void OnGridMouseHookClick(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) override {
        log_.push_back({name_, message, target, {x, y}, hitTest});
        if (during) {
            during();
        }
    }
    // Empty unless a test sets it; it runs in the middle of a pass, where the registry may be
    // changed or an exception thrown.
    std::function<void()> during;

private:
    std::string name_;
    HWND window_;
    std::vector<Call>& log_;
};

// Logs under the fixed name "bar", which tells its calls from those of the grids when both
// registries write to one log.
class FakeBar : public ScrollMouseHookClient {
public:
    FakeBar(HWND window, std::vector<Call>& log) : window_(window), log_(log) {}
    HWND hWnd() const { return window_; }
    void OnScrollMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) override {
        log_.push_back({"bar", message, target, {x, y}, hitTest});
    }

private:
    HWND window_;
    std::vector<Call>& log_;
};

// A click yields a press and a release, so the tests look at one message at a time. Log order is
// kept, which lets ElementsAre check the visiting order as well.
std::vector<std::string> Callers(const std::vector<Call>& calls, UINT message) {
    std::vector<std::string> out;
    for (const Call& c : calls) {
        if (c.message == message) {
            out.push_back(c.who);
        }
    }
    return out;
}

class MouseHooks : public WindowTest {
protected:
    void SetUp() override {
        top = TopWindow(50, 40, 300, 200);
        for (int i = 0; i < 3; ++i) {
            // The children start at x = 10, 100 and 190 and cover y from 10 up to 90, so the point
            // (5, 150) used by ClickTop lies outside all three.
            windows[i] = ChildWindow(top, 10 + 90 * i, 10, 80, 80);
        }
        for (const char* name : {"A", "B", "C"}) {
            // grids.size() is read before the new element is appended: it is 0 for "A", 1 for "B"
            // and 2 for "C", which pairs each grid with its window.
            grids.push_back(std::make_shared<FakeGrid>(name, windows[grids.size()], log));
        }
    }
    void TearDown() override {
        for (auto& g : grids) {
            // A test may have ended a grid by resetting its pointer. Unhooking a grid that is not
            // registered changes nothing, so the others need no check.
            if (g) {
                mdlGridMouseHook::UnhookMouse(*g);
            }
        }
        ASSERT_FALSE(mdlGridMouseHook::HookHandle()) << "every test leaves the registry empty";
    }
    void ClickTop() {
        headless.Click(top, 5, 150);
        headless.Pump();
    }
    std::vector<HWND> ListedWindows() const {
        std::vector<HWND> out;
        for (const MouseHookEntry& e : mdlGridMouseHook::Entries()) {
            out.push_back(e.Window);
        }
        return out;
    }

    HWND top;
    HWND windows[3];
    std::vector<std::shared_ptr<FakeGrid>> grids;
    std::vector<Call> log;
};

TEST_F(MouseHooks, AControlRegisteredTwiceIsListedOnceAndOneRemovalRemovesTheHook) {
    EXPECT_FALSE(mdlGridMouseHook::HookHandle());
    mdlGridMouseHook::HookMouse(grids[0]);
    mdlGridMouseHook::HookMouse(grids[0]);
    EXPECT_TRUE(mdlGridMouseHook::HookHandle());
    EXPECT_THAT(ListedWindows(), ElementsAre(windows[0]));
    // One removal must undo both registrations; a registry that counted them would still list the
    // window and keep its hook.
    mdlGridMouseHook::UnhookMouse(*grids[0]);
    EXPECT_THAT(ListedWindows(), IsEmpty());
    EXPECT_FALSE(mdlGridMouseHook::HookHandle());
    ClickTop();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(MouseHooks, TheCallbackGetsTheMessageTargetScreenPointAndHitTest) {
    mdlGridMouseHook::HookMouse(grids[0]);
    headless.MouseDown(windows[2], 4, 6);
    headless.Pump();
    ASSERT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("A")) << "clicks outside the control's window too";
    // The assertion above guarantees a match. The reference points into the log, so nothing may be
    // pumped, and so appended, until its last use.
    const Call& down =
        *std::find_if(log.begin(), log.end(), [](const Call& c) { return c.message == WM_LBUTTONDOWN; });
    EXPECT_EQ(down.target, windows[2]);
    POINT expected{4, 6};
    ClientToScreen(windows[2], &expected);
    EXPECT_EQ(down.screen.x, expected.x);
    EXPECT_EQ(down.screen.y, expected.y);
    EXPECT_EQ(down.hitTest, HTCLIENT);
    headless.MouseUp(windows[2], 4, 6);
}

TEST_F(MouseHooks, RemovingTheMiddleOfThreeKeepsEachControlWithItsWindow) {
    for (auto& g : grids) {
        mdlGridMouseHook::HookMouse(g);
    }
    mdlGridMouseHook::UnhookMouse(*grids[1]);
    EXPECT_THAT(ListedWindows(), ElementsAre(windows[0], windows[2]));
    // The listed windows alone would not show a control left behind in the wrong slot, so the
    // control now at index 1 is compared by address.
    EXPECT_EQ(mdlGridMouseHook::Entries()[1].Control, static_cast<const void*>(grids[2].get()));
    EXPECT_TRUE(mdlGridMouseHook::HookHandle());
    ClickTop();
    EXPECT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("A", "C"));
    mdlGridMouseHook::UnhookMouse(*grids[1]);
    EXPECT_THAT(ListedWindows(), ElementsAre(windows[0], windows[2])) << "removing it again changes nothing";
}

TEST_F(MouseHooks, AControlWhoseWindowWasDestroyedIsSkippedButStillCounts) {
    mdlGridMouseHook::HookMouse(grids[0]);
    mdlGridMouseHook::HookMouse(grids[1]);
    // Only the window goes; the grid object lives on, and TearDown can still remove its entry.
    DestroyWindow(windows[0]);
    ClickTop();
    EXPECT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("B"));
    mdlGridMouseHook::UnhookMouse(*grids[1]);
    EXPECT_TRUE(mdlGridMouseHook::HookHandle()) << "the dead entry keeps the hook";
}

TEST_F(MouseHooks, AControlThatEndedWithoutLeavingIsSkipped) {
    mdlGridMouseHook::HookMouse(grids[0]);
    mdlGridMouseHook::HookMouse(grids[1]);
    // This drops the fixture's reference. If the registry shared ownership, A would live on and
    // still log the click.
    grids[0].reset();
    ClickTop();
    EXPECT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("B"));
    EXPECT_EQ(mdlGridMouseHook::Entries().size(), 2u);
    // Leaves the registry empty for the next test: the ended control's entry goes by its address.
    const void* ended = mdlGridMouseHook::Entries()[0].Control;
    mdlGridMouseHook::UnhookMouse(*static_cast<const GridMouseHookClient*>(ended));
}

// A hook of the thread installed before the registry's: it comes after it in
// the chain and must still see every message.
class EarlierHook {
public:
    EarlierHook() : hook_(SetWindowsHookExW(WH_MOUSE, &Proc, HINSTANCE{}, GetCurrentThreadId())) {
        // The counter is static because a hook procedure has no object to reach, so each new hook
        // starts it again from zero.
        Seen() = 0;
    }
    ~EarlierHook() { UnhookWindowsHookEx(hook_); }
    EarlierHook(const EarlierHook&) = delete;
    EarlierHook& operator=(const EarlierHook&) = delete;
    static int& Seen() {
        static int seen = 0;
        return seen;
    }

private:
    static LRESULT Proc(int code, WPARAM w, LPARAM l) {
        Seen() += w == WM_LBUTTONDOWN;
        return CallNextHookEx(HHOOK{}, code, w, l);
    }
    HHOOK hook_;
};

TEST_F(MouseHooks, ACallbackRemovingTheOnlyEntryEndsThePassAndTheMessageGoesOn) {
    // Must come before HookMouse: the system calls the newest hook first, so the registry's hook
    // then runs ahead of this one and has to pass the message on.
    EarlierHook earlier;
    mdlGridMouseHook::HookMouse(grids[0]);
    grids[0]->during = [this] {
        // Acts on the press alone, so the release that follows finds no entry and is not logged.
        if (log.back().message == WM_LBUTTONDOWN) {
            mdlGridMouseHook::UnhookMouse(*grids[0]);
        }
    };
    ClickTop();
    EXPECT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("A"));
    EXPECT_THAT(Callers(log, WM_LBUTTONUP), IsEmpty());
    EXPECT_FALSE(mdlGridMouseHook::HookHandle());
    EXPECT_EQ(EarlierHook::Seen(), 1) << "the press still reached the next hook";
}

TEST_F(MouseHooks, AnEntryThatMovesUpIntoTheCurrentPlaceIsNotVisitedInThatPass) {
    for (auto& g : grids) {
        mdlGridMouseHook::HookMouse(g);
    }
    bool once = true;
    grids[1]->during = [&] {
        if (once) {
            once = false;
            // With A, B, C listed, B sits at index 1 when it leaves, and C moves from 2 to 1. The
            // pass goes on past that place, so C misses this one message and is called again from
            // the next pass on.
            mdlGridMouseHook::UnhookMouse(*grids[1]);
        }
    };
    headless.MouseMove(top, 5, 150);
    headless.Pump();
    EXPECT_THAT(Callers(log, WM_MOUSEMOVE), ElementsAre("A", "B"));
    ClickTop();
    EXPECT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("A", "C"));
}

TEST_F(MouseHooks, AFailingCallbackBreaksNeitherThePassNorTheNextHooks) {
    EarlierHook earlier;
    int reachedWindow = 0;
    // Counts the presses that arrive at the window itself, after the hooks, and hands each message
    // on to the default handling.
    user::Subclass watch(top, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        reachedWindow += m == WM_LBUTTONDOWN;
        return DefSubclassProc(h, m, w, l);
    });
    mdlGridMouseHook::HookMouse(grids[0]);
    mdlGridMouseHook::HookMouse(grids[1]);
    // A throws after its call is logged. B must still be visited, and the press must reach both
    // the earlier hook and the window exactly once.
    grids[0]->during = [] { throw std::runtime_error("callback failed"); };
    ClickTop();
    EXPECT_THAT(Callers(log, WM_LBUTTONDOWN), ElementsAre("A", "B"));
    EXPECT_EQ(EarlierHook::Seen(), 1);
    EXPECT_EQ(reachedWindow, 1);
}

TEST_F(MouseHooks, EachKindHasItsOwnRegistryAndHook) {
    // The bar is not among the fixture's grids, so TearDown does not remove it and the test has to
    // unhook it itself.
    auto bar = std::make_shared<FakeBar>(windows[1], log);
    mScrollMouseHook::HookMouse(bar);
    EXPECT_TRUE(mScrollMouseHook::HookHandle());
    EXPECT_FALSE(mdlGridMouseHook::HookHandle());
    mdlGridMouseHook::HookMouse(grids[0]);
    ClickTop();
    // The grid hook was installed last and so runs first; the bar is called only because that hook
    // passes the message along the chain.
    EXPECT_THAT(Callers(log, WM_LBUTTONUP), ElementsAre("A", "bar"));
    mScrollMouseHook::UnhookMouse(*bar);
    EXPECT_FALSE(mScrollMouseHook::HookHandle());
    EXPECT_TRUE(mdlGridMouseHook::HookHandle());
}

} // namespace
} // namespace tavorin::testing
