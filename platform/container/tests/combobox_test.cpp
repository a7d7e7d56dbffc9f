// The container's combo box hosted headless: items, the current item and
// Click, notifications told as the box's own, the dropped height.
#include <gtest/gtest.h>

#include "platform/container/ComboBox.h"
#include "platform/container/tests/ProbeControl.h"
#include "testing/HostedFixture.h"
#include "testing/ControlDriver.h"

namespace {

using container::ComboBox;

// Hosts combo boxes in a headless container. A control's units equal pixels here, so tests compare
// Height() directly with window rectangles.
class ComboBoxTest : public testsupport::HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        host->SetScaleFactor(15);
        host->Move(0, 0, 6000, 6000);
    }
    // The style goes in through the property bag, so the box is created with it. The bag lives
    // only for this call.
    ComboBox& Add(std::u16string_view name, int16_t style = container::vbComboDropdown, double height = 18) {
        container::PropertyBag bag;
        bag.WriteProperty(u"Style", style, int16_t{0});
        bag.WriteProperty(u"Text", std::u16string(), u"x");
        return Hosted<ComboBox>(name, {20, 20, 150, height}, &bag);
    }
};

TEST_F(ComboBoxTest, ItemsAndTheCurrentItem) {
    ComboBox& c = Add(u"Combo1");
    c.AddItem(u"钢筋");
    c.AddItem(u"水泥");
    // Inserted at 0, this moves the two earlier items down, so index 2 is now the second one
    // added.
    c.AddItem(u"砂", 0);
    EXPECT_EQ(c.ListCount(), 3);
    EXPECT_EQ(c.List(0), u"砂");
    EXPECT_EQ(c.List(2), u"水泥");
    // Adding items makes none of them current.
    EXPECT_EQ(c.ListIndex(), -1);
    c.SetList(1, u"钢材");
    EXPECT_EQ(c.List(1), u"钢材");
    c.RemoveItem(0);
    EXPECT_EQ(c.List(0), u"钢材");
    // Two items are left at this point, so 5 here and 9 below are both out of range and must
    // raise.
    EXPECT_THROW(c.RemoveItem(5), base::ErrorInfo);
    EXPECT_THROW(c.AddItem(u"x", 9), base::ErrorInfo);
    c.Clear();
    EXPECT_EQ(c.ListCount(), 0);
}

TEST_F(ComboBoxTest, ClickComesFromTheUserAndFromListIndexButNotFromAMessage) {
    ComboBox& c = Add(u"Combo1");
    for (const char16_t* s : {u"a", u"b", u"c"}) {
        c.AddItem(s);
    }
    int clicks = 0;
    c.Click = [&] { ++clicks; };
    // The message changes the current item and the text without raising Click; SetListIndex below
    // does raise it, as does a choice made by the user.
    SendMessageW(c.hWnd(), CB_SETCURSEL, 1, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(c.ListIndex(), 1);
    EXPECT_EQ(c.Text(), u"b");
    c.SetListIndex(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c.Text(), u"c");
    ASSERT_TRUE(testsupport::ComboChoose(c.hWnd(), 0));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(c.Text(), u"a");
    // Three items make 2 the last valid index.
    EXPECT_THROW(c.SetListIndex(3), base::ErrorInfo);
}

TEST_F(ComboBoxTest, TheParentHearsTheCloseUpAsOfTheBoxsWindow) {
    ComboBox& c = Add(u"Combo1");
    c.AddItem(u"a");
    std::vector<WORD> codes;
    // Watches the host's messages and passes each one on, so the host behaves as usual. Only
    // notifications carrying the combo's own window handle are kept, which is the point of the
    // test.
    user::Subclass watch(host->hWnd(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_COMMAND && HwndFromParam(l) == c.hWnd()) {
            codes.push_back(HIWORD(w));
        }
        return DefSubclassProc(h, m, w, l);
    });
    SendMessageW(c.hWnd(), CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageW(c.hWnd(), CB_GETDROPPEDSTATE, 0, 0));
    SendMessageW(c.hWnd(), CB_SHOWDROPDOWN, FALSE, 0);
    // Closed by a message with nothing chosen, the list reports a cancelled selection before it
    // reports the close.
    EXPECT_EQ(codes, (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, AHeightGivenToTheWindowIsTheDroppedLists) {
    ComboBox& c = Add(u"Combo1");
    // More items than the 20 rows asked for below, so the number of items does not limit the
    // list's height.
    for (int i = 0; i < 30; ++i) {
        c.AddItem(u"item");
    }
    RECT box;
    GetWindowRect(c.hWnd(), &box);
    int row = static_cast<int>(SendMessageW(c.hWnd(), CB_GETITEMHEIGHT, 0, 0));
    MoveWindow(c.hWnd(), 20, 20, 150, row * 20, TRUE);
    RECT after;
    GetWindowRect(c.hWnd(), &after);
    EXPECT_EQ(after.Height(), box.Height());
    SendMessageW(c.hWnd(), CB_SHOWDROPDOWN, TRUE, 0);
    RECT list{};
    SendMessageW(c.hWnd(), CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&list));
    // The list is two pixels taller than the height asked for: rows of 16 pixels would give 320 +
    // 2 = 322.
    EXPECT_EQ(list.Height(), row * 20 + 2);
    EXPECT_EQ(list.top, after.bottom);
    // Moved by the container with a height, it keeps the box's too.
    c.Move(20, 20, 150, 300);
    EXPECT_DOUBLE_EQ(c.Height(), box.Height());
}

TEST_F(ComboBoxTest, TheDroppedListTakesTheBoxsColours) {
    ComboBox& c = Add(u"Combo1");
    c.AddItem(u"a");
    c.SetBackColor(RGB(255, 255, 200));
    SendMessageW(c.hWnd(), CB_SHOWDROPDOWN, TRUE, 0);
    // Lets the list paint before a pixel is read from it.
    headless.Pump();
    HWND list = testsupport::ComboList(c.hWnd());
    ASSERT_TRUE(list);
    RECT r;
    GetClientRect(list, &r);
    // Near the right edge, away from the item's short text, so the colour read is the background.
    EXPECT_EQ(headless.PixelAt(list, r.right - 3, r.bottom / 2), RGB(255, 255, 200));
}

TEST_F(ComboBoxTest, TheTextOfBothStyles) {
    ComboBox& edit = Add(u"Combo1");
    edit.SetText(u"typed");
    EXPECT_EQ(edit.Text(), u"typed");
    int changes = 0;
    // Set after SetText, so only the typed letter is counted.
    edit.Change = [&] { ++changes; };
    edit.SetFocus();
    headless.TypeText(u"x");
    headless.Pump();
    EXPECT_EQ(changes, 1);
    ComboBox& list = Add(u"Combo2", container::vbComboDropdownList);
    list.AddItem(u"one");
    list.AddItem(u"two");
    // In a list-only box, setting the text picks the item that matches without regard to case. A
    // text that matches no item raises.
    list.SetText(u"TWO");
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_THROW(list.SetText(u"three"), base::ErrorInfo);
}

// While the list is open the combo takes Enter and Esc itself: Esc closes the
// list without the cancel button, Down then Enter chooses the item without
// the default button. With the list closed they are the buttons' again.
TEST_F(ComboBoxTest, EnterAndEscWhileTheListIsOpenAreTheCombos) {
    auto& ok = host->Controls().Add<containertest::ProbeControl>(u"ok", {20, 60, 60, 20});
    auto& cancel = host->Controls().Add<containertest::ProbeControl>(u"cancel", {90, 60, 60, 20});
    // Either probe would be clicked by an Enter or Esc that the combo lets through, so the two
    // counters show who got the key.
    ok.SetControlTraits(container::ControlTraits::DefaultCancel);
    cancel.SetControlTraits(container::ControlTraits::DefaultCancel);
    ok.SetDefault(true);
    cancel.SetCancel(true);
    int oks = 0, cancels = 0;
    ok.Click = [&] { ++oks; };
    cancel.Click = [&] { ++cancels; };
    for (int16_t style : {container::vbComboDropdown, container::vbComboDropdownList}) {
        SCOPED_TRACE(style);
        // The box from the first pass is still in the container during the second, hence a name
        // for each style.
        ComboBox& c = Add(style == container::vbComboDropdown ? u"Edit" : u"List", style);
        for (const char16_t* s : {u"钢筋", u"水泥"}) {
            c.AddItem(s);
        }
        int clicks = 0;
        c.Click = [&] { ++clicks; };
        c.SetFocus();
        headless.Pump();
        // The first pass ends with one click on each button, so the counters start again here.
        oks = cancels = 0;
        // This is F4, which opens the list.
        headless.PressKey(VK_F1 + 3);
        headless.Pump();
        ASSERT_TRUE(SendMessageW(c.hWnd(), CB_GETDROPPEDSTATE, 0, 0));
        headless.PressKey(VK_ESCAPE);
        headless.Pump();
        EXPECT_FALSE(SendMessageW(c.hWnd(), CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(cancels, 0);
        // From no current item, Down goes to the first and Enter takes it. The two keys together
        // must raise Click once, not once each.
        headless.PressKey(VK_F1 + 3);
        headless.PressKey(VK_DOWN);
        headless.PressKey(VK_RETURN);
        headless.Pump();
        EXPECT_FALSE(SendMessageW(c.hWnd(), CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(oks, 0);
        EXPECT_EQ(c.ListIndex(), 0);
        EXPECT_EQ(clicks, 1);
        // The list closed: the keys are the buttons'.
        headless.PressKey(VK_RETURN);
        headless.PressKey(VK_ESCAPE);
        headless.Pump();
        EXPECT_EQ(oks, 1);
        EXPECT_EQ(cancels, 1);
    }
}

// Placed with a list's height from the start, the combo's window is as tall
// as its box: nothing of it covers the form below the box, a click there
// does not reach it, and the height is the dropped list's.
TEST_F(ComboBoxTest, PlacedWithAListHeightTheWindowIsTheBoxsHeight) {
    for (int16_t style : {container::vbComboDropdown, container::vbComboDropdownList}) {
        SCOPED_TRACE(style);
        // Asks for 133 units of height, far more than a box needs; the rest has to go to the
        // dropped list.
        ComboBox& c = Add(style == container::vbComboDropdown ? u"Edit" : u"List", style, 133);
        for (int i = 0; i < 30; ++i) {
            c.AddItem(i % 2 ? u"钢筋" : u"水泥");
        }
        int clicks = 0;
        c.Click = [&] { ++clicks; };
        RECT window, box;
        GetWindowRect(c.hWnd(), &window);
        // The first child window is the box itself. Equal heights mean the combo's outer window
        // has no empty part below it.
        GetWindowRect(GetWindow(c.hWnd(), GW_CHILD), &box);
        EXPECT_EQ(window.Height(), box.Height());
        EXPECT_LT(box.Height(), 40);
        EXPECT_DOUBLE_EQ(c.Height(), box.Height());
        // A click 25 pixels below the box is the form's.
        SetFocus(host->hWnd());
        // A window as tall as asked would reach more than 90 pixels below a box under 40 high, so
        // this point would lie inside it. Focus is put on the host first, so any move of it to the
        // combo shows.
        POINT below{box.left + 20, box.bottom + 25};
        ScreenToClient(host->hWnd(), &below);
        headless.Click(host->hWnd(), below.x, below.y);
        headless.Pump();
        EXPECT_EQ(clicks, 0);
        EXPECT_NE(GetFocus(), c.hWnd());
        EXPECT_FALSE(IsChild(c.hWnd(), GetFocus()));
        SendMessageW(c.hWnd(), CB_SHOWDROPDOWN, TRUE, 0);
        RECT list{};
        SendMessageW(c.hWnd(), CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&list));
        EXPECT_GT(list.Height(), 100);
        SendMessageW(c.hWnd(), CB_SHOWDROPDOWN, FALSE, 0);
        // Moves this box down, so the one added in the next pass has the same place to itself.
        c.Move(20, 200, 150, 18);
    }
}

} // namespace
