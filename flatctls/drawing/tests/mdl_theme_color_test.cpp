// The suite's theme palette by name, the theme class that sets it and passes
// it on, and the font switch.
#include <thread>

#include <gtest/gtest.h>

#include "flatctls/drawing/clsThemeColor.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/container/Dispatch.h"
#include "platform/gdi/Fonts.h"

#include "unictls/mdlThemeColor.h"

namespace quensel::testing {
namespace {

struct PaletteCase {
    // The label becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores and no duplicates. That is why the empty theme name still has a label.
    const char* label;
    const char16_t* name;
    std::string light, border, back, fore, tip;
};

class Palette : public ::testing::TestWithParam<PaletteCase> {};

// The theme is set by the scope object alone, and the results are then read from the module's
// variables, with no other call in between.
TEST_P(Palette, TheNameChoosesItsRow) {
    const PaletteCase& c = GetParam();
    ThemeScope theme(c.name);
    EXPECT_EQ(mdlThemeColor::SuiteThemeName, c.name); // kept as given
    EXPECT_EQ(Text(mdlThemeColor::SuiteLightColor), c.light);
    EXPECT_EQ(Text(mdlThemeColor::SuiteBorderColor), c.border);
    EXPECT_EQ(Text(mdlThemeColor::SuiteBackColor), c.back);
    EXPECT_EQ(Text(mdlThemeColor::SuiteForeColor), c.fore);
    EXPECT_EQ(Text(mdlThemeColor::SuiteTipColor), c.tip);
}

const std::string kDefLight = Rgb(234, 235, 236), kDefBorder = Rgb(158, 162, 165),
                  kWhite = Rgb(255, 255, 255), kBlack = Rgb(0, 0, 0), kGrey88 = Rgb(88, 88, 88);

// Case is ignored in the lookup, as LEAD and lead show, though the name is stored as it was given.
// BLUE and DARKBLUE expect the same five colours here, yet the border tests expect different lines
// for them, (134, 135, 148) and (175, 178, 206) outside. The stored name therefore counts beyond
// this palette, and the two can't be merged.
INSTANTIATE_TEST_SUITE_P(
    Themes, Palette,
    ::testing::Values(
        PaletteCase{"Blue", u"BLUE", Rgb(216, 229, 243), Rgb(126, 130, 176), kWhite, kBlack, kGrey88},
        PaletteCase{"DarkBlue", u"DARKBLUE", Rgb(216, 229, 243), Rgb(126, 130, 176), kWhite, kBlack, kGrey88},
        PaletteCase{"Win7", u"WIN7", Rgb(216, 229, 243), Rgb(130, 147, 170), kWhite, kBlack, kGrey88},
        PaletteCase{"Black", u"BLACK", Rgb(154, 154, 154), Rgb(18, 18, 18), Rgb(88, 88, 88),
                    Rgb(226, 226, 226), Rgb(168, 168, 168)},
        PaletteCase{"Lead", u"LEAD", Rgb(24, 27, 42), Rgb(13, 16, 36), Rgb(38, 42, 69), Rgb(128, 138, 198),
                    Rgb(78, 88, 148)},
        PaletteCase{"LeadLowerCase", u"lead", Rgb(24, 27, 42), Rgb(13, 16, 36), Rgb(38, 42, 69),
                    Rgb(128, 138, 198), Rgb(78, 88, 148)},
        PaletteCase{"Sky", u"SKY", Rgb(32, 37, 132), Rgb(30, 34, 123), Rgb(37, 44, 154), Rgb(138, 168, 225),
                    Rgb(138, 168, 225)},
        PaletteCase{"Golden", u"GOLDEN", Rgb(238, 198, 38), Rgb(228, 118, 23), kWhite, kBlack, kGrey88},
        PaletteCase{"Zarar", u"ZARAR", Rgb(237, 244, 250), Rgb(126, 130, 176), Rgb(247, 251, 255),
                    Rgb(46, 66, 76), kGrey88},
        PaletteCase{"Olive", u"OLIVE", Rgb(196, 208, 168), Rgb(66, 86, 18), Rgb(214, 226, 196), Rgb(6, 6, 8),
                    Rgb(16, 16, 18)},
        PaletteCase{"GlossGreen", u"GLOSSGREEN", Rgb(56, 146, 136), Rgb(16, 88, 68), Rgb(71, 173, 159),
                    Rgb(6, 6, 8), Rgb(16, 16, 18)},
        PaletteCase{"Luxury", u"LUXURY", Rgb(98, 208, 228), Rgb(40, 115, 118), Rgb(111, 224, 246),
                    Rgb(6, 6, 8), Rgb(16, 16, 18)},
        // An unknown word, the grid library's "DARK" and the empty name take the default row.
        PaletteCase{"Grace", u"grace", kDefLight, kDefBorder, kWhite, kBlack, kGrey88},
        PaletteCase{"Dark", u"DARK", kDefLight, kDefBorder, kWhite, kBlack, kGrey88},
        PaletteCase{"Empty", u"", kDefLight, kDefBorder, kWhite, kBlack, kGrey88}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ThemeClass, StateIsPerThreadAndStartsBlack) {
    ThemeScope theme(u"LEAD");
    // The starting values differ from the expected ones, so 0 and the empty name must have been
    // read inside the thread. Joining at once ends the thread before the captured locals are read.
    int32_t other = -1;
    std::u16string otherName = u"x";
    std::thread([&] {
        other = mdlThemeColor::SuiteBackColor;
        otherName = mdlThemeColor::SuiteThemeName;
    }).join();
    // LEAD is set on the calling thread, but a new thread doesn't inherit it: its back colour is
    // 0, which is black, until it sets a theme of its own.
    EXPECT_EQ(other, 0);
    EXPECT_EQ(otherName, u"");
}

TEST(ThemeClass, MembersAreReachedByName) {
    ThemeScope theme(u"");
    clsThemeColor object;
    // The call goes through the dispatch table by member name. The results show up in the module's
    // variables, not in the object, so it doesn't matter which instance is called.
    container::CallByName(object, u"SetQuenselThemeColor", container::VbMethod,
                          {container::Variant(u"ZARAR")});
    EXPECT_EQ(Text(mdlThemeColor::SuiteBackColor), Rgb(247, 251, 255));
    // The argument is wrapped as a 16-bit integer, and the number reaches the style variable
    // unchanged.
    container::CallByName(object, u"SetCtlSuiteFontStyle", container::VbMethod,
                          {container::Variant(int16_t{1})});
    EXPECT_EQ(mdlThemeColor::SuiteFontStyle, 1);
}

TEST(ThemeClass, FontStyleForgetsTheCachedDefaultFontName) {
    ThemeScope theme(u"");
    // This first call matters: it gives the cache a name to hold. Without it the check after the
    // style change would pass even if the change forgot to clear the cache.
    EXPECT_EQ(mdlDeclare::GetUIFontName(), u"宋体");
    clsThemeColor::SetCtlSuiteFontStyle(1);
    // The icon-title font of this platform is the UI face.
    EXPECT_EQ(mdlDeclare::GetUIFontName(), mdlDeclare::NormalizeFontName(gdi::UIFontName()));
    // The cache now holds the UI face, so going to style 2 tests the clearing a second time, in
    // the other direction.
    clsThemeColor::SetCtlSuiteFontStyle(2);
    EXPECT_EQ(mdlDeclare::GetUIFontName(), u"宋体");
}

TEST(ThemeClass, TheNameIsPassedOnToTheUnicodeTextControls) {
    // Setting the suite's theme is the one action here. The other library keeps its own variables,
    // and both the name, with its case intact, and the back colour of the LEAD row have to arrive
    // there.
    ThemeScope theme(u"Lead");
    EXPECT_EQ(lintavo::mdlThemeColor::UniThemeName, u"Lead");
    EXPECT_EQ(Text(lintavo::mdlThemeColor::UniBackColor), Rgb(38, 42, 69));
}

} // namespace
} // namespace quensel::testing
