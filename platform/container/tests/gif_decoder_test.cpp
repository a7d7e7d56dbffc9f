/*
 * Builds small GIF files in memory and checks that decoding gives back the exact palette indices,
 * not just similar colours. Ramp supplies colour tables and Frame reproducible index patterns;
 * MakeGif packs them into bytes, and ExpectIndices compares the decoded bitmap with the frame it
 * came from. The parameterised test covers layout variants, and the later tests cover frame
 * placement and the signature.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/container/PictureDecoders.h"
#include "testing/PictureBytes.h"

namespace {

using namespace picturebytes;

// The odd multiplier keeps the entries distinct even where the mask cuts in: entry 255 is
// 0x010100FD and becomes 0x0100FD.
std::vector<uint32_t> Ramp(int n) {
    std::vector<uint32_t> t;
    for (int i = 0; i < n; ++i)
        t.push_back(static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF);
    return t;
}

// The same seed gives the same picture on every platform. With 4 colours, pixels 9 to 11 hold 3
// or, wrapped, 0.
GifFrame Frame(int w, int h, int colors, unsigned seed) {
    GifFrame f;
    f.width = w;
    f.height = h;
    std::mt19937 rng(seed);
    // Runs of equal indices as well as noise, so that long codes appear.
    for (int i = 0; i < w * h; ++i)
        f.indices.push_back(static_cast<uint8_t>((i / 3 + (rng() % 2)) % colors));
    return f;
}

// A failed ASSERT leaves only this helper; the calling test runs on.
void ExpectIndices(const gdi::Bitmap& b, const GifFrame& f, int left = 0, int top = 0) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            ASSERT_EQ(b.GetIndex(left + x, top + y), f.indices[static_cast<size_t>(y * f.width + x)])
                << x << "," << y;
}

struct GifCase {
    const char* name;
    bool interlaced;
    bool localTable;
    int width, height, colors;
};

void PrintTo(const GifCase& c, std::ostream* os) {
    *os << c.name;
}

class GifFirstFrame : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifFirstFrame, IndicesAndColourTableExact) {
    const GifCase& c = GetParam();
    std::vector<uint32_t> global = Ramp(c.colors);
    GifFrame first = Frame(c.width, c.height, c.colors, 7);
    first.interlaced = c.interlaced;
    if (c.localTable) {
        first.localTable = Ramp(c.colors);
        // Entry 1 turns from 0x010203 into 0xA15203, so a decoder that used the global table would
        // fail.
        for (uint32_t& e : first.localTable)
            e ^= 0xA05000;
    }
    GifFrame second = Frame(c.width, c.height, c.colors, 99); // never read
    Bytes file = MakeGif(c.width, c.height, global, {first, second}, true);

    container::DecodedGif g = container::DecodeGif(file);
    ASSERT_TRUE(g.bitmap);
    EXPECT_EQ(g.bitmap->BitsPerPixel(), 8);
    EXPECT_EQ(g.bitmap->Order(), gdi::RowOrder::BottomUp);
    ASSERT_EQ(g.bitmap->Width(), c.width);
    ASSERT_EQ(g.bitmap->Height(), c.height);
    const std::vector<uint32_t>& table = c.localTable ? first.localTable : global;
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(g.bitmap->ColorTable()[i], table[i]) << i;
    ExpectIndices(*g.bitmap, first);
    EXPECT_EQ(g.transparentIndex, -1);
}

// Interlacing stores 11 rows in the order 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9, so a missed reordering
// shows at once.
const GifCase GifCases[] = {
    {"Plain", false, false, 17, 11, 4},
    {"Interlaced", true, false, 17, 11, 4},
    {"InterlacedLocalTable", true, true, 9, 19, 256},
    {"TwoColours", false, false, 30, 3, 2},
    // Enough pixels to fill the string table and clear it.
    {"FullTable", false, false, 300, 200, 256},
    {"FullTableInterlaced", true, false, 300, 200, 256},
};

INSTANTIATE_TEST_SUITE_P(Frames, GifFirstFrame, ::testing::ValuesIn(GifCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecoder, FrameOffsetOnTheScreenAndTransparentFill) {
    // These six pixels hold only indices 0 to 2, so a 3 in the bitmap can come only from the fill.
    GifFrame f = Frame(3, 2, 4, 1);
    f.left = 2;
    f.top = 1;
    f.transparent = 3;
    container::DecodedGif g = container::DecodeGif(MakeGif(6, 4, Ramp(4), {f}));
    ASSERT_EQ(g.bitmap->Width(), 6);
    ASSERT_EQ(g.bitmap->Height(), 4);
    EXPECT_EQ(g.transparentIndex, 3);
    ExpectIndices(*g.bitmap, f, 2, 1);
    EXPECT_EQ(g.bitmap->GetIndex(0, 0), 3u); // outside the frame: the transparent index
    EXPECT_EQ(g.bitmap->GetIndex(5, 3), 3u);
}

TEST(GifDecoder, LowerCaseSignatureAccepted) {
    Bytes file = MakeGif(2, 2, Ramp(2), {Frame(2, 2, 2, 3)});
    file[0] = 'g';
    file[1] = 'i';
    file[2] = 'f';
    EXPECT_TRUE(container::DecodeGif(file).bitmap);
}

} // namespace
