// The small buttons of the editors on a fake form: the glyph, frame and band
// pixels of each kind per state and theme, the mouse's events, the
// auto-repeat of the spin halves on the virtual clock and the stored settings.
#include "flatctls/editors/ColorDown.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/SpinButtons.h"
#include "platform/container/TextBox.h"

namespace quensel::testing {
namespace {

using mdlDeclare::LightenColor;
using mdlDeclare::ScaleColor;
namespace theme = mdlThemeColor;

// The first six are settings of one ColorDown; the last two are the separate classes Up and Down,
// which the look test handles in a branch of its own.
enum class Kind { DropArrow, CornerMark, Points, PointsUp, PointsDown, Search, UpHalf, DownHalf };

struct LookCase {
    const char* label;
    Kind kind;
    int16_t state;
    const char16_t* themeName;
    bool disabled = false;
    // GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes
    // of the struct.
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.label; }
};

// Colours the cases expect, from the palette of the theme in force.
int32_t Glyph(int16_t state, bool dark) {
    // The palette is read at the time of the call, so the case's ThemeScope must already be in
    // place.
    if (dark) {
        return theme::SuiteForeColor;
    }
    // The amounts are written out here instead of calling GlyphColour, so a change to them there
    // makes the cases fail.
    return ScaleColor(theme::SuiteBorderColor, state == -1 ? 218 : state == 0 ? 188 : 138);
}

// The expected first row of a ColorDown's lower band. `plain` and `dark` matter only in the normal
// state: a plain points button on a light theme has a tinted band even at rest, while the others
// show the background.
int32_t Low(int16_t state, bool plain, bool dark) {
    if (state == -1) {
        return ScaleColor(theme::SuiteLightColor, 208);
    }
    if (state != 0) {
        return ScaleColor(theme::SuiteLightColor, 178);
    }
    return plain && !dark ? ScaleColor(theme::SuiteLightColor, 208) : theme::SuiteBackColor;
}

// Shared base of the fixtures below; the parameterised ones add their case type to it.
class SmallButtons : public Hosted {};

class SmallButtonLook : public SmallButtons, public ::testing::WithParamInterface<LookCase> {};

// A button of 16 × 20 pixels: the glyph centre is (7, 9), the lower band
// starts at row 12; a spin half of 15 × 10 pixels: centre (7, 4), lower band
// from row 7.
TEST_P(SmallButtonLook, PaintsTheGlyphFrameAndBandsOfItsKindStateAndTheme) {
    const LookCase& c = GetParam();
    // The theme is set before the controls exist and before an expected colour is computed, since
    // both depend on the same global palette.
    ThemeScope scope(c.themeName);
    // LEAD is the only dark theme among the cases. A case with BLACK or SKY would need this test
    // widened, because DarkTheme() counts those as dark too.
    const bool dark = std::u16string_view(c.themeName) == u"LEAD";
    const COLORREF icon = RGB(10, 200, 30);
    if (c.kind == Kind::UpHalf || c.kind == Kind::DownHalf) {
        SpinHalf* half = nullptr;
        if (c.kind == Kind::UpHalf) {
            // At 15 twips to the pixel, 225 × 150 twips make the 15 × 10 pixel half that the
            // coordinates below assume.
            half = &host->Controls().Add<Up>(u"Up1", {300, 300, 225, 150});
        } else {
            half = &host->Controls().Add<Down>(u"Down1", {300, 300, 225, 150});
        }
        ShowHost();
        half->SetEnabled(!c.disabled);
        // The state is set directly, without mouse input, so each look is tested apart from the
        // event handling. The pump then lets the repaint happen before pixels are read.
        half->SetState(c.state);
        headless.Pump();
        HWND h = half->hWnd();
        // The chevron's tip lies two pixels from the centre row 4: above it at 2 for the up half,
        // below it at 6 for the down half.
        const int glyphY = c.kind == Kind::UpHalf ? 2 : 6;
        EXPECT_EQ(At(h, 7, glyphY), Text(Glyph(c.state, dark))) << "chevron";
        // At rest the frame is drawn in the background colour, so an invisible frame is what the
        // normal state expects.
        const int32_t frame = c.state == 0 ? theme::SuiteBackColor : theme::SuiteBorderColor;
        EXPECT_EQ(At(h, 5, 0), Text(frame)) << "frame";
        const int32_t bandTop = c.state == -1  ? theme::SuiteLightColor
                                : c.state == 0 ? theme::SuiteBackColor
                                               : ScaleColor(theme::SuiteLightColor, 208);
        // The band starts at Round(10 / 2 + k): row 6 with the one-pixel inset of dark themes, row
        // 7 with the two-pixel inset of light ones.
        EXPECT_EQ(At(h, 3, dark ? 6 : 7), Text(bandTop)) << "the lower band starts in the top colour";
        // The checks further down describe a ColorDown, whose frame has two lines, and do not
        // apply to a half.
        return;
    }
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    switch (c.kind) {
    case Kind::CornerMark:
        b.SetArrowToRightCorner(true);
        break;
    case Kind::Points:
        b.SetIsSuspensionPoints(true);
        break;
    case Kind::PointsUp:
        // The direction flags are set on top of the points flag; together they select a chevron
        // drawn without bands.
        b.SetIsSuspensionPoints(true);
        b.SetArrowUp(true);
        break;
    case Kind::PointsDown:
        b.SetIsSuspensionPoints(true);
        b.SetArrowDown(true);
        break;
    case Kind::Search:
        b.SetIsSearchButton(true);
        // With an icon of one solid colour a single pixel is enough to tell that the icon was
        // drawn.
        b.SetIcon(SolidIcon(icon));
        break;
    // DropArrow needs no flag, as the down chevron is what a new ColorDown draws. The two spin
    // halves have returned above.
    default:
        break;
    }
    ShowHost();
    b.SetEnabled(!c.disabled);
    b.SetState(c.state);
    headless.Pump();
    HWND h = b.hWnd();
    const int32_t glyph = Glyph(c.state, dark);
    // This chevron ignores the state on light themes: PointsUpPressed has state 1 and still
    // expects 188, where `glyph` would be scaled to 138.
    const int32_t chevron = dark ? theme::SuiteForeColor : ScaleColor(theme::SuiteBorderColor, 188);
    const int32_t back = theme::SuiteBackColor;
    switch (c.kind) {
    case Kind::DropArrow:
        // The tip is two pixels below the centre row, 9 + 2 = 11.
        EXPECT_EQ(At(h, 7, 11), Text(glyph)) << "tip of the down chevron";
        break;
    case Kind::CornerMark:
        EXPECT_EQ(At(h, 9, 7), Text(glyph)) << "the mark's right column";
        EXPECT_EQ(At(h, 5, 11), Text(glyph)) << "the mark's bottom row";
        // The mark fills only the lower right of its square, so this pixel tells the triangle from
        // a filled block.
        EXPECT_NE(At(h, 5, 7), Text(glyph)) << "the triangle's empty upper left";
        break;
    case Kind::Points:
        // Three points, each two pixels wide with one empty column between them: 4-5, 7-8 and
        // 10-11.
        for (int x : {4, 5, 7, 8, 10, 11}) {
            EXPECT_EQ(At(h, x, 9), Text(glyph)) << "point at x " << x;
        }
        EXPECT_NE(At(h, 6, 9), Text(glyph)) << "a gap between the points";
        break;
    case Kind::PointsUp:
        EXPECT_EQ(At(h, 8, 7), Text(chevron)) << "tip of the up chevron, one pixel right";
        // Row 12 is where a band would start, so the plain background there, even in the pressed
        // case, shows that none was drawn.
        EXPECT_EQ(At(h, 8, 12), Text(back)) << "no bands";
        break;
    case Kind::PointsDown:
        EXPECT_EQ(At(h, 8, 11), Text(chevron)) << "tip of the down chevron, one pixel right";
        EXPECT_EQ(At(h, 8, 12), Text(back)) << "no bands";
        break;
    case Kind::Search:
        EXPECT_EQ(At(h, 8, 10), Text(icon)) << "the icon at (0, 1)";
        EXPECT_EQ(At(h, 5, 0), Text(LightenColor(theme::SuiteBorderColor, 98))) << "outer frame above it";
        // The icon is drawn from row 1 down, so only the outer line in row 0 is compared and the
        // inner line's check is skipped.
        return;
    default:
        break;
    }
    if (c.kind != Kind::PointsUp && c.kind != Kind::PointsDown && c.kind != Kind::Search) {
        const bool plain = c.kind == Kind::Points;
        // Column 12 lies just right of the last point's column 11, so the glyph does not cover the
        // band there.
        EXPECT_EQ(At(h, 12, 12), Text(Low(c.state, plain, dark))) << "the lower band starts in the low colour";
    }
    // These match ButtonFrameColours(false) on a theme that is neither glossy nor BLUE. Such a
    // theme in the table would need other values: a glossy one, for instance, lightens the outer
    // line by 58 instead of 98.
    const mdlDeclare::BorderColours frame{LightenColor(theme::SuiteBorderColor, 98),
                                          LightenColor(theme::SuiteBorderColor, 168)};
    EXPECT_EQ(At(h, 5, 0), Text(frame.outer)) << "outer frame";
    EXPECT_EQ(At(h, 15, 5), Text(frame.outer)) << "outer frame, right";
    EXPECT_EQ(At(h, 5, 1), Text(frame.inner)) << "inner frame";
    EXPECT_EQ(At(h, 15, 0), Text(back)) << "the top-right pixel stays empty";
}

// The labels become parts of the test names, so they must be unique and made of letters and
// digits. State 7 covers the rule that values other than -1 and 0 look pressed. The disabled cases
// get no expectation of their own: a disabled button must look like an enabled one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallButtonLook,
    ::testing::Values(LookCase{"ArrowNormal", Kind::DropArrow, 0, u""},
                      LookCase{"ArrowHot", Kind::DropArrow, -1, u""},
                      LookCase{"ArrowPressed", Kind::DropArrow, 1, u""},
                      LookCase{"ArrowOtherValueIsPressed", Kind::DropArrow, 7, u""},
                      LookCase{"ArrowDisabledAsEnabled", Kind::DropArrow, 0, u"", true},
                      LookCase{"ArrowLeadHot", Kind::DropArrow, -1, u"LEAD"},
                      LookCase{"ArrowZararPressed", Kind::DropArrow, 1, u"ZARAR"},
                      LookCase{"CornerHot", Kind::CornerMark, -1, u"ZARAR"},
                      LookCase{"CornerLead", Kind::CornerMark, 0, u"LEAD"},
                      LookCase{"PointsNormal", Kind::Points, 0, u""},
                      LookCase{"PointsPressedZarar", Kind::Points, 1, u"ZARAR"},
                      LookCase{"PointsLead", Kind::Points, 0, u"LEAD"},
                      LookCase{"PointsUpPressed", Kind::PointsUp, 1, u"ZARAR"},
                      LookCase{"PointsDownLead", Kind::PointsDown, -1, u"LEAD"},
                      LookCase{"SearchHot", Kind::Search, -1, u"ZARAR"},
                      LookCase{"UpNormal", Kind::UpHalf, 0, u"ZARAR"},
                      LookCase{"UpHotLead", Kind::UpHalf, -1, u"LEAD"},
                      LookCase{"DownPressed", Kind::DownHalf, 1, u"ZARAR"},
                      LookCase{"DownDisabledLead", Kind::DownHalf, 0, u"LEAD", true}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs in two phases on one button: first with the shade lines off, then after MouseEnter is set.
// In between the frame moves in by one pixel, so row 0 changes from the inner colour to the outer
// one and the inner line appears in row 1.
TEST_F(SmallButtons, WithoutShadeLinesOnlyTheInnerFrameShowsUntilTheHostLightsIt) {
    ThemeScope scope(u"ZARAR");
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    b.SetNoBorderShadeLine(true);
    ShowHost();
    b.SetState(-1);
    headless.Pump();
    HWND h = b.hWnd();
    const int32_t border = theme::SuiteBorderColor;
    const std::string inner = Text(LightenColor(border, 168)), outer = Text(LightenColor(border, 98));
    EXPECT_EQ(At(h, 5, 0), inner) << "the outer line lies outside the window";
    EXPECT_EQ(At(h, 15, 5), inner);
    EXPECT_EQ(At(h, 0, 10), Text(theme::SuiteBackColor)) << "no first separator";
    EXPECT_EQ(At(h, 1, 10), Text(LightenColor(border, 158))) << "the second one in the edge colour";
    b.MouseEnter = true;
    // The test asks for the repaint itself, so the new pixels do not depend on MouseEnter causing
    // one.
    b.Refresh();
    headless.Pump();
    EXPECT_EQ(At(h, 5, 0), outer);
    EXPECT_EQ(At(h, 5, 1), inner);
    EXPECT_EQ(At(h, 1, 10), Text(LightenColor(border, 68))) << "the shade lightened";
}

// --- events -------------------------------------------------------------------------------

struct MouseCase {
    const char* label;
    bool locked;
    // Plays the input on the button's window; the coordinates are that window's client pixels.
    std::function<void(display::Headless&, HWND)> act;
    // Compared as a whole list, so a missing event, an extra one or a wrong order fails the case.
    std::vector<std::u16string> events;
    // Tells hover from press where the events alone cannot: a hover raises neither watched event
    // but leaves -1.
    int16_t stateAfter;
    friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.label; }
};

class ButtonEvents : public SmallButtons, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ButtonEvents, RaiseClickOnlyForALeftReleaseOverTheButton) {
    const MouseCase& c = GetParam();
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    // Both events are watched before the input is played, and their names are recorded in the
    // order raised.
    host->Events().Watch(b.Click, u"Click");
    host->Events().Watch(b.MouseDown, u"MouseDown");
    ShowHost();
    b.SetLocked(c.locked);
    c.act(headless, b.hWnd());
    headless.Pump();
    EXPECT_EQ(host->Events().Names(), c.events);
    EXPECT_EQ(b.State(), c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonEvents,
    ::testing::Values(
        MouseCase{"Click", false, [](auto& hl, HWND h) { hl.Click(h, 8, 8); }, {u"MouseDown", u"Click"}, 0},
        MouseCase{"ReleaseOutside", false,
                  [](auto& hl, HWND h) {
                      // The button is 16 pixels wide, so x 60 is well outside: the press is
                      // reported, but the release there gives no Click and leaves the normal look.
                      hl.MouseDown(h, 8, 8);
                      hl.MouseMove(h, 60, 8);
                      hl.MouseUp(h, 60, 8);
                  },
                  {u"MouseDown"}, 0},
        MouseCase{"RightPress", false,
                  [](auto& hl, HWND h) { hl.MouseDown(h, 8, 8, user::MouseButton::Right); }, {u"MouseDown"},
                  -1 /* hot from the pointer's arrival, not pressed */},
        MouseCase{"Locked", true,
                  [](auto& hl, HWND h) {
                      hl.Click(h, 8, 8);
                      // The extra move shows that a locked button does not turn hot either,
                      // besides raising no events.
                      hl.MouseMove(h, 8, 9);
                  },
                  {}, 0},
        MouseCase{"HoverIsHot", false, [](auto& hl, HWND h) { hl.MouseMove(h, 8, 8); }, {}, -1},
        MouseCase{"HoverAndLeave", false,
                  [](auto& hl, HWND h) {
                      hl.MouseMove(h, 8, 8);
                      hl.MouseMove(h, 60, 8);
                  },
                  {}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// A points button goes to state 1 under the pointer, where the plain button of the HoverIsHot case
// goes to -1.
TEST_F(SmallButtons, HoveringAPointsButtonLooksPressedAndLeavingLetsTheCaptureGo) {
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    b.SetIsSuspensionPoints(true);
    ShowHost();
    headless.MouseMove(b.hWnd(), 8, 8);
    headless.Pump();
    EXPECT_EQ(b.State(), 1);
    // Holding the capture is what lets the button hear of the pointer at x 60, outside its window.
    EXPECT_EQ(GetCapture(), b.hWnd());
    headless.MouseMove(b.hWnd(), 60, 8);
    headless.Pump();
    EXPECT_EQ(b.State(), 0);
    EXPECT_NE(GetCapture(), b.hWnd());
}

TEST_F(SmallButtons, AClickLeavesTheFocusWhereItWas) {
    auto& other = host->Controls().Add<container::TextBox>(u"Text1", {300, 900, 1500, 300});
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    ShowHost();
    // The focus is given to a text box first, so that the click would have something to take it
    // from.
    other.SetFocus();
    headless.Pump();
    const HWND focus = GetFocus();
    headless.Click(b.hWnd(), 8, 8);
    headless.Pump();
    EXPECT_EQ(GetFocus(), focus);
}

TEST_F(SmallButtons, ANewButtonIsEnabledAndSavesSo) {
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    ShowHost();
    EXPECT_TRUE(b.Enabled());
    // Checks the window itself besides the property, since the two could differ.
    EXPECT_TRUE(IsWindowEnabled(b.hWnd()));
    host->SaveAll();
    const container::PropertyBag* bag = host->Stored(u"Down1");
    ASSERT_NE(bag, nullptr);
    // The default passed in is the opposite of the expected value, so a property missing from the
    // bag fails the check instead of passing by its default. The next check does the same with
    // true.
    EXPECT_TRUE(bag->ReadProperty(u"Enabled", false));
    EXPECT_FALSE(bag->ReadProperty(u"IsSuspensionPoints", true)) << "every flag is written";
}

// Each flag set here differs from what a new button has or from its opposite number: Enabled is
// turned off, and ArrowUp stays unset beside ArrowDown, so swapped names in saving or loading
// would show.
TEST_F(SmallButtons, AStoredButtonReadsItsFlagsBack) {
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 240, 300});
    b.SetEnabled(false);
    b.SetIsSuspensionPoints(true);
    b.SetArrowDown(true);
    b.SetLocked(true);
    host->SaveAll();
    // Copied into a bag of the test's own, which then serves as the stored settings of a second
    // button.
    container::PropertyBag saved = *host->Stored(u"Down1");
    ColorDown& loaded = host->Controls().Add<ColorDown>(u"Down2", {300, 900, 240, 300}, &saved);
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_TRUE(loaded.IsSuspensionPoints());
    EXPECT_TRUE(loaded.ArrowDown());
    EXPECT_FALSE(loaded.ArrowUp());
    EXPECT_TRUE(loaded.Locked());
}

// Only a side that is too short grows: 100 × 100 twips become 180 × 120, while 60 × 200 become 180
// × 200 with the height left alone.
TEST_F(SmallButtons, KeepTheirSmallestSize) {
    ColorDown& b = host->Controls().Add<ColorDown>(u"Down1", {300, 300, 100, 100});
    Down& d = host->Controls().Add<Down>(u"Down2", {300, 900, 60, 200});
    EXPECT_EQ(b.Width(), 180);
    EXPECT_EQ(b.Height(), 120);
    EXPECT_EQ(d.Width(), 180);
    EXPECT_EQ(d.Height(), 200);
}

// --- the spin ---------------------------------------------------------------------------------

class Spin : public SmallButtons {
protected:
    // 17 × 26 pixels: each half 17 × 13.
    XPUpDown& AddSpin() {
        XPUpDown& s = host->Controls().Add<XPUpDown>(u"XPUpDown1", {300, 300, 255, 390});
        // The spin's own events are watched, not the halves' Click, so these tests also cover the
        // passing on from half to spin.
        host->Events().Watch(s.UpClick, u"UpClick");
        host->Events().Watch(s.DownClick, u"DownClick");
        ShowHost();
        return s;
    }
};

// The ticks at 200 and 400 ms give two clicks and the release at 500 ms the third.
TEST_F(Spin, HoldingTheUpHalfFiveHundredMillisecondsGivesThreeUpClicks) {
    XPUpDown& s = AddSpin();
    HWND up = s.Up1().hWnd();
    headless.MouseDown(up, 8, 6);
    headless.Pump();
    EXPECT_EQ(s.Up1().State(), 1);
    headless.Advance(199);
    // One millisecond before the first tick nothing has been raised, so the press itself does not
    // click.
    EXPECT_TRUE(host->Events().Names().empty());
    headless.Advance(1);
    EXPECT_EQ(host->Events().Names().size(), 1u) << "the first repeat at 200 ms";
    headless.Advance(300);
    headless.MouseUp(up, 8, 6);
    headless.Pump();
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"UpClick", u"UpClick", u"UpClick"}));
    EXPECT_EQ(s.Up1().State(), 0);
    // A timer left running would tick five more times in this second.
    headless.Advance(1000);
    EXPECT_EQ(host->Events().Names().size(), 3u) << "the repeat stops with the release";
}

TEST_F(Spin, DraggingOutKeepsRepeatingAndTheReleaseOutsideStillClicks) {
    XPUpDown& s = AddSpin();
    HWND down = s.Down1().hWnd();
    headless.MouseDown(down, 8, 6);
    headless.MouseMove(down, 80, 6);
    headless.Pump();
    // x 80 is far outside the 17 pixel half, but while the left button is down SpinHalf sets the
    // pressed state without looking at the bounds.
    EXPECT_EQ(s.Down1().State(), 1);
    headless.Advance(200);
    headless.MouseUp(down, 80, 6);
    headless.Pump();
    // One click comes from the tick at 200 ms, the other from the release, which SpinHalf does not
    // check for position.
    EXPECT_EQ(host->Events().Names(), (std::vector<std::u16string>{u"DownClick", u"DownClick"}));
}

TEST_F(Spin, ARightPressNeitherPressesNorRepeats) {
    XPUpDown& s = AddSpin();
    HWND up = s.Up1().hWnd();
    headless.MouseDown(up, 8, 6, user::MouseButton::Right);
    // Long enough for two ticks, had the right press started the timer.
    headless.Advance(500);
    headless.MouseUp(up, 8, 6, user::MouseButton::Right);
    headless.Pump();
    EXPECT_TRUE(host->Events().Names().empty());
    // Not compared with 0, because the pointer's arrival may leave the half hot at -1.
    EXPECT_NE(s.Up1().State(), 1);
}

// An odd height of 285 twips gives each half 142.5; the lower one starts exactly where the upper
// one ends, so no gap or overlap arises from rounding.
TEST_F(Spin, SplitsItsHeightBetweenTheHalvesUnrounded) {
    XPUpDown& s = host->Controls().Add<XPUpDown>(u"XPUpDown1", {300, 300, 255, 285});
    EXPECT_DOUBLE_EQ(s.Up1().Height(), 142.5);
    EXPECT_DOUBLE_EQ(s.Down1().Top(), 142.5);
    EXPECT_DOUBLE_EQ(s.Down1().Height(), 142.5);
    EXPECT_DOUBLE_EQ(s.Down1().Width(), 255);
}

TEST_F(Spin, BaseColorChangesTheSuitesLightColourUntilItIsRecomputed) {
    ThemeScope scope(u"ZARAR");
    XPUpDown& s = AddSpin();
    // Noted before SetBaseColor overwrites the shared value, to compare with after the palette is
    // recomputed.
    const int32_t themed = theme::SuiteLightColor;
    s.Up1().SetBaseColor(RGB(1, 2, 3));
    EXPECT_EQ(theme::SuiteLightColor, RGB(1, 2, 3));
    EXPECT_EQ(s.Up1().BaseColor(), RGB(1, 2, 3));
    // Placing another control of the suite recomputes the palette from the theme and so drops the
    // colour set above.
    host->Controls().Add<ColorDown>(u"Down9", {300, 900, 240, 300});
    EXPECT_EQ(theme::SuiteLightColor, themed);
}

} // namespace
} // namespace quensel::testing
