/*
 * Checks cGIFparser against a small GIF decoder of its own. ParseGif takes the writer's output
 * apart, so tests can look at the colour table, the transparent index, the LZW codes and the
 * sub-blocks, not only at the final pixels. For the reader, FakePictureLoader decodes with the
 * same function whatever stream LoadStream hands it and keeps the result in `last`, which shows
 * how the reader changed the file before passing it on. Save and Load wrap the two directions with
 * a fresh parser for each call. The later tests edit saved files byte by byte, relying on where
 * the writer puts each block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "imaging/formats/cGIFparser.h"
#include "imaging/formats/tests/FormatTestSupport.h"

namespace pixmora::formats {
namespace {

using testing::MakeImage;
using testing::PixelsOf;

// The parts of a GIF that the tests look at.
struct GifFile {
    // The size of the logical screen; the frame's own place and size are kept apart below, since a
    // frame may cover only part of the screen.
    int width = 0, height = 0;
    int bits = 0;                // global table size exponent
    std::vector<uint32_t> table; // 0x00RRGGBB
    // Stays -1 when no graphic control extension sets the transparency flag.
    int transparentIndex = -1;
    int left = 0, top = 0, frameWidth = 0, frameHeight = 0;
    int minCodeSize = 0;
    std::vector<uint8_t> data; // the sub-blocks' bytes joined
    std::vector<int> blockSizes;
    std::vector<uint8_t> indices; // decoded, top row first
    int clearCodes = 0;
};

// A plain GIF decoder for one frame with a global or local table.
bool ParseGif(std::span<const uint8_t> g, GifFile& f) {
    // 6 bytes of signature and 7 of screen description come before the colour table.
    if (g.size() < 13)
        return false;
    f.width = g[6] | (g[7] << 8);
    f.height = g[8] | (g[9] << 8);
    std::size_t pos = 13;
    // Clears the old entries first, so a local table replaces the global one, and leaves `pos`
    // behind the table.
    auto readTable = [&](int n) {
        f.table.clear();
        for (int i = 0; i < n; ++i, pos += 3)
            f.table.push_back((g[pos] << 16) | (g[pos + 1] << 8) | g[pos + 2]);
    };
    if (g[10] & 0x80) {
        // The low three bits hold the exponent less one: 2 stands for 3 bits, a table of 8
        // entries.
        f.bits = (g[10] & 7) + 1;
        readTable(1 << f.bits);
    }
    while (pos < g.size() && g[pos] == 0x21) {
        // After 0x21 0xF9 and a length byte come the flags at +3, two bytes of delay and the
        // transparent index at +6.
        if (g[pos + 1] == 0xF9 && (g[pos + 3] & 1))
            f.transparentIndex = g[pos + 6];
        // Extensions of all kinds share one form: two introducing bytes, then sub-blocks that each
        // start with their length, up to a length of 0. They can be skipped without knowing what
        // they hold.
        pos += 2;
        while (g[pos] != 0)
            pos += 1 + g[pos];
        ++pos;
    }
    // A stray 0 between blocks ends the loop above and fails here, so this decoder accepts only
    // streams where the blocks follow each other directly.
    if (pos >= g.size() || g[pos] != 0x2C)
        return false;
    f.left = g[pos + 1] | (g[pos + 2] << 8);
    f.top = g[pos + 3] | (g[pos + 4] << 8);
    f.frameWidth = g[pos + 5] | (g[pos + 6] << 8);
    f.frameHeight = g[pos + 7] | (g[pos + 8] << 8);
    const uint8_t flags = g[pos + 9];
    pos += 10;
    if (flags & 0x80)
        readTable(1 << ((flags & 7) + 1));
    f.minCodeSize = g[pos++];
    while (g[pos] != 0) {
        f.blockSizes.push_back(g[pos]);
        // LZW codes run on across sub-block borders, so the length bytes are taken out before
        // decoding.
        f.data.insert(f.data.end(), g.begin() + static_cast<long>(pos) + 1,
                      g.begin() + static_cast<long>(pos) + 1 + g[pos]);
        pos += 1 + g[pos];
    }
    // LZW
    const int clear = 1 << f.minCodeSize;
    // Codes `clear` and `clear + 1` are reserved for clear and end. With a minimum size of 2 these
    // are 4 and 5, the first free code is 6, and reading starts with 3 bits.
    int codeSize = f.minCodeSize + 1;
    int next = clear + 2;
    int prev = -1;
    // Each string is kept as its last byte and the code of the string before it; -1 ends the
    // chain, as it does for the single bytes.
    std::vector<int> prefix(4096, -1);
    std::vector<uint8_t> suffix(4096, 0);
    for (int i = 0; i < clear; ++i)
        suffix[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    std::size_t bitPos = 0;
    auto expand = [&](int code) {
        std::vector<uint8_t> s;
        while (code >= 0) {
            s.push_back(suffix[static_cast<std::size_t>(code)]);
            code = prefix[static_cast<std::size_t>(code)];
        }
        // The chain runs from the last byte to the first, so the string is turned round.
        return std::vector<uint8_t>(s.rbegin(), s.rend());
    };
    for (;;) {
        // Data that stops before the end code is a failure, even if enough pixels have been
        // decoded.
        if (bitPos + static_cast<std::size_t>(codeSize) > f.data.size() * 8)
            return false;
        int code = 0;
        // Codes are packed from the lowest bit up and may span several bytes.
        for (int b = 0; b < codeSize; ++b, ++bitPos)
            code |= ((f.data[bitPos / 8] >> (bitPos % 8)) & 1) << b;
        if (code == clear) {
            ++f.clearCodes;
            // The arrays aren't wiped: resetting `next` puts the old strings out of use, and their
            // slots are written again as the table grows.
            codeSize = f.minCodeSize + 1;
            next = clear + 2;
            // The first code after a clear has no string before it, so it adds no entry.
            prev = -1;
            continue;
        }
        if (code == clear + 1)
            break;
        std::vector<uint8_t> s;
        if (prev < 0) {
            s = expand(code);
        } else if (code < next) {
            s = expand(code);
            // At 4096 entries the table is full. It stays as it is and remains usable until a
            // clear code comes.
            if (next < 4096) {
                prefix[static_cast<std::size_t>(next)] = prev;
                suffix[static_cast<std::size_t>(next)] = s[0];
                ++next;
            }
        } else if (code == next) {
            // The code names the very string that is about to be added. This happens when a string
            // is repeated at once, so it must be the previous string followed by that string's own
            // first byte.
            s = expand(prev);
            s.push_back(s[0]);
            if (next < 4096) {
                prefix[static_cast<std::size_t>(next)] = prev;
                suffix[static_cast<std::size_t>(next)] = s[0];
                ++next;
            }
        } else {
            return false;
        }
        // The width grows as soon as the next free code no longer fits. Starting from 6 with 3
        // bits, the second and third codes add entries 6 and 7, `next` becomes 8, and the fourth
        // code is read with 4 bits. It stops at 12 bits.
        if (next == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        f.indices.insert(f.indices.end(), s.begin(), s.end());
        prev = code;
    }
    // Rejects a stream whose pixels don't fill the frame exactly.
    return f.indices.size() ==
           static_cast<std::size_t>(f.frameWidth) * static_cast<std::size_t>(f.frameHeight);
}

// The picture loader as the reader needs it: decodes the one-frame GIF into
// indices packed at `bitsPerPixel` and the picture drawn with its table.
class FakePictureLoader : public IGifPictureLoader {
public:
    // Tests set this to 4 or 2 to make the reader unpack several indices from one byte.
    int bitsPerPixel = 8;
    int calls = 0;
    GifFile last;

    bool LoadPicture(std::span<const uint8_t> gif, GifFramePicture& picture) override {
        ++calls;
        // ParseGif appends to the data and index lists, so results of an earlier call must go
        // first.
        last = GifFile{};
        if (!ParseGif(gif, last))
            return false;
        // Takes only a frame that fills its screen from the corner. A reader that passed on an
        // animation's frame with its original offset would get no picture.
        if (last.left != 0 || last.top != 0 || last.width != last.frameWidth ||
            last.height != last.frameHeight)
            return false;
        picture.Width = last.frameWidth;
        picture.Height = last.frameHeight;
        picture.BitsPerPixel = bitsPerPixel;
        // Rows of packed indices are padded as in a DIB: 23 pixels of 8 bits occupy 24 bytes.
        const std::size_t rowBytes = static_cast<std::size_t>(base::DibStride(picture.Width, bitsPerPixel));
        picture.Bits.assign(rowBytes * static_cast<std::size_t>(picture.Height), 0);
        picture.Rendered.assign(
            static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height) * 4, 0);
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                const uint8_t idx = last.indices[static_cast<std::size_t>(y * picture.Width + x)];
                // The indices are stored bottom row first, while Rendered below has its top row
                // first. The reader has to allow for both orders.
                uint8_t* row =
                    picture.Bits.data() + rowBytes * static_cast<std::size_t>(picture.Height - 1 - y);
                const int bit = x * bitsPerPixel;
                // The leftmost pixel takes the highest bits. With 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0; with 2 bits, pixel 3 has bit offset 6 and is shifted by 0.
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (idx << (8 - bitsPerPixel - bit % 8)));
                const uint32_t c = idx < last.table.size() ? last.table[idx] : 0;
                uint8_t* px = picture.Rendered.data() + (static_cast<std::size_t>(y) * picture.Width + x) * 4;
                px[0] = static_cast<uint8_t>(c);
                px[1] = static_cast<uint8_t>(c >> 8);
                px[2] = static_cast<uint8_t>(c >> 16);
                px[3] = 0; // drawing leaves the fourth byte as it was
            }
        }
        return true;
    }
};

std::vector<uint8_t> Save(const FormatImage& img, bool adaptive = true, uint8_t tolerance = 128) {
    cGIFparser p;
    std::vector<uint8_t> out;
    // EXPECT is used because GoogleTest's ASSERT macros return without a value and can't be used
    // in a function that returns one.
    EXPECT_TRUE(p.SaveAsGIF(img, u"", out, adaptive, tolerance));
    return out;
}

bool Load(const std::vector<uint8_t>& bytes, FormatImage& img, FakePictureLoader& loader) {
    cGIFparser p;
    return p.LoadStream(bytes, img, 0, static_cast<int32_t>(bytes.size()), loader);
}

// ------------------------------------------------------------ round trips

TEST(GifWriter, ExactPaletteRoundTrip) {
    const uint32_t colours[5] = {0xFF102030, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF};
    const FormatImage img = MakeImage(23, 11, [&](int32_t x, int32_t y) { return colours[(x / 3 + y) % 5]; });
    // Five colours fit into an exact table, so both palette settings must give the same file
    // contents. Five entries need 3 bits.
    for (bool adaptive : {true, false}) {
        const auto gif = Save(img, adaptive);
        GifFile f;
        ASSERT_TRUE(ParseGif(gif, f));
        EXPECT_EQ(f.bits, 3);
        EXPECT_EQ(f.transparentIndex, -1);
        // Sorted by the value blue, green, red: red, green, 102030, blue, white.
        EXPECT_EQ(std::vector<uint32_t>(f.table.begin(), f.table.begin() + 5),
                  (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x102030, 0x0000FF, 0xFFFFFF}));
        FakePictureLoader loader;
        FormatImage back;
        ASSERT_TRUE(Load(gif, back, loader));
        EXPECT_EQ(PixelsOf(back), PixelsOf(img));
        EXPECT_EQ(back.Alpha(), AlphaTypeEnum::AlphaNone);
        EXPECT_EQ(back.ImageType(), eImageFormat::imgGIF);
    }
}

TEST(GifWriter, TransparentIndexRoundTrip) {
    // White opaque pixels must keep their own entry, not the reserved one.
    const FormatImage img = MakeImage(9, 7, [](int32_t x, int32_t y) {
        // Three colours and the reserved transparent entry make 4, so 2 bits are just enough.
        if ((x + y) % 4 == 0)
            return 0x00000000u;
        return x < 3 ? 0xFFFFFFFFu : x < 6 ? 0xFF336699u : 0xFF000000u;
    });
    const auto gif = Save(img);
    GifFile f;
    ASSERT_TRUE(ParseGif(gif, f));
    EXPECT_EQ(f.bits, 2);
    EXPECT_EQ(f.transparentIndex, 3);
    // Entries 2 and 3 are both white, so the table's colours can't tell opaque white from
    // transparent. Only the index can, which the loop below checks for each pixel.
    EXPECT_EQ(f.table, (std::vector<uint32_t>{0x000000, 0x336699, 0xFFFFFF, 0xFFFFFF}));
    for (std::size_t i = 0; i < f.indices.size(); ++i) {
        const bool clear = (img.Pixel(static_cast<int32_t>(i % 9), static_cast<int32_t>(i / 9)) >> 24) == 0;
        EXPECT_EQ(f.indices[i] == 3, clear) << i;
    }
    // The same file is read with indices packed at three depths; the result must not depend on how
    // the loader packs them.
    for (int bpp : {8, 4, 2}) {
        FakePictureLoader loader;
        loader.bitsPerPixel = bpp;
        FormatImage back;
        ASSERT_TRUE(Load(gif, back, loader));
        EXPECT_EQ(PixelsOf(back), PixelsOf(img)) << bpp << " bits";
        EXPECT_EQ(back.Alpha(), AlphaTypeEnum::AlphaSimple);
        // The loader saw the grey ramp in place of the colour table.
        EXPECT_EQ(loader.last.table, (std::vector<uint32_t>{0x000000, 0x010101, 0x020202, 0x030303}));
    }
}

TEST(GifWriter, TwoColoursUseTwoBitCodes) {
    // Two colours would fit into one bit, but GIF's LZW codes start at a minimum size of 2, so the
    // table is filled up to 4 entries with black.
    const FormatImage img =
        MakeImage(5, 5, [](int32_t x, int32_t) { return x % 2 ? 0xFF112233u : 0xFF445566u; });
    const auto gif = Save(img);
    GifFile f;
    ASSERT_TRUE(ParseGif(gif, f));
    EXPECT_EQ(f.minCodeSize, 2);
    EXPECT_EQ(f.table, (std::vector<uint32_t>{0x112233, 0x445566, 0, 0}));
}

TEST(GifWriter, ColourCountPicksThePalette) {
    // 257 distinct colours.
    const FormatImage img = MakeImage(32, 16, [](int32_t x, int32_t y) {
        // 997 is odd, so i · 997 mod 256 gives a different red for each i from 0 to 255. i = 256
        // has red 0 again like i = 0, but green 128 instead of 0. That makes 257 colours, one more
        // than a table can hold.
        const uint32_t i = static_cast<uint32_t>((y * 32 + x) % 257);
        return 0xFF000000u | (i * 997u % 256u) << 16 | (i / 2) << 8 | (i % 7) * 30;
    });
    const auto fixedGif = Save(img, false);
    GifFile f;
    ASSERT_TRUE(ParseGif(fixedGif, f));
    EXPECT_EQ(f.bits, 8);
    EXPECT_EQ(f.table[0], 0x000000u);
    // The first 216 entries are a 6 × 6 × 6 cube in steps of 0x33 with blue changing fastest:
    // entry 1 is one step of blue, entry 6 one step of green. From 216 on come 31 greys in steps
    // of 8, from 0x08 to 0xF8.
    EXPECT_EQ(f.table[1], 0x000033u);
    EXPECT_EQ(f.table[6], 0x003300u);
    EXPECT_EQ(f.table[215], 0xFFFFFFu);
    EXPECT_EQ(f.table[216], 0x080808u);
    EXPECT_EQ(f.table[246], 0xF8F8F8u);
    EXPECT_EQ(f.table[247], 0x000000u);
    EXPECT_EQ(f.table[248], 0x000000u); // padding
    // Every pixel took its nearest fixed colour.
    auto distance = [](uint32_t p, uint32_t q) {
        int d = 0;
        for (int s : {0, 8, 16}) {
            const int e = static_cast<int>((p >> s) & 255) - static_cast<int>((q >> s) & 255);
            d += e * e;
        }
        return d;
    };
    for (std::size_t i = 0; i < f.indices.size(); i += 7) {
        const uint32_t p = img.Pixel(static_cast<int32_t>(i % 32), static_cast<int32_t>(i / 32)) & 0xFFFFFF;
        // Larger than any possible distance, which is at most 3 · 255² = 195075.
        int best = 1 << 30;
        for (int k = 0; k < 248; ++k)
            best = std::min(best, distance(p, f.table[static_cast<std::size_t>(k)]));
        // Compares distances and not indices, because several entries can be equally near; black,
        // for one, stands at both 0 and 247.
        EXPECT_EQ(distance(p, f.table[f.indices[i]]), best) << i;
    }

    const auto adaptiveGif = Save(img, true);
    GifFile a;
    ASSERT_TRUE(ParseGif(adaptiveGif, a));
    EXPECT_EQ(a.bits, 8);
    FakePictureLoader loader;
    FormatImage back;
    ASSERT_TRUE(Load(adaptiveGif, back, loader));
    // Reduced colours can't match exactly, so the test bounds the largest error in a single
    // channel.
    int worst = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            for (int s : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((img.Pixel(x, y) >> s) & 255) -
                                                 static_cast<int>((back.Pixel(x, y) >> s) & 255)));
    EXPECT_LE(worst, 16); // leaves of the depth-6 tree are at most 8 wide
}

TEST(GifWriter, FullStringTableWritesAClearCode) {
    // A fixed seed gives the same noise on each run. Noise has few long repeats, so the string
    // table fills up quickly; at most 200 colours keep the palette exact and allow the pixels to
    // be compared.
    std::mt19937 rng(7);
    const FormatImage img = MakeImage(160, 120, [&](int32_t, int32_t) {
        const uint32_t v = rng() % 200;
        return 0xFF000000u | v << 16 | (v * 3 % 256) << 8;
    });
    const auto gif = Save(img);
    GifFile f;
    ASSERT_TRUE(ParseGif(gif, f));
    // With 8-bit codes the table has room for 4096 - 258 = 3838 strings before it must be cleared.
    EXPECT_GE(f.clearCodes, 3); // the first, then one each time the table fills
    FakePictureLoader loader;
    FormatImage back;
    ASSERT_TRUE(Load(gif, back, loader));
    EXPECT_EQ(PixelsOf(back), PixelsOf(img));
    // Every sub-block but the last carries 254 bytes.
    ASSERT_GT(f.blockSizes.size(), 2u);
    for (std::size_t i = 0; i + 1 < f.blockSizes.size(); ++i)
        EXPECT_EQ(f.blockSizes[i], 254) << i;
    EXPECT_LE(f.blockSizes.back(), 254);
}

struct ToleranceCase {
    const char* name;
    uint8_t tolerance;
    uint8_t alpha;
    bool transparent;
};
void PrintTo(const ToleranceCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds nothing to the GoogleTest base; it gives the cases below a suite name of their own.
class GifTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(GifTolerance, PartlyTransparentPixels) {
    const ToleranceCase& c = GetParam();
    const uint32_t a = c.alpha;
    // The second pixel is the first one's colour, without its blue, premultiplied by the alpha
    // under test: at 127, red 0x80 becomes 128 · 127 / 255 = 63.
    const FormatImage img = MakeImage(2, 1, [&](int32_t x, int32_t) {
        return x == 0 ? 0xFF804020u : (a << 24) | ((0x80 * a / 255) << 16) | ((0x40 * a / 255) << 8);
    });
    const auto gif = Save(img, true, c.tolerance);
    GifFile f;
    ASSERT_TRUE(ParseGif(gif, f));
    // The transparent entry is there in every case, even when no pixel uses it: one pixel that is
    // not fully opaque is enough to reserve it.
    ASSERT_GE(f.transparentIndex, 0);
    EXPECT_EQ(f.indices[1] == f.transparentIndex, c.transparent);
}

// A pixel turns transparent when its alpha is below the tolerance: 127 is below 128, and 128 is
// not. Alpha 0 is transparent even at tolerance 0, where nothing can be below it, while alpha 1 is
// kept there.
INSTANTIATE_TEST_SUITE_P(Cases, GifTolerance,
                         ::testing::Values(ToleranceCase{"ZeroKeepsAlpha1", 0, 1, false},
                                           ToleranceCase{"ZeroAlpha0", 0, 0, true},
                                           ToleranceCase{"Below128", 128, 127, true},
                                           ToleranceCase{"At128", 128, 128, false},
                                           ToleranceCase{"Full254", 255, 254, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifWriter, AllTransparentImageGetsOneTransparentEntry) {
    const FormatImage img = MakeImage(3, 3, [](int32_t, int32_t) { return 0u; });
    const auto gif = Save(img);
    GifFile f;
    ASSERT_TRUE(ParseGif(gif, f));
    // There are no opaque colours to come before it, so the transparent entry gets index 0.
    EXPECT_EQ(f.transparentIndex, 0);
    EXPECT_EQ(f.indices, std::vector<uint8_t>(9, 0));
}

// ------------------------------------------------------------ reader

// A GIF with extensions and zero bytes put in front of the first image.
std::vector<uint8_t> WithExtensions(std::vector<uint8_t> gif) {
    GifFile f;
    ParseGif(gif, f);
    // The offset just behind the colour table, 25 for a table of 4 entries, is where the writer
    // puts its first block.
    const std::size_t header = 13 + 3 * (std::size_t{1} << f.bits);
    const std::vector<uint8_t> extra = {0x21, 0xFE, 3,   'a', 'b', 'c', 0, // comment
                                        0,    0,                           // stray zeros
                                        0x21, 0x01, 12,  0,   0,   0,   0,   8,   0,   8,
                                        0,    8,    8,   1,   0,   2,   'h', 'i', 0, // plain text
                                        0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                        'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    // ParseGif can't get past the two stray zeros, and the fake loader relies on it. Loading such
    // a file works only if the reader passes on a stream without them.
    gif.insert(gif.begin() + static_cast<long>(header), extra.begin(), extra.end());
    return gif;
}

TEST(GifReader, SignaturesAndExtensions) {
    const FormatImage img =
        MakeImage(6, 4, [](int32_t x, int32_t y) { return x > y ? 0xFF0000FFu : 0xFF00FF00u; });
    auto gif = WithExtensions(Save(img));
    FakePictureLoader loader;
    FormatImage back;
    ASSERT_TRUE(Load(gif, back, loader));
    EXPECT_EQ(PixelsOf(back), PixelsOf(img));

    // The signature is accepted in small letters and with the older version number; an unknown
    // version is refused.
    std::memcpy(gif.data(), "gif87a", 6);
    ASSERT_TRUE(Load(gif, back, loader));
    EXPECT_TRUE(back.HasDIB());
    std::memcpy(gif.data(), "GIF88a", 6);
    EXPECT_FALSE(Load(gif, back, loader));
}

TEST(GifReader, FirstFrameOfAnAnimationAtItsOwnSize) {
    const FormatImage first =
        MakeImage(4, 3, [](int32_t x, int32_t) { return x < 2 ? 0xFF0000FFu : 0xFFFF0000u; });
    auto gif = Save(first);
    GifFile f;
    ASSERT_TRUE(ParseGif(gif, f));
    // Put the frame at (5, 6) on a 20 × 10 screen and add a second frame.
    const std::size_t header = 13 + 3 * (std::size_t{1} << f.bits);
    // Only the low bytes are set, since all the values are below 256. This works because an opaque
    // picture has no extension before its image block, so the block's left edge is at header + 1
    // and its top at header + 3.
    gif[6] = 20;
    gif[8] = 10;
    gif[header + 1] = 5;
    gif[header + 3] = 6;
    // Copies the image block without the file's last byte, the trailer, and puts the copy in front
    // of it, so the trailer still ends the file.
    std::vector<uint8_t> second(gif.begin() + static_cast<long>(header), gif.end() - 1);
    gif.insert(gif.end() - 1, second.begin(), second.end());
    FakePictureLoader loader;
    FormatImage back;
    // The fake loader refuses frames away from the corner, so success shows that the reader moved
    // the frame to (0, 0) of a screen of its own size. The image is therefore 4 × 3 and not 20 ×
    // 10.
    ASSERT_TRUE(Load(gif, back, loader));
    EXPECT_EQ(back.Width(), 4);
    EXPECT_EQ(back.Height(), 3);
    EXPECT_EQ(PixelsOf(back), PixelsOf(first));
}

TEST(GifReader, RefusedAndDamagedStreams) {
    const FormatImage img =
        MakeImage(6, 4, [](int32_t x, int32_t) { return x % 3 ? 0xFF0000FFu : 0xFF00FF00u; });
    const auto gif = Save(img);
    FakePictureLoader loader;

    // No colour table at all.
    auto noTable = gif;
    // Clears the table flag and removes the 4 entries of 3 bytes, so the image block follows the
    // header directly.
    noTable[10] = 0;
    noTable.erase(noTable.begin() + 13, noTable.begin() + 13 + 12);
    FormatImage back;
    EXPECT_FALSE(Load(noTable, back, loader));

    // Something other than an image after the header.
    auto noImage = gif;
    // Offset 25 is the first byte behind the table; 0x3B there ends the file before it has an
    // image.
    noImage[13 + 12] = 0x3B;
    EXPECT_FALSE(Load(noImage, back, loader));

    // Truncated inside the image data: handled, image emptied.
    back.InitializeDIB(2, 2);
    // The cuts fall in the last image data, in the image block's header, which starts at 25, and
    // in the screen description. Unlike the refusals above, these return true with an empty image,
    // so callers must check HasDIB as well. The 2 × 2 picture made before the loop shows that old
    // contents are dropped.
    for (std::size_t cut : {gif.size() - 3, std::size_t{30}, std::size_t{11}}) {
        std::vector<uint8_t> part(gif.begin(), gif.begin() + static_cast<long>(cut));
        EXPECT_TRUE(Load(part, back, loader)) << cut;
        EXPECT_FALSE(back.HasDIB()) << cut;
    }

    // A loader that gives no picture.
    class Refusing : public IGifPictureLoader {
        bool LoadPicture(std::span<const uint8_t>, GifFramePicture&) override { return false; }
    } refusing;
    cGIFparser p;
    // The file itself is sound; the failure comes from the loader alone and is passed on.
    EXPECT_FALSE(p.LoadStream(gif, back, 0, static_cast<int32_t>(gif.size()), refusing));
}

TEST(GifReader, IndicesThePictureLoaderGives) {
    // A transparent GIF with a 4-entry table.
    const FormatImage img = MakeImage(2, 1, [](int32_t x, int32_t) { return x ? 0xFF0000FFu : 0u; });
    const auto gif = Save(img);
    class Fixed : public IGifPictureLoader {
    public:
        int32_t bpp;
        uint8_t value;
        Fixed(int32_t b, uint8_t v) : bpp(b), value(v) {}
        bool LoadPicture(std::span<const uint8_t>, GifFramePicture& p) override {
            p.Width = 2;
            p.Height = 1;
            p.BitsPerPixel = bpp;
            // 8 bytes are enough for one row of two pixels at either depth: 8 bits need 2 bytes,
            // padded to 4, and 24 bits need 6, padded to 8.
            p.Bits.assign(8, value);
            p.Rendered.assign(8, 0);
            return true;
        }
    };
    FormatImage back;
    cGIFparser p;
    // Index 200 lies past the table: opaque black.
    Fixed pastTable(8, 200);
    ASSERT_TRUE(p.LoadStream(gif, back, 0, static_cast<int32_t>(gif.size()), pastTable));
    // The second pixel was blue and the first transparent, but the reader goes by the loader's
    // indices. 200 is neither a table entry nor the transparent index, so both pixels come out
    // opaque.
    EXPECT_EQ(PixelsOf(back), (std::vector<uint32_t>{0xFF000000u, 0xFF000000u}));
    // A bitmap of 24 bits per pixel gives no indices.
    Fixed trueColour(24, 1);
    EXPECT_FALSE(p.LoadStream(gif, back, 0, static_cast<int32_t>(gif.size()), trueColour));
}

} // namespace
} // namespace pixmora::formats
