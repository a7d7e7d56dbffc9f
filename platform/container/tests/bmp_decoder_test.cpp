/*
 * Builds BMP files in memory and checks the pixels, colour table and depth that
 * container::DecodeBmp makes of them. One parameterised test sends a small computed image through
 * a table of depths, channel masks and row orders, and the function that fills the file also gives
 * the expected pixels. The remaining tests set bytes or tables by hand for channel scaling, short
 * colour tables, run-length data and the 12-byte header. In the decoded bitmap y 0 is the top row,
 * whatever the order in the file.
 */
#include <gtest/gtest.h>

#include "platform/container/PictureDecoders.h"
#include "testing/PictureBytes.h"

namespace {

using namespace picturebytes;

// Eight colours with channels 0 or 255 survive every depth's packing exactly.
constexpr uint32_t Colors[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// One step right adds 3 and one step down adds 5, modulo 8, so neighbours always differ and a row
// or column out by one shows. Row 0 runs 0 3 6 1 4 7 2 5 and then repeats.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 3 + y * 5) % 8);
}

struct DepthCase {
    const char* name;
    int bpp;
    uint32_t compression;
    // Red, green and blue in that order, filled in only for the rows with compression 3.
    uint32_t masks[3];
    bool topDown;
    int outBpp; // what the decoder keeps
};

// GoogleTest finds this by the argument's namespace and prints the case by name instead of dumping
// its bytes.
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.name;
}

class BmpDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepth, DecodesEveryPixelInBothRowOrders) {
    const DepthCase& c = GetParam();
    DibSpec s;
    s.width = 13; // odd width: rows need padding at every depth
    s.height = 7;
    s.bpp = c.bpp;
    s.topDown = c.topDown;
    s.compression = c.compression;
    for (int i = 0; i < 3; ++i)
        s.masks[i] = c.masks[i];
    bool indexed = c.bpp <= 8;
    if (indexed) {
        int n = 1 << c.bpp;
        // The eight colours repeat through a 256-entry table, and the XOR with the index keeps the
        // repeats apart: entry 1 is 0xFF0001 and entry 9 is 0xFF0009.
        for (int i = 0; i < n; ++i)
            s.palette.push_back(Colors[i % 8] ^ static_cast<uint32_t>(i));
    }
    // Keeps the value within the table: at 1 bit the pattern's 3 becomes index 1. At 4 and 8 bits
    // the pattern stays below 8 and is used as it is.
    int mod = indexed ? (1 << c.bpp) : 8;
    // Gives a table index at indexed depths and a colour otherwise, so the checks below compare
    // with GetIndex or GetPixel accordingly.
    auto value = [&](int x, int y) {
        uint32_t p = static_cast<uint32_t>(Pattern(x, y) % mod);
        return indexed ? p : Colors[p];
    };
    std::unique_ptr<gdi::Bitmap> b = container::DecodeBmp(MakeBmp(s, value));
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Width(), 13);
    ASSERT_EQ(b->Height(), 7);
    EXPECT_EQ(b->BitsPerPixel(), c.outBpp);
    // Holds for the top-down files too: the decoder keeps a single row order.
    EXPECT_EQ(b->Order(), gdi::RowOrder::BottomUp);
    if (indexed) {
        for (size_t i = 0; i < s.palette.size(); ++i)
            EXPECT_EQ(b->ColorTable()[i], s.palette[i]) << i;
    }
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            if (indexed) {
                ASSERT_EQ(b->GetIndex(x, y), value(x, y)) << x << "," << y;
            } else {
                ASSERT_EQ(b->GetPixel(x, y) & 0xFFFFFF, value(x, y)) << x << "," << y;
            }
        }
    }
}

// Indexed depths are kept as they are. Sixteen-bit pixels and those described by masks come out at
// 24 bits; only plain 32-bit files stay at 32.
const DepthCase DepthCases[] = {
    {"1bit", 1, 0, {}, false, 1},
    {"1bitTopDown", 1, 0, {}, true, 1},
    {"4bit", 4, 0, {}, false, 4},
    {"4bitTopDown", 4, 0, {}, true, 4},
    {"8bit", 8, 0, {}, false, 8},
    {"8bitTopDown", 8, 0, {}, true, 8},
    {"16bit555", 16, 0, {}, false, 24},
    {"16bit555TopDown", 16, 0, {}, true, 24},
    {"16bit565", 16, 3, {0xF800, 0x07E0, 0x001F}, false, 24},
    {"16bit565TopDown", 16, 3, {0xF800, 0x07E0, 0x001F}, true, 24},
    {"24bit", 24, 0, {}, false, 24},
    {"24bitTopDown", 24, 0, {}, true, 24},
    {"32bit", 32, 0, {}, false, 32},
    {"32bitTopDown", 32, 0, {}, true, 32},
    {"32bitFieldsBGR", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, false, 24},
    {"32bitFieldsTopDown", 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}, true, 24},
};

// The names become part of the test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Depths, BmpDepth, ::testing::ValuesIn(DepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDecoder, SixteenBitFieldsScaleToFullRange) {
    // 5-bit red 16 is 16 × 255 / 31 = 131.6 → 132; 6-bit green 63 → 255.
    DibSpec s;
    s.width = 1;
    s.height = 1;
    s.bpp = 16;
    s.compression = 3;
    s.masks[0] = 0xF800;
    s.masks[1] = 0x07E0;
    s.masks[2] = 0x001F;
    Bytes file = MakeBmp(s, [](int, int) { return 0u; });
    // The pixel lies behind the 14-byte file header, the 40-byte info header and three 4-byte
    // masks, low byte first. Writing it directly allows values between 0 and full, which the eight
    // test colours do not have.
    file[14 + 40 + 12] = 0xE0; // pixel 0x87E0: red 16, green 63, blue 0
    file[14 + 40 + 13] = 0x87;
    auto b = container::DecodeBmp(file);
    EXPECT_EQ(b->GetPixel(0, 0) & 0xFFFFFF, 0x84FF00u);
}

TEST(BmpDecoder, ShortColourTableKeepsItsEntries) {
    DibSpec s;
    s.width = 4;
    s.height = 2;
    s.bpp = 8;
    // An 8-bit file may have up to 256 entries. The pixels follow directly after these three, so a
    // decoder that took a full table for granted would read them from the wrong place.
    s.palette = {0x102030, 0x405060, 0x708090}; // colours used: 3
    auto b = container::DecodeBmp(MakeBmp(s, [](int x, int) { return static_cast<uint32_t>(x % 3); }));
    EXPECT_EQ(b->ColorTable()[2], 0x708090u);
    EXPECT_EQ(b->GetPixel(2, 1) & 0xFFFFFF, 0x708090u);
}

// RLE data is given byte by byte; rows run bottom-up.
TEST(BmpDecoder, Rle8RunsAbsoluteDeltaAndEnds) {
    std::vector<uint32_t> palette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444};
    Bytes data = {
        3, 1, 2, 2,       // bottom row: 1 1 1 2 2, then 0 0 0 (left as 0)
        0, 0,             // end of line
        0, 3, 4, 3, 2, 0, // absolute: 4 3 2, padded to a word
        0, 2, 2, 1,       // delta: right 2, up 1 (row 2 starts at x 5)
        2, 4,             // 4 4 at x 5, 6 of row 2
        0, 1,             // end of bitmap
    };
    auto b = container::DecodeBmp(MakeRleBmp(8, 3, 8, palette, data));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->BitsPerPixel(), 8);
    // Pixels the data skips stay 0: the end of the bottom row after its early line end, and the
    // first five of the top row, which the delta jumps over.
    const uint32_t bottom[8] = {1, 1, 1, 2, 2, 0, 0, 0};
    const uint32_t middle[8] = {4, 3, 2, 0, 0, 0, 0, 0};
    const uint32_t top[8] = {0, 0, 0, 0, 0, 4, 4, 0};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(b->GetIndex(x, 2), bottom[x]) << x;
        EXPECT_EQ(b->GetIndex(x, 1), middle[x]) << x;
        EXPECT_EQ(b->GetIndex(x, 0), top[x]) << x;
    }
}

TEST(BmpDecoder, Rle4AlternatesNibbles) {
    std::vector<uint32_t> palette(16, 0);
    Bytes data = {
        5, 0x12,             // 1 2 1 2 1
        0, 3,    0x34, 0x50, // absolute 3 4 5 (two bytes, already a word)
        0, 0,                // end of line
        4, 0x77,             // 7 7 7 7 on the top row
        0, 1,
    };
    auto b = container::DecodeBmp(MakeRleBmp(8, 2, 4, palette, data));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->BitsPerPixel(), 4);
    // The count is in pixels, not bytes, and the high nibble comes first. The absolute run uses
    // three of its four nibbles, and the last one is dropped.
    const uint32_t bottom[8] = {1, 2, 1, 2, 1, 3, 4, 5};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(b->GetIndex(x, 1), bottom[x]) << x;
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(b->GetIndex(x, 0), 7u) << x;
    // The run of four ends at x 3; this pixel shows that it goes no further.
    EXPECT_EQ(b->GetIndex(4, 0), 0u);
}

TEST(BmpDecoder, CoreHeaderWithThreeByteTable) {
    Bytes dib;
    // The header's first field is its own size, 12; the fields after it are 16 bits wide: width 2,
    // height 1, one plane, one bit per pixel.
    Put32(dib, 12);
    Put16(dib, 2);
    Put16(dib, 1);
    Put16(dib, 1);
    Put16(dib, 1);
    dib.insert(dib.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}); // blue, green, red ×2
    // The highest bit is the leftmost pixel, so 0x40 (binary 01000000) gives 0 and then 1. The row
    // is filled up to four bytes.
    dib.insert(dib.end(), {0x40, 0, 0, 0});                      // pixels 0 1
    auto b = container::DecodeBmp(WithFileHeader(dib, 14 + 12 + 6));
    EXPECT_EQ(b->GetPixel(0, 0) & 0xFFFFFF, 0x302010u);
    EXPECT_EQ(b->GetPixel(1, 0) & 0xFFFFFF, 0x605040u);
}

} // namespace
