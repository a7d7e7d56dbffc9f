/*
 * Runs the blending, clipping, mirroring, resampling, lightening and rotation functions on tiny
 * pixel blocks and compares the results with hand-worked values or with the source picture.
 * MakeBlock or RandomBlock builds a block, its Surface() gives the view that a function reads or
 * draws into, and At reads single pixels back. Pixels are B, G, R, A bytes with the colours
 * premultiplied by alpha, and y counts from the top row. Several functions write position and size
 * back through their arguments, so those variables are set again before a call that needs the same
 * numbers.
 */
#include "imaging/PixelEngines.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace pixmora;
using namespace pixmora::engines;

using Quad = std::array<uint8_t, 4>;

// A block filled from a top-down list of B, G, R, A pixels.
PixelBlock MakeBlock(int32_t w, int32_t h, const std::vector<Quad>& topDown) {
    // topDown must hold at least w × h pixels, row by row; nothing checks it. Pixel (x, y) is
    // entry y × w + x, so in a block 4 wide (1, 2) is entry 9. Going through TopRow keeps the fill
    // independent of the order in which the block stores its rows.
    PixelBlock b;
    b.Create(w, h);
    PixelSurface s = b.Surface();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(s.TopRow(y) + x * 4, topDown[y * w + x].data(), 4);
    return b;
}

// Copies the four bytes out, so the returned pixel keeps its value when the surface is drawn on
// later. x and y must lie inside the surface.
Quad At(const PixelSurface& s, int32_t x, int32_t y) {
    Quad q;
    std::memcpy(q.data(), s.TopRow(y) + x * 4, 4);
    return q;
}

// Random premultiplied pixels (fixed seed).
PixelBlock RandomBlock(int32_t w, int32_t h, unsigned seed) {
    // std::mt19937 gives the same sequence for a seed on every platform. Plain remainders keep the
    // pixels reproducible too, which a standard distribution would not promise.
    std::mt19937 rng(seed);
    std::vector<Quad> px(static_cast<std::size_t>(w * h));
    for (Quad& q : px) {
        const uint8_t a = static_cast<uint8_t>(rng() % 256);
        // Premultiplied colour may not exceed alpha, so each byte is drawn from 0 to a. With a = 0
        // the divisor is 1 and the pixel is all zero; with a = 255 the unsigned sum is 256, not a
        // wrapped 0.
        q = {static_cast<uint8_t>(rng() % (a + 1u)), static_cast<uint8_t>(rng() % (a + 1u)),
             static_cast<uint8_t>(rng() % (a + 1u)), a};
    }
    return MakeBlock(w, h, px);
}

// One source pixel drawn over one destination pixel. K is the constant alpha, where 255 leaves the
// source at full strength. The host test checks all four bytes of expected, the capture test only
// the three colours.
struct BlendCase {
    const char* name;
    int32_t K;
    eGrayScaleFormulas gray;
    Quad source;
    Quad dest;
    Quad expected;
};
// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages; without it the parameter would appear as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class BlendTableTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTableTest, HostPixel) {
    const BlendCase& c = GetParam();
    PixelBlock src = MakeBlock(1, 1, {c.source});
    PixelBlock host = MakeBlock(1, 1, {c.dest});
    BlendSource bs{src.Surface(), 0, 0};
    BlendPixels(bs, BlendTarget::Host(host.Surface()), 0, 0, 1, 1, static_cast<uint8_t>(c.K), c.gray);
    EXPECT_EQ(At(host.Surface(), 0, 0), c.expected);
}

// Draws the same table into a three-byte pixel. The fourth byte of the row starts as 0x5A and must
// come back unchanged, which shows that no alpha is stored behind the colours.
TEST_P(BlendTableTest, CapturePixelHasNoAlpha) {
    const BlendCase& c = GetParam();
    PixelBlock src = MakeBlock(1, 1, {c.source});
    std::array<uint8_t, 4> capture = {c.dest[0], c.dest[1], c.dest[2], 0x5A}; // 3 bytes + row padding
    BlendSource bs{src.Surface(), 0, 0};
    BlendPixels(bs, BlendTarget{capture.data(), 1, 1, 4, 3}, 0, 0, 1, 1, static_cast<uint8_t>(c.K), c.gray);
    EXPECT_EQ(capture, (Quad{c.expected[0], c.expected[1], c.expected[2], 0x5A}));
}

constexpr auto kNone = eGrayScaleFormulas::gsclNone;
// In PerPixelAlpha the destination keeps 255 - 128 = 127 parts: 200 × 127 / 255 = 99.6, cut to 99,
// plus 50 gives 149. In ConstantAndPixelAlpha the blue parts are about 19.9 and 8.1; cutting each
// would give 27, but 28 is expected, so a change in rounding shows up here. In GrayOpaque 0.114 ×
// 100 + 0.587 × 150 + 0.299 × 200 = 159.25, cut to 159.
INSTANTIATE_TEST_SUITE_P(
    Tables, BlendTableTest,
    ::testing::Values(
        BlendCase{"OpaqueCopies", 255, kNone, {10, 20, 30, 255}, {1, 2, 3, 4}, {10, 20, 30, 255}},
        BlendCase{"PerPixelAlpha", 255, kNone, {50, 60, 70, 128}, {200, 100, 50, 255}, {149, 109, 94, 255}},
        BlendCase{"ConstantAlphaOpaque", 127, kNone, {255, 0, 0, 255}, {0, 0, 255, 255}, {127, 0, 128, 255}},
        BlendCase{"ConstantAndPixelAlpha", 127, kNone, {40, 50, 60, 100}, {10, 20, 30, 40}, {28, 41, 54, 82}},
        BlendCase{"TransparentLeavesDest", 255, kNone, {0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        BlendCase{"TransparentLeavesDestAtLowK", 40, kNone, {0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        BlendCase{"GraySimpleAvgWhite",
                  255,
                  eGrayScaleFormulas::gsclSimpleAvg,
                  {255, 255, 255, 255},
                  {9, 9, 9, 9},
                  {255, 255, 255, 255}},
        BlendCase{"GrayOpaque",
                  255,
                  eGrayScaleFormulas::gsclNTSCPAL,
                  {100, 150, 200, 255},
                  {0, 0, 0, 0},
                  {159, 159, 159, 255}},
        BlendCase{"GrayPerPixelAlpha",
                  255,
                  eGrayScaleFormulas::gsclNTSCPAL,
                  {0, 0, 128, 128},
                  {200, 100, 50, 255},
                  {137, 87, 62, 255}},
        BlendCase{"GrayConstantAlpha",
                  127,
                  eGrayScaleFormulas::gsclNTSCPAL,
                  {100, 150, 200, 255},
                  {0, 0, 0, 255},
                  {79, 79, 79, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// The wanted rectangle goes in and the visible part comes back. Four pixels at x = -2 lose their
// first two, and the source start must move along with x: host column 0 receives the third pixel,
// not the first.
TEST(BlendToHost, ClipsAtTheHostEdgesAndANegativeX) {
    PixelBlock block = MakeBlock(4, 1, {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}});
    PixelBlock host = MakeBlock(3, 2, std::vector<Quad>(6, Quad{9, 9, 9, 255}));
    PixelSurface hs = host.Surface();
    // An empty block supplies a surface without pixels, so the drawing comes from block, as the
    // expected 3s and 4s show.
    PixelBlock none;
    int32_t x = -2, y = 1, w = 4, h = 1;
    BlendSource src;
    ASSERT_TRUE(ClipBlendSource(none.Surface(), block, 0, 0, x, y, w, h, &hs, 0.0f, src));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 2);
    BlendPixels(src, BlendTarget::Host(hs), x, y, w, h, 255, kNone);
    EXPECT_EQ(At(hs, 0, 1), (Quad{3, 3, 3, 255}));
    EXPECT_EQ(At(hs, 1, 1), (Quad{4, 4, 4, 255}));
    EXPECT_EQ(At(hs, 2, 1), (Quad{9, 9, 9, 255}));
    EXPECT_EQ(At(hs, 0, 0), (Quad{9, 9, 9, 255}));

    // Past the right edge: only the pixels inside the host change.
    block = MakeBlock(4, 1, {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}});
    // From column 2 of a host 3 wide, 3 - 2 = 1 pixel is visible. From column 3 on nothing is
    // left, and the false result tells the caller that there is nothing to blend.
    x = 2, y = 0, w = 4, h = 1;
    ASSERT_TRUE(ClipBlendSource(none.Surface(), block, 0, 0, x, y, w, h, &hs, 0.0f, src));
    EXPECT_EQ(w, 1);
    x = 3;
    w = 4;
    EXPECT_FALSE(ClipBlendSource(none.Surface(), block, 0, 0, x, y, w, h, &hs, 0.0f, src));
}

// A negative width or height asks for a mirror along that axis; its absolute value is the size.
struct MirrorCase {
    const char* name;
    int32_t dstWidth;
    int32_t dstHeight;
};
void PrintTo(const MirrorCase& c, std::ostream* os) {
    *os << c.name;
}

class MirrorTest : public ::testing::TestWithParam<MirrorCase> {};

// An unscaled mirror only moves pixels, so a second pass must restore the first block down to the
// last byte.
TEST_P(MirrorTest, ExactMirrorAndTwiceIsIdentity) {
    const MirrorCase& c = GetParam();
    PixelBlock image = RandomBlock(5, 3, 7);
    const PixelSurface is = image.Surface();
    int32_t x = 0, y = 0, dw = c.dstWidth, dh = c.dstHeight;
    float light = 0;
    PixelBlock once;
    ASSERT_TRUE(MirrorRect(is, x, y, 5, 3, dw, dh, once, nullptr, light));
    // The sign is used up by the mirroring: -5 comes back as 5, so later drawing does not mirror
    // again.
    EXPECT_EQ(dw, 5);
    EXPECT_EQ(dh, 3);
    for (int32_t py = 0; py < 3; ++py)
        for (int32_t px = 0; px < 5; ++px) {
            // Column px shows column 4 - px: 0 shows 4, and the middle column 2 shows itself. Odd
            // sizes bring that middle column and row into the test.
            const int32_t mx = c.dstWidth < 0 ? 4 - px : px, my = c.dstHeight < 0 ? 2 - py : py;
            ASSERT_EQ(At(once.Surface(), px, py), At(is, mx, my)) << px << "," << py;
        }
    // New variables carry the negative sizes again, because dw and dh are positive by now.
    int32_t x2 = 0, y2 = 0, dw2 = c.dstWidth, dh2 = c.dstHeight;
    PixelBlock twice;
    ASSERT_TRUE(MirrorRect(once.Surface(), x2, y2, 5, 3, dw2, dh2, twice, nullptr, light));
    EXPECT_EQ(twice.bytes, image.bytes);
}

INSTANTIATE_TEST_SUITE_P(Axes, MirrorTest,
                         ::testing::Values(MirrorCase{"Horizontal", -5, 3}, MirrorCase{"Vertical", 5, -3},
                                           MirrorCase{"Both", -5, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

// False means here that no mirror was wanted, not that something failed. out stays empty, so the
// original picture remains the one to draw.
TEST(MirrorRect, NothingAskedIsNoWork) {
    PixelBlock image = RandomBlock(2, 2, 1), out;
    int32_t x = 0, y = 0, dw = 2, dh = 2;
    float light = 0;
    EXPECT_FALSE(MirrorRect(image.Surface(), x, y, 2, 2, dw, dh, out, nullptr, light));
    EXPECT_FALSE(out.HasData());
}

// The width grows from 1 to 5, but there is no second column to mix with, so every output column
// must repeat the only one.
TEST(ResampleRect, BilinearOnAOnePixelColumnRepeatsIt) {
    // A 1 × 3 column (top to bottom: red, green, blue) scaled to 5 × 3.
    PixelBlock image = MakeBlock(1, 3, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}});
    PixelBlock out, in;
    int32_t dw = 5, dh = 3;
    float light = 0;
    ASSERT_TRUE(ResampleRect(image.Surface(), true, out, in, nullptr, 0, 0, 1, 3, 0, 0, dw, dh, light));
    ASSERT_EQ(out.width, 5);
    // Row r (from the bottom) samples at r; an exact position takes the row below
    // it, and the bottom row has none.
    const Quad bottom{255, 0, 0, 255}, middle{0, 255, 0, 255};
    // Traced from the bottom, the top output row is r = 2 and takes row 1, green; r = 1 takes row
    // 0, blue; r = 0 has nothing below and stays on row 0, blue again.
    const Quad expected[3] = {middle, bottom, bottom}; // top-down
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(At(out.Surface(), x, y), expected[y]) << x << "," << y;
}

class ResampleClipTest : public ::testing::TestWithParam<bool> {};

// Clipping must cut the drawing, not rescale it. Of 30 columns starting at -10, 20 remain, still
// at the scale 30 / 7; fitting the picture into the 20 visible columns would squeeze it.
TEST_P(ResampleClipTest, NegativeDestinationXKeepsThePicturePlace) {
    PixelBlock image = RandomBlock(7, 5, 3);
    PixelBlock full, clipped, in;
    float light = 0;
    int32_t dw = 30, dh = 20;
    ASSERT_TRUE(
        ResampleRect(image.Surface(), GetParam(), full, in, nullptr, 0, 0, 7, 5, 0, 0, dw, dh, light));
    dw = 30, dh = 20;
    ASSERT_TRUE(
        ResampleRect(image.Surface(), GetParam(), clipped, in, nullptr, 0, 0, 7, 5, -10, -4, dw, dh, light));
    EXPECT_EQ(dw, 20);
    EXPECT_EQ(dh, 16);
    // The clipped block is the unclipped drawing from (10, 4) on.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(At(clipped.Surface(), x, y), At(full.Surface(), x + 10, y + 4)) << x << "," << y;
    // 30 columns from -30 end just left of column 0, so nothing remains to draw.
    dw = 30;
    EXPECT_FALSE(
        ResampleRect(image.Surface(), GetParam(), clipped, in, nullptr, 0, 0, 7, 5, -30, 0, dw, dh, light));
}

INSTANTIATE_TEST_SUITE_P(Interpolation, ResampleClipTest, ::testing::Values(false, true));

// The result must stay premultiplied, so each colour byte is held between 0 and its pixel's alpha.
// That is why +100 turns {10, 20, 30, 200} into four 200s and leaves a transparent pixel at zero.
TEST(ApplyLightAdjustment, FullLightAndDarkKeepAlpha) {
    const std::vector<Quad> px = {{10, 20, 30, 200}, {0, 0, 0, 0}, {0, 0, 0, 255}, {5, 5, 5, 5}};
    // The shift is scaled by alpha before it is added. At 50 % and alpha 200 it is 127 × 200 / 255
    // = 99.6, so 10 becomes 110 and not 137; at alpha 5 it is about 2 and the cap keeps the byte
    // at 5.
    struct Case {
        float percent;
        std::vector<Quad> expected;
    } cases[] = {
        {100, {{200, 200, 200, 200}, {0, 0, 0, 0}, {255, 255, 255, 255}, {5, 5, 5, 5}}},
        {-100, {{0, 0, 0, 200}, {0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 5}}},
        // 255 × 127.5 = 32512.5 rounds to the even 32512, so δ = 127.
        {50, {{110, 120, 130, 200}, {0, 0, 0, 0}, {127, 127, 127, 255}, {5, 5, 5, 5}}},
    };
    for (const Case& c : cases) {
        PixelBlock b = MakeBlock(4, 1, px);
        int32_t x = 0, y = 0;
        // With a null image the block is both source and result.
        ApplyLightAdjustment(nullptr, c.percent, b, x, y, 4, 1);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(At(b.Surface(), i, 0), c.expected[i]) << c.percent << " " << i;
    }
    // From an image: the region becomes a new block starting at 0, 0.
    PixelBlock image = MakeBlock(4, 1, px), out;
    const PixelSurface is = image.Surface();
    // x comes back as 0 because the new block holds only the region: old column 2 is its column 0.
    // The source image must stay as it was, which the last check confirms.
    int32_t x = 2, y = 0;
    ApplyLightAdjustment(&is, 100, out, x, y, 2, 1);
    EXPECT_EQ(x, 0);
    ASSERT_EQ(out.width, 2);
    EXPECT_EQ(At(out.Surface(), 0, 0), (Quad{255, 255, 255, 255}));
    EXPECT_EQ(At(is, 2, 0), (Quad{0, 0, 0, 255}));
}

// The canvas is a square whose side is the whole part of the drawn picture's diagonal. Two picture
// rows centred in four leave rows 0 and 3 transparent.
TEST(RotateRect, CanvasSideAndHalfDegreeDrawsUnturnedInTheMiddle) {
    PixelBlock image = RandomBlock(4, 2, 11), canvas;
    ASSERT_TRUE(RotateRect(image.Surface(), false, 0, 0, 4, 2, 4, 2, 0.5f, canvas));
    EXPECT_EQ(canvas.width, 4); // √20 = 4.47
    EXPECT_EQ(canvas.height, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const Quad expected = (y == 1 || y == 2) ? At(image.Surface(), x, y - 1) : Quad{0, 0, 0, 0};
            EXPECT_EQ(At(canvas.Surface(), x, y), expected) << x << "," << y;
        }
    // The side follows the size drawn, not the source size: √(30² + 40²) = 50 although the picture
    // is 4 × 2.
    ASSERT_TRUE(RotateRect(image.Surface(), false, 0, 0, 4, 2, 30, 40, 0, canvas));
    EXPECT_EQ(canvas.width, 50);
}

// Only the average place of each colour is checked, since 8 pixels cannot sit exactly in the
// middle of 11. The signs fix the direction: an anticlockwise turn would put red at the bottom
// left.
TEST(RotateRect, NinetyDegreesTurnsClockwise) {
    // Quadrants of an 8 × 8 picture: top-left red, top-right green, bottom-left
    // blue, bottom-right white.
    const Quad red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255}, white{255, 255, 255, 255};
    std::vector<Quad> px;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            px.push_back(y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : white));
    PixelBlock image = MakeBlock(8, 8, px), canvas;
    ASSERT_TRUE(RotateRect(image.Surface(), false, 0, 0, 8, 8, 8, 8, 90, canvas));
    ASSERT_EQ(canvas.width, 11); // √128 = 11.3
    // Averages the positions of exact matches and subtracts 5, the middle index of 11, so a
    // negative second value means above the middle. Mixed colours do not count, and more than 8 of
    // a quadrant's 16 pixels must be found.
    auto centre = [&](const Quad& colour) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 11; ++x)
                if (At(canvas.Surface(), x, y) == colour)
                    sx += x, sy += y, ++n;
        EXPECT_GT(n, 8);
        return std::pair<double, double>{sx / n - 5, sy / n - 5};
    };
    auto [rx, ry] = centre(red);
    EXPECT_GT(rx, 0); // top-left went to the top right
    EXPECT_LT(ry, 0);
    auto [gx, gy] = centre(green);
    EXPECT_GT(gx, 0); // top-right went to the bottom right
    EXPECT_GT(gy, 0);
    auto [bx, by] = centre(blue);
    EXPECT_LT(bx, 0); // bottom-left went to the top left
    EXPECT_LT(by, 0);
}

} // namespace
