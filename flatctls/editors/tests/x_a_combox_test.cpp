// The Unicode combo box on a fake form: a "{CANCEL}" row is a row like any
// other, the flexible height is kept as given, the slots without a search
// button, the limit that cuts what the edit shows while Text keeps the whole
// text, the password character, Chinese and Korean text through the
// settings in both styles, the Enter key, the double click and the lock.
#include "flatctls/editors/xACombox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/xATextBoxA.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/container/ComboBox.h"
#include "platform/container/TextBox.h"
#include "platform/controls/Controls.h"
#include "testing/ControlDriver.h"

namespace quensel::testing {
namespace {

// Hosted supplies the host form and the headless driver. The tests add boxes to that form through
// Add, and one click counter serves every box so made.
class UnicodeCombo : public Hosted {
protected:
    // Without a bag the box reads an empty one and then takes the given style. With a bag the
    // style argument is ignored, so the style a reloaded box reports can only come from its
    // settings. Rows are added either way.
    xACombox& Add(int32_t style, const std::vector<std::u16string>& rows,
                  container::Placement at = {300, 300, 3000, 330}, std::u16string_view name = u"cboUnit",
                  const container::PropertyBag* bag = nullptr) {
        xACombox& c = host->Controls().Add<xACombox>(name, at, bag ? bag : &empty_);
        if (!bag) {
            c.SetStyle(style);
        }
        for (const std::u16string& row : rows) {
            c.AddItem(row);
        }
        // Hooked up last, so whatever building the box and adding its rows may raise is not
        // counted.
        c.Click = [this] { ++clicks; };
        return c;
    }
    container::PropertyBag empty_;
    int clicks = 0;
};

TEST_F(UnicodeCombo, ACancelRowIsChosenLikeAnyOther) {
    xACombox& box = Add(1, {u"5m2", u"{CANCEL}"});
    ShowHost();
    // Rows count from 0, so 1 picks "{CANCEL}". The choice goes through the window of the inner
    // combo, the way a user's pick would, and should therefore raise Click once.
    ASSERT_TRUE(testsupport::ComboChoose(box.Combo1().hWnd(), 1));
    EXPECT_EQ(box.Text(), u"{CANCEL}");
    EXPECT_EQ(box.lbl().Caption(), u"{CANCEL}");
    EXPECT_EQ(clicks, 1);
    // The quiet setter must change the text and leave the counter at 1. The row was added as "5m2"
    // with a plain digit and reads back with the superscript two, U+00B2.
    box.SetListIndex_NoRaiseClickEvent(0);
    EXPECT_EQ(box.Text(), u"5m\u00B2");
    EXPECT_EQ(clicks, 1);
}

TEST_F(UnicodeCombo, FlexControlHeightKeepsAnyHeight) {
    xACombox& box = Add(0, {});
    box.FlexControlHeight = true;
    // 100 twips is less than 7 pixels of 15 twips and not a whole number of them, so an exact 100
    // shows that the height is neither raised nor rounded.
    box.Move(300, 300, 3000, 100);
    EXPECT_EQ(box.Height(), 100) << "the twin over the platform edit would raise it to a line";
}

// 2010 twips (134 whole pixels of 15 twips) wide, no tip, no spin, drop and
// "..." buttons.
TEST_F(UnicodeCombo, LaysOutItsSlotsWithoutASearchButton) {
    xACombox& box = Add(0, {}, {300, 300, 2010, 330});
    box.SetShowSuspensionPointsButton(true);
    ShowHost();
    // The slots follow one another: the edit starts at 60 and is 1500 wide, so the drop button
    // stands at 1560, and the "..." button 210 further on at 1770, which is 240 short of the right
    // edge at 2010. The label covers the same width as the edit.
    EXPECT_EQ(box.Text1().Left(), 60);
    EXPECT_EQ(box.Text1().Width(), 1500);
    EXPECT_EQ(box.lbl().Width(), 1500);
    EXPECT_EQ(box.Down1().Left(), 1560);
    EXPECT_EQ(box.Down2().Left(), 1770);
}

TEST_F(UnicodeCombo, TheLimitCutsWhatTheEditShowsWhileTextKeepsItAll) {
    xACombox& box = Add(0, {});
    ShowHost();
    box.SetmaxLength(4);
    // Five characters against a limit of 4: the edit loses the last one. Text must not be read
    // back from the edit, or the fifth character would be lost to the caller too.
    box.SetText(u"材料费用表");
    EXPECT_EQ(box.Text1().Text(), u"材料费用");
    EXPECT_EQ(box.Text(), u"材料费用表");
}

TEST_F(UnicodeCombo, ThePasswordCharacterIsItsFirstCharacter) {
    xACombox& box = Add(0, {});
    ShowHost();
    box.SetPasswordChar(u"*#");
    EXPECT_EQ(box.PasswordChar(), u"*");
    // Reading the style of the native edit window proves that the mask reached the edit and is not
    // just remembered by the property.
    EXPECT_NE(GetWindowLongPtrW(box.Text1().hEditWnd(), GWL_STYLE) & ES_PASSWORD, 0);
}

TEST_F(UnicodeCombo, ChineseAndKoreanTextRoundTripsThroughTheSettingsInBothStyles) {
    const std::u16string text = u"材料 자재";
    xACombox& edit = Add(0, {}, {300, 300, 3000, 330}, u"cboEdit");
    edit.SetText(text);
    xACombox& list = Add(1, {}, {300, 900, 3000, 330}, u"cboList");
    list.SetText(text);
    // The trailing space belongs to the tip and must survive saving as well.
    list.SetTip(u"单位 ");
    host->SaveAll();
    // Copies, so that the new boxes below load from bags the test itself holds.
    container::PropertyBag editBag = *host->Stored(u"cboEdit");
    container::PropertyBag listBag = *host->Stored(u"cboList");
    EXPECT_FALSE(listBag.Contains(u"SearchButton"));
    xACombox& edit2 = Add(0, {}, {300, 1500, 3000, 330}, u"cboEdit2", &editBag);
    xACombox& list2 = Add(1, {}, {300, 2100, 3000, 330}, u"cboList2", &listBag);
    ShowHost();
    // With style 0 the text has to arrive in the edit; with style 1 the label is what shows it.
    // Each is checked beside the Text property, since either could be restored without the other.
    EXPECT_EQ(edit2.Text(), text);
    EXPECT_EQ(edit2.Text1().Text(), text);
    EXPECT_EQ(list2.Text(), text);
    EXPECT_EQ(list2.lbl().Caption(), text);
    EXPECT_EQ(list2.Style(), 1);
    EXPECT_EQ(list2.lblTip().Caption(), u"单位 ");
    EXPECT_TRUE(list2.lblTip().Visible());
}

TEST_F(UnicodeCombo, EnterGivesKeyPress13WithoutKeyDownThenMovesTheFocus) {
    xACombox& box = Add(0, {});
    // Added after the box, so it is the control Enter should move on to.
    xATextBoxA& next = host->Controls().Add<xATextBoxA>(u"txtNext", {300, 900, 3000, 330}, &empty_);
    std::vector<int16_t> presses, downs;
    box.KeyPress = [&](int16_t& k) { presses.push_back(k); };
    box.KeyDown = [&](int16_t& k, int16_t&) { downs.push_back(k); };
    ShowHost();
    box.Text1().SetFocus();
    headless.Pump();
    // The key press only means something if the edit has the focus first, so the test stops here
    // otherwise.
    ASSERT_EQ(GetFocus(), box.Text1().hEditWnd());
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(presses, (std::vector<int16_t>{13}));
    // Only the Enter key is counted; other entries in downs would not fail the test.
    EXPECT_EQ(std::count(downs.begin(), downs.end(), int16_t{VK_RETURN}), 0);
    EXPECT_EQ(GetFocus(), next.Text1().EditWindow());
}

TEST_F(UnicodeCombo, ADoubleClickOnTheEditLeavesTheList) {
    xACombox& box = Add(0, {u"一"});
    int doubles = 0;
    box.DblClick = [&] { ++doubles; };
    ShowHost();
    int16_t button = 1;
    // The event is raised directly on the inner edit instead of through mouse messages. The box
    // must pass it on once, and after the pump its list must still be closed.
    box.Text1().DblClick(button);
    headless.Pump();
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(tavorin::mdlCellEditors::ListDropped(box.Combo1()));
}

TEST_F(UnicodeCombo, LockingColoursTheSurfaceAndLabelsAtOnce) {
    ThemeScope theme(u"BLUE");
    xACombox& box = Add(0, {});
    ShowHost();
    // No pump follows, so the colours, the hidden drop button and the read-only style must all be
    // in place when SetLocked returns.
    box.SetLocked(true);
    EXPECT_EQ(static_cast<int32_t>(box.BackColor()), mdlThemeColor::SuiteLightColor);
    EXPECT_EQ(box.lbl().BackColor(), mdlThemeColor::SuiteLightColor);
    EXPECT_EQ(box.lblTip().BackColor(), mdlThemeColor::SuiteLightColor);
    EXPECT_FALSE(box.Down1().Visible());
    EXPECT_NE(GetWindowLongPtrW(box.Text1().hEditWnd(), GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(UnicodeCombo, TheDropButtonIsReleasedWhenTheListCloses) {
    xACombox& box = Add(1, {u"一", u"二"});
    ShowHost();
    // Only the press is sent, never a release. The button's return to state 0 further down must
    // therefore come from the list closing and not from the mouse.
    headless.MouseDown(box.Down1().hWnd(), 5, 5);
    headless.Pump();
    ASSERT_TRUE(tavorin::mdlCellEditors::ListDropped(box.Combo1()));
    EXPECT_EQ(box.Down1().State(), 1);
    ASSERT_TRUE(testsupport::ComboChoose(box.Combo1().hWnd(), 1));
    headless.Pump();
    EXPECT_EQ(box.Text(), u"二");
    EXPECT_EQ(box.Down1().State(), 0);
}

} // namespace
} // namespace quensel::testing
