/*
 * Draws text with the library's own font class: an empty pointer comes back holding a new font,
 * and a refused size leaves the image empty.
 */
#include <gtest/gtest.h>

#include "imaging/cPixImageEx.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"

namespace {

using namespace pixmora;

TEST(TextStdFont, NullFontBecomesANewStandardFont) {
    gdi::FixedMetricFontScope fixed;
    cPixImageEx img;
    std::shared_ptr<container::StdFont> font;
    ASSERT_TRUE(img.DrawText_stdFont(font, u"ab", false, 10));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name(), u"宋体");
    EXPECT_EQ(font->Size(), 10);
    // Two characters of 6 pixels each, on one line.
    EXPECT_EQ(img.Width(), 12);
    EXPECT_EQ(img.Height(), 13);
    // A size the font object refuses draws nothing.
    cPixImageEx other;
    EXPECT_FALSE(other.DrawText_stdFont(font, u"ab", false, -1));
    EXPECT_FALSE(other.Handle());
}

} // namespace
