/*
 * Checks the operations that change or draw a picture: trimming, tiling, fills, blending, shadows,
 * grey scale, colour keys, mirroring and resizing, along with the listing of icon sizes. Small
 * images are built from known pixels, one method is applied, and the result is compared with
 * values worked out by hand or by the same integer arithmetic. Pixels are stored premultiplied in
 * the order B, G, R, A while RGB() takes red first, so a colour appears reversed in the expected
 * values. Tiling draws on a canvas filled with RGB(9, 9, 9), which makes untouched pixels
 * recognisable.
 */
#include <gtest/gtest.h>

#include "imaging/cPixImageEx.h"
#include "imaging/tests/DispatchFixtures.h"
#include "imaging/tests/ImageFixtures.h"
#include "testing/PictureBytes.h"

namespace {

using namespace pixmora;
using imgtest::Quad;

// With premultiplied colours a fully transparent pixel has all four bytes zero.
constexpr Quad kClear{0, 0, 0, 0};
// Three different colour values, so that swapped channels would not go unnoticed.
constexpr Quad kInk{10, 20, 30, 255};

// A transparent w × h image with opaque pixels at the given points.
std::unique_ptr<cPixImageEx> Dots(int32_t w, int32_t h,
                                  std::initializer_list<std::pair<int32_t, int32_t>> at) {
    // Pixels are listed row by row from the top, so in a 6 x 5 image the point (4, 3) has index 3
    // * 6 + 4 = 22.
    std::vector<Quad> px(static_cast<std::size_t>(w * h), kClear);
    for (auto [x, y] : at)
        px[static_cast<std::size_t>(y * w + x)] = kInk;
    return imgtest::MakeImage(w, h, px);
}

// One choice of edges with the result and rectangle expected from it. The rectangle is not
// compared when method is negative.
struct TrimCase {
    const char* name;
    int32_t method;
    bool result;
    int32_t x, y, w, h;
};

class TrimRectangle : public ::testing::TestWithParam<TrimCase> {};

// The ink at (2, 1) and (4, 3) spans columns 2 to 4 and rows 1 to 3, so trimming all edges gives
// 2, 1, 3, 3. The outputs start at -9, a value no expected rectangle contains, so one left
// unwritten is noticed.
TEST_P(TrimRectangle, BoundsOfTheVisiblePixels) {
    const TrimCase& c = GetParam();
    auto img = Dots(6, 5, {{2, 1}, {4, 3}});
    int32_t x = -9, y = -9, w = -9, h = -9;
    EXPECT_EQ(img->TrimImage(false, c.method, &x, &y, &w, &h), c.result);
    if (c.method >= 0) {
        EXPECT_EQ((std::array{x, y, w, h}), (std::array{c.x, c.y, c.w, c.h}));
    }
    EXPECT_EQ(img->Width(), 6); // without UpdateDIB the image stays
}

// An edge that is not asked for stays at the image's border. Top alone moves y to 1 and leaves 5 -
// 1 = 4 rows; right and bottom keep the origin and end just after the ink, giving 4 + 1 = 5
// columns and 3 + 1 = 4 rows. A method with none of the four edge bits, such as 16, succeeds with
// the whole image.
INSTANTIATE_TEST_SUITE_P(Edges, TrimRectangle,
                         ::testing::Values(TrimCase{"all", trimAll, true, 2, 1, 3, 3},
                                           TrimCase{"allBits", 15, true, 2, 1, 3, 3},
                                           TrimCase{"top", trimTop, true, 0, 1, 6, 4},
                                           TrimCase{"left", trimLeft, true, 2, 0, 4, 5},
                                           TrimCase{"rightBottom", trimRight | trimBottom, true, 0, 0, 5, 4},
                                           TrimCase{"otherBitsOnly", 16, true, 0, 0, 6, 5},
                                           TrimCase{"negative", -1, false, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// An image without ink fails with a zero rectangle, not with its full size. Ink in column 3 of 4
// makes sure that the scan reaches the last column.
TEST(TrimImage, NothingVisibleAndTheLastColumn) {
    auto clear = Dots(4, 3, {});
    int32_t x = 7, y = 7, w = 7, h = 7;
    EXPECT_FALSE(clear->TrimImage(false, trimAll, &x, &y, &w, &h));
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{0, 0, 0, 0}));
    // Only the right edge asked: the scan of a band without ink also fails.
    EXPECT_FALSE(clear->TrimImage(false, trimRight, &x, &y, &w, &h));

    auto last = Dots(4, 3, {{3, 1}});
    EXPECT_TRUE(last->TrimImage(false, trimAll, &x, &y, &w, &h));
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{3, 1, 1, 1}));
}

// After a cut the rectangle describes the new image, so x and y come back as 0 and the old offset
// (2, 1) is not reported. The ink moves from (2, 1) to (0, 0) and from (4, 3) to (2, 2).
TEST(TrimImage, UpdateDIBCutsTheImage) {
    auto img = Dots(6, 5, {{2, 1}, {4, 3}});
    img->SetImageType(eImageFormat::imgBmpPARGB);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(img->TrimImage(true, trimAll, &x, &y, &w, &h));
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{0, 0, 3, 3}));
    EXPECT_EQ(img->Width(), 3);
    EXPECT_EQ(img->Height(), 3);
    EXPECT_EQ(img->ImageType(), eImageFormat::imgBmpPARGB);
    EXPECT_EQ(imgtest::PixelOf(*img, 0, 0), kInk);
    EXPECT_EQ(imgtest::PixelOf(*img, 2, 2), kInk);
    EXPECT_EQ(imgtest::PixelOf(*img, 1, 1), kClear);
}

// A 3 × 2 opaque tile whose pixels are all different.
std::unique_ptr<cPixImageEx> Tile() {
    // Blue rises by 40 from pixel to pixel, so column 1 of row 1 is pixel 4 with blue 160. A
    // shifted or mirrored copy therefore differs from a plain one.
    std::vector<Quad> px;
    for (uint8_t i = 0; i < 6; ++i)
        px.push_back({static_cast<uint8_t>(40 * i), 7, static_cast<uint8_t>(i), 255});
    return imgtest::MakeImage(3, 2, px, AlphaTypeEnum::AlphaNone);
}

struct TileCase {
    const char* name;
    TileArgs args;
    // The tile column (0..2, negative: the mirrored tile's column −1..−3) or
    // -9 for the background, for each of the 12 destination columns.
    std::array<int, 12> columns;
};

class TileOneHigh : public ::testing::TestWithParam<TileCase> {};

// The canvas is exactly as high as the tile, which leaves one band and tests the horizontal layout
// by itself.
TEST_P(TileOneHigh, RepeatsTheTileAcrossTheWidth) {
    const TileCase& c = GetParam();
    auto tile = Tile();
    const COLORREF background = RGB(9, 9, 9);
    imgtest::Canvas canvas(12, 2, background);
    ASSERT_TRUE(tile->TileImage(canvas.dc(), 0, 0, 12, 2, c.args));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const int col = c.columns[static_cast<std::size_t>(x)];
            // The codes of a mirrored tile are turned back into columns by 2 - (-col - 1): -1
            // gives column 2, -2 gives 1 and -3 gives 0, which reads the tile from right to left.
            const Quad want =
                col == -9 ? Quad{9, 9, 9, 255} : imgtest::PixelOf(*tile, col >= 0 ? col : 2 - (-col - 1), y);
            EXPECT_EQ(canvas.At(x, y), want) << c.name << " at " << x << "," << y;
        }
    }
}

// A gap of 1 makes the pattern repeat every 3 + 1 = 4 columns, so three tiles with their gaps fill
// the 12. With flipping, the second and fourth tiles are mirrored and the pattern repeats every 6.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TileOneHigh,
    ::testing::Values(
        TileCase{"plain", {}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}},
        TileCase{"gap", {.ColumnGap = 1}, {0, 1, 2, -9, 0, 1, 2, -9, 0, 1, 2, -9}},
        TileCase{"flipX", {.FlipAlternateTilesX = true}, {0, 1, 2, -1, -2, -3, 0, 1, 2, -1, -2, -3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tile is 4 wide, so half of it is exactly 2 columns. The canvas is two tiles high, which
// gives one plain and one shifted band.
TEST(TileImage, StaggerShiftsTheSecondBandByHalfATile) {
    std::vector<Quad> px;
    for (uint8_t i = 0; i < 8; ++i)
        px.push_back({static_cast<uint8_t>(30 * i), 1, 2, 255});
    auto tile = imgtest::MakeImage(4, 2, px, AlphaTypeEnum::AlphaNone);
    imgtest::Canvas canvas(12, 4, RGB(9, 9, 9));
    TileArgs args;
    args.StaggerRows = true;
    ASSERT_TRUE(tile->TileImage(canvas.dc(), 0, 0, 12, 4, args));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            // In the second band x = 0 shows tile column 2 and a tile starts at x = 2, so the band
            // begins and ends with half a tile.
            const int32_t col = y < 2 ? x % 4 : (x + 2) % 4;
            ASSERT_EQ(canvas.At(x, y), imgtest::PixelOf(*tile, col, y % 2)) << x << "," << y;
        }
    }
}

// Odd sizes, gaps, flips and staggering stay inside the canvas; the first
// tile always sits at the top-left corner.
TEST(TileImage, LayoutsStartWithTheTile) {
    // Mixes areas that are no multiple of the tile, an area narrower than the tile, and a gap
    // wider than the area has room for: in the last case 5 + 7 = 12 exceeds the width of 9, so one
    // tile is all that fits.
    struct Case {
        int32_t w, h;
        TileArgs args;
    } cases[] = {
        {13, 7, {.ColumnGap = 2, .RowGap = 1, .StaggerRows = true}},
        {2, 9, {.StaggerRows = true}},
        {11,
         5,
         {.ColumnGap = 3,
          .RowGap = 2,
          .StaggerRows = true,
          .FlipAlternateTilesX = true,
          .FlipAlternateTilesY = true}},
        {4, 3, {.TileWidth = -3, .TileHeight = 2, .FlipAlternateTilesX = true}},
        {9, 2, {.TileWidth = 5, .TileHeight = 2, .ColumnGap = 7}},
    };
    auto tile = Tile();
    for (const Case& c : cases) {
        imgtest::Canvas canvas(c.w, c.h, RGB(9, 9, 9));
        ASSERT_TRUE(tile->TileImage(canvas.dc(), 0, 0, c.w, c.h, c.args)) << c.w << "x" << c.h;
        // With a width of -3 the first tile is itself mirrored, so the corner shows the tile's
        // column 2 (blue 80) instead of column 0.
        const Quad want = imgtest::PixelOf(*tile, c.args.TileWidth < 0 ? 2 : 0, 0); // negative: mirrored
        EXPECT_EQ(canvas.At(0, 0), want) << c.w << "x" << c.h;
    }
}

// A 4 x 4 tile drawn into a 2 x 2 area at (1, 1) has to cover pixels 1 and 2 in both directions
// and leave (3, 3) alone. The tile has one colour, so the way it is scaled down does not affect
// the result. A null DC and an area without width are refused.
TEST(TileImage, AreaSmallerThanATileDrawsThePictureSqueezed) {
    auto tile = imgtest::Filled(4, 4, {1, 2, 3, 255});
    imgtest::Canvas canvas(4, 4, RGB(9, 9, 9));
    ASSERT_TRUE(tile->TileImage(canvas.dc(), 1, 1, 2, 2));
    EXPECT_EQ(canvas.At(1, 1), (Quad{1, 2, 3, 255}));
    EXPECT_EQ(canvas.At(2, 2), (Quad{1, 2, 3, 255}));
    EXPECT_EQ(canvas.At(3, 3), (Quad{9, 9, 9, 255}));
    EXPECT_FALSE(tile->TileImage(HDC{}, 0, 0, 2, 2));
    EXPECT_FALSE(tile->TileImage(canvas.dc(), 0, 0, 0, 2));
}

// A drawing that fails is reported, not hidden behind True.
TEST(TileImage, FailedDrawingIsReported) {
    auto tile = Tile();
    // Deleting the DC leaves a handle that is not null but no longer usable, so the failure comes
    // from the drawing itself and not from a check for a null DC.
    HDC dead = CreateCompatibleDC(HDC{});
    DeleteDC(dead);
    EXPECT_FALSE(tile->TileImage(dead, 0, 0, 12, 2));
    EXPECT_FALSE(tile->TileImage(dead, 0, 0, 2, 1)); // the squeezed path
}

// Without arguments the squares are 12 pixels wide, so 24 x 24 holds two by two of them. White
// lies where x and y are both below 12 or both not: (0, 0) is white, (12, 0) grey, (12, 12) white
// again. A square size of 0 is refused.
TEST(CheckerBoard, DefaultsOn24By24) {
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(24, 24));
    ASSERT_TRUE(img.CreateCheckerBoard());
    EXPECT_EQ(img.ImageType(), eImageFormat::imgCheckerBoard);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaNone);
    EXPECT_FALSE(img.IsSelected()); // the DIB is taken out of the DC again
    const Quad white{255, 255, 255, 255}, grey{0xC0, 0xC0, 0xC0, 255};
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 24; ++x)
            ASSERT_EQ(imgtest::PixelOf(img, x, y), ((x < 12) == (y < 12) ? white : grey)) << x << "," << y;
    EXPECT_FALSE(img.CreateCheckerBoard(0));
}

// The random image starts with mixed alpha, and the fill has to replace that as well as the
// colour. A plain fill reports the same type as a checker board, so the type alone cannot tell
// them apart.
TEST(FillColor, OpaqueColourAndCheckerBoardType) {
    auto img = imgtest::RandomImage(5, 3, 4);
    ASSERT_TRUE(img->FillColor(RGB(1, 2, 3)));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            ASSERT_EQ(imgtest::PixelOf(*img, x, y), (Quad{3, 2, 1, 255}));
    EXPECT_EQ(img->ImageType(), eImageFormat::imgCheckerBoard);
    EXPECT_EQ(img->Alpha(), AlphaTypeEnum::AlphaNone);
}

TEST(BlendToColor, FullOpacityGivesThePremultipliedColour) {
    auto img = imgtest::RandomImage(7, 5, 11);
    // Copied beforehand because the blend works in place, and the expected colours need the old
    // alpha values.
    const std::vector<Quad> before = [&] {
        std::vector<Quad> v;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                v.push_back(imgtest::PixelOf(*img, x, y));
        return v;
    }();
    ASSERT_TRUE(img->BlendToColor(RGB(200, 100, 50), 100));
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // At full opacity nothing of the old colour remains; just its alpha scales the new
            // one, rounded down. For alpha 128 the stored pixel is 128 * 50 / 255 = 25, 128 * 100
            // / 255 = 50, 128 * 200 / 255 = 100, and 128.
            const int a = before[static_cast<std::size_t>(y * 7 + x)][3];
            const Quad want =
                a == 0 ? before[static_cast<std::size_t>(y * 7 + x)]
                       : Quad{static_cast<uint8_t>(a * 50 / 255), static_cast<uint8_t>(a * 100 / 255),
                              static_cast<uint8_t>(a * 200 / 255), static_cast<uint8_t>(a)};
            ASSERT_EQ(imgtest::PixelOf(*img, x, y), want) << x << "," << y;
        }
    }
    // Opacity above 100 is 100; below 1 changes nothing but succeeds.
    auto again = imgtest::Filled(1, 1, {10, 10, 10, 255});
    ASSERT_TRUE(again->BlendToColor(RGB(0, 0, 255), 500));
    EXPECT_EQ(imgtest::PixelOf(*again, 0, 0), (Quad{255, 0, 0, 255}));
    ASSERT_TRUE(again->BlendToColor(RGB(255, 255, 255), 0));
    EXPECT_EQ(imgtest::PixelOf(*again, 0, 0), (Quad{255, 0, 0, 255}));
}

// Without blur the shadow is the picture's own outline in the shadow colour. It comes back as a
// separate image, and the source is read afterwards for the expected alpha.
TEST(DropShadow, BlurZeroKeepsSizeAndAlpha) {
    auto img = imgtest::RandomImage(6, 4, 5);
    auto shadow = img->CreateDropShadow(0, RGB(0x40, 0x80, 0xC0));
    ASSERT_TRUE(shadow);
    ASSERT_EQ(shadow->Width(), 6);
    ASSERT_EQ(shadow->Height(), 4);
    EXPECT_EQ(shadow->Alpha(), AlphaTypeEnum::AlphaComplex);
    EXPECT_EQ(shadow->ImageType(), eImageFormat::imgBmpPARGB);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            // For alpha 100 the colour becomes 100 * 192 / 255 = 75 for blue, 50 for green and 25
            // for red, each rounded down.
            const int a = imgtest::PixelOf(*img, x, y)[3];
            const Quad want =
                a == 0     ? kClear
                : a == 255 ? Quad{0xC0, 0x80, 0x40, 255}
                           : Quad{static_cast<uint8_t>(a * 0xC0 / 255), static_cast<uint8_t>(a * 0x80 / 255),
                                  static_cast<uint8_t>(a * 0x40 / 255), static_cast<uint8_t>(a)};
            ASSERT_EQ(imgtest::PixelOf(*shadow, x, y), want) << x << "," << y;
        }
    }
}

TEST(DropShadow, GrowthAndSpreadOfOnePixel) {
    // The shadow grows by the blur on both sides, so by twice its value in each direction. Blur is
    // held between 0 and 10: 25 grows the image by 20 just as 10 does, and -3 leaves the size as
    // it was.
    struct Case {
        int32_t blur, grow;
    } cases[] = {{1, 2}, {4, 8}, {10, 20}, {25, 20}, {-3, 0}};
    auto dot = imgtest::Filled(1, 1, {0, 0, 0, 255});
    for (const Case& c : cases) {
        auto shadow = dot->CreateDropShadow(c.blur);
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->Width(), 1 + c.grow) << c.blur;
        EXPECT_EQ(shadow->Height(), 1 + c.grow) << c.blur;
    }
    // blur 1: the pixel spreads over a 3 × 3 box, ⌊255 / 9⌋ each.
    auto shadow = dot->CreateDropShadow(1, 0);
    // 255 / 9 is 28.33, stored as 28 in all nine pixels. The shadow colour is 0, so alpha is the
    // one byte that is not zero.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(imgtest::PixelOf(*shadow, x, y), (Quad{0, 0, 0, 28}));
    // An object without a picture gives no shadow at all, not an empty image.
    cPixImageEx empty;
    EXPECT_FALSE(empty.CreateDropShadow());
}

struct GrayCase {
    eGrayScaleFormulas formula;
    uint8_t grey;
};

class GrayScale : public ::testing::TestWithParam<GrayCase> {};

// Blue 10, green 200, red 100, opaque.
TEST_P(GrayScale, WeightedSumRounded) {
    // The second pixel is clear and has to stay so, since a grey value under alpha 0 would break
    // the premultiplied form.
    auto img = imgtest::MakeImage(2, 1, {{10, 200, 100, 255}, {0, 0, 0, 0}});
    ASSERT_TRUE(img->MakeGrayScale(GetParam().formula));
    const uint8_t g = GetParam().grey;
    EXPECT_EQ(imgtest::PixelOf(*img, 0, 0), (Quad{g, g, g, 255}));
    EXPECT_EQ(imgtest::PixelOf(*img, 1, 0), kClear);
}

// The first grey comes from 0.299 * 100 + 0.587 * 200 + 0.114 * 10 = 148.44, and the simple
// average from 310 / 3 = 103.33. The values 101, 171 and 38 fit a weight of 0.8 for the named
// channel and 0.1 for the other two: 80 + 20 + 1, 10 + 160 + 1 and 10 + 20 + 8.
INSTANTIATE_TEST_SUITE_P(Formulas, GrayScale,
                         ::testing::Values(GrayCase{eGrayScaleFormulas::gsclNTSCPAL, 148},
                                           GrayCase{eGrayScaleFormulas::gsclCCIR709, 165},
                                           GrayCase{eGrayScaleFormulas::gsclSimpleAvg, 103},
                                           GrayCase{eGrayScaleFormulas::gsclRedMask, 101},
                                           GrayCase{eGrayScaleFormulas::gsclGreenMask, 171},
                                           GrayCase{eGrayScaleFormulas::gsclBlueMask, 38},
                                           GrayCase{eGrayScaleFormulas::gsclRedGreenMask, 136}));

TEST(GrayScaleNone, RefusedWithoutChange) {
    auto img = imgtest::Filled(1, 1, {10, 200, 100, 255});
    EXPECT_FALSE(img->MakeGrayScale(eGrayScaleFormulas::gsclNone));
    EXPECT_EQ(imgtest::PixelOf(*img, 0, 0), (Quad{10, 200, 100, 255}));
    // Premultiplied bytes are weighted as they are.
    auto half = imgtest::Filled(1, 1, {10, 100, 50, 128});
    // 0.299 * 50 + 0.587 * 100 + 0.114 * 10 = 74.79 gives 75, which shows rounding to the nearest
    // value; cutting off would give 74. Alpha stays at 128.
    ASSERT_TRUE(half->MakeGrayScale(eGrayScaleFormulas::gsclNTSCPAL));
    EXPECT_EQ(imgtest::PixelOf(*half, 0, 0), (Quad{75, 75, 75, 128}));
}

TEST(PixelEffects, InverseTransparentAndMirror) {
    auto img = imgtest::MakeImage(2, 1, {{10, 20, 30, 128}, {0, 0, 0, 0}});
    // Premultiplied colours are inverted against their alpha, not against 255: 128 - 10 = 118, 128
    // - 20 = 108 and 128 - 30 = 98. That keeps them within the alpha, and a clear pixel stays at
    // 0.
    ASSERT_TRUE(img->MakeImageInverse());
    EXPECT_EQ(imgtest::PixelOf(*img, 0, 0), (Quad{118, 108, 98, 128}));
    EXPECT_EQ(imgtest::PixelOf(*img, 1, 0), kClear);

    // A colour key and its reversal (which also fills pixels that were clear).
    auto keyed =
        imgtest::MakeImage(3, 1, {{3, 2, 1, 255}, {9, 9, 9, 255}, {0, 0, 0, 0}}, AlphaTypeEnum::AlphaSimple);
    // Set first so that both changes of type can be seen: keying turns it into imgBmpPARGB, and
    // the reversal below makes it imgBitmap again once no clear pixel is left.
    keyed->SetImageType(eImageFormat::imgBitmap);
    ASSERT_TRUE(keyed->MakeTransparent(RGB(1, 2, 3)));
    EXPECT_EQ(imgtest::PixelOf(*keyed, 0, 0), kClear);
    EXPECT_EQ(keyed->ImageType(), eImageFormat::imgBmpPARGB);
    ASSERT_TRUE(keyed->MakeTransparent(RGB(1, 2, 3), true));
    EXPECT_EQ(imgtest::PixelOf(*keyed, 0, 0), (Quad{3, 2, 1, 255}));
    EXPECT_EQ(imgtest::PixelOf(*keyed, 2, 0), (Quad{3, 2, 1, 255}));
    EXPECT_EQ(keyed->Alpha(), AlphaTypeEnum::AlphaNone);
    EXPECT_EQ(keyed->ImageType(), eImageFormat::imgBitmap);

    // Mirroring both ways turns the picture by half a turn, so the rows 1 2 and 3 4 become 4 3 and
    // 2 1. Asking for neither direction is refused, as is a brightness change of 0.
    auto m = imgtest::MakeImage(2, 2, {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}});
    EXPECT_FALSE(m->MirrorImage(false, false));
    ASSERT_TRUE(m->MirrorImage(true, true));
    EXPECT_EQ(imgtest::PixelOf(*m, 0, 0), (Quad{4, 4, 4, 255}));
    EXPECT_EQ(imgtest::PixelOf(*m, 1, 1), (Quad{1, 1, 1, 255}));
    EXPECT_FALSE(m->MakeLighterDarker(0));
    EXPECT_FALSE(m->MakeLighterDarker(150)); // out of range counts as 0
}

// Without the bytes of an icon file the list falls back to the image itself, as one entry with its
// size and 32 bits. The type decides whether the image counts as an icon.
TEST(SourceIconSizes, IconWithoutKeptBytes) {
    auto img = imgtest::Filled(16, 24, {1, 1, 1, 255});
    std::vector<IconSize> sizes;
    EXPECT_EQ(img->SourceIconSizes(sizes), 0); // not an icon
    img->SetImageType(eImageFormat::imgIconARGB);
    ASSERT_EQ(img->SourceIconSizes(sizes), 1);
    EXPECT_EQ(sizes[0], (IconSize{16, 24, 32, TRUE_COLOR_ALPHA}));
}

// An icon loaded with its file's bytes kept lists the sizes of every image the
// file holds, whatever else the build holds: the icon reader is part of the
// library.
TEST(SourceIconSizes, IconFileListsEveryImage) {
    auto image = [](int size, int bpp) {
        picturebytes::IconImage im;
        im.spec.width = size;
        im.spec.height = size;
        im.spec.bpp = bpp;
        im.pixel = [](int, int) { return 0x102030u; };
        return im;
    };
    const std::vector<uint8_t> file = picturebytes::MakeIconFile({image(16, 24), image(32, 32)});
    cPixImageEx img;
    ASSERT_TRUE(img.LoadPicture_Stream(imgtest::Bytes(file), 32, 32, 0, 0, /*SaveFormat=*/true));
    std::vector<IconSize> sizes;
    // The entries come in the order of the file, and the bit depth sets the colour kind: 24 gives
    // TRUE_COLOR, 32 gives TRUE_COLOR_ALPHA.
    ASSERT_EQ(img.SourceIconSizes(sizes), 2);
    EXPECT_EQ(sizes[0], (IconSize{16, 16, 24, TRUE_COLOR}));
    EXPECT_EQ(sizes[1], (IconSize{32, 32, 32, TRUE_COLOR_ALPHA}));
}

class ResizeWithGdiPlus : public imgtest::WithFakeGdiPlus {};

// A drawing that fails keeps the picture and reports False.
TEST_F(ResizeWithGdiPlus, FailedDrawingKeepsTheImage) {
    auto img = imgtest::RandomImage(3, 2, 8);
    // Resize goes through the bridge double with GDI+ and high quality both on, so renderResult
    // decides whether it succeeds.
    img->SetisGDIplusEnabled(true);
    img->SetHighQualityInterpolation(true);
    ASSERT_TRUE(img->isGDIplusEnabled());
    const HBITMAP before = img->Handle();
    log.renderResult = false;
    EXPECT_FALSE(img->Resize(6, 4));
    // An unchanged handle means that the old bitmap was not replaced before the drawing had
    // succeeded. The double draws nothing, so sizes and handles are compared here, not pixels.
    EXPECT_EQ(img->Handle(), before);
    EXPECT_EQ(img->Width(), 3);
    log.renderResult = true;
    EXPECT_TRUE(img->Resize(6, 4));
    EXPECT_EQ(img->Width(), 6);
    EXPECT_EQ(log.lastDestWidth, 6);
}

// The steps build on each other. A size of 0 x 0 succeeds and keeps the bitmap, a width of -2
// swaps the two pixels, and the enlargement to 4 x 2 starts from that mirrored picture, so its
// left end is 2 and its right end 1.
TEST(Resize, OwnPathsScaleAndMirror) {
    auto img = imgtest::MakeImage(2, 1, {{1, 1, 1, 255}, {2, 2, 2, 255}}, AlphaTypeEnum::AlphaNone);
    const HBITMAP before = img->Handle();
    EXPECT_TRUE(img->Resize(0, 0));
    EXPECT_EQ(img->Handle(), before);
    ASSERT_TRUE(img->Resize(-2, 1));
    EXPECT_EQ(imgtest::PixelOf(*img, 0, 0), (Quad{2, 2, 2, 255}));
    EXPECT_EQ(imgtest::PixelOf(*img, 1, 0), (Quad{1, 1, 1, 255}));
    ASSERT_TRUE(img->Resize(4, 2));
    EXPECT_EQ(img->Width(), 4);
    EXPECT_EQ(imgtest::PixelOf(*img, 0, 1), (Quad{2, 2, 2, 255}));
    EXPECT_EQ(imgtest::PixelOf(*img, 3, 1), (Quad{1, 1, 1, 255}));
}

} // namespace
