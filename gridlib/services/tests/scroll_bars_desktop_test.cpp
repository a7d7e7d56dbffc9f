// A pair of bars with sheet tabs on a form on a real desktop: Xvfb with the
// SDL backend, a real click on the down arrow and a real drag of the thumb
// from xdotool, and a screenshot of the bars and tabs drawn
// (scrollbars_desktop.png beside the test); a real click on a tab that runs
// under the splitter, which moves the row after its pause on the real clock
// (sheettabs_desktop.png).
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/SuperScrollBars.h"
#include "gridlib/services/tests/ScrollBarTestSupport.h"
#include "platform/container/Form.h"
#include "testing/Desktop.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

class PairForm : public container::Form {
public:
    PairForm() {
        SetCaption(u"Ferlan scroll bars");
        SetBorderStyle(container::vbFixedSingle);
        SetBackColor(RGB(250, 250, 252));
        Move(1500, 1500, 7500, 4500);
    }
};

POINT OnScreen(HWND h, POINT client) {
    ClientToScreen(h, &client);
    return client;
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The form shown on the desktop with a pair of bars whose horizontal bar
// has sheet tabs.
class ScrollBarsDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desk.Start()) {
            GTEST_SKIP() << "No desktop for the scroll-bar tests: " << desk.Why();
        }
        form = std::make_shared<PairForm>();
        form->Show();
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
        bars.Create(form->hWnd());
        bars.SetWithTabStyle(true);
        tabs = bars.HorzScrollBar();
    }
    testsupport::DesktopSession desk;
    ThemeScope theme{u""};
    std::shared_ptr<PairForm> form;
    SuperScrollBars bars;
    std::shared_ptr<SuperScrollBar> tabs;
};

TEST_F(ScrollBarsDesktop, ARealClickAndDragMoveTheValueAndTheBarsAndTabsShow) {
    tabs->AddTab(u"U1", u"第一单元");
    tabs->AddTab(u"U2", u"桥梁工程");
    tabs->AddTab(u"U3", u"Tunnel");
    tabs->SetSelectedTabIndex(1);
    bars.SetMax(efsVertical, 100);
    bars.SetMax(efsHorizontal, 40);
    bars.SetVisible(efsHorizontal, true);
    bars.SetVisible(efsVertical, true);
    bars.AttachToParent(0, 0, 0, 0);
    tabs->SetTabsAreaLength(260);
    bars.Refresh();
    int scrolls = 0;
    bars.Scroll = [&](EFSScrollBarConstants& bar, float&) { scrolls += bar == efsVertical ? 1 : 0; };
    desk.PumpUntilIdle();

    const auto vertical = bars.VertScrollBar();

    const HWND v = vertical->hWnd();
    const POINT down = OnScreen(v, Centre(vertical->BarState().SecondArrowRect));
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(down.x), std::to_string(down.y), "click", "1"}));
    EXPECT_TRUE(
        desk.PumpUntil([&] { return vertical->Value() >= 1 && vertical->PressState() == 0; }, 8000ms));
    const float afterClick = vertical->Value();
    EXPECT_GE(afterClick, 1.0f);

    // Drag the thumb 80 pixels down, a step at a time as a hand would (the bar
    // reads the pointer when it handles a message): the value follows the thumb.
    const RECT thumb = vertical->BarState().ThumbRect;
    const POINT grab = OnScreen(v, Centre(thumb));
    const std::string x = std::to_string(grab.x);
    ASSERT_TRUE(desk.Xdotool({"mousemove", x, std::to_string(grab.y), "mousedown", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return vertical->Dragging(); }, 8000ms));
    for (int dy : {20, 40, 60, 80}) {
        ASSERT_TRUE(desk.Xdotool({"mousemove", x, std::to_string(grab.y + dy)}));
        EXPECT_TRUE(
            desk.PumpUntil([&] { return vertical->BarState().ThumbRect.top == thumb.top + dy; }, 8000ms))
            << dy;
    }
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return !vertical->Dragging(); }, 8000ms));
    const ScrollBarState& state = vertical->BarState();
    const float expected = mdlScroll::GetValueByPos(state, 0, thumb.top + 80);
    EXPECT_NEAR(vertical->Value(), expected, 1.0f);
    EXPECT_GE(scrolls, 2);
    desk.PumpUntilIdle();

    // The bars and tabs on the real screen: the tab area's background, the
    // selected tab's white and the thumb's outline.
    std::unique_ptr<gdi::Bitmap> shot;
    const POINT tabArea = OnScreen(tabs->hWnd(), {40, 15});
    int32_t l = 0, t = 0, r = 0, b = 0;
    tabs->GetTabRect(1, l, t, r, b);
    const POINT selected = OnScreen(tabs->hWnd(), {l - 5, 8}); // left of the caption
    const POINT thumbEdge = OnScreen(v, {8, vertical->BarState().ThumbRect.top});
    auto drawn = [&] {
        shot = desk.CaptureScreen();
        return shot &&
               (shot->GetPixel(tabArea.x, tabArea.y) & 0xFFFFFF) == gdi::MakePixel(0, 216, 229, 243) &&
               (shot->GetPixel(selected.x, selected.y) & 0xFFFFFF) == gdi::MakePixel(0, 255, 255, 255) &&
               (shot->GetPixel(thumbEdge.x, thumbEdge.y) & 0xFFFFFF) != gdi::MakePixel(0, 250, 250, 252);
    };
    EXPECT_TRUE(desk.PumpUntil(drawn, 8000ms));
    EXPECT_TRUE(desk.SaveScreenshot("scrollbars_desktop.png"));
    bars.Delete();
    form->Unload();
    desk.PumpUntilIdle();
}

TEST_F(ScrollBarsDesktop, ARealClickOnATabUnderTheSplitterMovesTheRowAfterThePause) {
    for (const char16_t* caption : {u"单元一", u"单元二", u"单元三"}) {
        tabs->AddTab(caption, caption);
    }
    for (int i = 0; i < 6; ++i) {
        tabs->AddTab(u"x" + std::u16string(1, u'0' + i), u"更多的单元更多的单元");
    }
    tabs->SetSelectedTabIndex(1);
    bars.SetVisible(efsHorizontal, true);
    bars.AttachToParent(0, 0, 0, 0);
    tabs->SetTabsAreaLength(280);
    bars.Refresh();
    desk.PumpUntilIdle();

    const int32_t cut = tabs->LastDrawnTab();
    ASSERT_GT(tabs->LastDrawnTabRight(), tabs->TabsAreaLength() - 16) << "the last tab drawn runs under the splitter";
    int x = tabs->TabsAreaLength() - 17;
    while (x > 64 && tabs->HitTestTab(x, 10) != cut) {
        --x;
    }
    ASSERT_EQ(tabs->HitTestTab(x, 10), cut);
    const POINT at = OnScreen(tabs->hWnd(), {x, 10});
    const DWORD before = GetTickCount();
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return tabs->SelectedTabIndex() == cut && tabs->StartTabIndex() > 1; },
                               8000ms));
    EXPECT_GE(GetTickCount() - before, 168u) << "the old row stays for the pause on the real clock";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("sheettabs_desktop.png"));
    bars.Delete();
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace tavorin::testing
