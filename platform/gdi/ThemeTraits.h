// ThemeTraits: the theme names the program hands its libraries and what each
// theme is to the painters, in one table.
//
// Every library keeps its own palette per theme; the questions the painters ask
// of a theme beyond its colours (is it dark, does it take its looks from the
// palette, is it one of the glossy ones) are answered here, so that a theme
// added or regrouped is changed in one row. Names are compared without regard
// to case; a name not in the table has no trait set and the id Other.
#pragma once

#include <cstdint>
#include <string_view>

namespace gdi {

enum class ThemeId : uint8_t {
    Other,
    Blue,
    DarkBlue,
    Win7,
    Silver,
    Black,
    Lead,
    Sky,
    Golden,
    Zarar,
    Olive,
    GlossGreen,
    Luxury,
    Dark,
};

struct ThemeTraits {
    ThemeId id = ThemeId::Other;
    // BLACK, LEAD, SKY: dark faces with light glyphs, text and grid lines (DARK
    // is not one: the painters give it the light looks).
    bool dark = false;
    // BLACK, LEAD, SKY, ZARAR: an editor's black (0) text colour becomes the
    // theme's text colour.
    bool themedText = false;
    // LEAD, SKY: the deep blue themes, whose hot and selected fills are the
    // light colour shifted rather than the system's.
    bool deepBlue = false;
    // LEAD, SKY, ZARAR, OLIVE, GLOSSGREEN, LUXURY, DARK, GOLDEN: scroll bars,
    // tips, captions and bars take their looks from the palette.
    bool usesPalette = false;
    // GLOSSGREEN, LUXURY: borders in the plain border colour, no lightened inner line.
    bool glossy = false;
    // OLIVE, GLOSSGREEN, LUXURY: the green themes with near-black text.
    bool green = false;
    // BLUE, DARKBLUE.
    bool blue = false;

    constexpr bool Is(ThemeId theme) const { return id == theme; }
};

// The traits of the theme called `name` (any case).
const ThemeTraits& ThemeOf(std::u16string_view name);

} // namespace gdi
