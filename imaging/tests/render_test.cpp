/*
 * Draws small pictures through Render and checks where the pixels land, which route did the
 * drawing and what the call returned. Canvas and host images give back the resulting pixels, while
 * RecordedCanvas and the GDI+ log show which call was made. SetisAlphaBlendFriendly(false) steers
 * a drawing away from the system's AlphaBlend to the library's own blender. The target is a device
 * context or, through destHostDIB, another image, and several tests draw one picture by two routes
 * and compare the outcomes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/cPixImageEx.h"
#include "imaging/tests/ImageFixtures.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Recording.h"
#include "testing/PixelCompare.h"

namespace {

using namespace pixmora;
using gdi::RecordOp;
using imgtest::Canvas;
using imgtest::PixelOf;
using imgtest::Quad;

// A canvas whose drawing calls are recorded as well as drawn.
struct RecordedCanvas {
    Canvas canvas{40, 30, RGB(10, 200, 30)};
    std::shared_ptr<gdi::Recording> recording = std::make_shared<gdi::Recording>();
    // The members are built in the order of their declaration, so context and recording both exist
    // here. Anything drawn while the canvas is being built comes before the recording and does not
    // show up in it.
    RecordedCanvas() { gdi::AttachRecording(canvas.dc(), recording); }
};

// Opacity 0 counts as success with nothing drawn, yet an empty image still fails with it, so the
// picture has to be checked before the opacity.
TEST(Render, OpacityBelowOneAndMissingTargets) {
    auto img = imgtest::RandomImage(4, 4, 1);
    Canvas c(8, 8, RGB(1, 2, 3));
    const auto before = c.All();
    EXPECT_TRUE(img->Render(c.dc(), {.Opacity = 0}));
    EXPECT_EQ(c.All(), before);
    EXPECT_FALSE(img->Render(HDC{}));
    cPixImageEx empty;
    EXPECT_FALSE(empty.Render(c.dc(), {.Opacity = 0}));
    EXPECT_FALSE(empty.Render(c.dc()));
    EXPECT_FALSE(img->Render(c.dc(), {.SrcX = 4})); // the source starts past the edge
    // Extreme arguments draw nothing and never overflow.
    img->SetisAlphaBlendFriendly(false);
    // INT32_MIN has no positive counterpart in 32 bits, so making such a width positive, or
    // subtracting half a width from such a position, would overflow in plain int32_t arithmetic.
    EXPECT_FALSE(img->Render(c.dc(), {.destWidth = INT32_MIN}));
    EXPECT_FALSE(img->Render(c.dc(), {.destX = INT32_MIN}));
    EXPECT_FALSE(img->Render(c.dc(), {.destX = INT32_MIN, .destWidth = 9}));
    EXPECT_FALSE(img->Render(c.dc(), {.destX = INT32_MIN, .destWidth = 5, .CenterOnDestXY = true}));
    // Unlike the calls above, this one returns true: a rotated drawing far outside the canvas
    // counts as done although no pixel is visible.
    EXPECT_TRUE(img->Render(c.dc(), {.destX = INT32_MAX, .destY = INT32_MAX, .Angle = 45}));
    EXPECT_EQ(c.All(), before);
}

// One set of arguments and the single GDI call it must lead to. AlphaBlend stands for the system's
// blending, SetDIBitsToDevice for the library's own blender putting finished pixels on the
// context.
struct PathCase {
    const char* name;
    RenderArgs args;
    bool highQuality;
    bool alphaBlendFriendly;
    RecordOp op;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(RenderPath, Chosen) {
    const PathCase& c = GetParam();
    auto img = imgtest::RandomImage(6, 4, 2);
    img->SetHighQualityInterpolation(c.highQuality);
    img->SetisAlphaBlendFriendly(c.alphaBlendFriendly);
    RecordedCanvas rc;
    // The table entry is constant, so the position goes into a copy. At (3, 2) even the 12 × 8
    // drawings lie within the 40 × 30 canvas.
    RenderArgs args = c.args;
    args.destX = 3;
    args.destY = 2;
    // Counted after picture and canvas exist, so equal numbers at the end show that Render
    // released the objects and contexts it made.
    const std::size_t objects = gdi::LiveGdiObjectCount(), dcs = gdi::LiveDCCount();
    ASSERT_TRUE(img->Render(rc.canvas.dc(), args));
    // Comparing with a one-element list also rules out a second drawing call.
    EXPECT_EQ(rc.recording->Ops(), std::vector<RecordOp>{c.op});
    EXPECT_FALSE(img->OwnDC()); // the context made for the call is gone again
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
    EXPECT_EQ(gdi::LiveDCCount(), dcs);
}

constexpr auto kAB = RecordOp::AlphaBlend;
constexpr auto kOwn = RecordOp::SetDIBitsToDevice;
// AlphaBlend is expected as long as no pixel has to be changed beforehand. Two negative widths
// cancel out, 360 and -720 degrees count as no turn, and a light adjustment of 150 or NaN is
// ignored, so all of these stay with it. Quality matters only together with scaling: the nearest
// 12 × 8 drawing uses AlphaBlend, the high-quality one does not. Half a degree is not a whole turn
// and takes the own route.
INSTANTIATE_TEST_SUITE_P(
    Choices, RenderPath,
    ::testing::Values(PathCase{"Plain", {}, false, true, kAB},
                      PathCase{"PlainHighQuality", {}, true, true, kAB},
                      PathCase{"ScaledNearest", {.destWidth = 12, .destHeight = 8}, false, true, kAB},
                      PathCase{"ScaledHighQuality", {.destWidth = 12, .destHeight = 8}, true, true, kOwn},
                      PathCase{"Mirrored", {.destWidth = -6}, false, true, kOwn},
                      PathCase{"MirrorsCancel", {.destWidth = -6, .srcWidth = -6}, false, true, kAB},
                      PathCase{
                          "GrayScale", {.grayScale = eGrayScaleFormulas::gsclNTSCPAL}, false, true, kOwn},
                      PathCase{"Lightened", {.LightAdjustment = 10}, false, true, kOwn},
                      PathCase{"LightOutOfRangeIgnored", {.LightAdjustment = 150}, false, true, kAB},
                      PathCase{"LightNotANumberIgnored", {.LightAdjustment = NAN}, false, true, kAB},
                      PathCase{"NoSystemBlending", {}, false, false, kOwn},
                      PathCase{"FullTurn", {.Angle = 360}, false, true, kAB},
                      PathCase{"TwoTurnsBack", {.Angle = -720}, false, true, kAB},
                      PathCase{"HalfDegree", {.Angle = 0.5f}, false, true, kOwn}),
    [](const auto& info) { return std::string(info.param.name); });

// Centring moves the rectangle by half its size in whole numbers: 101 / 2 = 50 and 7 / 2 = 3, so
// the left edge is 20 - 50 = -30 and the top is 10 - 3 = 7.
TEST(Render, AlphaBlendArguments) {
    auto img = imgtest::RandomImage(6, 4, 3);
    RecordedCanvas rc;
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.destX = 20,
                                             .destY = 10,
                                             .destWidth = 101,
                                             .destHeight = 7,
                                             .Opacity = 150,
                                             .CenterOnDestXY = true}));
    ASSERT_EQ(rc.recording->Count(), 1u);
    const gdi::Record& r = rc.recording->Records()[0];
    EXPECT_EQ(r.rect, (RECT{20 - 50, 10 - 3, 20 - 50 + 101, 10 - 3 + 7}));
    EXPECT_EQ(r.srcRect, (RECT{0, 0, 6, 4}));
    // The numbers follow the BLENDFUNCTION fields: operation, flags, constant alpha and alpha
    // format. 50 % of 255 is 127.5, cut to 127, and the closing 1 is AC_SRC_ALPHA, which turns on
    // alpha for each pixel.
    EXPECT_EQ(r.args, (std::vector<int32_t>{0, 0, 127, 1})); // 150 % → 50 % → 127
    // HALFTONE has to be in force during the call and gone after it; otherwise the caller's later
    // stretching would change.
    EXPECT_EQ(r.state.stretchMode, HALFTONE);
    EXPECT_EQ(GetStretchBltMode(rc.canvas.dc()), BLACKONWHITE); // restored

    img->SetAlpha(AlphaTypeEnum::AlphaNone);
    // Clearing makes index 0 the record of the next call. There 200 % wraps to 100 and not to 0,
    // hence 255, and AlphaNone gives the alpha format 0.
    rc.recording->Clear();
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.Opacity = 200, .SetHalfTone = false}));
    EXPECT_EQ(rc.recording->Records()[0].args, (std::vector<int32_t>{0, 0, 255, 0}));
    EXPECT_EQ(rc.recording->Records()[0].state.stretchMode, BLACKONWHITE);
}

// An opacity above 100 acts like the value one hundred lower, so 130 must draw the same bytes as
// 30. The recorded AlphaBlend arguments show the same rule on the system route; here it is checked
// through pixels.
TEST(Render, OpacityAboveHundredWrapsOnTheOwnPath) {
    auto img = imgtest::RandomImage(5, 5, 4);
    img->SetisAlphaBlendFriendly(false);
    struct Case {
        int32_t given, same;
    } cases[] = {{150, 50}, {200, 100}, {130, 30}};
    for (const Case& c : cases) {
        // Both hosts start alike, so a difference in their 5 × 5 × 4 = 100 bytes can only come
        // from the opacity.
        auto a = imgtest::Filled(5, 5, {40, 80, 120, 255});
        auto b = imgtest::Filled(5, 5, {40, 80, 120, 255});
        ASSERT_TRUE(img->Render(HDC{}, {.Opacity = c.given, .destHostDIB = a.get()}));
        ASSERT_TRUE(img->Render(HDC{}, {.Opacity = c.same, .destHostDIB = b.get()}));
        EXPECT_EQ(std::vector<uint8_t>(a->BitsPointer(), a->BitsPointer() + 100),
                  std::vector<uint8_t>(b->BitsPointer(), b->BitsPointer() + 100))
            << c.given;
    }
}

// An opaque picture must replace what lies under it exactly, whichever route and target the case
// chooses.
struct OpaqueCase {
    const char* name;
    bool toHost;
    bool alphaBlendFriendly;
    float angle;
};
void PrintTo(const OpaqueCase& c, std::ostream* os) {
    *os << c.name;
}

class OpaqueImage : public ::testing::TestWithParam<OpaqueCase> {};

TEST_P(OpaqueImage, LeavesExactlyItsOwnPixels) {
    const OpaqueCase& c = GetParam();
    auto img = imgtest::RandomImage(4, 3, 5, true);
    img->SetisAlphaBlendFriendly(c.alphaBlendFriendly);
    // In B, G, R, A order this is the same colour as RGB(50, 100, 200) of the canvas below. Both
    // branches need it, because one check at the end serves them both.
    const Quad background{200, 100, 50, 255};
    std::vector<Quad> result;
    if (c.toHost) {
        auto host = imgtest::Filled(8, 6, background);
        ASSERT_TRUE(
            img->Render(HDC{}, {.destX = 2, .destY = 1, .destHostDIB = host.get(), .Angle = c.angle}));
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                result.push_back(PixelOf(*host, x, y));
        // No device context may stay attached to the host after the call.
        EXPECT_FALSE(host->OwnDC());
    } else {
        Canvas canvas(8, 6, RGB(50, 100, 200));
        ASSERT_TRUE(img->Render(canvas.dc(), {.destX = 2, .destY = 1, .Angle = c.angle}));
        result = canvas.All();
    }
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // 4 × 3 pixels at (2, 1) cover columns 2 to 5 and rows 1 to 3. Checking the
            // surroundings as well catches a drawing that reaches one pixel too far.
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            EXPECT_EQ(result[static_cast<std::size_t>(y * 8 + x)],
                      inside ? PixelOf(*img, x - 2, y - 1) : background)
                << x << "," << y;
        }
}

// The 0.4 degree case can demand exact pixels because so small an angle is drawn unturned, though
// it passes through the rotation.
INSTANTIATE_TEST_SUITE_P(Paths, OpaqueImage,
                         ::testing::Values(OpaqueCase{"AlphaBlendOnDC", false, true, 0},
                                           OpaqueCase{"OwnBlenderOnDC", false, false, 0},
                                           OpaqueCase{"AlphaBlendIntoHost", true, true, 0},
                                           OpaqueCase{"OwnBlenderIntoHost", true, false, 0},
                                           OpaqueCase{"RotatedByAFraction", true, true, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero demands equal pixels from both blenders; a higher value would let rounding differences pass
// unnoticed.
constexpr int kSystemBlendTolerance = 0;

TEST(Render, AlphaBlendAndOwnBlenderAgree) {
    auto img = imgtest::RandomImage(7, 5, 6);
    for (int32_t opacity : {100, 60}) {
        // Both canvases get the same background. Its red reaches 8 × 28 = 224, its green 6 × 36 =
        // 216, and its blue falls no lower than 255 - 8 × 6 × 4 = 63, so no channel wraps around.
        Canvas viaSystem(9, 7, RGB(0, 0, 0)), viaOwn(9, 7, RGB(0, 0, 0));
        // A background with every channel varying.
        for (Canvas* c : {&viaSystem, &viaOwn})
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 9; ++x)
                    ::SetPixel(c->dc(), x, y, RGB(x * 28, y * 36, 255 - x * y * 4));
        img->SetisAlphaBlendFriendly(true);
        ASSERT_TRUE(img->Render(viaSystem.dc(), {.destX = 1, .destY = 1, .Opacity = opacity}));
        // This switch is the only difference between the two drawings, so any mismatch comes from
        // the blending itself.
        img->SetisAlphaBlendFriendly(false);
        ASSERT_TRUE(img->Render(viaOwn.dc(), {.destX = 1, .destY = 1, .Opacity = opacity}));
        // Tolerance 1: the drawing layer's AlphaBlend still rounds each product
        // where the blender's tables truncate; 0 once it follows the tables.
        EXPECT_TRUE(testsupport::ImagesMatch(viaSystem.Bitmap(), viaOwn.Bitmap(), kSystemBlendTolerance,
                                             "imaging_blend_paths_" + std::to_string(opacity)));
    }
}

struct OwnPathCase {
    const char* name;
    RenderArgs args;
    bool highQuality;
};
void PrintTo(const OwnPathCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnPathTargets : public ::testing::TestWithParam<OwnPathCase> {};

// The own blender gives the same colours on a device context (through its
// 24-bit capture) as in a host image, over an opaque background.
TEST_P(OwnPathTargets, ContextAndHostAgree) {
    const OwnPathCase& c = GetParam();
    auto img = imgtest::RandomImage(7, 5, 13);
    img->SetHighQualityInterpolation(c.highQuality);
    img->SetisAlphaBlendFriendly(false);
    // The same colour as the canvas's RGB(90, 60, 30), written in B, G, R order. Different
    // backgrounds would show through wherever the picture is translucent.
    const Quad background{30, 60, 90, 255};
    Canvas canvas(16, 12, RGB(90, 60, 30));
    auto host = imgtest::Filled(16, 12, background);
    RenderArgs args = c.args;
    ASSERT_TRUE(img->Render(canvas.dc(), args));
    // Set only after the first call: that one draws on the context, and the second gets no context
    // and draws into the host.
    args.destHostDIB = host.get();
    ASSERT_TRUE(img->Render(HDC{}, args));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const Quad a = canvas.At(x, y), b = PixelOf(*host, x, y);
            // Alpha is put to 255 on both sides, since a 24-bit capture carries none and only the
            // colours can be compared.
            ASSERT_EQ((Quad{a[0], a[1], a[2], 255}), (Quad{b[0], b[1], b[2], 255})) << x << "," << y;
        }
}

// The clipped case reaches past the top left corner: 15 columns from -3 leave 12 and 11 rows from
// -2 leave 9. The rotated one stays inside, as the diagonal of 7 × 5 is 8.6 and a square of 8
// around (8, 6) fits into 16 × 12. Opacities below 100 make the background count in the result.
INSTANTIATE_TEST_SUITE_P(
    Effects, OwnPathTargets,
    ::testing::Values(
        OwnPathCase{"Plain", {.destX = 2, .destY = 3}, false},
        OwnPathCase{
            "ScaledBilinearClipped", {.destX = -3, .destY = -2, .destWidth = 15, .destHeight = 11}, true},
        OwnPathCase{"MirroredBothWays",
                    {.destX = 1, .destY = 1, .destWidth = -7, .destHeight = -5, .Opacity = 70},
                    false},
        OwnPathCase{
            "GrayAndLight",
            {.destX = 4, .Opacity = 45, .grayScale = eGrayScaleFormulas::gsclCCIR709, .LightAdjustment = -35},
            false},
        OwnPathCase{"SourcePart",
                    {.destX = 5, .destY = 5, .SrcX = 2, .SrcY = 1, .srcWidth = 4, .srcHeight = 3},
                    false},
        OwnPathCase{"RotatedBilinear",
                    {.destX = 8, .destY = 6, .Opacity = 80, .Angle = 33, .CenterOnDestXY = true},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// The host starts fully transparent, so blending adds nothing to the picture. Its premultiplied
// pixels, alpha included, must arrive unchanged with only the columns reversed: column 0 shows
// column 4.
TEST(Render, MirroredIntoAHost) {
    auto img = imgtest::RandomImage(5, 3, 7);
    auto host = imgtest::Filled(5, 3, {0, 0, 0, 0});
    ASSERT_TRUE(img->Render(HDC{}, {.destWidth = -5, .destHostDIB = host.get()}));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(PixelOf(*host, x, y), PixelOf(*img, 4 - x, y));
}

class ScaledClip : public ::testing::TestWithParam<bool> {};

// Moving the drawing left by 10 must not change its scale. Columns 0 to 19 of the clipped host
// then equal columns 10 to 29 of the full one, for both kinds of interpolation.
TEST_P(ScaledClip, NegativeDestXShowsTheSamePicturePart) {
    auto img = imgtest::RandomImage(6, 4, 8);
    img->SetHighQualityInterpolation(GetParam());
    img->SetisAlphaBlendFriendly(false);
    auto full = imgtest::Filled(40, 20, {0, 0, 0, 255});
    auto clipped = imgtest::Filled(40, 20, {0, 0, 0, 255});
    ASSERT_TRUE(
        img->Render(HDC{}, {.destX = 0, .destWidth = 30, .destHeight = 20, .destHostDIB = full.get()}));
    ASSERT_TRUE(
        img->Render(HDC{}, {.destX = -10, .destWidth = 30, .destHeight = 20, .destHostDIB = clipped.get()}));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(PixelOf(*clipped, x, y), PixelOf(*full, x + 10, y)) << x << "," << y;
    // -10 + 30 = 20 is the first column beyond the drawing and keeps the background.
    EXPECT_EQ(PixelOf(*clipped, 20, 0), (Quad{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Interpolation, ScaledClip, ::testing::Values(false, true));

// The unturned rectangle has its middle at (10 + 3, 10 + 2). Taking 7 / 2 = 3 from both gives left
// 10 and top 9, and a side of 7 ends at 17 and 16.
TEST(Render, OwnRotationDrawsTheCanvasCentredOnTheDestination) {
    auto img = imgtest::RandomImage(6, 4, 9);
    RecordedCanvas rc;
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.destX = 10, .destY = 10, .Angle = 90}));
    ASSERT_EQ(rc.recording->Count(), 1u);
    const gdi::Record& r = rc.recording->Records()[0];
    const int32_t D = 7; // √(36 + 16) = 7.2
    EXPECT_EQ(r.rect, (RECT{10 + 3 - D / 2, 10 + 2 - D / 2, 10 + 3 - D / 2 + D, 10 + 2 - D / 2 + D}));
}

using RenderGdiPlus = imgtest::WithFakeGdiPlus;

// A bridge made for one drawing is released after it unless keeping is switched on; then the first
// drawing makes one and the next uses it again.
TEST_F(RenderGdiPlus, PathAndHeldBridge) {
    auto img = imgtest::RandomImage(6, 4, 10);
    ASSERT_TRUE(img->isGDIplusEnabled());
    RecordedCanvas rc;
    // Unscaled drawing still prefers the system's blending.
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.GDIplusBlend = true}));
    EXPECT_EQ(log.renders, 0);
    // High-quality scaling with GDIplusBlend goes to the bridge.
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.destWidth = 12, .GDIplusBlend = true}));
    EXPECT_EQ(log.renders, 1);
    EXPECT_EQ(log.lastDestWidth, 12);
    EXPECT_FALSE(img->HoldsGDIplus());
    img->SetKeepGDIplusActive(true);
    // The earlier drawings may already have made bridges, so only the increase over this number
    // counts.
    const int made = log.bridgesMade;
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.GDIplusBlend = true}));
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.GDIplusBlend = true}));
    EXPECT_EQ(log.bridgesMade, made + 1);
    EXPECT_TRUE(img->HoldsGDIplus());
    img->SetgdiToken(55); // a new token releases the held bridge
    EXPECT_FALSE(img->HoldsGDIplus());
    // The drawing after the token change needs a new bridge, and that one must be given token 55.
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.GDIplusBlend = true}));
    EXPECT_EQ(log.lastToken, 55u);
    // With GDIplusBlend asked for, the bridge's failure becomes the result of Render.
    log.renderResult = false;
    EXPECT_FALSE(img->Render(rc.canvas.dc(), {.GDIplusBlend = true}));
}

// When the bridge turns the picture, the recording must stay empty, or the picture would be drawn
// twice. A failing bridge is not the end here: the own rotation steps in and the call still
// succeeds, unlike the GDIplusBlend drawing above.
TEST_F(RenderGdiPlus, RotationAsksTheBridgeFirst) {
    auto img = imgtest::RandomImage(6, 4, 11);
    RecordedCanvas rc;
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.Angle = 12.5f}));
    EXPECT_EQ(log.renders, 1);
    EXPECT_EQ(log.lastAngle, 12.5f);
    EXPECT_EQ(rc.recording->Count(), 0u);
    log.renderResult = false; // the bridge fails: the own rotation draws
    ASSERT_TRUE(img->Render(rc.canvas.dc(), {.Angle = 12.5f}));
    EXPECT_EQ(rc.recording->Ops(), std::vector<RecordOp>{RecordOp::SetDIBitsToDevice});
}

// A token alone is enough to leave AlphaBlend, although GDIplusBlend is not asked for; the drawing
// then goes through the own blender.
TEST_F(RenderGdiPlus, TokenWithGdiPlusAvoidsSystemBlending) {
    auto img = imgtest::RandomImage(6, 4, 12);
    img->SetgdiToken(9);
    RecordedCanvas rc;
    ASSERT_TRUE(img->Render(rc.canvas.dc()));
    EXPECT_EQ(rc.recording->Ops(), std::vector<RecordOp>{RecordOp::SetDIBitsToDevice});
}

} // namespace
