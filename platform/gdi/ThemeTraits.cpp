/*
 * Turns a theme name into a fixed set of painter traits. ThemeOf upper-cases the name it is given
 * and searches a table built at compile time. What it returns refers to a constant that lasts as
 * long as the program, so a caller may keep the reference.
 */
#include "platform/gdi/ThemeTraits.h"

#include <array>
#include <string>

#include "platform/base/Text.h"

namespace gdi {

namespace {

struct Row {
    // Must be spelt in upper case: only the caller's name is converted before the comparison, so a
    // lower-case row would not be found.
    std::u16string_view name;
    ThemeTraits traits;
};

// The seven flags are all bool, so two swapped arguments still compile; their order is that of the
// column heads above the table.
constexpr ThemeTraits Traits(ThemeId id, bool dark, bool themedText, bool deepBlue, bool usesPalette,
                             bool glossy, bool green, bool blue) {
    // Starts from the member defaults, so a trait added to the struct but not assigned here keeps
    // its default in every row.
    ThemeTraits t;
    t.id = id;
    t.dark = dark;
    t.themedText = themedText;
    t.deepBlue = deepBlue;
    t.usesPalette = usesPalette;
    t.glossy = glossy;
    t.green = green;
    t.blue = blue;
    return t;
}

// clang-format off
//                                                    dark   themed deep   palette glossy green  blue
constexpr std::array<Row, 13> kThemes{{
    {u"BLUE",       Traits(ThemeId::Blue,       false, false, false, false, false, false, true)},
    {u"DARKBLUE",   Traits(ThemeId::DarkBlue,   false, false, false, false, false, false, true)},
    {u"WIN7",       Traits(ThemeId::Win7,       false, false, false, false, false, false, false)},
    {u"SILVER",     Traits(ThemeId::Silver,     false, false, false, false, false, false, false)},
    {u"BLACK",      Traits(ThemeId::Black,      true,  true,  false, false, false, false, false)},
    {u"LEAD",       Traits(ThemeId::Lead,       true,  true,  true,  true,  false, false, false)},
    {u"SKY",        Traits(ThemeId::Sky,        true,  true,  true,  true,  false, false, false)},
    {u"GOLDEN",     Traits(ThemeId::Golden,     false, false, false, true,  false, false, false)},
    {u"ZARAR",      Traits(ThemeId::Zarar,      false, true,  false, true,  false, false, false)},
    {u"OLIVE",      Traits(ThemeId::Olive,      false, false, false, true,  false, true,  false)},
    {u"GLOSSGREEN", Traits(ThemeId::GlossGreen, false, false, false, true,  true,  true,  false)},
    {u"LUXURY",     Traits(ThemeId::Luxury,     false, false, false, true,  true,  true,  false)},
    {u"DARK",       Traits(ThemeId::Dark,       false, false, false, true,  false, false, false)},
}};
// clang-format on

constexpr ThemeTraits kOther{};

} // namespace

const ThemeTraits& ThemeOf(std::u16string_view name) {
    const std::u16string upper = base::UCase(name);
    for (const Row& row : kThemes) {
        // Whole names are compared: "dark" becomes "DARK", passes over DARKBLUE and matches the
        // last row.
        if (upper == row.name) {
            return row.traits;
        }
    }
    return kOther;
}

} // namespace gdi
