// Bitmaps over scan lines, lock bits and rotate/flip.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/gdiplus/tests/GdiPlusTestSupport.h"

namespace gptest {
namespace {

using GdiplusBitmap = SessionTest;

// Pixel n of the 3 × 2 sample is 0xFF0000nn, rows 1 2 3 / 4 5 6.
Pixels Labels(std::initializer_list<int> n) {
    // Alpha 255 makes straight and premultiplied values equal, so a mismatch in a comparison
    // points to position rather than conversion.
    Pixels p;
    for (int v : n)
        p.push_back(0xFF000000u | static_cast<uint32_t>(v));
    return p;
}

// width and height are those after the turn, and expected is listed row by row in that new shape.
struct RotateCase {
    const char* name;
    RotateFlipType type;
    UINT width, height;
    Pixels expected;
};

// GoogleTest finds this by argument lookup and shows the case's name in messages instead of the
// raw bytes.
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to SessionTest, so the table's cases run inside their own sessions with the
// check for leftover objects.
class GdiplusRotateFlip : public SessionTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(GdiplusRotateFlip, TurnsTheBitmap) {
    const RotateCase& c = GetParam();
    // Unequal sides make a missing swap of width and height show up, and distinct labels tell the
    // eight results apart.
    GpBitmap bitmap = MakeBitmap(3, 2, Labels({1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(GdipImageRotateFlip(bitmap, c.type), Ok);
    UINT w = 0, h = 0;
    EXPECT_EQ(GdipGetImageWidth(bitmap, &w), Ok);
    EXPECT_EQ(GdipGetImageHeight(bitmap, &h), Ok);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(ReadPixels(bitmap), c.expected);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// Covers the eight values 0 to 7. In Rotate90FlipNone the left column, read upwards as 4 1,
// becomes the top row; Rotate90FlipX then mirrors that row to 1 4.
INSTANTIATE_TEST_SUITE_P(
    Table, GdiplusRotateFlip,
    ::testing::Values(RotateCase{"RotateNoneFlipNone", RotateNoneFlipNone, 3, 2, Labels({1, 2, 3, 4, 5, 6})},
                      RotateCase{"Rotate90FlipNone", Rotate90FlipNone, 2, 3, Labels({4, 1, 5, 2, 6, 3})},
                      RotateCase{"Rotate180FlipNone", Rotate180FlipNone, 3, 2, Labels({6, 5, 4, 3, 2, 1})},
                      RotateCase{"Rotate270FlipNone", Rotate270FlipNone, 2, 3, Labels({3, 6, 2, 5, 1, 4})},
                      RotateCase{"RotateNoneFlipX", RotateNoneFlipX, 3, 2, Labels({3, 2, 1, 6, 5, 4})},
                      RotateCase{"Rotate90FlipX", Rotate90FlipX, 2, 3, Labels({1, 4, 2, 5, 3, 6})},
                      RotateCase{"Rotate180FlipX", Rotate180FlipX, 3, 2, Labels({4, 5, 6, 1, 2, 3})},
                      RotateCase{"Rotate270FlipX", Rotate270FlipX, 2, 3, Labels({6, 3, 5, 2, 4, 1})}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes only the values without a quarter turn, where order does not matter: 2 then 4 equals 6.
// Odd values would break the rule, since 1 then 1 is a half turn, while 1 ^ 1 is 0.
TEST_F(GdiplusBitmap, MirrorValuesComposeByExclusiveOr) {
    const int values[] = {0, 2, 4, 6};
    const Pixels start = Labels({1, 2, 3, 4, 5, 6});
    for (int s : values) {
        for (int t : values) {
            GpBitmap a = MakeBitmap(3, 2, start);
            GpBitmap b = MakeBitmap(3, 2, start);
            ASSERT_EQ(GdipImageRotateFlip(a, RotateFlipType(s)), Ok);
            ASSERT_EQ(GdipImageRotateFlip(a, RotateFlipType(t)), Ok);
            // The combined value is applied once to a fresh copy, so a wrong composition of
            // orientations in a shows as a difference.
            ASSERT_EQ(GdipImageRotateFlip(b, RotateFlipType(s ^ t)), Ok);
            EXPECT_EQ(ReadPixels(a), ReadPixels(b)) << s << " then " << t;
            EXPECT_EQ(GdipDisposeImage(a), Ok);
            EXPECT_EQ(GdipDisposeImage(b), Ok);
        }
    }
}

TEST_F(GdiplusBitmap, ScanLinesStayTheCallersAfterAFlip) {
    // Bottom-up rows as a DIB keeps them: memory holds the bottom row first.
    uint32_t memory[2][2] = {{0xFF000003, 0xFF000004}, {0xFF000001, 0xFF000002}};
    GpBitmap bitmap;
    // Stride 8 is positive, so memory's first row is taken as the top one, although it holds the
    // bottom of the picture.
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(memory), &bitmap),
        Ok);
    EXPECT_EQ(ReadPixels(bitmap), Labels({3, 4, 1, 2})); // upside down
    // A half turn followed by a left-to-right mirror is a top-to-bottom flip: for height 2, row y
    // now reads row 1 - y and columns stay put.
    ASSERT_EQ(GdipImageRotateFlip(bitmap, Rotate180FlipX), Ok);
    EXPECT_EQ(ReadPixels(bitmap), Labels({1, 2, 3, 4})); // upright
    EXPECT_EQ(memory[0][0], 0xFF000003u);                // the caller's memory is untouched

    // Rows written through a lock land in the caller's memory, through the flip.
    BitmapData data;
    GpRect top{0, 0, 2, 1};
    // The visible top row now lies in memory[1], so that is where the write must arrive.
    ASSERT_EQ(GdipBitmapLockBits(bitmap, &top, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // The refusal comes before data is filled in, so data still describes the first lock and can
    // be used below.
    EXPECT_EQ(GdipBitmapLockBits(bitmap, &top, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
    const uint32_t straight[2] = {0x80FF0000, 0xFF00FF00};
    std::memcpy(data.Scan0, straight, sizeof straight);
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
    // Half-transparent red, alpha 0x80, has its red 0xFF scaled to 0x80. The opaque green in the
    // next pixel stays as it was.
    EXPECT_EQ(memory[1][0], 0x80800000u); // premultiplied in the caller's format
    EXPECT_EQ(memory[1][1], 0xFF00FF00u);
    // The first unlock ended the lock, so a second has nothing to end.
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), WrongState);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(GdiplusBitmap, FormatsConvertThroughLocks) {
    // 24-bit rows with padding, read as premultiplied and as straight ARGB.
    uint8_t rows[2][8] = {{10, 20, 30, 40, 50, 60, 0, 0}, {70, 80, 90, 100, 110, 120, 0, 0}};
    GpBitmap bitmap;
    // Two 24-bit pixels take 6 bytes, and stride 8 skips the two padding bytes at the end of a
    // row.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat24bppRGB, &rows[0][0], &bitmap), Ok);
    // Bytes run blue, green, red, so 10, 20, 30 read as 0xFF1E140A, with alpha filled in as 0xFF.
    EXPECT_EQ(ReadPixels(bitmap), (Pixels{0xFF1E140A, 0xFF3C3228, 0xFF5A5046, 0xFF786E64}));
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);

    GpBitmap bad;
    // Refused in turn for a stride of 4 where two pixels need 8 bytes, for a zero width, and for a
    // format the layer does not store.
    EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 4, PixelFormat32bppARGB, &rows[0][0], &bad), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(0, 2, 8, PixelFormat32bppARGB, nullptr, &bad), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat8bppIndexed, nullptr, &bad), InvalidParameter);
    EXPECT_FALSE(bad);

    // The value is premultiplied: alpha 0x80 with red 0x40, green 0x20 and blue 0x10.
    GpBitmap owned = MakeBitmap(2, 1, {0x80402010, 0});
    BitmapData data;
    // Starts at column 1 and asks for 2 columns where only 1 is left.
    GpRect outside{1, 0, 2, 1};
    EXPECT_EQ(GdipBitmapLockBits(owned, &outside, ImageLockModeRead, PixelFormat32bppARGB, &data),
              InvalidParameter);
    ASSERT_EQ(GdipBitmapLockBits(owned, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    uint32_t first;
    std::memcpy(&first, data.Scan0, 4);
    // Dividing by alpha about doubles the channels: 0x40 * 255 / 128 is 127.5, which rounds to
    // 0x80, and 0x20 and 0x10 become 0x40 and 0x20.
    EXPECT_EQ(first, 0x80804020u); // straight alpha
    // The read lock is still in force, and it blocks a rotation just as a write lock does.
    EXPECT_EQ(GdipImageRotateFlip(owned, Rotate90FlipNone), WrongState);
    ASSERT_EQ(GdipBitmapUnlockBits(owned, &data), Ok);
    EXPECT_EQ(GdipDisposeImage(owned), Ok);
}

} // namespace
} // namespace gptest
