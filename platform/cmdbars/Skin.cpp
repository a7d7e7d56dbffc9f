/*
 * Turns a theme name into a full set of colours and keeps one such set as the thread's current
 * skin. A table pairs each palette field with its dark and its light colour, and a palette is
 * built by walking that table once. Setting a theme replaces the stored name and palette together,
 * and the getters return references to that stored state, so what they refer to changes with the
 * next theme set on the same thread.
 */
#include "platform/cmdbars/Skin.h"

#include <array>

#include "platform/base/Text.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/ThemeTraits.h"

namespace cmdbars {

namespace {

// Each colour of the palette in the dark theme ("LEAD": the program's window
// colours, back RGB(38,42,69), border RGB(13,16,36), caption RGB(24,27,42),
// text RGB(128,138,198)) and in the light one ("ZARAR": back
// RGB(237,244,250), border RGB(125,129,154), text RGB(96,116,126)).
struct Entry {
    // A pointer to member, so that one loop can fill fields by table instead of one assignment per
    // field.
    COLORREF Palette::*field;
    COLORREF dark, light;
};

// Has one entry for each of the 27 fields of Palette. A new field needs an entry here and a larger
// array size; without an entry it would keep its default 0, which is black in both themes.
constexpr std::array<Entry, 27> kColours{{
    {&Palette::barBack, RGB(38, 42, 69), RGB(237, 244, 250)},
    {&Palette::barBorder, RGB(13, 16, 36), RGB(125, 129, 154)},
    {&Palette::text, RGB(158, 168, 228), RGB(46, 66, 76)},
    {&Palette::disabledText, RGB(88, 94, 132), RGB(160, 170, 178)},
    {&Palette::hotBack, RGB(62, 68, 108), RGB(253, 244, 191)},
    {&Palette::hotBorder, RGB(96, 104, 160), RGB(229, 195, 101)},
    {&Palette::pressedBack, RGB(28, 31, 52), RGB(213, 204, 168)},
    {&Palette::checkedBack, RGB(52, 58, 96), RGB(201, 222, 245)},
    {&Palette::checkedBorder, RGB(128, 138, 198), RGB(125, 129, 154)},
    {&Palette::separator, RGB(66, 72, 108), RGB(190, 198, 210)},
    {&Palette::menuBack, RGB(30, 33, 54), RGB(247, 251, 255)},
    {&Palette::menuBorder, RGB(13, 16, 36), RGB(125, 129, 154)},
    {&Palette::menuGutter, RGB(38, 42, 69), RGB(237, 244, 250)},
    {&Palette::menuText, RGB(158, 168, 228), RGB(46, 66, 76)},
    {&Palette::menuHotBack, RGB(62, 68, 108), RGB(201, 222, 245)},
    {&Palette::menuHotText, RGB(230, 234, 255), RGB(16, 36, 46)},
    {&Palette::tipBack, RGB(24, 27, 42), RGB(255, 255, 240)},
    {&Palette::tipBorder, RGB(96, 104, 160), RGB(125, 129, 154)},
    {&Palette::tipText, RGB(200, 206, 240), RGB(46, 66, 76)},
    {&Palette::track, RGB(24, 27, 42), RGB(210, 218, 228)},
    {&Palette::thumb, RGB(128, 138, 198), RGB(96, 116, 126)},
    {&Palette::progress, RGB(96, 150, 230), RGB(60, 140, 220)},
    {&Palette::fieldBack, RGB(30, 33, 54), RGB(255, 255, 255)},
    {&Palette::fieldText, RGB(200, 206, 240), RGB(0, 0, 0)},
    {&Palette::captionBack, RGB(24, 27, 42), RGB(237, 244, 250)},
    {&Palette::captionText, RGB(128, 138, 198), RGB(96, 116, 126)},
    {&Palette::frameBorder, RGB(13, 16, 36), RGB(125, 129, 154)},
}};

Palette Make(bool dark) {
    Palette p;
    for (const Entry& e : kColours) {
        p.*(e.field) = dark ? e.dark : e.light;
    }
    return p;
}

// A thread that has set no theme yet starts with the dark one; name and palette must be changed
// together.
struct SkinState {
    std::u16string name = u"LEAD";
    Palette palette = Make(true);
};

SkinState& Current() {
    thread_local SkinState state;
    return state;
}

} // namespace

// Has no effect on the current skin. The dark colours are chosen for the Lead theme alone, the
// light ones otherwise.
Palette PaletteOf(std::u16string_view themeName) {
    return Make(gdi::ThemeOf(themeName).Is(gdi::ThemeId::Lead));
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
