/*
 * Checks how byte arrays and bitmap handles become picture objects, and what comes back when they
 * cannot. The first tests cut a small BMP out of a buffer, read it whole, and hand over a bitmap
 * handle whose lifetime then follows the picture. The last test makes a PNG with the image
 * library, loads it through the control host and compares pixels. Failure takes two forms: the
 * modParsers calls return an empty picture, while the host's loader throws.
 */
#include "imaging/modParsersPicture.h"

#include <gtest/gtest.h>

#include "imaging/cPixImageEx.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/PictureLoading.h"
#include "platform/gdi/DeviceContext.h"

#include <cstring>
#include <vector>

namespace {

// A 2 × 1 24-bit BMP file (bottom-up row: blue, then red).
std::vector<uint8_t> TinyBmp() {
    // The size field, 62, is 54 header bytes plus one row of 8: two pixels of three bytes make 6,
    // padded to a multiple of four.
    std::vector<uint8_t> b = {'B', 'M', 62, 0, 0, 0, 0, 0, 0,   0, 54, 0, 0, 0, // file header
                              40,  0,   0,  0, 2, 0, 0, 0, 1,   0, 0,  0, 1, 0,   24, 0,
                              0,   0,   0,  0, 8, 0, 0, 0, 0,   0, 0,  0, 0, 0,   0,  0,
                              0,   0,   0,  0, 0, 0, 0, 0, 255, 0, 0,  0, 0, 255, 0,  0};
    return b;
}

TEST(BytesToPicture, ReadsASpanOrGivesNone) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    const std::vector<uint8_t> bmp = TinyBmp();
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    // The three leading bytes put the BMP at offset 3, which shows that the offset is honoured.
    container::StdPicture pic = modParsers::BytesToPicture(bytes, 3, static_cast<int32_t>(bmp.size()));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Type(), container::vbPicTypeBitmap);
    EXPECT_EQ(pic->PixelWidth(), 2);
    EXPECT_FALSE(modParsers::BytesToPicture(bytes, 0, static_cast<int32_t>(bmp.size()))); // not a picture
    // The buffer holds 3 + 62 = 65 bytes, and 4 + 62 = 66 runs one byte over.
    EXPECT_FALSE(modParsers::BytesToPicture(bytes, 4, static_cast<int32_t>(bmp.size()))); // past the end
    EXPECT_FALSE(modParsers::BytesToPicture(bytes, -1, 2));
}

TEST(BytesToPictureWhole, ReadsTheWholeArray) {
    const std::vector<uint8_t> bmp = TinyBmp();
    container::StdPicture pic = modParsers::BytesToPictureWhole(bmp);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->PixelWidth(), 2);
    EXPECT_FALSE(modParsers::BytesToPictureWhole({}));
}

TEST(PictureFromHandle, OwnsTheBitmap) {
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    ASSERT_TRUE(bitmap);
    {
        // The picture takes over the handle, so the test never deletes the bitmap itself; leaving
        // this block destroys the picture.
        container::StdPicture pic = modParsers::PictureFromHandle(bitmap.value, PICTYPE_BITMAP);
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->PixelHeight(), 2);
    }
    EXPECT_EQ(GetObjectType(bitmap), 0u); // deleted with the picture
    EXPECT_FALSE(modParsers::PictureFromHandle(bitmap.value, PICTYPE_BITMAP));
    EXPECT_FALSE(modParsers::PictureFromHandle(0, PICTYPE_METAFILE));
}

} // namespace

namespace {

// The image library answers the control host's PNG pictures once it is
// loaded: a picture box shown PNG bytes gets the reader's pixels.
TEST(PngBytesToPicture, TheControlHostReadsPngThroughTheImageLibrary) {
    pixmora::cPixImageEx source;
    ASSERT_TRUE(source.InitializeDIB(3, 2));
    auto* pixels = reinterpret_cast<uint32_t*>(source.BitsPointer());
    for (int i = 0; i < 6; ++i) {
        // The largest product is 40 × 5 = 200, so each of the six values fits a byte and each
        // pixel differs.
        pixels[i] = gdi::MakePixel(255, static_cast<uint8_t>(40 * i), 100, 200);
    }
    source.SetAlpha(pixmora::AlphaTypeEnum::AlphaNone);
    pixmora::ByteArray png;
    ASSERT_TRUE(source.SaveToStream_PNG(png));
    // This is a view into png.data, so png must stay alive and unchanged while it is used.
    std::span<const uint8_t> bytes(png.data.data(), png.ByteSize());

    ASSERT_TRUE(container::HasPngPictureDecoder());
    container::StdPicture picture = container::LoadAnyPicture(bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), container::vbPicTypeBitmap);
    EXPECT_EQ(picture->PixelWidth(), 3);
    EXPECT_EQ(picture->PixelHeight(), 2);
    const gdi::Bitmap* drawn = gdi::BitmapFromHandle(picture->BitmapHandle());
    ASSERT_TRUE(drawn);
    for (int i = 0; i < 6; ++i) {
        // Index 4, for example, is compared at column 1, row 1.
        EXPECT_EQ(drawn->GetPixel(i % 3, i / 3), pixels[i]) << "pixel " << i;
    }

    // Forty bytes keep the 8-byte signature and the 25-byte IHDR chunk, so the data still looks
    // like a PNG but has no complete image data.
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + 40);
    EXPECT_FALSE(modParsers::PngBytesToPicture(damaged));
    try {
        container::LoadAnyPicture(damaged);
        // Reached if no exception was thrown, so a silent empty result fails here as well.
        FAIL() << "a damaged PNG was read";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 481);
    }
}

} // namespace
