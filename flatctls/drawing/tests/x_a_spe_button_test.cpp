// The speed button on a fake form: its gradients by their pixels in each
// state, the themed normal face, the bottom line, NoFocus, Click and the
// minimum size.
#include <gtest/gtest.h>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/drawing/xASpeButton.h"
#include "platform/gdi/Fonts.h"

namespace quensel::testing {
namespace {

// Fixture for one button on the fake host form. Column 40 is the middle of an 80-pixel button, and
// both samplers read there, clear of the left and right edges.
class SpeedButton : public Hosted {
protected:
    // 80 × 24 pixels; the face runs one pixel below the control.
    xASpeButton& Add(double width = 1200, double height = 360) {
        // Positions and sizes are in twips, 15 to the pixel: 1200 by 360 gives the 80 by 24 pixels
        // that the sampled coordinates rely on.
        xASpeButton& b = host->Controls().Add<xASpeButton>(u"spe", {600, 600, width, height});
        // A new button takes its name as caption; left in place, its letters could cover the
        // sampled column 40.
        b.SetCaption(u"");
        return b;
    }
    // Row 2 is the first gradient row, as rows 0 and 1 of the normal face are its two lines.
    std::string Top(xASpeButton& b) { return At(b.hWnd(), 40, 2); }
    // Row 22 stays one above row 23, where the bottom line goes when it is switched on.
    std::string Bottom(xASpeButton& b) { return At(b.hWnd(), 40, 22); }
};

TEST_F(SpeedButton, CheckedHoverAndPressedFacesRunTheirGradients) {
    ThemeScope theme(u"LEAD");
    xASpeButton& b = Add();
    b.SetChecked(true);
    ShowHost();
    EXPECT_EQ(Top(b), Rgb(238, 182, 108));
    EXPECT_EQ(Bottom(b), Rgb(238, 129, 62));

    headless.MouseMove(b.hWnd(), 40, 12);
    headless.Pump();
    EXPECT_TRUE(b.Active());
    EXPECT_EQ(Top(b), Rgb(238, 205, 154));
    EXPECT_EQ(Bottom(b), Rgb(238, 227, 193));

    headless.MouseDown(b.hWnd(), 40, 12);
    headless.Pump();
    EXPECT_TRUE(b.PressedInside());
    // Pressed uses the two checked colours with their ends swapped: (238, 129, 62) was the bottom
    // above and is now the top.
    EXPECT_EQ(Top(b), Rgb(238, 129, 62));
    EXPECT_EQ(Bottom(b), Rgb(238, 182, 108));
    // Dragged out with the button held: still active, the hover gradient.
    headless.MouseMove(b.hWnd(), 300, 12);
    // Column 300 lies far outside the 80-pixel width, so only the held button keeps the control
    // active; the release out there ends that.
    headless.Pump();
    EXPECT_FALSE(b.PressedInside());
    EXPECT_EQ(Top(b), Rgb(238, 205, 154));
    headless.MouseUp(b.hWnd(), 300, 12);
    headless.Pump();
    EXPECT_FALSE(b.Active());
}

// The expected colours of rows 0, 1 and 2 under one theme; the label serves only as the test's
// name.
struct FaceCase {
    const char* label;
    const char16_t* theme;
    std::string line0, line1, gradientTop;
};

class SpeedFace : public SpeedButton, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(SpeedFace, TheNormalFaceHasTwoLinesOverTheLightGradient) {
    const FaceCase& c = GetParam();
    ThemeScope theme(c.theme);
    xASpeButton& b = Add();
    ShowHost();
    EXPECT_EQ(At(b.hWnd(), 40, 0), c.line0);
    EXPECT_EQ(At(b.hWnd(), 40, 1), c.line1);
    EXPECT_EQ(Top(b), c.gradientTop);
}

// The label becomes part of the generated test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Themes, SpeedFace,
                         ::testing::Values(FaceCase{"Lead", u"LEAD", Rgb(106, 107, 120), Rgb(172, 173, 180),
                                                    Rgb(24, 27, 42)},
                                           FaceCase{"Zarar", u"ZARAR", Rgb(175, 178, 206), Rgb(210, 212, 228),
                                                    Rgb(237, 244, 250)}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SpeedButton, TheLightGradientEndsAtTheLightenedColourBelowTheControl) {
    ThemeScope theme(u"LEAD");
    // 2 pixels high face rows 2 .. 24 (23 rows): the last visible row is one step short of the end.
    xASpeButton& b = Add();
    ShowHost();
    // Row 23 is 21 of the 22 steps from row 2 to row 24. Red has risen from 24 to about 57 there
    // and blue from 42 to about 72; the ranges allow one either way for rounding.
    const COLORREF last = headless.PixelAt(b.hWnd(), 40, 23);
    EXPECT_GE(GetRValue(last), 56);
    EXPECT_LE(GetRValue(last), 58);
    EXPECT_GE(GetBValue(last), 71);
    EXPECT_LE(GetBValue(last), 73);
}

TEST_F(SpeedButton, TheBottomLineIsDrawnOnlyOnTheNormalFace) {
    ThemeScope theme(u"LEAD");
    xASpeButton& b = Add();
    b.SetDrawTabBottomBorder(true);
    ShowHost();
    b.ForceRefresh();
    EXPECT_EQ(At(b.hWnd(), 40, 23), Rgb(13, 16, 36));
    headless.MouseMove(b.hWnd(), 40, 12);
    headless.Pump();
    // Hover replaces the whole normal face, so the line's colour has to be gone from the same
    // pixel.
    EXPECT_NE(At(b.hWnd(), 40, 23), Rgb(13, 16, 36));
}

TEST_F(SpeedButton, FlatStyleFillsTheFaceWithTheLightColour) {
    ThemeScope theme(u"ZARAR");
    xASpeButton& b = Add();
    b.SetFlatStyle(true);
    ShowHost();
    b.ForceRefresh();
    // Row 0 holds the colour that starts the Zarar gradient in the face cases, so the upper line
    // (175, 178, 206) is not drawn in flat style.
    EXPECT_EQ(At(b.hWnd(), 40, 0), Rgb(237, 244, 250));
    EXPECT_EQ(Bottom(b), Rgb(237, 244, 250));
}

TEST_F(SpeedButton, ALeftClickRaisesClickAndOtherButtonsDoNot) {
    xASpeButton& b = Add();
    int clicks = 0;
    b.Click = [&] { ++clicks; };
    ShowHost();
    headless.Click(b.hWnd(), 40, 12, user::MouseButton::Right);
    headless.Pump();
    EXPECT_EQ(clicks, 0);
    // Time passes between the clicks so that the left one stands by itself and is not taken as the
    // second half of a double click.
    headless.Advance(1000);
    headless.Click(b.hWnd(), 40, 12);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
    // The release at (40, 12) is still inside the button, yet the finished click leaves it
    // inactive.
    EXPECT_FALSE(b.Active());
}

TEST_F(SpeedButton, NoFocusShowsNoHoverNoPressAndRaisesNoClick) {
    ThemeScope theme(u"LEAD");
    xASpeButton& b = Add();
    b.SetNoFocus(true);
    int clicks = 0;
    b.Click = [&] { ++clicks; };
    ShowHost();
    headless.MouseMove(b.hWnd(), 40, 12);
    headless.Click(b.hWnd(), 40, 12);
    headless.Pump();
    EXPECT_FALSE(b.Active());
    // This is the Lead value of the normal face's gradient top, so neither the hover nor the
    // pressed face was left behind.
    EXPECT_EQ(Top(b), Rgb(24, 27, 42));
    EXPECT_EQ(clicks, 0);
}

TEST_F(SpeedButton, ASmallSizeIsRaisedToSixteenByEightPixels) {
    // 60 twips are 4 pixels each way. Both sides are raised: the height to 240 twips, 16 pixels,
    // and the width to 120 twips, 8 pixels.
    xASpeButton& b = Add(60, 60);
    EXPECT_EQ(b.Height(), 240);
    EXPECT_EQ(b.Width(), 120);
    const SIZE s{8, 16};
    RECT r;
    GetClientRect(b.hWnd(), &r);
    EXPECT_EQ(r.right, s.cx);
    EXPECT_EQ(r.bottom, s.cy);
}

TEST_F(SpeedButton, ANewButtonTakesTheFieldBackColourAndTheDefaultFont) {
    ThemeScope theme(u"LEAD");
    // Added without the fixture's helper, which would have emptied the caption checked next.
    xASpeButton& b = host->Controls().Add<xASpeButton>(u"spePrint", {0, 0, 1200, 360});
    EXPECT_EQ(b.Caption(), u"spePrint");
    EXPECT_EQ(Text(b.BackColor()), Rgb(38, 42, 69));
    EXPECT_EQ(b.Font()->Name(), u"宋体");
    EXPECT_EQ(b.Font()->Size(), 9);
}

TEST_F(SpeedButton, TheIconStandsLeftOfTheCaptionOrInTheMiddle) {
    const std::string red = Rgb(220, 0, 0);
    xASpeButton& b = Add();
    b.SetIcon(SolidIcon(RGB(220, 0, 0)));
    ShowHost();
    b.ForceRefresh();
    EXPECT_EQ(At(b.hWnd(), 32, 4), red); // (80 - 16) / 2, (25 - 16) / 2 halves to even
    // A 16-pixel icon starting at (32, 4) ends at column 47 and row 19, so column 48 must already
    // be free of it.
    EXPECT_EQ(At(b.hWnd(), 47, 19), red);
    EXPECT_NE(At(b.hWnd(), 48, 19), red);
    b.SetCaption(u"关闭");
    b.ForceRefresh();
    // With a caption the icon moves to column 2 and covers columns 2 to 17; its old place in the
    // middle is given up.
    EXPECT_EQ(At(b.hWnd(), 2, 4), red);
    EXPECT_EQ(At(b.hWnd(), 17, 19), red);
    EXPECT_NE(At(b.hWnd(), 32, 4), red);
    b.SetEnabled(false); // greyed: no longer in its own colour
    EXPECT_NE(At(b.hWnd(), 10, 10), red);
}

TEST_F(SpeedButton, ADisabledButtonDrawsItsCaptionInTheGreyTextColour) {
    xASpeButton& b = Add();
    b.SetCaption(u"WWWW");
    ShowHost();
    b.SetEnabled(false);
    const std::string grey = Text(GetSysColor(COLOR_GRAYTEXT));
    int n = 0;
    // Counts exact matches along one row through the letters. Edge pixels blended with the face do
    // not count, hence a threshold of 10 among 40 columns and no exact number.
    for (int x = 20; x < 60; ++x) {
        n += At(b.hWnd(), x, 12) == grey ? 1 : 0;
    }
    EXPECT_GT(n, 10);
}

} // namespace
} // namespace quensel::testing
