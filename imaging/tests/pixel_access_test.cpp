/*
 * Checks the ways pixels get into and out of cPixImageEx: whole blocks in several byte layouts,
 * single pixels, alpha masks, regions, scaled copies and swapped pictures. Images are built from
 * premultiplied B, G, R, A quadruples listed from the top row, while the image's own memory starts
 * with the bottom row. Writes also have to keep the image's alpha state in step with its pixels,
 * so many tests check Alpha() after the bytes. Table-driven tests cover the layouts, once against
 * literal bytes and once by reading back what was written.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "imaging/cPixImageEx.h"
#include "imaging/tests/ImageFixtures.h"
#include "platform/gdi/DeviceContext.h"

namespace {

using namespace pixmora;
using imgtest::MakeImage;
using imgtest::PixelOf;
using imgtest::Quad;

// Top row: opaque, half-transparent red, transparent; bottom row: opaque blue,
// opaque, a partly transparent grey.
std::unique_ptr<cPixImageEx> Sample() {
    // The colours are already multiplied by alpha: half-transparent red is stored as 128, not 255.
    return MakeImage(3, 2,
                     {{10, 20, 30, 255},
                      {0, 0, 128, 128},
                      {0, 0, 0, 0},
                      {255, 0, 0, 255},
                      {1, 2, 3, 255},
                      {50, 50, 50, 100}});
}

struct LayoutCase {
    const char* name;
    DIBLayout layout;
    // The part to read, counted from the top left. A w or h of 0 reaches to the image's edge, and
    // a part that sticks out is clipped.
    int32_t x, y, w, h;
    // For a two-dimensional result, the row length in bytes and then the number of rows; otherwise
    // just the total length.
    std::vector<int32_t> dims;
    std::vector<uint8_t> bytes;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class GetDIBbitsLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GetDIBbitsLayout, Bytes) {
    const LayoutCase& c = GetParam();
    auto img = Sample();
    ByteArray out;
    ASSERT_TRUE(img->GetDIBbits(out, c.layout, c.x, c.y, c.w, c.h));
    EXPECT_EQ(out.dims, c.dims);
    EXPECT_EQ(out.data, c.bytes);
}

// A layout of {} equals the image's memory: 32-bit, blue first, bottom row first, premultiplied.
// Straight output divides by alpha and drops the fraction: 50 at alpha 100 gives 50 × 255 / 100 =
// 127, and red 128 at alpha 128 gives 255. Aligned 24-bit rows grow from 9 to 12 bytes. Asking for
// five columns from column 1 yields the two that exist. Dropping alpha does not undo
// premultiplication, so the last case still shows 50.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GetDIBbitsLayout,
    ::testing::Values(
        LayoutCase{"MemoryLayout", {}, 0, 0, 0, 0, {12, 2}, {255, 0,  0,   255, 1,  2,  3,  255,
                                                             50,  50, 50,  100, 10, 20, 30, 255,
                                                             0,   0,  128, 128, 0,  0,  0,  0}},
        LayoutCase{
            "StraightRgbTopDown32",
            {.as2dArray = false, .asBGRformat = false, .asBottomUp = false, .asPreMultiplied = false},
            0,
            0,
            0,
            0,
            {24},
            {30, 20, 10, 255, 255, 0, 0, 128, 0, 0, 0, 0, 0, 0, 255, 255, 3, 2, 1, 255, 127, 127, 127, 100}},
        LayoutCase{"Aligned24BottomUp", {.as32bpp = false}, 0, 0, 0, 0, {12, 2}, {255, 0,  0,  1, 2, 3,
                                                                                  50,  50, 50, 0, 0, 0,
                                                                                  10,  20, 30, 0, 0, 128,
                                                                                  0,   0,  0,  0, 0, 0}},
        LayoutCase{"Packed24StraightTopDown",
                   {.as32bpp = false, .asWordAligned = false, .asBottomUp = false, .asPreMultiplied = false},
                   0,
                   0,
                   0,
                   0,
                   {9, 2},
                   {10, 20, 30, 0, 0, 255, 0, 0, 0, 255, 0, 0, 1, 2, 3, 127, 127, 127}},
        LayoutCase{"PartClippedAtTheRight", {}, 1, 0, 5, 1, {8, 1}, {0, 0, 128, 128, 0, 0, 0, 0}},
        LayoutCase{"BottomRowRgb24",
                   {.asBGRformat = false, .as32bpp = false, .asWordAligned = false, .asBottomUp = false},
                   0,
                   1,
                   0,
                   0,
                   {9, 1},
                   {0, 0, 255, 3, 2, 1, 50, 50, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundTripCase {
    const char* name;
    DIBLayout layout;
    // Dividing by alpha and multiplying again can lose a unit: 50 at alpha 100 becomes 127, and
    // 127 × 100 / 255 is about 49.8. A 24-bit layout has no room for alpha at all.
    bool opaque; // straight and 24-bit layouts are exact for opaque pixels only
};
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class SetDIBbitsLayout : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SetDIBbitsLayout, ReadsBackWhatGetDIBbitsWrote) {
    const RoundTripCase& c = GetParam();
    auto img = imgtest::RandomImage(5, 3, 21, c.opaque);
    ByteArray bytes;
    ASSERT_TRUE(img->GetDIBbits(bytes, c.layout));
    cPixImageEx copy;
    // SetDIBbits writes into an existing picture, so the copy must first get the same size.
    ASSERT_TRUE(copy.InitializeDIB(5, 3));
    ASSERT_TRUE(copy.SetDIBbits(bytes, c.layout));
    // 5 × 3 pixels of four bytes make 60.
    EXPECT_EQ(std::vector<uint8_t>(copy.BitsPointer(), copy.BitsPointer() + 60),
              std::vector<uint8_t>(img->BitsPointer(), img->BitsPointer() + 60));
    // The copy has to work out its alpha state from the written pixels, since the byte array does
    // not carry one.
    EXPECT_EQ(copy.Alpha(), img->Alpha());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SetDIBbitsLayout,
    ::testing::Values(
        RoundTripCase{"Premultiplied32", {}, false},
        RoundTripCase{"Premultiplied32RgbTopDown1d",
                      {.as2dArray = false, .asBGRformat = false, .asBottomUp = false},
                      false},
        RoundTripCase{"Straight32", {.asPreMultiplied = false}, true},
        RoundTripCase{"Aligned24", {.as32bpp = false}, true},
        RoundTripCase{"Packed24RgbTopDown",
                      {.asBGRformat = false, .as32bpp = false, .asWordAligned = false, .asBottomUp = false},
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetDIBbits, RefusesOutsideAndEmpty) {
    auto img = Sample();
    ByteArray out = ByteArray::OneD(3);
    EXPECT_FALSE(img->GetDIBbits(out, {}, -1, 0));
    // Columns run from 0 to 2, so 3 is the first one outside.
    EXPECT_FALSE(img->GetDIBbits(out, {}, 3, 0));
    // A refused call leaves the caller's array as it was, here still three bytes.
    EXPECT_EQ(out.data.size(), 3u);
    cPixImageEx empty;
    EXPECT_FALSE(empty.GetDIBbits(out));
}

TEST(SinglePixels, SetAndGet) {
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(1, 1));
    // The colour is given straight and stored premultiplied: 255 × 128 / 255 = 128. The result
    // points at the pixel's bytes, which for the sole pixel is the start of the memory.
    uint8_t* at = img.SetPixel(0, 0, RGB(255, 0, 0), 128);
    EXPECT_EQ(at, img.BitsPointer());
    EXPECT_EQ(PixelOf(img, 0, 0), (Quad{0, 0, 128, 128}));
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaComplex);
    int32_t a = -5;
    // Reading divides by alpha again, so the original 255 comes back; passing true as the last
    // argument returns the stored 128 instead.
    EXPECT_EQ(img.GetPixel(0, 0, &a), static_cast<int32_t>(RGB(255, 0, 0)));
    EXPECT_EQ(a, 128);
    EXPECT_EQ(img.GetPixel(0, 0, &a, true), static_cast<int32_t>(RGB(128, 0, 0)));

    // Premultiplied colour above its alpha is limited to the alpha's share.
    img.SetPixel(0, 0, RGB(200, 50, 0), 100, true);
    // Red 200 exceeds alpha 100 and becomes 200 × 100 / 255 = 78, not 100. Green 50 is within the
    // alpha and stays.
    EXPECT_EQ(PixelOf(img, 0, 0), (Quad{0, 50, 78, 100}));

    // Resetting the state first shows that the next write itself changes it.
    img.SetAlpha(AlphaTypeEnum::AlphaNone);
    img.SetPixel(0, 0, RGB(1, 2, 3), 0);
    // At alpha 0 the colour is dropped, since a premultiplied transparent pixel is all zeros.
    EXPECT_EQ(PixelOf(img, 0, 0), (Quad{0, 0, 0, 0}));
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaComplex);

    img.SetAlpha(AlphaTypeEnum::AlphaNone);
    // Alpha must lie in 0 to 255 and the position inside the image; otherwise nullptr comes back.
    EXPECT_EQ(img.SetPixel(0, 0, RGB(1, 2, 3), 256), nullptr);
    EXPECT_EQ(img.SetPixel(0, 0, RGB(1, 2, 3), -1), nullptr);
    EXPECT_EQ(img.SetPixel(1, 0, RGB(1, 2, 3)), nullptr);
    EXPECT_NE(img.SetPixel(0, 0, RGB(1, 2, 3)), nullptr);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaNone); // opaque writes leave it
    // Outside the image the colour is -1, which no RGB value equals, and alpha is set to 0 rather
    // than left at 128.
    EXPECT_EQ(img.GetPixel(1, 0, &a), -1);
    EXPECT_EQ(a, 0);
}

TEST(SetDIBbits, StraightBlockIsPremultiplied) {
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(2, 1));
    ByteArray in{{200, 0, 0, 128, 10, 20, 30, 255}, {8}};
    // The layout is the default one, yet blue 200 above alpha 128 shows that the block is
    // straight. It is therefore converted on the way in: 200 × 128 / 255 = 100.
    ASSERT_TRUE(img.SetDIBbits(in));
    EXPECT_EQ(PixelOf(img, 0, 0), (Quad{100, 0, 0, 128}));
    EXPECT_EQ(PixelOf(img, 1, 0), (Quad{10, 20, 30, 255}));
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaComplex);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgNone);
}

TEST(SetDIBbits, RgbRowsOntoABlankImageAreOpaque) {
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(3, 2));
    ByteArray in = ByteArray::TwoD(12, 2); // bottom row first, padded
    // The first index is the byte within the row, the second the row. The bottom row gets 10 to 18
    // and the top row 20 to 28; bytes 9 to 11 are padding.
    for (int i = 0; i < 9; ++i)
        in(i, 0) = static_cast<uint8_t>(10 + i), in(i, 1) = static_cast<uint8_t>(20 + i);
    ASSERT_TRUE(img.SetDIBbits(in, {.as32bpp = false}));
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaNone);
    EXPECT_EQ(PixelOf(img, 0, 1), (Quad{10, 11, 12, 255}));
    // The last pixel of the top row starts at byte 6, hence 20 + 6 = 26.
    EXPECT_EQ(PixelOf(img, 2, 0), (Quad{26, 27, 28, 255}));
}

TEST(SetDIBbits, PlacesAPartTopDownInRgbOrder) {
    auto img = imgtest::Filled(3, 3, {9, 9, 9, 255});
    // Two rows of two opaque pixels, top row first, red-green-blue order.
    ByteArray in{{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255,
                  0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0,   0,  0,  0,  0},
                 {32}};
    // The first 16 bytes hold the part. The rest satisfies the size check, which multiplies the
    // row length by the image's height, not the part's: 8 × 3 = 24 bytes.
    ASSERT_TRUE(img->SetDIBbits(in, {.asBGRformat = false, .asBottomUp = false}, 1, 1, 2, 2));
    // The red-first bytes 1, 2, 3 are stored blue first, as 3, 2, 1.
    EXPECT_EQ(PixelOf(*img, 1, 1), (Quad{3, 2, 1, 255}));
    EXPECT_EQ(PixelOf(*img, 2, 1), (Quad{6, 5, 4, 255}));
    EXPECT_EQ(PixelOf(*img, 1, 2), (Quad{9, 8, 7, 255}));
    // Pixels outside the part keep their old value.
    EXPECT_EQ(PixelOf(*img, 0, 0), (Quad{9, 9, 9, 255}));
    EXPECT_EQ(img->Alpha(), AlphaTypeEnum::AlphaNone);
}

TEST(SetDIBbits, ShortArrayWritesNothing) {
    auto img = Sample();
    const std::vector<uint8_t> before(img->BitsPointer(), img->BitsPointer() + 24);
    // That is 7 bytes, more than the 4 of the single pixel but still refused.
    ByteArray in = ByteArray::OneD(2 * 4 - 1); // image height × row length of a 1-pixel part, less one
    EXPECT_FALSE(img->SetDIBbits(in, {}, 0, 0, 1, 1));
    // The size is checked before writing begins, so a refused call leaves no half-written picture.
    EXPECT_EQ(std::vector<uint8_t>(img->BitsPointer(), img->BitsPointer() + 24), before);
    EXPECT_FALSE(img->SetDIBbits(ByteArray{}, {}));
    EXPECT_FALSE(img->SetDIBbits(ByteArray::OneD(64), {}, -1, 0));
}

TEST(SetDIBbits, DoesNotPremultiplyOtherPixelsTwice) {
    // A premultiplied half-transparent pixel beside the written one.
    auto img = MakeImage(2, 1, {{0, 0, 100, 128}, {0, 0, 0, 0}});
    ByteArray in{{200, 0, 0, 128, 0, 0, 0, 0}, {8}}; // straight: blue 200 above alpha 128
    // Conversion must stay within the written part. Run over the whole image, it would turn the
    // neighbour's red 100 at alpha 128 into 50.
    ASSERT_TRUE(img->SetDIBbits(in, {}, 1, 0, 1, 1));
    EXPECT_EQ(PixelOf(*img, 1, 0), (Quad{100, 0, 0, 128}));
    EXPECT_EQ(PixelOf(*img, 0, 0), (Quad{0, 0, 100, 128}));
    EXPECT_EQ(img->Alpha(), AlphaTypeEnum::AlphaComplex);
}

TEST(GetAlphaMask, WordAlignedRowsBottomUp) {
    auto img = MakeImage(5, 2,
                         {{0, 0, 0, 1},
                          {0, 0, 0, 2},
                          {0, 0, 0, 3},
                          {0, 0, 0, 4},
                          {0, 0, 0, 5},
                          {0, 0, 0, 6},
                          {0, 0, 0, 7},
                          {0, 0, 0, 8},
                          {0, 0, 0, 9},
                          {0, 0, 0, 10}});
    ByteArray mask;
    ASSERT_TRUE(img->GetAlphaMask(mask));
    EXPECT_EQ(mask.dims, (std::vector<int32_t>{8, 2}));
    // One alpha byte per pixel, bottom row first; the five bytes of a row are padded to eight.
    EXPECT_EQ(mask.data, (std::vector<uint8_t>{6, 7, 8, 9, 10, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
    // Starting at column 3 of the bottom row without a size, the part runs to the right edge and
    // holds two values.
    ASSERT_TRUE(
        img->GetAlphaMask(mask, {.as2dArray = false, .asWordAligned = false, .asBottomUp = false}, 3, 1));
    EXPECT_EQ(mask.dims, (std::vector<int32_t>{2}));
    EXPECT_EQ(mask.data, (std::vector<uint8_t>{9, 10}));
    EXPECT_FALSE(img->GetAlphaMask(mask, {}, 0, -1));
}

// Returns a copy, so the result stays usable after the handle is deleted, which remains the
// caller's job. An unknown handle gives an empty region, making a comparison fail instead of
// crashing.
gdi::Region RegionOf(HRGN rgn) {
    const gdi::Region* r = gdi::RegionFromHandle(rgn);
    return r ? *r : gdi::Region();
}

TEST(CreateRegion, StylesOnAShapedImage) {
    const Quad on{0, 0, 0, 255}, off{0, 0, 0, 0}, half{0, 0, 0, 128};
    // The top row has pixels at columns 0 and 2, the middle row none, and the bottom row columns 1
    // to 3, two of them half transparent.
    auto img = MakeImage(4, 3, {on, off, on, off, off, off, off, off, off, half, half, on});
    struct Case {
        eRegionStyles style;
        // Right and bottom edges are exclusive, so {1, 2, 4, 3} means columns 1 to 3 of row 2. The
        // shaped style keeps each run of visible pixels, the enclosed style joins a row from its
        // first to its last visible pixel, and the bounds style gives one rectangle around
        // everything.
        std::vector<RECT> rects;
    } cases[] = {
        {eRegionStyles::regionShaped, {{0, 0, 1, 1}, {2, 0, 3, 1}, {1, 2, 4, 3}}},
        {eRegionStyles::regionEnclosed, {{0, 0, 3, 1}, {1, 2, 4, 3}}},
        {eRegionStyles::regionBounds, {{0, 0, 4, 3}}},
    };
    for (const Case& c : cases) {
        HRGN rgn = img->CreateRegion(c.style);
        ASSERT_TRUE(rgn) << static_cast<int>(c.style);
        EXPECT_EQ(RegionOf(rgn), gdi::Region::FromRects(c.rects)) << static_cast<int>(c.style);
        // The caller owns each region it receives and has to delete it.
        DeleteObject(rgn);
    }
    HRGN moved = img->CreateRegion(eRegionStyles::regionShaped, 10, 20);
    EXPECT_TRUE(PtInRegion(moved, 10, 20));
    // With the offset taken off this is column 1 of the top row, which is transparent.
    EXPECT_FALSE(PtInRegion(moved, 11, 20));
    DeleteObject(moved);
    // A value that names no style gives no region rather than a default one.
    EXPECT_FALSE(img->CreateRegion(static_cast<eRegionStyles>(3)));

    img->SetAlpha(AlphaTypeEnum::AlphaNone); // opaque: the whole rectangle whatever the pixels
    for (const Case& c : cases) {
        HRGN rgn = img->CreateRegion(c.style);
        EXPECT_EQ(RegionOf(rgn), gdi::Region(gdi::Rect{0, 0, 4, 3}));
        DeleteObject(rgn);
    }
}

TEST(CreateRegion, OnePixelAndNone) {
    auto img =
        MakeImage(3, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // With no visible pixel there is no region handle at all, not a handle to an empty region.
    EXPECT_FALSE(img->CreateRegion(eRegionStyles::regionBounds));
    EXPECT_FALSE(img->CreateRegion(eRegionStyles::regionShaped));
    // Any alpha above 0 counts as visible, even 10, so the bounds shrink to this one pixel.
    img->SetPixel(2, 1, RGB(1, 1, 1), 10);
    HRGN rgn = img->CreateRegion(eRegionStyles::regionBounds);
    EXPECT_EQ(RegionOf(rgn), gdi::Region(gdi::Rect{2, 1, 3, 2}));
    DeleteObject(rgn);
    cPixImageEx empty;
    EXPECT_FALSE(empty.CreateRegion());
}

TEST(ScaleImage, FittingSizes) {
    // w × h is the image, dw × dh the space offered and nw × nh the expected size. The smaller
    // ratio wins: 400 × 200 in 300 × 300 has 0.75 and 1.5, giving 300 × 150. Shrinking as needed
    // never enlarges 100 × 50, while scaling to size does. An unknown mode keeps the image's size.
    // The last case must not overflow: 2147483647 rounds to 2147483648 in single precision, one
    // above the int32_t range.
    struct Case {
        int32_t w, h, dw, dh;
        eScaleOptions mode;
        int32_t nw, nh;
    } cases[] = {
        {100, 50, 300, 300, eScaleOptions::scaleDownAsNeeded, 100, 50},
        {100, 50, 300, 300, eScaleOptions::ScaleToSize, 300, 150},
        {400, 200, 300, 300, eScaleOptions::scaleDownAsNeeded, 300, 150},
        {400, 200, 300, 300, eScaleOptions::ScaleStretch, 300, 300},
        {400, 200, 300, 300, static_cast<eScaleOptions>(7), 400, 200},
        {3, 3, 1, 1, eScaleOptions::ScaleToSize, 1, 1}, // 1/3 held in single precision is above 1/3
        {1, 1, 2147483647, 2147483647, eScaleOptions::ScaleToSize, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        cPixImageEx img;
        ASSERT_TRUE(img.InitializeDIB(c.w, c.h));
        int32_t nw = -1, nh = -1;
        img.ScaleImage(c.dw, c.dh, nw, nh, c.mode);
        EXPECT_EQ(nw, c.nw) << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode);
        EXPECT_EQ(nh, c.nh) << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode);
    }
    cPixImageEx empty;
    int32_t nw = 7, nh = 8;
    empty.ScaleImage(10, 10, nw, nh);
    // An image without a picture leaves the output arguments alone, so callers should give them a
    // value first.
    EXPECT_EQ(nw, 7);
    EXPECT_EQ(nh, 8);
}

TEST(CopyImageTo, NewTargetSameSizeMirroredAndScaled) {
    auto img = imgtest::RandomImage(4, 3, 5);
    img->SetImageType(eImageFormat::imgPNG);
    img->SetgdiToken(77);
    // Without high-quality interpolation a doubled copy repeats pixels exactly, which the
    // comparisons below depend on.
    img->SetHighQualityInterpolation(false);
    img->SetOriginalFormat({1, 2, 3});

    std::shared_ptr<cPixImageEx> copy;
    // An empty pointer makes the call create the target, and sizes of 0 mean the source's own
    // size. Settings, image type and original bytes come along with the pixels.
    img->CopyImageTo(copy, 0, 0, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->gdiToken(), 77u);
    EXPECT_FALSE(copy->HighQualityInterpolation());
    EXPECT_FALSE(copy->isGDIplusEnabled());
    EXPECT_EQ(copy->ImageType(), eImageFormat::imgPNG);
    EXPECT_EQ(copy->Alpha(), img->Alpha());
    EXPECT_EQ(copy->OriginalBytes(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(copy->BitsPointer(), copy->BitsPointer() + 48),
              std::vector<uint8_t>(img->BitsPointer(), img->BitsPointer() + 48));

    std::shared_ptr<cPixImageEx> mirrored;
    // A negative width mirrors left to right: column 0 of the copy is column 3 of the source.
    img->CopyImageTo(mirrored, -4, 0);
    ASSERT_TRUE(mirrored && mirrored->Width() == 4);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(PixelOf(*mirrored, x, y), PixelOf(*img, 3 - x, y));
    EXPECT_TRUE(img->isAlphaBlendFriendly()); // switched off only while copying

    // Into an existing object of another size: re-made at 8 × 6, nearest neighbour.
    std::shared_ptr<cPixImageEx> scaled = std::make_shared<cPixImageEx>();
    scaled->InitializeDIB(2, 2);
    img->CopyImageTo(scaled, 8, 6);
    ASSERT_EQ(scaled->Width(), 8);
    ASSERT_EQ(scaled->Height(), 6);
    // Both sides double, so target pixel (5, 3) comes from source pixel (2, 1).
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(PixelOf(*scaled, x, y), PixelOf(*img, x / 2, y / 2));

    // Mirrored and scaled at once.
    std::shared_ptr<cPixImageEx> both;
    img->CopyImageTo(both, -8, 6);
    ASSERT_TRUE(both);
    // Halving x comes before mirroring: column 7 maps to 3 - 3 = 0.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(PixelOf(*both, x, y), PixelOf(*img, 3 - x / 2, y / 2));
}

TEST(SwapDIBs, ExchangesPicturesAndKeepsSelection) {
    auto a = imgtest::Filled(2, 2, {1, 1, 1, 255});
    auto b = imgtest::Filled(3, 3, {0, 0, 0, 0});
    a->SetOriginalFormat({9});
    a->SetTag(5);
    // The handles are noted before the swap, to prove that the bitmaps themselves change owner and
    // are not copied.
    const HBITMAP ha = a->Handle(), hb = b->Handle();
    // The bitmap is now selected into the image's own device context, which the swap has to take
    // into account.
    HDC dc = a->LoadDIBinDC(true);
    ASSERT_TRUE(dc);
    a->SwapDIBs(b.get());
    EXPECT_EQ(a->Handle(), hb);
    EXPECT_EQ(b->Handle(), ha);
    EXPECT_EQ(a->Width(), 3);
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(a->Alpha(), AlphaTypeEnum::AlphaComplex);
    EXPECT_EQ(b->Alpha(), AlphaTypeEnum::AlphaNone);
    EXPECT_TRUE(a->OriginalBytes().empty());
    EXPECT_EQ(b->OriginalBytes(), (std::vector<uint8_t>{9}));
    // The tag belongs to the object and stays, whereas the original bytes belong to the picture
    // and move with it.
    EXPECT_EQ(std::any_cast<int>(a->Tag()), 5);
    ASSERT_TRUE(a->OwnDC());
    // The context stays with its object and must now hold the new bitmap; the old one has to be
    // free for its new owner.
    EXPECT_EQ(HBITMAP(GetCurrentObject(a->OwnDC(), OBJ_BITMAP)), hb);
    EXPECT_FALSE(b->OwnDC());
    // Swapping with nothing leaves the picture in place.
    a->SwapDIBs(nullptr);
    EXPECT_EQ(a->Handle(), hb);
}

} // namespace
