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

constexpr int32_t Rgb(int r, int g, int b) {
    return static_cast<int32_t>(RGB(r, g, b));
}

struct Palette {
    int32_t dark, light, border, back, fore, fore2;
};

struct NamedPalette {
    std::u16string_view name;
    Palette colours;
};

// In the order of comparison; the first match wins.
constexpr std::array<NamedPalette, 12> kThemes{{
    {u"BLUE", {Rgb(167, 196, 210), Rgb(216, 229, 243), Rgb(126, 130, 176), Rgb(255, 255, 255), 0, 0}},
    {u"DARKBLUE", {Rgb(167, 196, 210), Rgb(216, 229, 243), Rgb(126, 130, 176), Rgb(255, 255, 255), 0, 0}},
    {u"WIN7", {Rgb(153, 181, 209), Rgb(220, 231, 245), Rgb(130, 147, 170), Rgb(255, 255, 255), 0, 0}},
    {u"BLACK",
     {Rgb(56, 56, 56), Rgb(106, 106, 106), Rgb(18, 18, 18), Rgb(118, 118, 118), Rgb(226, 226, 226), 0}},
    {u"LEAD",
     {Rgb(24, 27, 42), Rgb(24, 27, 42), Rgb(13, 16, 36), Rgb(38, 42, 69), Rgb(128, 138, 198),
      Rgb(158, 168, 228)}},
    {u"SKY",
     {Rgb(32, 37, 132), Rgb(32, 37, 132), Rgb(13, 15, 53), Rgb(37, 44, 154), Rgb(138, 168, 225),
      Rgb(168, 198, 255)}},
    {u"GOLDEN", {Rgb(217, 136, 0), Rgb(240, 150, 0), Rgb(133, 80, 1), Rgb(255, 169, 20), 0, 0}},
    {u"ZARAR",
     {Rgb(167, 196, 210), Rgb(237, 244, 250), Rgb(126, 130, 176), Rgb(247, 251, 255), Rgb(46, 66, 76),
      Rgb(66, 86, 96)}},
    {u"OLIVE",
     {Rgb(166, 178, 138), Rgb(196, 208, 168), Rgb(86, 106, 48), Rgb(214, 226, 196), Rgb(6, 6, 8),
      Rgb(6, 6, 8)}},
    {u"GLOSSGREEN",
     {Rgb(26, 116, 106), Rgb(56, 146, 136), Rgb(36, 108, 98), Rgb(71, 173, 159), Rgb(6, 6, 8), Rgb(6, 6, 8)}},
    {u"LUXURY",
     {Rgb(68, 178, 198), Rgb(98, 208, 228), Rgb(60, 135, 148), Rgb(111, 224, 246), Rgb(6, 6, 8),
      Rgb(6, 6, 8)}},
    {u"DARK", {Rgb(16, 16, 16), Rgb(66, 66, 66), Rgb(6, 6, 6), Rgb(255, 255, 255), 0, Rgb(255, 255, 255)}},
}};

constexpr Palette kDefaultPalette{
    Rgb(163, 165, 188), Rgb(234, 236, 245), Rgb(158, 162, 165), Rgb(255, 255, 255), 0, 0};

int32_t GrayOfWhiteMode(int16_t mode) {
    switch (mode) {
    case 0:
        return Rgb(98, 98, 98);
    case 1:
        return Rgb(255, 255, 255);
    case 2:
        return Rgb(38, 42, 69);
    default:
        return Rgb(237, 244, 250);
    }
}

} // namespace

void RecalcThemeColors() {
    Office2016GrayColor = GrayOfWhiteMode(Office2016WhiteMode);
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
    GlobalLightColor2 = GlobalLightColor;
}

} // namespace tavorin::mdlThemeColor
