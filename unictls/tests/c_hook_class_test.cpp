// The window-message hook object: the exact filter, the first window's
// context-menu rule, cancelling, one object per window, and hooks that end in
// any order or outlive their window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/display/Headless.h"
#include "unictls/cHookClass.h"

namespace {

using lintavo::cHookClass;

// Messages that reached the windows' own procedure.
thread_local std::vector<std::pair<HWND, UINT>> reached;

// Records the messages the tests send and answers 0, the same value a cancelled message gets, so
// tests tell the two apart by the record and not by the result.
LRESULT ProbeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // WM_CONTEXTMENU must stop here: DefWindowProcW would pass the child's on to its parent and
    // upset the counts.
    if (m >= WM_USER || m == WM_CONTEXTMENU || m == WM_COMMAND) {
        reached.emplace_back(h, m);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

constexpr UINT WM_PROBE = WM_USER + 7;

// Gives each test a parent and a child window of one probe class; the child is hooked as the first
// window and the parent as the second, unless a test sets up its own hook.
class HookObject : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"LintavoHookProbe";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"LintavoHookProbe", u"", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, HWND{},
                                 HMENU{}, HINSTANCE{}, nullptr);
        child = CreateWindowExW(0, u"LintavoHookProbe", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, parent,
                                HMENU{}, HINSTANCE{}, nullptr);
        // The record is thread-local and outlives the fixture, so each test has to start it empty.
        reached.clear();
    }
    void TearDown() override {
        // Takes the child along. Hook objects held by the test body have already ended by now.
        DestroyWindow(parent);
        reached.clear();
    }
    // Hooked on (child, parent) with the given messages of each.
    std::shared_ptr<cHookClass> Hooked(std::vector<UINT> childMessages, std::vector<UINT> parentMessages) {
        auto hook = cHookClass::Create();
        hook->SetWindows(child, parent);
        for (UINT m : childMessages) {
            hook->AddMessage(child, m);
        }
        for (UINT m : parentMessages) {
            hook->AddMessage(parent, m);
        }
        // Needs SetWindows before it. The filter could also be filled later, since it is searched
        // anew for each message.
        hook->Hook();
        return hook;
    }
    int Reached(HWND h, UINT m) const {
        return static_cast<int>(std::count(reached.begin(), reached.end(), std::pair{h, m}));
    }

    display::Headless headless;
    HWND parent, child;
};

TEST(HookFilter, AnEntryMatchesOnlyItsOwnMessageAndWindow) {
    auto hook = cHookClass::Create();
    hook->AddMessage(HWND{1234}, 273);
    hook->AddMessage(HWND{5678}, 123);
    EXPECT_EQ(hook->MessageFilter(), "M273MH1234HM123MH5678H");
    // The entry starts at offset 11 and has its "MH" at 4, so the window's digits begin at 11 + 4
    // + 2 = 17 and end before the "H" at 21, which gives 5678.
    EXPECT_EQ(hook->FindMessage(123, HWND{5678}), HWND{5678});
    EXPECT_EQ(hook->FindMessage(273, HWND{1234}), HWND{1234});
    // The search text "M23MH5678H" does not occur, because in the filter the 23 follows a 1 and
    // not an "M".
    EXPECT_EQ(hook->FindMessage(23, HWND{5678}), HWND{});
    EXPECT_EQ(hook->FindMessage(1123, HWND{5678}), HWND{});
    // Here "MH" would have to be followed by 678, but the filter has 5678.
    EXPECT_EQ(hook->FindMessage(123, HWND{678}), HWND{});
    // Both numbers are listed, but in different entries, so the pair is not.
    EXPECT_EQ(hook->FindMessage(273, HWND{5678}), HWND{});
    hook->AddMessage(HWND{1234}, 273); // duplicates are appended
    EXPECT_EQ(hook->MessageFilter(), "M273MH1234HM123MH5678HM273MH1234H");
    hook->ClearMessages();
    EXPECT_EQ(hook->MessageFilter(), "");
    EXPECT_EQ(hook->FindMessage(273, HWND{1234}), HWND{});
}

TEST_F(HookObject, AListedContextMenuNeverReachesTheFirstWindowButReachesTheSecond) {
    auto hook = Hooked({WM_CONTEXTMENU}, {WM_CONTEXTMENU});
    std::vector<HWND> raised;
    hook->WinMsg = [&](HWND h, UINT, WPARAM, LPARAM, bool&) { raised.push_back(h); };
    SendMessageW(child, WM_CONTEXTMENU, 0, 0);
    SendMessageW(parent, WM_CONTEXTMENU, 0, 0);
    EXPECT_EQ(raised, (std::vector<HWND>{child, parent}));
    // The handler left Cancel false; being the first window is enough to withhold the message.
    EXPECT_EQ(Reached(child, WM_CONTEXTMENU), 0);
    EXPECT_EQ(Reached(parent, WM_CONTEXTMENU), 1);
}

TEST_F(HookObject, CancelKeepsAListedMessageFromEitherWindowAndAnswersZero) {
    auto hook = Hooked({WM_PROBE}, {WM_COMMAND});
    // One handler covers both halves of the test: wParam 1 cancels and 2 lets the message through.
    hook->WinMsg = [&](HWND, UINT, WPARAM w, LPARAM, bool& Cancel) { Cancel = w == 1; };
    EXPECT_EQ(SendMessageW(child, WM_PROBE, 1, 0), 0);
    EXPECT_EQ(SendMessageW(parent, WM_COMMAND, 1, 0), 0);
    // This is the proof of cancelling, since the probe procedure would have answered 0 as well.
    EXPECT_EQ(reached.size(), 0u);
    SendMessageW(child, WM_PROBE, 2, 0);
    SendMessageW(parent, WM_COMMAND, 2, 0);
    EXPECT_EQ(Reached(child, WM_PROBE), 1);
    EXPECT_EQ(Reached(parent, WM_COMMAND), 1);
}

TEST_F(HookObject, AMessageNotListedPassesAndRaisesNothing) {
    auto hook = Hooked({WM_PROBE}, {});
    int raised = 0;
    hook->WinMsg = [&](HWND, UINT, WPARAM, LPARAM, bool& Cancel) {
        ++raised;
        Cancel = true;
    };
    SendMessageW(child, WM_PROBE + 1, 0, 0);
    SendMessageW(parent, WM_PROBE, 0, 0); // listed for the child only
    // The first window's context-menu rule applies only after a filter match, so an unlisted one
    // gets through.
    SendMessageW(child, WM_CONTEXTMENU, 0, 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(reached.size(), 3u);
}

// The first object takes the slots of both windows, so the second object's Hook returns early for
// each and leaves its links and old procedures unset.
TEST_F(HookObject, AWindowServedByAnotherObjectIsLeftAloneAndHookTwiceHooksOnce) {
    auto first = Hooked({WM_PROBE}, {});
    auto second = Hooked({WM_PROBE}, {});
    int firstRaised = 0, secondRaised = 0;
    first->WinMsg = [&](HWND, UINT, WPARAM, LPARAM, bool&) { ++firstRaised; };
    second->WinMsg = [&](HWND, UINT, WPARAM, LPARAM, bool&) { ++secondRaised; };
    EXPECT_TRUE(first->FirstHooked());
    EXPECT_FALSE(second->FirstHooked());
    EXPECT_EQ(second->GetOldProc(), nullptr);
    // Read after joining the chain, and still the window's own procedure.
    EXPECT_EQ(first->GetOldProc(), &ProbeProc);
    // The link is already attached, so nothing is added; a second link would raise WinMsg twice
    // for one message.
    first->Hook();
    SendMessageW(child, WM_PROBE, 0, 0);
    EXPECT_EQ(firstRaised, 1);
    EXPECT_EQ(secondRaised, 0);

    // The slot is removed only through an attached link, so this cannot free the window that the
    // first object serves.
    second->Unhook(); // never hooked: changes nothing
    SendMessageW(child, WM_PROBE, 0, 0);
    EXPECT_EQ(firstRaised, 2);
    first->Unhook();
    // Needs no new setup: the windows and the filter were kept when the earlier attempt was turned
    // away.
    second->Hook(); // the window is free now
    SendMessageW(child, WM_PROBE, 0, 0);
    EXPECT_EQ(firstRaised, 2);
    EXPECT_EQ(secondRaised, 1);
}

TEST_F(HookObject, HooksLeaveInAnyOrderWithoutCuttingOtherSubclassersOut) {
    auto hook = Hooked({WM_PROBE}, {});
    int later = 0;
    // Joins after the hook object, so the link that leaves below is the older of the two.
    user::Subclass other(child, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        later += m == WM_PROBE ? 1 : 0;
        return DefSubclassProc(h, m, w, l);
    });
    int raised = 0;
    hook->WinMsg = [&](HWND, UINT, WPARAM, LPARAM, bool&) { ++raised; };
    hook->Unhook(); // the older link leaves first
    SendMessageW(child, WM_PROBE, 0, 0);
    EXPECT_EQ(raised, 0);
    // The other subclasser still gets the message and still passes it on to the window.
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Reached(child, WM_PROBE), 1);
    hook->Hook(); // and joins again (the filter stayed)
    SendMessageW(child, WM_PROBE, 0, 0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Reached(child, WM_PROBE), 2);
}

TEST_F(HookObject, AWindowDestroyedWhileHookedOrByAHandlerLeavesTheObjectUnhooked) {
    auto hook = Hooked({WM_PROBE}, {WM_PROBE});
    hook->WinMsg = [&](HWND h, UINT, WPARAM, LPARAM, bool&) {
        if (h == child) {
            // Destroys the window in the middle of its own message. WindowProc then finds it gone
            // and answers 0 instead of calling down the chain.
            DestroyWindow(child);
        }
    };
    SendMessageW(child, WM_PROBE, 0, 0);
    headless.Pump();
    EXPECT_FALSE(IsWindow(child));
    // The link dropped off with the window, without a call to Unhook.
    EXPECT_FALSE(hook->FirstHooked());
    EXPECT_TRUE(hook->SecondHooked());
    // Has only the parent's link left to detach; the child's is already empty.
    hook->Unhook();
    EXPECT_FALSE(hook->SecondHooked());
    hook->Unhook(); // again: nothing
}

TEST_F(HookObject, AHandlerThatLetsTheObjectGoFinishesTheMessage) {
    auto hook = Hooked({WM_PROBE}, {});
    // Drops the test's only reference while the handler, which the object owns, is still running.
    // WindowProc holds its own reference until the message has gone down the chain, so the object
    // ends after that.
    hook->WinMsg = [&](HWND, UINT, WPARAM, LPARAM, bool&) { hook.reset(); };
    SendMessageW(child, WM_PROBE, 0, 0);
    EXPECT_EQ(hook, nullptr);
    EXPECT_EQ(Reached(child, WM_PROBE), 1);
    SendMessageW(child, WM_PROBE, 0, 0); // the object ended and unhooked
    // Two in all: one message passed on by the ending object and one that met no hook.
    EXPECT_EQ(Reached(child, WM_PROBE), 2);
}

TEST_F(HookObject, TheFrameNamesServeTheSameMembers) {
    auto hook = cHookClass::Create();
    // The parent is the first window here, and the null second one is skipped by the hooking.
    hook->SetHookWindows(parent, HWND{});
    hook->AddMessage(parent, WM_PROBE);
    hook->StartHook();
    EXPECT_TRUE(hook->FirstHooked());
    EXPECT_FALSE(hook->SecondHooked());
    hook->EndHook();
    EXPECT_FALSE(hook->FirstHooked());
}

} // namespace
