/*
 * Checks how an icon or cursor file with several images is turned into one colour bitmap and one
 * mask. Image makes square pictures whose pixels reveal their size and position, ThreeSizes packs
 * three of them at different depths, and the tests ask DecodeIcon for a size and look at which
 * image came back. Further tests cover alpha, an embedded PNG and the cursor hot spot.
 */
#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/container/PictureDecoders.h"
#include "testing/PictureBytes.h"
#include "testing/PngBytes.h"

namespace {

using namespace picturebytes;

IconImage Image(int size, int bpp) {
    IconImage im;
    im.spec.width = size;
    im.spec.height = size;
    im.spec.bpp = bpp;
    if (bpp <= 8) {
        // With 8 bits the product passes 24 bits from entry 18 on, where 0x10F0F0E is masked to
        // 0x0F0F0E.
        for (int i = 0; i < (1 << bpp); ++i)
            im.spec.palette.push_back(static_cast<uint32_t>(i * 0x0F0F0F) & 0xFFFFFF);
    }
    // The size is written into the pixels, so the chosen image shows itself.
    im.pixel = [size, bpp](int x, int y) -> uint32_t {
        if (bpp <= 8)
            return static_cast<uint32_t>((x + y) % (1 << bpp));
        return static_cast<uint32_t>(size) << 16 | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
    };
    im.transparent = [](int x, int y) { return x == 0 && y == 0; };
    return im;
}

// Each size has its own depth, so asking for a size also picks the 8-bit, 24-bit or 4-bit path.
Bytes ThreeSizes() {
    return MakeIconFile({Image(16, 8), Image(32, 24), Image(48, 4)});
}

struct ChoiceCase {
    int cx, cy, expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.cx << "x" << c.cy;
}

class IconChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(IconChoice, TakesTheNearestSize) {
    const ChoiceCase& c = GetParam();
    container::DecodedIcon icon = container::DecodeIcon(ThreeSizes(), c.cx, c.cy);
    ASSERT_TRUE(icon.color && icon.mask);
    EXPECT_EQ(icon.color->Width(), c.expected);
    EXPECT_EQ(icon.color->Height(), c.expected);
    EXPECT_EQ(icon.mask->Width(), c.expected);
}

// A request for 40 is 8 away from both 32 and 48, and 48 is expected. Zero is not measured as a
// distance, which would give 16; it yields 32.
const ChoiceCase ChoiceCases[] = {
    {16, 16, 16}, {32, 32, 32}, {48, 48, 48},   {20, 20, 16},
    {0, 0, 32},   {40, 40, 48}, {100, 100, 48}, {1, 1, 16},
};
INSTANTIATE_TEST_SUITE_P(Sizes, IconChoice, ::testing::ValuesIn(ChoiceCases));

TEST(IconDecoder, ColourRowsAndMask) {
    container::DecodedIcon icon = container::DecodeIcon(ThreeSizes(), 32, 32);
    ASSERT_EQ(icon.color->BitsPerPixel(), 32);
    EXPECT_TRUE(icon.isIcon);
    // 24-bit image: colour with alpha 0, the mask decides.
    EXPECT_EQ(icon.color->Row32(5)[3], 0x00200305u);
    // Size 32, x 30 and y 31 are 0x20, 0x1E and 0x1F.
    EXPECT_EQ(icon.color->Row32(31)[30], 0x00201E1Fu);
    EXPECT_EQ(icon.mask->GetIndex(0, 0), 1u);
    EXPECT_EQ(icon.mask->GetIndex(1, 0), 0u);
    // This would be 1 if the mask were read upside down.
    EXPECT_EQ(icon.mask->GetIndex(0, 31), 0u);
}

TEST(IconDecoder, IndexedImageTakesItsPalette) {
    container::DecodedIcon icon = container::DecodeIcon(ThreeSizes(), 48, 48);
    // 4-bit entry: index (x + y) % 16, palette i × 0x0F0F0F.
    EXPECT_EQ(icon.color->Row32(2)[3], 0x004B4B4Bu);
}

TEST(IconDecoder, AlphaImageIsPremultipliedAndNeedsNoMask) {
    IconImage im;
    im.spec.width = 2;
    im.spec.height = 1;
    im.spec.bpp = 32;
    im.pixel = [](int x, int) {
        return x == 0 ? 0x80FF0000u : 0xFF00FF00u;
    }; // straight alpha 128 red, opaque green
    container::DecodedIcon icon = container::DecodeIcon(MakeIconFile({im}), 0, 0);
    // Red 255 at alpha 128 is stored as 255 × 128 / 255 = 128.
    EXPECT_EQ(icon.color->Row32(0)[0], gdi::MakePixel(128, 128, 0, 0));
    EXPECT_EQ(icon.color->Row32(0)[1], 0xFF00FF00u);
}

TEST(IconDecoder, PngImageChosenAndDecoded) {
    // A 16-pixel bitmap image and a 40-pixel PNG image; 40 is nearest to 48.
    std::vector<uint8_t> bgra(40 * 40 * 4, 0);
    for (int i = 0; i < 40 * 40; ++i) {
        bgra[static_cast<size_t>(i) * 4 + 2] = 255; // red
        bgra[static_cast<size_t>(i) * 4 + 3] = i == 0 ? 0 : (i == 1 ? 128 : 255);
    }
    IconImage small = Image(16, 24);
    DibSpec spec = small.spec;
    // A bitmap inside an icon states twice its height, because the mask rows follow the colour
    // rows. The 16 mask rows take 4 bytes each, 16 bits padded to 32, and zero bits mean opaque.
    spec.heightFactor = 2;
    Bytes dib = MakeDib(spec, small.pixel, Bytes(16 * 4, 0));
    Bytes file = MakeIconFileOf({dib, testsupport::EncodePng(40, 40, bgra)}, {16, 40});
    container::DecodedIcon icon = container::DecodeIcon(file, 48, 48);
    ASSERT_EQ(icon.color->Width(), 40);
    // The source pixel is full red with alpha 0; premultiplying clears the red too.
    EXPECT_EQ(icon.color->Row32(0)[0], 0u);
    EXPECT_EQ(icon.color->Row32(0)[1], gdi::MakePixel(128, 128, 0, 0));
    EXPECT_EQ(icon.color->Row32(39)[39], 0xFFFF0000u);
    EXPECT_EQ(icon.mask->GetIndex(0, 0), 1u);
    EXPECT_EQ(icon.mask->GetIndex(1, 0), 0u);
    EXPECT_EQ(container::DecodeIcon(file, 16, 16).color->Width(), 16);
    // A damaged PNG image gives the loader's error.
    Bytes damaged = file;
    // Flipping all eight bits changes the byte whatever it held.
    damaged[damaged.size() - 20] ^= 0xFF;
    EXPECT_THROW(container::DecodeIcon(damaged, 48, 48), base::ErrorInfo);
}

TEST(IconDecoder, CursorKeepsItsHotSpot) {
    IconImage im = Image(32, 24);
    im.hotspotX = 5;
    im.hotspotY = 9;
    container::DecodedIcon cursor = container::DecodeIcon(MakeIconFile({im}, true), 32, 32);
    EXPECT_FALSE(cursor.isIcon);
    EXPECT_EQ(cursor.hotspotX, 5);
    EXPECT_EQ(cursor.hotspotY, 9);
}

} // namespace
