// The flat command button on a fake form: the style table per theme, the face
// and frame colours of each state by their pixels, Click only for a press and
// release inside, the access key, the cut corners and the stored settings.
#include <gtest/gtest.h>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/gdi/Fonts.h"

namespace quensel::testing {
namespace {

using FS = xFlatButtonStyleContants;

class Button : public Hosted {
protected:
    // 100 × 30 pixels.
    FlatButton& Add(std::u16string_view name = u"cmdOK", const container::PropertyBag* bag = nullptr) {
        // The form's control collection holds the button and the test gets a reference. A null bag
        // creates a new control; a filled one creates it from stored settings.
        return host->Controls().Add<FlatButton>(name, {600, 600, 1500, 450}, bag);
    }
};

enum class State { Normal, Hover, Pressed };

struct LookCase {
    const char* label;
    const char16_t* theme;
    FS style;
    State state;
    std::string face;
    std::string frame; // empty: the face reaches the edge
};

class ButtonLook : public Button, public ::testing::WithParamInterface<LookCase> {};

// The theme is set before the style because the button takes its colours when the style is
// applied. The empty caption keeps text off the probed pixels. (10, 10) lies well inside the face
// and (0, 10) on the left edge, clear of the cut corners.
TEST_P(ButtonLook, PaintsTheFaceAndFrameOfItsState) {
    const LookCase& c = GetParam();
    ThemeScope theme(c.theme);
    FlatButton& b = Add();
    b.SetCaption(u"");
    b.SetStyle(c.style);
    ShowHost();
    if (c.state == State::Hover) {
        headless.MouseMove(b.hWnd(), 50, 15);
    } else if (c.state == State::Pressed) {
        headless.MouseDown(b.hWnd(), 50, 15);
    }
    headless.Pump();
    EXPECT_EQ(At(b.hWnd(), 10, 10), c.face);
    EXPECT_EQ(At(b.hWnd(), 0, 10), c.frame.empty() ? c.face : c.frame);
}

// The ZARAR figures can be checked with ScaleColor's rounding up. The face 247, 251, 255 scaled by
// 228 gives the hover face 221, 225, 228, and by 218 the pressed face 212, 215, 218. Each frame is
// its own face scaled by 206: red 247 × 206 / 255 = 199.5, so 200. The blue and green pressed
// faces also follow from 218, for example green 194 × 218 / 255 = 165.8, so 166.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLook,
    ::testing::Values(
        LookCase{"ZararLeadNormal", u"ZARAR", FS::xLeadButton, State::Normal, Rgb(247, 251, 255),
                 Rgb(200, 203, 206)},
        LookCase{"ZararLeadHover", u"ZARAR", FS::xLeadButton, State::Hover, Rgb(221, 225, 228),
                 Rgb(179, 182, 185)},
        LookCase{"ZararLeadPressed", u"ZARAR", FS::xLeadButton, State::Pressed, Rgb(212, 215, 218),
                 Rgb(172, 174, 177)},
        LookCase{"BluePressed", u"LEAD", FS::xBlueButton, State::Pressed, Rgb(35, 97, 183), ""},
        LookCase{"BlueOnGolden", u"GOLDEN", FS::xBlueButton, State::Normal, Rgb(238, 136, 16), ""},
        LookCase{"GreenPressed", u"LEAD", FS::xGreenButton, State::Pressed, Rgb(0, 166, 63), ""},
        LookCase{"BlueCheckPressed", u"LEAD", FS::xBlueCheck, State::Pressed, Rgb(87, 144, 222), ""},
        LookCase{"BlueCheckUnchecked", u"LEAD", FS::xBlueCheck, State::Normal, Rgb(255, 255, 255), ""},
        LookCase{"WhiteOnBlueTheme", u"BLUE", FS::xWhiteButton, State::Normal, Rgb(255, 255, 255),
                 Rgb(188, 188, 188)},
        LookCase{"Office2010OnBlack", u"BLACK", FS::xOffice2010Blue, State::Normal, Rgb(98, 98, 98),
                 Rgb(80, 80, 80)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Button, LeadStyleTakesItsColoursFromThePalette) {
    ThemeScope theme(u"LEAD");
    FlatButton& b = Add();
    b.SetStyle(FS::xLeadButton);
    // Under LEAD the face is the palette's light colour and the hover face its border colour,
    // whereas under ZARAR the same style shows the palette's back colour.
    EXPECT_EQ(Text(b.BackColor()), Rgb(24, 27, 42));
    EXPECT_EQ(Text(b.MouseOverBackColor()), Rgb(13, 16, 36));
    EXPECT_EQ(Text(b.ForeColor()), Rgb(128, 138, 198));
    // The hover text is the text colour lightened by 29: 29 + 128 × 226 / 255 = 29 + 113 = 142 for
    // red.
    EXPECT_EQ(Text(b.MouseOverForeColor()), Rgb(142, 151, 204));
    EXPECT_EQ(b.FontSize(), 10);
    EXPECT_FALSE(b.Navigated());
}

TEST_F(Button, BlackThemeKeepsStyleSevenTextAndOutOfRangeStylesKeepTheirColours) {
    {
        // The inner block ends this scope before the next one starts, so the second scope saves
        // the restored theme name and not BLACK.
        ThemeScope theme(u"BLACK");
        FlatButton& b = Add(u"a");
        b.SetStyle(FS::xOffice2010Blue);
        EXPECT_EQ(Text(b.BackColor()), Rgb(98, 98, 98));
        // The palette's text colour for BLACK is 226, 226, 226, so black text shows that this
        // style does not take it.
        EXPECT_EQ(Text(b.ForeColor()), Rgb(0, 0, 0));
    }
    ThemeScope theme(u"ZARAR");
    FlatButton& b = Add(u"b");
    b.SetStyle(FS::xGrayNavi);
    EXPECT_TRUE(b.Navigated());
    b.SetFontName(u"Arial");
    // The number 9 has no style of its own, yet assigning it still replaces the Arial set just
    // before.
    b.SetStyle(static_cast<FS>(9));
    EXPECT_EQ(Text(b.BackColor()), Rgb(40, 113, 213));
    EXPECT_EQ(Text(b.ForeColor()), Rgb(198, 198, 198));
    EXPECT_EQ(b.FontSize(), 12);
    EXPECT_EQ(b.FontName(), u"华文细黑");
}

TEST_F(Button, AStoredBackColorGivesWayToTheStyle) {
    container::PropertyBag bag;
    // The third argument is the default, and a property bag stores only a value that differs from
    // it. Red is therefore really stored, and the blue found below must come from the style.
    bag.WriteProperty(u"BackColor", RGB(255, 0, 0), RGB(0, 194, 73));
    bag.WriteProperty(u"Style", int32_t{1}, int32_t{0});
    bag.WriteProperty(u"Caption", std::u16string(u"确定"), u"");
    FlatButton& b = Add(u"cmdOK", &bag);
    ShowHost();
    EXPECT_EQ(b.Caption(), u"确定");
    EXPECT_EQ(Text(b.BackColor()), Rgb(40, 113, 213));
    EXPECT_EQ(At(b.hWnd(), 5, 5), Rgb(40, 113, 213));
}

TEST_F(Button, ASystemColourPaintsTheColourItStandsFor) {
    FlatButton& b = Add();
    ShowHost();
    // The high bit marks a system colour and the low bits hold its index, so painting must
    // translate the value before use.
    b.SetBackColor(0x80000000u | COLOR_BTNSHADOW);
    b.SetEnabled(true); // paints again, without Refresh's return to the style's colours
    headless.Pump();
    EXPECT_EQ(At(b.hWnd(), 5, 5), Text(GetSysColor(COLOR_BTNSHADOW)));
}

TEST_F(Button, ANewButtonIsBlueAndSavesOnlyWhatDiffersFromTheDefaults) {
    FlatButton& b = Add(u"cmdNew");
    EXPECT_EQ(b.Caption(), u"cmdNew");
    EXPECT_EQ(b.Style(), FS::xBlueButton);
    EXPECT_TRUE(b.FontBold());
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"cmdNew");
    ASSERT_NE(saved, nullptr);
    // The whole key list is compared, so a setting that starts being saved needlessly fails here
    // too. Bold is on but absent because it equals its default.
    EXPECT_EQ(saved->Keys(),
              (std::vector<std::u16string>{u"Caption", u"BackColor", u"MouseOverBackColor", u"FontSize"}));
    // The fallback 0 cannot be mistaken for the stored 11, so a missing key would fail.
    EXPECT_EQ(saved->ReadProperty(u"FontSize", 0.0f), 11.0f);
}

TEST_F(Button, APressInsideReleasedOutsideRaisesNoClick) {
    FlatButton& b = Add();
    int clicks = 0, downs = 0;
    b.Click = [&] { ++clicks; };
    b.LeftMouseButtonDown = [&] { ++downs; };
    ShowHost();
    headless.MouseDown(b.hWnd(), 10, 10);
    // (300, 300) is far outside the 100 × 30 button, which has to see the release there to drop
    // its pressed state.
    headless.MouseMove(b.hWnd(), 300, 300);
    headless.MouseUp(b.hWnd(), 300, 300);
    headless.Pump();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.Pressed());

    // Time moves on so that the next press at the same point counts as a new one and not as the
    // second half of a double click. The counters carry on, hence two presses but one click.
    headless.Advance(1000);
    headless.Click(b.hWnd(), 10, 10);
    headless.Pump();
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Button, HoverFollowsThePointerThroughTheCapture) {
    ThemeScope theme(u"ZARAR");
    FlatButton& b = Add();
    b.SetStyle(FS::xLeadButton);
    ShowHost();
    headless.MouseMove(b.hWnd(), 50, 15);
    headless.Pump();
    EXPECT_TRUE(b.Hover());
    // Hovering takes the mouse capture, without which the button would not be told that the
    // pointer has left.
    EXPECT_EQ(GetCapture(), b.hWnd());
    headless.MouseMove(b.hWnd(), 150, 15); // outside: the capture still brings the move
    headless.Pump();
    EXPECT_FALSE(b.Hover());
    // The capture has to be given up on leaving, or other windows would get no mouse input.
    EXPECT_NE(GetCapture(), b.hWnd());
    EXPECT_EQ(At(b.hWnd(), 10, 10), Rgb(247, 251, 255));
}

// Both handlers share one counter, so zero rules out either event. The face returns to normal even
// though the pointer is still over the button.
TEST_F(Button, ARightReleaseOverAHoveredButtonShowsTheNormalLookAndRaisesNothing) {
    ThemeScope theme(u"ZARAR");
    FlatButton& b = Add();
    b.SetStyle(FS::xLeadButton);
    int events = 0;
    b.Click = [&] { ++events; };
    b.LeftMouseButtonDown = [&] { ++events; };
    ShowHost();
    headless.MouseMove(b.hWnd(), 50, 15);
    headless.Click(b.hWnd(), 50, 15, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(b.Hover());
    EXPECT_EQ(At(b.hWnd(), 10, 10), Rgb(247, 251, 255));
}

TEST_F(Button, TheFourCornerPixelsAreCutFromTheWindow) {
    FlatButton& b = Add();
    ShowHost();
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first;
    // the test owns it and deletes it. ERROR would mean that the window has no region at all.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(b.hWnd(), rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 99, 0));
    EXPECT_FALSE(PtInRegion(rgn, 0, 29));
    EXPECT_FALSE(PtInRegion(rgn, 99, 29));
    // The direct neighbours of two corners are still inside, so the cut is one pixel and no more.
    EXPECT_TRUE(PtInRegion(rgn, 1, 0));
    EXPECT_TRUE(PtInRegion(rgn, 98, 29));
    DeleteObject(rgn);
}

TEST_F(Button, TheAccessKeyOfTheCaptionRaisesClick) {
    FlatButton& other = Add(u"other");
    FlatButton& b = host->Controls().Add<FlatButton>(u"cmdSave", {600, 1200, 1500, 450});
    // "&S" makes S the access key, while "&&" is a literal ampersand and must not count as one.
    b.SetCaption(u"保存(&S) && 关闭");
    int clicks = 0;
    b.Click = [&] { ++clicks; };
    ShowHost();
    // With the focus on another button, the click can only come from the form finding the access
    // key. Alt is held around S for the same reason: a plain S is no access key press.
    other.SetFocus();
    headless.KeyDown(VK_MENU);
    headless.PressKey('S');
    headless.KeyUp(VK_MENU);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Button, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
    FlatButton& ok = Add(u"cmdOK");
    FlatButton& cancel = host->Controls().Add<FlatButton>(u"cmdCancel", {2400, 600, 1500, 450});
    FlatButton& other = host->Controls().Add<FlatButton>(u"cmdOther", {600, 1200, 1500, 450});
    ok.SetDefault(true);
    cancel.SetCancel(true);
    int okClicks = 0, cancelClicks = 0, otherClicks = 0;
    ok.Click = [&] { ++okClicks; };
    cancel.Click = [&] { ++cancelClicks; };
    other.Click = [&] { ++otherClicks; };
    ShowHost();
    // The default button has the focus here, and Esc still has to reach the cancel button.
    ok.SetFocus();
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 0);
    other.SetFocus(); // a focused flat button takes Enter itself
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(okClicks, 0);
    other.SetEnabled(false);
    // The cancel button is focused and takes Enter itself, which brings its count from 1 to 2.
    cancel.SetFocus();
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(cancelClicks, 2);
}

TEST_F(Button, TheDefaultButtonHasAWiderFrame) {
    ThemeScope theme(u"ZARAR");
    FlatButton& b = Add();
    b.SetStyle(FS::xLeadButton);
    b.SetCaption(u"");
    ShowHost();
    // The normal frame is one pixel wide, so x = 1 already shows the face. As the default button
    // it grows to two pixels: x = 1 turns to the frame colour and x = 2 stays face.
    EXPECT_EQ(At(b.hWnd(), 1, 10), Rgb(247, 251, 255));
    b.SetDefault(true);
    headless.Pump();
    EXPECT_EQ(At(b.hWnd(), 1, 10), Rgb(200, 203, 206));
    EXPECT_EQ(At(b.hWnd(), 2, 10), Rgb(247, 251, 255));
}

TEST_F(Button, SelectedShowsTheHoverColoursWithATwoPixelUnderline) {
    FlatButton& b = Add();
    b.SetStyle(FS::xGreenButton);
    b.SetCaption(u"");
    b.SetSelected(true);
    ShowHost();
    b.Refresh();
    // No pointer has been moved, so the hover green comes from the selection alone. In a button 30
    // pixels high the underline fills rows 28 and 29, and row 27 must still be face.
    EXPECT_EQ(At(b.hWnd(), 10, 10), Rgb(21, 207, 91));
    EXPECT_EQ(At(b.hWnd(), 10, 28), Rgb(255, 255, 255));
    EXPECT_EQ(At(b.hWnd(), 10, 29), Rgb(255, 255, 255));
    EXPECT_EQ(At(b.hWnd(), 10, 27), Rgb(21, 207, 91));
}

TEST_F(Button, OnlyRefreshFollowsAThemeChange) {
    ThemeScope theme(u"ZARAR");
    FlatButton& b = Add();
    b.SetCaption(u"");
    b.SetStyle(FS::xLeadButton);
    ShowHost();
    // The button holds colours copied from the palette, so a new palette leaves it alone until
    // Refresh copies them again. The last probe follows Refresh without pumping messages.
    clsThemeColor::SetQuenselThemeColor(u"LEAD");
    InvalidateRect(b.hWnd(), nullptr, TRUE);
    headless.Pump();
    EXPECT_EQ(At(b.hWnd(), 10, 10), Rgb(247, 251, 255)); // a repaint keeps the colours
    b.Refresh();
    EXPECT_EQ(At(b.hWnd(), 10, 10), Rgb(24, 27, 42));
}

TEST_F(Button, TheIconStandsLeftOrRightOfTheCaptionOrAloneInTheMiddle) {
    const std::string red = Rgb(220, 0, 0);
    FlatButton& b = Add();
    b.SetStyle(FS::xGreenButton);
    b.SetIcon(SolidIcon(RGB(220, 0, 0)));
    b.SetCaption(u"");
    ShowHost();
    b.Refresh();
    EXPECT_EQ(At(b.hWnd(), 42, 7), red); // (100 - 16) / 2, (30 - 16) / 2
    EXPECT_EQ(At(b.hWnd(), 41, 7), Rgb(0, 194, 73));
    // The far corner of the 16-pixel icon: 42 + 15 = 57 and 7 + 15 = 22.
    EXPECT_EQ(At(b.hWnd(), 57, 22), red);
    b.SetCaption(u"确定");
    b.Refresh();
    // Beside a caption the icon keeps two pixels from its edge. On the left it starts at 2; on the
    // right it starts at 100 - 2 - 16 = 82 and ends at 97, leaving 98 as face.
    EXPECT_EQ(At(b.hWnd(), 2, 7), red);
    EXPECT_EQ(At(b.hWnd(), 1, 7), Rgb(0, 194, 73));
    b.SetIconRightAlign(true);
    b.Refresh();
    EXPECT_EQ(At(b.hWnd(), 82, 7), red);
    EXPECT_EQ(At(b.hWnd(), 97, 22), red);
    EXPECT_EQ(At(b.hWnd(), 98, 22), Rgb(0, 194, 73));
    headless.MouseDown(b.hWnd(), 50, 15); // pressed: (30 - 1 - 16) / 2 + 2 = 8 (halves to even)
    headless.Pump();
    EXPECT_EQ(At(b.hWnd(), 82, 8), red);
    EXPECT_NE(At(b.hWnd(), 82, 7), red);
}

TEST_F(Button, TheSystemFontStyleDrawsTheCaptionAtNinePoints) {
    // The theme name is not the point here: the scope's destructor also puts the font style back
    // to 0 after this test switches it to 1.
    ThemeScope theme(u"");
    FlatButton& b = host->Controls().Add<FlatButton>(u"cmdBig", {600, 600, 1500, 600}); // 100 × 40
    b.SetStyle(FS::xBigGreen);
    b.SetCaption(u"W");
    ShowHost();
    // Counts the pure white pixels in the middle column, which the centred W crosses, as a measure
    // of how tall the text is.
    auto inkRows = [&] {
        int rows = 0;
        for (int y = 0; y < 40; ++y) {
            rows += At(b.hWnd(), 50, y) == Rgb(255, 255, 255) ? 1 : 0;
        }
        return rows;
    };
    const int big = inkRows();
    clsThemeColor::SetCtlSuiteFontStyle(1);
    b.Refresh();
    const int small = inkRows();
    EXPECT_GT(big, small);
    // The lower bound keeps a caption that vanished altogether from passing as a small one.
    EXPECT_GT(small, 5);
}

TEST_F(Button, ADisabledButtonDrawsItsCaptionGrey) {
    FlatButton& b = Add();
    b.SetStyle(FS::xWhiteButton);
    b.SetCaption(u"WWWW");
    ShowHost();
    // Only exact matches in one row through the text count, so blended edge pixels are ignored.
    // The caption must lose its black pixels and show the same row in grey.
    auto count = [&](const std::string& colour) {
        int n = 0;
        for (int x = 20; x < 80; ++x) {
            n += At(b.hWnd(), x, 14) == colour ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(count(Rgb(0, 0, 0)), 10);
    b.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(b.hWnd()));
    EXPECT_EQ(count(Rgb(0, 0, 0)), 0);
    EXPECT_GT(count(Rgb(168, 168, 168)), 10);
}

} // namespace
} // namespace quensel::testing
