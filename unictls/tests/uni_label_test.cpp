// The label: where its caption is drawn for each alignment and wrapping, its
// colours on the themes, what repaints at once, its events and its bag.
#include <gtest/gtest.h>

#include "testing/PixelCompare.h"
#include "unictls/BagText.h"
#include "unictls/mdlThemeColor.h"
#include "unictls/tests/UniTestSupport.h"

namespace {

using lintavo::UniLabel;
using unitest::Hosted;
namespace theme = lintavo::mdlThemeColor;

// Measures labels by the pixels they leave on the host form. Area finds the label within the
// form's bitmap, Ink searches that part for anything that differs from the back colour, and At
// reads a single pixel.
class Label : public Hosted {
protected:
    // The label's pixels as they are on the form, in label coordinates.
    gdi::Rect Ink(const UniLabel& label, COLORREF back) {
        // Without a bitmap the result is an empty rectangle, the same as for a label without ink,
        // so callers that need ink have to check for that first.
        const gdi::Bitmap* pixels = headless.Pixels(host->hWnd());
        if (!pixels) {
            return {};
        }
        gdi::Rect area = Area(label);
        gdi::Rect ink = testsupport::InkBounds(*pixels, area, back);
        // An empty result is returned as it is, since shifting it by the label's origin would give
        // it a meaningless position.
        if (ink.IsEmpty()) {
            return ink;
        }
        return {ink.left - area.left, ink.top - area.top, ink.right - area.left, ink.bottom - area.top};
    }
    // Both client origins are taken to screen coordinates and subtracted. With the label's at
    // (120, 96) and the form's at (100, 80), the area starts at (20, 16); the client size then
    // gives the right and bottom edges.
    gdi::Rect Area(const UniLabel& label) {
        POINT at{0, 0}, origin{0, 0};
        ClientToScreen(label.hWnd(), &at);
        ClientToScreen(host->hWnd(), &origin);
        RECT r;
        GetClientRect(label.hWnd(), &r);
        return {at.x - origin.x, at.y - origin.y, at.x - origin.x + r.right, at.y - origin.y + r.bottom};
    }
    // Takes label coordinates directly, unlike the form's bitmap, which needs the offset from
    // Area.
    COLORREF At(const UniLabel& label, int x, int y) { return headless.PixelAt(label.hWnd(), x, y); }
};

struct AlignmentCase {
    const char* label;
    int16_t alignment;
    int left, right; // where the ink may lie (label pixels, 200 wide)
};

void PrintTo(const AlignmentCase& c, std::ostream* os) {
    *os << c.label;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from Hosted.
class Alignments : public Label, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(Alignments, PlaceTheCaptionOnOneCentredLine) {
    const AlignmentCase& c = GetParam();
    UniLabel& label = AddLabel();
    Show();
    label.SetCaption(u"中文²");
    label.SetAlignment(c.alignment);
    // White is the default theme's back colour, so whatever differs from it counts as caption.
    gdi::Rect ink = Ink(label, RGB(255, 255, 255));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, c.left);
    EXPECT_LE(ink.right, c.right);
    // The expected middle is 12 pixels down. Ink from 5 to 18 gives 23 / 2 = 11, one pixel off and
    // within the tolerance of 3, which leaves room for the shapes of the glyphs.
    EXPECT_LE(std::abs((ink.top + ink.bottom) / 2 - 12), 3) << "vertically centred";
}

// The ranges do not overlap, so each caption can pass only at its own side. The value 5 is none of
// the three alignments and must land in the range of 0.
INSTANTIATE_TEST_SUITE_P(Label, Alignments,
                         ::testing::Values(AlignmentCase{"Left", 0, 0, 50},
                                           AlignmentCase{"Centred", 1, 70, 130},
                                           AlignmentCase{"Right", 2, 150, 200},
                                           AlignmentCase{"OtherValuesDrawLeft", 5, 0, 50}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Label, ALongCaptionStaysOnOneLineUnlessMultiLineWrapsIt) {
    UniLabel& label = AddLabel(u"Label1", nullptr, {300, 900, 1500, 900}); // 100 × 60 pixels
    Show();
    label.SetCaption(u"材料 调差 价格 信息 单位");
    gdi::Rect one = Ink(label, RGB(255, 255, 255));
    // The height bound proves a single line, while ink reaching pixel 96 of 100 proves that the
    // text was too long and not just short enough to fit.
    EXPECT_LE(one.Height(), 16);
    EXPECT_GE(one.right, 96) << "cut at the right edge";
    label.SetMultiLine(true);
    // Makes the label paint with the new setting before its pixels are measured again.
    label.Refresh();
    gdi::Rect wrapped = Ink(label, RGB(255, 255, 255));
    EXPECT_GT(wrapped.Height(), one.Height() + 8) << "two lines or more";
}

TEST_F(Label, TheBackColourIsTheThemesWhileNegativeAndShowsAtTheNextPainting) {
    UniLabel& label = AddLabel();
    Show();
    // The property keeps reading -1 although the label is painted in the theme's colour.
    EXPECT_EQ(label.BackColor(), -1);
    // Pixel (190, 2) lies near the top right corner, clear of a left-aligned caption, so it shows
    // the plain background.
    EXPECT_EQ(At(label, 190, 2), RGB(255, 255, 255));
    lintavo::clsThemeColor::SetLintavoThemeColor(u"SKY");
    label.Refresh();
    EXPECT_EQ(At(label, 190, 2), static_cast<COLORREF>(theme::UniBackColor));

    label.SetBackColor(RGB(10, 200, 30));
    EXPECT_EQ(At(label, 190, 2), static_cast<COLORREF>(theme::UniBackColor)) << "not repainted yet";
    label.SetCaption(u"x"); // repaints at once
    EXPECT_EQ(At(label, 190, 2), RGB(10, 200, 30));
}

class LabelFields : public Label, public ::testing::WithParamInterface<std::u16string> {};

// A label left at its default colours fills with the theme's back colour; its
// caption has to read there (3:1 at least), the deep blue SKY field included.
TEST_P(LabelFields, TheDefaultCaptionReadsOnTheLabelsField) {
    // The theme is set before the label exists, so the label takes its default colours under that
    // theme.
    lintavo::clsThemeColor::SetLintavoThemeColor(GetParam());
    UniLabel& label = AddLabel();
    Show();
    label.SetCaption(u"中中中中");
    const gdi::Bitmap* pixels = headless.Pixels(host->hWnd());
    ASSERT_NE(pixels, nullptr);
    const COLORREF field = static_cast<COLORREF>(theme::UniBackColor);
    // The contrast is measured against this colour, so the test stops if the label is not filled
    // with it.
    ASSERT_EQ(At(label, 190, 2), field);
    EXPECT_GE(testsupport::InkContrast(*pixels, Area(label), field), 3.0)
        << "caption " << testsupport::ColorText(static_cast<COLORREF>(label.ForeColor())) << " on "
        << testsupport::ColorText(field);
}

INSTANTIATE_TEST_SUITE_P(Themes, LabelFields, ::testing::ValuesIn(unitest::ThemeNames()),
                         unitest::ThemeLabel);

TEST_F(Label, ADisabledLabelDrawsItsCaptionInTheGreyTextColour) {
    UniLabel& label = AddLabel();
    Show();
    label.SetCaption(u"中中中中");
    label.SetEnabled(false);
    label.Refresh();
    const gdi::Bitmap* pixels = headless.Pixels(host->hWnd());
    ASSERT_NE(pixels, nullptr);
    gdi::Rect area = Area(label);
    // Ink, but none darker than the grey text (smoothed edges lie between it and white).
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // Starts at the sum for white, 765, and falls to the darkest pixel found.
    int darkest = 255 * 3;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            COLORREF c = testsupport::Probe(*pixels, x, y);
            darkest = std::min(darkest, GetRValue(c) + GetGValue(c) + GetBValue(c));
        }
    }
    EXPECT_GE(darkest, GetRValue(grey) + GetGValue(grey) + GetBValue(grey));
    // A sum below 600 shows that a caption was drawn at all; a blank label would leave 765 and
    // pass the check above.
    EXPECT_LT(darkest, 3 * 200);
}

TEST_F(Label, ColoursFollowTheDarkThemeRulesAndSystemColoursReadBackAsRgb) {
    lintavo::clsThemeColor::SetLintavoThemeColor(u"BLACK");
    UniLabel& label = AddLabel();
    UniLabel& own = AddLabel(u"Own");
    // Only this label keeps colours of its own. The other one gets the same black and white, but
    // reads back the dark theme's colours.
    own.SetUseSelfDefinedColor(true);
    label.SetForeColor(0);
    label.SetBackColor(0xFFFFFF);
    own.SetForeColor(0);
    own.SetBackColor(0xFFFFFF);
    EXPECT_EQ(label.ForeColor(), theme::UniForeColor);
    EXPECT_EQ(label.BackColor(), theme::UniBackColor);
    EXPECT_EQ(own.ForeColor(), 0);
    EXPECT_EQ(own.BackColor(), 0xFFFFFF);
    // Index 8 with the high bit set is COLOR_WINDOWTEXT; it reads back as the resolved colour and
    // not as the index.
    own.SetForeColor(0x80000008);
    EXPECT_EQ(own.ForeColor(), static_cast<int32_t>(GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(Label, APressGivesItsButtonToClickAndDblClick) {
    UniLabel& label = AddLabel();
    Show();
    std::vector<std::u16string> log;
    // Button and shift state share one number: the left button alone gives 1, and with a shift
    // state of 1 it would give 11.
    label.MouseDown = [&](int16_t& b, int16_t& s) {
        log.push_back(u"MouseDown " + base::CStr(int64_t{b + 10 * s}));
    };
    label.Click = [&](int16_t& b) { log.push_back(u"Click " + base::CStr(int64_t{b})); };
    label.DblClick = [&](int16_t& b) { log.push_back(u"DblClick " + base::CStr(int64_t{b})); };
    label.MouseUp = [&](int16_t& b, int16_t&) { log.push_back(u"MouseUp " + base::CStr(int64_t{b})); };
    headless.Click(label.hWnd(), 10, 10);
    // The second click at the same place makes a double click: its press raises DblClick in place
    // of MouseDown, and its release raises MouseUp without another Click.
    headless.Click(label.hWnd(), 10, 10);
    headless.Pump();
    EXPECT_EQ(log, (std::vector<std::u16string>{u"MouseDown 1", u"MouseUp 1", u"Click 1", u"DblClick 1",
                                                u"MouseUp 1"}));
}

TEST_F(Label, ASavedLabelKeepsItsCaptionAndDefaultsWriteNoColourKeys) {
    UniLabel& label = AddLabel();
    label.SetCaption(u"中文材料m\u00B2");
    label.SetAlignment(1);
    label.SetMultiLine(true);
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"Label1");
    ASSERT_NE(saved, nullptr);
    // The list must match in full and in order, so it also proves that BackColor and
    // UseSelfDefinedColor are not written while they hold their defaults.
    EXPECT_EQ(saved->Keys(), (std::vector<std::u16string>{u"Font", u"ForeColor", u"Caption", u"Enabled",
                                                          u"Alignment", u"Multiline"}));
    EXPECT_EQ(saved->ReadProperty(u"Caption", u""), lintavo::StrToUtf8(u"中文材料m\u00B2"));

    // Builds a second label from the first one's bag, which checks reading as well as writing.
    UniLabel& again = AddLabel(u"Again", saved);
    EXPECT_EQ(again.Caption(), u"中文材料m\u00B2");
    EXPECT_EQ(again.Alignment(), 1);
    EXPECT_TRUE(again.MultiLine());
    again.SetBackColor(RGB(1, 2, 3));
    again.SetUseSelfDefinedColor(true);
    host->SaveAll();
    // The fallback of -1 differs from the stored colour, so a missing key fails here and is not
    // hidden by the default.
    EXPECT_EQ(host->Stored(u"Again")->ReadProperty(u"BackColor", int32_t{-1}),
              static_cast<int32_t>(RGB(1, 2, 3)));
    EXPECT_TRUE(host->Stored(u"Again")->ReadProperty(u"UseSelfDefinedColor", false));
}

TEST_F(Label, AlignmentWritesRepaintAndNotifyOnlyWhenTheyChange) {
    UniLabel& label = AddLabel();
    Show();
    // Drops the notifications from the set-up, so the list holds only what follows.
    host->ClearChangedProperties();
    // The alignment is 0 already, so this write must add no entry; the one Alignment entry comes
    // from the next line.
    label.SetAlignment(0);
    label.SetAlignment(2);
    label.SetCaption(u"c");
    label.SetEnabled(false);
    EXPECT_EQ(host->ChangedProperties(),
              (std::vector<std::u16string>{u"Label1.Alignment", u"Label1.Caption", u"Label1.Enabled"}));
}

} // namespace
