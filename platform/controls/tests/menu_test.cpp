/*
 * Runs popup menus under scripted input and checks which entry is chosen, how many menu levels are
 * open and what closes them. Showing a menu returns only with its outcome, so the input steps are
 * queued first and run while the menu is open; they save what they see in locals that the test
 * checks afterwards. Most tests open the menu window directly, and the last goes through the
 * service with a driver answering for the user.
 */
#include <gtest/gtest.h>

#include "platform/controls/UiService.h"
#include "platform/controls/tests/ControlsFixture.h"
#include "testing/InputScript.h"
#include "testing/UiDriver.h"

using namespace controlstest;
using controls::MenuChoice;
using controls::PopupMenuItem;

namespace {

// The fixed-metric font is 12 pixels high: rows of 20, separators of 7, a
// border and padding of 3 above the first row.
constexpr int kRow = 20;
constexpr int kTop = 3;

// The "&" in a caption marks the access key. Entries that are never chosen themselves, such as a
// submenu's parent or a separator, keep the id 0.
PopupMenuItem Item(std::u16string caption, UINT id = 0) {
    PopupMenuItem it;
    it.Caption = std::move(caption);
    it.Id = id;
    return it;
}

// The positions in this list are what a choice's Path reports, with the separator and the hidden
// entry counted: File 0, separator 1, Edit 2, Hidden 3, Exit 4.
std::vector<PopupMenuItem> FileMenu() {
    PopupMenuItem file = Item(u"&File");
    file.Items = {Item(u"&New", 11), Item(u"&Open", 12)};
    PopupMenuItem edit = Item(u"&Edit", 2);
    edit.Enabled = false;
    PopupMenuItem hidden = Item(u"Hidden", 4);
    hidden.Visible = false;
    return {file, Item(u"-"), edit, hidden, Item(u"E&xit", 3)};
}

class Menu : public ControlsTest {
protected:
    // An open submenu is a top-level window of its own, so the size of this list is the number of
    // open levels.
    std::vector<HWND> MenuWindows() {
        std::vector<HWND> out;
        for (HWND h : user::WindowManager::Instance().TopLevelWindows()) {
            if (GetClassNameOf(h) == WC_MENU && IsWindowVisible(h)) {
                out.push_back(h);
            }
        }
        return out;
    }
    std::optional<MenuChoice> Show(const std::vector<PopupMenuItem>& items, POINT at = {300, 200}) {
        controls::PopupMenuRequest r;
        r.owner = form;
        r.items = items;
        r.at = at;
        return controls::RunPopupMenuWindow(r);
    }
    void Key(int vk) { headless.PressKey(vk); }
    // Rows of the menu at (300, 200): File, separator, Edit, Exit.
    POINT Row(int y) { return {300 + 30, 200 + y}; }
};

TEST_F(Menu, KeyboardWalksIntoASubmenuAndBack) {
    testsupport::InputScript script;
    std::vector<std::size_t> levels;
    script.Then([&] { Key(VK_DOWN); });
    script.Then([&] { Key(VK_RIGHT); });
    script.Then([&] {
        // Two levels: the root and the File submenu. Left then closes only the submenu, and the
        // next step counts one.
        levels.push_back(MenuWindows().size());
        Key(VK_DOWN);
        Key(VK_LEFT);
    });
    script.Then([&] {
        levels.push_back(MenuWindows().size());
        Key(VK_DOWN); // over the separator to the grey Edit
        Key(VK_RETURN);
    });
    script.Then([&] {
        // Still one level: Enter on the grey entry neither chose it nor closed the menu.
        levels.push_back(MenuWindows().size());
        Key(VK_DOWN); // past the hidden entry to Exit
        Key(VK_RETURN);
    });
    std::optional<MenuChoice> c = Show(FileMenu());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Id, 3u);
    // Exit is the fourth visible entry but has index 4, because the hidden one keeps its place.
    EXPECT_EQ(c->Path, (std::vector<int>{4}));
    EXPECT_EQ(levels, (std::vector<std::size_t>{2, 1, 1}));
    EXPECT_TRUE(MenuWindows().empty());
}

TEST_F(Menu, EnterInASubmenuChoosesItsEntry) {
    testsupport::InputScript script;
    script.Then([&] {
        Key(VK_DOWN);
        Key(VK_RETURN); // opens File with New lit
        // Moves from New to Open, so the choice below has the path {0, 1}: File, then its second
        // entry.
        Key(VK_DOWN);
        Key(VK_RETURN);
    });
    std::optional<MenuChoice> c = Show(FileMenu());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Id, 12u);
    EXPECT_EQ(c->Path, (std::vector<int>{0, 1}));
}

TEST_F(Menu, AGreyEntryCannotBeChosenAndTheClickedOneIs) {
    testsupport::InputScript script;
    bool stillOpen = false;
    // The middle of Edit's row: 3 + 20 + 7 + 10 = 40 below the menu's top. Exit is one row
    // further, at 60, since the hidden entry takes no space.
    POINT edit = Row(kTop + kRow + 7 + kRow / 2);
    POINT exit = Row(kTop + kRow + 7 + kRow + kRow / 2);
    script.Then([&] {
        headless.MouseMoveScreen(edit);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, true, edit);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, false, edit);
    });
    script.Then([&] {
        // Read in a later step, after the click on Edit has been handled and before the click on
        // Exit ends the menu.
        stillOpen = MenuWindows().size() == 1;
        headless.MouseMoveScreen(exit);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, true, exit);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, false, exit);
    });
    std::optional<MenuChoice> c = Show(FileMenu());
    EXPECT_TRUE(stillOpen);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Id, 3u);
}

TEST_F(Menu, ThePointerOpensASubmenuAndAClickThereChooses) {
    testsupport::InputScript script;
    script.Then([&] { headless.MouseMoveScreen(Row(kTop + kRow / 2)); });
    script.Then([&] {
        std::vector<HWND> w = MenuWindows();
        ASSERT_EQ(w.size(), 2u);
        RECT sub;
        // Relies on the window list giving the submenu before its parent. Open is the second row,
        // so its middle is 3 + 20 + 10 = 33 below the submenu's top.
        GetWindowRect(w[0], &sub);
        POINT open{sub.left + 30, sub.top + kTop + kRow + kRow / 2};
        headless.MouseMoveScreen(open);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, true, open);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, false, open);
    });
    std::optional<MenuChoice> c = Show(FileMenu());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Id, 12u);
}

TEST_F(Menu, AccessKeysChoose) {
    testsupport::InputScript script;
    script.Then([&] {
        // The first letter opens the File submenu, and the second is then matched against the
        // entries there.
        headless.TypeText(u"f");
        headless.TypeText(u"o");
    });
    std::optional<MenuChoice> c = Show(FileMenu());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Id, 12u);
}

TEST_F(Menu, APressOutsideOrEscapeClosesWithoutAChoiceAndTheFormStaysActive) {
    testsupport::InputScript script;
    HWND active;
    script.Then([&] {
        // Taken while the menu is open: showing it must not move the activation away from the
        // form.
        active = GetActiveWindow();
        headless.Click(form, 5, 5);
    });
    EXPECT_FALSE(Show(FileMenu()));
    EXPECT_EQ(active, form);
    script.Then([&] { Key(VK_ESCAPE); });
    EXPECT_FALSE(Show(FileMenu()));
    EXPECT_TRUE(MenuWindows().empty());
}

// Another program taking the activation (a click on the desktop or on its
// window) ends the menu, submenus and all, without a choice.
TEST_F(Menu, TheMenuClosesWithoutAChoiceWhenTheProgramLosesTheActivation) {
    testsupport::InputScript script;
    std::size_t levels = 0;
    script.Then([&] {
        Key(VK_DOWN);
        Key(VK_RIGHT);
    });
    script.Then([&] {
        levels = MenuWindows().size();
        // A null window means that no window of this program is active any more.
        user::WindowManager::Instance().InjectActivate(HWND{});
    });
    EXPECT_FALSE(Show(FileMenu()));
    EXPECT_EQ(levels, 2u);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_FALSE(GetActiveWindow());
    // The mouse capture must not outlast the menu.
    EXPECT_FALSE(GetCapture());
}

TEST_F(Menu, AtTheScreensEdgeTheMenuOpensToTheLeftAndUpward) {
    testsupport::InputScript script;
    RECT r{};
    script.Then([&] {
        // The rectangle has to be read while the menu is open, as its window is gone once Show
        // returns.
        GetWindowRect(MenuWindows().at(0), &r);
        Key(VK_ESCAPE);
    });
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    Show(FileMenu(), {work.right - 10, work.bottom - 10});
    // The menu is flipped about the requested point, not just pushed back inside the work area:
    // its bottom right corner lies exactly on that point.
    EXPECT_EQ(r.right, work.right - 10);
    EXPECT_EQ(r.bottom, work.bottom - 10);
}

TEST_F(Menu, TheServiceSeesTheMenuAndAnswersForTheUser) {
    testsupport::UiDriver ui;
    // The answers are used in order, one for each menu shown below.
    ui.ChooseMenuItem(2); // grey: no choice
    ui.ChooseMenuItem(12);
    EXPECT_FALSE(controls::ShowPopupMenu(form, FileMenu()));
    std::optional<MenuChoice> c = controls::ShowPopupMenu(form, FileMenu());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Path, (std::vector<int>{0, 1}));
    ASSERT_EQ(ui.Menus().size(), 2u);
    // The driver recorded the request as made, so the grey entry is listed and the hidden one is
    // left out by VisibleCaptions.
    EXPECT_EQ(testsupport::UiDriver::VisibleCaptions(ui.Menus()[0].items),
              (std::vector<std::u16string>{u"&File", u"-", u"&Edit", u"E&xit"}));
    EXPECT_FALSE(testsupport::UiDriver::Find(ui.Menus()[0].items, u"&Edit")->Enabled);
}

} // namespace
