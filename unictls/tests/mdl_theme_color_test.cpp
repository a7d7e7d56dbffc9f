// The palette of every theme name, the names that fall to the default row,
// colour translation and the per-thread copy of the palette.
#include <gtest/gtest.h>

#include <thread>

#include "platform/container/Dispatch.h"
#include "platform/gdi/Gdi.h"
#include "unictls/clsThemeColor.h"
#include "unictls/mdlThemeColor.h"

namespace {

namespace theme = lintavo::mdlThemeColor;
using lintavo::clsThemeColor;

// Holds what one theme name must produce. The four colours stand in the order light, border, back,
// fore, and swapping two of them in a row would still compile, as they share a type.
struct PaletteCase {
    const char* label;
    const char16_t* name;
    int32_t light, border, back, fore;
    bool dark;
};

// Gives GoogleTest a readable text for a failing parameter; it must stay in the namespace of
// PaletteCase to be found.
void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.label;
}

class Palette : public ::testing::TestWithParam<PaletteCase> {
protected:
    // Runs after a failed expectation as well, so a failing row cannot leave its theme behind for
    // the next one.
    void TearDown() override { clsThemeColor::SetLintavoThemeColor(u""); }
};

// The setter returns nothing that is checked; the result is read from the palette variables of the
// theme namespace, which other code reads too.
TEST_P(Palette, TheNameChoosesItsRow) {
    const PaletteCase& c = GetParam();
    clsThemeColor::SetLintavoThemeColor(c.name);
    EXPECT_EQ(theme::UniThemeName, c.name) << "kept as given";
    EXPECT_EQ(theme::UniLightColor, c.light);
    EXPECT_EQ(theme::UniBorderColor, c.border);
    EXPECT_EQ(theme::UniBackColor, c.back);
    EXPECT_EQ(theme::UniForeColor, c.fore);
    // The dark flag is checked apart from the colours, because a caller sees only the function's
    // answer and not how the theme was classed.
    EXPECT_EQ(theme::IsDarkTheme(), c.dark);
}

// All three channels full give 0xFFFFFF, or 16777215, which still fits a signed 32-bit colour.
constexpr int32_t W = RGB(255, 255, 255);
// The fourth value, 0, is black text. Names without a row of their own, such as "DARK" or the
// empty one, are expected to give exactly these values.
#define DEFAULT_ROW RGB(234, 235, 236), RGB(158, 162, 165), W, 0, false

// DARKBLUE repeats the BLUE colours, while WIN7 shares only the light colour and has its own
// border. The three spellings of LEAD show that case is ignored; the one with a trailing blank
// shows that blanks are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Themes, Palette,
    ::testing::Values(PaletteCase{"Blue", u"BLUE", RGB(216, 229, 243), RGB(126, 130, 176), W, 0, false},
                      PaletteCase{"DarkBlueIsTheBlueRow", u"DARKBLUE", RGB(216, 229, 243), RGB(126, 130, 176),
                                  W, 0, false},
                      PaletteCase{"Win7", u"WIN7", RGB(216, 229, 243), RGB(130, 147, 170), W, 0, false},
                      PaletteCase{"Black", u"BLACK", RGB(154, 154, 154), RGB(18, 18, 18), RGB(88, 88, 88),
                                  RGB(226, 226, 226), true},
                      PaletteCase{"Lead", u"LEAD", RGB(24, 27, 42), RGB(13, 16, 36), RGB(38, 42, 69),
                                  RGB(158, 168, 228), true},
                      PaletteCase{"LeadInMixedCase", u"Lead", RGB(24, 27, 42), RGB(13, 16, 36),
                                  RGB(38, 42, 69), RGB(158, 168, 228), true},
                      PaletteCase{"LeadInSmallLetters", u"lead", RGB(24, 27, 42), RGB(13, 16, 36),
                                  RGB(38, 42, 69), RGB(158, 168, 228), true},
                      PaletteCase{"Golden", u"GOLDEN", RGB(238, 198, 38), RGB(228, 118, 23), W, 0, false},
                      PaletteCase{"Sky", u"SKY", RGB(32, 37, 132), RGB(30, 34, 123), RGB(37, 44, 154),
                                  RGB(138, 168, 225), true},
                      PaletteCase{"Zarar", u"ZARAR", RGB(237, 244, 250), RGB(126, 130, 176),
                                  RGB(247, 251, 255), RGB(46, 66, 76), false},
                      PaletteCase{"Olive", u"OLIVE", RGB(196, 208, 168), RGB(66, 86, 18), RGB(214, 226, 196),
                                  RGB(6, 6, 8), false},
                      PaletteCase{"GlossGreen", u"GLOSSGREEN", RGB(56, 146, 136), RGB(16, 88, 68),
                                  RGB(71, 173, 159), RGB(6, 6, 8), false},
                      PaletteCase{"Luxury", u"LUXURY", RGB(98, 208, 228), RGB(40, 115, 118),
                                  RGB(111, 224, 246), RGB(6, 6, 8), false},
                      PaletteCase{"LeadWithATrailingBlankIsNoTheme", u"LEAD ", DEFAULT_ROW},
                      PaletteCase{"TheGridLibrarysDarkIsNoThemeHere", u"DARK", DEFAULT_ROW},
                      PaletteCase{"Empty", u"", DEFAULT_ROW}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ThemeClass, AnotherThreadKeepsItsOwnDefaultPalette) {
    // This thread leaves the default row first; with a palette shared between threads, the new
    // thread would see LEAD's colours.
    clsThemeColor::SetLintavoThemeColor(u"LEAD");
    // Zero is black, so finding white later shows that the thread stored its own back colour.
    int32_t otherBack = 0;
    std::u16string otherName = u"?";
    std::thread([&] {
        otherBack = theme::UniBackColor;
        otherName = theme::UniThemeName;
    }).join();
    EXPECT_EQ(otherBack, W);
    EXPECT_EQ(otherName, u"");
    // The other thread's reads have left this thread's LEAD palette alone.
    EXPECT_EQ(theme::UniBackColor, RGB(38, 42, 69));
    clsThemeColor::SetLintavoThemeColor(u"");
}

TEST(ThemeClass, TheThemeClassIsCalledByName) {
    clsThemeColor object;
    // A call by name takes its arguments as a list of Variants, here just the theme name.
    std::vector<container::Variant> args{container::Variant(u"SKY")};
    container::CallByName(object, u"setlintavothemecolor", container::VbMethod, args);
    // The call went through an object, yet the effect shows in the same palette that the static
    // setter changes.
    EXPECT_EQ(theme::UniBackColor, RGB(37, 44, 154));
    clsThemeColor::SetLintavoThemeColor(u"");
}

TEST(TranslateColor, SystemColoursBecomeTheirRgbAndInvalidValuesMinusOne) {
    EXPECT_EQ(theme::TranslateColor(static_cast<int32_t>(0x80000011u)),
              static_cast<int32_t>(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_EQ(theme::TranslateColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    // The high bit is clear, so this is no system colour, and the top byte 0x7F makes it no plain
    // RGB value either.
    EXPECT_EQ(theme::TranslateColor(0x7FFFFFFF), -1);
    // All bits are set, the high one included, so the high bit alone does not make a value a valid
    // system colour.
    EXPECT_EQ(theme::TranslateColor(-1), -1);
}

} // namespace
