/*
 * Looks up theme names through gdi::ThemeOf and compares the id and seven flags of the result with
 * the values expected for that name. The expectations are plain value rows, and the test framework
 * runs the one test body once per row, handing the row over through GetParam. The rows share no
 * state here, so one failing theme does not hide another. A new theme or flag is covered only once
 * it has its own row or column.
 */
#include "platform/gdi/ThemeTraits.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using gdi::ThemeId;

// The groups each painter asked for by name before the table existed; a row
// that drifts from them repaints some control in another theme's looks.
struct TraitCase {
    std::u16string_view name;
    ThemeId id;
    // The rows fill these by position, so swapping two flags here without swapping the columns
    // still compiles and checks the wrong trait. The flags are independent of the names: DarkBlue
    // expects blue but not dark, and DARK expects only usesPalette.
    bool dark, themedText, deepBlue, usesPalette, glossy, green, blue;
};

class ThemeTraitsRow : public ::testing::TestWithParam<TraitCase> {};

TEST_P(ThemeTraitsRow, HoldsTheGroupsThePaintersAskFor) {
    const TraitCase& c = GetParam();
    const gdi::ThemeTraits& t = gdi::ThemeOf(c.name);
    // EXPECT rather than ASSERT lets the remaining comparisons run, so one failing row reports all
    // its wrong traits together.
    EXPECT_EQ(t.id, c.id);
    EXPECT_EQ(t.dark, c.dark);
    EXPECT_EQ(t.themedText, c.themedText);
    EXPECT_EQ(t.deepBlue, c.deepBlue);
    EXPECT_EQ(t.usesPalette, c.usesPalette);
    EXPECT_EQ(t.glossy, c.glossy);
    EXPECT_EQ(t.green, c.green);
    EXPECT_EQ(t.blue, c.blue);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Themes, ThemeTraitsRow, ::testing::Values(
    //        name            id                    dark   themed deep   palette glossy green  blue
    TraitCase{u"BLUE",       ThemeId::Blue,       false, false, false, false, false, false, true},
    TraitCase{u"DarkBlue",   ThemeId::DarkBlue,   false, false, false, false, false, false, true},
    TraitCase{u"win7",       ThemeId::Win7,       false, false, false, false, false, false, false},
    TraitCase{u"SILVER",     ThemeId::Silver,     false, false, false, false, false, false, false},
    TraitCase{u"black",      ThemeId::Black,      true,  true,  false, false, false, false, false},
    TraitCase{u"Lead",       ThemeId::Lead,       true,  true,  true,  true,  false, false, false},
    TraitCase{u"SKY",        ThemeId::Sky,        true,  true,  true,  true,  false, false, false},
    TraitCase{u"GOLDEN",     ThemeId::Golden,     false, false, false, true,  false, false, false},
    TraitCase{u"zarar",      ThemeId::Zarar,      false, true,  false, true,  false, false, false},
    TraitCase{u"OLIVE",      ThemeId::Olive,      false, false, false, true,  false, true,  false},
    TraitCase{u"GlossGreen", ThemeId::GlossGreen, false, false, false, true,  true,  true,  false},
    TraitCase{u"LUXURY",     ThemeId::Luxury,     false, false, false, true,  true,  true,  false},
    TraitCase{u"DARK",       ThemeId::Dark,       false, false, false, true,  false, false, false},
    // Names outside the table, and near misses, have no trait.
    TraitCase{u"",           ThemeId::Other,      false, false, false, false, false, false, false},
    TraitCase{u"LEAD ",      ThemeId::Other,      false, false, false, false, false, false, false},
    TraitCase{u"GREY",       ThemeId::Other,      false, false, false, false, false, false, false}));
// clang-format on

} // namespace
