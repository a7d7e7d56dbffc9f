// The tab strip in the fixed-metric test font (a narrow character 6 pixels
// wide at 9 points, so "T1" gives a tab of 12 + 30 = 42 pixels): the start
// index that shows the row's end, the selection rules, scrolling by the
// navigation cells, picking a tab with the mouse, indices outside the list,
// the drawing of the selected tab and the title tip of a cut title.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/pad/UltoTab.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Dispatch.h"
#include "testing/HostedFixture.h"

namespace tavorin::testing {
namespace {

class Tabs : public testsupport::HostedTest {
protected:
    UltoTab& Strip(int width, const std::vector<std::u16string>& titles) {
        static const container::PropertyBag empty;
        host->Move(0, 0, (width + 40) * 15.0, 900);
        tab = &Hosted<UltoTab>(u"xTab", {0, 0, width * 15.0, 18 * 15.0}, &empty);
        for (std::size_t i = 0; i < titles.size(); ++i)
            tab->AddTab(u"K" + titles[i], titles[i]);
        tab->TabSelect = [this](int32_t i) { selects.push_back(i); };
        tab->TabStartIndexChanged = [this](int32_t i) { starts.push_back(i); };
        tab->Refresh();
        headless.Pump();
        return *tab;
    }
    static std::vector<std::u16string> Titles(int n, std::u16string stem = u"T") {
        std::vector<std::u16string> t;
        for (int i = 1; i <= n; ++i)
            t.push_back(stem + static_cast<char16_t>(u'0' + i % 10));
        return t;
    }
    // A press and release, far enough in time from the last that it is no double click.
    void Press(int x, int y) {
        headless.Advance(1000);
        headless.MouseDown(tab->hWnd(), x, y);
        headless.MouseUp(tab->hWnd(), x, y);
        headless.Pump();
    }
    COLORREF At(int x, int y) { return headless.PixelAt(tab->hWnd(), x, y); }

    UltoTab* tab = nullptr;
    std::vector<int32_t> selects, starts;
};

struct LastStartCase {
    const char* name;
    int width;
    int tabs;
    bool inserted; // added by InsertTab, which leaves StartTabIndex 0
    bool longLast; // the last title is cut to the widest tab
    int32_t expected;
};

void PrintTo(const LastStartCase& c, std::ostream* os) {
    *os << c.name;
}

class LastStart : public Tabs, public ::testing::WithParamInterface<LastStartCase> {};

TEST_P(LastStart, GivesTheStartThatShowsTheRowsEnd) {
    const LastStartCase& c = GetParam();
    UltoTab& t = Strip(c.width, c.inserted ? std::vector<std::u16string>{} : Titles(c.tabs));
    if (c.inserted)
        for (int i = 1; i <= c.tabs; ++i)
            t.InsertTab(u"K", u"T1", i);
    if (c.longLast)
        t.SetTabTitle(t.TabsCount(), std::u16string(60, u'x'));
    EXPECT_EQ(t.LastStartTabIndex(), c.expected);
}

// Each "Tn" takes 12 + 18 = 30 pixels off the width; the walk stops once less than 64 is left.
INSTANTIATE_TEST_SUITE_P(Cases, LastStart,
                         ::testing::Values(LastStartCase{"noTabs", 300, 0, false, false, 0},
                                           LastStartCase{"startZero", 300, 3, true, false, 0},
                                           LastStartCase{"allFit", 600, 5, false, false, 1},
                                           // 300 - 8 × 30 = 60 < 64 at tab 3: the end shows from tab 4.
                                           LastStartCase{"tenTabs", 300, 10, false, false, 4},
                                           // The last tab alone leaves 0: the start cannot pass the last tab.
                                           LastStartCase{"lastTooWide", 300, 4, false, true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SelectCase {
    const char* name;
    bool byKey;
    int32_t index;
    const char16_t* key;
    int32_t expectedIndex;
    const char16_t* expectedKey;
    std::vector<int32_t> events;
};

void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.name;
}

class Selection : public Tabs, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Selection, FollowsTheRules) {
    const SelectCase& c = GetParam();
    UltoTab& t = Strip(400, {u"A", u"B", u"C"});
    t.SetSelectedTabIndex(1);
    selects.clear();
    if (c.byKey)
        t.SetSelectedTabKey(c.key);
    else
        t.SetSelectedTabIndex(c.index);
    EXPECT_EQ(t.SelectedTabIndex(), c.expectedIndex);
    EXPECT_EQ(t.SelectedTabKey(), c.expectedKey);
    EXPECT_EQ(selects, c.events);
}

INSTANTIATE_TEST_SUITE_P(Cases, Selection,
                         ::testing::Values(SelectCase{"another", false, 2, u"", 2, u"KB", {2}},
                                           SelectCase{"theSameIndex", false, 1, u"", 1, u"KA", {}},
                                           SelectCase{"zeroKeepsTheKey", false, 0, u"", 0, u"KA", {}},
                                           SelectCase{
                                               "aboveTheCountTakesTheLast", false, 9, u"", 3, u"KC", {3}},
                                           SelectCase{"keyInOtherCase", true, 0, u"kb", 2, u"kb", {2}},
                                           SelectCase{"theSelectedKeyAgain", true, 0, u"KA", 1, u"KA", {1}},
                                           SelectCase{"noSuchKey", true, 0, u"KZ", 1, u"KA", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tabs, NavigationCellsScrollByOneWhileTheRowDoesNotFit) {
    UltoTab& t = Strip(300, Titles(10));
    ASSERT_EQ(t.StartTabIndex(), 1);
    const int next = 39, previous = 25, first = 11, last = 53;
    Press(next, 9);
    EXPECT_EQ(t.StartTabIndex(), 2);
    Press(next, 9);
    EXPECT_EQ(t.StartTabIndex(), 3);
    Press(previous, 9);
    EXPECT_EQ(t.StartTabIndex(), 2);
    Press(first, 9);
    Press(previous, 9); // stays at 1 and still reports it
    EXPECT_EQ(t.StartTabIndex(), 1);
    Press(last, 9);
    EXPECT_EQ(t.StartTabIndex(), 4);
    Press(next, 9); // stops at the last start
    EXPECT_EQ(t.StartTabIndex(), 4);
    EXPECT_EQ(starts, (std::vector<int32_t>{2, 3, 2, 1, 1, 4, 4}));
    // From start 4 the row reaches tab 10: seven tabs of 30 pixels after the cells.
    EXPECT_EQ(t.LastPaintedTab(), 10);
}

TEST_F(Tabs, NavigationCellsDoNothingWhenEveryTabFits) {
    UltoTab& t = Strip(600, Titles(5));
    t.SetStartTabIndex(3); // every paint returns a fitting row to its first tab
    EXPECT_EQ(t.StartTabIndex(), 1);
    Press(39, 9);
    EXPECT_EQ(t.StartTabIndex(), 1);
    EXPECT_TRUE(starts.empty());
}

TEST_F(Tabs, APressOnATabSelectsItOnceAndOnTheSelectedOneRaisesNothing) {
    UltoTab& t = Strip(400, {u"A1", u"B1", u"C1"});
    // Tab 1 covers 63 .. 105, tab 2 93 .. 135 (12 pixels under tab 1's slant).
    Press(118, 9);
    EXPECT_EQ(t.SelectedTabIndex(), 2);
    EXPECT_EQ(t.SelectedTabKey(), u"KB1");
    Press(118, 9);
    EXPECT_EQ(selects, std::vector<int32_t>{2});
    // The selected tab is filled with its colour; the others keep the background.
    EXPECT_EQ(At(100, 3), RGB(255, 255, 255));
    EXPECT_EQ(At(125, 3), RGB(255, 255, 255));
    EXPECT_EQ(At(75, 3), RGB(220, 226, 232));
    // Tab 1's slant: under the selected tab's left edge the corner belongs to tab 2.
    Press(99, 14);
    EXPECT_EQ(t.SelectedTabIndex(), 2);
    Press(70, 9);
    EXPECT_EQ(selects, (std::vector<int32_t>{2, 1}));
}

TEST_F(Tabs, IndicesOutsideTheListReadEmptyAndChangeNothing) {
    UltoTab& t = Strip(400, {u"A", u"B"});
    EXPECT_EQ(t.TabTitle(0), u"");
    EXPECT_EQ(t.TabKey(3), u"");
    t.SetTabTitle(3, u"X");
    t.SetTabKey(-1, u"X");
    t.DeleteTab(0);
    t.DeleteTab(3);
    t.DeleteSeletedTab(); // none selected
    t.EnsureTabVisible(7);
    EXPECT_EQ(t.TabsCount(), 2);
    EXPECT_EQ(t.TabTitle(1), u"A");
    EXPECT_EQ(t.StartTabIndex(), 1);
    EXPECT_THROW(t.InsertTab(u"X", u"X", 0), base::ErrorInfo);
    EXPECT_THROW(t.InsertTab(u"X", u"X", 4), base::ErrorInfo);
    EXPECT_EQ(t.InsertTab(u"X", u"X", 3), 3);
}

TEST_F(Tabs, InsertingAndDeletingKeepTheIndicesInTheList) {
    UltoTab& t = Strip(400, {});
    EXPECT_EQ(t.InsertTab(u"A", u"A", 1), 1);
    EXPECT_EQ(t.StartTabIndex(), 0);
    t.Refresh();
    EXPECT_EQ(t.LastPaintedTab(), 0); // no tab drawn until a start is set
    t.DeleteAllTabs();
    EXPECT_EQ(t.AddTab(u"A", u"A"), 1);
    EXPECT_EQ(t.StartTabIndex(), 1);
    t.AddTab(u"C", u"C");
    t.SetSelectedTabIndex(2);
    t.InsertTab(u"X", u"X", 2);
    EXPECT_EQ(t.TabKey(2), u"X");
    EXPECT_EQ(t.TabToolTipText(2), u"");
    EXPECT_EQ(t.TabKey(3), u"C");
    EXPECT_EQ(t.SelectedTabIndex(), 2); // keeps its number
    t.SetSelectedTabIndex(3);
    t.DeleteTab(3);
    EXPECT_EQ(t.SelectedTabIndex(), 2);
    t.DeleteTab(1);
    t.DeleteTab(1);
    EXPECT_EQ(t.TabsCount(), 0);
    EXPECT_EQ(t.SelectedTabIndex(), 0);
    EXPECT_EQ(t.StartTabIndex(), 0);
}

TEST_F(Tabs, ACutTitleIsShownWholeAsATipAndAFittingOneIsNot) {
    const std::u16string long_(60, u'x');
    UltoTab& t = Strip(600, {u"A1", long_});
    EXPECT_TRUE(t.Tab(1).TitleFits);
    EXPECT_FALSE(t.Tab(2).TitleFits);
    HWND w = t.hWnd();
    headless.MouseMove(w, 80, 8); // on tab 1
    headless.Pump();
    headless.MouseMove(w, 81, 9);
    headless.Pump();
    headless.Advance(400);
    headless.Pump();
    EXPECT_FALSE(t.ToolTipShown());
    headless.MouseMove(w, 200, 8); // on tab 2 (93 .. 393)
    headless.Pump();
    headless.MouseMove(w, 201, 9);
    headless.Pump();
    headless.Advance(400);
    headless.Pump();
    ASSERT_TRUE(t.ToolTipShown());
    EXPECT_EQ(t.CurrentToolTip()->Description(), long_);
    headless.MouseMove(w, 230, 9);
    headless.Pump();
    headless.MouseMove(w, 232, 9);
    headless.Pump();
    EXPECT_FALSE(t.ToolTipShown());
}

TEST_F(Tabs, EnsureTabVisibleMovesTheStartUntilTheTabIsDrawn) {
    UltoTab& t = Strip(300, Titles(10));
    t.EnsureTabVisible(10);
    EXPECT_EQ(t.StartTabIndex(), 4);
    t.EnsureTabVisible(1);
    EXPECT_EQ(t.StartTabIndex(), 1);
    t.Refresh();
    // From start 1 the row stops at tab 8, which runs past the right edge.
    ASSERT_EQ(t.LastPaintedTab(), 8);
    t.EnsureTabVisible(8);
    EXPECT_EQ(t.StartTabIndex(), 2);
    t.EnsureTabVisible(9);
    EXPECT_GE(9, t.StartTabIndex());
    EXPECT_TRUE(starts.empty());
}

} // namespace
} // namespace tavorin::testing

namespace tavorin::testing {
namespace {

TEST_F(Tabs, MembersEventsAndTheSavedPropertiesByName) {
    UltoTab& t = Strip(400, {});
    EXPECT_EQ(container::CallByName(t, u"AddTab", container::VbMethod, {u"A", u"甲"}).ToLong(), 1);
    container::CallByName(t, u"TabTitle", container::VbMethod, {int32_t{1}, u"乙"});
    EXPECT_EQ(container::CallByName(t, u"TabTitle", container::VbMethod, {int32_t{1}}).ToString(), u"乙");
    std::vector<int32_t> raised;
    auto connection = container::ConnectEventByName(
        t, u"TabSelect", [&](std::span<container::Variant> a) { raised.push_back(a[0].ToLong()); });
    container::CallByName(t, u"SelectedTabIndex", container::VbLet, {int32_t{1}});
    EXPECT_EQ(raised, std::vector<int32_t>{1});
    const container::DispatchTable* table = t.Members();
    EXPECT_EQ(table->IdOfName(u"EnsureTabVisible"), 18);
    EXPECT_EQ(table->EventNames().size(), 2u);
    EXPECT_EQ(UltoTabClass().progId, u"Tavorin.UltoTab");

    t.SetAlignment(xTabAlignmentTop);
    t.SetTabBold(true);
    host->SaveAll();
    const container::PropertyBag* bag = host->Stored(u"xTab");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->ReadProperty(u"Alignment").ToLong(), 1);
    EXPECT_TRUE(bag->ReadProperty(u"TabBold").ToBoolean());
}

} // namespace
} // namespace tavorin::testing
