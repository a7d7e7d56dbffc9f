// The on/off switch on a fake form: where the switch, caption and prompt go
// in both alignments and with the button face, the click tolerance, the
// host's refusal in BeforeClick, the pictures it shows, and the property bag.
#include <gtest/gtest.h>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/drawing/xOnOff.h"

namespace quensel::testing {
namespace {

// Fixture for one switch on the fake host form. Its helper takes pixels and multiplies by 15 for
// the twips the host expects.
class Switch : public Hosted {
protected:
    // 120 × 24 pixels at (20, 20) of the form.
    xOnOff& Add(int w = 120, int h = 24) { return host->Controls().Add<xOnOff>(u"swtLock", {300, 300, w * 15.0, h * 15.0}); }
    void Paint(xOnOff& s) {
        s.Refresh();
        headless.Pump();
    }
};

// One layout case: the alignment, the button face and the switch rectangle expected in client
// pixels.
struct RectCase {
    int16_t rightAlignment;
    bool buttonStyle;
    RECT sw;
};

class SwitchRects : public Switch, public ::testing::WithParamInterface<RectCase> {};

TEST_P(SwitchRects, TheSwitchSitsWhereTheAlignmentPutsIt) {
    const RectCase& c = GetParam();
    xOnOff& s = Add();
    s.Caption = u"";
    s.ButtonStyle = c.buttonStyle;
    s.SetRightAlignment(c.rightAlignment);
    ShowHost();
    // The rectangle is worked out while painting, so the host has to be shown before it is read.
    EXPECT_EQ(s.SwitchRect(), c.sw);
}

// With the 38 by 20 picture and a margin of 2 the left edge is 120 - 38 - 2 = 80 and the top (24 -
// 20) / 2 = 2. The button face widens the margin to 8, giving 74 on the right side and 8 on the
// left.
INSTANTIATE_TEST_SUITE_P(Alignments, SwitchRects,
                         ::testing::Values(RectCase{0, false, {80, 2, 118, 22}}, RectCase{1, false, {2, 2, 40, 22}},
                                           RectCase{0, true, {74, 2, 112, 22}}, RectCase{1, true, {8, 2, 46, 22}}));

TEST_F(Switch, TheCaptionAndThePromptTakeTheirSides) {
    xOnOff& s = Add();
    s.Caption = u"锁定";
    s.BackColor = RGB(255, 255, 255);
    s.ForeColor = RGB(200, 0, 0);
    s.SetShowOnOffPrompt(true); // b = 2 + 12: the switch moves 12 to the left
    ShowHost();
    EXPECT_EQ(s.SwitchRect(), (RECT{68, 2, 106, 22}));
    // Counts the pixels in columns x0 to x1 - 1 that differ from the white background, over the
    // full height of 24.
    auto inked = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += headless.PixelAt(s.hWnd(), x, y) != RGB(255, 255, 255) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(inked(2, 26), 0) << "the caption at the left";
    // Columns 26 to 65 lie between the end of the caption and the switch at 68, so nothing may be
    // drawn there.
    EXPECT_EQ(inked(26, 66), 0);
    // The prompt's rectangle starts at 120 - 14 + 2 = 108 and runs to the right edge.
    EXPECT_GT(inked(108, 120), 0) << "the prompt word right of the switch";
    s.SetRightAlignment(1);
    headless.Pump();
    EXPECT_EQ(s.SwitchRect(), (RECT{2, 2, 40, 22}));
    EXPECT_GT(inked(94, 118), 0) << "the caption right-aligned";
    // On this side the prompt takes columns 42 to 53 and the caption ends at 118; the stretch
    // between them stays empty.
    EXPECT_EQ(inked(56, 92), 0);
}

TEST_F(Switch, TheOnAndOffPicturesShowAndAMissingOneLeavesTheBackground) {
    xOnOff& s = Add();
    s.Caption = u"";
    s.BackColor = RGB(255, 255, 255);
    ShowHost();
    const HWND h = s.hWnd();
    // The knob is white at the left when off; the pill is blue there when on.
    const COLORREF offLeft = headless.PixelAt(h, 90, 12);
    s.SetValue(static_cast<xOnOffConstants>(5)); // any value but 0 is on
    headless.Pump();
    const COLORREF onLeft = headless.PixelAt(h, 90, 12);
    EXPECT_EQ(offLeft, RGB(255, 255, 255));
    // Blue has to lead red by more than 80, which tells the pill from white or grey without fixing
    // its exact shade.
    EXPECT_GT(GetBValue(onLeft), GetRValue(onLeft) + 80) << Text(onLeft);
    // Size 9 has no picture, so width and height count as 0: the left edge is 120 - 0 - 2 = 118
    // and the top 24 / 2 = 12, an empty rectangle.
    s.SetSwithcIconSize(static_cast<xSwitchIconSize>(9));
    headless.Pump();
    EXPECT_EQ(s.SwitchRect(), (RECT{118, 12, 118, 12}));
    EXPECT_EQ(headless.PixelAt(h, 90, 12), RGB(255, 255, 255));
}

// A press and a release column, both at row 12, and whether the pair has to count as a click.
struct ReleaseCase {
    int pressX, releaseX;
    bool clicks;
};

class Releases : public Switch, public ::testing::WithParamInterface<ReleaseCase> {};

// A release within 6 pixels of the press on the switch clicks; 7 pixels off does not.
TEST_P(Releases, AReleaseClicksOnlyNearThePressAndOnTheSwitch) {
    const ReleaseCase& c = GetParam();
    xOnOff& s = Add();
    int before = 0, clicks = 0;
    s.BeforeClick = [&](bool&) { ++before; };
    s.Click = [&] { ++clicks; };
    ShowHost();
    headless.MouseDown(s.hWnd(), c.pressX, 12);
    headless.MouseUp(s.hWnd(), c.releaseX, 12);
    headless.Pump();
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    // A release that does not count must not ask the host either: BeforeClick and Click come in
    // pairs here.
    EXPECT_EQ(before, clicks);
    EXPECT_EQ(s.Value(), c.clicks ? xOnOffConstants::xOn : xOnOffConstants::xOff);
}

// The switch covers columns 80 to 118. 97 is still on it but 7 pixels from the press; 82 is on it
// and 6 from a press beside it; 76 is near enough to 70 but left of the switch.
INSTANTIATE_TEST_SUITE_P(Tolerance, Releases,
                         ::testing::Values(ReleaseCase{90, 96, true}, ReleaseCase{90, 97, false},
                                           ReleaseCase{76, 82, true}, // pressed beside, released on it
                                           ReleaseCase{70, 76, false}));

TEST_F(Switch, ACancelledBeforeClickKeepsTheValueAndRaisesNoClick) {
    xOnOff& s = Add();
    int clicks = 0;
    s.BeforeClick = [&](bool& cancel) { cancel = true; };
    s.Click = [&] { ++clicks; };
    ShowHost();
    headless.Click(s.hWnd(), 90, 12);
    headless.Pump();
    EXPECT_EQ(s.Value(), xOnOffConstants::xOff);
    EXPECT_EQ(clicks, 0);
    // With the refusal removed, the same click now has to go through.
    s.BeforeClick = nullptr;
    s.SetValue(static_cast<xOnOffConstants>(5));
    headless.Advance(1000);
    headless.Click(s.hWnd(), 90, 12);
    headless.Pump();
    EXPECT_EQ(s.Value(), xOnOffConstants::xOff) << "5 counts as on: a click turns it off";
    EXPECT_EQ(clicks, 1);
}

TEST_F(Switch, TheBagWritesOnlyWhatDiffersFromItsDefaults) {
    xOnOff& s = Add();
    EXPECT_EQ(s.Caption, u"swtLock");
    EXPECT_FALSE(s.FontBold);
    s.Parameter = u"lock";
    s.SetValue(xOnOffConstants::xOn);
    s.SetOnOffPromptMode(xOnOffPromptConstants::xYesNo);
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"swtLock");
    ASSERT_NE(saved, nullptr);
    // A new control starts with FontBold False while the bag assumes True for a missing key, so
    // False has to be written or it would come back as True.
    EXPECT_TRUE(saved->Contains(u"FontBold")) << "False differs from the bag's True";
    EXPECT_FALSE(saved->Contains(u"SwithcIconSize"));
    xOnOff& copy = host->Controls().Add<xOnOff>(u"swtCopy", {0, 0, 1800, 360}, saved);
    EXPECT_EQ(copy.Parameter, u"lock");
    EXPECT_EQ(copy.Value(), xOnOffConstants::xOn);
    EXPECT_EQ(copy.OnOffPromptMode(), xOnOffPromptConstants::xYesNo);
    EXPECT_FALSE(copy.FontBold);
    // A bag with one entry that does not convert to a number and no others: the entry falls back
    // to Off, and each missing key to the bag's default.
    container::PropertyBag damaged;
    damaged.WriteProperty(u"Value", container::Variant(std::u16string(u"on?")));
    xOnOff& bare = host->Controls().Add<xOnOff>(u"swtBare", {0, 0, 1800, 360}, &damaged);
    EXPECT_EQ(bare.Value(), xOnOffConstants::xOff);
    // True here and False on a new control: a missing key takes the bag's default, not the one a
    // fresh control starts with.
    EXPECT_TRUE(bare.FontBold);
    EXPECT_EQ(bare.SwithcIconSize(), xSwitchIconSize::xSwitchIcon20);
    EXPECT_EQ(bare.BackColor, mdlDeclare::TranslateColor(static_cast<int32_t>(host->AmbientFor(bare).BackColor())))
        << "the ambient system colour, translated";
}

} // namespace
} // namespace quensel::testing
