/*
 * Checks cBMPparser from three sides: the exact bytes SaveAsBMP writes, the pixels LoadStream
 * reads back, and the images ConvertstdPicTo32bpp builds from pictures and bitmap handles.
 * FakeLoader and FakePicture stand in for the system's picture loading, so no real drawing takes
 * place. The loader reads 24-bit files only, and its call counter shows which way a load went:
 * complete 32-bit files are decoded by the parser itself, while 24-bit files and files with
 * missing rows go to the loader. Expected pixels are premultiplied 0xAARRGGBB with the top row
 * first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "imaging/formats/cBMPparser.h"
#include "imaging/formats/tests/FormatTestSupport.h"
#include "testing/BytesInside.h"

namespace pixmora::formats {
namespace {

using testing::Append16;
using testing::Append32;
using testing::MakeImage;
using testing::PixelsOf;

// A picture the fake loader made: pixels drawn as they are, a kind and a
// HIMETRIC size for w × h pixels at 96 dpi.
class FakePicture : public IPictureSource {
public:
    FakePicture(PictureKind kind, FormatImage pixels, std::vector<bool> drawn = {})
        : kind_(kind), pixels_(std::move(pixels)), drawn_(std::move(drawn)) {}
    PictureKind Type() const override { return kind_; }
    // The integer division drops the fraction: 4 pixels give 10160 / 96 = 105, and 105 · 96 / 2540
    // is 3.97. Whoever turns the size back into pixels has to round to get 4 again; cutting off
    // would give 3.
    int32_t HimetricWidth() const override { return pixels_.Width() * 2540 / 96; }
    int32_t HimetricHeight() const override { return pixels_.Height() * 2540 / 96; }
    void Render(FormatImage& target) const override {
        for (int32_t y = 0; y < target.Height(); ++y)
            for (int32_t x = 0; x < target.Width(); ++x) {
                // The mask is indexed by the target's width, so it fits only a target of the same
                // size as the picture. An empty mask means that the whole picture is drawn.
                const std::size_t i = static_cast<std::size_t>(y * target.Width() + x);
                // Pixels outside the mask keep what the caller had put into the target, as with a
                // metafile that paints only part of its area.
                if (!drawn_.empty() && !drawn_[i])
                    continue;
                uint32_t p = pixels_.Pixel(x, y);
                // Metafile drawing clears the fourth byte of what it draws.
                if (kind_ == PictureKind::Metafile || kind_ == PictureKind::EnhancedMetafile)
                    p &= 0x00FFFFFF;
                target.SetPixel(x, y, p);
            }
    }

private:
    PictureKind kind_;
    FormatImage pixels_;
    std::vector<bool> drawn_;
};

// Reads uncompressed 24-bit bottom-up BMPs, as the system's loader would.
class FakeLoader : public IPictureLoader {
public:
    int calls = 0;
    std::unique_ptr<IPictureSource> BytesToPicture(std::span<const uint8_t> b) override {
        ++calls;
        // The size test comes first because the later ones read inside the 54 header bytes. Byte
        // 28 is the low byte of the bit count, so the 32-bit files from Bmp32 end here with no
        // picture, after the call has been counted.
        if (b.size() < 54 || b[0] != 'B' || b[28] != 24)
            return nullptr;
        const int w = static_cast<int>(In(b).U32At(18));
        const int h = static_cast<int>(In(b).U32At(22));
        // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and occupy 12.
        const auto row = static_cast<std::size_t>(base::DibStride(w, 24));
        if (b.size() < 54 + row * static_cast<std::size_t>(h))
            return nullptr;
        FormatImage img = MakeImage(w, h, [&](int32_t x, int32_t y) {
            // The file stores the bottom row first, so image row y lies at file row h - 1 - y.
            const uint8_t* p = b.data() + 54 + row * static_cast<std::size_t>(h - 1 - y) + x * 3;
            // The file's byte order is blue, green, red. Alpha stays 0, so the 0xFF that the round
            // trip expects has to be filled in by the parser.
            return 0x00000000u | p[0] | (p[1] << 8) | (p[2] << 16);
        });
        return std::make_unique<FakePicture>(PictureKind::Bitmap, std::move(img));
    }
};

// Builds a 32-bit BMP with a 54-byte header and appends the pixels in the order given, which is
// bottom row first while the height is positive. Rows of 4-byte pixels need no padding. The number
// of pixels is not compared with w and h, which lets tests describe sizes that don't match the
// data.
std::vector<uint8_t> Bmp32(int w, int h, const std::vector<uint32_t>& fileRows) {
    std::vector<uint8_t> v{'B', 'M'};
    Append32(v, static_cast<uint32_t>(54 + fileRows.size() * 4));
    Append32(v, 0);
    Append32(v, 54);
    Append32(v, 40);
    Append32(v, static_cast<uint32_t>(w));
    Append32(v, static_cast<uint32_t>(h));
    Append16(v, 1);
    Append16(v, 32);
    Append32(v, 0);
    Append32(v, static_cast<uint32_t>(fileRows.size() * 4));
    // Resolution and colour counts, four fields of 4 bytes, all left at 0.
    v.insert(v.end(), 16, 0);
    for (uint32_t p : fileRows)
        Append32(v, p);
    return v;
}

TEST(BmpWriter, OpaqueThreeByOneIs66Bytes) {
    // The pixels are 0x102030, 0x204060 and 0x306090, so each byte in the file shows which channel
    // and pixel it came from.
    const FormatImage img = MakeImage(
        3, 1, [](int32_t x, int32_t) { return 0xFF000000u | static_cast<uint32_t>(0x102030 * (x + 1)); });
    // An opaque picture gives the same 24-bit file either way: asking to keep alpha matters only
    // when there is some.
    for (bool keep : {false, true}) {
        cBMPparser p;
        std::vector<uint8_t> out;
        ASSERT_TRUE(p.SaveAsBMP(img, u"", out, keep, 0xFFFFFF));
        ASSERT_EQ(out.size(), 66u);
        EXPECT_EQ(out[28], 24);
        EXPECT_EQ(In(out).U32At(2), 66u);
        EXPECT_EQ(In(out).U32At(34), 12u);
        EXPECT_EQ(In(out).U32At(10), 54u);
        EXPECT_EQ(In(out).U32At(14), 40u);
        EXPECT_EQ(out[26], 1);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 54, out.end()),
                  (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x60, 0x40, 0x20, 0x90, 0x60, 0x30, 0, 0, 0}));
        FakeLoader loader;
        FormatImage back;
        ASSERT_TRUE(p.LoadStream(out, back, 0, static_cast<int32_t>(out.size()), loader));
        // A 24-bit file is not decoded by the parser itself but handed to the loader, once.
        EXPECT_EQ(loader.calls, 1);
        EXPECT_EQ(PixelsOf(back), PixelsOf(img));
        EXPECT_EQ(back.ImageType(), eImageFormat::imgBitmap);
    }
}

TEST(BmpWriter, PremultipliedPixelsKeptOrFlattened) {
    const FormatImage img = MakeImage(2, 2, [](int32_t x, int32_t y) {
        return y == 0 ? (x == 0 ? 0x80800000u : 0x00000000u) : 0xFF102030u;
    });
    cBMPparser p;
    std::vector<uint8_t> kept;
    ASSERT_TRUE(p.SaveAsBMP(img, u"", kept, true, 0xFFFFFF));
    EXPECT_EQ(kept[28], 32);
    EXPECT_EQ(kept.size(), 54u + 16u);
    FakeLoader loader;
    FormatImage back;
    ASSERT_TRUE(p.LoadStream(kept, back, 0, static_cast<int32_t>(kept.size()), loader));
    // The 32-bit file is decoded directly. No channel exceeds its alpha, so the pixels count as
    // premultiplied and come back unchanged.
    EXPECT_EQ(loader.calls, 0);
    EXPECT_EQ(PixelsOf(back), PixelsOf(img));
    EXPECT_EQ(back.ImageType(), eImageFormat::imgBmpPARGB);
    EXPECT_EQ(back.Alpha(), AlphaTypeEnum::AlphaComplex);

    std::vector<uint8_t> flat;
    ASSERT_TRUE(p.SaveAsBMP(img, u"", flat, false, 0xFFFFFF));
    EXPECT_EQ(flat[28], 24);
    // Top row (stored last): red 128 at alpha 128 on white, then white.
    const uint8_t* top = flat.data() + 54 + 8;
    // White adds 255 · (255 - 128) / 255 = 127 to each premultiplied channel: blue and green go
    // from 0 to 127, red from 128 to 255. The row's 6 bytes are padded to 8, which is why the top
    // row starts at 54 + 8.
    EXPECT_EQ(std::vector<uint8_t>(top, top + 6), (std::vector<uint8_t>{127, 127, 255, 255, 255, 255}));
}

struct ReadCase {
    const char* name;
    std::vector<uint32_t> fileRows; // two pixels, file order (bottom row first)
    std::vector<uint32_t> expected; // image, top row first
    eImageFormat type;
    AlphaTypeEnum alpha;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class BmpDirect : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BmpDirect, ThirtyTwoBitRows) {
    const ReadCase& c = GetParam();
    const auto file = Bmp32(1, 2, c.fileRows);
    cBMPparser p;
    FakeLoader loader;
    FormatImage img;
    ASSERT_TRUE(p.LoadStream(file, img, 0, static_cast<int32_t>(file.size()), loader));
    EXPECT_EQ(PixelsOf(img), c.expected);
    EXPECT_EQ(img.ImageType(), c.type);
    EXPECT_EQ(img.Alpha(), c.alpha);
}

// With alpha 0 in every pixel the channel counts as unused and the image becomes opaque. In
// StraightAlpha, C8 is greater than its alpha 80, which premultiplied data can't have, so the
// pixel is multiplied: 200 · 128 / 255 = 100, or 0x64. In Premultiplied, 64 and 32 stay below 80
// and are kept. The expected lists are in reverse order because the file's first row is the bottom
// one.
INSTANTIATE_TEST_SUITE_P(Cases, BmpDirect,
                         ::testing::Values(ReadCase{"UnusedAlpha",
                                                    {0x00102030, 0x00405060},
                                                    {0xFF405060, 0xFF102030},
                                                    eImageFormat::imgBitmap,
                                                    AlphaTypeEnum::AlphaNone},
                                           ReadCase{"StraightAlpha",
                                                    {0x80C8C8C8, 0xFF010203},
                                                    {0xFF010203, 0x80646464},
                                                    eImageFormat::imgBmpARGB,
                                                    AlphaTypeEnum::AlphaComplex},
                                           ReadCase{"Premultiplied",
                                                    {0x80646432, 0x00000000},
                                                    {0x00000000, 0x80646432},
                                                    eImageFormat::imgBmpPARGB,
                                                    AlphaTypeEnum::AlphaComplex}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, TopDownInsideALargerArray) {
    auto bottomUp = Bmp32(1, 2, {0xFF000001, 0xFF000002});
    auto topDown = Bmp32(1, 2, {0xFF000002, 0xFF000001});
    const int32_t minusTwo = -2;
    // A negative height marks rows stored top first. The pixels above are swapped to match, so
    // both files describe the same picture.
    std::memcpy(topDown.data() + 22, &minusTwo, 4);
    std::vector<uint8_t> big = testsupport::BytesInside(topDown, 100, 0x42, 7, 0x42);
    cBMPparser p;
    FakeLoader loader;
    FormatImage a, b;
    ASSERT_TRUE(p.LoadStream(bottomUp, a, 0, static_cast<int32_t>(bottomUp.size()), loader));
    // The file starts at offset 100 of the array, so the pixel offset 54 in its header must be
    // counted from there and not from the start of the array.
    ASSERT_TRUE(p.LoadStream(big, b, 100, static_cast<int32_t>(topDown.size()), loader));
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    EXPECT_EQ(PixelsOf(a), (std::vector<uint32_t>{0xFF000002, 0xFF000001}));
}

TEST(BmpReader, RowsPastTheSpanGoToThePictureLoader) {
    auto file = Bmp32(2, 2, {1, 2, 3, 4});
    // The header promises 16 pixel bytes and 15 are left. The parser then tries the loader, which
    // refuses 32-bit files, so the load fails as a whole and the image stays empty.
    file.resize(file.size() - 1);
    cBMPparser p;
    FakeLoader loader;
    FormatImage img;
    EXPECT_FALSE(p.LoadStream(file, img, 0, static_cast<int32_t>(file.size()), loader));
    EXPECT_EQ(loader.calls, 1);
    EXPECT_FALSE(img.HasDIB());
    // A width of 0 or a height of 0 is refused outright.
    auto zero = Bmp32(0, 1, {1});
    EXPECT_FALSE(p.LoadStream(zero, img, 0, static_cast<int32_t>(zero.size()), loader));
    // A huge height does not overflow the fit check.
    auto huge = Bmp32(1, 1, {1});
    const int32_t big = 0x7FFFFFFF;
    // 0x7FFFFFFF rows of 4 bytes are 2^33 - 4 bytes. In 32 bits that would wrap to -4 and seem to
    // fit into the file.
    std::memcpy(huge.data() + 22, &big, 4);
    EXPECT_FALSE(p.LoadStream(huge, img, 0, static_cast<int32_t>(huge.size()), loader));
    std::memcpy(huge.data() + 18, &big, 4); // and a huge width: rows × row length past 2^64
    EXPECT_FALSE(p.LoadStream(huge, img, 0, static_cast<int32_t>(huge.size()), loader));
    EXPECT_FALSE(img.HasDIB());
}

TEST(BmpConverter, MetafileBackgroundBecomesTransparent) {
    const FormatImage drawing = MakeImage(4, 2, [](int32_t, int32_t) { return 0xFF336699u; });
    // One flag per pixel, row by row: the first two pixels of the top row and the first of the
    // bottom row are painted.
    std::vector<bool> drawn = {true, true, false, false, true, false, false, false};
    FakePicture picture(PictureKind::EnhancedMetafile, drawing, drawn);
    cBMPparser p;
    FormatImage img;
    // Painted pixels come back with a fourth byte of 0 and the others with whatever the target
    // held before, and this difference is what separates drawing from background. The result has
    // only alpha 0 and 255, hence AlphaSimple.
    ASSERT_TRUE(p.ConvertstdPicTo32bpp(&picture, nullptr, img, 0));
    EXPECT_EQ(img.Width(), 4);
    EXPECT_EQ(img.Height(), 2);
    EXPECT_EQ(PixelsOf(img), (std::vector<uint32_t>{0xFF336699, 0xFF336699, 0, 0, 0xFF336699, 0, 0, 0}));
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaSimple);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgEMF);
}

TEST(BmpConverter, BitmapHandles) {
    class Handle : public IBitmapSource {
    public:
        int32_t bpp;
        bool dib;
        explicit Handle(int32_t b, bool d) : bpp(b), dib(d) {}
        bool Describe(int32_t& w, int32_t& h, int32_t& b) const override {
            w = 2;
            // A negative height, as for a top-down bitmap; the image still has to get one row.
            h = -1;
            b = bpp;
            return true;
        }
        bool Copy32(FormatImage& t) const override {
            // Both handles report 32 bits, so this failure is what sends the second one to Draw.
            if (!dib)
                return false;
            t.SetPixel(0, 0, 0x80C80000u); // straight alpha
            t.SetPixel(1, 0, 0xFF000000u);
            return true;
        }
        // Leaves alpha at 0, as device drawing does; the converter has to make these pixels
        // opaque.
        void Draw(FormatImage& t) const override {
            t.SetPixel(0, 0, 0x00112233u);
            t.SetPixel(1, 0, 0x00445566u);
        }
    };
    cBMPparser p;
    FormatImage img;
    Handle section(32, true);
    ASSERT_TRUE(p.ConvertstdPicTo32bpp(nullptr, &section, img, 32));
    // 200 · 128 / 255 = 100, so straight 0x80C80000 becomes premultiplied 0x80640000.
    EXPECT_EQ(PixelsOf(img), (std::vector<uint32_t>{0x80640000u, 0xFF000000u}));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgBmpARGB);
    Handle device(32, false);
    ASSERT_TRUE(p.ConvertstdPicTo32bpp(nullptr, &device, img, 32));
    EXPECT_EQ(PixelsOf(img), (std::vector<uint32_t>{0xFF112233u, 0xFF445566u}));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgBitmap);
    EXPECT_FALSE(p.ConvertstdPicTo32bpp(nullptr, nullptr, img, 0));
}

TEST(BmpWriter, WritesTheFileAndRefusesAnEmptyImage) {
    const FormatImage img =
        MakeImage(5, 3, [](int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(x * 50 + y); });
    const auto path = std::filesystem::temp_directory_path() / "formats_bmp_test.bmp";
    cBMPparser p;
    std::vector<uint8_t> unused;
    // With a path the result goes to the file; the tests that pass an empty path read it from the
    // array.
    ASSERT_TRUE(p.SaveAsBMP(img, path.u16string(), unused, false, 0));
    // 5 pixels take 15 bytes, padded to 16, for each of the 3 rows.
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 16u * 3u);
    std::filesystem::remove(path);
    EXPECT_FALSE(p.SaveAsBMP(FormatImage{}, u"", unused, false, 0));
    // 2646 · 96 / 2540 is just over 100 pixels at 96 dpi.
    EXPECT_EQ(cBMPparser::HimetricToPixels(2646, true), 100);
}

} // namespace
} // namespace pixmora::formats
