// Picture sizes when loading: the sides are limited only by memory and by the
// arithmetic (a 40,000 × 2 picture is a small one), and a small file that
// declares a huge picture is refused without allocating for it.
#include <gtest/gtest.h>
#include <zlib.h>

#include "imaging/cPixImageEx.h"
#include "imaging/tests/DispatchFixtures.h"
#include "testing/LargestAllocation.h"

namespace {

using namespace pixmora;
using Bytes = std::vector<uint8_t>;

// The pattern makes misplaced pixels visible: a step right adds 1, a step down adds 3, and the
// remainder by 251 keeps the value in a byte. At (39999, 1) it is 40002 % 251 = 93.
uint8_t Grey(int32_t x, int32_t y) {
    return static_cast<uint8_t>((x + 3 * y) % 251);
}

// PNG stores its numbers with the high byte first; BMP, served by Put32LE, stores the low byte
// first.
void Put32BE(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<uint8_t>(v >> s));
}
void Put32LE(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        b.push_back(static_cast<uint8_t>(v >> s));
}

// Appends one PNG chunk: length, type, body, checksum. The length counts the body alone, while the
// CRC covers type and body, hence the joined copy. The type must have at least four characters.
void AddChunk(Bytes& png, const char* type, const Bytes& body) {
    Put32BE(png, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    Put32BE(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A greyscale PNG declaring w × h pixels, with the given filtered rows.
Bytes GreyPng(uint32_t w, uint32_t h, const Bytes& rows) {
    // The rows are not checked against w and h, which lets a test declare a far larger picture
    // than the data holds.
    Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    Put32BE(header, w);
    Put32BE(header, h);
    // Bit depth 8, colour type 0 for greyscale, then the standard compression and filter methods
    // and no interlacing.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    AddChunk(png, "IHDR", header);
    // compress needs room for the worst case and then sets n to the length really used, so the
    // buffer is trimmed afterwards.
    uLongf n = compressBound(static_cast<uLong>(rows.size()));
    Bytes z(n);
    compress(z.data(), &n, rows.data(), static_cast<uLong>(rows.size()));
    z.resize(n);
    AddChunk(png, "IDAT", z);
    AddChunk(png, "IEND", {});
    return png;
}

Bytes GreyPng(int32_t w, int32_t h) {
    Bytes rows;
    for (int32_t y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte; 0 means the bytes are stored unfiltered.
        rows.push_back(0);
        for (int32_t x = 0; x < w; ++x)
            rows.push_back(Grey(x, y));
    }
    return GreyPng(static_cast<uint32_t>(w), static_cast<uint32_t>(h), rows);
}

// A 24-bit bottom-up BMP of the same grey picture.
Bytes GreyBmp(int32_t w, int32_t h) {
    // Rows are padded to a multiple of four: a width of 3 gives 9 bytes, rounded up to 12.
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t size = stride * static_cast<uint32_t>(h);
    Bytes bmp = {'B', 'M'};
    for (uint32_t v : {54 + size, 0u, 54u, 40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        Put32LE(bmp, v);
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    for (uint32_t v : {0u, size, 0u, 0u, 0u, 0u})
        Put32LE(bmp, v);
    for (int32_t r = 0; r < h; ++r) {
        // The file starts with the bottom row, so r = 0 writes picture row h - 1.
        const int32_t y = h - 1 - r;
        for (int32_t x = 0; x < w; ++x)
            bmp.insert(bmp.end(), 3, Grey(x, y));
        // Fills the row up to its stride with zeros. At width 3 the first row ends at 54 + 12 =
        // 66.
        bmp.resize(54 + stride * static_cast<uint32_t>(r + 1), 0);
    }
    return bmp;
}

struct SizeCase {
    const char* name;
    // Chooses the encoder: PNG if true, BMP if false.
    bool png;
    int32_t width;
    int32_t height;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << " x " << c.height;
}

class LargeSides : public testing::TestWithParam<SizeCase> {};

TEST_P(LargeSides, LoadWithEveryPixel) {
    const SizeCase& c = GetParam();
    cPixImageEx img;
    img.SetisGDIplusEnabled(false);
    ASSERT_TRUE(img.LoadPicture_Stream(
        imgtest::Bytes(c.png ? GreyPng(c.width, c.height) : GreyBmp(c.width, c.height))));
    ASSERT_EQ(img.Width(), c.width);
    ASSERT_EQ(img.Height(), c.height);
    // Four points are sampled: both top corners, the middle of the bottom row and its right end.
    // Wrong strides or flipped rows would show up there.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{c.width - 1, 0}, std::pair{c.width / 2, c.height - 1},
                        std::pair{c.width - 1, c.height - 1}}) {
        const uint8_t* p = img.Surface().TopRow(y) + static_cast<std::size_t>(x) * 4;
        EXPECT_EQ(p[0], Grey(x, y)) << x << "," << y;
        EXPECT_EQ(p[3], 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, LargeSides,
                         testing::Values(SizeCase{"WidePng", true, 40000, 2},
                                         SizeCase{"TallPng", true, 3, 40000},
                                         SizeCase{"WideBmp", false, 40000, 2},
                                         SizeCase{"TallBmp", false, 3, 40000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileFiles, ASmallPngDeclaringAHugePictureIsRefusedWithoutAllocatingIt) {
    // Without the hooks the probe could not measure anything, so the size limit below would prove
    // nothing.
    if (!testing_support::LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer build's allocation hooks";
    // The header promises 8191 rows of 8193 bytes, 67,108,863 in all, but the data unpacks to 8.
    // As 32-bit pixels the picture would take 268,402,688 bytes.
    const Bytes png = GreyPng(8192, 8191, Bytes(8, 0));
    cPixImageEx img;
    img.SetisGDIplusEnabled(false);
    testing_support::LargestAllocation probe;
    EXPECT_FALSE(img.LoadPicture_Stream(imgtest::Bytes(png)));
    // The limit is 1 MiB, far below the declared picture, so an allocation made on the header's
    // word alone would exceed it.
    EXPECT_LT(probe.Bytes(), std::size_t{1} << 20);
}

} // namespace
