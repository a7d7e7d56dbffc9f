// The theme palette by theme name, the Office 2016 grey and when it changes,
// and the per-thread state of the library-wide values.
#include <gtest/gtest.h>

#include "gridlib/services/clsThemeColor.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/gdi/Color.h"

namespace tavorin::testing {
namespace {

namespace theme = mdlThemeColor;

struct PaletteCase {
    const char* label;
    const char16_t* name;
    int32_t dark, light, border, back, fore, fore2;
};

class ThemePalette : public ::testing::TestWithParam<PaletteCase> {};

// The colours are set through the host but read back both from mdlThemeColor and through the
// host's getters, which must agree. ThemeName keeps the caller's spelling, such as DarkBlue,
// although the lookup ignores case, so code that compares the name has to ignore case as well.
TEST_P(ThemePalette, SetsTheSixColoursOfItsRowAndTheHeaderCopy) {
    const PaletteCase& c = GetParam();
    clsThemeColor host;
    // The 1 differs from the light colour of each row, so the later check shows that setting a
    // theme overwrites a header colour chosen earlier.
    theme::GlobalLightColor2 = 1; // a header colour set by a grid before
    host.SetTavorinThemeColor(c.name);
    EXPECT_EQ(theme::ThemeName, c.name) << "kept as given";
    EXPECT_EQ(theme::GlobalDarkColor, c.dark);
    EXPECT_EQ(theme::GlobalLightColor, c.light);
    EXPECT_EQ(theme::GlobalBorderColor, c.border);
    EXPECT_EQ(theme::GlobalBackColor, c.back);
    EXPECT_EQ(theme::GlobalForeColor, c.fore);
    EXPECT_EQ(theme::GlobalForeColor2, c.fore2);
    EXPECT_EQ(theme::GlobalLightColor2, c.light);
    EXPECT_EQ(host.GetGlobalDarkColor(), c.dark);
    EXPECT_EQ(host.GetGlobalLightColor(), c.light);
    EXPECT_EQ(host.GetGlobalBorderColor(), c.border);
}

constexpr int32_t W = RGB(255, 255, 255);
// Rows of the default palette: any name the table does not hold.
#define DEFAULT_ROW RGB(163, 165, 188), RGB(234, 236, 245), RGB(158, 162, 165), W, 0, 0

// Case is ignored but blanks are not trimmed, so "ZARAR " falls to the default palette just as
// PURPLE does, without any error. DEFAULT_ROW stands for six separate initialisers, which a single
// constant could not supply.
INSTANTIATE_TEST_SUITE_P(
    Themes, ThemePalette,
    ::testing::Values(
        PaletteCase{"Blue", u"BLUE", RGB(167, 196, 210), RGB(216, 229, 243), RGB(126, 130, 176), W, 0, 0},
        PaletteCase{"DarkBlueInMixedCase", u"DarkBlue", RGB(167, 196, 210), RGB(216, 229, 243),
                    RGB(126, 130, 176), W, 0, 0},
        PaletteCase{"Win7", u"WIN7", RGB(153, 181, 209), RGB(220, 231, 245), RGB(130, 147, 170), W, 0, 0},
        PaletteCase{"Black", u"BLACK", RGB(56, 56, 56), RGB(106, 106, 106), RGB(18, 18, 18),
                    RGB(118, 118, 118), RGB(226, 226, 226), 0},
        PaletteCase{"Lead", u"LEAD", RGB(24, 27, 42), RGB(24, 27, 42), RGB(13, 16, 36), RGB(38, 42, 69),
                    RGB(128, 138, 198), RGB(158, 168, 228)},
        PaletteCase{"Sky", u"SKY", RGB(32, 37, 132), RGB(32, 37, 132), RGB(13, 15, 53), RGB(37, 44, 154),
                    RGB(138, 168, 225), RGB(168, 198, 255)},
        PaletteCase{"Golden", u"GOLDEN", RGB(217, 136, 0), RGB(240, 150, 0), RGB(133, 80, 1),
                    RGB(255, 169, 20), 0, 0},
        PaletteCase{"ZararInSmallLetters", u"zarar", RGB(167, 196, 210), RGB(237, 244, 250),
                    RGB(126, 130, 176), RGB(247, 251, 255), RGB(46, 66, 76), RGB(66, 86, 96)},
        PaletteCase{"Olive", u"OLIVE", RGB(166, 178, 138), RGB(196, 208, 168), RGB(86, 106, 48),
                    RGB(214, 226, 196), RGB(6, 6, 8), RGB(6, 6, 8)},
        PaletteCase{"GlossGreen", u"GLOSSGREEN", RGB(26, 116, 106), RGB(56, 146, 136), RGB(36, 108, 98),
                    RGB(71, 173, 159), RGB(6, 6, 8), RGB(6, 6, 8)},
        PaletteCase{"Luxury", u"LUXURY", RGB(68, 178, 198), RGB(98, 208, 228), RGB(60, 135, 148),
                    RGB(111, 224, 246), RGB(6, 6, 8), RGB(6, 6, 8)},
        PaletteCase{"DarkHasWhiteBackAndSecondText", u"dark", RGB(16, 16, 16), RGB(66, 66, 66), RGB(6, 6, 6),
                    W, 0, W},
        PaletteCase{"NameWithATrailingBlankIsNoName", u"ZARAR ", DEFAULT_ROW},
        PaletteCase{"UnknownName", u"PURPLE", DEFAULT_ROW}, PaletteCase{"EmptyName", u"", DEFAULT_ROW}),
    [](const auto& info) { return std::string(info.param.label); });

struct GreyCase {
    int16_t whiteMode;
    int32_t grey;
};

class Office2016Grey : public ::testing::TestWithParam<GreyCase> {};

TEST_P(Office2016Grey, ChangesOnlyWhenThePaletteIsComputedAgain) {
    clsThemeColor host;
    // Starts from another mode, 1 for the row with 0 and 0 for the others, so that the grey before
    // differs from the expected one in each row. Otherwise a setter that changed the grey at once
    // would go unnoticed.
    host.SetTavorinOffice2016WhiteMode(GetParam().whiteMode == 0 ? int16_t{1} : int16_t{0});
    host.SetTavorinThemeColor(u"LEAD");
    const int32_t before = theme::Office2016GrayColor;
    host.SetTavorinOffice2016WhiteMode(GetParam().whiteMode);
    EXPECT_EQ(theme::Office2016GrayColor, before) << "the setter only stores the mode";
    // Setting the same theme name again is not skipped as a repeat; this call is what makes the
    // stored mode take effect.
    host.SetTavorinThemeColor(u"LEAD");
    EXPECT_EQ(theme::Office2016GrayColor, GetParam().grey);
}

// Mode 2 gives (38, 42, 69), the back colour of LEAD in the palette rows, so this value belongs to
// the theme the test sets. Mode -1 ends at the same grey as 3.
INSTANTIATE_TEST_SUITE_P(WhiteModes, Office2016Grey,
                         ::testing::Values(GreyCase{0, RGB(98, 98, 98)}, GreyCase{1, RGB(255, 255, 255)},
                                           GreyCase{2, RGB(38, 42, 69)}, GreyCase{3, RGB(237, 244, 250)},
                                           GreyCase{-1, RGB(237, 244, 250)}));

// A new thread starts with zeros and no theme name, whatever other threads have set, so it must
// compute the palette itself before it paints or its colours are black. The check needs a fresh
// thread because the test's own has already been given LEAD.
TEST(ThemeState, IsPerThreadAndBlackUntilFirstComputed) {
    clsThemeColor host;
    host.SetTavorinThemeColor(u"LEAD");
    host.SetTavorinFlatMode(true);
    host.SetTavorinRowHeight(300);
    OnFreshThread([] {
        EXPECT_EQ(theme::ThemeName, u"");
        EXPECT_EQ(theme::GlobalBackColor, 0);
        EXPECT_EQ(theme::GlobalLightColor2, 0);
        EXPECT_FALSE(theme::GlobalFlatMode);
        EXPECT_EQ(theme::GlobalRowHeight, 0);
        theme::RecalcThemeColors();
        EXPECT_EQ(theme::GlobalBackColor, RGB(255, 255, 255)) << "an unset theme gives the last row";
        EXPECT_EQ(theme::Office2016GrayColor, RGB(98, 98, 98));
    });
    EXPECT_EQ(theme::GlobalBackColor, RGB(38, 42, 69)) << "the other thread changed nothing here";
    EXPECT_TRUE(theme::GlobalFlatMode);
}

// In the example the lone \r after the a is removed, the \r\n pair stays as it is, and the \n at
// the end is dropped.
TEST(clsThemeColor, TrimCrLfNormalisesLineBreaks) {
    clsThemeColor host;
    EXPECT_EQ(host.TrimCrLf(u""), u"");
    EXPECT_EQ(host.TrimCrLf(u"a\rb\r\nc\n"), u"ab\r\nc");
}

} // namespace
} // namespace tavorin::testing
