// The text box and the editor frame it stands on, on a fake form: the layout
// of tip, prefix, edit and button, the height and width rules, the border's
// colours per theme, flags and focus, the hint, the length limit, the
// alignments, the arrow toggle of the "..." button and the stored settings.
#include "flatctls/editors/xATextBoxA.h"

#include <gtest/gtest.h>

#include <ostream>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/ColorDown.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"

namespace quensel::testing {
namespace {

// Shares one empty bag among the boxes a test adds; a second box in the same test needs its own
// name and place.
class TextBoxA : public Hosted {
protected:
    // A stored box with every key at its default (as the dialogs load them).
    xATextBoxA& Add(container::Placement at = {300, 300, 3000, 330}, std::u16string_view name = u"txtName") {
        return host->Controls().Add<xATextBoxA>(name, at, &empty_);
    }
    container::PropertyBag empty_;
};

// --- layout ------------------------------------------------------------------------------------

struct LayoutCase {
    const char* label;
    std::u16string tip;
    std::u16string prefix;
    bool tipRight;
    bool button;
    double editLeft, editWidth;
    double tipLeft;    // -1: no tip
    double prefixLeft; // -1: no prefix
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }
};

class FrameLayout : public TextBoxA, public ::testing::WithParamInterface<LayoutCase> {};

// 3000 × 330 twips, one pixel 15 twips, "J" 180 twips high: the content's top
// is 75; the test font's "ab" is 180 twips wide, so a tip or a prefix takes
// 180 + 4 pixels.
TEST_P(FrameLayout, PlacesTipPrefixEditAndButton) {
    const LayoutCase& c = GetParam();
    xATextBoxA& box = Add();
    // The setters run in an arbitrary mix before the form is shown; the layout has to depend on
    // their final values, not on the order of the calls.
    box.SetTipRightAlign(c.tipRight);
    box.SetTip(c.tip);
    box.SetPrefix(c.prefix);
    box.SetShowSuspensionPointsButton(c.button);
    ShowHost();
    EXPECT_EQ(box.Text1().Left(), c.editLeft);
    EXPECT_EQ(box.Text1().Top(), 75);
    EXPECT_EQ(box.Text1().Width(), c.editWidth);
    EXPECT_EQ(box.Text1().Height(), 180);
    EXPECT_EQ(box.lblBG().Left(), c.editLeft) << "the hint stands on the edit's place";
    EXPECT_EQ(box.lblTip().Visible(), c.tipLeft >= 0);
    if (c.tipLeft >= 0) {
        EXPECT_EQ(box.lblTip().Left(), c.tipLeft);
        EXPECT_EQ(box.lblTip().Top(), 75);
    }
    EXPECT_EQ(box.lblPrefix().Visible(), c.prefixLeft >= 0);
    if (c.prefixLeft >= 0) {
        EXPECT_EQ(box.lblPrefix().Left(), c.prefixLeft);
    }
    EXPECT_EQ(box.Down1().Visible(), c.button);
    // The button's place is checked even while it is hidden: it keeps to the right edge at 3000 -
    // 240 = 2760 and takes the full height of the box, not just the height of the text line.
    EXPECT_EQ(box.Down1().Left(), 2760);
    EXPECT_EQ(box.Down1().Width(), 240);
    EXPECT_EQ(box.Down1().Height(), 330);
}

// The plain edit runs from 60 to 2940. Each tip or prefix takes a slot of 240: both on the left
// put the tip at 60, the prefix at 300 and the edit at 540, with 2880 - 480 = 2400 left. A right
// tip starts at 3000 - 30 - 240 = 2730, 30 behind the edit's end. The button costs the edit 210,
// not 240: alone it leaves an edit ending at 2730, 30 short of the button, and a right tip moves
// from 2730 to 2520 and ends exactly at 2760.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLayout,
    ::testing::Values(LayoutCase{"Plain", u"", u"", false, false, 60, 2880, -1, -1},
                      LayoutCase{"TipLeft", u"ab", u"", false, false, 300, 2640, 60, -1},
                      LayoutCase{"TipRight", u"ab", u"", true, false, 60, 2640, 2730, -1},
                      LayoutCase{"PrefixAndTipLeft", u"ab", u"cd", false, false, 540, 2400, 60, 300},
                      LayoutCase{"PrefixAndTipRight", u"ab", u"cd", true, false, 300, 2400, 2730, 60},
                      LayoutCase{"TipRightWithButton", u"ab", u"", true, true, 60, 2430, 2520, -1},
                      LayoutCase{"ButtonOnly", u"", u"", false, true, 60, 2670, -1, -1}),
    [](const auto& info) { return std::string(info.param.label); });

struct SizeCase {
    const char* label;
    bool heightened, flex;
    double width, height;
    double wantWidth, wantHeight;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }
};

class FrameSize : public TextBoxA, public ::testing::WithParamInterface<SizeCase> {};

// Both flags are plain fields, so they are set before the Move that makes the box work out its
// size again. The box then corrects what the host asked for, and the corrected size is what Width
// and Height report.
TEST_P(FrameSize, KeepsTheFixedHeightAndTheMinimumWidth) {
    const SizeCase& c = GetParam();
    xATextBoxA& box = Add({300, 300, 3000, 330});
    box.Heightened = c.heightened;
    box.FlexControlHeight = c.flex;
    box.Move(300, 300, c.width, c.height);
    EXPECT_EQ(box.Width(), c.wantWidth);
    EXPECT_EQ(box.Height(), c.wantHeight);
}

// A fixed box returns to 330, or to 375 when heightened, whatever height is asked for.
// FlexControlHeight wins over Heightened and keeps the 600. The minimum width of 300 holds in
// either mode, so 200 becomes 300 even when the height is free.
INSTANTIATE_TEST_SUITE_P(Cases, FrameSize,
                         ::testing::Values(SizeCase{"Fixed", false, false, 2000, 600, 2000, 330},
                                           SizeCase{"Heightened", true, false, 2000, 600, 2000, 375},
                                           SizeCase{"Flex", true, true, 2000, 600, 2000, 600},
                                           SizeCase{"Narrow", false, false, 200, 330, 300, 330},
                                           SizeCase{"NarrowFlex", false, true, 200, 500, 300, 500}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- border --------------------------------------------------------------------------------------

struct BorderCase {
    const char* label;
    const char16_t* theme;
    bool noBorderShadeLine, omitMouseEnter, focused, dark;
    std::string top;   // pixel (10, 0)
    std::string below; // pixel (10, 1); empty: the field colour
    friend void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.label; }
};

class FrameBorder : public TextBoxA, public ::testing::WithParamInterface<BorderCase> {};

// The border is read back as painted pixels on the top edge, row 0 being the outermost line and
// row 1 the one below it. Column 10 is far enough from the corner not to meet the clipped part.
TEST_P(FrameBorder, DrawsTheThemesLinesForItsFlagsAndFocus) {
    const BorderCase& c = GetParam();
    ThemeScope scope(c.theme);
    // Takes the focus in the unfocused cases, so that the box under test surely does not have it
    // when it is painted.
    auto& other = host->Controls().Add<container::TextBox>(u"Other", {300, 1200, 1500, 300});
    xATextBoxA& box = Add();
    box.NoBorderShadeLine = c.noBorderShadeLine;
    box.OmitMouseEnter = c.omitMouseEnter;
    box.SetDarkBorder(c.dark);
    ShowHost();
    (c.focused ? static_cast<container::Control&>(box) : other).SetFocus();
    // Repaints with the final focus and flags, and the pump lets the painting finish before the
    // pixels are read.
    box.Refresh();
    headless.Pump();
    EXPECT_EQ(At(box.hWnd(), 10, 0), c.top);
    EXPECT_EQ(At(box.hWnd(), 10, 1), c.below.empty() ? Text(mdlThemeColor::SuiteBackColor) : c.below);
    // The flag is not the same as having the focus: with OmitMouseEnter it stays false even while
    // the box is focused, and the outer line stays away with it.
    EXPECT_EQ(box.FocusFlag(), c.focused && !c.omitMouseEnter);
}

// Normally both lines are drawn, and SetDarkBorder changes just the second: 221, 223, 224 becomes
// 158, 162, 165 in the default theme. With NoBorderShadeLine and no focus flag the outer line is
// dropped, so the inner colour moves up to row 0 and row 1 already shows the field. Focus brings
// the outer line back and pushes the inner one down to row 1 again. The theme's name is matched
// without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameBorder,
    ::testing::Values(
        BorderCase{"Default", u"", false, false, false, false, Rgb(195, 197, 199), Rgb(221, 223, 224)},
        BorderCase{"DefaultDark", u"", false, false, false, true, Rgb(195, 197, 199), Rgb(158, 162, 165)},
        BorderCase{"LeadDark", u"LEAD", false, false, false, true, Rgb(106, 107, 120), Rgb(13, 16, 36)},
        BorderCase{"Zarar", u"ZARAR", false, false, true, false, Rgb(175, 178, 206), Rgb(210, 212, 228)},
        BorderCase{"ZararLowerCase", u"zarar", false, false, false, true, Rgb(175, 178, 206),
                   Rgb(126, 130, 176)},
        BorderCase{"NoShadeLineOnlyInner", u"LEAD", true, false, false, false, Rgb(172, 173, 180), ""},
        BorderCase{"NoShadeLineFocusedShowsOuter", u"LEAD", true, false, true, false, Rgb(106, 107, 120),
                   Rgb(172, 173, 180)},
        BorderCase{"OmitMouseEnterNeverOuter", u"ZARAR", true, true, true, false, Rgb(210, 212, 228), ""}),
    [](const auto& info) { return std::string(info.param.label); });

// --- hint -----------------------------------------------------------------------------------------

TEST_F(TextBoxA, TheHintStandsForAnEmptyTextUntilTheFocusComesAndReturnsWhenItGoes) {
    // Hint and edit take turns in the same place: the hint shows while the text is empty and the
    // focus is elsewhere. The second box is there so that the focus can both arrive and leave.
    auto& other = host->Controls().Add<container::TextBox>(u"Other", {300, 1200, 1500, 300});
    xATextBoxA& box = Add();
    box.SetText(u"");
    box.SetTipTextBG(u"必填");
    ShowHost();
    EXPECT_FALSE(box.Text1().Visible());
    EXPECT_TRUE(box.lblBG().Visible());
    EXPECT_EQ(box.lblBG().Caption(), u"必填");

    other.SetFocus();
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_TRUE(box.Text1().Visible()) << "the focus shows the edit";
    EXPECT_FALSE(box.lblBG().Visible());
    EXPECT_EQ(GetFocus(), box.Text1().EditWindow());

    other.SetFocus();
    headless.Pump();
    EXPECT_FALSE(box.Text1().Visible()) << "still empty: the hint again";
    EXPECT_TRUE(box.lblBG().Visible());

    // Setting the text in code swaps the two at once, in both directions, without any change of
    // focus.
    box.SetText(u"x");
    EXPECT_TRUE(box.Text1().Visible());
    EXPECT_FALSE(box.lblBG().Visible());
    box.SetText(u"");
    EXPECT_FALSE(box.Text1().Visible());
    EXPECT_TRUE(box.lblBG().Visible());
}

TEST_F(TextBoxA, APressOnTheHintGivesTheEditTheFocus) {
    xATextBoxA& box = Add();
    box.SetText(u"");
    box.SetTipTextBG(u"必填");
    ShowHost();
    // The click goes to the box's own window, since the hidden edit cannot receive it. Pixel (20,
    // 10) is (300, 150) twips, inside the edit's place, which starts at 60 and spans 75 to 255 in
    // height.
    headless.Click(box.hWnd(), 20, 10);
    headless.Pump();
    EXPECT_TRUE(box.Text1().Visible());
    EXPECT_EQ(GetFocus(), box.Text1().EditWindow());
}

TEST_F(TextBoxA, AnEmptyHintNeverHidesTheEdit) {
    xATextBoxA& box = Add();
    box.SetText(u"");
    // With no hint there is nothing to show instead, so an empty, unfocused box must keep its edit
    // visible.
    box.SetTipTextBG(u"");
    ShowHost();
    EXPECT_TRUE(box.Text1().Visible());
    EXPECT_FALSE(box.lblBG().Visible());
}

// --- members ------------------------------------------------------------------------------------------

TEST_F(TextBoxA, MaxLengthIsClampedWhenSetAndTakenAsStored) {
    xATextBoxA& box = Add();
    // The setter does not accept 0 as "no limit": 0 and -5 both turn into 300, and 1000 is cut to
    // 307. Values in between, such as 50, and 307 itself pass unchanged.
    for (auto [given, want] : {std::pair{0, 300}, {-5, 300}, {50, 50}, {307, 307}, {1000, 307}}) {
        box.SetmaxLength(given);
        EXPECT_EQ(box.maxLength(), want) << given;
    }
    // Loading bypasses the setter's clamp, so a box read from an empty bag reports 0, a value that
    // SetmaxLength cannot produce.
    EXPECT_EQ(Add({300, 900, 3000, 330}, u"txtOther").maxLength(), 0) << "a stored 0 is no limit";
}

TEST_F(TextBoxA, SetEditAlignmentCentresWithoutChangingTheStoredAlignment) {
    // The property's codes are not those of the inner text box: 2 means right and 1 means centre,
    // while vbRightJustify is 1 and vbCenter is 2. Passing the number straight through would swap
    // the two. SetEditAlignment reaches the edit alone and leaves the property at 0.
    xATextBoxA& box = Add();
    box.SetAlignment(2);
    EXPECT_EQ(box.Text1().Alignment(), container::vbRightJustify);
    box.SetAlignment(1);
    EXPECT_EQ(box.Text1().Alignment(), container::vbCenter);
    box.SetAlignment(0);
    box.SetEditAlignment(1);
    EXPECT_EQ(box.Text1().Alignment(), container::vbCenter);
    EXPECT_EQ(box.Alignment(), 0);
    host->SaveAll();
    // The fallback 9 is a probe: it can come back just when the bag has no such key, whereas a
    // stored alignment would return 0.
    EXPECT_EQ(host->Stored(u"txtName")->ReadProperty(u"Alignment", int16_t{9}), 9) << "0 is not stored";
}

TEST_F(TextBoxA, ThreeClicksOnADownArrowToggleDownUpDownAndClickIsNeverRaised) {
    // All four events write to one list, which shows their order. Click is watched as well, so a
    // Click raised by mistake would appear among the names and fail the comparison.
    xATextBoxA& box = Add();
    host->Events().Watch(box.SuspensionPointsDownClick, u"Down");
    host->Events().Watch(box.SuspensionPointsUpClick, u"Up");
    host->Events().Watch(box.SuspensionPointsButtonClick, u"Points");
    host->Events().Watch(box.Click, u"Click");
    box.SetShowSuspensionPointsButton(true);
    box.SetSuspensionPointsArrowUpOrDown(2);
    ShowHost();
    for (int i = 0; i < 3; ++i) {
        // Each click must see the arrow left by the one before: down raises Down and turns the
        // arrow up, up raises Up and turns it down again. The button is 16 by 22 pixels, so (8,
        // 10) is near its middle.
        headless.Click(box.Down1().hWnd(), 8, 10);
        headless.Pump();
    }
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"Down", u"Up", u"Down"}));
    EXPECT_EQ(box.SuspensionPointsArrowUpOrDown(), 2) << "the toggle changes only the button";
    EXPECT_EQ(GetFocus(), box.Text1().EditWindow()) << "the click gives the box the focus";

    box.SetSuspensionPointsArrowUpOrDown(0);
    // Drops the three names recorded so far, so that the list below holds just the clicks made
    // with code 0. That code replaces the arrow by the points, which do not toggle.
    host->Events().Clear();
    headless.Click(box.Down1().hWnd(), 8, 10);
    headless.Click(box.Down1().hWnd(), 8, 10);
    headless.Pump();
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"Points", u"Points"}));
}

TEST_F(TextBoxA, LockingTakesTheLightColourUnlessDisplayLockedColorIsOff) {
    ThemeScope scope(u"ZARAR");
    xATextBoxA& box = Add();
    ShowHost();
    box.SetLocked(true);
    headless.Pump();
    // Pixel (3, 10) is 45 twips from the left, before the edit's start at 60, so it shows the
    // box's own surface. The edit has a back colour of its own and is checked separately.
    EXPECT_EQ(At(box.hWnd(), 3, 10), Text(mdlThemeColor::SuiteLightColor));
    EXPECT_EQ(box.Text1().BackColor(), static_cast<OLE_COLOR>(mdlThemeColor::SuiteLightColor));
    // Turning the flag off on a box that is already locked repaints it at once, and the lock
    // itself stays.
    box.SetDisplayLockedColor(false);
    headless.Pump();
    EXPECT_EQ(At(box.hWnd(), 3, 10), Text(mdlThemeColor::SuiteBackColor));
    EXPECT_TRUE(box.Locked());
}

// Black would be lost on a dark field, so 0 is replaced by the theme's text colour, and the getter
// returns the replacement rather than 0. Any other colour, such as RGB(1, 2, 3), is kept as given.
TEST_F(TextBoxA, BlackTextTakesTheThemesTextColourOnTheDarkThemes) {
    ThemeScope scope(u"LEAD");
    xATextBoxA& box = Add();
    box.SetForeColor(0);
    EXPECT_EQ(box.ForeColor(), static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
    EXPECT_EQ(box.lblPrefix().ForeColor(), static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
    box.SetForeColor(RGB(1, 2, 3));
    EXPECT_EQ(box.ForeColor(), RGB(1, 2, 3));
}

// Settings from setters and from plain fields must both reach the bag. The values differ from what
// an empty bag gives, so a key that is not written or not read shows up as a wrong value.
TEST_F(TextBoxA, SavedSettingsReadBack) {
    xATextBoxA& box = Add();
    box.SetText(u"材料");
    box.SetTip(u"项目名称 ");
    box.SetTipTextBG(u"必填");
    box.SetPrefix(u"¥");
    box.SetmaxLength(50);
    box.SetLocked(true);
    box.NoBorderShadeLine = true;
    box.Heightened = true;
    box.ClipCorner = false;
    box.SetTipRightAlign(true);
    box.SetSuspensionPointsArrowUpOrDown(1);
    host->SaveAll();
    container::PropertyBag saved = *host->Stored(u"txtName");
    xATextBoxA& loaded = host->Controls().Add<xATextBoxA>(u"txtCopy", {300, 900, 3000, 330}, &saved);
    EXPECT_EQ(loaded.Text(), u"材料");
    EXPECT_EQ(loaded.Tip(), u"项目名称 ");
    EXPECT_EQ(loaded.TipTextBG(), u"必填");
    EXPECT_EQ(loaded.Prefix(), u"¥");
    EXPECT_EQ(loaded.maxLength(), 50);
    EXPECT_TRUE(loaded.Locked());
    EXPECT_TRUE(loaded.NoBorderShadeLine);
    EXPECT_TRUE(loaded.Heightened);
    EXPECT_FALSE(loaded.ClipCorner);
    EXPECT_TRUE(loaded.TipRightAlign());
    EXPECT_EQ(loaded.SuspensionPointsArrowUpOrDown(), 1);
    // The host asks for 330, but the loaded Heightened flag raises the box to 375, so the flag
    // must be in force by the time the size is settled.
    EXPECT_EQ(loaded.Height(), 375);
}

TEST_F(TextBoxA, AStoredFlexibleBoxWithATipKeepsTheHostsHeight) {
    // The bag is written by hand to have the tip without anything else but the flag. If reading
    // the tip already laid the box out, the flag would still be off and the height would be forced
    // to 330, losing the host's 600.
    container::PropertyBag bag;
    bag.WriteProperty(u"Tip", std::u16string(u"项目名称 "));
    bag.WriteProperty(u"FlexControlHeight", true);
    xATextBoxA& box = host->Controls().Add<xATextBoxA>(u"txtFlex", {300, 300, 3000, 600}, &bag);
    ShowHost();
    EXPECT_EQ(box.Height(), 600) << "the tip read before the flag lays nothing out";
    // The text line is centred in the real height: (600 - 180) / 2 = 210, compared with 75 in a
    // box of the fixed height.
    EXPECT_EQ(box.Text1().Top(), (600 - 180) / 2.0);
}

TEST_F(TextBoxA, ANewBoxShowsItsNameAndRoundsItsCorners) {
    xATextBoxA& box = host->Controls().Add<xATextBoxA>(u"txtNew", {300, 300, 3000, 330});
    ShowHost();
    EXPECT_EQ(box.Text(), u"txtNew");
    EXPECT_TRUE(box.ClipCorner);
    EXPECT_TRUE(box.DisplayLockedColor());
    // GetWindowRgn copies into a region that must already exist, and that copy belongs to the
    // caller, hence the DeleteObject at the end. It returns ERROR for a window without a region,
    // so the ASSERT also proves that the corners were clipped at all.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(box.hWnd(), rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0)) << "the corner is cut";
    // The next pixel is inside again, so the cut along the top edge is one pixel wide.
    EXPECT_TRUE(PtInRegion(rgn, 1, 0));
    DeleteObject(rgn);
}

} // namespace
} // namespace quensel::testing
