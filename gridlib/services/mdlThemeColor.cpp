/*
 * Keeps the library's colours and paint switches for each thread and turns a theme name into a
 * palette. A caller stores ThemeName and Office2016WhiteMode and then runs RecalcThemeColors;
 * until that call the colours keep their earlier values. The lookup compares the upper-cased name
 * with kThemes, falls back to kDefaultPalette and copies the result into the variables that
 * painters read. The remaining switches are plain storage that the recomputation leaves alone.
 */
#include "gridlib/services/mdlThemeColor.h"

#include <array>
#include <string_view>

#include "platform/base/Text.h"
#include "platform/gdi/Color.h"

namespace tavorin::mdlThemeColor {

thread_local std::u16string ThemeName;
thread_local int32_t GlobalDarkColor = 0;
thread_local int32_t GlobalLightColor = 0;
thread_local int32_t GlobalBorderColor = 0;
thread_local int32_t GlobalLightColor2 = 0;
thread_local int32_t GlobalBackColor = 0;
thread_local int32_t GlobalForeColor = 0;
thread_local int32_t GlobalForeColor2 = 0;
thread_local int32_t Office2016GrayColor = 0;
thread_local int16_t Office2016WhiteMode = 0;
thread_local bool Office2016Style = false;
thread_local int32_t GlobalGridColor = 0;
thread_local int32_t GlobalRowHeight = 0;
thread_local int16_t GlobalInterlacedGridBackColor = 0;
thread_local bool GlobalFlatMode = false;
thread_local bool GlobalHighLightMode = false;
thread_local bool GlobalNoVertGridLines = false;
thread_local int32_t GlobalMultiSelectedBackColor = 0;
thread_local bool GlobalDontDrawFixedColBackColor = false;
thread_local bool GlobalDontDrawHeaderBackColor = false;
thread_local bool GlobalThinFocusRectLine = false;
thread_local int16_t UseSystemFont = 0;

namespace {

struct Palette {
    // The rows of kThemes and kDefaultPalette fill these fields by position, so reordering them
    // here would silently swap colours in every theme.
    int32_t dark, light, border, back, fore, fore2;
};

struct NamedPalette {
    std::u16string_view name;
    Palette colours;
};

// In the order of comparison; the first match wins.
constexpr std::array<NamedPalette, 12> kThemes{{
    {u"BLUE", {RGB(167, 196, 210), RGB(216, 229, 243), RGB(126, 130, 176), RGB(255, 255, 255), 0, 0}},
    {u"DARKBLUE", {RGB(167, 196, 210), RGB(216, 229, 243), RGB(126, 130, 176), RGB(255, 255, 255), 0, 0}},
    {u"WIN7", {RGB(153, 181, 209), RGB(220, 231, 245), RGB(130, 147, 170), RGB(255, 255, 255), 0, 0}},
    {u"BLACK",
     {RGB(56, 56, 56), RGB(106, 106, 106), RGB(18, 18, 18), RGB(118, 118, 118), RGB(226, 226, 226), 0}},
    {u"LEAD",
     {RGB(24, 27, 42), RGB(24, 27, 42), RGB(13, 16, 36), RGB(38, 42, 69), RGB(128, 138, 198),
      RGB(158, 168, 228)}},
    {u"SKY",
     {RGB(32, 37, 132), RGB(32, 37, 132), RGB(13, 15, 53), RGB(37, 44, 154), RGB(138, 168, 225),
      RGB(168, 198, 255)}},
    {u"GOLDEN", {RGB(217, 136, 0), RGB(240, 150, 0), RGB(133, 80, 1), RGB(255, 169, 20), 0, 0}},
    {u"ZARAR",
     {RGB(167, 196, 210), RGB(237, 244, 250), RGB(126, 130, 176), RGB(247, 251, 255), RGB(46, 66, 76),
      RGB(66, 86, 96)}},
    {u"OLIVE",
     {RGB(166, 178, 138), RGB(196, 208, 168), RGB(86, 106, 48), RGB(214, 226, 196), RGB(6, 6, 8),
      RGB(6, 6, 8)}},
    {u"GLOSSGREEN",
     {RGB(26, 116, 106), RGB(56, 146, 136), RGB(36, 108, 98), RGB(71, 173, 159), RGB(6, 6, 8), RGB(6, 6, 8)}},
    {u"LUXURY",
     {RGB(68, 178, 198), RGB(98, 208, 228), RGB(60, 135, 148), RGB(111, 224, 246), RGB(6, 6, 8),
      RGB(6, 6, 8)}},
    {u"DARK", {RGB(16, 16, 16), RGB(66, 66, 66), RGB(6, 6, 6), RGB(255, 255, 255), 0, RGB(255, 255, 255)}},
}};

// Taken for a name that kThemes doesn't hold, so a misspelt theme still gets a complete palette
// instead of an error.
constexpr Palette kDefaultPalette{
    RGB(163, 165, 188), RGB(234, 236, 245), RGB(158, 162, 165), RGB(255, 255, 255), 0, 0};

// A mode other than 0, 1 and 2 takes the default branch, negative ones too: -1 and 3 both give
// RGB(237, 244, 250).
int32_t GrayOfWhiteMode(int16_t mode) {
    switch (mode) {
    case 0:
        return RGB(98, 98, 98);
    case 1:
        return RGB(255, 255, 255);
    case 2:
        return RGB(38, 42, 69);
    default:
        return RGB(237, 244, 250);
    }
}

} // namespace

void RecalcThemeColors() {
    Office2016GrayColor = GrayOfWhiteMode(Office2016WhiteMode);
    // The comparison is exact and the table is in capitals: "Blue" becomes "BLUE" and matches,
    // whereas a new row written in mixed case would never be found.
    const std::u16string name = base::UCase(ThemeName);
    Palette p = kDefaultPalette;
    for (const NamedPalette& theme : kThemes) {
        if (name == theme.name) {
            p = theme.colours;
            break;
        }
    }
    GlobalDarkColor = p.dark;
    GlobalLightColor = p.light;
    GlobalBorderColor = p.border;
    GlobalBackColor = p.back;
    GlobalForeColor = p.fore;
    GlobalForeColor2 = p.fore2;
    // Runs on every recomputation, so a header colour set earlier is lost and has to be set again
    // afterwards.
    GlobalLightColor2 = GlobalLightColor;
}

} // namespace tavorin::mdlThemeColor
