// Raster operations, colour <-> monochrome conversion, stretching, blending, gradients.
#include <string>

#include "GdiFixture.h"

namespace {

// A 2 x 2 bitmap in its own memory DC.
struct Tile {
    // Takes exactly four colours, row by row: index 2 goes to (0, 1). They are written with
    // SetPixel, so 32-bit pixels end up opaque, while a 1-bit tile can store just black or white.
    explicit Tile(const COLORREF (&c)[4], int bpp = 32) {
        dc = CreateCompatibleDC(HDC{});
        bmp = Canvas::CreateDIBSectionTopDown(2, 2, bpp);
        old = SelectObject(dc, bmp);
        for (int i = 0; i < 4; ++i)
            SetPixel(dc, i % 2, i / 2, c[i]);
    }
    // Order matters: the bitmap leaves the DC first, then both can be deleted.
    ~Tile() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // A copy would hold the same handles and delete them a second time.
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

struct RopCase {
    // Also used as the test name, so it may contain letters, digits and underscores but no spaces.
    const char* name;
    DWORD rop;
};

class Rop3Test : public ::testing::TestWithParam<RopCase> {};

// Every code against the boolean formula, on a grid where pattern, source and
// destination differ per pixel and per channel.
TEST_P(Rop3Test, MatchesTheFormula) {
    const RopCase& rc = GetParam();
    const COLORREF src[4] = {RGB(0x0F, 0xF0, 0x33), RGB(0xFF, 0x00, 0x55), RGB(0x12, 0x34, 0x56),
                             RGB(0, 0, 0)};
    const COLORREF dst[4] = {RGB(0x55, 0x0F, 0xAA), RGB(0x00, 0xFF, 0xCC), RGB(0xAB, 0xCD, 0xEF),
                             RGB(0xFF, 0xFF, 0xFF)};
    const COLORREF pat = RGB(0x3C, 0x99, 0x81);
    Tile s(src), d(dst);
    HBRUSH brush = CreateSolidBrush(pat);
    // A raster operation takes its pattern from the brush of the destination DC, so the brush goes
    // into d and not s.
    HGDIOBJ oldBrush = SelectObject(d.dc, brush);
    ASSERT_TRUE(BitBlt(d.dc, 0, 0, 2, 2, s.dc, 0, 0, rc.rop));
    for (int i = 0; i < 4; ++i) {
        // The boolean function sits in bits 16 to 23 of the code: SRCCOPY, 0x00CC0020, gives 0xCC.
        uint8_t code = static_cast<uint8_t>(rc.rop >> 16);
        // The formula works on all 32 bits, and codes such as WHITENESS also set the top byte. The
        // mask clears it, because the colour from GetPixel has 0 there.
        COLORREF expected = gdi::Rop3Apply(code, pat, src[i], dst[i]) & 0xFFFFFF;
        EXPECT_EQ(testsupport::ColorText(GetPixel(d.dc, i % 2, i / 2)), testsupport::ColorText(expected))
            << rc.name << " pixel " << i;
    }
    SelectObject(d.dc, oldBrush);
    DeleteObject(brush);
}

// Some of these codes ignore the source or the pattern. The test passes both regardless, so an
// unused operand that leaks into the result shows up as a mismatch.
INSTANTIATE_TEST_SUITE_P(Codes, Rop3Test,
                         ::testing::Values(RopCase{"SRCCOPY", SRCCOPY}, RopCase{"SRCAND", SRCAND},
                                           RopCase{"SRCPAINT", SRCPAINT}, RopCase{"SRCINVERT", SRCINVERT},
                                           RopCase{"DSTINVERT", DSTINVERT}, RopCase{"PATCOPY", PATCOPY},
                                           RopCase{"PATINVERT", PATINVERT}, RopCase{"NOTSRCCOPY", NOTSRCCOPY},
                                           RopCase{"DstAndNotSrc", 0x00220326},
                                           RopCase{"BLACKNESS", BLACKNESS}, RopCase{"WHITENESS", WHITENESS}),
                         [](const ::testing::TestParamInfo<RopCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(MonoConversion, ColourToMonoByTheSourceBackColour) {
    const COLORREF src[4] = {RGB(255, 0, 255), RGB(10, 10, 10), RGB(255, 0, 255), RGB(255, 255, 255)};
    Tile s(src);
    // Starts all black, so the white pixels checked below must come from the blit.
    Tile m({RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}, 1);
    // For colour to mono the back colour of the source DC decides. Pixels equal to it become 1 and
    // the rest 0, however bright they are.
    SetBkColor(s.dc, RGB(255, 0, 255));
    ASSERT_TRUE(BitBlt(m.dc, 0, 0, 2, 2, s.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 255, 255)) << "the back colour becomes 1 (white)";
    EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0, 0, 0)) << "white is not the back colour";
}

TEST(MonoConversion, MonoToColourByTextAndBackColours) {
    Tile m({RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)}, 1);
    Tile d({RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9)});
    // In this direction the colours are read from the destination DC. The tile is prefilled with
    // 9s so that a pixel left unwritten would be noticed.
    SetTextColor(d.dc, RGB(200, 0, 0));
    SetBkColor(d.dc, RGB(0, 0, 200));
    ASSERT_TRUE(BitBlt(d.dc, 0, 0, 2, 2, m.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(d.dc, 0, 0), RGB(200, 0, 0)) << "0 bits take the text colour";
    EXPECT_EQ(GetPixel(d.dc, 1, 0), RGB(0, 0, 200)) << "1 bits take the back colour";
}

// The masked blit of a magenta-keyed picture: mask by colour, then SRCAND and SRCPAINT.
TEST(MonoConversion, MaskedBlitKeepsTheBackground) {
    const COLORREF pic[4] = {RGB(255, 0, 255), RGB(10, 100, 200), RGB(50, 60, 70), RGB(255, 0, 255)};
    Tile image(pic);
    Tile mask({0, 0, 0, 0}, 1);
    SetBkColor(image.dc, RGB(255, 0, 255));
    // The key colour is still the back colour here, so the mask becomes 1, 0, 0, 1: key pixels 1,
    // picture pixels 0.
    BitBlt(mask.dc, 0, 0, 2, 2, image.dc, 0, 0, SRCCOPY);
    // Key pixels of the image turn black: image AND NOT mask.
    SetBkColor(image.dc, RGB(255, 255, 255));
    // The back colour had to stay magenta until the mask was made. With black text and white back,
    // a mask bit 0 now expands to 0x000000 and 1 to 0xFFFFFF, which makes the mask usable in
    // bitwise operations.
    SetTextColor(image.dc, RGB(0, 0, 0));
    // Computes image AND NOT mask. At a key pixel that is magenta AND 0, giving black; at a
    // picture pixel it is the colour AND 0xFFFFFF, which leaves it as it was.
    BitBlt(image.dc, 0, 0, 2, 2, mask.dc, 0, 0, 0x00220326);
    Tile dest({RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3)});
    SetBkColor(dest.dc, RGB(255, 255, 255));
    SetTextColor(dest.dc, RGB(0, 0, 0));
    // Cuts the hole: where the mask is 1 the background is ANDed with white and stays, where it is
    // 0 it turns black.
    BitBlt(dest.dc, 0, 0, 2, 2, mask.dc, 0, 0, SRCAND);
    // ORs the picture in. Pixel (0, 0) is (1, 2, 3) OR 0 and keeps the background; pixel (1, 0) is
    // 0 OR (10, 100, 200). This works because one side is black at each pixel.
    BitBlt(dest.dc, 0, 0, 2, 2, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(10, 100, 200));
    EXPECT_EQ(GetPixel(dest.dc, 0, 1), RGB(50, 60, 70));
    EXPECT_EQ(GetPixel(dest.dc, 1, 1), RGB(1, 2, 3));
}

TEST(StretchBlt, NegativeWidthMirrors) {
    Tile s({RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)});
    Canvas c(4, 2);
    // With width -2 the target starts at x = 1 and runs left, covering columns 1 and 0. Source
    // column 0 lands at x = 1, and column 2 keeps its white.
    ASSERT_TRUE(StretchBlt(c.dc, 1, 0, -2, 2, s.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(c.At(1, 0), RGB(1, 0, 0));
    EXPECT_EQ(c.At(0, 0), RGB(2, 0, 0));
    EXPECT_EQ(c.At(2, 0), RGB(255, 255, 255));
}

TEST(StretchBlt, DoublesWithColorOnColor) {
    Tile s({RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)});
    Canvas c(4, 4);
    SetStretchBltMode(c.dc, COLORONCOLOR);
    // Each source pixel fills a 2 x 2 block, so target (2, 1) takes source (1, 0) and (3, 3) takes
    // source (1, 1).
    ASSERT_TRUE(StretchBlt(c.dc, 0, 0, 4, 4, s.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(c.At(1, 1), RGB(1, 0, 0));
    EXPECT_EQ(c.At(2, 1), RGB(2, 0, 0));
    EXPECT_EQ(c.At(3, 3), RGB(4, 0, 0));
}

struct ShrinkCase {
    const char* name;
    int mode; // 0: the DC's default
    int bpp;
    // line fills the top source row and background the other three; expected is the colour of the
    // shrunk pixel that covers the line.
    COLORREF line, background, expected;
};

// GoogleTest finds this function by the argument's type and uses it to print the case by name
// instead of as raw bytes.
void PrintTo(const ShrinkCase& c, std::ostream* os) {
    *os << c.name;
}

class ShrinkTest : public ::testing::TestWithParam<ShrinkCase> {};

// A 4 x 4 source with a one-pixel line in its top row, shrunk to 2 x 2: the
// line falls between the pixels a plain sample takes.
TEST_P(ShrinkTest, StretchModeDecidesWhetherALineSurvives) {
    const ShrinkCase& sc = GetParam();
    HDC src = CreateCompatibleDC(HDC{});
    HBITMAP bmp = Canvas::CreateDIBSectionTopDown(4, 4, sc.bpp);
    HGDIOBJ old = SelectObject(src, bmp);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(src, x, y, y == 0 ? sc.line : sc.background);
    // Filled with a colour that no case uses, so a pixel the blit misses cannot pass as a result.
    Canvas c(2, 2, RGB(9, 9, 9));
    // Mode 0 skips the call, so that case tests the mode a new DC starts with.
    if (sc.mode)
        SetStretchBltMode(c.dc, sc.mode);
    // Each target pixel covers 2 x 2 source pixels. The upper row covers source rows 0 and 1, line
    // and background; the lower row covers two background rows and must come out unchanged in each
    // mode.
    ASSERT_TRUE(StretchBlt(c.dc, 0, 0, 2, 2, src, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(testsupport::ColorText(c.At(0, 0)), testsupport::ColorText(sc.expected)) << sc.name;
    EXPECT_EQ(testsupport::ColorText(c.At(1, 1)), testsupport::ColorText(sc.background)) << sc.name;
    SelectObject(src, old);
    DeleteObject(bmp);
    DeleteDC(src);
}

constexpr COLORREF Black = RGB(0, 0, 0), White = RGB(255, 255, 255);

// BLACKONWHITE joins the covered pixels with AND: 0xF0 & 0x3F = 0x30, 0x3C & 0xFF = 0x3C, 0x99 &
// 0x0F = 0x09. WHITEONBLACK joins with OR, so white survives on black. COLORONCOLOR keeps one
// sample, and it misses row 0. The default case gives the same result as BLACKONWHITE.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShrinkTest,
    ::testing::Values(ShrinkCase{"DefaultBlackOnWhiteKeepsBlack", 0, 32, Black, White, Black},
                      ShrinkCase{"BlackOnWhiteKeepsBlackOfAMonochromeSource", BLACKONWHITE, 1, Black, White,
                                 Black},
                      ShrinkCase{"BlackOnWhiteJoinsColoursByAnd", BLACKONWHITE, 32, RGB(0xF0, 0x3C, 0x99),
                                 RGB(0x3F, 0xFF, 0x0F), RGB(0x30, 0x3C, 0x09)},
                      ShrinkCase{"WhiteOnBlackKeepsWhite", WHITEONBLACK, 32, White, Black, White},
                      ShrinkCase{"ColorOnColorDropsTheLine", COLORONCOLOR, 32, Black, White, White}),
    [](const ::testing::TestParamInfo<ShrinkCase>& i) { return std::string(i.param.name); });

TEST(StretchBlt, HalftoneAveragesWhenShrinking) {
    Tile s({RGB(0, 0, 0), RGB(200, 100, 0), RGB(100, 0, 40), RGB(100, 100, 0)});
    Canvas c(1, 1);
    SetStretchBltMode(c.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(c.dc, 0, 0, 1, 1, s.dc, 0, 0, 2, 2, SRCCOPY));
    // The mean of all four pixels: red (0 + 200 + 100 + 100) / 4 = 100, green (0 + 100 + 0 + 100)
    // / 4 = 50, blue 40 / 4 = 10.
    EXPECT_EQ(c.At(0, 0), RGB(100, 50, 10));
}

TEST(AlphaBlend, OpaqueSourceLeavesItsPixels) {
    // The last pixel is opaque black. It has to replace the background, which shows that black is
    // not mistaken for transparent.
    const COLORREF src[4] = {RGB(1, 2, 3), RGB(40, 50, 60), RGB(255, 0, 0), RGB(0, 0, 0)};
    Tile s(src);
    Canvas c(2, 2, RGB(9, 99, 199));
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(c.dc, 0, 0, 2, 2, s.dc, 0, 0, 2, 2, bf));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.At(i % 2, i / 2), src[i]) << i;
}

TEST(AlphaBlend, PerPixelAlphaTimesConstantAlpha) {
    Tile s({0, 0, 0, 0});
    // The pixels are written straight into the bitmap, because SetPixel would make each of them
    // opaque.
    gdi::Bitmap* sb = gdi::GetDCBitmap(s.dc);
    // AC_SRC_ALPHA expects colour already multiplied by alpha, so this red is stored as 128 and
    // not 255.
    sb->Row32(0)[0] = gdi::Premultiply({255, 0, 0, 128}); // half-transparent red
    sb->Row32(0)[1] = 0;                                  // transparent
    sb->Row32(1)[0] = gdi::Premultiply({0, 0, 255, 255});
    sb->Row32(1)[1] = gdi::Premultiply({0, 255, 0, 255});
    Canvas c(2, 2, RGB(0, 0, 0));
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(c.dc, 0, 0, 2, 2, s.dc, 0, 0, 2, 2, bf));
    EXPECT_EQ(c.At(0, 0), RGB(64, 0, 0)); // 128 * 128 / 255, rounded
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 0));
    // Opaque blue under the constant alpha alone: 255 * 128 / 255 = 128 over black.
    EXPECT_EQ(c.At(0, 1), RGB(0, 0, 128));
    // Without per-pixel alpha the constant alone applies.
    Canvas w(2, 2, RGB(255, 255, 255));
    // Format 0 ignores the alpha stored in the pixels. 51 / 255 is one fifth, so green over white
    // gives 255 * 4 / 5 = 204 in red and blue, and 51 + 204 = 255 in green.
    BLENDFUNCTION plain{AC_SRC_OVER, 0, 51, 0};
    ASSERT_TRUE(AlphaBlend(w.dc, 0, 0, 2, 2, s.dc, 0, 0, 2, 2, plain));
    EXPECT_EQ(w.At(1, 1), RGB(204, 255, 204));
}

TEST(AlphaBlend, RefusesASourceOutsideItsBitmap) {
    Tile s({0, 0, 0, 0});
    Canvas c(4, 4);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Starting at x = 1 with width 2 needs source columns 1 and 2, but the tile ends at column 1.
    EXPECT_FALSE(AlphaBlend(c.dc, 0, 0, 2, 2, s.dc, 1, 0, 2, 2, bf));
    // A negative width is an error here, whereas StretchBlt mirrors.
    EXPECT_FALSE(AlphaBlend(c.dc, 0, 0, -2, 2, s.dc, 0, 0, 2, 2, bf));
    EXPECT_FALSE(AlphaBlend(c.dc, 0, 0, 2, 2, HDC{}, 0, 0, 2, 2, bf));
}

TEST(TransparentBlt, SkipsTheKeyColour) {
    Tile s({RGB(255, 0, 255), RGB(1, 2, 3), RGB(4, 5, 6), RGB(255, 0, 255)});
    Canvas c(4, 4, RGB(7, 7, 7));
    // The key is passed as an argument, not taken from the back colour. The 2 x 2 source is
    // doubled, so each pixel, skipped or drawn, covers a 2 x 2 block.
    ASSERT_TRUE(TransparentBlt(c.dc, 0, 0, 4, 4, s.dc, 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(c.At(0, 0), RGB(7, 7, 7));
    EXPECT_EQ(c.At(3, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.At(0, 3), RGB(4, 5, 6));
    EXPECT_EQ(c.At(3, 3), RGB(7, 7, 7));
}

// TRIVERTEX holds 16 bits per channel with the 8-bit value in the high byte: 255 becomes 0xFF00.
// The alpha field stays 0.
TRIVERTEX Vertex(int x, int y, COLORREF c) {
    return {x,
            y,
            static_cast<USHORT>(GetRValue(c) << 8),
            static_cast<USHORT>(GetGValue(c) << 8),
            static_cast<USHORT>(GetBValue(c) << 8),
            0};
}

struct GradientCase {
    const char* name;
    ULONG mode;
    int width, height;
    bool reversed; // upper-left names the lower-right vertex
};

class GradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientTest, ExactEndColours) {
    const GradientCase& g = GetParam();
    const COLORREF c0 = RGB(10, 200, 30), c1 = RGB(250, 3, 129);
    // One pixel of margin on each side, so that painting outside the rectangle can be seen.
    Canvas c(g.width + 2, g.height + 2);
    TRIVERTEX v[2] = {Vertex(1, 1, c0), Vertex(1 + g.width, 1 + g.height, c1)};
    // Swapping the two indexes names the corners the wrong way round. The fill must still cover
    // the same rectangle and keep each colour at its own vertex.
    GRADIENT_RECT rect = g.reversed ? GRADIENT_RECT{1, 0} : GRADIENT_RECT{0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &rect, 1, g.mode));
    // The last pixel along the gradient's axis. The rectangle starts at 1, so a width of 17 ends
    // at x = 17; across the axis the colour does not change and 1 will do.
    int lastX = g.mode == GRADIENT_FILL_RECT_H ? g.width : 1;
    int lastY = g.mode == GRADIENT_FILL_RECT_V ? g.height : 1;
    EXPECT_EQ(c.At(1, 1), c0) << g.name;
    // The vertex lies one past the last pixel, yet that pixel must have its exact colour. So w
    // pixels make w - 1 steps; with two pixels, the smallest case, each one is an end.
    EXPECT_EQ(c.At(lastX, lastY), c1) << g.name;
    // The lower-right vertex is exclusive.
    EXPECT_EQ(c.At(g.width + 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(c.At(1, g.height + 1), RGB(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Rects, GradientTest,
                         ::testing::Values(GradientCase{"Horizontal", GRADIENT_FILL_RECT_H, 17, 3, false},
                                           GradientCase{"Vertical", GRADIENT_FILL_RECT_V, 3, 9, false},
                                           GradientCase{"VerticalReversed", GRADIENT_FILL_RECT_V, 3, 9, true},
                                           GradientCase{"TwoPixels", GRADIENT_FILL_RECT_H, 2, 1, false}),
                         [](const ::testing::TestParamInfo<GradientCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(Gradient, MidpointTruncatesAndEqualColoursAreSolid) {
    Canvas c(3, 1);
    // Three pixels make two steps, so the middle pixel lies at exactly one half.
    TRIVERTEX v[2] = {Vertex(0, 0, RGB(0, 0, 0)), Vertex(3, 1, RGB(255, 101, 7))};
    GRADIENT_RECT r{0, 1};
    GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
    // 16-bit: 0xFF00 / 2 = 0x7F80 -> 0x7F; 0x6500 / 2 = 0x3280 -> 0x32; 0x0700 / 2 -> 0x03.
    EXPECT_EQ(c.At(1, 0), RGB(0x7F, 0x32, 0x03));
    Canvas s(5, 5);
    TRIVERTEX e[2] = {Vertex(0, 0, RGB(77, 88, 99)), Vertex(5, 5, RGB(77, 88, 99))};
    // Reuses r: its indexes 0 and 1 now refer to the vertices in e.
    GradientFill(s.dc, e, 2, &r, 1, GRADIENT_FILL_RECT_V);
    EXPECT_EQ(testsupport::CountInk(s.Pixels(), {0, 0, 5, 5}, RGB(77, 88, 99)), 0);
}

TEST(Gradient, TriangleTakesVertexColoursAtVertices) {
    Canvas c(21, 21);
    TRIVERTEX v[3] = {Vertex(0, 0, RGB(255, 0, 0)), Vertex(20, 0, RGB(0, 255, 0)),
                      Vertex(0, 20, RGB(0, 0, 255))};
    GRADIENT_TRIANGLE t{0, 1, 2};
    ASSERT_TRUE(GradientFill(c.dc, v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(18, 0), RGB(25, 229, 0)); // weights 0.1 and 0.9, truncated
    // The long side runs along x + y = 20, and 15 + 15 lies beyond it.
    EXPECT_EQ(c.At(15, 15), RGB(255, 255, 255)) << "outside the triangle";
    // With three vertices the valid indexes are 0 to 2, so 3 has to be refused before it is used.
    GRADIENT_TRIANGLE bad{0, 1, 3};
    EXPECT_FALSE(GradientFill(c.dc, v, 3, &bad, 1, GRADIENT_FILL_TRIANGLE));
}

} // namespace

namespace {

// The blend of rows wider than the vector width against the per-pixel formula,
// on random premultiplied pixels (fixed seed).
TEST(AlphaBlend, WideRowsMatchTheFormula) {
    // 37 is odd, so rows handled in groups of 4, 8 or 16 pixels leave a remainder, and both the
    // grouped and the single-pixel path are tested.
    const int w = 37, h = 3;
    Canvas src(w, h), dst(w, h);
    uint32_t seed = 12345;
    // A linear congruential generator. It returns bits 8 to 15, since the lowest bits of such a
    // generator repeat after short periods.
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFF;
    };
    auto pixel = [&] {
        uint32_t a = next();
        // Values below 40 become 0 and those above 215 become 255. Fully transparent and fully
        // opaque pixels, which blending code may treat specially, therefore turn up often.
        if (a < 40)
            a = 0;
        else if (a > 215)
            a = 255;
        // Scaling by a / 255 keeps each colour at or below alpha, as premultiplied pixels require.
        // The compiler may evaluate these arguments in varying order, which does no harm, as the
        // expected values are computed from the finished pixels.
        return gdi::MakePixel(static_cast<uint8_t>(a), static_cast<uint8_t>(next() * a / 255),
                              static_cast<uint8_t>(next() * a / 255), static_cast<uint8_t>(next() * a / 255));
    };
    std::vector<gdi::Pixel> expected;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            gdi::Pixel s = pixel(), d = pixel();
            src.Pixels().Row32(y)[x] = s;
            dst.Pixels().Row32(y)[x] = d;
            uint32_t inv = 255 - gdi::PixelA(s);
            // s + d × (255 − a) \ 255, truncated as the image library's blend tables.
            auto ch = [&](int shift) {
                // The product is formed before the division and the fraction dropped: with s = 50,
                // d = 200 and inv = 127, 200 * 127 / 255 is 99 and the sum 149.
                uint32_t v = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * inv / 255;
                // For premultiplied input s is at most a and the second term at most 255 - a, so
                // the sum stays within 255 and the limit is a guard.
                return std::min<uint32_t>(v, 255) << shift;
            };
            // Alpha goes through the same formula as the colours. The shifts cover all four bytes,
            // so the order of the channels does not matter.
            expected.push_back(ch(0) | ch(8) | ch(16) | ch(24));
        }
    }
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, w, h, src.dc, 0, 0, w, h, bf));
    for (int i = 0; i < w * h; ++i) {
        // Stops at the first wrong pixel, so one error does not print up to 111 failures. The
        // index i counts row by row, as expected was filled.
        ASSERT_EQ(dst.Pixels().Row32(i / w)[i % w], expected[static_cast<std::size_t>(i)]) << "pixel " << i;
    }
}

} // namespace
