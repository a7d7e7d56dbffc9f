// The pair of bars: creation, showing with the corner and the wheel rule,
// placing on the host, sizes, and the events it passes on with their bar.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/SuperScrollBars.h"
#include "gridlib/services/tests/ScrollBarTestSupport.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// Runs a SuperScrollBars on a headless 300 by 200 host window and checks it from two sides: what
// the pair itself answers, and the state of the single bars behind HorzScrollBar and
// VertScrollBar. SetUp creates the bars and hooks handlers that append a line of text per event to
// a shared log, so a test can compare events, arguments and order in one match. In those lines the
// horizontal bar prints as 0 and the vertical as 1. Tests that send input pump the headless queue
// before they read the log.
class Pair : public WindowTest {
protected:
    void SetUp() override {
        host = TopWindow(40, 40, 300, 200);
        headless.Pump();
        bars.Create(host);
        // The handlers are set after Create, so nothing raised while the bars are being created
        // can reach the log.
        bars.Scroll = [this](EFSScrollBarConstants& bar, float& value) {
            log.push_back("Scroll " + Num(bar) + " " + Num(value));
        };
        bars.MouseWheel = [this](EFSScrollBarConstants& bar, int32_t& lines) {
            log.push_back("MouseWheel " + Num(bar) + " " + Num(lines));
        };
        bars.MouseDown = [this](EFSScrollBarConstants& bar, int16_t& b, int16_t&, float& x, float& y) {
            log.push_back("MouseDown " + Num(bar) + " " + Num(b) + " " + Num(x) + " " + Num(y));
        };
        // This event carries only the key, so its log line cannot tell which bar it came from.
        bars.ImeStartCompositionEx = [this](int16_t& key) { log.push_back("Ime " + Num(key)); };
        bars.ScrollToEnd = [this](EFSScrollBarConstants& bar) { log.push_back("ScrollToEnd " + Num(bar)); };
        bars.KeyDown = [this](EFSScrollBarConstants& bar, int16_t& key, int16_t& shift) {
            log.push_back("KeyDown " + Num(bar) + " " + Num(key) + " " + Num(shift));
        };
        bars.GotFocus = [this](EFSScrollBarConstants& bar) { log.push_back("GotFocus " + Num(bar)); };
        bars.LostFocus = [this](EFSScrollBarConstants& bar) { log.push_back("LostFocus " + Num(bar)); };
    }
    // Reads the flag from the bar itself, not from the pair, so the tests see what the pair really
    // passed down.
    bool Refuses(EFSScrollBarConstants bar) {
        return (bar == efsHorizontal ? bars.HorzScrollBar() : bars.VertScrollBar())->RefuseMouseWheelMsg();
    }
    HWND host;
    SuperScrollBars bars;
    std::vector<std::string> log;
};

TEST_F(Pair, AfterCreateBothBarsAreHiddenAloneAndDeaf) {
    EXPECT_TRUE(bars.CanBeUsed());
    EXPECT_EQ(bars.ParentWnd(), host);
    for (EFSScrollBarConstants b : {efsHorizontal, efsVertical}) {
        EXPECT_FALSE(bars.Visible(b));
        EXPECT_FALSE(IsWindowVisible(bars.hWnd(b)));
        EXPECT_EQ(GetParent(bars.hWnd(b)), host);
        EXPECT_TRUE(Refuses(b));
    }
    EXPECT_FALSE(bars.HorzScrollBar()->HaveSpouse());
    EXPECT_FALSE(bars.VertScrollBar()->HaveSpouse());
    EXPECT_TRUE(bars.VertScrollBar()->BarState().Vertical);
    EXPECT_FALSE(bars.HorzScrollBar()->BarState().Vertical);
    SuperScrollBars never;
    EXPECT_FALSE(never.CanBeUsed());
    // Without Create these calls must do no harm, and the 3 is not kept: Value still reads 0.
    never.AttachToParent(0, 0, 0, 0);
    never.SetValue(efsVertical, 3);
    EXPECT_FLOAT_EQ(never.Value(efsVertical), 0);
}

TEST_F(Pair, TheWheelGoesToTheVerticalBarWhenItIsShown) {
    bars.SetVisible(efsHorizontal, true);
    EXPECT_FALSE(Refuses(efsHorizontal));
    EXPECT_TRUE(Refuses(efsVertical));
    bars.SetVisible(efsVertical, true);
    EXPECT_TRUE(Refuses(efsHorizontal));
    EXPECT_FALSE(Refuses(efsVertical));
    EXPECT_TRUE(bars.HorzScrollBar()->HaveSpouse());
    EXPECT_TRUE(bars.VertScrollBar()->HaveSpouse());
    // Hiding the vertical bar must undo both changes on the horizontal one, or the only bar left
    // would stay deaf to the wheel.
    bars.SetVisible(efsVertical, false);
    EXPECT_FALSE(Refuses(efsHorizontal));
    EXPECT_FALSE(bars.HorzScrollBar()->HaveSpouse());
}

TEST_F(Pair, RefusingTheWheelOnThePairKeepsTheBarsFlags) {
    // Both bars refuse from Create on. With the pair's own flag set, showing and hiding no longer
    // rewrites theirs; without it, these same steps would leave the horizontal bar accepting.
    bars.SetRefuseMouseWheelMsg(true);
    bars.SetVisible(efsHorizontal, true);
    bars.SetVisible(efsVertical, true);
    bars.SetVisible(efsVertical, false);
    EXPECT_TRUE(Refuses(efsHorizontal));
    EXPECT_TRUE(Refuses(efsVertical));
}

TEST_F(Pair, OnlyTheVerticalBarOfAShownPairReportsTheWheel) {
    bars.SetVisible(efsHorizontal, true);
    bars.SetVisible(efsVertical, true);
    bars.AttachToParent(0, 0, 0, 0);
    headless.Pump();
    for (EFSScrollBarConstants b : {efsHorizontal, efsVertical}) {
        SetFocus(bars.hWnd(b));
        // One notch down is reported as 3 lines, a positive number. The horizontal bar gets its
        // notch first and must report nothing.
        headless.Wheel(bars.hWnd(b), 8, 8, -WHEEL_DELTA);
        headless.Pump();
    }
    // Focus changes are logged too, so only lines that begin with MouseWheel are kept.
    std::erase_if(log, [](const std::string& l) { return l.rfind("MouseWheel", 0) != 0; });
    EXPECT_THAT(log, ElementsAre("MouseWheel 1 3"));
}

TEST_F(Pair, AttachToParentPlacesTheBarsAlongTheEdges) {
    bars.AttachToParent(0, 0, 0, 0);
    auto placed = [](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        POINT origin{r.left, r.top};
        // The window rectangle is in screen coordinates; converting its origin makes the result
        // independent of where the host stands.
        ScreenToClient(GetParent(h), &origin);
        return RECT::FromSize(origin.x, origin.y, r.Width(), r.Height());
    };
    // The bars are 17 thick: 200 - 17 = 183 and 300 - 17 = 283. The vertical bar starts one pixel
    // down, which leaves 199 of its height.
    EXPECT_EQ(placed(bars.hWnd(efsHorizontal)), (RECT::FromSize(0, 183, 300, 17)));
    EXPECT_EQ(placed(bars.hWnd(efsVertical)), (RECT::FromSize(283, 1, 17, 199)));
    // The margins are left, top, right, bottom. Across: 300 - 10 - 30 = 260 wide, at 200 - 40 - 17
    // = 143. Down: at 300 - 30 - 17 = 253, from 20 + 1, and 200 - 20 - 40 - 1 = 139 high.
    bars.AttachToParent(10, 20, 30, 40);
    EXPECT_EQ(placed(bars.hWnd(efsHorizontal)), (RECT::FromSize(10, 143, 260, 17)));
    EXPECT_EQ(placed(bars.hWnd(efsVertical)), (RECT::FromSize(253, 21, 17, 139)));
}

TEST_F(Pair, SizesAndStoredNumbers) {
    // A size of 10 is not taken over; the pair and the bar both read 17.
    bars.SetScrollSize(10);
    EXPECT_EQ(bars.GetScrollSize(), 17);
    EXPECT_EQ(bars.VertScrollBar()->ScrollSize(), 17);
    bars.SetScrollSize(21);
    EXPECT_EQ(bars.HorzScrollBar()->ScrollSize(), 21);
    bars.AttachToParent(0, 0, 0, 0);
    EXPECT_EQ(bars.HorzScrollBar()->Height(), 21);
    // The pair gives back the 0 it was given while the bar works with 1, so the two numbers must
    // be read separately.
    bars.SetMax(efsVertical, 0);
    EXPECT_EQ(bars.Max(efsVertical), 0);
    EXPECT_FLOAT_EQ(bars.VertScrollBar()->Max(), 1);
    bars.SetSmallChange(efsHorizontal, 5);
    EXPECT_EQ(bars.SmallChange(efsHorizontal), 5);
    EXPECT_FLOAT_EQ(bars.HorzScrollBar()->SmallChange(), 5);
    bars.SetWithTabStyle(true);
    bars.SetTabsLeftOffsetX(4);
    bars.SetHideTabNavigateHolder(true);
    bars.SetTabsDisable(true);
    bars.SetTabMaxWidth(120);
    bars.SetAutoHideScrollThumb(true);
    const auto h = bars.HorzScrollBar();
    EXPECT_TRUE(h->WithTabStyle() && h->HideTabNavigateHolder() && h->TabsDisable());
    EXPECT_EQ(h->TabsLeftOffsetX(), 4);
    EXPECT_EQ(h->TabMaxWidth(), 120);
    EXPECT_TRUE(bars.VertScrollBar()->AutoHideScrollThumb());
    EXPECT_FALSE(bars.VertScrollBar()->WithTabStyle());
    // With tabs on, the horizontal bar's bounds begin where the tabs area ends.
    EXPECT_EQ(h->BarState().Bounds.left, h->TabsAreaLength());
}

TEST_F(Pair, BarEventsArriveWithTheirBar) {
    bars.SetMax(efsHorizontal, 10);
    // Reaching the Max of 10 raises Scroll first and then ScrollToEnd.
    bars.SetValue(efsHorizontal, 10);
    bars.Value_NoRaiseScrollEvent(efsVertical, 20000000); // beyond the default Max, unclamped
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), 20000000);
    bars.SetVisible(efsVertical, true);
    bars.AttachToParent(0, 0, 0, 0);
    headless.Pump();
    headless.MouseDown(bars.hWnd(efsVertical), 8, 100, user::MouseButton::Right);
    // No MouseUp handler is set, so the release leaves no line.
    headless.MouseUp(bars.hWnd(efsVertical), 8, 100, user::MouseButton::Right);
    headless.Pump();
    bars.HorzScrollBar()->ImeStartCompositionEx.Raise(97);
    EXPECT_THAT(log, ElementsAre("Scroll 0 10", "ScrollToEnd 0", "MouseDown 1 2 8 100", "Ime 97"));
}

TEST_F(Pair, KeysAndFocusOfABarArriveWithIt) {
    bars.SetVisible(efsVertical, true);
    bars.SetVisible(efsHorizontal, true);
    SetFocus(bars.hWnd(efsVertical));
    headless.PressKey(VK_DOWN);
    headless.Pump();
    // Moving the focus logs the loss on the old bar before the gain on the new one.
    SetFocus(bars.hWnd(efsHorizontal));
    headless.Pump();
    EXPECT_THAT(log, ElementsAre("GotFocus 1", "KeyDown 1 40 0", "LostFocus 1", "GotFocus 0"));
}

} // namespace
} // namespace tavorin::testing
