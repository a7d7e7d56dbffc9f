/*
 * Checks timers, sleeping and mouse hover tracking against a virtual clock that moves only when a
 * test asks for it, so exact firing times can be compared. Advancing the headless backend runs
 * timers as they fall due, while pumping handles what is due or queued at the present time. Timer
 * callbacks and window handlers write to one shared list, which tests clear before use. The hover
 * tests build on the same windows and arm tracking from inside the child's handler.
 */
#include <gtest/gtest.h>

#include "platform/user/WindowManager.h"
#include "platform/user/tests/Recorder.h"

using namespace usertest;

namespace {

class Timers : public Fixture {
protected:
    // Messages left over from creating the windows are pumped out before the log is cleared, so
    // they cannot count in a test. The start time is taken last and serves as zero for the
    // offsets.
    void SetUp() override {
        top = Top(100, 100, 200, 200);
        child = Child(top, 10, 10, 50, 50);
        headless.Pump();
        Log().clear();
        start = headless.Now();
    }
    HWND top, child;
    uint64_t start = 0;
};

// Holds the timer id, then a time or a marker chosen by the test. It is reached through a function
// with static storage because callbacks without captures have to write to it.
std::vector<std::pair<UINT_PTR, uint64_t>>& Fired() {
    static std::vector<std::pair<UINT_PTR, uint64_t>> fired;
    return fired;
}

TEST_F(Timers, FireAtTheirVirtualTimesWithAndWithoutACallback) {
    Fired().clear();
    Handlers()[top] = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            // Stores the time relative to the start, while the callback of timer 2 stores the
            // absolute time it is given; that is why the expected list mixes 100 with start + 250.
            Fired().push_back({w, headless.Now() - start});
        }
        return std::nullopt;
    };
    EXPECT_EQ(SetTimer(top, 1, 100, nullptr), 1u);
    // Adding 100 to the id keeps callback entries apart from those of the window handler, so timer
    // 2 appears as 102.
    SetTimer(top, 2, 250, [](HWND, UINT, UINT_PTR id, DWORD time) { Fired().push_back({id + 100, time}); });
    headless.Advance(99);
    EXPECT_TRUE(Fired().empty());
    // This reaches 99 + 401 = 500. Timer 1 has fired five times and timer 2 twice, and where both
    // fall due at 500, timer 1 comes first.
    headless.Advance(401);
    std::vector<std::pair<UINT_PTR, uint64_t>> expected = {{1, 100}, {1, 200}, {102, start + 250}, {1, 300},
                                                           {1, 400}, {1, 500}, {102, start + 500}};
    EXPECT_EQ(Fired(), expected);
    EXPECT_TRUE(LogOf(top, {WM_TIMER}).size() == 5u)
        << "a callback timer does not reach the window procedure";

    Fired().clear();
    EXPECT_TRUE(KillTimer(top, 1));
    EXPECT_FALSE(KillTimer(top, 1));
    // The new period counts from the moment of replacement, at 500, which gives 550 and 600. The
    // id is now 2 rather than 102 because the window handler records it.
    SetTimer(top, 2, 50, nullptr); // same id: replaced, now without a callback
    headless.Advance(100);
    EXPECT_EQ(Fired(), (std::vector<std::pair<UINT_PTR, uint64_t>>{{2, 550}, {2, 600}}));
}

TEST_F(Timers, SleepWaitsOnTheClockAndDispatchesNothing) {
    Fired().clear();
    SetTimer(top, 1, 100, [](HWND, UINT, UINT_PTR id, DWORD) { Fired().push_back({id, 0}); });
    PostMessageW(top, WM_USER, 0, 0);
    Sleep(168);
    EXPECT_EQ(headless.Now() - start, 168u);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start + 168));
    EXPECT_TRUE(Fired().empty()) << "the due timer waits for the message loop";
    EXPECT_TRUE(LogOf(top, {WM_USER}).empty());
    headless.Pump();
    EXPECT_EQ(Fired().size(), 1u);
    EXPECT_EQ(LogOf(top, {WM_USER}).size(), 1u);
}

TEST_F(Timers, ATimerOfADestroyedWindowIsDroppedAndTimersWithoutAWindowGetTheirOwnIds) {
    Fired().clear();
    // Due at 20, ahead of the windowless timers at 30, so it would head the list if it outlived
    // the child.
    SetTimer(child, 5, 20, [](HWND, UINT, UINT_PTR id, DWORD) { Fired().push_back({id, 0}); });
    UINT_PTR a = SetTimer(HWND{}, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) { Fired().push_back({id, 1}); });
    UINT_PTR b = SetTimer(HWND{}, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) { Fired().push_back({id, 2}); });
    EXPECT_NE(a, b);
    DestroyWindow(child);
    headless.Advance(30);
    EXPECT_EQ(Fired(), (std::vector<std::pair<UINT_PTR, uint64_t>>{{a, 1}, {b, 2}}));
    KillTimer(HWND{}, a);
    KillTimer(HWND{}, b);
}

TEST_F(Timers, AMissedPeriodIsNotMadeUp) {
    SetTimer(top, 1, 100, nullptr);
    // Moves the clock past ten periods in one jump without running timers on the way. The pump
    // then delivers a single WM_TIMER, unlike Advance, which delivers one per period.
    headless.Backend().AdvanceClock(1000);
    headless.Pump();
    EXPECT_EQ(LogOf(top, {WM_TIMER}).size(), 1u);
}

TEST_F(Timers, APostedTimerMessageRunsOnlyACallbackGivenToSetTimer) {
    Fired().clear();
    TIMERPROC known = [](HWND, UINT, UINT_PTR id, DWORD) { Fired().push_back({id, 0}); };
    SetTimer(top, 3, 1000, known);
    // A forged address in lParam must never be called, nor reach the window as a timer.
    PostMessageW(top, WM_TIMER, 4, static_cast<LPARAM>(0x1234));
    // The message carries id 5 although the callback was registered with timer 3. It still runs,
    // with the id from the message, so the address has to be known but the id need not match.
    PostMessageW(top, WM_TIMER, 5, reinterpret_cast<LPARAM>(known));
    PostMessageW(top, WM_TIMER, 6, 0);
    headless.Pump();
    EXPECT_EQ(Fired(), (std::vector<std::pair<UINT_PTR, uint64_t>>{{5, 0}}));
    auto plain = LogOf(top, {WM_TIMER});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].wParam, 6u);
}

class Hover : public Timers {
protected:
    // The flags are captured by value because the handler runs after this call has returned. The
    // "armed" property keeps later moves from arming the tracking again.
    void Arm(DWORD flags) {
        Handlers()[child] = [flags](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_MOUSEMOVE || m == WM_MOUSEHOVER) {
                // Armed on the first move and again after each hover, as controls do.
                if (m == WM_MOUSEHOVER || !GetPropW(h, u"armed")) {
                    SetPropW(h, u"armed", HANDLE{1});
                    TRACKMOUSEEVENT t;
                    // The first move asks for the full flags. After a hover only TME_LEAVE
                    // survives the mask, so a resting pointer brings no second hover but leaving
                    // is still reported.
                    t.dwFlags = flags & (m == WM_MOUSEHOVER ? TME_LEAVE : ~DWORD{0});
                    t.hwndTrack = h;
                    t.dwHoverTime = HOVER_DEFAULT;
                    TrackMouseEvent(&t);
                }
            }
            return std::nullopt;
        };
    }
};

TEST_F(Hover, HoverComesOnceAfter400VirtualMsAndLeaveOnceOnExit) {
    Arm(TME_HOVER | TME_LEAVE);
    headless.MouseMove(child, 20, 20);
    headless.Pump();
    headless.Advance(399);
    EXPECT_TRUE(LogOf(child, {WM_MOUSEHOVER}).empty());
    headless.MouseMove(child, 21, 22); // inside the hover rectangle: the time runs on
    // Completes 399 + 1 = 400 since the first move. The small move in between did not restart the
    // time, yet the hover reports the latest position, 21, 22.
    headless.Advance(1);
    auto hovers = LogOf(child, {WM_MOUSEHOVER});
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].lParam, MAKELPARAM(21, 22));
    headless.Advance(2000);
    EXPECT_EQ(LogOf(child, {WM_MOUSEHOVER}).size(), 1u) << "one hover per arming";
    EXPECT_TRUE(LogOf(child, {WM_MOUSELEAVE}).empty());
    headless.MouseMove(top, 150, 150);
    // A second move outside the child shows that leaving is reported once, not for each move.
    headless.MouseMove(top, 160, 150);
    headless.Pump();
    EXPECT_EQ(LogOf(child, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(Hover, MovingOutOfTheHoverRectangleRestartsTheTime) {
    Arm(TME_HOVER);
    headless.MouseMove(child, 20, 20);
    headless.Advance(300);
    headless.MouseMove(child, 30, 20);
    headless.Advance(300);
    EXPECT_TRUE(LogOf(child, {WM_MOUSEHOVER}).empty());
    // The ten pixel move at 300 restarted the count, so only 300 had passed at 600; this step
    // brings it to the full 400.
    headless.Advance(100);
    EXPECT_EQ(LogOf(child, {WM_MOUSEHOVER}).size(), 1u);
}

TEST_F(Hover, AWindowShownOverTheRestingPointerGetsItInsteadOfAHover) {
    Arm(TME_HOVER | TME_LEAVE);
    headless.MouseMove(child, 20, 20);
    headless.Pump();
    headless.Advance(200);
    HWND over = Top(50, 50, 300, 300); // a new window over the pointer, which does not move
    headless.Pump();
    // Takes the total to 600 since the first move, well past the hover time, so a missing hover is
    // due to the new window and not to too short a wait.
    headless.Advance(400);
    EXPECT_TRUE(LogOf(child, {WM_MOUSEHOVER}).empty());
    EXPECT_EQ(LogOf(child, {WM_MOUSELEAVE}).size(), 1u);
    DestroyWindow(over);
}

TEST_F(Hover, LeaveIsPostedAtOnceWhenThePointerIsNotOverTheWindow) {
    // Puts the pointer over the parent at a point outside the child, which covers 10 to 60 in each
    // direction. Tracking is then requested directly, without the handler that Arm installs.
    headless.MouseMove(top, 150, 150);
    headless.Pump();
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = child;
    EXPECT_TRUE(TrackMouseEvent(&t));
    headless.Pump();
    EXPECT_EQ(LogOf(child, {WM_MOUSELEAVE}).size(), 1u);
    // A structure size that does not fit makes the call fail.
    t.cbSize = 3;
    EXPECT_FALSE(TrackMouseEvent(&t));
}

} // namespace
