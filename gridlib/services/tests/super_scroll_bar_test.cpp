// The scroll-bar window on the headless display: its window, the value rules,
// arrow and track presses on the virtual clock, thumb drags, the jump buttons,
// the wheel, focus and capture, and the window timers.
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/SuperScrollBar.h"
#include "gridlib/services/mdlTimer.h"
#include "gridlib/services/tests/ScrollBarTestSupport.h"
#include "platform/base/Text.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Recording.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// The button starts with a default size of 88 x 17 and stays hidden until SetVisible. The handle
// is copied before Delete, because hWnd() is null afterwards and IsWindow needs the old value to
// prove the window is gone.
TEST_F(BarTest, IsAHiddenOwnerDrawnButtonChildUntilShown) {
    auto bar = SuperScrollBar::Make();
    bar->Create(host, false);
    const HWND h = bar->hWnd();
    ASSERT_TRUE(IsWindow(h));
    // Windows treats class names without regard to case, so the comparison does too.
    EXPECT_TRUE(base::EqualsNoCase(GetClassNameOf(h), WC_BUTTON));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
    // BS_OWNERDRAW is a value within the type bits, not a flag of its own, so the style is masked
    // and compared for equality.
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_CLIPSIBLINGS);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)) & WS_EX_NOACTIVATE);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetParent(h), host);
    RECT r{};
    GetClientRect(h, &r);
    EXPECT_EQ(r, (RECT{0, 0, 88, 17}));
    bar->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(h));

    bar->Delete();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(bar->hWnd());
    bar->Delete(); // finds nothing to do
}

// Only the length can be set: a horizontal bar ignores 40 as its height and a vertical one 5 as
// its width, both staying 17, while the height of 150 is taken. The window and the layout bounds
// must both follow the corrected size.
TEST_F(BarTest, TheThicknessIsAlwaysTheScrollSize) {
    auto horizontal = MakeBar(false, 0, 100, 200);
    horizontal->SetHeight(40);
    EXPECT_EQ(horizontal->Height(), 17);
    auto vertical = MakeBar(true, 300, 0, 200);
    vertical->SetWidth(5);
    vertical->SetHeight(150);
    EXPECT_EQ(vertical->Width(), 17);
    RECT r{};
    GetWindowRect(vertical->hWnd(), &r);
    EXPECT_EQ(r.Width(), 17);
    EXPECT_EQ(r.Height(), 150);
    EXPECT_EQ(vertical->BarState().Bounds, (RECT{0, 0, 17, 150}));
}

// --- the value rules (no window needed) ----------------------------------------------------

class ValueRules : public ::testing::Test {
protected:
    // The log is attached last, so each test starts with no events from the setup.
    void SetUp() override {
        bar->Move(0, 0, 200, 17);
        bar->SetMax(10);
        log.Watch(*bar);
    }
    std::shared_ptr<SuperScrollBar> bar = SuperScrollBar::Make();
    BarLog log;
};

// -5 is raised to 0 before it is reported, and setting 4 a second time still raises Scroll, so a
// handler can't take the event as proof of a change.
TEST_F(ValueRules, ValueIsClampedAndScrollComesEveryTime) {
    bar->SetValue(-5);
    bar->SetValue(4);
    bar->SetValue(4);
    EXPECT_FLOAT_EQ(bar->Value(), 4);
    EXPECT_THAT(log.lines, ElementsAre("Scroll 0", "Scroll 4", "Scroll 4"));
}

// 25 is cut to 10, which raises Scroll and then ScrollToEnd. Setting 10 again raises Scroll alone.
// The new Max of 20 arms the end event once more, so reaching 20 reports it again.
TEST_F(ValueRules, ScrollToEndComesOncePerMax) {
    bar->SetValue(25);
    bar->SetValue(10);
    EXPECT_THAT(log.lines, ElementsAre("Scroll 10", "ScrollToEnd", "Scroll 10"));
    log.Clear();
    bar->SetMax(20);
    bar->SetValue(20);
    EXPECT_THAT(log.lines, ElementsAre("Scroll 20", "ScrollToEnd"));
}

// Lowering Max to 5 pulls the value from 8 down to 5. A Max of 0 becomes 1 and pulls the value on
// to 1. Neither raises an event, so an owner that mirrors the value has to read it back after
// changing Max.
TEST_F(ValueRules, MaxLowersTheValueSilentlyAndIsAtLeastOne) {
    bar->SetValue(8);
    log.Clear();
    bar->SetMax(5);
    EXPECT_FLOAT_EQ(bar->Value(), 5);
    bar->SetMax(0);
    EXPECT_FLOAT_EQ(bar->Max(), 1);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    EXPECT_TRUE(log.lines.empty());
}

// Value_NoRaiseScrollEvent leaves out Scroll but can still raise ScrollToEnd, once for the three
// calls here. Value_NoEventsRaised stays silent even at the new Max of 30. Neither clamps, so
// Value can lie outside 0 .. Max, as 15 and -4 do.
TEST_F(ValueRules, TheSilentSettersStoreUnclamped) {
    bar->Value_NoRaiseScrollEvent(15);
    EXPECT_FLOAT_EQ(bar->Value(), 15);
    bar->Value_NoRaiseScrollEvent(10);
    bar->Value_NoRaiseScrollEvent(10);
    EXPECT_THAT(log.lines, ElementsAre("ScrollToEnd"));
    bar->SetMax(30);
    bar->Value_NoEventsRaised(30);
    bar->Value_NoEventsRaised(-4);
    EXPECT_FLOAT_EQ(bar->Value(), -4);
    EXPECT_THAT(log.lines, ElementsAre("ScrollToEnd"));
    // The layout still keeps the thumb between the arrows.
    EXPECT_EQ(bar->BarState().ThumbRect.left, bar->BarState().FirstArrowRect.right);
}

// --- presses on the virtual clock ----------------------------------------------------------

// A horizontal bar 200 x 17 at (0, 100), Max 10 and SmallChange 1: the thumb
// is 104 long and starts at 18 + 6 x Value; the second arrow is 182 .. 200.
class Presses : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        bar = MakeBar(false, 0, 100, 200);
        bar->SetMax(10);
        log.Watch(*bar);
    }
    // The input is queued, so Down and Up pump it through before the caller looks at the bar.
    void Down(int x, int y = 8) {
        headless.MouseDown(bar->hWnd(), x, y);
        headless.Pump();
    }
    void Up(int x, int y = 8) {
        headless.MouseUp(bar->hWnd(), x, y);
        headless.Pump();
    }
    std::shared_ptr<SuperScrollBar> bar;
};

// A step is due at each 100 ms, so 1000 ms in all brings the value to 10. The next 300 ms add
// three ticks at the limit, which makes four "Scroll 10" lines but one ScrollToEnd.
TEST_F(Presses, HoldingTheSecondArrowStepsEveryHundredMillisecondsUntilMax) {
    Down(190);
    EXPECT_FLOAT_EQ(bar->Value(), 0); // no step at the press itself
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitSecondArrow);
    headless.Advance(100);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    headless.Advance(99);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    headless.Advance(1);
    EXPECT_FLOAT_EQ(bar->Value(), 2);
    headless.Advance(800);
    EXPECT_FLOAT_EQ(bar->Value(), 10);
    headless.Advance(300);
    EXPECT_EQ(log.Count("ScrollToEnd"), 1);
    EXPECT_EQ(log.Count("Scroll 10"), 4); // the ticks go on at the limit
    Up(190);
    EXPECT_EQ(bar->TimerId(), 0u);
    EXPECT_EQ(bar->PressState(), 0);
    EXPECT_EQ(log.Count("Scroll 10"), 4); // the release makes no step after ticks
    headless.Advance(500);
    EXPECT_EQ(log.Count("Scroll 10"), 4);
    // The press puts an entry in the mouse hook's list, and the release has to take it out again.
    EXPECT_TRUE(mScrollMouseHook::Entries().empty());
}

// The bar starts at start, is pressed and released at x, and must end at after.
struct QuickClickCase {
    const char* name;
    float start;
    int x;
    float after;
};

class QuickClick : public Presses, public ::testing::WithParamInterface<QuickClickCase> {};

TEST_P(QuickClick, StepsOnceWhenReleasedBeforeTheFirstTick) {
    const QuickClickCase& c = GetParam();
    // The start value is set without events, so the one Scroll counted below can come only from
    // the click.
    bar->Value_NoEventsRaised(c.start);
    Down(c.x);
    Up(c.x);
    EXPECT_FLOAT_EQ(bar->Value(), c.after);
    // The space in the prefix keeps ScrollToEnd out of the count. A click at a limit still raises
    // one Scroll although the value stays.
    EXPECT_EQ(log.CountPrefix("Scroll "), 1);
    EXPECT_EQ(bar->TimerId(), 0u);
    EXPECT_TRUE(mScrollMouseHook::Entries().empty());
}

// A track click moves by 3. At value 5 the thumb covers 48 .. 152, so x 30 lies before it and
// gives 2. At value 8 it covers 66 .. 170, so x 181, the last pixel before the arrow, lies after
// it, and 8 + 3 is cut to 10.
INSTANTIATE_TEST_SUITE_P(Parts, QuickClick,
                         ::testing::Values(QuickClickCase{"FirstArrow", 5, 5, 4},
                                           QuickClickCase{"SecondArrow", 5, 190, 6},
                                           QuickClickCase{"SecondArrowAtMax", 10, 190, 10},
                                           QuickClickCase{"TrackBefore", 5, 30, 2},
                                           QuickClickCase{"TrackAfter", 0, 150, 3},
                                           QuickClickCase{"TrackAfterNearMax", 8, 181, 10},
                                           QuickClickCase{"FirstArrowAtZero", 0, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Presses, ADoubleClickOnAnArrowStepsTwice) {
    Down(190);
    Up(190);
    // Windows sends WM_LBUTTONDBLCLK in place of the second button-down message, so the bar must
    // treat it as a press or fast clicking would lose every other step.
    PostMessageW(bar->hWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(190, 8));
    headless.Pump();
    Up(190);
    EXPECT_FLOAT_EQ(bar->Value(), 2);
}

// The first track step of 3 has come by 30 ms, sooner than an arrow's 100 ms. The stop depends on
// the pointer, not on Max: the value rests at 30 of 50 until the pointer moves further along the
// track.
TEST_F(Presses, HoldingTheTrackStopsWhereTheThumbMeetsThePointerAndFollowsIt) {
    bar->SetMax(50); // the 12-pixel thumb, (164 - 12) / 50 pixels a unit
    log.Clear();
    Down(120);
    EXPECT_EQ(bar->PressState(), 4);
    headless.Advance(30);
    EXPECT_FLOAT_EQ(bar->Value(), 3);
    headless.Advance(600);
    // The thumb's far end under x 120: (120 - 12 - 18) / 3.04 = 29.6.
    EXPECT_FLOAT_EQ(bar->Value(), 30);
    // (After a rest the first move is reported as an enter; the next one moves.)
    headless.MouseMove(bar->hWnd(), 151, 8);
    headless.MouseMove(bar->hWnd(), 150, 8);
    headless.Pump();
    EXPECT_EQ(log.CountPrefix("MouseMove"), 0);
    headless.Advance(300);
    // Unrounded the quotient is 39.47, so the nearest whole value is 39 and not 40.
    EXPECT_FLOAT_EQ(bar->Value(), 39); // (150 - 12 - 18) / 3.04 = 39.5
    Up(150);
}

// The grab offset of 52 is kept through the drag. At x 400 the thumb would start at 348 and is
// held at 78, the track's end less its length. At x -300 it is held at 18.
TEST_F(Presses, DraggingTheThumbIsClampedAtBothEndsAndEndsWithScroll) {
    Down(70); // on the thumb, 52 pixels into it
    EXPECT_TRUE(bar->Dragging());
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitThumbPressed);
    headless.MouseMove(bar->hWnd(), 400, 40); // far outside the bar
    headless.Pump();
    EXPECT_FLOAT_EQ(bar->Value(), 10);
    EXPECT_EQ(bar->BarState().ThumbRect.left, 182 - 104);
    headless.MouseMove(bar->hWnd(), -300, 8);
    headless.Pump();
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_EQ(bar->BarState().ThumbRect.left, 18);
    headless.MouseMove(bar->hWnd(), 100, 8);
    headless.Pump();
    Up(100);
    EXPECT_FALSE(bar->Dragging());
    // 100 + 18 - 70 = 48: the thumb of value 5.
    EXPECT_FLOAT_EQ(bar->Value(), 5);
    EXPECT_THAT(log.lines, ::testing::Contains("ThumbMove 10"));
    EXPECT_EQ(log.Count("ScrollToEnd"), 1);
    EXPECT_EQ(log.lines.back(), "MouseUp 1 0 100 8");
    // The order matters to handlers: the final Scroll comes before MouseUp, so the value is
    // settled when the release is reported.
    EXPECT_EQ(log.lines[log.lines.size() - 2], "Scroll 5");
    EXPECT_EQ(log.CountPrefix("MouseMove"), 0);
    // The pointer at 100 is still over the thumb, now 48 .. 152, so the pressed look falls back to
    // the hover look.
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitThumb);
}

TEST_F(Presses, LosingTheFocusOrTheCaptureStopsTheRepeat) {
    Down(190);
    headless.Advance(100);
    ASSERT_FLOAT_EQ(bar->Value(), 1);
    SetFocus(host);
    headless.Pump();
    EXPECT_EQ(bar->TimerId(), 0u);
    headless.Advance(300);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    EXPECT_EQ(log.Count("LostFocus"), 1);
    // This late release must not count as a quick click. If it stepped, the value would be 2 and
    // the tick on the first arrow below would leave 1 instead of 0.
    Up(190);

    Down(5);
    headless.Advance(100);
    ASSERT_FLOAT_EQ(bar->Value(), 0);
    SetCapture(host);
    // WM_CAPTURECHANGED is sent, not posted, so the press has ended by the time SetCapture returns
    // and no Pump is needed.
    EXPECT_EQ(bar->PressState(), 0);
    headless.Advance(300);
    EXPECT_EQ(bar->TimerId(), 0u);
    ReleaseCapture();
}

// With the jump buttons shown, x 5 and x 190 fall on them instead of on the arrows. The owner has
// to do the jump itself. The third press, released at 100, still reports MouseUp but no click.
TEST_F(Presses, TheJumpButtonsReportAReleaseOnThemAndChangeNothing) {
    bar->SetShowMinMaxArrow(true);
    bar->SetValue(4);
    log.Clear();
    Down(190);
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitMaxButton);
    Up(190);
    Down(5);
    Up(5);
    Down(190);
    Up(100); // released away from the button
    EXPECT_FLOAT_EQ(bar->Value(), 4);
    EXPECT_EQ(log.Count("ScrollMaxArrowClick"), 1);
    EXPECT_EQ(log.Count("ScrollMinArrowClick"), 1);
    EXPECT_EQ(log.CountPrefix("MouseUp"), 3);
    EXPECT_EQ(log.CountPrefix("Scroll "), 0);
}

TEST_F(Presses, HoverLooksAndMouseEvents) {
    ThemeScope theme(u"");
    headless.MouseMove(bar->hWnd(), 100, 8);
    headless.Pump();
    headless.MouseMove(bar->hWnd(), 101, 8);
    headless.Pump();
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitThumb);
    EXPECT_EQ(headless.PixelAt(bar->hWnd(), 100, 0), RGB(108, 118, 118)); // the hot thumb
    headless.MouseMove(bar->hWnd(), 150, 8);
    headless.Pump();
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitBar);
    EXPECT_EQ(headless.PixelAt(bar->hWnd(), 100, 0), RGB(158, 168, 168));
    EXPECT_EQ(log.lines.front(), "MouseEnter");
    // The first move, to 100, is taken as the enter, so only the moves to 101 and 150 count.
    EXPECT_EQ(log.CountPrefix("MouseMove 0 0"), 2);
    headless.MouseExit();
    headless.Pump();
    EXPECT_EQ(bar->BarState().HitPart, ScrollHitNone);
    EXPECT_EQ(log.Count("MouseLeave"), 1);
    // With AutoHideScrollThumb an idle bar shows no thumb.
    const COLORREF track = headless.PixelAt(bar->hWnd(), 150, 0);
    bar->SetAutoHideScrollThumb(true);
    bar->Refresh();
    // The same pixel showed the thumb before; now it must match the track colour sampled at x 150.
    EXPECT_EQ(headless.PixelAt(bar->hWnd(), 100, 0), track);
}

// The picture is 300 wide and the bar 200, so drawing it needs a layout of its own. Afterwards the
// bar must have its old bounds and its thumb at 18 + 6 x 5 = 48.
TEST(Profile, APictureOfTheBarElsewhereLeavesTheBarAlone) {
    auto bar = SuperScrollBar::Make();
    bar->Move(0, 0, 200, 17);
    bar->SetMax(10);
    bar->SetValue(5);
    auto recording = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(recording);
    bar->DrawBarProfile(dc, 10, 40, 310, 57);
    DeleteDC(dc);
    ASSERT_FALSE(recording->Records().empty());
    EXPECT_EQ(recording->Records().front().rect, (RECT{10, 40, 310, 57}));
    EXPECT_EQ(bar->BarState().Bounds, (RECT{0, 0, 200, 17}));
    EXPECT_EQ(bar->BarState().ThumbRect.left, 48);
}

// The clip corner is (10, 20) and the bar's rectangle 4, 25 .. 204, 42. The window can't start
// left of 10, so it loses 6 pixels of width, and the layout starts at -6 to make up for them. The
// top of 25 is already below 20 and needs no offset.
TEST(Profile, AttachingToAClipCornerKeepsTheDrawnBarInPlace) {
    auto bar = SuperScrollBar::Make();
    bar->AttachToProfile(10, 20, 4, 25, 204, 42);
    EXPECT_EQ(bar->OffsetX1(), -6); // the window starts 6 pixels later than the bar
    EXPECT_EQ(bar->OffsetY1(), 0);
    EXPECT_EQ(bar->Left(), 10);
    EXPECT_EQ(bar->Top(), 25);
    EXPECT_EQ(bar->Width(), 194);
    EXPECT_EQ(bar->BarState().Bounds.left, -6);
}

// One notch is reported as 3 with the sign turned round, so two notches away from the user give
// -6. Of two bars marked as a pair only the vertical one reports the wheel, and a bar that refuses
// wheel messages reports nothing.
TEST_F(BarTest, TheWheelIsReportedUnderItsRule) {
    auto horizontal = MakeBar(false, 0, 200, 200);
    auto vertical = MakeBar(true, 300, 0, 200);
    BarLog vlog;
    log.Watch(*horizontal);
    vlog.Watch(*vertical);
    // The wheel goes to the focus, which a click on a bar gives it.
    const auto wheel = [&](const std::shared_ptr<SuperScrollBar>& bar, int delta) {
        SetFocus(bar->hWnd());
        headless.Wheel(bar->hWnd(), 8, 50, delta);
        headless.Pump();
    };
    wheel(horizontal, -WHEEL_DELTA); // toward the user
    EXPECT_EQ(log.Count("MouseWheel 3"), 1);
    horizontal->SetHaveSpouse(true);
    vertical->SetHaveSpouse(true);
    wheel(horizontal, -WHEEL_DELTA);
    wheel(vertical, 2 * WHEEL_DELTA);
    EXPECT_EQ(log.CountPrefix("MouseWheel"), 1);
    EXPECT_EQ(vlog.Count("MouseWheel -6"), 1);
    vertical->SetRefuseMouseWheelMsg(true);
    wheel(vertical, WHEEL_DELTA);
    EXPECT_EQ(vlog.CountPrefix("MouseWheel"), 1);
    EXPECT_FLOAT_EQ(vertical->Value(), 0); // the bar never moves itself
}

// --- the window timers ----------------------------------------------------------------------

struct FakeGrid : AutoScrollTarget {
    void AutoScrollStep() override { ++steps; }
    int steps = 0;
};

// Ticks without a linked grid do nothing, and removing the link leaves the timer running.
TEST_F(BarTest, TheAutoScrollTimerStepsTheLinkedGridOnly) {
    auto grid = std::make_shared<FakeGrid>();
    const UINT_PTR id = mdlTimer::StartRamoraTimer(host, 1, 30);
    ASSERT_NE(id, 0u);
    headless.Advance(30);
    EXPECT_EQ(grid->steps, 0); // no link yet
    mdlTimer::SetRamoraObject(host, std::weak_ptr<FakeGrid>(grid));
    headless.Advance(90);
    EXPECT_EQ(grid->steps, 3);
    mdlTimer::RemoveRamoraObject(host);
    headless.Advance(60);
    EXPECT_EQ(grid->steps, 3);
    // The grid is linked again before the timer stops, so the unchanged count proves the stop and
    // not a missing link.
    mdlTimer::SetRamoraObject(host, std::weak_ptr<FakeGrid>(grid));
    mdlTimer::StopTimer(host, id);
    headless.Advance(60);
    EXPECT_EQ(grid->steps, 3);
}

TEST_F(BarTest, ABarThatEndsDuringAPressLeavesNoTimerOrHookBehind) {
    auto bar = MakeBar(false, 0, 100, 200);
    const HWND h = bar->hWnd();
    headless.MouseDown(h, 190, 8);
    headless.Pump();
    ASSERT_NE(bar->TimerId(), 0u);
    ASSERT_EQ(mScrollMouseHook::Entries().size(), 1u);
    // This must drop the last owner. A timer or hook entry that held a shared_ptr to the bar would
    // keep its window alive.
    bar.reset();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(mScrollMouseHook::Entries().empty());
    headless.Advance(300); // nothing left to tick
    // These calls stand for a tick that arrives late, first for a destroyed window and then for a
    // live one that is no bar. There is nothing to compare; the procedure only has to return.
    mdlTimer::ScrollBarTimerProc(h, WM_TIMER, 1, 0);
    mdlTimer::ScrollBarTimerProc(host, WM_TIMER, 1, 0);
}

} // namespace
} // namespace tavorin::testing
