// The numeric spin box on a fake form: the key filter, the change rule, the
// spin's steps and bounds, the number format, the layout, locking, and Enter
// on a form with a default button (also for the text box beside it).
#include "flatctls/editors/xAUDTextBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "flatctls/Quensel.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/SpinButtons.h"
#include "flatctls/editors/xATextBoxA.h"
#include "gridlib/services/ClipboardObject.h"
#include "platform/container/Label.h"
#include "platform/base/Text.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/TextBox.h"

namespace quensel::testing {
namespace {

// Common fixture for the suites below: it adds one spin box to the host form and drives it by keys
// and clipboard. Press and Clip are public because the key cases' lambdas stand outside the class
// and reach the fixture through a SpinBox&.
class SpinBox : public Hosted {
public:
    // Ctrl with a key; a text on the clipboard.
    void Press(int key) { Ctrl(key); }
    void Clip(std::u16string_view text) { tavorin::PlatformClipboard().SetText(text); }

protected:
    // Passing empty_ hands the control a bag with nothing stored. The default name matters to
    // SettingsReadBack, which looks up the saved bag as txtCopies.
    xAUDTextBox& Add(container::Placement at = {300, 300, 1575, 330}, std::u16string_view name = u"txtCopies") {
        return host->Controls().Add<xAUDTextBox>(name, at, &empty_);
    }
    // The edit has the focus with its whole text selected.
    void FocusAll(xAUDTextBox& box) {
        box.Text1().SetFocus();
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int32_t>(box.Text1().Text().size()));
        headless.Pump();
    }
    void FocusEnd(xAUDTextBox& box) {
        box.Text1().SetFocus();
        box.SetSelStart(static_cast<int32_t>(box.Text1().Text().size()));
        headless.Pump();
    }
    void Ctrl(int key) {
        headless.KeyDown(VK_CONTROL);
        headless.PressKey(key);
        headless.KeyUp(VK_CONTROL);
        headless.Pump();
    }
    container::PropertyBag empty_;
};

// --- keys ------------------------------------------------------------------------------------------

struct KeyCase {
    const char* label;
    std::u16string start;
    bool selectAll; // else the caret at the end
    // Runs once the focus and the selection or caret are in place; it gets the fixture for the
    // clipboard and chords, and the headless display for plain keys.
    std::function<void(SpinBox&, display::Headless&)> type;
    std::u16string want;
    // GoogleTest finds this by argument-dependent lookup and names a failing case by its label;
    // without it the parameter would be printed as raw bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }
};

class KeyFilter : public SpinBox, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilter, LetsOnlyDigitsAndOnePointThrough) {
    const KeyCase& c = GetParam();
    xAUDTextBox& box = Add();
    ShowHost();
    // The starting text is set directly, not typed: a "-" could not be typed, since the filter
    // drops it, yet set this way it stays.
    box.SetText(c.start);
    if (c.selectAll) {
        FocusAll(box);
    } else {
        FocusEnd(box);
    }
    c.type(*this, headless);
    headless.Pump();
    EXPECT_EQ(box.Text1().Text(), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFilter,
    ::testing::Values(
        KeyCase{"LettersMinusAndSpaceAreDropped", u"12", false, [](auto&, auto& hl) { hl.TypeText(u"a- Z"); },
                u"12"},
        KeyCase{"DigitsAndAPoint", u"0", true, [](auto&, auto& hl) { hl.TypeText(u"1.5"); }, u"1.5"},
        KeyCase{"ASecondPointIsDropped", u"1.5", false, [](auto&, auto& hl) { hl.TypeText(u".2"); }, u"1.52"},
        KeyCase{"BackspacePasses", u"125", false, [](auto&, auto& hl) { hl.PressKey(VK_BACK); }, u"12"},
        KeyCase{"PasteWithoutAPoint", u"12", false,
                [](auto& t, auto&) {
                    // The caret is at the end, so a paste that is let through appends: "12" and
                    // "3" give "123".
                    t.Clip(u"3");
                    t.Press('V');
                },
                u"123"},
        KeyCase{"PasteDroppedOnceThereIsAPoint", u"1.5", false,
                [](auto& t, auto&) {
                    // The same paste as above is refused as a whole, though "1.53" would be a
                    // valid number: the point already in the text decides.
                    t.Clip(u"3");
                    t.Press('V');
                },
                u"1.5"},
        KeyCase{"PastedTextThatIsNoNumberGivesZero", u"12", false,
                [](auto& t, auto&) {
                    // Appended to "12" this would make "12abc", which is no number, so the box
                    // must show "0" and not fall back to the old "12".
                    t.Clip(u"abc");
                    t.Press('V');
                },
                u"0"},
        KeyCase{"CutDoesNothing", u"12", true, [](auto& t, auto&) { t.Press('X'); }, u"12"},
        KeyCase{"MinusAndPointAloneStay", u"-", false, [](auto&, auto&) {}, u"-"}),
    [](const auto& info) { return std::string(info.param.label); });

// Backspace over the full selection empties the edit, and the box answers with "0". Two Change
// events are expected: one for the emptied text and one for the "0" put in its place.
TEST_F(SpinBox, DeletingTheWholeTextLeavesZeroAndRaisesChangeTwice) {
    xAUDTextBox& box = Add();
    ShowHost();
    box.SetText(u"12");
    FocusAll(box);
    // Watched only now, so that nothing raised by SetText or by the focus is counted.
    host->Events().Watch(box.Change, u"Change");
    headless.PressKey(VK_BACK);
    headless.Pump();
    EXPECT_EQ(box.Text1().Text(), u"0");
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"Change", u"Change"}));
}

TEST_F(SpinBox, TextReadsZeroForWhatIsNoNumber) {
    xAUDTextBox& box = Add();
    for (const char16_t* t : {u"-", u"."}) {
        box.SetText(t);
        EXPECT_EQ(box.Text1().Text(), t);
        EXPECT_EQ(box.Text(), u"0");
    }
    box.SetText(u"2.5");
    EXPECT_EQ(box.Text(), u"2.5");
}

// --- steps ---------------------------------------------------------------------------------------------

struct StepCase {
    const char* label;
    std::u16string start;
    bool up;
    // 0 asks for a step of one unit in the last decimal place of the text: 1 for "5", 0.01 for
    // "1.25", 0.1 for "0.3".
    float increment;
    float bound; // UpMost for up, DownMost for down
    std::u16string want;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.label; }
};

class SpinSteps : public SpinBox, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpinSteps, StepByTheIncrementOrTheLastDecimalPlaceWithinTheBounds) {
    const StepCase& c = GetParam();
    xAUDTextBox& box = Add();
    ShowHost();
    box.SetText(c.start);
    if (c.up) {
        box.UpIncrement = c.increment;
        box.UpMost = c.bound;
        box.StepUp();
    } else {
        box.DownIncrement = c.increment;
        box.DownMost = c.bound;
        box.StepDown();
    }
    headless.Pump();
    EXPECT_EQ(box.Text1().Text(), c.want);
    // The test itself never calls SetFocus: the step is expected to leave the focus in the edit,
    // with the caret behind the last character, at 4 for "99.6".
    EXPECT_EQ(GetFocus(), box.Text1().EditWindow());
    EXPECT_EQ(box.SelStart(), static_cast<int32_t>(c.want.size())) << "the caret at the end";
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinSteps,
                         ::testing::Values(StepCase{"UpOnAWholeNumber", u"5", true, 0, 100, u"6"},
                                           StepCase{"UpByTheLastPlace", u"1.25", true, 0, 100, u"1.26"},
                                           StepCase{"DownByTheLastPlace", u"0.3", false, 0, -100, u"0.2"},
                                           StepCase{"UpNearTheTop", u"99.5", true, 0, 100, u"99.6"},
                                           StepCase{"UpByAnIncrement", u"2", true, 0.5f, 100, u"2.5"},
                                           StepCase{"UpAtTheTopStays", u"100", true, 0, 100, u"100"},
                                           StepCase{"NoClampingAtTheTop", u"99.9", true, 0.5f, 100, u"99.9"},
                                           StepCase{"DownAtTheBottomStays", u"1", false, 0, 1, u"1"},
                                           StepCase{"DownToTheBottom", u"2", false, 0, 1, u"1"},
                                           StepCase{"AMinusStartsFromZero", u"-", true, 0, 100, u"1"},
                                           StepCase{"BeyondASingleDoesNotStep",
                                                    u"1234567890123456789012345678901234567890", true, 0, 100,
                                                    u"1234567890123456789012345678901234567890"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Decimals of -1 mean up to six places with trailing zeros dropped: 1.23456789 rounds to 1.234568,
// and 3 shows no point. A count of 2 fixes the places, so 2.5 becomes "2.50".
TEST_F(SpinBox, FormatSpinValueShowsAtMostSixDecimalsOrTheGivenOnes) {
    struct {
        double value;
        int16_t decimals;
        std::u16string want;
    } cases[] = {{2.5, -1, u"2.5"}, {3, -1, u"3"}, {1.23456789, -1, u"1.234568"}, {2.5, 2, u"2.50"},
                 {0.25, -1, u"0.25"}, {-4, -1, u"-4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(xAUDTextBox::FormatSpinValue(c.value, c.decimals), c.want) << c.value << " " << c.decimals;
    }
}

TEST_F(SpinBox, AClickOnTheUpHalfStepsAndALockedBoxHidesItsSpin) {
    xAUDTextBox& box = Add();
    ShowHost();
    box.SetText(u"1");
    headless.Click(box.XPUpDown1().Up1().hWnd(), 5, 3);
    headless.Pump();
    EXPECT_EQ(box.Text(), u"2");
    box.SetLocked(true);
    headless.Pump();
    EXPECT_FALSE(box.XPUpDown1().Visible());
    EXPECT_EQ(At(box.hWnd(), 3, 10), Text(mdlThemeColor::SuiteLightColor)) << "the locked colour";
    // Stepping from code must be refused too; hiding the spin only takes away the mouse's way to
    // it.
    box.StepUp();
    EXPECT_EQ(box.Text(), u"2") << "a locked box does not step";
    box.SetLocked(false);
    EXPECT_TRUE(box.XPUpDown1().Visible());
}

// All numbers are twips, 15 to a pixel. The tip starts at 60 and is 810 wide; with a gap of 60 the
// edit starts at 60 + 870 = 930. Its width is 1575 - 105 - 225 - 870 = 375, so it ends at 1305,
// exactly where the spin begins (1575 - 45 - 225).
TEST_F(SpinBox, LaysOutTipEditAndSpinAndKeepsItsLeastWidth) {
    xAUDTextBox& box = Add({300, 300, 1575, 375});
    box.FlexControlHeight = true;
    // Moved again to the same place once FlexControlHeight is on, since the height of 375 was
    // first asked for without the flag.
    box.Move(300, 300, 1575, 375);
    box.SetTip(u"打印份数 "); // 54 pixels in the test font: 810 twips
    ShowHost();
    EXPECT_EQ(box.lblTip().Left(), 60);
    EXPECT_EQ(box.Text1().Left(), 60 + 870);
    EXPECT_EQ(box.Text1().Width(), 1575 - 105 - 225 - 870);
    EXPECT_EQ(box.Text1().Top(), (375 - 180) / 2.0);
    EXPECT_EQ(box.XPUpDown1().Left(), 1575 - 45 - 225);
    EXPECT_EQ(box.XPUpDown1().Width(), 225);
    EXPECT_EQ(box.XPUpDown1().Top(), 45);
    EXPECT_EQ(box.XPUpDown1().Height(), 375 - 90);
    box.Move(300, 300, 400, 375);
    EXPECT_EQ(box.Width(), 600);
}

TEST_F(SpinBox, ItsPointsButtonRaisesOneClickAndAnAlignmentGoesToTheEditUnchanged) {
    xAUDTextBox& box = Add();
    host->Events().Watch(box.SuspensionPointsButtonClick, u"Points");
    box.SetShowSuspensionPointsButton(true);
    ShowHost();
    headless.Click(box.Down1().hWnd(), 8, 10);
    headless.Pump();
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"Points"}));
    box.SetAlignment(1);
    EXPECT_EQ(box.Text1().Alignment(), container::vbRightJustify);
    box.SetAlignment(2);
    EXPECT_EQ(box.Text1().Alignment(), container::vbCenter);
}

TEST_F(SpinBox, SettingsReadBack) {
    xAUDTextBox& box = Add();
    box.SetText(u"3");
    box.DownMost = 1;
    box.UpMost = 99;
    box.UpIncrement = 0.5f;
    box.Heightened = true;
    box.SetTip(u"打印份数 ");
    host->SaveAll();
    container::PropertyBag saved = *host->Stored(u"txtCopies");
    xAUDTextBox& loaded = host->Controls().Add<xAUDTextBox>(u"txtCopy2", {300, 900, 1575, 330}, &saved);
    EXPECT_EQ(loaded.Text(), u"3");
    EXPECT_EQ(loaded.DownMost, 1);
    EXPECT_EQ(loaded.UpMost, 99);
    EXPECT_EQ(loaded.UpIncrement, 0.5f);
    EXPECT_EQ(loaded.Tip(), u"打印份数 ");
    // The placement asks for 330; 375 comes from Heightened, so this line is what shows that
    // setting was read back.
    EXPECT_EQ(loaded.Height(), 375);
    xAUDTextBox& fresh = host->Controls().Add<xAUDTextBox>(u"txtNew", {300, 1500, 1575, 330});
    EXPECT_EQ(fresh.Text(), u"0") << "a new box's name is no number";
    EXPECT_EQ(fresh.DownMost, -100);
}

TEST_F(SpinBox, TheEditorsAreMadeByTheirRegisteredNamesAndTheirButtonsAreNot) {
    // Registration has to come first, and an ASSERT stops the test if it fails, because the Adds
    // below look the classes up by name.
    ASSERT_EQ(quensel::Library().DllRegisterServer(), S_OK);
    EXPECT_NE(dynamic_cast<xAUDTextBox*>(&host->Controls().Add(u"Quensel.xAUDTextBox", u"txtA")), nullptr);
    EXPECT_NE(dynamic_cast<xATextBoxA*>(&host->Controls().Add(u"Quensel.xATextBoxA", u"txtB")), nullptr);
    for (const char16_t* name : {u"Quensel.ColorDown", u"Quensel.Up", u"Quensel.Down", u"Quensel.XPUpDown"}) {
        EXPECT_FALSE(container::IsRegisteredClass(name)) << base::Utf16ToUtf8(name);
    }
}

// --- Enter on a form with a default button ---------------------------------------------------------

struct EnterCase {
    const char* label;
    bool spinBox; // else the text box
    // The host's KeyPress handler sets KeyAscii to 0, the platform's way to swallow a key.
    bool zeroKeyAscii;
    bool focusMoves;
    friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.label; }
};

class EnterKey : public SpinBox, public ::testing::WithParamInterface<EnterCase> {};

// The controls are added in the order spin box, text box, button, and the focus is expected to
// follow it: from the spin box to the text box, from the text box to the button. On a form with a
// default button Enter would normally click that button.
TEST_P(EnterKey, MovesTheFocusOnOrKeepsItButNeverPressesTheDefaultButton) {
    const EnterCase& c = GetParam();
    xAUDTextBox& spin = Add({300, 300, 1575, 330});
    xATextBoxA& text = host->Controls().Add<xATextBoxA>(u"txtName", {300, 900, 3000, 330}, &empty_);
    FlatButton& ok = host->Controls().Add<FlatButton>(u"cmdOK", {300, 1500, 1200, 450}, &empty_);
    ok.SetDefault(true);
    host->Events().Watch(ok.Click, u"Click");
    EditorFrame& box = c.spinBox ? static_cast<EditorFrame&>(spin) : text;
    host->Events().Watch(box.KeyPress, u"KeyPress", [&](auto args) {
        if (c.zeroKeyAscii) {
            args[0] = int16_t{0};
        }
    });
    ShowHost();
    box.Text1().SetFocus();
    headless.Pump();
    headless.PressKey(VK_RETURN);
    headless.Pump();
    const HWND next = c.spinBox ? text.Text1().EditWindow() : ok.hWnd();
    if (c.focusMoves) {
        EXPECT_EQ(GetFocus(), next);
    } else {
        EXPECT_EQ(GetFocus(), box.Text1().EditWindow());
    }
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"KeyPress"})) << "no Click of the button";
}

// A zeroed KeyAscii holds the focus in the text box but not in the spin box, which moves on either
// way.
INSTANTIATE_TEST_SUITE_P(Cases, EnterKey,
                         ::testing::Values(EnterCase{"SpinBox", true, false, true},
                                           EnterCase{"SpinBoxWithKeyAsciiZero", true, true, true},
                                           EnterCase{"TextBox", false, false, true},
                                           EnterCase{"TextBoxWithKeyAsciiZero", false, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace quensel::testing
