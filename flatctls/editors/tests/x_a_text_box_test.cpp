// The Unicode text box on a fake form: its own alignment codes, the length
// limit cutting the text it is given, the password character, the flexible
// height, Chinese and Korean text through the settings, the Enter key, the
// hint, and the arrow toggle that leaves the caret alone.
#include "flatctls/editors/xATextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/xATextBoxA.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "platform/controls/Controls.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace quensel::testing {
namespace {

// Works like the fixtures of the other boxes but can also look at the native edit, so a test can
// tell a property that was merely remembered from one that reached the window.
class UnicodeBox : public Hosted {
protected:
    // A null bag stands for the empty one, so a box made here is always loaded from settings and
    // never takes its name as its text.
    xATextBox& Add(container::Placement at = {300, 300, 3000, 330}, std::u16string_view name = u"txtUnit",
                   const container::PropertyBag* bag = nullptr) {
        return host->Controls().Add<xATextBox>(name, at, bag ? bag : &empty_);
    }
    // Reads the live style bits of the edit window, so the tests show the form before they call
    // it.
    static LONG_PTR EditStyle(const xATextBox& box) { return GetWindowLongPtrW(box.hEditWnd(), GWL_STYLE); }
    container::PropertyBag empty_;
};

struct AlignCase {
    int16_t value;
    LONG_PTR style; // ES_CENTER / ES_RIGHT bits of the edit
};

class UnicodeAlignment : public UnicodeBox, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(UnicodeAlignment, GoesToTheUnicodeEditWithItsOwnCodes) {
    xATextBox& box = Add();
    ShowHost();
    box.SetAlignment(GetParam().value);
    // An unknown code is remembered as given but has no effect on the edit.
    EXPECT_EQ(box.Alignment(), GetParam().value);
    EXPECT_EQ(EditStyle(box) & (ES_CENTER | ES_RIGHT), GetParam().style);
}

// The codes 0 to 2 match the style bits, as ES_CENTER is 1 and ES_RIGHT is 2. Code 3 would set
// both if it were copied over, so the expected 0, plain left alignment, shows that it is filtered
// out.
INSTANTIATE_TEST_SUITE_P(Cases, UnicodeAlignment,
                         ::testing::Values(AlignCase{0, 0}, AlignCase{1, ES_CENTER}, AlignCase{2, ES_RIGHT},
                                           AlignCase{3, 0}),
                         [](const auto& info) { return "Value" + std::to_string(info.param.value); });

TEST_F(UnicodeBox, TheLimitCutsTheTextItIsGiven) {
    xATextBox& box = Add();
    ShowHost();
    // The limit must be set before the text to cut it. Five characters go in and four remain, in
    // the window and in the property. The native limit of an edit holds back typing but not text
    // set by a program, so the control has to do this cut itself.
    box.SetmaxLength(4);
    box.SetText(u"材料费用表");
    EXPECT_EQ(GetWindowTextOf(box.hEditWnd()), u"材料费用");
    EXPECT_EQ(box.Text(), u"材料费用");
    // Here too 0 does not lift the limit but gives 300.
    box.SetmaxLength(0);
    EXPECT_EQ(box.maxLength(), 300);
    box.SetmaxLength(400);
    EXPECT_EQ(box.maxLength(), 307);
}

TEST_F(UnicodeBox, ThePasswordCharacterIsItsFirstCharacterOnly) {
    xATextBox& box = Add();
    ShowHost();
    box.SetText(u"秘密");
    // Of "*#" just the "*" is kept. The mask changes what is displayed, while Text still returns
    // the real characters.
    box.SetPasswordChar(u"*#");
    EXPECT_EQ(box.PasswordChar(), u"*");
    EXPECT_NE(EditStyle(box) & ES_PASSWORD, 0);
    EXPECT_EQ(box.Text(), u"秘密");
}

TEST_F(UnicodeBox, FlexControlHeightKeepsTheHostsHeight) {
    xATextBox& box = Add();
    // The flag is a plain field that takes effect at the next Move: 100 is kept while it is on,
    // and 120 becomes 330 once it is off.
    box.FlexControlHeight = true;
    box.Move(300, 300, 3000, 100);
    EXPECT_EQ(box.Height(), 100);
    box.FlexControlHeight = false;
    box.Move(300, 300, 3000, 120);
    EXPECT_EQ(box.Height(), 330);
}

TEST_F(UnicodeBox, MixedChineseAndKoreanTextRoundTripsThroughTheSettings) {
    xATextBox& box = Add();
    // Chinese and Korean share no single ANSI code page that would serve both here, so the text
    // survives just if every step from the setter through the bag to the edit window stays in
    // Unicode.
    const std::u16string text = u"单元名称 자재 단가";
    box.SetText(text);
    box.SetTip(u"单元名称 ");
    box.SetmaxLength(300);
    host->SaveAll();
    container::PropertyBag bag = *host->Stored(u"txtUnit");
    xATextBox& again = Add({300, 900, 3000, 330}, u"txtAgain", &bag);
    ShowHost();
    EXPECT_EQ(again.Text(), text);
    EXPECT_EQ(GetWindowTextOf(again.hEditWnd()), text);
    EXPECT_EQ(again.Tip(), u"单元名称 ");
    EXPECT_EQ(again.lblTip().Caption(), u"单元名称 ");
    EXPECT_TRUE(again.lblTip().Visible());
    EXPECT_EQ(again.maxLength(), 300);
}

TEST_F(UnicodeBox, TheTipComesBeforeTheEditOrAfterIt) {
    xATextBox& box = Add();
    box.SetTip(u"ab");
    ShowHost();
    // "ab" is 180 twips in the test font: the tip's slot is 180 + 4 pixels.
    EXPECT_EQ(box.lblTip().Left(), 60);
    EXPECT_EQ(box.lblTip().Top(), 75);
    EXPECT_EQ(box.lblTip().Height(), 180) << "the tip is a line high";
    EXPECT_EQ(box.lblTip().Width(), 180);
    EXPECT_EQ(box.Text1().Left(), 300);
    // Margins of 2 * 60 and the tip's slot of 240 leave 2640. Moving the tip to the right keeps
    // this width and shifts the edit back to 60.
    EXPECT_EQ(box.Text1().Width(), 3000 - 120 - 240);
    box.SetTipRightAlign(true);
    // The change takes effect on a box that is already shown, without a Move or a Refresh.
    EXPECT_EQ(box.Text1().Left(), 60);
    EXPECT_EQ(box.lblTip().Left(), 3000 - 30 - 240);
    // Edit and hint label share one place, so at most one of them may be visible.
    EXPECT_FALSE(box.Text1().Visible() && box.lblBG().Visible());
}

struct EnterCase {
    const char* label;
    bool zeroKeyAscii;
    bool focusMoves;
    friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.label; }
};

class UnicodeEnterKey : public UnicodeBox, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(UnicodeEnterKey, GivesKeyPress13WithoutKeyDownThenMovesTheFocus) {
    const EnterCase& c = GetParam();
    xATextBox& box = Add();
    xATextBoxA& next = host->Controls().Add<xATextBoxA>(u"txtNext", {300, 900, 3000, 330}, &empty_);
    // On a form with a default button Enter would normally click it. The button is here to prove
    // that the box keeps the key for itself, whether or not the handler drops it.
    FlatButton& ok = host->Controls().Add<FlatButton>(u"cmdOK", {300, 1500, 1200, 450}, &empty_);
    ok.SetDefault(true);
    host->Events().Watch(ok.Click, u"Click");
    std::vector<int16_t> downs;
    box.KeyDown = [&](int16_t& k, int16_t&) { downs.push_back(k); };
    std::vector<int16_t> keys;
    box.KeyPress = [&](int16_t& k) {
        keys.push_back(k);
        if (c.zeroKeyAscii) {
            k = 0;
        }
    };
    ShowHost();
    box.Text1().SetFocus();
    headless.Pump();
    // Stops the test if the native edit lacks the focus, because the key would then go to another
    // window and the checks below would mean nothing.
    ASSERT_EQ(GetFocus(), box.hEditWnd());
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(keys, (std::vector<int16_t>{13}));
    EXPECT_TRUE(host->Events().Names().empty()) << "no Click of the default button";
    // The Tab that moves the focus on is a key of its own; Enter never comes as KeyDown.
    EXPECT_EQ(std::count(downs.begin(), downs.end(), int16_t{VK_RETURN}), 0);
    // An untouched 13 moves the focus to the next box's edit; a handler that sets it to 0 keeps
    // the focus where it was.
    EXPECT_EQ(GetFocus(), c.focusMoves ? next.Text1().EditWindow() : box.hEditWnd());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnicodeEnterKey,
                         ::testing::Values(EnterCase{"MovesOn", false, true},
                                           EnterCase{"KeyAsciiZeroStays", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The switch between hint and edit is made by the setters themselves, so it can be checked without
// showing the form.
TEST_F(UnicodeBox, TheHintCoversAnEmptyEditUntilItIsClicked) {
    xATextBox& box = Add();
    box.SetText(u"");
    box.SetTipTextBG(u"请输入单元名称");
    EXPECT_TRUE(box.lblBG().Visible());
    EXPECT_FALSE(box.Text1().Visible());
    box.SetText(u"材");
    EXPECT_FALSE(box.lblBG().Visible());
    EXPECT_TRUE(box.Text1().Visible());
    // The hint is emptied before the text: with the old hint still set, the empty text would bring
    // the cover back.
    box.SetTipTextBG(u"");
    box.SetText(u"");
    EXPECT_TRUE(box.Text1().Visible()) << "no hint, no cover";
}

TEST_F(UnicodeBox, TheArrowToggleLeavesTheCaretAndThePointer) {
    xATextBox& box = Add();
    box.SetShowSuspensionPointsButton(true);
    box.SetSuspensionPointsArrowUpOrDown(2);
    int downs = 0, ups = 0;
    box.SuspensionPointsDownClick = [&] { ++downs; };
    box.SuspensionPointsUpClick = [&] { ++ups; };
    ShowHost();
    headless.Click(box.Down1().hWnd(), 5, 5);
    headless.Pump();
    EXPECT_EQ(downs, 1);
    // The button has turned its arrow already after the first click, which is why the second click
    // raises the Up event although the setting was made once.
    EXPECT_TRUE(box.Down1().ArrowUp());
    headless.Click(box.Down1().hWnd(), 5, 5);
    headless.Pump();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(box.Text1().MousePointer(), container::vbDefault);
}

TEST_F(UnicodeBox, LockingGivesTheSurfaceTheLightColourOnlyWithDisplayLockedColor) {
    ThemeScope theme(u"BLUE");
    xATextBox& box = Add();
    ShowHost();
    box.SetLocked(true);
    EXPECT_TRUE(box.Locked());
    EXPECT_EQ(static_cast<int32_t>(box.BackColor()), mdlThemeColor::SuiteLightColor);
    // The box is still locked at this point: the flag takes back the colour alone, and the edit
    // keeps its read-only style.
    box.SetDisplayLockedColor(false);
    EXPECT_EQ(static_cast<int32_t>(box.BackColor()), mdlThemeColor::SuiteBackColor);
    EXPECT_NE(EditStyle(box) & ES_READONLY, 0);
}

} // namespace
} // namespace quensel::testing
