// Colour arithmetic, gradient vertices and fills, font records and the
// library's resource pictures.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

// The routine is a function pointer, so one test body serves LightenColor, ShiftColorXP and
// ScaleColor. The label becomes part of the test name, which GoogleTest wants unique and without
// blanks.
struct ColourCase {
    const char* label;
    int32_t (*routine)(int32_t, int32_t);
    int32_t colour;
    int32_t amount;
    int32_t expected;
};

class ColourArithmetic : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourArithmetic, MovesEachChannelByTheAmount) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(testsupport::ColorText(static_cast<COLORREF>(c.routine(c.colour, c.amount))),
              testsupport::ColorText(static_cast<COLORREF>(c.expected)));
}

// Lightening moves a channel by amount/255 of its distance to 255: 126 + 129 x 68 / 255 = 160.4,
// expected as 160. Scaling multiplies by amount/255, but the expected values lie on the upper
// side: 100 x 128 / 255 is 50.2 and the row wants 51. A rewrite that truncates that product or
// rounds it to nearest fails here.
INSTANTIATE_TEST_SUITE_P(
    Routines, ColourArithmetic,
    ::testing::Values(
        ColourCase{"LightenBorder68", LightenColor, RGB(126, 130, 176), 68, RGB(160, 163, 197)},
        ColourCase{"LightenBy0KeepsTheColour", LightenColor, RGB(12, 34, 56), 0, RGB(12, 34, 56)},
        ColourCase{"LightenBy255GivesWhite", LightenColor, RGB(12, 34, 56), 255, RGB(255, 255, 255)},
        ColourCase{"ShiftColorXPIsTheSameRoutine", ShiftColorXP, RGB(126, 130, 176), 68, RGB(160, 163, 197)},
        ColourCase{"Scale128", ScaleColor, RGB(100, 200, 255), 128, RGB(51, 101, 128)},
        ColourCase{"ScaleBy255KeepsTheColour", ScaleColor, RGB(12, 34, 56), 255, RGB(12, 34, 56)},
        ColourCase{"ScaleBy0GivesBlack", ScaleColor, RGB(12, 34, 56), 0, RGB(0, 0, 0)},
        ColourCase{"PageShadow168", ScaleColor, RGB(255, 255, 255), 168, RGB(168, 168, 168)}),
    [](const auto& info) { return std::string(info.param.label); });

struct VertexCase {
    const char* label;
    int32_t colour;
    USHORT red, green, blue;
};

class VertexComponents : public ::testing::TestWithParam<VertexCase> {};

// A vertex channel is 16 bits wide with the colour in its high byte: 128 becomes 128 x 256 =
// 0x8000. System colours come out black, so they have to go through TranslateColor first.
TEST_P(VertexComponents, AreEachChannelTimes256OrBlack) {
    const VertexCase& c = GetParam();
    // Starting at 1 tells a channel written as 0 from one that was left alone.
    USHORT r = 1, g = 1, b = 1;
    mdlFunction::ColorToVertex(c.colour, r, g, b);
    EXPECT_EQ(r, c.red);
    EXPECT_EQ(g, c.green);
    EXPECT_EQ(b, c.blue);
}

INSTANTIATE_TEST_SUITE_P(Colours, VertexComponents,
                         ::testing::Values(VertexCase{"Orange", RGB(255, 128, 0), 0xFF00, 0x8000, 0},
                                           VertexCase{"White", 0xFFFFFF, 0xFF00, 0xFF00, 0xFF00},
                                           VertexCase{"SystemColourIsBlack",
                                                      static_cast<int32_t>(0x80000005u), 0, 0, 0},
                                           VertexCase{"SevenDigitsIsBlack", 0x1000000, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// A system colour is an index with the top bit set and is looked up; a plain RGB value comes back
// unchanged. As -1 means failure, callers must test for it before using the result as a colour.
TEST(TranslateColor, ResolvesSystemColoursAndFailsWithMinusOne) {
    EXPECT_EQ(mdlFunction::TranslateColor(static_cast<int32_t>(0x80000000u | COLOR_BTNFACE)),
              static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(mdlFunction::TranslateColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(mdlFunction::TranslateColor(-1), -1);
}

// The first pixel has the exact start colour, but the last stays a step short of the end colour:
// column 63 of 64 holds about 255 x 63 / 64 = 251 of blue. The far ends are therefore checked
// against limits, not for equality.
TEST(GradientFillRect, RunsFromTheFirstColourToTheSecondInTheGivenDirection) {
    Surface horizontal(64, 8);
    mdlFunction::GradientFillRect(horizontal.Dc(), 0, 0, 64, 8, RGB(255, 0, 0), RGB(0, 0, 255),
                                  GRADIENT_FILL_RECT_H);
    EXPECT_EQ(horizontal.At(0, 4), RGB(255, 0, 0));
    EXPECT_GT(GetBValue(horizontal.At(63, 4)), 240);
    EXPECT_EQ(horizontal.At(20, 0), horizontal.At(20, 7)) << "columns are one colour";

    Surface vertical(8, 64);
    mdlFunction::GradientFillRect(vertical.Dc(), 0, 0, 8, 64, RGB(0, 200, 0), RGB(0, 0, 0),
                                  GRADIENT_FILL_RECT_V);
    EXPECT_EQ(vertical.At(4, 0), RGB(0, 200, 0));
    EXPECT_LT(GetGValue(vertical.At(4, 63)), 10);
    EXPECT_EQ(vertical.At(0, 20), vertical.At(7, 20)) << "rows are one colour";

    Surface solid(16, 16);
    mdlFunction::GradientFillRect(solid.Dc(), 2, 2, 14, 14, RGB(9, 90, 180), RGB(9, 90, 180),
                                  GRADIENT_FILL_RECT_V);
    int other = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            other += solid.At(x, y) != RGB(9, 90, 180);
    EXPECT_EQ(other, 0) << "equal colours fill solidly";
    EXPECT_EQ(solid.At(1, 1), RGB(255, 255, 255)) << "nothing outside the rectangle";
}

// Only the top-left corner has the first colour; the other three have the second. Red at the
// top-right pixel is therefore about 255 / 40 = 6, under the limit of 12.
TEST(GradientFillQuad, SpreadsTheFirstColourFromTheTopLeftCorner) {
    Surface s(40, 40);
    mdlFunction::GradientFillQuad(s.Dc(), RECT{0, 0, 40, 40}, RGB(255, 255, 255), RGB(0, 0, 128));
    EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
    const COLORREF far = s.At(39, 39);
    EXPECT_LT(GetRValue(far), 12);
    EXPECT_GT(GetBValue(far), 125);
    EXPECT_EQ(s.At(39, 0), s.At(0, 39)) << "the gradient is symmetric about the diagonal";
    EXPECT_LT(GetRValue(s.At(39, 0)), 12) << "top-right corner has the second colour";
}

struct BoldCase {
    float factor;
    LONG height;
};

class WatermarkFont : public ::testing::TestWithParam<BoldCase> {};

// The height is 24 pixels times the factor, and negative, which in a LOGFONT asks for character
// height rather than cell height. 4.5 becomes 4, while 13.5 becomes 14 and 7.5 becomes 8, so
// neither truncation nor rounding halves up passes every row.
TEST_P(WatermarkFont, ScalesEighteenPointsAndRoundsHalvesToEven) {
    Surface s(4, 4);
    LOGFONTA lf;
    // These three fields get leftovers first, so the later checks show that the routine clears the
    // record and does not just fill the fields it needs.
    lf.lfWidth = 7;
    lf.lfItalic = 255;
    lf.lfFaceName[0] = 'X';
    mdlFunction::MakeBoldLogFont(s.Dc(), lf, GB2312_CHARSET, 450, GetParam().factor);
    EXPECT_EQ(lf.lfHeight, GetParam().height);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // A set style is stored as 255, so code reading the record must test for nonzero and not
    // compare with 1.
    EXPECT_EQ(lf.lfUnderline, 255);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfWidth, 0) << "every other field is 0";
    // Escapement counts tenths of a degree, so 450 is a slope of 45 degrees. The orientation does
    // not follow it.
    EXPECT_EQ(lf.lfEscapement, 450);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(lf.lfFaceName[0], '\0') << "the system chooses the face for the character set";
}

// 18 points at 96 dpi are 24 pixels.
INSTANTIATE_TEST_SUITE_P(Factors, WatermarkFont,
                         ::testing::Values(BoldCase{1.0f, -24}, BoldCase{1.5f, -36}, BoldCase{0.1875f, -4},
                                           BoldCase{0.5625f, -14}, BoldCase{0.3125f, -8}));

// The size is rounded to whole points before it is turned into pixels: 10 x 96 / 72 = 13.3 gives
// -13, where the unrounded 10.5 would give -14. Bold and italic are set on the font to show that
// they do not reach the record; a caller who wants them must set them there.
TEST(StdFontToLogFont, TakesNameSizeAndStylesButLeavesWeightAndItalic) {
    Surface s(4, 4);
    container::StdFont font;
    font.SetName(u"宋体");
    font.SetSize(10.5); // ties to even: 10 points
    font.SetUnderline(true);
    font.SetStrikethrough(true);
    font.SetBold(true);
    font.SetItalic(true);
    LOGFONTA lf;
    lf.lfWeight = 123;
    mdlFunction::StdFontToLogFont(s.Dc(), font, lf);
    EXPECT_EQ(gdi::FaceName(lf), u"宋体");
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfUnderline, 255);
    EXPECT_EQ(lf.lfStrikeOut, 255);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(lf.lfWeight, 123);
    EXPECT_EQ(lf.lfItalic, 0);
    font.SetSize(11.5); // 12 points
    mdlFunction::StdFontToLogFont(s.Dc(), font, lf);
    EXPECT_EQ(lf.lfHeight, -16);
}

// 9 points at 96 dpi are 12 pixels. Unlike StdFontToLogFont, this routine does write the weight.
TEST(MakeLogFont, FillsTheRecordFromTheValues) {
    Surface s(4, 4);
    LOGFONTA lf;
    mdlFunction::MakeLogFont(s.Dc(), u"", 9, {.Bold = true, .Underline = true}, 134, lf);
    EXPECT_EQ(gdi::FaceName(lf), mdlDeclare::GetUIFontName()) << "an empty name takes the interface font";
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 255);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
}

// lfFaceName has room for 32 bytes with its terminator. Cutting a two-byte character in half would
// leave a lone lead byte, so such a name ends a byte early, at 30 instead of 31.
TEST(MakeLogFont, CutsALongFaceNameToThirtyOneBytesOnACharacterBoundary) {
    Surface s(4, 4);
    LOGFONTA lf;
    mdlFunction::MakeLogFont(s.Dc(), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij", 9, {}, 0, lf);
    EXPECT_EQ(std::string(lf.lfFaceName), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    // Two GBK bytes a character: 15 characters fit, the 16th would end at byte 32.
    mdlFunction::MakeLogFont(s.Dc(), u"一二三四五六七八九十一二三四五六七八", 9, {}, 134, lf);
    EXPECT_EQ(std::string(lf.lfFaceName).size(), 30u);
    EXPECT_EQ(gdi::FaceName(lf), u"一二三四五六七八九十一二三四五");
}

TEST(GetTempFolder, IsAnExistingFolderWithATrailingSeparator) {
    const std::u16string folder = mdlFunction::GetTempFolder();
    // Calling back() on an empty string is undefined, so the test has to stop here.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    EXPECT_TRUE(base::FolderExists(base::ToPath(folder)));
}

// Pictures of the library's resources: test entries join the module's own.
class CustomResources : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The data is static because the entries hold raw
    // pointers into it, which must stay valid after this function returns.
    static void SetUpTestSuite() {
        static const std::vector<uint8_t> bitmap = BitmapBytes();
        static const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
        static const container::ResourceEntry entries[] = {
            {u"CUSTOM", u"TEST_BITMAP", bitmap.data(), bitmap.size()},
            {u"CUSTOM", u"TEST_JUNK", junk, sizeof junk},
            {u"CUSTOM", u"4711", bitmap.data(), bitmap.size()},
        };
        container::RegisterResources(LibraryResourceModule, entries);
    }
    // A 3 × 2 bitmap as a BMP file.
    static std::vector<uint8_t> BitmapBytes() {
        // The screen context is needed only while the bitmap is created. Nothing is drawn into the
        // bitmap, so tests may rely on its type and size but not on its pixels.
        HDC screen = GetDC(HWND{});
        container::Picture picture(CreateCompatibleBitmap(screen, 3, 2), true);
        ReleaseDC(HWND{}, screen);
        return container::SavePictureToBytes(picture);
    }
};

// The lower-case name finds TEST_BITMAP, so the lookup ignores case, and the number 4711 finds the
// entry whose name is that number as text.
TEST_F(CustomResources, ReadByNameOrNumberArePictures) {
    container::StdPicture byName = mdlFunction::LoadCustomResPicture(u"test_bitmap");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->Type(), container::vbPicTypeBitmap);
    EXPECT_EQ(byName->PixelWidth(), 3);
    container::StdPicture byNumber = mdlFunction::LoadCustomResPicture(4711);
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->PixelHeight(), 2);
}

TEST_F(CustomResources, AMissingResourceGivesTheLibraryIcon) {
    container::StdPicture fallback = mdlFunction::LoadCustomResPicture(u"NO_SUCH_PICTURE");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->Type(), container::vbPicTypeIcon);
    EXPECT_EQ(fallback->PixelWidth(), 32);
}

// Bytes that are found but cannot be read give an empty result, while a missing name still gives
// an icon. Callers must therefore check the picture before using it.
TEST_F(CustomResources, UnreadableBytesGiveNoPictureAndNoFallback) {
    EXPECT_FALSE(mdlFunction::LoadCustomResPicture(u"TEST_JUNK"));
}

} // namespace
} // namespace tavorin::testing
