/*
 * Builds icon, cursor and PNG-in-icon files byte by byte in memory and checks how cICOparser reads
 * them. An IconEntry describes one picture; BitmapData turns it into a bitmap, IconFile puts a
 * directory in front, and Load hands the bytes to a fresh parser that fills a FormatImage. Tests
 * that question the directory afterwards keep a parser of their own and call LoadStream first.
 * Damaged files are made by patching a good one at fixed directory offsets, so a change to
 * IconFile's layout must be matched there. The last test uses no file and feeds the parser a fake
 * icon handle.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>

#include "imaging/formats/cICOparser.h"
#include "imaging/formats/tests/FormatTestSupport.h"
#include "platform/container/Picture.h"

namespace pixmora::formats {
namespace {

using testing::Append16;
using testing::Append32;
using testing::PixelsOf;

// Filled by position in the tests, so the order of the fields matters. When png is not empty it
// replaces the bitmap, and w, h and bpp then reach the directory only.
struct IconEntry {
    int w, h, bpp;
    uint32_t color;                                // 0xAARRGGBB of every pixel
    uint32_t colorsUsed = 0;                       // palette entries written (0: all)
    std::function<bool(int x, int y)> masked = {}; // AND-mask bit of pixel (x, y from the top)
    std::vector<uint8_t> png = {};                 // a PNG entry's whole data
};

// A bitmap entry: info header, palette, colour rows, AND mask.
std::vector<uint8_t> BitmapData(const IconEntry& s) {
    std::vector<uint8_t> v;
    Append32(v, 40);
    Append32(v, static_cast<uint32_t>(s.w));
    // The header's height counts colour rows and mask rows together: an entry 3 pixels high writes
    // 6.
    Append32(v, static_cast<uint32_t>(2 * s.h));
    Append16(v, 1);
    Append16(v, static_cast<uint32_t>(s.bpp));
    Append32(v, 0);
    Append32(v, 0);
    Append32(v, 0);
    Append32(v, 0);
    Append32(v, s.colorsUsed);
    Append32(v, 0);
    if (s.bpp <= 8) {
        // A count of 0 means the full palette for the depth, 16 entries at 4 bits. The pixel loop
        // below must compute the same n, as it writes index n - 1.
        const uint32_t n = s.colorsUsed ? s.colorsUsed : (1u << s.bpp);
        for (uint32_t i = 0; i < n; ++i) {
            // Entry 0 is black; the last entry holds the colour.
            Append32(v, i == n - 1 ? (s.color & 0xFFFFFF) : 0);
        }
    }
    // Rows of a DIB are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and
    // take 16.
    const auto rowBytes = static_cast<std::size_t>(base::DibStride(s.w, s.bpp));
    for (int r = 0; r < s.h; ++r) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < s.w; ++x) {
            if (s.bpp == 32) {
                // Lowest byte first gives the order blue, green, red, alpha in memory.
                for (int b = 0; b < 4; ++b)
                    row[static_cast<std::size_t>(x * 4 + b)] = static_cast<uint8_t>(s.color >> (8 * b));
            } else if (s.bpp == 24) {
                for (int b = 0; b < 3; ++b)
                    row[static_cast<std::size_t>(x * 3 + b)] = static_cast<uint8_t>(s.color >> (8 * b));
            } else {
                const uint32_t n = s.colorsUsed ? s.colorsUsed : (1u << s.bpp);
                const int bit = x * s.bpp;
                // Writes palette index n - 1, the one with the colour, into the leftmost free bits
                // of the byte. At 4 bits pixel 0 is shifted by 4 and pixel 1 by 0; at 1 bit pixel
                // 5 is shifted by 2.
                row[static_cast<std::size_t>(bit / 8)] |=
                    static_cast<uint8_t>((n - 1) << (8 - s.bpp - bit % 8));
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    const auto maskRow = static_cast<std::size_t>(base::DibStride(s.w, 1));
    // Rows are stored bottom first while masked counts y from the top, so r = 0 asks for y = h -
    // 1. The colour rows need no such flip because their pixels are all alike. Pixel 0 is the top
    // bit of its byte.
    for (int r = 0; r < s.h; ++r) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < s.w; ++x)
            if (s.masked && s.masked(x, s.h - 1 - r))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

// Writes a 6-byte header, 16 bytes per directory entry, then the data blocks in directory order
// without gaps. Type 1 is an icon and 2 a cursor. With two entries the first block starts at 6 +
// 32 = 38.
std::vector<uint8_t> IconFile(const std::vector<IconEntry>& entries, uint16_t type = 1) {
    std::vector<std::vector<uint8_t>> datas;
    for (const auto& s : entries)
        datas.push_back(s.png.empty() ? BitmapData(s) : s.png);
    std::vector<uint8_t> v;
    Append16(v, 0);
    Append16(v, type);
    Append16(v, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Width and height have one byte each, so only the low 8 bits are kept; the format reads a
        // stored 0 as 256.
        v.push_back(static_cast<uint8_t>(entries[i].w & 0xFF));
        v.push_back(static_cast<uint8_t>(entries[i].h & 0xFF));
        v.push_back(0);
        v.push_back(0);
        // Planes and bit count of an icon. A cursor file has its hotspot in these two fields, and
        // the same values are written there.
        Append16(v, 1);
        Append16(v, static_cast<uint32_t>(entries[i].bpp));
        Append32(v, static_cast<uint32_t>(datas[i].size()));
        Append32(v, offset);
        offset += static_cast<uint32_t>(datas[i].size());
    }
    for (const auto& d : datas)
        v.insert(v.end(), d.begin(), d.end());
    return v;
}

bool Load(const std::vector<uint8_t>& file, FormatImage& img, int cx, int cy, int depth,
          IIconPngReader* png = nullptr) {
    // The parser lives for this call only, and the length that LoadStream may change is dropped. A
    // test that needs either one calls LoadStream itself.
    cICOparser p(png);
    int32_t length = static_cast<int32_t>(file.size());
    return p.LoadStream(file, cx, cy, &img, 0, length, depth, 0);
}

// ------------------------------------------------------------ choice of entry

struct ChoiceCase {
    const char* name;
    int cx, cy, depth;
    std::vector<std::array<int, 3>> entries; // w, h, bpp
    int chosen;                              // 1-based
};
// GoogleTest finds this overload through the type's namespace and prints the case name on failure
// instead of raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class IcoChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The low byte of the colour carries the entry's index, which stays readable after a palette or a
// 24-bit row has dropped the alpha. It is the only thing that tells two entries of equal size and
// depth apart.
TEST_P(IcoChoice, SelectBestEntry) {
    const ChoiceCase& c = GetParam();
    std::vector<IconEntry> entries;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        // Each entry's pixels tell which entry was loaded.
        entries.push_back(
            {c.entries[i][0], c.entries[i][1], c.entries[i][2], 0xFF000010u + static_cast<uint32_t>(i)});
    }
    const auto file = IconFile(entries);
    FormatImage img;
    ASSERT_TRUE(Load(file, img, c.cx, c.cy, c.depth));
    ASSERT_TRUE(img.HasDIB());
    EXPECT_EQ(img.Pixel(0, 0), 0xFF000010u + static_cast<uint32_t>(c.chosen - 1));
    EXPECT_EQ(img.Width(), c.entries[static_cast<std::size_t>(c.chosen - 1)][0]);
}

// The two Equal cases fix opposite tie rules: of two identical 48x48 entries the first answers a
// 32x32 request, while of two identical 16x16 entries the second answers a 64x64 one. Reversing a
// loop or turning a strict comparison into a loose one in the choice would show here. A size of 0
// or -5 has to pick the 32x32 entry. The case names become test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Examples, IcoChoice,
    ::testing::Values(
        ChoiceCase{"ExactMatchAtOnce", 32, 32, 32, {{16, 16, 32}, {32, 32, 8}, {32, 32, 32}}, 3},
        ChoiceCase{"OnlyPositiveScore", 32, 32, 32, {{16, 16, 32}, {48, 48, 8}}, 2},
        ChoiceCase{"SmallestPositive", 32, 32, 32, {{48, 48, 32}, {64, 64, 32}, {32, 32, 8}}, 3},
        ChoiceCase{"SecondPass", 64, 64, 32, {{16, 16, 8}, {32, 32, 32}}, 2},
        ChoiceCase{"EqualPositiveEarlierWins", 32, 32, 32, {{48, 48, 32}, {48, 48, 32}}, 1},
        ChoiceCase{"EqualSecondPassLaterWins", 64, 64, 32, {{16, 16, 32}, {16, 16, 32}}, 2},
        ChoiceCase{"NonPositiveSizeAsks32", 0, -5, 32, {{16, 16, 32}, {32, 32, 32}, {48, 48, 32}}, 2},
        ChoiceCase{"SingleEntryWhateverItsSize", 16, 16, 8, {{48, 48, 32}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ transparency

TEST(IcoReader, AndMaskTransparency) {
    // These depths have no alpha of their own, so the mask alone decides what is transparent. In a
    // 5x3 picture the diagonal hides (0,0), (1,1) and (2,2); read upside down it would hide (0,2),
    // (1,1) and (2,0). The odd width also leaves unused bits and padding at the row ends.
    for (int bpp : {1, 4, 8, 24}) {
        const auto file = IconFile({{5, 3, bpp, 0xFF204060u, 0, [](int x, int y) { return x == y; }}});
        FormatImage img;
        ASSERT_TRUE(Load(file, img, 5, 3, 32)) << bpp;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(img.Pixel(x, y), x == y ? 0u : 0xFF204060u) << bpp << " bits at " << x << "," << y;
        EXPECT_EQ(img.ImageType(), eImageFormat::imgIcon);
        // AlphaSimple goes with pixels that are either opaque or fully transparent.
        EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaSimple);
    }
}

TEST(IcoReader, ThirtyTwoBitAlphaAndCursors) {
    // Straight alpha 128 premultiplied; the mask is not used.
    auto file = IconFile({{2, 2, 32, 0x80C86432u, 0, [](int, int) { return true; }}}, 2);
    FormatImage img;
    ASSERT_TRUE(Load(file, img, 2, 2, 32));
    // Each channel is scaled by 128 / 255: 200 gives 100 (0x64), 100 gives 50 (0x32) and 50 gives
    // 25 (0x19). The mask covers the whole picture, so using it would have given 0 here.
    EXPECT_EQ(img.Pixel(1, 1), 0x80643219u);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgCursorARGB);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaComplex);
    // Alpha all 0: every pixel zero.
    file = IconFile({{2, 2, 32, 0x00C86432u}});
    // The same image is loaded again, so pixels left over from the cursor would fail the
    // comparison.
    ASSERT_TRUE(Load(file, img, 2, 2, 32));
    EXPECT_EQ(PixelsOf(img), std::vector<uint32_t>(4, 0u));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgIconARGB);
}

// The file is 86 bytes long. A reader that took 256 palette entries for granted would look for the
// colour rows 1024 bytes after the header, far past the end.
TEST(IcoReader, ShortPaletteIsReadFromTheHeader) {
    // An 8-bit entry with only 2 palette entries: the colour rows follow them.
    const auto file = IconFile({{4, 2, 8, 0xFF336699u, 2}});
    FormatImage img;
    ASSERT_TRUE(Load(file, img, 4, 2, 8));
    EXPECT_EQ(PixelsOf(img), std::vector<uint32_t>(8, 0xFF336699u));
    // The directory members answer after the load, without a target image.
    cICOparser p;
    int32_t length = static_cast<int32_t>(file.size());
    ASSERT_TRUE(p.LoadStream(file, 0, 0, nullptr, 0, length, 32, 0));
    EXPECT_EQ(p.ColorCount(1), 2);
    // Counted from the start of the file: header, one directory entry, info header and two palette
    // entries, 70 in all.
    EXPECT_EQ(p.ColorByteOffset(1), 6 + 16 + 40 + 2 * 4);
    EXPECT_EQ(p.bitDepth(1), 8);
    EXPECT_FALSE(p.IsIconPNG(1));
}

// ------------------------------------------------------------ saved icon pictures

// An icon picture without alpha, saved by the picture loader, reads back
// through this reader as the icon file it came from reads: opaque where its
// mask shows it and transparent where the mask hides it.
struct SavedCase {
    const char* name;
    IconEntry entry;
};

void PrintTo(const SavedCase& c, std::ostream* os) {
    *os << c.name;
}

class IcoSavedPicture : public ::testing::TestWithParam<SavedCase> {};

// Both sides go through the same reader, so a mistake common to both would cancel out; the
// absolute pixel values are checked in AndMaskTransparency.
TEST_P(IcoSavedPicture, ReadsBackAsTheFileItCameFrom) {
    const IconEntry& e = GetParam().entry;
    const auto file = IconFile({e});
    FormatImage original;
    ASSERT_TRUE(Load(file, original, e.w, e.h, 32));
    const container::StdPicture picture = container::LoadPictureFromBytes(file);
    FormatImage saved;
    ASSERT_TRUE(Load(container::SavePictureToBytes(*picture), saved, e.w, e.h, 32));
    EXPECT_EQ(PixelsOf(saved), PixelsOf(original));
    EXPECT_EQ(saved.Alpha(), original.Alpha());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IcoSavedPicture,
    ::testing::Values(SavedCase{"Depth24Masked",
                                {5, 3, 24, 0xFF336699u, 0, [](int x, int y) { return x == y; }}},
                      SavedCase{"Depth8Masked", {4, 4, 8, 0xFF102030u, 0, [](int x, int) { return x == 0; }}},
                      SavedCase{"Depth1Masked", {8, 2, 1, 0xFFFFFFFFu, 0, [](int x, int) { return x > 5; }}},
                      SavedCase{"Depth24Unmasked", {3, 3, 24, 0xFF0000FFu}}),
    [](const ::testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ PNG entries

class FakePng : public IIconPngReader {
public:
    // Stays -1 until the parser delegates an entry, so the values seen afterwards prove the call
    // was made.
    int32_t start = -1;
    int32_t length = -1;
    bool LoadStream(std::span<const uint8_t> bytes, FormatImage& image, int32_t s, int32_t l,
                    int32_t) override {
        start = s;
        length = l;
        if (!In(bytes).Has(static_cast<uint64_t>(s), static_cast<uint64_t>(l)))
            return false;
        // Nothing is decoded: the fake reports success with a small fixed picture, which is enough
        // to see where the parser sent the entry.
        image.InitializeDIB(3, 2);
        image.SetPixel(0, 0, 0x80402010u);
        return true;
    }
};

// Gives the PNG signature and an IHDR chunk, 33 bytes, with zeros for the three method bytes and
// the checksum. There is no image data, so it serves only where nothing decodes it.
std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType) {
    std::vector<uint8_t> v = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
                              0,    0,    0,    13,   'I',  'H',  'D',  'R'};
    for (uint32_t x : {w, h}) {
        // PNG numbers have the highest byte first, unlike those of the icon directory: 256 becomes
        // 0, 0, 1, 0.
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<uint8_t>(x >> s));
    }
    v.insert(v.end(), {depth, colorType, 0, 0, 0, 0, 0, 0, 0});
    return v;
}

TEST(IcoReader, PngEntryGoesToThePngReader) {
    IconEntry bmp{16, 16, 8, 0xFF000000u};
    // Size and depth are 0 in the directory. The parser has to report 256 for the width, and 32
    // bits from the IHDR: 8 bits times the four channels of colour type 6.
    IconEntry png{0, 0, 0, 0};
    png.png = PngHeader(256, 256, 8, 6);
    const auto file = IconFile({bmp, png});
    // The icon file starts 40 bytes into the array, while the offsets in its directory count from
    // the file's own start. The PNG lies at 1422 in the file, so the reader must be given 1462.
    std::vector<uint8_t> big(40, 0);
    big.insert(big.end(), file.begin(), file.end());
    FakePng reader;
    cICOparser p(&reader);
    int32_t length = 0; // up to the end of the array
    FormatImage img;
    ASSERT_TRUE(p.LoadStream(big, 256, 256, &img, 40, length, 32, 0));
    // LoadStream writes the resolved length back: a 0 on entry becomes the size from the start
    // offset to the end.
    EXPECT_EQ(length, static_cast<int32_t>(file.size()));
    EXPECT_TRUE(p.IsIconPNG(2));
    EXPECT_EQ(p.Width(2), 256);
    EXPECT_EQ(p.bitDepth(2), 32);
    EXPECT_EQ(reader.start, 40 + static_cast<int32_t>(file.size() - png.png.size()));
    EXPECT_EQ(reader.length, static_cast<int32_t>(png.png.size()));
    EXPECT_EQ(img.ImageType(), eImageFormat::imgPNGicon);
}

// A width of 300 does not fit the directory's byte; its low 8 bits are 44, and that is what Width
// must keep returning. Colour type 2 has three channels of 8 bits, hence 24. No PNG reader and no
// target image are given, so the answers come from the directory and the IHDR alone.
TEST(IcoReader, LargePngKeepsTheDirectorySizeAndTakesItsDepthFromIHDR) {
    IconEntry png{44, 44, 0, 0};
    png.png = PngHeader(300, 300, 8, 2);
    const auto file = IconFile({png});
    cICOparser p;
    int32_t length = static_cast<int32_t>(file.size());
    ASSERT_TRUE(p.LoadStream(file, 32, 32, nullptr, 0, length, 32, 0));
    EXPECT_EQ(p.IconCount(), 1);
    EXPECT_EQ(p.Width(1), 44);
    EXPECT_EQ(p.bitDepth(1), 24);
    EXPECT_TRUE(p.IsIconPNG(1));
}

// ------------------------------------------------------------ damaged files

TEST(IcoReader, DirectoryChecks) {
    const auto good = IconFile({{4, 4, 32, 0xFF010203u}, {8, 8, 32, 0xFF010203u}});
    FormatImage img;
    // The untouched file has to load first, or the refusals below would prove nothing about the
    // patched bytes.
    ASSERT_TRUE(Load(good, img, 4, 4, 32));
    const auto before = good;
    EXPECT_EQ(good, before);

    // The missing byte belongs to the second entry, yet the request is for the first: one entry
    // out of range refuses the whole file.
    auto shortByOne = good;
    shortByOne.pop_back();
    EXPECT_FALSE(Load(shortByOne, img, 4, 4, 32));

    // Data sizes that add up past the file, each entry fitting on its own.
    auto overlapping = good;
    // Byte 8 of a directory entry starts its data size. The blocks have 120 and 328 bytes, so the
    // first entry now claims 448 and ends exactly at the file's end, 38 + 448 = 486. Only the sum
    // of both sizes, 776, goes too far.
    const uint32_t both = In(good).U32At(6 + 8) + In(good).U32At(6 + 16 + 8);
    for (int b = 0; b < 4; ++b)
        overlapping[static_cast<std::size_t>(6 + 8 + b)] = static_cast<uint8_t>(both >> (8 * b));
    EXPECT_FALSE(Load(overlapping, img, 4, 4, 32));

    auto badType = good;
    // Low byte of the type field; 3 is neither icon nor cursor.
    badType[2] = 3;
    EXPECT_FALSE(Load(badType, img, 4, 4, 32));

    auto offsetPastEnd = good;
    // Highest byte of the first entry's data offset. 0x7F keeps the number positive as a signed
    // 32-bit value, so the range check has to catch it and not a sign check.
    offsetPastEnd[6 + 15] = 0x7F;
    EXPECT_FALSE(Load(offsetPastEnd, img, 4, 4, 32));

    // A bitmap entry claiming more rows than its data holds: handled, empty.
    auto tooBig = IconFile({{4, 4, 24, 0xFF010203u}});
    // Patches width and height in the directory to 40 and leaves the info header at 4x4. Rows of
    // 40 pixels at 24 bits would need 4800 bytes where the entry has 104 in total.
    tooBig[6] = 40;
    tooBig[7] = 40;
    // Gives the image a picture beforehand, so the final check shows that the load removed it.
    img.InitializeDIB(1, 1);
    EXPECT_TRUE(Load(tooBig, img, 4, 4, 32));
    EXPECT_FALSE(img.HasDIB());
}

TEST(IcoConverter, IconHandles) {
    // A 2x2 icon handle with or without a colour bitmap, and with or without alpha in it. Its
    // pixel sources differ in colour, red, green or blue, so a result tells which one the
    // converter used.
    class Handle : public IIconHandle {
    public:
        bool color;
        bool alpha;
        Handle(bool c, bool a) : color(c), alpha(a) {}
        bool GetIconInfo(bool& isIcon, bool& hasColor) const override {
            isIcon = true;
            hasColor = color;
            return true;
        }
        bool ColorSize(int32_t& w, int32_t& h) const override {
            w = 2;
            h = 2;
            return true;
        }
        bool ReadColor32(FormatImage& t) const override {
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    t.SetPixel(x, y, alpha ? 0x80FF0000u : 0x0000FF00u);
            return true;
        }
        bool MaskSize(int32_t& w, int32_t& h) const override {
            w = 2;
            // A monochrome icon has no colour bitmap; its mask is twice as high, with the AND half
            // above the XOR half.
            h = color ? 2 : 4;
            return true;
        }
        bool ReadMask(std::vector<uint8_t>& rows) const override {
            // Bottom row first; the top-left pixel (memory row 1) is masked.
            rows = {0x00, 0, 0, 0, 0x80, 0, 0, 0};
            if (!color)
                rows.insert(rows.begin(), {0xC0, 0, 0, 0, 0xC0, 0, 0, 0}); // the XOR half
            // Bottom-up order puts the lower, XOR half first, which is why it is inserted at the
            // front. Reading the mask from the wrong half would hide both pixels of a row.
            return true;
        }
        void DrawIcon(FormatImage& t) const override {
            for (int y = 0; y < t.Height(); ++y)
                for (int x = 0; x < t.Width(); ++x)
                    t.SetPixel(x, y, 0x000000FFu);
        }
    };
    cICOparser p;
    FormatImage img;
    ASSERT_TRUE(p.ConvertstdPicTo32bpp(Handle(true, true), img));
    // Red 255 premultiplied by 128 gives 0x80. The mask covers this pixel, but a bitmap with real
    // alpha does not consult it.
    EXPECT_EQ(img.Pixel(0, 0), 0x80800000u);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgIconARGB);
    // Without alpha the mask decides: (0,0) is hidden and the others become opaque. The colour
    // handle yields the green of ReadColor32, the monochrome one the blue painted by DrawIcon.
    for (bool color : {true, false}) {
        ASSERT_TRUE(p.ConvertstdPicTo32bpp(Handle(color, false), img));
        EXPECT_EQ(img.Pixel(0, 0), 0u) << color;
        EXPECT_EQ(img.Pixel(1, 0), color ? 0xFF00FF00u : 0xFF0000FFu) << color;
        EXPECT_EQ(img.Pixel(1, 1), color ? 0xFF00FF00u : 0xFF0000FFu) << color;
        EXPECT_EQ(img.ImageType(), eImageFormat::imgIcon);
        EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaSimple);
    }
}

} // namespace
} // namespace pixmora::formats
