/*
 * Opens popup menus in the headless window system and checks what they show, where they appear and
 * which commands they raise. ShowPopup does not return until its menu has closed, so a test first
 * queues steps in an InputScript or ScriptedPopups, then calls ShowPopup, and looks at the results
 * afterwards. A script step waits for its condition, usually a number of menu windows, before it
 * acts. A script has to end by choosing an entry or closing the menu. Choices arrive through the
 * frame's Execute event and are gathered in `executed`.
 */
#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/tests/CmdbarsFixture.h"
#include "platform/user/WindowManager.h"
#include "testing/InputScript.h"
#include "testing/ScriptedPopups.h"

using namespace cmdbarstest;
using cmdbars::ControlType;

namespace {

// With the fixed-metric font (12 pixels) a menu row is 22 pixels high, a
// separator 7, and the rows start 2 pixels below the menu's top.
constexpr int kRow = 22;
// These measures turn a row number into a pixel position for the scripted mouse, so they have to
// change along with the menu's metrics or the font.
constexpr int kSeparator = 7;
constexpr int kTop = 2;

// One line of a menu table. `type` is the number Controls().Add takes, where 2 gives an entry that
// opens a submenu, and `group` puts a separator above the entry.
struct Entry {
    int type;
    int32_t id;
    std::u16string caption;
    bool group;
};

// The row menu of the main window.
const std::vector<Entry> kRowMenu = {
    {1, 1806, u"复制          Ctrl + C", false},
    {1, 1805, u"粘贴          Ctrl + V", false},
    {1, 1800, u"插入行", true},
    {1, 1801, u"删除行", false},
    {1, 1803, u"行上移        Ctrl + ↑", true},
    {1, 1804, u"行下移        Ctrl + ↓", false},
    {2, 1101, u"按总数量比例设置核算数量", true},
};

class Menu : public CmdbarsTest {
protected:
    // Builds the menu from kRowMenu and then fills the submenu of its last entry. An entry added
    // as type 2 already has a bar of its own to fill.
    cmdbars::CommandBar& BuildRowMenu() {
        cmdbars::CommandBar& menu = bars->ContextMenus().Add(401, u"模板编辑菜单");
        for (const Entry& e : kRowMenu) {
            menu.Controls().Add(e.type, e.id, e.caption).SetBeginGroup(e.group);
        }
        cmdbars::CommandBar* sub = menu.FindControl(ControlType::Popup, 1101)->CommandBar();
        sub->Controls().Add(1, 1102, u"仅计算当前选定行");
        sub->Controls().Add(1, 1103, u"计算所有行");
        return menu;
    }
    // The colour entry: a popup made by class name opening the bar "颜色区".
    cmdbars::CommandBar& BuildColourMenu() {
        // Unlike the row menu, this one links its submenu by hand: the popup entry and the colour
        // selector are made loose by class name and the bar they open is added separately.
        cmdbars::CommandBar& menu = bars->ContextMenus().Add(401, u"模板编辑菜单");
        menu.Controls().Add(1, 1800, u"插入行");
        auto popup = bars->CreateControl(u"CXTPControlPopup");
        popup->SetId(9014);
        popup->SetCaption(u"行背景色");
        popup->SetStyle(2);
        cmdbars::CommandBar& colours = bars->Add(u"颜色区", cmdbars::xtpBarPopup);
        colours.Controls().Add(1, 9016, u"自动").SetWidth(148);
        auto selector = bars->CreateControl(u"CXTPControlColorSelector");
        selector->SetId(9015);
        // Ownership passes to the bar here, so the selector has to be set up before this line and
        // is looked up with FindControl afterwards.
        colours.Controls().Add(std::move(selector));
        colours.SetTearOffPopup(u"行背景色", 9014, 300);
        colours.SetPopupToolBar(true);
        // The link has to be made while `popup` still owns the control; the next line moves it
        // into the menu.
        popup->SetCommandBar(&colours);
        menu.Controls().Add(std::move(popup));
        return menu;
    }
    // The menu window of a bar, by its title.
    HWND PopupOf(std::u16string_view title) {
        // With a submenu open there are two windows of this class, and the title tells them apart.
        for (HWND h : WindowsOf(cmdbars::detail::kPopupClass)) {
            if (GetWindowTextOf(h) == title) {
                return h;
            }
        }
        return HWND{};
    }
    // The screen point of the middle of row `row` of a menu window, counting
    // `separators` separator lines above it.
    POINT RowPoint(HWND menu, int row, int separators = 0) {
        // Rows count from 0. Row 6 below 3 separators lies 2 + 6 * 22 + 3 * 7 + 11 = 166 pixels
        // under the window's top. The result is a screen point, so a click in client coordinates
        // must subtract the window's corner again.
        RECT r;
        GetWindowRect(menu, &r);
        return {r.left + 40, r.top + kTop + row * kRow + separators * kSeparator + kRow / 2};
    }
};

TEST_F(Menu, TheWidestPlainEntryShowsItsWholeCaption) {
    // The print menu: its widest entry opens no submenu. With the test font
    // the caption is 8 wide characters and 3 narrow ones, 114 pixels, drawn
    // from 36 (border 2, image column 26, padding 8); its last dot inks
    // somewhere past 36 + 108, while an ellipsis would end it earlier.
    cmdbars::CommandBar& menu = bars->ContextMenus().Add(403, u"报表菜单");
    menu.Controls().Add(1, 1, u"打印当前单元报表...");
    menu.Controls().Add(1, 2, u"打印当前单元明细...");
    menu.Controls().Add(1, 3, u"打印全部单元...");
    // Stays -1 if the script never gets to run, which fails the check below.
    int rightmostInk = -1;
    testsupport::InputScript script;
    script.ThenWhen([&] { return FirstOf(cmdbars::detail::kPopupClass) != HWND{}; },
                    [&] {
                        HWND h = FirstOf(cmdbars::detail::kPopupClass);
                        COLORREF ink = bars->PaintManager().Colors().menuText;
                        RECT c;
                        GetClientRect(h, &c);
                        // Scans the second row only, y from 24 to 45, and stops short of the right
                        // border. As x only grows, the last hit stored is the rightmost one.
                        for (int x = 0; x < c.right - kTop; ++x) {
                            for (int y = kTop + kRow; y < kTop + 2 * kRow; ++y) {
                                if (headless.PixelAt(h, x, y) == ink) {
                                    rightmostInk = x;
                                }
                            }
                        }
                        // Without this key the menu would stay open and ShowPopup would not
                        // return.
                        headless.PressKey(VK_ESCAPE);
                    });
    menu.ShowPopup(3000, 3000);
    // The last dot takes the 6 pixels from 144 to 150, so ink past 144 means that the dot was
    // drawn.
    EXPECT_GT(rightmostInk, 36 + 108);
}

TEST_F(Menu, ATableBuildsTheMenuWithASeparatorWhereAGroupBegins) {
    cmdbars::CommandBar& menu = BuildRowMenu();
    // A separator reads as "-" in this list. It stands before 1800, 1803 and 1101, the three
    // entries that begin a group.
    EXPECT_EQ(testsupport::ScriptedPopups::VisibleCaptions(menu),
              (std::vector<std::u16string>{u"复制          Ctrl + C", u"粘贴          Ctrl + V", u"-",
                                           u"插入行", u"删除行", u"-", u"行上移        Ctrl + ↑",
                                           u"行下移        Ctrl + ↓", u"-", u"按总数量比例设置核算数量"}));
    // On the screen: the separator colour crosses the menu three times.
    int lines = -1;
    testsupport::InputScript script;
    script.ThenWhen([&] { return FirstOf(cmdbars::detail::kPopupClass) != HWND{}; },
                    [&] {
                        HWND h = FirstOf(cmdbars::detail::kPopupClass);
                        COLORREF sep = bars->PaintManager().Colors().separator;
                        RECT c;
                        GetClientRect(h, &c);
                        lines = 0;
                        bool in = false;
                        for (int y = 0; y < c.bottom; ++y) {
                            // Looks down a single column. A separator's colour may fill several
                            // rows in a run, so only the first row of each run is counted.
                            bool here = headless.PixelAt(h, 60, y) == sep;
                            lines += here && !in;
                            in = here;
                        }
                        headless.PressKey(VK_ESCAPE);
                    });
    menu.ShowPopup(3000, 3000);
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(executed.empty());
    EXPECT_TRUE(WindowsOf(cmdbars::detail::kPopupClass).empty());
}

TEST_F(Menu, AClickOnASubmenuEntryRunsItsCommandOnceAfterTheMenuHasClosed) {
    cmdbars::CommandBar& menu = BuildRowMenu();
    // Starts as true so that the check fails unless Execute ran and found no menu window.
    bool menuShownAtExecute = true;
    bars->Execute = [&](cmdbars::CommandBarControl& c) {
        executed.push_back(c.Id());
        menuShownAtExecute = !WindowsOf(cmdbars::detail::kPopupClass).empty();
    };
    testsupport::InputScript script;
    // Resting the pointer on the last row, number 6 below three separators, is enough to open its
    // submenu. The next step waits for that second window.
    script.ThenWhen([&] { return WindowsOf(cmdbars::detail::kPopupClass).size() == 1; },
                    [&] { headless.MouseMoveScreen(RowPoint(FirstOf(cmdbars::detail::kPopupClass), 6, 3)); });
    script.ThenWhen([&] { return WindowsOf(cmdbars::detail::kPopupClass).size() == 2; },
                    [&] {
                        HWND sub = PopupOf(u"按总数量比例设置核算数量");
                        POINT p = RowPoint(sub, 1);
                        RECT r;
                        GetWindowRect(sub, &r);
                        // RowPoint gives screen coordinates and Click wants the window's own,
                        // hence the subtraction. Row 1 is the second submenu entry, 1103.
                        headless.Click(sub, p.x - r.left, p.y - r.top);
                    });
    menu.ShowPopup(3000, 3000);
    EXPECT_EQ(executed, std::vector<int32_t>{1103});
    EXPECT_FALSE(menuShownAtExecute);
    // The update event was asked for every entry, the submenu's too, first.
    for (int32_t id : {1806, 1805, 1800, 1801, 1803, 1804, 1101, 1102, 1103}) {
        EXPECT_NE(std::find(updated.begin(), updated.end(), id), updated.end()) << id;
    }
}

TEST_F(Menu, TheColourSelectorReportsTheColourClicked) {
    cmdbars::CommandBar& menu = BuildColourMenu();
    COLORREF chosen = 0;
    bars->Execute = [&](cmdbars::CommandBarControl& c) {
        executed.push_back(c.Id());
        // The colour is read inside the event, which proves that the control already holds the new
        // colour when Execute is raised.
        chosen = c.Color();
    };
    testsupport::InputScript script;
    script.ThenWhen([&] { return WindowsOf(cmdbars::detail::kPopupClass).size() == 1; },
                    [&] { headless.MouseMoveScreen(RowPoint(FirstOf(cmdbars::detail::kPopupClass), 1)); });
    script.ThenWhen([&] { return WindowsOf(cmdbars::detail::kPopupClass).size() == 2; },
                    [&] {
                        // Below the button "自动": the grid, 18-pixel cells 3 pixels in.
                        HWND colours = PopupOf(u"颜色区");
                        // Aims at the middle of the cell in column 1 and row 2, both counted from
                        // 0: x = 2 + 3 + 18 + 9 = 32 and y = 2 + 22 + 3 + 36 + 9 = 72. With 8
                        // colours to a row this is index 2 * 8 + 1 = 17.
                        int x = kTop + 3 + 1 * 18 + 9, y = kTop + kRow + 3 + 2 * 18 + 9;
                        headless.Click(colours, x, y);
                    });
    menu.ShowPopup(3000, 3000);
    EXPECT_EQ(executed, std::vector<int32_t>{9015});
    EXPECT_EQ(chosen, cmdbars::ColorSelectorColors()[17]);
    EXPECT_EQ(bars->FindControl(ControlType::ColorSelector, 9015)->Color(), chosen);
}

TEST_F(Menu, TheKeysWalkTheMenuIntoTheColourGridAndChoose) {
    cmdbars::CommandBar& menu = BuildColourMenu();
    testsupport::InputScript script;
    // A new menu has no row selected, so the first Down lands on the first entry. Right then opens
    // the submenu of the second.
    script.ThenWhen([&] { return WindowsOf(cmdbars::detail::kPopupClass).size() == 1; },
                    [&] {
                        headless.PressKey(VK_DOWN); // 插入行
                        headless.PressKey(VK_DOWN); // 行背景色
                        headless.PressKey(VK_RIGHT);
                    });
    script.ThenWhen([&] { return WindowsOf(cmdbars::detail::kPopupClass).size() == 2; },
                    [&] {
                        // One Down already reaches the grid, so opening the submenu by key has
                        // selected its button 自动. From index 0, Right gives 1 and Down adds a row
                        // of 8, which is the 9 expected below.
                        headless.PressKey(VK_DOWN);  // the grid, first colour
                        headless.PressKey(VK_RIGHT); // second colour
                        headless.PressKey(VK_DOWN);  // one row down
                        headless.PressKey(VK_RETURN);
                    });
    menu.ShowPopup(3000, 3000);
    EXPECT_EQ(executed, std::vector<int32_t>{9015});
    EXPECT_EQ(bars->FindControl(ControlType::ColorSelector, 9015)->Color(),
              cmdbars::ColorSelectorColors()[9]);
}

TEST_F(Menu, AnAccessLetterChoosesAndEscapeClosesWithoutAChoice) {
    cmdbars::CommandBar& menu = bars->ContextMenus().Add(400, u"鼠标右键菜单");
    menu.Controls().Add(1, 622, u"设置行高(&H)");
    menu.Controls().Add(1, 623, u"设置列宽(&W)");
    testsupport::InputScript script;
    // Each step serves one of the two ShowPopup calls: the letter closes the first menu, and the
    // second step then finds the next one open. The letter works without Alt and in lower case.
    script.ThenWhen([&] { return FirstOf(cmdbars::detail::kPopupClass) != HWND{}; },
                    [&] { headless.TypeText(u"w"); });
    script.ThenWhen([&] { return FirstOf(cmdbars::detail::kPopupClass) != HWND{}; },
                    [&] { headless.PressKey(VK_ESCAPE); });
    menu.ShowPopup();
    menu.ShowPopup();
    EXPECT_EQ(executed, std::vector<int32_t>{623});
}

TEST_F(Menu, APointInTwipsPlacesTheMenuAndAPressOutsideClosesIt) {
    cmdbars::CommandBar& menu = BuildRowMenu();
    RECT shown{};
    testsupport::InputScript script;
    script.ThenWhen([&] { return FirstOf(cmdbars::detail::kPopupClass) != HWND{}; },
                    [&] {
                        // The rectangle has to be taken while the menu is open, because its window
                        // is gone once ShowPopup returns.
                        GetWindowRect(FirstOf(cmdbars::detail::kPopupClass), &shown);
                        headless.MouseDown(host, 5, 5);
                        headless.MouseUp(host, 5, 5);
                    });
    menu.ShowPopup(4500, 2250);
    // At 15 twips to the pixel, 4500 is 300 pixels and 2250 is 150. The press at (5, 5) of the
    // host is above and to the left of that.
    EXPECT_EQ(shown.left, 300);
    EXPECT_EQ(shown.top, 150);
    EXPECT_TRUE(executed.empty());
}

TEST_F(Menu, TheMenuClosesWithoutAChoiceWhenTheProgramLosesTheActivation) {
    cmdbars::CommandBar& menu = BuildRowMenu();
    // The host must be active first, or there would be no activation to lose.
    SetActiveWindow(host);
    testsupport::InputScript script;
    script.ThenWhen([&] { return FirstOf(cmdbars::detail::kPopupClass) != HWND{}; },
                    [&] { user::WindowManager::Instance().InjectActivate(HWND{}); });
    menu.ShowPopup();
    EXPECT_TRUE(executed.empty());
    EXPECT_FALSE(FirstOf(cmdbars::detail::kPopupClass));
    // Closing the menu must not pull the activation back to the program.
    EXPECT_FALSE(GetActiveWindow());
}

TEST_F(Menu, ScriptedChoicesReachOnlyVisibleEnabledEntries) {
    cmdbars::CommandBar& menu = BuildColourMenu();
    testsupport::ScriptedPopups popups;
    // The choices wait in a queue and each ShowPopup uses one. The first takes the colour, the
    // second meets the disabled 9016 and raises nothing, and the third takes 9016 after it has
    // been enabled again.
    popups.ChooseColor(9015, RGB(1, 2, 3));
    popups.Choose(9016);
    bars->FindControl(ControlType::Button, 9016)->SetEnabled(false);
    popups.Choose(9016);
    menu.ShowPopup(1500, 1500);
    menu.ShowPopup();
    bars->FindControl(ControlType::Button, 9016)->SetEnabled(true);
    menu.ShowPopup();
    EXPECT_EQ(executed, (std::vector<int32_t>{9015, 9016}));
    EXPECT_EQ(bars->FindControl(ControlType::ColorSelector, 9015)->Color(), RGB(1, 2, 3));
    // A menu is recorded even when its choice could not be made, so all three are listed. The
    // first opened at 1500 twips, which is 100 pixels.
    ASSERT_EQ(popups.Menus().size(), 3u);
    EXPECT_EQ(popups.Menus()[0].at.x, 100);
    EXPECT_EQ(popups.Menus()[0].barId, 401);
}

TEST_F(Menu, MenusAndControlsAreFetchedByPositionAndUnknownOnesRaise) {
    bars->ContextMenus().Add(401, u"模板编辑菜单");
    bars->ContextMenus().Add(402, u"单元管理菜单");
    EXPECT_EQ(bars->ContextMenus().Item(2).Title(), u"单元管理菜单");
    EXPECT_EQ(bars->ContextMenus().Item(1).BarID(), 401);
    // Gives the number of the error a call raises, or 0 if it raises none, so a call that wrongly
    // succeeds fails the comparison.
    auto numberOf = [](auto call) {
        try {
            call();
        } catch (const base::ErrorInfo& e) {
            return e.Number();
        }
        return 0;
    };
    // Positions run from 1 to the count, so with two menus both 3 and 0 are out of range and raise
    // 9. An unknown class name or control type raises 5.
    EXPECT_EQ(numberOf([&] { bars->ContextMenus().Item(3); }), 9);
    EXPECT_EQ(numberOf([&] { bars->ContextMenus().Item(0); }), 9);
    EXPECT_EQ(numberOf([&] { bars->CreateControl(u"CXTPControlNothing"); }), 5);
    EXPECT_EQ(numberOf([&] { bars->ContextMenus().Item(1).Controls().Add(3, 1, u"x"); }), 5);
    // Class names are matched without regard to case.
    EXPECT_EQ(bars->CreateControl(u"cxtpcontrolcolorselector")->Type(), ControlType::ColorSelector);
}

} // namespace
