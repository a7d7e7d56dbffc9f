// The sheet tabs of a bar: widths and places, the overlapped hit test, the
// tab list and selection rules, scrolling the row, and the mouse in the tab
// area on the headless display.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/SuperScrollBar.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/tests/ScrollBarTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/StdFont.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// Caption widths as the bar measures them, through the library's own measuring.
int32_t CaptionWidth(const SuperScrollBar& bar, const std::u16string& text, bool bold) {
    auto font = bar.Font()->Clone();
    font->SetBold(bold);
    return mdlDeclare::GetTextWidth(text, *font);
}

// A bar 600 wide and 21 thick (no window) whose tab area is 400 wide.
std::shared_ptr<SuperScrollBar> TabBar(int32_t width = 600, int32_t area = 400) {
    auto bar = SuperScrollBar::Make();
    bar->SetScrollSize(21);
    bar->SetWithTabStyle(true);
    bar->Move(0, 0, width, 21);
    bar->SetTabsAreaLength(area);
    return bar;
}

TEST(SheetTabs, WidthsAndPlacesFollowTheCaptions) {
    auto bar = TabBar();
    EXPECT_EQ(bar->AddTab(u"k1", u"单元一"), 1);
    EXPECT_EQ(bar->StartTabIndex(), 1);
    EXPECT_EQ(bar->TotalTabsWidth(), 0); // measured before the row had its start
    EXPECT_EQ(bar->AddTab(u"k2", u"Second unit"), 2);
    EXPECT_EQ(bar->AddTab(u"k3", u"三"), 3);
    const int32_t w1 = 21 + CaptionWidth(*bar, u"单元一", false) + 13;
    const int32_t w2 = 21 + CaptionWidth(*bar, u"Second unit", false) + 13;
    const int32_t w3 = 21 + CaptionWidth(*bar, u"三", false) + 13;
    EXPECT_EQ(bar->TotalTabsWidth(), w1 + w2 + w3 - 3 * 12 + 12);
    bar->Redraw();
    int32_t l = 0, t = 0, r = 0, b = 0;
    // The first tab starts at 63, right of the navigation holder.
    bar->GetTabRect(1, l, t, r, b);
    EXPECT_EQ((RECT{l, t, r, b}), (RECT{63 + 12, 1, 63 + w1 - 21 - 1, 21}));
    // Each next tab starts 12 pixels before the end of the one before.
    bar->GetTabRect(2, l, t, r, b);
    EXPECT_EQ(l, 63 + w1 - 12 + 12);
    bar->GetTabRect(3, l, t, r, b);
    EXPECT_EQ(l, 63 + w1 - 12 + w2 - 12 + 12);
    EXPECT_TRUE(bar->TabTitleFits(1));
    EXPECT_EQ(bar->LastDrawnTab(), 3);
    EXPECT_EQ(bar->LastDrawnTabRight(), 400 - 16);

    // The selected tab is measured bold.
    bar->SetSelectedTabIndex(2);
    EXPECT_EQ(bar->CalcTabsTotalWidth(), w1 + (21 + CaptionWidth(*bar, u"Second unit", true) + 13) + w3 - 24);
}

TEST(SheetTabs, ACaptionOf40PixelsMakesA74PixelTabAndTheNextStartsAt125) {
    auto bar = TabBar();
    bar->AddTab(u"k1", u"单元一)");
    bar->AddTab(u"k2", u"单元二");
    ASSERT_EQ(CaptionWidth(*bar, u"单元一)", false), 40); // in the bar's 9-point font
    bar->Redraw();
    int32_t l = 0, t = 0, r = 0, b = 0;
    bar->GetTabRect(1, l, t, r, b);
    EXPECT_EQ(l - 12, 63);      // the tab's left edge
    EXPECT_EQ(r + 21 + 1, 137); // 63 + 74
    bar->GetTabRect(2, l, t, r, b);
    EXPECT_EQ(l - 12, 125);
}

TEST(SheetTabs, ATooLongCaptionIsCutToTheLargestWidth) {
    auto bar = TabBar();
    bar->SetTabMaxWidth(60);
    bar->AddTab(u"k", u"一个非常长的单元名称");
    bar->AddTab(u"s", u"短");
    bar->Redraw();
    EXPECT_FALSE(bar->TabTitleFits(1));
    EXPECT_TRUE(bar->TabTitleFits(2));
    int32_t l = 0, t = 0, r = 0, b = 0;
    bar->GetTabRect(2, l, t, r, b);
    EXPECT_EQ(l, 63 + 60 - 12 + 12);
}

TEST(SheetTabs, OverlappedTabsAreHitByTheirShape) {
    auto bar = TabBar();
    bar->AddTab(u"a", u"单元一");
    bar->AddTab(u"b", u"单元二");
    bar->AddTab(u"c", u"单元三");
    const int32_t w1 = 21 + CaptionWidth(*bar, u"单元一", false) + 13;
    const int32_t w2 = 21 + CaptionWidth(*bar, u"单元二", false) + 13;
    const int32_t x2 = 63 + w1 - 12; // where tab 2 starts
    EXPECT_EQ(bar->HitTestTab(70, 10), 1);
    // At the top the first tab's slanted edge lies over the second tab.
    EXPECT_EQ(bar->HitTestTab(x2 + 3, 1), 1);
    // At the bottom the second tab begins at its start.
    EXPECT_EQ(bar->HitTestTab(x2 + 3, 19), 2);
    EXPECT_EQ(bar->HitTestTab(x2 + w2 / 2, 10), 2);
    EXPECT_EQ(bar->HitTestTab(x2 + w2 - 12 + w2 / 2, 10), 3);
    EXPECT_EQ(bar->HitTestTab(30, 10), 0);  // the navigation holder
    EXPECT_EQ(bar->HitTestTab(390, 10), 0); // beyond the last tab
    bar->DeleteAllTabs();
    EXPECT_EQ(bar->HitTestTab(70, 10), 0);
}

TEST(SheetTabs, TheTabsAreaLengthRules) {
    auto bar = TabBar(400, 0);
    EXPECT_EQ(bar->TabsAreaLength(), 300); // nothing stored: three quarters
    bar->SetTabsAreaLength(100);
    EXPECT_EQ(bar->TabsAreaLength(), 100);
    bar->SetTabsAreaLength(50);
    EXPECT_EQ(bar->TabsAreaLength(), 300);
    bar->SetTabsAreaLength(390);
    EXPECT_EQ(bar->TabsAreaLength(), 310);
    auto small = TabBar(150, 0);
    for (int32_t v : {10, 100, 1000}) {
        small->SetTabsAreaLength(v);
        EXPECT_EQ(small->TabsAreaLength(), 112) << v;
    }
    // The bar part starts where the tab area ends.
    bar->SetTabsAreaLength(200);
    bar->Refresh();
    EXPECT_EQ(bar->BarState().Bounds.left, 200);
}

std::shared_ptr<SuperScrollBar> ThreeTabs() {
    auto bar = TabBar();
    bar->AddTab(u"a", u"A");
    bar->AddTab(u"b", u"B");
    bar->AddTab(u"c", u"C");
    return bar;
}

TEST(SheetTabs, DeletingTheSelectedLastTabSelectsTheNewLastOne) {
    auto bar = ThreeTabs();
    bar->SetSelectedTabIndex(3);
    bar->DeleteSeletedTab();
    EXPECT_EQ(bar->TabsCount(), 2);
    EXPECT_EQ(bar->SelectedTabIndex(), 2);
    EXPECT_EQ(bar->SelectedTabKey(), u"b");
}

TEST(SheetTabs, DeletingATabBeforeTheSelectionKeepsItsNumber) {
    auto bar = ThreeTabs();
    bar->SetSelectedTabIndex(2);
    bar->DeleteTab(1);
    EXPECT_EQ(bar->SelectedTabIndex(), 2);
    EXPECT_EQ(bar->SelectedTabKey(), u"c");
    bar->DeleteTab(0);
    bar->DeleteTab(3);
    EXPECT_EQ(bar->TabsCount(), 2);
    bar->DeleteTabByTabKey(u"B");
    bar->DeleteTabByTabKey(u"C");
    EXPECT_EQ(bar->TabsCount(), 0);
    EXPECT_EQ(bar->SelectedTabIndex(), 0);
    EXPECT_EQ(bar->SelectedTabKey(), u"");
    EXPECT_EQ(bar->StartTabIndex(), 0);
    EXPECT_EQ(bar->TotalTabsWidth(), 0);
}

TEST(SheetTabs, SelectionByKeyOrIndex) {
    auto bar = ThreeTabs();
    bar->SetSelectedTabKey(u"B");
    EXPECT_EQ(bar->SelectedTabIndex(), 2);
    EXPECT_EQ(bar->SelectedTabKey(), u"B"); // the key as given
    bar->SetSelectedTabKey(u"zz");
    EXPECT_EQ(bar->SelectedTabIndex(), 2);
    bar->SetSelectedTabIndex(9);
    EXPECT_EQ(bar->SelectedTabIndex(), 3);
    EXPECT_EQ(bar->SelectedTabKey(), u"c");
    EXPECT_EQ(bar->GetTabIndexByTabKey(u"C"), 3);
    EXPECT_EQ(bar->GetTabIndexByTabKey(u"x"), 0);
    bar->DeleteAllTabs();
    EXPECT_EQ(bar->SelectedTabKey(), u"");
    EXPECT_EQ(bar->StartTabIndex(), 0);
}

TEST(SheetTabs, TabFieldsInsertionAndTheTagNumber) {
    auto bar = ThreeTabs();
    bar->SetTabToolTipText(2, u"提示");
    bar->SetTabParameter(2, u"p");
    bar->SetTabTagLong(2, 42);
    EXPECT_EQ(bar->TabTagLong(2), 42);
    EXPECT_THROW(bar->TabTagLong(1), base::ErrorInfo);
    try {
        (void)bar->TabTagLong(3);
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), base::Err::TypeMismatch);
    }
    // A new tab starts as a copy of the one before it.
    EXPECT_EQ(bar->InsertTab(u"n", u"N", 3), 3);
    EXPECT_EQ(bar->TabsCount(), 4);
    EXPECT_EQ(bar->TabKey(3), u"n");
    EXPECT_EQ(bar->TabTitle(3), u"N");
    EXPECT_EQ(bar->TabToolTipText(3), u"提示");
    EXPECT_EQ(bar->TabTagLong(3), 42);
    EXPECT_EQ(bar->TabKey(4), u"c");
    EXPECT_EQ(bar->InsertTab(u"f", u"F", 1), 1);
    EXPECT_EQ(bar->TabToolTipText(1), u"");
    EXPECT_EQ(bar->TabKey(0), u"");
    bar->SetTabPostNote(1, u"(2)");
    EXPECT_EQ(bar->TabPostNote(1), u"(2)");
}

// Twelve tabs on a row of 284 pixels (the area 300 less 16): about four show.
std::shared_ptr<SuperScrollBar> LongRow() {
    auto bar = TabBar(600, 300);
    for (int i = 1; i <= 12; ++i) {
        bar->AddTab(u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i)),
                    u"单元" + std::u16string(1, u'0' + i % 10));
    }
    bar->Redraw();
    return bar;
}

struct EnsureCase {
    const char* name;
    int32_t start;
    int32_t tab;
};

class EnsureVisible : public ::testing::TestWithParam<EnsureCase> {};

TEST_P(EnsureVisible, BringsTheTabIntoTheRow) {
    const EnsureCase& c = GetParam();
    auto bar = LongRow();
    bar->SetStartTabIndex(c.start);
    bar->EnsureTabVisible(c.tab);
    bar->Redraw();
    EXPECT_LE(bar->StartTabIndex(), c.tab);
    EXPECT_GE(bar->LastDrawnTab(), c.tab);
    int32_t l = 0, t = 0, r = 0, b = 0;
    bar->GetTabRect(c.tab, l, t, r, b);
    EXPECT_GT(l, bar->GetTabsStartX());
    EXPECT_LE(r, 300); // the caption shows inside the tab area
}

INSTANTIATE_TEST_SUITE_P(Tabs, EnsureVisible,
                         ::testing::Values(EnsureCase{"First", 6, 1}, EnsureCase{"MiddleAhead", 1, 7},
                                           EnsureCase{"MiddleBehind", 10, 5}, EnsureCase{"Last", 1, 12},
                                           EnsureCase{"AlreadyShown", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetTabs, EnsuringTheFirstTabStartsTheRowAtIt) {
    auto bar = LongRow();
    bar->SetStartTabIndex(5);
    bar->EnsureTabVisible(1);
    EXPECT_EQ(bar->StartTabIndex(), 1);
}

// --- the mouse in the tab area ---------------------------------------------------------------------

// A bar 380 x 17 on the host with its tab area 280 wide (the splitter grip at
// 271 .. 280, the row 264 wide): three short tabs fit.
class TabMouse : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        bar = SuperScrollBar::Make();
        bar->Create(host, false);
        bar->SetWithTabStyle(true);
        bar->Move(0, 200, 380, 17);
        bar->SetTabsAreaLength(280);
        bar->AddTab(u"a", u"单元一");
        bar->AddTab(u"b", u"单元二");
        bar->AddTab(u"c", u"单元三");
        bar->SetSelectedTabIndex(1);
        bar->SetVisible(true);
        bar->Refresh();
        headless.Pump();
        log.Watch(*bar);
    }
    void Click(int x, int y = 8, user::MouseButton button = user::MouseButton::Left) {
        headless.Click(bar->hWnd(), x, y, button);
        headless.Pump();
    }
    // The middle of tab i as the bar last laid it out.
    POINT Middle(int32_t i) {
        int32_t l = 0, t = 0, r = 0, b = 0;
        bar->GetTabRect(i, l, t, r, b);
        return {(l + r) / 2, 8};
    }
    std::shared_ptr<SuperScrollBar> bar;
};

TEST_F(TabMouse, AClickOnAnotherTabSelectsItWithoutMouseDown) {
    const POINT p = Middle(2);
    Click(p.x);
    EXPECT_EQ(bar->SelectedTabIndex(), 2);
    EXPECT_EQ(bar->SelectedTabKey(), u"b");
    log.lines.erase(std::remove_if(log.lines.begin(), log.lines.end(),
                                   [](const std::string& l) {
                                       return l.rfind("MouseOnSplitter", 0) == 0 ||
                                              l.rfind("MouseMove", 0) == 0 || l == "GotFocus";
                                   }),
                    log.lines.end());
    EXPECT_THAT(log.lines, ElementsAre("BeforeTabSelect 2", "TabSelect 2", "MouseUp 1 0 " + Num(p.x) + " 8"));
    log.Clear();
    headless.Advance(1000); // not a double click
    // The selected tab: only MouseDown.
    Click(Middle(2).x);
    EXPECT_EQ(log.Count("BeforeTabSelect 2"), 0);
    EXPECT_EQ(log.CountPrefix("MouseDown 1"), 1);
}

TEST_F(TabMouse, DisabledTabsAreNotSelectedByAClick) {
    bar->SetTabsDisable(true);
    Click(Middle(3).x);
    EXPECT_EQ(bar->SelectedTabIndex(), 1);
    EXPECT_EQ(log.CountPrefix("MouseDown"), 1);
}

TEST_F(TabMouse, NavigationWhenTheRowFitsChangesNothing) {
    Click(25); // the previous button
    EXPECT_EQ(bar->StartTabIndex(), 1);
    EXPECT_EQ(log.CountPrefix("TabStartIndexChanged"), 0);
    EXPECT_EQ(log.CountPrefix("MouseDown"), 1);
}

TEST_F(TabMouse, NavigationButtonsMoveALongRow) {
    for (int i = 0; i < 6; ++i) {
        bar->AddTab(u"x" + std::u16string(1, u'0' + i), u"更多的单元");
    }
    Click(25); // previous, at the first tab already
    EXPECT_THAT(log.lines, ::testing::Contains("TabStartIndexChanged 1"));
    Click(39); // next
    EXPECT_EQ(bar->StartTabIndex(), 2);
    Click(53); // last
    EXPECT_EQ(bar->StartTabIndex(), bar->GetLastStartTabIndex());
    Click(11); // first
    EXPECT_EQ(bar->StartTabIndex(), 1);
    EXPECT_EQ(log.CountPrefix("TabStartIndexChanged"), 4);
}

TEST_F(TabMouse, ClickingATabCutByTheSplitterMovesTheRowToIt) {
    for (int i = 0; i < 6; ++i) {
        bar->AddTab(u"x" + std::u16string(1, u'0' + i), u"更多的单元更多的单元");
    }
    bar->Refresh();
    ASSERT_EQ(bar->LastDrawnTab(), 4); // the first wide tab runs under the splitter
    int x = 263;
    while (x > 64 && bar->HitTestTab(x, 10) != 4) {
        --x;
    }
    Click(x, 10);
    EXPECT_EQ(bar->SelectedTabIndex(), 4);
    EXPECT_EQ(bar->StartTabIndex(), 2);
    EXPECT_EQ(log.Count("BeforeTabSelect 4"), 1);
    EXPECT_EQ(log.Count("TabSelect 4"), 1);
    EXPECT_EQ(log.CountPrefix("MouseDown"), 0);
}

// The pause before the row moves is on the window manager's clock: the
// headless clock jumps over it, and meanwhile the old row shows the new
// selection.
TEST_F(TabMouse, TheRowMovesAfterAPauseOnTheClockThatShowsTheOldRow) {
    for (int i = 0; i < 6; ++i) {
        bar->AddTab(u"x" + std::u16string(1, u'0' + i), u"更多的单元更多的单元");
    }
    bar->Refresh();
    headless.Pump();
    int x = 263;
    while (x > 64 && bar->HitTestTab(x, 10) != 4) {
        --x;
    }
    auto row = [&] {
        std::vector<COLORREF> pixels;
        for (int px = 0; px < 280; ++px) {
            pixels.push_back(headless.PixelAt(bar->hWnd(), px, 10));
        }
        return pixels;
    };
    const std::vector<COLORREF> before = row();
    std::vector<uint64_t> waits;
    std::vector<COLORREF> paused;
    int32_t startWhilePaused = 0;
    headless.Backend().SetWaitHandler([&](uint64_t ms) {
        waits.push_back(ms);
        startWhilePaused = bar->StartTabIndex();
        paused = row();
    });
    const uint64_t start = headless.Now();
    Click(x, 10);
    headless.Backend().SetWaitHandler(nullptr);
    EXPECT_THAT(waits, ElementsAre(168u));
    EXPECT_EQ(headless.Now() - start, 168u);
    EXPECT_EQ(startWhilePaused, 1) << "the old row stays during the pause";
    EXPECT_NE(paused, before) << "the pause shows the click on the old row";
    EXPECT_EQ(bar->StartTabIndex(), 2);
    EXPECT_NE(row(), paused) << "then the row moves";
}

TEST_F(TabMouse, TheSplitterIsDraggedWithoutMouseDown) {
    headless.MouseMove(bar->hWnd(), 271, 8);
    headless.MouseMove(bar->hWnd(), 272, 8);
    headless.Pump();
    EXPECT_EQ(log.Count("MouseOnSplitter on 0 272"), 1);
    headless.MouseDown(bar->hWnd(), 272, 8);
    headless.Pump();
    EXPECT_TRUE(bar->IsMovingSplitter());
    headless.MouseMove(bar->hWnd(), 250, 8);
    headless.Pump();
    EXPECT_EQ(log.Count("MouseOnSplitter on 1 250"), 1);
    headless.MouseUp(bar->hWnd(), 250, 8);
    headless.Pump();
    EXPECT_FALSE(bar->IsMovingSplitter());
    EXPECT_EQ(log.CountPrefix("MouseDown"), 0);
    EXPECT_EQ(log.CountPrefix("MouseUp"), 1);
}

TEST_F(TabMouse, RightReleaseAndDoubleClickReportTheSelectedTab) {
    // The right button selects the tab too, so that its menu is about it.
    Click(Middle(2).x, 8, user::MouseButton::Right);
    EXPECT_EQ(bar->SelectedTabIndex(), 2);
    EXPECT_EQ(log.Count("RightMouseUpOnTabRegion 2"), 1);
    PostMessageW(bar->hWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Middle(1).x, 8));
    headless.Pump();
    EXPECT_EQ(log.Count("TabDblClick 1 2"), 1);
}

TEST_F(TabMouse, RestingOverATabReportsIt) {
    const POINT p = Middle(3);
    headless.MouseMove(bar->hWnd(), p.x, 8);
    headless.Pump();
    headless.Advance(450);
    EXPECT_EQ(log.Count("MouseHoverOnTab 3 " + Num(p.x) + " 8"), 1);
}

TEST_F(TabMouse, WithNothingToScrollTheTabsTakeTheWholeBar) {
    bar->SetScrollIsNotNeeded(true);
    bar->Refresh();
    SetFocus(bar->hWnd());
    headless.Wheel(bar->hWnd(), 350, 8, -WHEEL_DELTA);
    headless.Pump();
    EXPECT_EQ(log.CountPrefix("MouseWheel"), 0);
    Click(370); // right of the tabs: no splitter, no bar part
    EXPECT_FALSE(bar->IsMovingSplitter());
    EXPECT_EQ(log.CountPrefix("MouseDown"), 1);
    EXPECT_EQ(bar->PressState(), 0);
}

} // namespace
} // namespace tavorin::testing
