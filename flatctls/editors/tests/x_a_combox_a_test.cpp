// The flat combo box on a fake form: the row choice (unit superscripts, the
// refusal answer), the Text lets of both styles, the row search of typed
// text, the choice without Click, the drop button released when the list
// closes (for a loaded control and one made in code), a choice made before
// the form is shown, out-of-range rows, the layout of its slots and the lock.
#include "flatctls/editors/xAComboxA.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/SpinButtons.h"
#include "flatctls/frame/WinMsgHook.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "testing/ControlDriver.h"

namespace quensel::testing {
namespace {

// Asks the inner combo, Combo1, for the state of its list, so the tests see the real list and not
// what the drop button shows.
bool Dropped(const xAComboxA& c) {
    return tavorin::mdlCellEditors::ListDropped(c.Combo1());
}

// Base of the tests below. Add puts a combo on the fake form and wires its events to the counters
// and to `seen`. A test that adds two combos shares these between them and has to reset the counts
// itself.
class Combo : public Hosted {
protected:
    // A stored combo (every key at its default) or, with `stored` false, one
    // made in code without settings.
    xAComboxA& Add(int32_t style, const std::vector<std::u16string>& rows, bool stored = true,
                   container::Placement at = {300, 300, 3000, 330}) {
        // An empty bag loads the control from settings with no keys written, while a null pointer
        // stands for a control made in code.
        xAComboxA& c = host->Controls().Add<xAComboxA>(u"cboArea", at, stored ? &empty_ : nullptr);
        c.SetStyle(style);
        for (const std::u16string& row : rows) {
            c.AddItem(row);
        }
        // The handlers are attached after the style and the rows are set, so nothing raised by
        // that setup is counted or recorded.
        c.Click = [this] { ++clicks; };
        c.Change = [this] { ++changes; };
        c.BeforeClick = [this](std::u16string& s) {
            // The offered text is recorded before the answer overwrites it, so `seen` holds what
            // the control passed in and Text shows what came of the answer.
            seen.push_back(s);
            if (answer) {
                s = *answer;
            }
        };
        return c;
    }
    // A member and not a local of Add, so the pointer given to the control stays valid after Add
    // returns.
    container::PropertyBag empty_;
    int clicks = 0, changes = 0;
    std::vector<std::u16string> seen;
    // Without a value the handler leaves the offered text alone; with one, it replaces the text
    // through the reference.
    std::optional<std::u16string> answer;
};

// --- choosing a row ------------------------------------------------------------------------------

struct ChoiceCase {
    const char* label;
    int32_t style;
    // Added as row 1, behind "first", so the row chosen is not the one at index 0.
    std::u16string row;
    // What BeforeClick writes back; "{CANCEL}" in capitals refuses the choice.
    std::optional<std::u16string> answer;
    std::u16string seen; // the text BeforeClick got
    std::u16string text; // Text afterwards ("Before" when refused)
    int clicks;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }
};

class RowChoice : public Combo, public ::testing::WithParamInterface<ChoiceCase> {};

// Chooses row 1 through the combo's window and compares what BeforeClick received, what Text holds
// and what the field shows. In the "5m2" case the handler already gets "5m²", so units are
// converted before the host is asked.
TEST_P(RowChoice, ChosenRowBecomesTheTextUnlessRefused) {
    const ChoiceCase& c = GetParam();
    xAComboxA& box = Add(c.style, {u"first", c.row});
    ShowHost();
    // Gives a refused choice a known text to fall back to, without raising a Click that would
    // spoil the count.
    box.SetText_NoEventsRaised(u"Before");
    answer = c.answer;
    ASSERT_TRUE(testsupport::ComboChoose(box.Combo1().hWnd(), 1));
    headless.Pump();
    // An assertion that stops the test, because the next line reads seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.seen);
    EXPECT_EQ(box.Text(), c.text);
    // Style 1 shows its text in the label, style 0 in the edit field.
    const std::u16string shown = c.style == 1 ? box.lbl().Caption() : box.Text1().Text();
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(clicks, c.clicks);
    // Holds for refused choices too: Text goes back to "Before" while the list stays on row 1, so
    // after a refusal the two do not agree.
    EXPECT_EQ(box.ListIndex(), 1) << "the chosen row stays current";
    EXPECT_EQ(box.List(1), c.row) << "the row itself does not change";
    EXPECT_FALSE(Dropped(box));
}

// "3m3 sand" shows that a unit is converted in the middle of a text as well. "5M2" stays as it is
// because the capital M does not match, and "{cancel}" in small letters is taken as ordinary text
// and raises Click.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowChoice,
    ::testing::Values(ChoiceCase{"SquareMetres", 1, u"5m2", {}, u"5m\u00B2", u"5m\u00B2", 1},
                      ChoiceCase{
                          "CubicMetresInTheEdit", 0, u"3m3 sand", {}, u"3m\u00B3 sand", u"3m\u00B3 sand", 1},
                      ChoiceCase{"CapitalMUnchanged", 1, u"5M2", {}, u"5M2", u"5M2", 1},
                      ChoiceCase{"Refused", 1, u"area", u"{CANCEL}", u"area", u"Before", 0},
                      ChoiceCase{"RefusedInTheEdit", 0, u"area", u"{CANCEL}", u"area", u"Before", 0},
                      ChoiceCase{"LowerCaseDoesNotRefuse", 1, u"area", u"{cancel}", u"area", u"{cancel}", 1},
                      ChoiceCase{"HostChangesTheText", 1, u"area", u"other", u"area", u"other", 1}),
    [](const auto& info) { return std::string(info.param.label); });

// The quiet let does the same work as the normal one, including the BeforeClick question, and
// leaves out just the Click.
TEST_F(Combo, ListIndexWithoutClickAppliesTheRowAndRaisesNoClick) {
    xAComboxA& box = Add(1, {u"一", u"二", u"三"});
    ShowHost();
    box.SetListIndex_NoRaiseClickEvent(1);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"二"}));
    EXPECT_EQ(box.Text(), u"二");
    EXPECT_EQ(box.lbl().Caption(), u"二");
    EXPECT_EQ(clicks, 0);
    box.SetListIndex(2);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(box.Text(), u"三");
    EXPECT_EQ(clicks, 1);
    // Moves quietly to row 0, then sets row 1 the normal way. The count goes from 1 to 2, so the
    // first let added nothing and did not silence the second.
    box.SetListIndex_NoRaiseClickEvent(0);
    box.SetListIndex(1);
    EXPECT_EQ(clicks, 2) << "the suppression ends with the let";
}

// A form filling dependent fields in Click must see a row set while it loads.
TEST_F(Combo, AListIndexSetBeforeTheFormIsShownRaisesClick) {
    // ShowHost is left out on purpose: the row has to take effect and raise Click while the form
    // is not yet shown.
    xAComboxA& box = Add(0, {u"2024年", u"2025年"});
    box.SetListIndex(1);
    EXPECT_EQ(box.Text(), u"2025年");
    EXPECT_EQ(box.Text1().Text(), u"2025年");
    EXPECT_EQ(clicks, 1);
}

// --- the text -----------------------------------------------------------------------------------

TEST_F(Combo, TextLetRaisesClickInTheListStyleAndChangeInTheEditStyle) {
    xAComboxA& list = Add(1, {u"钢材", u"水泥"});
    ShowHost();
    // Starts the count after the form is shown, so that only the lets below are measured.
    clicks = changes = 0;
    // "水" is the beginning of "水泥", so row 1 becomes current.
    list.SetText(u"水");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.ListIndex(), 1) << "the first row beginning with the text";
    // No row begins with "木材"; the text is kept and shown all the same, and Click is raised a
    // second time.
    list.SetText(u"木材");
    EXPECT_EQ(clicks, 2) << "also when no row matches";
    EXPECT_EQ(list.lbl().Caption(), u"木材");
    // Add uses the fixed name cboArea, so the first combo is removed before the second one is
    // added. `list` must not be used after this.
    host->Controls().Remove(list);

    xAComboxA& edit = Add(0, {u"钢材", u"水泥"});
    // The counters still hold the first combo's events.
    clicks = changes = 0;
    edit.SetText(u"5m2");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit.Text(), u"5m2") << "only a choice converts units";
    EXPECT_EQ(edit.Text1().Text(), u"5m2");
    EXPECT_EQ(edit.ListIndex(), -1) << "the let does not search the rows";
    // The quiet let replaces the text and leaves the Change count at 1.
    edit.SetText_NoEventsRaised(u"x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.Text(), u"x");
}

// The search begins behind row 0 and ignores case. For "B" it passes "abc" and stops at "b", row
// 2, although "bc" in row 0 begins with the letter too. Text keeps the "B" as typed.
TEST_F(Combo, TypedTextSelectsTheFirstMatchSearchedAfterRowZero) {
    xAComboxA& box = Add(0, {u"bc", u"abc", u"b"});
    ShowHost();
    changes = 0;
    box.Text1().SetText(u"");
    box.Text1().SetText(u"B");
    EXPECT_EQ(box.ListIndex(), 2);
    EXPECT_EQ(box.Text(), u"B");
    // Both sets of the field count, the one to an empty text and the one to "B".
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clicks, 0) << "the row search raises nothing";
}

// With the spin shown, a text that is no number reads as 0, so one step down gives -1. A step that
// would pass a bound is dropped and not cut to the bound: -100 stays, and 99.5 stays because a
// step would make it 100.5.
TEST_F(Combo, TheSpinStepsTheNumberWithinItsBounds) {
    xAComboxA& box = Add(0, {});
    box.SetShowUpDownButton(true);
    ShowHost();
    box.Text1().SetText(u"abc");
    EXPECT_EQ(box.Text(), u"0");
    box.XPUpDown1().DownClick();
    EXPECT_EQ(box.Text1().Text(), u"-1");
    box.Text1().SetText(u"-100");
    box.XPUpDown1().DownClick();
    EXPECT_EQ(box.Text1().Text(), u"-100");
    box.Text1().SetText(u"99.5");
    box.XPUpDown1().UpClick();
    EXPECT_EQ(box.Text1().Text(), u"99.5");
    EXPECT_EQ(box.Text(), u"99.5");
}

// With two rows the valid indexes are 0 and 1, so -1 and 2 test both edges. After row 0 is
// removed, "b" moves up to index 0, where ListTextExists finds it by "B", ignoring case; -1 means
// not found.
TEST_F(Combo, RowsOutsideTheListReadEmptyAndRemoveNothing) {
    xAComboxA& box = Add(1, {u"a", u"b"});
    EXPECT_EQ(box.List(-1), u"");
    EXPECT_EQ(box.List(2), u"");
    box.RemoveItem(2);
    box.RemoveItem(-1);
    EXPECT_EQ(box.ListCount(), 2);
    box.RemoveItem(0);
    EXPECT_EQ(box.ListCount(), 1);
    EXPECT_EQ(box.List(0), u"b");
    EXPECT_EQ(box.ListTextExists(u"B"), 0);
    EXPECT_EQ(box.ListTextExists(u"c"), -1);
}

// --- the list and the drop button ------------------------------------------------------------------

class DropButton : public Combo, public ::testing::WithParamInterface<bool> {};

// Loaded from its settings or made in code, the combo hears its list close.
TEST_P(DropButton, IsReleasedWhenTheListCloses) {
    xAComboxA& box = Add(1, {u"一", u"二", u"三"}, GetParam());
    ShowHost();
    // The hook has to sit on the control's own window in both ways of making the combo, since the
    // button's release depends on hearing the list close.
    EXPECT_EQ(box.WinMsgHook1().hw(), box.hWnd());
    EXPECT_TRUE(box.WinMsgHook1().Hooked());
    // Only the press is sent, without a release: the list opens on the way down, and the button
    // stays at state 1, pressed, while the list is open.
    headless.MouseDown(box.Down1().hWnd(), 5, 5);
    headless.Pump();
    ASSERT_TRUE(Dropped(box));
    EXPECT_EQ(box.Down1().State(), 1);
    // Closes the list without touching the button, so its return to state 0 has to come from the
    // closing itself.
    tavorin::mdlCellEditors::DropList(box.Combo1(), false);
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    EXPECT_EQ(box.Down1().State(), 0);

    // A click on the label is the second way to open the list, and it has to press the button too.
    headless.Click(box.hWnd(), 10, 8); // on lbl
    headless.Pump();
    ASSERT_TRUE(Dropped(box));
    EXPECT_EQ(box.Down1().State(), 1);
    ASSERT_TRUE(testsupport::ComboChoose(box.Combo1().hWnd(), 2));
    headless.Pump();
    EXPECT_EQ(box.Text(), u"三");
    EXPECT_EQ(box.Down1().State(), 0) << "a choice closes the list too";
}

TEST_P(DropButton, TheListShowsTwentyRows) {
    // Thirty rows are more than the list may show, so the height measured is the limit, 20 * 16 +
    // 2 = 322 pixels, and not the 482 that all the rows would need.
    std::vector<std::u16string> rows;
    for (int i = 0; i < 30; ++i) {
        rows.push_back(base::U16(std::to_string(i)));
    }
    xAComboxA& box = Add(1, rows, GetParam());
    ShowHost();
    box.DropDown();
    headless.Pump();
    HWND list = testsupport::ComboList(box.Combo1().hWnd());
    RECT r;
    GetWindowRect(list, &r);
    // A row is "J" (12 pixels in the test font) and 4 pixels.
    EXPECT_EQ(r.bottom - r.top, 20 * 16 + 2);
}

INSTANTIATE_TEST_SUITE_P(Made, DropButton, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Stored" : "InCode"; });

TEST_F(Combo, BeforeListDropDownCanKeepTheListClosedAndNoDropdownListKeepsItShut) {
    xAComboxA& box = Add(1, {u"一"});
    ShowHost();
    // Captured by reference, so changing it below changes the handler's answer.
    bool cancel = true;
    box.BeforeListDropDown = [&](bool& Cancel) { Cancel = cancel; };
    headless.Click(box.hWnd(), 10, 8); // on lbl
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    // From here the handler lets the list open, so what keeps it closed is NoDropdownList alone,
    // for the click as well as for the call.
    cancel = false;
    box.NoDropdownList = true;
    headless.Click(box.hWnd(), 10, 8); // on lbl
    box.DropDown();
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    box.SetHighLightIndex(0);
    EXPECT_EQ(box.ListIndex(), 0);
    EXPECT_EQ(clicks, 0) << "highlighting raises nothing";
    // Lifted before the lock is tested, so the two blocks are not mixed up. The lock stops the
    // user's click but not a DropDown call from code.
    box.NoDropdownList = false;
    box.SetLocked(true);
    EXPECT_FALSE(box.Down1().Visible()) << "a locked combo hides its drop button";
    headless.Click(box.hWnd(), 10, 8); // on lbl
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    box.DropDown();
    headless.Pump();
    EXPECT_TRUE(Dropped(box)) << "DropDown opens a locked combo's list";
}

// The keys of an open list: the arrows move its highlight, Enter chooses the
// highlighted row and Escape closes the list, in both styles. None of them
// reaches the control's key events or moves the focus on (Enter in a closed
// box moves it to the next control), and the drop button is released.
class ListKeys : public Combo, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ListKeys, MoveChooseAndCloseTheOpenList) {
    xAComboxA& box = Add(GetParam(), {u"北京", u"天津", u"上海"});
    // Gives Enter somewhere to move the focus to; without it the last check could not tell a moved
    // focus from a kept one.
    container::TextBox& next = host->Controls().Add<container::TextBox>(u"txtNext", {300, 900, 3000, 330});
    int keys = 0;
    // Both events add to one counter, which has to stay 0 while the list is handling the keys.
    box.KeyDown = [&](int16_t&, int16_t&) { ++keys; };
    box.KeyPress = [&](int16_t&) { ++keys; };
    ShowHost();
    box.SetFocus();
    headless.Pump();
    // Which window takes the focus may differ between the styles, so it is remembered here and
    // compared later.
    const HWND focus = GetFocus();
    ASSERT_TRUE(focus == box.hWnd() || IsChild(box.hWnd(), focus));
    HWND list = testsupport::ComboList(box.Combo1().hWnd());

    headless.Click(box.Down1().hWnd(), 5, 5);
    headless.Pump();
    ASSERT_TRUE(Dropped(box));
    // No row is highlighted at first, so Down, Down, Up goes to 0, to 1 and back to 0. The Down
    // after the check reaches row 1, "天津", which Enter then chooses.
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_UP);
    headless.Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    EXPECT_EQ(box.Text(), u"天津");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box.Down1().State(), 0);
    EXPECT_EQ(GetFocus(), focus) << "Enter chose the row and did not move the focus";

    box.DropDown();
    headless.Pump();
    // Moves the highlight away from the chosen row, so that Escape has something to discard.
    headless.PressKey(VK_DOWN);
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    EXPECT_EQ(box.Text(), u"天津");
    EXPECT_EQ(clicks, 1);
    // Checked before the last Enter, which goes to a closed box and may reach the control's own
    // key events.
    EXPECT_EQ(keys, 0) << "the list's keys are not the control's";
    EXPECT_EQ(GetFocus(), focus);

    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_TRUE(IsChild(next.hWnd(), GetFocus())) << "Enter in the closed box moves the focus on";
}

INSTANTIATE_TEST_SUITE_P(Styles, ListKeys, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "DropdownCombo" : "DropdownList"; });

// The search box: its search button shows the magnifying glass at the right
// edge and a click there raises SearchButtonClick; F4 and Alt+Down open the
// history list of a box without a drop button, and F4 closes it again.
TEST_F(Combo, TheSearchButtonShowsItsGlassAndTheHistoryOpensByItsKeys) {
    xAComboxA& box = Add(0, {u"水泥", u"钢筋"});
    box.SetText(u"");
    // Without a drop button the keys tested below are the user's way to the list.
    box.SetHideDropDownButton(true);
    box.SetSearchButton(true);
    int searches = 0;
    box.SearchButtonClick = [&] { ++searches; };
    ShowHost();
    HWND button = box.btnSearch().hWnd();
    RECT r{};
    GetClientRect(button, &r);
    // Counts the pixels that have exactly the ink colour. The loose limit of 20 proves that the
    // glass is drawn without fixing its shape.
    int glass = 0;
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x) {
            glass += headless.PixelAt(button, x, y) == RGB(70, 104, 150);
        }
    }
    EXPECT_GT(glass, 20) << "the glass's ring and handle in its ink";
    headless.Click(button, r.right / 2, r.bottom / 2);
    headless.Pump();
    EXPECT_EQ(searches, 1);

    // The click went to the search button, so the focus is put in the edit field, where the keys
    // have to arrive.
    box.Text1().SetFocus();
    headless.Pump();
    // The function keys have consecutive codes, so three past F1 is F4.
    headless.PressKey(VK_F1 + 3);
    headless.Pump();
    EXPECT_TRUE(Dropped(box)) << "F4";
    headless.PressKey(VK_F1 + 3);
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
    // Alt is held down around the arrow key, since Down has to arrive while Alt is pressed.
    headless.KeyDown(VK_MENU);
    headless.PressKey(VK_DOWN);
    headless.KeyUp(VK_MENU);
    headless.Pump();
    EXPECT_TRUE(Dropped(box)) << "Alt+Down";
    EXPECT_EQ(box.Text1().Text(), u"") << "the keys typed nothing";
}

// A dropped list is a window of its own, so hiding the control has to close it as a separate step.
TEST_F(Combo, AHiddenComboClosesItsList) {
    xAComboxA& box = Add(1, {u"一"});
    ShowHost();
    box.DropDown();
    headless.Pump();
    ASSERT_TRUE(Dropped(box));
    box.SetVisible(false);
    headless.Pump();
    EXPECT_FALSE(Dropped(box));
}

// --- layout ----------------------------------------------------------------------------------------

struct SlotCase {
    const char* label;
    bool upDown, hideDrop, dots, search;
    // Positions in twips. searchLeft is compared only when the search button is on, so the 0 in
    // the first case is never read.
    double textLeft, textWidth, dropLeft, dotsLeft, searchLeft;
    friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.label; }
};

class Slots : public Combo, public ::testing::WithParamInterface<SlotCase> {};

// 3000 twips wide, a pixel 15 twips.
TEST_P(Slots, PlaceTheTextAndTheButtons) {
    const SlotCase& c = GetParam();
    xAComboxA& box = Add(0, {});
    box.SetShowUpDownButton(c.upDown);
    box.SetHideDropDownButton(c.hideDrop);
    box.SetShowSuspensionPointsButton(c.dots);
    box.SetSearchButton(c.search);
    ShowHost();
    EXPECT_EQ(box.Text1().Left(), c.textLeft);
    EXPECT_EQ(box.Text1().Width(), c.textWidth);
    EXPECT_EQ(box.lbl().Width(), c.textWidth);
    // The left edge is checked for hidden buttons too: with the drop button hidden in the search
    // box, it still stands at 2460.
    EXPECT_EQ(box.Down1().Left(), c.dropLeft);
    EXPECT_EQ(box.Down1().Visible(), !c.hideDrop);
    EXPECT_EQ(box.Down2().Left(), c.dotsLeft);
    EXPECT_EQ(box.Down2().Visible(), c.dots);
    EXPECT_EQ(box.btnSearch().Visible(), c.search);
    if (c.search) {
        EXPECT_EQ(box.btnSearch().Left(), c.searchLeft);
        EXPECT_EQ(box.btnSearch().Width(), 300);
    }
    // A spin that is not wanted is parked outside the control, left of its edge.
    EXPECT_EQ(box.XPUpDown1().Left(), c.upDown ? 45 : -330);
    // The inner combo is two pixels, 30 twips, narrower than the control.
    EXPECT_EQ(box.Combo1().Width(), 3000 - 30);
    EXPECT_EQ(box.Combo1().Top() + box.Combo1().Height(), 330) << "the list drops from the lower edge";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Slots,
    ::testing::Values(SlotCase{"DropOnly", false, false, false, false, 60, 2700, 2760, 2760, 0},
                      SlotCase{"SearchBoxWithoutDrop", false, true, false, true, 60, 2610, 2460, 2460, 2700},
                      SlotCase{"Everything", true, false, true, true, 285, 1965, 2250, 2460, 2700}),
    [](const auto& info) { return std::string(info.param.label); });

// Each step asks for a size that is too small or too tall and reads what the control made of it.
// The spin raises the least width from 480 to 730, but in style 1 it is 480 again although the
// spin setting is still on.
TEST_F(Combo, KeepsItsMinimumWidthAndHeights) {
    xAComboxA& box = Add(0, {}, true, {300, 300, 300, 600});
    EXPECT_EQ(box.Width(), 480);
    EXPECT_EQ(box.Height(), 330);
    box.SetShowUpDownButton(true);
    box.Move(300, 300, 300, 330);
    EXPECT_EQ(box.Width(), 730);
    box.SetStyle(1);
    box.Move(300, 300, 300, 330);
    EXPECT_EQ(box.Width(), 480);
    box.Heightened = true;
    box.Move(300, 300, 1000, 600);
    EXPECT_EQ(box.Height(), 375);
    // Now the height asked for counts, down to a floor: 100 becomes 180 and not the 375 of a
    // heightened box.
    box.FlexControlHeight = true;
    box.Move(300, 300, 1000, 100);
    EXPECT_EQ(box.Height(), 180) << "raised to the height of one line";
}

// The hint takes the place of the field that the style uses, the label in style 1 and the edit in
// style 0, so that field is hidden while the hint shows.
TEST_F(Combo, TheHintCoversAnEmptyFieldInBothStyles) {
    xAComboxA& box = Add(1, {u"一"});
    box.SetText_NoEventsRaised(u"");
    box.SetTipTextBG(u"价格时期");
    EXPECT_TRUE(box.lblBG().Visible());
    EXPECT_FALSE(box.lbl().Visible());
    box.SetListIndex(0);
    EXPECT_FALSE(box.lblBG().Visible());
    EXPECT_TRUE(box.lbl().Visible());
    box.SetStyle(0);
    box.SetText(u"");
    EXPECT_TRUE(box.lblBG().Visible());
    EXPECT_FALSE(box.Text1().Visible());
    // The text is still empty here, so it is the missing hint alone that brings the edit back.
    box.SetTipTextBG(u"");
    EXPECT_TRUE(box.Text1().Visible()) << "clearing the hint brings the field back";
}

// Saves one combo and loads a second from the stored bag, so a setting that is written but not
// read, or the other way round, shows up here.
TEST_F(Combo, StoredSettingsReadBack) {
    xAComboxA& box = Add(1, {});
    box.SetText_NoEventsRaised(u"材料");
    box.SetTip(u"价格时期 ");
    box.SetSearchButton(true);
    box.SetHideDropDownButton(true);
    box.SetNoBorderShadeLine(true);
    box.FlexControlHeight = true;
    box.UpMost = 50;
    host->SaveAll();
    // A copy of the stored bag, under which the second combo is loaded with a name of its own.
    container::PropertyBag bag = *host->Stored(u"cboArea");
    xAComboxA& again = host->Controls().Add<xAComboxA>(u"cboAgain", {300, 900, 3000, 330}, &bag);
    EXPECT_EQ(again.Text(), u"材料");
    // The loaded text has to reach the label as well, not just the property.
    EXPECT_EQ(again.lbl().Caption(), u"材料");
    EXPECT_EQ(again.Style(), 1);
    EXPECT_EQ(again.Tip(), u"价格时期 ");
    EXPECT_TRUE(again.SearchButton());
    EXPECT_TRUE(again.HideDropDownButton());
    EXPECT_TRUE(again.NoBorderShadeLine);
    EXPECT_TRUE(again.FlexControlHeight);
    EXPECT_EQ(again.UpMost, 50);
}

} // namespace
} // namespace quensel::testing
