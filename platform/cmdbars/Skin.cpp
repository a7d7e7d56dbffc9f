#include "platform/cmdbars/Skin.h"

#include <array>

#include "platform/base/Text.h"

namespace cmdbars {

namespace {

constexpr COLORREF C(int r, int g, int b) {
    return RGB(r, g, b);
}

// Each colour of the palette in the dark theme ("LEAD": the program's window
// colours, back RGB(38,42,69), border RGB(13,16,36), caption RGB(24,27,42),
// text RGB(128,138,198)) and in the light one ("ZARAR": back
// RGB(237,244,250), border RGB(125,129,154), text RGB(96,116,126)).
struct Entry {
    COLORREF Palette::*field;
    COLORREF dark, light;
};

constexpr std::array<Entry, 27> kColours{{
    {&Palette::barBack, C(38, 42, 69), C(237, 244, 250)},
    {&Palette::barBorder, C(13, 16, 36), C(125, 129, 154)},
    {&Palette::text, C(158, 168, 228), C(46, 66, 76)},
    {&Palette::disabledText, C(88, 94, 132), C(160, 170, 178)},
    {&Palette::hotBack, C(62, 68, 108), C(253, 244, 191)},
    {&Palette::hotBorder, C(96, 104, 160), C(229, 195, 101)},
    {&Palette::pressedBack, C(28, 31, 52), C(213, 204, 168)},
    {&Palette::checkedBack, C(52, 58, 96), C(201, 222, 245)},
    {&Palette::checkedBorder, C(128, 138, 198), C(125, 129, 154)},
    {&Palette::separator, C(66, 72, 108), C(190, 198, 210)},
    {&Palette::menuBack, C(30, 33, 54), C(247, 251, 255)},
    {&Palette::menuBorder, C(13, 16, 36), C(125, 129, 154)},
    {&Palette::menuGutter, C(38, 42, 69), C(237, 244, 250)},
    {&Palette::menuText, C(158, 168, 228), C(46, 66, 76)},
    {&Palette::menuHotBack, C(62, 68, 108), C(201, 222, 245)},
    {&Palette::menuHotText, C(230, 234, 255), C(16, 36, 46)},
    {&Palette::tipBack, C(24, 27, 42), C(255, 255, 240)},
    {&Palette::tipBorder, C(96, 104, 160), C(125, 129, 154)},
    {&Palette::tipText, C(200, 206, 240), C(46, 66, 76)},
    {&Palette::track, C(24, 27, 42), C(210, 218, 228)},
    {&Palette::thumb, C(128, 138, 198), C(96, 116, 126)},
    {&Palette::progress, C(96, 150, 230), C(60, 140, 220)},
    {&Palette::fieldBack, C(30, 33, 54), C(255, 255, 255)},
    {&Palette::fieldText, C(200, 206, 240), C(0, 0, 0)},
    {&Palette::captionBack, C(24, 27, 42), C(237, 244, 250)},
    {&Palette::captionText, C(128, 138, 198), C(96, 116, 126)},
    {&Palette::frameBorder, C(13, 16, 36), C(125, 129, 154)},
}};

Palette Make(bool dark) {
    Palette p;
    for (const Entry& e : kColours) {
        p.*(e.field) = dark ? e.dark : e.light;
    }
    return p;
}

struct SkinState {
    std::u16string name = u"LEAD";
    Palette palette = Make(true);
};

SkinState& Current() {
    thread_local SkinState state;
    return state;
}

} // namespace

Palette PaletteOf(std::u16string_view themeName) {
    return Make(base::EqualsNoCase(themeName, u"LEAD"));
}

void SetSkinTheme(std::u16string_view themeName) {
    Current().name = themeName;
    Current().palette = PaletteOf(themeName);
}

const std::u16string& SkinTheme() {
    return Current().name;
}

const Palette& SkinPalette() {
    return Current().palette;
}

} // namespace cmdbars
