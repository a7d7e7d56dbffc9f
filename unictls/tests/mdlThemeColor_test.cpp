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

// Packs red into the low byte, green into the second and blue into the third: Rgb(1, 2, 3) is 1 +
// 512 + 196608 = 197121, or 0x030201. Nothing is masked, so a channel above 255 would carry into
// the next one.
constexpr int32_t Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

// The rows below fill this by position, so a change in member order has to be made in each of them
// and in DEFAULT_ROW too.
struct PaletteCase {
    const char* label;
    const char16_t* name;
    int32_t light, border, back, fore;
    bool dark;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in failure
// messages in place of the raw bytes of the struct.
void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.label;
}

class Palette : public ::testing::TestWithParam<PaletteCase> {
protected:
    // The palette outlives a test case, so the empty name puts the default row back; otherwise the
    // next test on this thread would start with this case's colours.
    void TearDown() override { clsThemeColor::SetLintavoThemeColor(u""); }
};

TEST_P(Palette, TheNameChoosesItsRow) {
    const PaletteCase& c = GetParam();
    clsThemeColor::SetLintavoThemeColor(c.name);
    // The name is stored unchanged even where its spelling is not the table's: "Lead" picks the
    // LEAD colours but reads back as "Lead", and "LEAD " keeps its blank.
    EXPECT_EQ(theme::UniThemeName, c.name) << "kept as given";
    EXPECT_EQ(theme::UniLightColor, c.light);
    EXPECT_EQ(theme::UniBorderColor, c.border);
    EXPECT_EQ(theme::UniBackColor, c.back);
    EXPECT_EQ(theme::UniForeColor, c.fore);
    EXPECT_EQ(theme::IsDarkTheme(), c.dark);
}

constexpr int32_t W = Rgb(255, 255, 255);
// Expands to the last five members (light, border, back, fore, dark), so it has to follow a label
// and a name. A macro is used because one constant cannot supply several initialisers.
#define DEFAULT_ROW Rgb(234, 235, 236), Rgb(158, 162, 165), W, 0, false

// The label becomes the end of the test's name, so labels must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Themes, Palette,
    ::testing::Values(PaletteCase{"Blue", u"BLUE", Rgb(216, 229, 243), Rgb(126, 130, 176), W, 0, false},
                      PaletteCase{"DarkBlueIsTheBlueRow", u"DARKBLUE", Rgb(216, 229, 243), Rgb(126, 130, 176),
                                  W, 0, false},
                      PaletteCase{"Win7", u"WIN7", Rgb(216, 229, 243), Rgb(130, 147, 170), W, 0, false},
                      PaletteCase{"Black", u"BLACK", Rgb(154, 154, 154), Rgb(18, 18, 18), Rgb(88, 88, 88),
                                  Rgb(226, 226, 226), true},
                      PaletteCase{"Lead", u"LEAD", Rgb(24, 27, 42), Rgb(13, 16, 36), Rgb(38, 42, 69),
                                  Rgb(158, 168, 228), true},
                      PaletteCase{"LeadInMixedCase", u"Lead", Rgb(24, 27, 42), Rgb(13, 16, 36),
                                  Rgb(38, 42, 69), Rgb(158, 168, 228), true},
                      PaletteCase{"LeadInSmallLetters", u"lead", Rgb(24, 27, 42), Rgb(13, 16, 36),
                                  Rgb(38, 42, 69), Rgb(158, 168, 228), true},
                      PaletteCase{"Golden", u"GOLDEN", Rgb(238, 198, 38), Rgb(228, 118, 23), W, 0, false},
                      PaletteCase{"Sky", u"SKY", Rgb(32, 37, 132), Rgb(30, 34, 123), Rgb(37, 44, 154),
                                  Rgb(138, 168, 225), false},
                      PaletteCase{"Zarar", u"ZARAR", Rgb(237, 244, 250), Rgb(126, 130, 176),
                                  Rgb(247, 251, 255), Rgb(46, 66, 76), false},
                      PaletteCase{"Olive", u"OLIVE", Rgb(196, 208, 168), Rgb(66, 86, 18), Rgb(214, 226, 196),
                                  Rgb(6, 6, 8), false},
                      PaletteCase{"GlossGreen", u"GLOSSGREEN", Rgb(56, 146, 136), Rgb(16, 88, 68),
                                  Rgb(71, 173, 159), Rgb(6, 6, 8), false},
                      PaletteCase{"Luxury", u"LUXURY", Rgb(98, 208, 228), Rgb(40, 115, 118),
                                  Rgb(111, 224, 246), Rgb(6, 6, 8), false},
                      PaletteCase{"LeadWithATrailingBlankIsNoTheme", u"LEAD ", DEFAULT_ROW},
                      PaletteCase{"TheGridLibrarysDarkIsNoThemeHere", u"DARK", DEFAULT_ROW},
                      PaletteCase{"Empty", u"", DEFAULT_ROW}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ThemeClass, AnotherThreadKeepsItsOwnDefaultPalette) {
    clsThemeColor::SetLintavoThemeColor(u"LEAD");
    int32_t otherBack = 0;
    // Starts as a value the palette does not hold, so the empty name below proves that the other
    // thread really wrote it.
    std::u16string otherName = u"?";
    // Joining at once ends the thread before its results are read, so the captured locals need no
    // lock.
    std::thread([&] {
        otherBack = theme::UniBackColor;
        otherName = theme::UniThemeName;
    }).join();
    EXPECT_EQ(otherBack, W);
    EXPECT_EQ(otherName, u"");
    EXPECT_EQ(theme::UniBackColor, Rgb(38, 42, 69));
    // There is no fixture here to restore the palette, so the test does it itself.
    clsThemeColor::SetLintavoThemeColor(u"");
}

TEST(ThemeClass, TheThemeClassIsCalledByName) {
    clsThemeColor object;
    std::vector<container::Variant> args{container::Variant(u"SKY")};
    // The name is given in small letters on purpose: the lookup has to find SetLintavoThemeColor
    // whatever the case.
    container::CallByName(object, u"setlintavothemecolor", container::VbMethod, args);
    EXPECT_EQ(theme::UniBackColor, Rgb(37, 44, 154));
    clsThemeColor::SetLintavoThemeColor(u"");
}

TEST(TranslateColor, SystemColoursBecomeTheirRgbAndInvalidValuesMinusOne) {
    // The high bit marks a system colour and the low byte is its index: 0x11 is 17,
    // COLOR_GRAYTEXT.
    EXPECT_EQ(theme::TranslateColor(static_cast<int32_t>(0x80000011u)),
              static_cast<int32_t>(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_EQ(theme::TranslateColor(Rgb(1, 2, 3)), Rgb(1, 2, 3));
    EXPECT_EQ(theme::TranslateColor(0x7FFFFFFF), -1);
    EXPECT_EQ(theme::TranslateColor(-1), -1);
}

} // namespace
