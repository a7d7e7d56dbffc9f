// The suite's drawing helpers: colour arithmetic, gradient vertices and fills,
// the themed borders by their pixels, font records, the work area in twips
// and the synthesised Tab key.
#include <gtest/gtest.h>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"

namespace quensel::testing {
namespace {

using namespace mdlDeclare;

// RGB leaves the top byte zero, so a colour built here is never negative and can't collide with
// the -1 that the border tests pass as "use the theme colour".
int32_t C(int r, int g, int b) {
    return static_cast<int32_t>(RGB(r, g, b));
}
// The qualified call is needed: inside the unnamed namespace a plain Text would find this function
// alone, convert the argument back and recurse without end.
std::string Text(int32_t colour) {
    return testing::Text(static_cast<COLORREF>(colour));
}

// The suite's examples; the arithmetic itself is the grid library's.
TEST(ColourArithmetic, LightensTowardWhiteAndScalesTowardBlackRoundingUp) {
    // Red is 126 + (255 - 126) · 98 / 255 = 175.58 and 175 is expected, so lightening drops the
    // fraction, while the scaling below rounds up.
    EXPECT_EQ(Text(LightenColor(C(126, 130, 176), 98)), Rgb(175, 178, 206));
    // Red is 126 · 118 / 255 = 58.3 and 59 is expected; green 60.2 gives 61 and blue 81.4 gives
    // 82.
    EXPECT_EQ(Text(ScaleColor(C(126, 130, 176), 118)), Rgb(59, 61, 82));
    EXPECT_EQ(Text(ScaleColor(C(126, 130, 176), 238)), Rgb(118, 122, 165));
    // The ends of the amount range are exact: lightening by 0 and scaling by 255 change nothing,
    // lightening by 255 gives white and scaling by 0 gives black.
    EXPECT_EQ(LightenColor(C(12, 34, 56), 0), C(12, 34, 56));
    EXPECT_EQ(LightenColor(C(12, 34, 56), 255), C(255, 255, 255));
    EXPECT_EQ(ScaleColor(C(12, 34, 56), 255), C(12, 34, 56));
    EXPECT_EQ(ScaleColor(C(12, 34, 56), 0), 0);
    // 1 / 255 rounds up to 1, so a channel that isn't zero doesn't vanish at the smallest factor.
    EXPECT_EQ(ScaleColor(C(1, 1, 1), 1), C(1, 1, 1));
}

TEST(Vertex, ChannelsBecomeHighBytesAndOutOfRangeColoursBlack) {
    // The channels start at 1 so that the zeros expected below must really have been written.
    USHORT r = 1, g = 1, b = 1;
    ColorToVertex(C(255, 0, 0), r, g, b);
    // The byte is shifted and not spread: 255 becomes 255 · 256 = 0xFF00, not 0xFFFF.
    EXPECT_EQ(r, 0xFF00);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // This number is 0x8000000F, outside 0 to 0xFFFFFF. Merely picking out its bytes would give
    // red 0x0F00, so the zeros expected here need a range check before the split. Red still holds
    // 0xFF00 from the call above and has to be overwritten too.
    ColorToVertex(-2147483633, r, g, b);
    EXPECT_EQ(r + g + b, 0);
}

TEST(Gradient, RunsFromTheFirstColourToTheSecondInItsDirection) {
    MemorySurface s(20, 10);
    GradientFillRect(s.Dc(), 0, 0, 20, 10, C(0, 0, 0), C(180, 90, 0), GradientDirection::Vertical);
    EXPECT_EQ(s.At(5, 0), Rgb(0, 0, 0));
    // The last row has the second colour exactly, not a value one step short of it.
    EXPECT_EQ(s.At(5, 9), Rgb(180, 90, 0));
    // Equal pixels at both ends of a row show that a vertical gradient doesn't vary across.
    EXPECT_EQ(s.At(0, 5), s.At(19, 5));
    // This fill goes over the first one. Pixel (0, 5) held a mid-gradient colour until now, so
    // black there proves that the direction changed.
    GradientFillRect(s.Dc(), 0, 0, 20, 10, C(0, 0, 0), C(180, 90, 0), GradientDirection::Horizontal);
    EXPECT_EQ(s.At(0, 5), Rgb(0, 0, 0));
    EXPECT_EQ(s.At(19, 5), Rgb(180, 90, 0));
}

TEST(Gradient, TriangleTakesEachVertexColourAtItsCorner) {
    MemorySurface s(20, 20);
    // The long side runs from (19, 0) to (0, 19), so (19, 19) lies well beyond it and keeps the
    // white the surface began with.
    GradientFillTriangle(s.Dc(), 0, 0, C(200, 0, 0), 19, 0, C(0, 200, 0), 0, 19, C(0, 0, 200));
    EXPECT_EQ(s.At(0, 0), Rgb(200, 0, 0));
    EXPECT_EQ(s.At(19, 19), Rgb(255, 255, 255)); // outside the triangle
}

// The outer line is probed on the top edge, the inner one a pixel below.
struct BorderCase {
    const char* label;
    const char16_t* theme;
    // -1 takes the colour from the theme; another value is used for the outer line as it is, and
    // the inner line is derived from it.
    int32_t colour;
    BorderOptions options;
    std::string outer;
    std::string inner;
};

class ThemedBorder : public ::testing::TestWithParam<BorderCase> {};

TEST_P(ThemedBorder, DrawsTheOuterAndInnerLinesInTheThemeColours) {
    const BorderCase& c = GetParam();
    // The theme has to be set before the drawing, because a colour of -1 is looked up when the
    // border is drawn.
    ThemeScope theme(c.theme);
    MemorySurface s(30, 20);
    DrawRoundBorder(s.Dc(), RECT{0, 0, 30, 20}, c.options, c.colour);
    EXPECT_EQ(s.At(10, 0), c.outer);
    EXPECT_EQ(s.At(10, 1), c.inner);
    EXPECT_EQ(s.At(1, 1), c.outer);              // the rounded inner corner
    EXPECT_EQ(s.At(10, 10), Rgb(255, 255, 255)); // no fill
}

// For LEAD the expected lines are its border colour (13, 16, 36) lightened by 98 and by 168: red
// 13 + 242 · 98 / 255 = 106 and 13 + 242 · 168 / 255 = 172. DarkBorder leaves the outer line alone
// and puts the plain border colour in the inner one, but changes nothing for GLOSSGREEN. The
// explicit red stays pure outside and is lightened by 78 inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThemedBorder,
    ::testing::Values(
        BorderCase{"Lead", u"LEAD", -1, BorderOptions::None, Rgb(106, 107, 120), Rgb(172, 173, 180)},
        BorderCase{"LeadDark", u"lead", -1, BorderOptions::DarkBorder, Rgb(106, 107, 120), Rgb(13, 16, 36)},
        BorderCase{"Blue", u"BLUE", -1, BorderOptions::None, Rgb(134, 135, 148), Rgb(188, 188, 195)},
        BorderCase{"DarkBlue", u"DARKBLUE", -1, BorderOptions::None, Rgb(175, 178, 206), Rgb(210, 212, 228)},
        BorderCase{"GlossGreen", u"GLOSSGREEN", -1, BorderOptions::None, Rgb(15, 82, 63), Rgb(88, 134, 121)},
        BorderCase{"GlossGreenDark", u"GLOSSGREEN", -1, BorderOptions::DarkBorder, Rgb(15, 82, 63),
                   Rgb(88, 134, 121)},
        BorderCase{"ExplicitRed", u"LEAD", C(255, 0, 0), BorderOptions::None, Rgb(255, 0, 0),
                   Rgb(255, 78, 78)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Border, RectBorderShrinksTheRectangleAndTheRoundOneLeavesIt) {
    ThemeScope theme(u"LEAD");
    MemorySurface s(30, 20);
    RECT r{2, 3, 28, 18};
    // The rectangle is passed by reference and comes back one pixel smaller on each side: (2, 3,
    // 28, 18) becomes (3, 4, 27, 17). The outer line is on row 3, the old top. The inner line is
    // on row 4, the new top, so a caller that fills the returned rectangle paints over it.
    DrawRectBorder(s.Dc(), r, BorderOptions::None, -1);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 27);
    EXPECT_EQ(r.bottom, 17);
    EXPECT_EQ(s.At(10, 3), Rgb(106, 107, 120));
    EXPECT_EQ(s.At(10, 4), Rgb(172, 173, 180));

    RECT round{2, 3, 28, 18};
    DrawRoundBorder(s.Dc(), round, BorderOptions::None, -1);
    EXPECT_EQ(round.left, 2);
    EXPECT_EQ(round.bottom, 18);
}

TEST(Border, NoOuterLineDrawsOnlyTheInnerLineAndFillUsesTheFieldBackColour) {
    ThemeScope theme(u"LEAD");
    MemorySurface s(30, 20);
    RECT r{0, 0, 30, 20};
    // Leaving out the outer line doesn't move the inner one outward: row 0 keeps the white of the
    // surface and the line stays on row 1. The fill doesn't reach the skipped row either.
    DrawRectBorder(s.Dc(), r, BorderOptions::NoOuterLine | BorderOptions::Fill, -1);
    EXPECT_EQ(s.At(10, 0), Rgb(255, 255, 255));
    EXPECT_EQ(s.At(10, 1), Rgb(172, 173, 180));
    EXPECT_EQ(s.At(10, 10), Rgb(38, 42, 69));
}

TEST(Border, PutsBackThePenAndBrushOfTheContext) {
    MemorySurface s(10, 10);
    // The handles are taken before drawing and compared afterwards. A helper that left its own pen
    // selected couldn't delete it properly, since GDI objects must be out of a context before they
    // are deleted. The colours aren't checked, so no theme is set.
    HGDIOBJ pen = GetCurrentObject(s.Dc(), OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(s.Dc(), OBJ_BRUSH);
    RECT r{0, 0, 10, 10};
    DrawRectBorder(s.Dc(), r, BorderOptions::Fill, -1);
    DrawRoundBorder(s.Dc(), r, BorderOptions::Fill, -1);
    EXPECT_EQ(GetCurrentObject(s.Dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(s.Dc(), OBJ_BRUSH), brush);
}

TEST(FontRecords, MakeLogFontFillsTheNamedFields) {
    MemorySurface s(4, 4);
    LOGFONTA lf{};
    // A field the function has no argument for is set beforehand, to show that the record is
    // filled in and not cleared first.
    lf.lfEscapement = 900;
    MakeLogFont(s.Dc(), u"宋体", 10.5f, FontStyle{true, true}, GB2312_CHARSET, lf);
    EXPECT_EQ(gdi::FaceName(lf), u"宋体");
    // -(10 · 96 / 72) = -13.3 gives -13, where an unrounded 10.5 would give -14. The minus sign
    // asks for character height instead of cell height.
    EXPECT_EQ(lf.lfHeight, -13); // 10.5 rounds to 10 (halves to even) at 96 dpi
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // A style that is on is stored as 255, not 1, so code reading the record should test for
    // nonzero.
    EXPECT_EQ(lf.lfUnderline, 255);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(lf.lfEscapement, 900);
}

TEST(FontRecords, StdFontToLogFontTakesWeightAndItalic) {
    MemorySurface s(4, 4);
    container::StdFont font;
    font.SetSize(12);
    font.SetBold(true);
    font.SetItalic(true);
    LOGFONTA lf{};
    StdFontToLogFont(s.Dc(), font, lf);
    // 12 · 96 / 72 = 16 pixels, negative again for character height.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 255);
}

// A name longer than the record's field is cut on a character boundary, never
// written past the field and never an error.
TEST(FontRecords, ALongFaceNameIsCutToTheField) {
    MemorySurface s(4, 4);
    const std::u16string longName = u"非常非常非常非常非常非常非常长的字体名称";
    LOGFONTA lf{};
    MakeLogFont(s.Dc(), longName, 9, FontStyle{}, GB2312_CHARSET, lf);
    const std::u16string made = gdi::FaceName(lf);
    // The field has 32 bytes with the closing zero, which leaves 31. Fifteen characters take 30,
    // and a sixteenth would need 32.
    EXPECT_EQ(made, longName.substr(0, 15)); // 15 characters of two GBK bytes each
    container::StdFont font;
    LOGFONTA lf2{};
    EXPECT_NO_THROW(StdFontToLogFont(s.Dc(), font, lf2));
}

TEST(Screen, WorkAreaComesInTwips) {
    display::Headless headless({1920, 1080}); // its work area is 1920 × 1040
    // Left and top start at -1 because the expected answer is 0, which an untouched variable must
    // not imitate.
    int32_t left = -1, top = -1, width = 0, height = 0;
    clsThemeColor::GetScreenValidArea(left, top, width, height);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    // At 15 twips a pixel, 1920 · 15 = 28800 and 1040 · 15 = 15600.
    EXPECT_EQ(width, 28800);
    EXPECT_EQ(height, 15600);
}

class TabKey : public Hosted {};

TEST_F(TabKey, NextAndPreviousMoveTheFocusAndShiftIsReleased) {
    FlatButton& a = host->Controls().Add<FlatButton>(u"a", {0, 0, 1200, 400});
    FlatButton& b = host->Controls().Add<FlatButton>(u"b", {0, 600, 1200, 400});
    ShowHost();
    a.SetFocus();
    headless.Pump();
    SendTabKey(TabDirection::Next);
    // The synthesised keys take effect when the queue is pumped, so focus and key state are read
    // after it. GetKeyState follows the messages already taken from the queue.
    headless.Pump();
    EXPECT_EQ(GetFocus(), b.hWnd());
    // The high bit says that the key is down. A Shift left down here would spoil the user's next
    // keystrokes.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    SendTabKey(TabDirection::Previous);
    headless.Pump();
    EXPECT_EQ(GetFocus(), a.hWnd());
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0); // the Shift key-up comes in both cases
}

} // namespace
} // namespace quensel::testing
