/*
 * Drives cTGAparser in both directions: SaveTGA writes images whose header, packet and footer
 * bytes are checked at fixed offsets, and LoadStream reads files that Header and AppendFooter put
 * together by hand. The parameterised suites take one table row per test, covering run-length
 * packets, pixel order, the alpha bit of 16-bit pixels and bit-depth reduction. The plain tests
 * cover the remaining writer output, damaged input and a file lying inside a larger array. Where a
 * written file is loaded again, the pixels are compared as well, so a writer and reader that
 * disagree also fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "imaging/formats/cTGAparser.h"
#include "imaging/formats/tests/FormatTestSupport.h"
#include "testing/BytesInside.h"

namespace pixmora::formats {
namespace {

using testing::Append16;
using testing::Append32;
using testing::MakeImage;
using testing::PixelsOf;

// An 18-byte header followed by nothing.
std::vector<uint8_t> Header(uint8_t type, int w, int h, uint8_t depth, uint8_t descriptor,
                            uint8_t mapType = 0, uint16_t firstIndex = 0, uint16_t mapLength = 0,
                            uint8_t entrySize = 0) {
    // The first byte, the length of the identification field, is 0, so colour map or pixel data
    // begins directly at offset 18. The tests below rely on the resulting layout: type at byte 2,
    // map length at 5 and 6, depth at 16, descriptor at 17.
    std::vector<uint8_t> v{0, mapType, type};
    Append16(v, firstIndex);
    Append16(v, mapLength);
    v.push_back(entrySize);
    Append16(v, 0);
    Append16(v, 0);
    Append16(v, static_cast<uint32_t>(w));
    Append16(v, static_cast<uint32_t>(h));
    v.push_back(depth);
    v.push_back(descriptor);
    return v;
}

// Appends the 26-byte footer: two 4-byte offsets, 17 characters of signature and a closing zero.
// An extension offset of 0 means that the file has no extension area. The footer has to come last,
// since it is found by its distance from the end of the file.
void AppendFooter(std::vector<uint8_t>& v, uint32_t extensionOffset) {
    Append32(v, extensionOffset);
    Append32(v, 0);
    const char text[] = "TRUEVISION-XFILE.";
    v.insert(v.end(), text, text + 17);
    v.push_back(0);
}

// Each call uses a new parser, so nothing from an earlier load can influence the result. The
// vector counts as exactly one file, from position 0 to its end.
bool Load(const std::vector<uint8_t>& file, FormatImage& img) {
    cTGAparser p;
    return p.LoadStream(file, img, 0, static_cast<int32_t>(file.size()));
}

// ------------------------------------------------------------ run-length packets

struct RleCase {
    // Becomes part of the test's name, so it must be unique in its suite and consist of letters,
    // digits and underscores only.
    const char* name;
    std::string pixels;   // one letter a pixel
    std::string expected; // packet bytes as lower-case hex pairs, capitals standing for a pixel's 3 bytes
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping its bytes.
void PrintTo(const RleCase& c, std::ostream* os) {
    *os << c.name;
}

// The letter's code becomes the red byte, so different letters give different colours. 'A' is 0x41
// and gives 0xFF410102, which lies in the file as 02 01 41 (blue, green, red).
uint32_t LetterColor(char c) {
    return 0xFF000000u | (static_cast<uint32_t>(c) << 16) | 0x0102u;
}

class TgaRle : public ::testing::TestWithParam<RleCase> {};

// Saves a two-row image with run-length coding and compares the start of the coded data with the
// expected packets. The case is in the bottom row because that row comes first in the file, right
// behind the header. The packets of the top row are covered only by the reload at the end.
TEST_P(TgaRle, PacketsOfOneRow) {
    const RleCase& c = GetParam();
    const auto w = static_cast<int32_t>(c.pixels.size());
    // The bottom row holds the case; the top row is one colour, so that the
    // coded data is shorter than the plain data and is kept.
    FormatImage img = MakeImage(w, 2, [&](int32_t x, int32_t y) {
        return y == 1 ? LetterColor(c.pixels[static_cast<std::size_t>(x)]) : 0xFF0A0B0Cu;
    });
    cTGAparser p;
    std::vector<uint8_t> out;
    // With an empty path the result is wanted only in the array. Of the three flags, as the tests
    // use them, the first asks for premultiplied pixels, the second for run-length coding and the
    // third for a reduced bit depth.
    ASSERT_TRUE(p.SaveTGA(u"", out, img, false, true, false));
    ASSERT_EQ(out[2], 10) << "run-length coded true colour";
    std::vector<uint8_t> expected;
    // Expands the notation into bytes: "81A 00B" becomes 81 02 01 41 00 02 01 42. Hex digits must
    // be lower case and come in pairs, because a capital is read as a pixel.
    for (std::size_t i = 0; i < c.expected.size();) {
        const char ch = c.expected[i];
        if (ch == ' ') {
            ++i;
        } else if (ch >= 'A' && ch <= 'Z') {
            const uint32_t col = LetterColor(ch);
            expected.insert(expected.end(), {static_cast<uint8_t>(col), static_cast<uint8_t>(col >> 8),
                                             static_cast<uint8_t>(col >> 16)});
            ++i;
        } else {
            expected.push_back(static_cast<uint8_t>(std::stoul(c.expected.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    // Has to stop the test here, because the range built next would otherwise run past the end of
    // the output.
    ASSERT_GE(out.size(), 18 + expected.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 18, out.begin() + 18 + static_cast<long>(expected.size())),
              expected);

    FormatImage back;
    ASSERT_TRUE(Load(out, back));
    EXPECT_EQ(PixelsOf(back), PixelsOf(img));
}

// The top bit of a packet's first byte marks a run, and the low seven bits hold the pixel count
// less one, so a packet covers at most 128 pixels. Run300 therefore needs ff, ff and ab: 128 + 128
// + 44 = 300. In the short cases 81 is a run of two and 00 a single literal pixel.
INSTANTIATE_TEST_SUITE_P(Packets, TgaRle,
                         ::testing::Values(RleCase{"Run300", std::string(300, 'A'), "ffA ffA abA"},
                                           RleCase{"RunThenLiteral", "AAB", "81A 00B"},
                                           RleCase{"LiteralThenRun", "ABB", "00A 81B"},
                                           RleCase{"Literal", "ABC", "02ABC"},
                                           RleCase{"LongLiteral",
                                                   [] {
                                                       // Alternating letters leave no two equal neighbours,
                                                       // so no run can form. The 130 pixels exceed one
                                                       // literal packet by two, hence 7f for 128 pixels and
                                                       // then 01 for the last A and B.
                                                       std::string s;
                                                       for (int i = 0; i < 130; ++i)
                                                           s += static_cast<char>('A' + i % 2);
                                                       return s;
                                                   }(),
                                                   "7f" +
                                                       [] {
                                                           std::string s;
                                                           for (int i = 0; i < 128; ++i)
                                                               s += static_cast<char>('A' + i % 2);
                                                           return s + " 01AB";
                                                       }()}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ origin and order

struct OrderCase {
    const char* name;
    // Bit 0x20 puts the first file row at the top, and bit 0x10 puts the first pixel of a row at
    // the right.
    uint8_t descriptor;
    // Where file pixels 0..3 (file rows of 2) land, as top-down indices.
    int place[4];
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class TgaOrder : public ::testing::TestWithParam<OrderCase> {};

// The four file pixels differ in blue (10, 20, 30, 40), so each can be recognised wherever it
// lands. The file has no footer, so this also shows that a bare header with pixels is enough.
TEST_P(TgaOrder, PixelsLandWhereTheBitsSay) {
    const OrderCase& c = GetParam();
    auto file = Header(2, 2, 2, 24, c.descriptor);
    for (int i = 0; i < 4; ++i)
        file.insert(file.end(), {static_cast<uint8_t>(10 * (i + 1)), 0, 0});
    FormatImage img;
    ASSERT_TRUE(Load(file, img));
    for (int i = 0; i < 4; ++i) {
        // An index counts along the top row and then the bottom one. For BottomLeft, file pixel 0
        // has place 2, which is x = 0, y = 1.
        const int at = c.place[i];
        EXPECT_EQ(img.Pixel(at % 2, at / 2), 0xFF000000u | static_cast<uint32_t>(10 * (i + 1)))
            << "file pixel " << i;
    }
    EXPECT_EQ(img.ImageType(), eImageFormat::imgTGA);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaNone);
}

INSTANTIATE_TEST_SUITE_P(Bits, TgaOrder,
                         ::testing::Values(OrderCase{"BottomLeft", 0x00, {2, 3, 0, 1}},
                                           OrderCase{"TopLeft", 0x20, {0, 1, 2, 3}},
                                           OrderCase{"BottomRight", 0x10, {3, 2, 1, 0}},
                                           OrderCase{"TopRight", 0x30, {1, 0, 3, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ 16-bit alpha bit

struct AlphaBitCase {
    const char* name;
    // The low four bits give the number of attribute bits per pixel; here 1 declares bit 15 to be
    // alpha and 0 leaves it without meaning.
    uint8_t descriptor;
    int attributesType; // -1: no extension area
    uint32_t clearBitPixel;
    uint32_t setBitPixel;
};
void PrintTo(const AlphaBitCase& c, std::ostream* os) {
    *os << c.name;
}

class TgaAlphaBit : public ::testing::TestWithParam<AlphaBitCase> {};

// Loads one opaque-looking and one marked 16-bit pixel. Whether bit 15 counts depends on the
// descriptor and, where there is an extension area, on the attributes type in its last byte.
TEST_P(TgaAlphaBit, SixteenBitPixels) {
    const AlphaBitCase& c = GetParam();
    auto file = Header(2, 2, 1, 16, c.descriptor | 0x20);
    // Each channel has five bits, with red at bits 10 to 14, so 31 is full strength and becomes
    // 255.
    Append16(file, 0x7C00);          // red 31, bit 15 clear
    Append16(file, 0x8000 | 0x001F); // blue 31, bit 15 set
    uint32_t extensionOffset = 0;
    if (c.attributesType >= 0) {
        // The offset counts from the start of the file, so it must be taken before the area is
        // appended; here it is 18 + 4 = 22.
        extensionOffset = static_cast<uint32_t>(file.size());
        std::vector<uint8_t> area(495, 0);
        // The area begins with its own length, low byte first: 495 is 0x01EF, stored as EF 01. The
        // attributes type is the last byte, at 494.
        area[0] = 495 & 0xFF;
        area[1] = 495 >> 8;
        area[494] = static_cast<uint8_t>(c.attributesType);
        file.insert(file.end(), area.begin(), area.end());
    }
    AppendFooter(file, extensionOffset);
    FormatImage img;
    ASSERT_TRUE(Load(file, img));
    EXPECT_EQ(testing::Hex(img.Pixel(0, 0)), testing::Hex(c.clearBitPixel));
    EXPECT_EQ(testing::Hex(img.Pixel(1, 0)), testing::Hex(c.setBitPixel));
}

// When the alpha bit counts, a clear bit means opaque and a set bit gives a wholly zero pixel.
// Without attribute bits, or with attributes type 0, both pixels stay opaque and keep their
// colours.
INSTANTIATE_TEST_SUITE_P(
    Cases, TgaAlphaBit,
    ::testing::Values(AlphaBitCase{"AttributeBitsNoArea", 1, -1, 0xFFFF0000u, 0x00000000u},
                      AlphaBitCase{"NoAttributeBits", 0, -1, 0xFFFF0000u, 0xFF0000FFu},
                      AlphaBitCase{"AreaSaysUnusable", 1, 0, 0xFFFF0000u, 0xFF0000FFu},
                      AlphaBitCase{"AreaSaysPremultiplied", 1, 4, 0xFFFF0000u, 0x00000000u}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ writer

TEST(TgaWriter, PartialAlphaStraightOrPremultiplied) {
    // The first pixel is stored premultiplied, colour 64 at alpha 128. The second is opaque, so
    // its bytes are the same in both forms.
    FormatImage img = MakeImage(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0x80404040u : 0xFF102030u; });
    for (bool premultiplied : {false, true}) {
        cTGAparser p;
        std::vector<uint8_t> out;
        ASSERT_TRUE(p.SaveTGA(u"", out, img, premultiplied, false, false));
        EXPECT_EQ(out[2], 2);
        EXPECT_EQ(out[16], 32);
        EXPECT_EQ(out[17], 8);
        // The straight value is 16320 / 128 = 127.5, cut to 127.
        EXPECT_EQ(out[18], premultiplied ? 64 : 127); // 64 × 255 \ 128
        EXPECT_EQ(out[21], 128);
        // The footer's first field is the extension offset. Its two low bytes are enough for a
        // file this small.
        const uint32_t ext = out[out.size() - 26] | (out[out.size() - 25] << 8);
        if (premultiplied) {
            // The area follows the header and two pixels of four bytes. It is needed for
            // premultiplied output, because its attributes type 4 is what tells a reader about
            // that form.
            ASSERT_EQ(ext, 18u + 8u);
            EXPECT_EQ(out[ext] | (out[ext + 1] << 8), 495);
            EXPECT_EQ(out[ext + 494], 4);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + ext + 426)),
                      "Pixmora image library");
        } else {
            EXPECT_EQ(ext, 0u);
            EXPECT_EQ(out.size(), 18u + 8u + 26u);
        }
        // The last 18 bytes are the signature and its zero, which ends the string built here.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + out.size() - 18)),
                  "TRUEVISION-XFILE.");
        FormatImage back;
        ASSERT_TRUE(Load(out, back));
        EXPECT_EQ(back.Alpha(), AlphaTypeEnum::AlphaComplex);
        // The straight 127 is not above its alpha, so the reader takes it as
        // premultiplied already.
        EXPECT_EQ(back.Pixel(0, 0), premultiplied ? 0x80404040u : 0x807F7F7Fu);
        EXPECT_EQ(back.Pixel(1, 0), 0xFF102030u);
    }
}

struct ReduceCase {
    const char* name;
    // Number of distinct colours in the image; it must not exceed the 288 pixels, or some would
    // not occur.
    int colours;
    bool grey;
    uint8_t type, mapType, depth;
    uint16_t mapLength;
};
void PrintTo(const ReduceCase& c, std::ostream* os) {
    *os << c.name;
}

class TgaReduce : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(TgaReduce, BitDepthReduction) {
    const ReduceCase& c = GetParam();
    // The 32 × 9 pixels run through the colours and start again, so even 257 colours all appear.
    // In the coloured case red is at least 0x40 while blue is 0 or 1, so no pixel is grey. Index
    // 256 gives 0xFF410001, distinct from the others.
    FormatImage img = MakeImage(32, 9, [&](int32_t x, int32_t y) {
        const uint32_t i = static_cast<uint32_t>((y * 32 + x) % c.colours);
        if (c.grey)
            return 0xFF000000u | (i * 0x010101u);
        return 0xFF000000u | (i << 8) | (i >> 8) | 0x400000u;
    });
    cTGAparser p;
    std::vector<uint8_t> out;
    ASSERT_TRUE(p.SaveTGA(u"", out, img, false, false, true));
    EXPECT_EQ(out[1], c.mapType);
    EXPECT_EQ(out[2], c.type);
    EXPECT_EQ(out[5] | (out[6] << 8), c.mapLength);
    EXPECT_EQ(out[16], c.depth);
    FormatImage back;
    ASSERT_TRUE(Load(out, back));
    EXPECT_EQ(PixelsOf(back), PixelsOf(img));
}

// Grey needs no map, because the byte is the brightness itself. Up to 256 colours fit a one-byte
// index into a map; the 257th forces 24-bit pixels.
INSTANTIATE_TEST_SUITE_P(Cases, TgaReduce,
                         ::testing::Values(ReduceCase{"Grey", 200, true, 3, 0, 8, 0},
                                           ReduceCase{"Colours256", 256, false, 1, 1, 8, 256},
                                           ReduceCase{"Colours257", 257, false, 2, 0, 24, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Asks for run-length coding in two cases where the writer must still produce plain type 2.
TEST(TgaWriter, NarrowImagesAndNoiseStayUncompressed) {
    // One run per row would take 4 bytes instead of 6, so it is the small width, not the size of
    // the result, that keeps this image plain.
    FormatImage narrow = MakeImage(2, 2, [](int32_t, int32_t) { return 0xFF112233u; });
    FormatImage noise = MakeImage(16, 4, [](int32_t x, int32_t y) {
        // Unsigned arithmetic wraps in a defined way, so the noise is the same in each run. The
        // shift leaves 24 bits and the alpha byte stays 255.
        return 0xFF000000u | ((x * 7919u + y * 104729u) * 2654435761u >> 8);
    });
    for (const FormatImage* img : {&narrow, &noise}) {
        cTGAparser p;
        std::vector<uint8_t> out;
        ASSERT_TRUE(p.SaveTGA(u"", out, *img, false, true, false));
        EXPECT_EQ(out[2], 2);
        // Header, three bytes per pixel without row padding, and footer.
        EXPECT_EQ(out.size(), 18u + static_cast<std::size_t>(img->Width() * img->Height() * 3) + 26u);
    }
}

TEST(TgaWriter, WritesTheFile) {
    FormatImage img =
        MakeImage(3, 2, [](int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(x + 10 * y); });
    const auto path = std::filesystem::temp_directory_path() / "formats_tga_test.tga";
    cTGAparser p;
    std::vector<uint8_t> out;
    // With a path given, the same bytes go to the file and to the array.
    ASSERT_TRUE(p.SaveTGA(path.u16string(), out, img, false, true, false));
    EXPECT_EQ(std::filesystem::file_size(path), out.size());
    std::filesystem::remove(path);
    FormatImage none;
    // An image that holds no pixels cannot be saved.
    EXPECT_FALSE(p.SaveTGA(u"", out, none, false, false, false));
}

// ------------------------------------------------------------ damaged and unusual files

TEST(TgaReader, RunEndingAtTheRowEndDecodesOneCrossingItFails) {
    auto good = Header(10, 3, 1, 24, 0);
    // 0x82 is a run of three, exactly the width of the row.
    good.insert(good.end(), {0x82, 1, 2, 3});
    FormatImage img;
    ASSERT_TRUE(Load(good, img));
    EXPECT_EQ(img.Pixel(2, 0), 0xFF030201u);

    auto crossing = Header(10, 3, 2, 24, 0);
    // 0x83 is a run of four in rows of three. The two packets hold 8 pixels where 6 are needed, so
    // the load fails on the row crossing and not on missing data.
    crossing.insert(crossing.end(), {0x83, 1, 2, 3, 0x83, 1, 2, 3});
    FormatImage bad;
    EXPECT_FALSE(Load(crossing, bad));
    EXPECT_FALSE(bad.HasDIB());

    auto truncated = Header(10, 3, 2, 24, 0);
    // The first row is complete; the literal packet for the second promises three pixels, nine
    // bytes, and has only two bytes.
    truncated.insert(truncated.end(), {0x82, 1, 2, 3, 0x02, 1, 2});
    EXPECT_FALSE(Load(truncated, bad));
}

// A refused file must leave the earlier contents of the target in place, so the same one-pixel
// image goes through each load and is checked afterwards.
TEST(TgaReader, InvalidHeadersLeaveTheImageAlone) {
    FormatImage img = MakeImage(1, 1, [](int32_t, int32_t) { return 0xFF010203u; });
    const std::vector<std::vector<uint8_t>> files = {
        Header(2, 2, 2, 24, 0),      // pixel data missing
        Header(4, 1, 1, 24, 0),      // unknown type
        Header(2, 0, 1, 24, 0),      // no width
        Header(1, 1, 1, 8, 0),       // colour-mapped without a map
        Header(2, 1, 1, 12, 0),      // unknown depth
        std::vector<uint8_t>(18, 0), // only 18 bytes
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto f = files[i];
        // Gives these three headers data to read, so that the header field is what gets them
        // refused. The numbers are positions in the list above and must follow if its order
        // changes.
        if (i == 2 || i == 3 || i == 4)
            f.insert(f.end(), 8, 0);
        EXPECT_FALSE(Load(f, img)) << i;
        EXPECT_EQ(img.Pixel(0, 0), 0xFF010203u) << i;
    }
}

TEST(TgaReader, ColourMapWithFirstIndex) {
    // Two stored entries with indices 5 and 6; value 5 is the first stored one,
    // a value outside the stored entries gives a zero pixel.
    auto file = Header(1, 3, 1, 8, 0x20, 1, 5, 2, 24);
    // The map lies between header and pixels, with its entries in blue, green, red order.
    file.insert(file.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    file.insert(file.end(), {5, 6, 7});
    FormatImage img;
    ASSERT_TRUE(Load(file, img));
    EXPECT_EQ(testing::Hex(img.Pixel(0, 0)), "FF302010");
    EXPECT_EQ(testing::Hex(img.Pixel(1, 0)), "FF605040");
    // Only the colour is fixed for a value outside the map; the alpha byte is masked out.
    EXPECT_EQ(img.Pixel(2, 0) & 0xFFFFFF, 0u);
}

// Places a saved file between filler bytes and loads it by start and length, which works only if
// positions are counted from the given start. The second load keeps the start but passes the
// length of the whole array, reaching 100 bytes too far.
TEST(TgaReader, FileInsideALargerArray) {
    FormatImage img =
        MakeImage(4, 3, [](int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(x * 40 + y); });
    cTGAparser p;
    std::vector<uint8_t> out;
    ASSERT_TRUE(p.SaveTGA(u"", out, img, false, true, true));
    std::vector<uint8_t> big = testsupport::BytesInside(out, 100, 0xEE, 50, 0xEE);
    FormatImage back;
    ASSERT_TRUE(p.LoadStream(big, back, 100, static_cast<int32_t>(out.size())));
    EXPECT_EQ(PixelsOf(back), PixelsOf(img));
    EXPECT_FALSE(p.LoadStream(big, back, 100, static_cast<int32_t>(big.size()))); // past the array
}

} // namespace
} // namespace pixmora::formats
