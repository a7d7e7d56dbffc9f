/*
 * Exercises the pixel and number helpers of modParsers on tiny inputs whose results can be worked
 * out by hand. The pixel tests wrap a byte vector in a PixelSurface, call the helper and compare
 * bytes; ClassifyAlpha changes those bytes in place, while FlattenOntoColor writes to a separate
 * array. The alpha cases are a table run by one parameterised test. The remaining tests cover row
 * widths, sorted search, byte swapping, grey weights and library lookup, with their fallbacks.
 */
#include "imaging/modParsers.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

using pixmora::AlphaTypeEnum;
using pixmora::ByteArray;
using pixmora::eGrayScaleFormulas;
using pixmora::eImageFormat;
using pixmora::PixelSurface;

// Pixels as B, G, R, A quadruples, one row.
using Quads = std::vector<std::vector<uint8_t>>;

// Joins the quadruples into one buffer of four bytes per pixel, the layout the surfaces here point
// at. It serves both for the input and for the expected bytes.
std::vector<uint8_t> Flat(const Quads& q) {
    std::vector<uint8_t> out;
    for (const auto& p : q)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct ClassifyCase {
    const char* name;
    Quads pixels;
    // The type passed in. It matters to the result: imgError makes ClassifyAlpha treat the pixels
    // as having no alpha without looking at them, while imgNone lets it scan.
    eImageFormat typeIn;
    // The type expected back through the same in-out argument.
    eImageFormat type;
    AlphaTypeEnum alpha;
    Quads premultiplied; // the pixels after ClassifyAlpha with premultiply
};
// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassifyAlphaTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyAlphaTest, ClassifiesAndPremultiplies) {
    const ClassifyCase& c = GetParam();
    std::vector<uint8_t> bits = Flat(c.pixels);
    // The surface points into the vector, so changes made through it show up in bits. The vector
    // must not be resized while the surface is in use.
    PixelSurface s{bits.data(), static_cast<int32_t>(c.pixels.size()), 1};
    AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
    eImageFormat type = c.typeIn;
    modParsers::ClassifyAlpha(modParsers::PixelRows::Of(s), true, alpha, type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(alpha, c.alpha);
    EXPECT_EQ(bits, Flat(c.premultiplied));
}

// Premultiplying scales a colour by alpha / 255: 200 at alpha 128 gives 100, and 90 at alpha 60
// gives 21. A colour above its alpha cannot be premultiplied already, so one such pixel makes the
// whole row straight ARGB. If every alpha is 0 but there are colours, the channel counts as unused
// and is set to 255. Alphas of just 0 and 255 are AlphaSimple; values in between make it
// AlphaComplex. A coloured pixel with alpha 0 also counts as straight and is cleared.
INSTANTIATE_TEST_SUITE_P(Cases, ClassifyAlphaTest,
                         ::testing::Values(ClassifyCase{"UnusedAlphaChannel",
                                                        {{10, 20, 30, 0}, {40, 50, 60, 0}},
                                                        eImageFormat::imgNone,
                                                        eImageFormat::imgBitmap,
                                                        AlphaTypeEnum::AlphaNone,
                                                        {{10, 20, 30, 255}, {40, 50, 60, 255}}},
                                           ClassifyCase{"ColourAboveAlpha",
                                                        {{200, 0, 0, 128}, {0, 0, 0, 255}},
                                                        eImageFormat::imgNone,
                                                        eImageFormat::imgBmpARGB,
                                                        AlphaTypeEnum::AlphaComplex,
                                                        {{100, 0, 0, 128}, {0, 0, 0, 255}}},
                                           ClassifyCase{"AlreadyPremultiplied",
                                                        {{100, 50, 0, 128}, {1, 2, 3, 255}},
                                                        eImageFormat::imgNone,
                                                        eImageFormat::imgBmpPARGB,
                                                        AlphaTypeEnum::AlphaComplex,
                                                        {{100, 50, 0, 128}, {1, 2, 3, 255}}},
                                           ClassifyCase{"ColouredTransparentThenOpaque",
                                                        {{9, 9, 9, 0}, {5, 6, 7, 255}},
                                                        eImageFormat::imgNone,
                                                        eImageFormat::imgBmpARGB,
                                                        AlphaTypeEnum::AlphaSimple,
                                                        {{0, 0, 0, 0}, {5, 6, 7, 255}}},
                                           ClassifyCase{"OpaqueThenStraightPartial",
                                                        {{1, 1, 1, 255}, {2, 2, 2, 255}, {90, 10, 10, 60}},
                                                        eImageFormat::imgNone,
                                                        eImageFormat::imgBmpARGB,
                                                        AlphaTypeEnum::AlphaComplex,
                                                        {{1, 1, 1, 255}, {2, 2, 2, 255}, {21, 2, 2, 60}}},
                                           ClassifyCase{"NoAlphaSourceSkipsTheScan",
                                                        {{90, 10, 10, 60}, {0, 0, 0, 0}},
                                                        eImageFormat::imgError,
                                                        eImageFormat::imgBitmap,
                                                        AlphaTypeEnum::AlphaNone,
                                                        {{90, 10, 10, 255}, {0, 0, 0, 255}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClassifyAlpha, WithoutPremultiplyLeavesStraightPixels) {
    std::vector<uint8_t> bits = {200, 0, 0, 128};
    PixelSurface s{bits.data(), 1, 1};
    AlphaTypeEnum alpha{};
    eImageFormat type = eImageFormat::imgNone;
    modParsers::ClassifyAlpha(modParsers::PixelRows::Of(s), false, alpha, type);
    // Blue 200 exceeds alpha 128, so the type is still recognised as straight although the pixels
    // stay as they were.
    EXPECT_EQ(type, eImageFormat::imgBmpARGB);
    EXPECT_EQ(bits[0], 200);
}

TEST(FlattenOntoColor, CompositesPartialPixelsOntoTheFill) {
    // Bottom-up rows: one row of (half red), (transparent), (opaque blue).
    std::vector<uint8_t> bits = {0, 0, 128, 128, 0, 0, 0, 0, 255, 0, 0, 255};
    // The source is premultiplied: half red is stored as red 128 with alpha 128, so the fill just
    // adds its share for the remaining 127.
    PixelSurface s{bits.data(), 3, 1};
    ByteArray rows;
    modParsers::FlattenOntoColor(s, RGB(255, 255, 255), rows, true);
    // The row length in bytes comes first, then the row count. Three 24-bit pixels take 9 bytes,
    // padded to 12.
    ASSERT_EQ(rows.dims, (std::vector<int32_t>{12, 1}));
    // Half red over white keeps its 128 and gains 127, giving red 255, with blue and green at 127.
    // The transparent pixel becomes the fill, and three zero bytes pad the row.
    EXPECT_EQ(rows.data, (std::vector<uint8_t>{127, 127, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0}));
    modParsers::FlattenOntoColor(s, RGB(0, 0, 255), rows, false);
    // With the last argument false each pixel keeps four bytes. The blended pixel's fourth byte
    // becomes 255, whereas the transparent pixel takes the fill colour with a fourth byte of 0.
    EXPECT_EQ(rows.data, (std::vector<uint8_t>{127, 0, 128, 255, 255, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(AlignedScanWidth, RoundsRowsUpToFourBytes) {
    // The arguments are bits per pixel, then width. 24 × 3 = 72 bits are 9 bytes, rounded up to
    // 12; 33 one-bit pixels need 5 bytes, rounded up to 8.
    EXPECT_EQ(modParsers::AlignedScanWidth(24, 3), 12);
    EXPECT_EQ(modParsers::AlignedScanWidth(8, 5), 8);
    EXPECT_EQ(modParsers::AlignedScanWidth(1, 33), 8);
    EXPECT_EQ(modParsers::AlignedScanWidth(32, 7), 28);
}

TEST(FindSortedLong, FindsOrGivesTheInsertPosition) {
    const std::vector<int32_t> list = {10, 20, 30};
    struct Case {
        int32_t value;
        // Positions count from 1. A missing value gets the place where it would be inserted: 25
        // goes before 30, at 3, and 35 goes after the end, at 4.
        int32_t position;
        bool isNew;
    } cases[] = {{20, 2, false}, {25, 3, true}, {5, 1, true}, {35, 4, true}, {10, 1, false}, {30, 3, false}};
    for (const Case& c : cases) {
        bool isNew = false;
        EXPECT_EQ(modParsers::FindSortedLong(list, c.value, 3, isNew), c.position) << c.value;
        EXPECT_EQ(isNew, c.isNew) << c.value;
    }
    bool isNew = false;
    // The count argument, not the vector's size, sets the range searched. With a count of 0 the
    // entries are ignored and the first position is returned as new.
    EXPECT_EQ(modParsers::FindSortedLong(list, 7, 0, isNew), 1);
    EXPECT_TRUE(isNew);
}

TEST(SwapLongBytes, ReversesTheBytesWithoutOverflow) {
    EXPECT_EQ(modParsers::SwapLongBytes(0x04030201), 0x01020304);
    // The top bit makes the input negative, so sign extension during shifting would spoil the
    // result. Bytes 80 00 00 01 must become 01 00 00 80.
    EXPECT_EQ(static_cast<uint32_t>(modParsers::SwapLongBytes(static_cast<int32_t>(0x80000001u))),
              0x01000080u);
}

TEST(GrayScaleWeights, TableAndFallback) {
    float r, g, b;
    modParsers::GetGrayScaleWeights(eGrayScaleFormulas::gsclCCIR709, r, g, b);
    EXPECT_EQ(r, 0.213f);
    EXPECT_EQ(g, 0.715f);
    EXPECT_EQ(b, 0.072f);
    // A value outside the table falls back to these default weights instead of leaving the outputs
    // unset.
    modParsers::GetGrayScaleWeights(static_cast<eGrayScaleFormulas>(42), r, g, b);
    EXPECT_EQ(r, 0.299f);
    EXPECT_EQ(g, 0.587f);
    EXPECT_EQ(b, 0.114f);
    // These weights add up to 3, not 1, so callers cannot assume that a weighted sum stays within
    // the byte range.
    modParsers::GetGrayScaleWeights(eGrayScaleFormulas::gsclNone, r, g, b);
    EXPECT_EQ(r + g + b, 3.0f);
}

TEST(DllExportExists, MissingLibraryOrExport) {
    // Both ways to fail give false: first a library that does not load here, then one that loads
    // but lacks the name. The expectations rely on a system that provides libc.so.6.
    EXPECT_FALSE(modParsers::DllExportExists("zlib1.dll", "crc32"));
    EXPECT_FALSE(modParsers::DllExportExists("libc.so.6", "no_such_function_here"));
    EXPECT_TRUE(modParsers::DllExportExists("libc.so.6", "strlen"));
}

} // namespace
