// The combo-box cell editor: its layout in twips, the Text write of both
// styles, the list's current item and Click, the list sizes, the list opened
// by mouse, the key arguments shared with the text box, and the bag.
#include "gridlib/services/XPCombox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "gridlib/services/ColorDown.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/tests/CellEditorTestSupport.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/xDate.h"
#include "platform/base/Text.h"
#include "platform/container/TextBox.h"
#include "testing/ControlDriver.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace {

using tavorin::XPCombox;
using tavorin::testing::EditorTest;
using tavorin::testing::Place;
using tavorin::testing::PlaceOf;

// Shared fixture: each test adds its editor to the host that EditorTest supplies. The helpers
// below only create and fill the editor; a test that needs focus or real key input calls Show()
// itself.
class Combox : public EditorTest {
protected:
    XPCombox& AddCombox(container::Placement at = {300, 300, 3000, 375}) {
        return Add<XPCombox>(u"cCbo", at);
    }
    // A list-style editor holding the items.
    XPCombox& ListStyle(const std::vector<std::u16string>& items) {
        // The style is set before the items go in, and no Click handler is attached yet, so
        // whatever this set-up raises is not counted by a test.
        XPCombox& c = AddCombox();
        c.SetStyle(1);
        for (const std::u16string& item : items) {
            c.AddItem(item);
        }
        return c;
    }
    // Height of one text line in the font the layout tests expect. It is measured, not written as
    // a number, so the expectations follow the installed font.
    static int H() { return tavorin::testing::TextHeightTwips(u"宋体", 9); }
};

TEST_F(Combox, LaysOutAMarginTheFieldAndTheButtonInTwips) {
    XPCombox& c = AddCombox({300, 300, 3000, 375});
    // The field is one text line high and centred, so half of the spare height lies above it.
    const double top = (375 - H()) / 2.0;
    // The 30 twips taken off the width are 15 on either side of the field: it runs from 15 to 2820
    // and the button starts at 2835.
    EXPECT_EQ(PlaceOf(c.Text1()), (Place{15, top, 3000 - 165 - 30, double(H())}));
    EXPECT_EQ(PlaceOf(c.lbl()), PlaceOf(c.Text1()));
    EXPECT_EQ(PlaceOf(c.Down1()), (Place{3000 - 165, 0, 165, 375}));
    // The closed combo box lies behind the editor with its lower edge 30 twips beneath the
    // editor's 375. The list drops from that edge, hence the check on the sum and not on the top
    // alone.
    EXPECT_EQ(c.Combo1().Top() + c.Combo1().Height(), 375 + 30) << "the list opens just below";
    EXPECT_EQ(c.Combo1().Width(), 3000);
}

TEST_F(Combox, ATipNarrowsTheFieldAtTheNextResizeAndEndsAPixelBeforeTheButton) {
    XPCombox& c = AddCombox({300, 300, 3000, 375});
    c.SetTip(u"元/吨");
    EXPECT_TRUE(c.lblTip().Visible());
    EXPECT_EQ(c.Text1().Width(), 3000 - 165 - 30) << "no new layout until the next resize";
    // Any change of size runs the layout again; only now does the tip take its share of the width.
    c.SetWidth(3600);
    const int tip = tavorin::testing::TextWidthTwips(u"宋体", 9, u"元/吨");
    // The tip's share is its text width plus 30 twips of spacing. With a tip 500 wide, T is 530:
    // the field is 2875 wide and ends at 2890, the tip runs from 2920 to 3420, and the button
    // starts at 3435.
    const double T = tip + 30;
    EXPECT_EQ(c.Text1().Width(), 3600 - 165 - 30 - T);
    EXPECT_EQ(PlaceOf(c.lblTip()), (Place{3600 - 165 + 15 - T, (375 - H()) / 2.0, double(tip), double(H())}));
    EXPECT_EQ(c.lblTip().Left() + c.lblTip().Width(), c.Down1().Left() - 15);
    EXPECT_EQ(c.Text1().Left() + c.Text1().Width() + 30, c.lblTip().Left());
}

TEST_F(Combox, ASmallEditorIsWidenedTo480AndRaisedToOneLine) {
    XPCombox& c = AddCombox({300, 300, 300, 100});
    // Both minimums apply at once: width 300 becomes 480 and height 100 becomes one text line.
    // With no spare height left, the field's top is 0.
    EXPECT_EQ(c.ScaleWidth(), 480);
    EXPECT_EQ(c.ScaleHeight(), H());
    EXPECT_EQ(PlaceOf(c.Down1()), (Place{480 - 165, 0, 165, double(H())}));
    EXPECT_EQ(c.Text1().Top(), 0);
}

// One write to a list-style editor. A text that equals no item empties the editor yet leaves index
// 0, while an empty list keeps the text and has index -1.
struct ListTextCase {
    const char* name;
    std::vector<std::u16string> items;
    std::u16string written;
    std::u16string text; // Text, and the caption, afterwards
    int listIndex;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
    // in place of the struct's raw bytes.
    friend void PrintTo(const ListTextCase& c, std::ostream* os) { *os << c.name; }
};

class ListText : public Combox, public ::testing::WithParamInterface<ListTextCase> {};

TEST_P(ListText, TakesOnlyAnItemsTextAndMakesItCurrentThenClicks) {
    const ListTextCase& p = GetParam();
    XPCombox& c = ListStyle(p.items);
    int clicks = 0;
    // Attached after the items are in, so the count covers the write alone.
    c.Click = [&] { ++clicks; };
    c.SetText(p.written);
    EXPECT_EQ(c.Text(), p.text);
    EXPECT_EQ(c.lbl().Caption(), p.text);
    EXPECT_EQ(c.ListIndex(), p.listIndex);
    // One Click is expected in every case, also where no item matched or the list is empty.
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Combox, ListText,
                         ::testing::Values(
                             // The item equal to the text is current, also where a later one begins with it.
                             ListTextCase{"EqualItemBeforeALongerOne", {u"A", u"Ab"}, u"A", u"A", 0},
                             ListTextCase{"EqualItemAfterAShorterOne", {u"A", u"Ab"}, u"Ab", u"Ab", 1},
                             ListTextCase{"NoItemEqual", {u"A", u"Ab"}, u"X", u"", 0},
                             ListTextCase{"OtherCaseIsNoMatch", {u"钢材", u"Ab"}, u"ab", u"", 0},
                             ListTextCase{"EmptyListKeepsTheText", {}, u"X", u"X", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write from code counts as one change however long the text is, whereas typed text counts once
// per character.
TEST_F(Combox, EditableTextWritesRaiseOneChangeAndTypingOnePerChange) {
    XPCombox& c = AddCombox();
    c.AddItem(u"钢筋");
    c.AddItem(u"Ab");
    Show();
    int changes = 0;
    c.Change = [&] { ++changes; };
    c.SetText(u"水泥");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.Text1().Text(), u"水泥");
    EXPECT_EQ(c.ListIndex(), -1);

    // Selects both characters of the present text, so the first typed letter replaces them in a
    // single change and the second adds another: 1 + 2 = 3.
    c.SetSelStart(0);
    c.SetSelLength(2);
    testsupport::SendText(c.Text1().hEditWnd(), u"ab");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(c.Text(), u"ab");
    // Item 1 is "Ab" and the typed text is "ab". The match made while typing ignores case, unlike
    // the write to a list-style editor, where "ab" does not find "Ab".
    EXPECT_EQ(c.ListIndex(), 1) << "the list follows the typed text, ignoring case";
}

TEST_F(Combox, AChosenIndexTakesItsTextWithOrWithoutClick) {
    XPCombox& c = AddCombox();
    for (const char16_t* item : {u"一", u"二", u"三"}) {
        c.AddItem(item);
    }
    // The editor has to be visible, because in the editable style Click depends on the field being
    // able to take the focus.
    Show();
    int clicks = 0, changes = 0;
    c.Click = [&] { ++clicks; };
    c.Change = [&] { ++changes; };
    // Index 2 is set first without Click and then index 1 with it, so both calls make a real
    // change of text and the click count tells them apart.
    c.SetListIndex_NoRaiseClickEvent(2);
    EXPECT_EQ(c.Text(), u"三");
    EXPECT_EQ(clicks, 0);
    c.SetListIndex(1);
    EXPECT_EQ(c.Text(), u"二");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 0) << "the text is taken quietly";
    // Pending messages are handled before the focus and the selection are read.
    headless.Pump();
    EXPECT_EQ(GetFocus(), c.Text1().hEditWnd());
    EXPECT_EQ(c.SelLength(), 1) << "the whole text is selected";
}

TEST_F(Combox, AHiddenEditableEditorTakesTheTextButCannotFocusSoNoClick) {
    // Show() is deliberately not called here: the text still follows the index, but the focus step
    // fails and Click is not raised.
    XPCombox& c = AddCombox();
    c.AddItem(u"一");
    c.AddItem(u"二");
    int clicks = 0;
    c.Click = [&] { ++clicks; };
    c.SetListIndex(1);
    EXPECT_EQ(c.Text(), u"二");
    EXPECT_EQ(clicks, 0);
}

// DropDowned records that code asked for the list through ShowDropDownBox, not whether the list is
// open now. It stays false when the user opens the list, and stays true after hiding the editor
// has closed it.
TEST_F(Combox, TheUserOpeningTheListLeavesDropDownedAlone) {
    XPCombox& c = AddCombox();
    c.AddItem(u"一");
    Show();
    headless.Click(c.Down1().hWnd(), 5, 5);
    headless.Pump();
    EXPECT_TRUE(tavorin::testing::Dropped(c.Combo1()));
    EXPECT_FALSE(c.DropDowned);
    c.HideDropDownBox();
    EXPECT_FALSE(tavorin::testing::Dropped(c.Combo1()));
    c.ShowDropDownBox();
    EXPECT_TRUE(tavorin::testing::Dropped(c.Combo1()));
    EXPECT_TRUE(c.DropDowned);
    c.SetVisible(false);
    headless.Pump();
    EXPECT_FALSE(tavorin::testing::Dropped(c.Combo1())) << "hiding closes the list";
    EXPECT_TRUE(c.DropDowned);
}

TEST_F(Combox, APressOnTheCaptionOpensTheListWithThePressedButtonAndASecondClosesIt) {
    XPCombox& c = ListStyle({u"一", u"二"});
    Show();
    // A right press comes first, while the list is still closed, to show that only the left button
    // opens it.
    headless.MouseDown(c.lbl().hWnd(), 5, 5, user::MouseButton::Right);
    headless.Pump();
    EXPECT_FALSE(tavorin::testing::Dropped(c.Combo1()));
    headless.Click(c.lbl().hWnd(), 5, 5);
    headless.Pump();
    EXPECT_TRUE(tavorin::testing::Dropped(c.Combo1()));
    // The drop button stays drawn as pressed while the list is open, even though the press was on
    // the caption.
    EXPECT_EQ(c.Down1().State(), 1);
    headless.Click(c.lbl().hWnd(), 5, 5);
    headless.Pump();
    EXPECT_FALSE(tavorin::testing::Dropped(c.Combo1()));
    c.Activate();
    headless.Pump();
    EXPECT_TRUE(tavorin::testing::Dropped(c.Combo1())) << "Activate clicks the editor itself";
}

TEST_F(Combox, ChoosingFromTheOpenListTakesTheItemAndClicks) {
    XPCombox& c = ListStyle({u"一", u"二", u"三"});
    Show();
    int clicks = 0;
    c.Click = [&] { ++clicks; };
    // ASSERT and not EXPECT: if the choice could not be made, the checks below would say nothing.
    ASSERT_TRUE(testsupport::ComboChoose(c.Combo1().hWnd(), 2));
    EXPECT_EQ(c.Text(), u"三");
    EXPECT_EQ(c.lbl().Caption(), u"三");
    EXPECT_EQ(clicks, 1);
}

TEST_F(Combox, SetComboHeightGivesTheOpenListThatManyRows) {
    XPCombox& c = ListStyle({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"});
    c.SetComboHeight(5);
    c.ShowDropDownBox();
    // Row height in pixels: the text height, at 15 twips to the pixel, plus 4. With a text height
    // of 180 twips a row is 12 + 4 = 16 pixels, and five rows with the border make 82.
    const int row = H() / 15 + 4;
    RECT r = tavorin::testing::DroppedRect(c.Combo1());
    EXPECT_EQ(r.Height(), 5 * row + 2) << "five rows and the list's border";
}

// Without SetComboHeight the list shows up to 8 rows.
TEST_F(Combox, AListTheHostNeverSizedShowsUpToEightRows) {
    const int row = H() / 15 + 4;
    // One count above the limit and one below it. With 16-pixel rows, 20 items give 8 * 16 + 2 =
    // 130 pixels and 3 items give 50.
    for (int items : {20, 3}) {
        XPCombox& c = Add<XPCombox>(items == 20 ? u"many" : u"few", {300, 300, 3000, 375});
        c.SetStyle(1);
        for (int i = 0; i < items; ++i) {
            c.AddItem(base::U16(std::to_string(i)));
        }
        c.ShowDropDownBox();
        RECT r = tavorin::testing::DroppedRect(c.Combo1());
        EXPECT_EQ(r.Height(), std::min(items, 8) * row + 2) << items << " items";
        c.HideDropDownBox();
    }
}

// The function keys have consecutive codes, so F4 lies three after F1.
constexpr int KeyF4 = VK_F1 + 3;

// A key sequence and the state it must leave. Keys the editor uses for its list are not passed to
// the host, so hostKeyDowns is 0 for them.
struct ListKeyCase {
    const char* name;
    int32_t style;
    // Keys in order; a negative code is that key with Alt held.
    std::vector<int> keys;
    bool dropped;          // the list is open afterwards
    std::u16string text;   // the editor's text afterwards
    int clicks;            // Click raised
    int hostKeyDowns;      // KeyDown that reached the host, Alt aside
    friend void PrintTo(const ListKeyCase& c, std::ostream* os) { *os << c.name; }
};

class ListKeys : public Combox, public ::testing::WithParamInterface<ListKeyCase> {};

// The editor shows "乙" of 甲 乙 丙 丁 and has the focus.
TEST_P(ListKeys, WorkAsInThePlatformsComboBox) {
    const ListKeyCase& k = GetParam();
    XPCombox& c = AddCombox();
    c.SetStyle(k.style);
    for (const char16_t* item : {u"甲", u"乙", u"丙", u"丁"}) {
        c.AddItem(item);
    }
    Show();
    // Text and index are put in place before the handlers are attached, so the counters start at
    // zero and see only what the keys cause.
    c.SetText(u"乙");
    c.SetListIndex_NoRaiseClickEvent(1);
    int clicks = 0, downs = 0;
    c.Click = [&] { ++clicks; };
    c.KeyDown = [&](int16_t& keyCode, int16_t&) { downs += keyCode != VK_MENU; }; // Alt itself is the host's
    c.SetFocus();
    headless.Pump();
    for (int key : k.keys) {
        // Alt goes down before the key and up after it, so the key arrives as an Alt combination.
        if (key < 0) {
            headless.KeyDown(VK_MENU);
        }
        headless.PressKey(std::abs(key));
        if (key < 0) {
            headless.KeyUp(VK_MENU);
        }
        // Pumped after each key, so that the list has really opened or closed before the next key
        // is sent.
        headless.Pump();
    }
    EXPECT_EQ(tavorin::testing::Dropped(c.Combo1()), k.dropped);
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(base::Utf16ToUtf8(c.Text()), base::Utf16ToUtf8(k.text));
    EXPECT_EQ(clicks, k.clicks);
    EXPECT_EQ(downs, k.hostKeyDowns);
}

// Arrow keys in the open list only move the mark; Enter takes the item and raises Click, Escape
// gives the old text back. From 乙, F4, Down and Enter end on 丙 with one click, and with Escape in
// place of Enter the text is still 乙 with none.
INSTANTIATE_TEST_SUITE_P(
    Combox, ListKeys,
    ::testing::Values(
        ListKeyCase{"ListF4Opens", 1, {KeyF4}, true, u"乙", 0, 0},
        ListKeyCase{"ListAltDownOpensAltUpCloses", 1, {-VK_DOWN, -VK_UP}, false, u"乙", 0, 0},
        ListKeyCase{"ListDownAndEnterChoose", 1, {KeyF4, VK_DOWN, VK_RETURN}, false, u"丙", 1, 0},
        ListKeyCase{"ListEndAndEnterChoose", 1, {KeyF4, VK_END, VK_RETURN}, false, u"丁", 1, 0},
        ListKeyCase{"ListEscapeCloses", 1, {KeyF4, VK_DOWN, VK_ESCAPE}, false, u"乙", 0, 0},
        ListKeyCase{"EditableF4OpensAndCloses", 0, {KeyF4, KeyF4}, false, u"乙", 0, 0},
        ListKeyCase{"EditableAltDownOpens", 0, {-VK_DOWN}, true, u"乙", 0, 0},
        ListKeyCase{"EditableUpAndEnterChoose", 0, {-VK_DOWN, VK_UP, VK_RETURN}, false, u"甲", 1, 0},
        ListKeyCase{"EditableEscapeCloses", 0, {KeyF4, VK_ESCAPE}, false, u"乙", 0, 0},
        ListKeyCase{"EditableClosedDownGoesToTheHost", 0, {VK_DOWN}, false, u"乙", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's handlers get the field's arguments by reference: setting keyAscii to 0 in KeyPress
// drops the character. KeyDown runs before that and carries key codes, so it still reports 'A' for
// the dropped letter.
TEST_F(Combox, KeyArgumentsAreTheTextBoxsOwn) {
    XPCombox& c = AddCombox();
    Show();
    c.SetText(u"");
    c.KeyPress = [](int16_t& keyAscii) {
        if (keyAscii == 'a') {
            keyAscii = 0;
        }
    };
    std::vector<int16_t> downs;
    c.KeyDown = [&](int16_t& keyCode, int16_t&) { downs.push_back(keyCode); };
    SetFocus(c.Text1().hEditWnd());
    testsupport::SendKey(c.Text1().hEditWnd(), 'A');
    testsupport::SendKey(c.Text1().hEditWnd(), 'B');
    EXPECT_EQ(c.Text(), u"b") << "the swallowed letter stays out of the text";
    EXPECT_EQ(downs, (std::vector<int16_t>{'A', 'B'}));
}

// Tab goes text > text editor > combo > date > OK: an editor's field is its
// one stop, its drop button and its tip none.
TEST_F(Combox, TabPassesTheEditorsInnerPartsBy) {
    container::PropertyBag empty;
    auto& text = Add<container::TextBox>(u"Text1", {300, 300, 1500, 300});
    // The tops are out of step with the order of creation: this editor lies lowest but is added
    // second. The expected sequence therefore shows that Tab follows creation order, not position.
    auto& editor = Add<tavorin::cText>(u"cTxt", {300, 2200, 3000, 375}, &empty);
    XPCombox& combo = Add<XPCombox>(u"cCbo", {300, 700, 3000, 375}, &empty);
    auto& date = Add<tavorin::xDate>(u"xDate", {300, 1200, 3000, 330}, &empty);
    auto& ok = Add<container::TextBox>(u"OK", {300, 1700, 1500, 300});
    editor.SetTip(u"元/吨");
    combo.SetTip(u"吨");
    editor.SetWidth(3300); // the tips take their places at a resize
    combo.SetWidth(3300);
    Show();
    text.SetFocus();
    headless.Pump();
    // The control that holds the focus, the innermost first.
    auto holder = [&](HWND focus) -> std::string {
        // The inner parts come before their editors because IsChild also holds for the whole
        // editor; in the other order a stop on the button would be reported as "combo". The handle
        // comparison is needed too, since a window is not its own child.
        const std::pair<const container::Control*, const char*> controls[] = {
            {&combo.Down1(), "button"}, {&combo.lblTip(), "tip"}, {&combo, "combo"},
            {&editor.lblTip(), "tip"},  {&editor, "editor"},       {&date, "date"},
            {&ok, "OK"},                {&text, "text"}};
        for (const auto& c : controls) {
            if (focus == c.first->hWnd() || IsChild(c.first->hWnd(), focus)) {
                return c.second;
            }
        }
        return "none";
    };
    std::vector<std::string> visited;
    // Five tabs from the first text box visit the four other controls and wrap round to the start.
    for (int i = 0; i < 5; ++i) {
        headless.PressKey(VK_TAB);
        headless.Pump();
        visited.push_back(holder(GetFocus()));
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"editor", "combo", "date", "OK", "text"}));
}

TEST_F(Combox, AnEmptyBagGivesTheDefaultsAndSavingWritesOnlyWhatDiffers) {
    container::PropertyBag empty;
    XPCombox& c = Add<XPCombox>(u"cList", {300, 300, 3000, 375}, &empty);
    EXPECT_EQ(c.Text(), u"XPText");
    EXPECT_EQ(c.Text1().Text(), u"XPText");
    EXPECT_EQ(c.Style(), 0);
    EXPECT_EQ(c.BackColor(), 0xFFFFFFu);
    EXPECT_EQ(c.FontName(), tavorin::mdlDeclare::GetUIFontName());
    EXPECT_EQ(c.FontSize(), 9.0f);
    EXPECT_EQ(c.lblTip().ForeColor(), static_cast<int32_t>(GetSysColor(COLOR_GRAYTEXT)));
    host->SaveAll();
    // Every property still has its default, so nothing is written.
    EXPECT_EQ(host->Stored(u"cList")->Count(), 0u);

    c.SetStyle(1);
    c.SetTip(u"提示");
    c.SetmaxLength(8);
    host->SaveAll();
    const container::PropertyBag& saved = *host->Stored(u"cList");
    // Only the three changed properties are stored, in the order the editor writes them and not
    // the order in which they were set.
    EXPECT_EQ(saved.Keys(), (std::vector<std::u16string>{u"Style", u"MaxLength", u"Tip"}));
    XPCombox& loaded = Add<XPCombox>(u"cList2", {300, 900, 3000, 375}, &saved);
    EXPECT_EQ(loaded.Style(), 1);
    EXPECT_EQ(loaded.maxLength(), 8);
    // Text was not stored, so it comes back as the default, and the list style keeps it because
    // the loaded list has no items.
    EXPECT_EQ(loaded.lbl().Caption(), u"XPText");
}

} // namespace
