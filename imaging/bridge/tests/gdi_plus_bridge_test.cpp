#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bridge/GdiPlusBridge.h"
#include "imaging/bridge/tests/WithBridge.h"
#include "imaging/cPixImageEx.h"
#include "imaging/tests/ImageFixtures.h"
#include "platform/base/Files.h"
#include "platform/gdiplus/GdiPlus.h"
#include "testing/PixelCompare.h"

namespace {

using namespace pixmora;
using imgtest::Canvas;
using imgtest::PixelOf;
using imgtest::Quad;

using bridgetest::WithBridge;

// A test image: its picture drawn on the GDI+ path (kept bridge, so that
// Render never prefers the system's blending) or on the own path.
std::unique_ptr<cPixImageEx> PathImage(bool gdiplus, unsigned seed, int32_t w = 6, int32_t h = 4) {
    auto img = imgtest::RandomImage(w, h, seed);
    img->SetHighQualityInterpolation(false);
    if (gdiplus) {
        img->SetKeepGDIplusActive(true);
    } else {
        img->SetisGDIplusEnabled(false);
        img->SetisAlphaBlendFriendly(false);
    }
    return img;
}

// --- tokens and the image object ----------------------------------------------------

TEST_F(WithBridge, TokensStartAndEndSessions) {
    GdiPlusBridge bridge;
    GdiplusToken token = 0;
    EXPECT_TRUE(bridge.isGDIplusOk(token, false)); // only a test
    EXPECT_EQ(token, 0u);
    EXPECT_EQ(gdiplus::LiveSessionCount(), 0u);

    EXPECT_TRUE(bridge.isGDIplusOk(token, true)); // the caller's session
    EXPECT_NE(token, 0u);
    EXPECT_EQ(gdiplus::LiveSessionCount(), 1u);
    EXPECT_TRUE(bridge.ManageToken(token, true));
    EXPECT_EQ(token, 0u);
    EXPECT_EQ(gdiplus::LiveSessionCount(), 0u);
    EXPECT_FALSE(bridge.ManageToken(token, true)); // nothing left to end

    EXPECT_TRUE(bridge.ManageToken(token, false));
    EXPECT_EQ(gdiplus::LiveSessionCount(), 1u);
    EXPECT_TRUE(bridge.ManageToken(token, true));
    EXPECT_EQ(gdiplus::LiveSessionCount(), 0u);
    EXPECT_EQ(bridge.OwnToken(), 0u);
}

TEST_F(WithBridge, ImageObjectUsesTheBridge) {
    cPixImageEx img;
    EXPECT_TRUE(img.isGDIplusEnabled());
    EXPECT_TRUE(img.HighQualityInterpolation());
    EXPECT_EQ(gdiplus::LiveSessionCount(), 0u); // the test session ended again

    const GdiplusToken token = img.CreateGDIplusToken();
    EXPECT_NE(token, 0u);
    EXPECT_EQ(gdiplus::LiveSessionCount(), 1u);
    EXPECT_TRUE(img.DestroyGDIplusToken(token));
    EXPECT_EQ(gdiplus::LiveSessionCount(), 0u);

    // High-quality scaling with GDIplusBlend is drawn by the bridge, which
    // the image keeps with its own session while KeepGDIplusActive is set.
    auto pic = imgtest::Filled(4, 4, {0, 0, 255, 255});
    pic->SetKeepGDIplusActive(true);
    Canvas c(12, 12, RGB(0, 0, 0));
    ASSERT_TRUE(pic->Render(c.dc(), {.destWidth = 8, .destHeight = 8, .GDIplusBlend = true}));
    EXPECT_TRUE(pic->HoldsGDIplus());
    EXPECT_EQ(gdiplus::LiveSessionCount(), 1u);
    EXPECT_EQ(c.At(7, 7), (Quad{0, 0, 255, 255}));
    EXPECT_EQ(c.At(8, 8), (Quad{0, 0, 0, 255}));
    pic->SetKeepGDIplusActive(false);
    EXPECT_EQ(gdiplus::LiveSessionCount(), 0u);

    // With the caller's token the bridge works in that session, starting none.
    const GdiplusToken callers = pic->CreateGDIplusToken();
    pic->SetgdiToken(callers);
    pic->SetKeepGDIplusActive(true);
    ASSERT_TRUE(pic->Render(c.dc(), {.destWidth = 8, .destHeight = 8, .GDIplusBlend = true}));
    EXPECT_EQ(gdiplus::LiveSessionCount(), 1u);
    pic->SetKeepGDIplusActive(false);
    EXPECT_TRUE(pic->DestroyGDIplusToken(callers));
}

TEST_F(WithBridge, OpacityZeroDrawsNothing) {
    GdiPlusBridge bridge;
    auto img = imgtest::RandomImage(4, 4, 3);
    Canvas c(8, 8, RGB(1, 2, 3));
    const auto before = c.All();
    EXPECT_TRUE(bridge.RenderImage(*img, c.dc(), 0, 0, 0, 0, 4, 4, 0, 0, 4, 4, false,
                                   eGrayScaleFormulas::gsclNone, 0, 0));
    EXPECT_EQ(c.All(), before);
    EXPECT_EQ(bridge.OwnToken(), 0u);
    cPixImageEx empty;
    EXPECT_FALSE(bridge.RenderImage(empty, c.dc(), 0, 100, 0, 0, 4, 4, 0, 0, 4, 4, false,
                                    eGrayScaleFormulas::gsclNone, 0, 0));
}

// --- the two drawing paths give the same pixels ------------------------------------------

struct PathCase {
    const char* name;
    RenderArgs args;
    // Largest difference per channel allowed between the two paths.
    int tolerance;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PathsAgree : public WithBridge, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathsAgree, SamePixels) {
    const PathCase& pc = GetParam();
    auto viaBridge = PathImage(true, 21);
    auto own = PathImage(false, 21);
    Canvas a(16, 14, RGB(90, 160, 40)), b(16, 14, RGB(90, 160, 40));
    RenderArgs args = pc.args;
    args.GDIplusBlend = true;
    ASSERT_TRUE(viaBridge->Render(a.dc(), args));
    EXPECT_TRUE(viaBridge->HoldsGDIplus()); // drawn by the bridge
    ASSERT_TRUE(own->Render(b.dc(), args));
    EXPECT_FALSE(own->HoldsGDIplus());
    EXPECT_TRUE(
        testsupport::ImagesMatch(a.Bitmap(), b.Bitmap(), pc.tolerance, std::string("paths_") + pc.name));
    // Something was drawn at all.
    EXPECT_GT(testsupport::CountInk(a.Bitmap(), {0, 0, 16, 14}, RGB(90, 160, 40)), 0);
}

// Tolerances: unscaled copies and mirror images are exact on both paths. The
// colour matrix works on straight colour in 0..1 and rounds, the own blender
// works on premultiplied bytes and truncates (opacity 50 is 127/255 there and
// 0.5 here; grey weights and lightening come before or after premultiplying),
// so those may differ by one unit per channel.
const PathCase kPathCases[] = {
    {"Opacity100", {.destX = 3, .destY = 2}, 0},
    {"Opacity50", {.destX = 3, .destY = 2, .Opacity = 50}, 1},
    {"GreyNTSC", {.destX = 3, .destY = 2, .grayScale = eGrayScaleFormulas::gsclNTSCPAL}, 1},
    {"GreyBlueMask",
     {.destX = 3, .destY = 2, .Opacity = 50, .grayScale = eGrayScaleFormulas::gsclBlueMask},
     1},
    {"Lighter", {.destX = 3, .destY = 2, .LightAdjustment = 20}, 1},
    {"Darker", {.destX = 3, .destY = 2, .LightAdjustment = -30}, 1},
    {"MirrorX", {.destX = 3, .destY = 2, .destWidth = -6}, 0},
    {"MirrorY", {.destX = 3, .destY = 2, .destHeight = -4}, 0},
    {"MirrorXY", {.destX = 3, .destY = 2, .destWidth = -6, .destHeight = -4}, 0},
    // A part of the picture mirrored: the same part on both paths.
    {"MirrorPartX", {.destX = 3, .destY = 2, .destWidth = -3, .SrcX = 1, .srcWidth = 3}, 0},
    {"MirrorPartY", {.destX = 3, .destY = 2, .destHeight = -2, .SrcY = 1, .srcHeight = 2}, 0},
};

INSTANTIATE_TEST_SUITE_P(Bridge, PathsAgree, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST_F(WithBridge, DrawingIntoAnotherImageAgrees) {
    // Into a partly transparent host image: its alpha is blended as well.
    // Tolerance 1 as for opacity 50 above.
    for (const int32_t opacity : {100, 50}) {
        auto viaBridge = PathImage(true, 71), own = PathImage(false, 71);
        auto hostA = imgtest::RandomImage(10, 8, 72), hostB = imgtest::RandomImage(10, 8, 72);
        ASSERT_TRUE(viaBridge->Render(HDC{}, {.destX = 2,
                                              .destY = 1,
                                              .destWidth = -6,
                                              .Opacity = opacity,
                                              .GDIplusBlend = true,
                                              .destHostDIB = hostA.get()}));
        EXPECT_TRUE(viaBridge->HoldsGDIplus());
        ASSERT_TRUE(own->Render(HDC{}, {.destX = 2,
                                        .destY = 1,
                                        .destWidth = -6,
                                        .Opacity = opacity,
                                        .GDIplusBlend = true,
                                        .destHostDIB = hostB.get()}));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const Quad a = PixelOf(*hostA, x, y), b = PixelOf(*hostB, x, y);
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(a[k], b[k], 1) << x << "," << y << " opacity " << opacity;
            }
    }
}

TEST_F(WithBridge, QuarterTurnAgreesWithTheOwnRotation) {
    // Even sizes keep the centre of the turn on a pixel corner, where both
    // rotations land every pixel exactly (nearest neighbour).
    auto viaBridge = PathImage(true, 31);
    auto own = PathImage(false, 31);
    Canvas a(16, 16, RGB(200, 20, 120)), b(16, 16, RGB(200, 20, 120));
    const RenderArgs args{.destX = 4, .destY = 5, .Angle = 90};
    ASSERT_TRUE(viaBridge->Render(a.dc(), args));
    ASSERT_TRUE(own->Render(b.dc(), args));
    // The turned picture covers x 5..8, y 4..9 (centre (7, 7)). The own
    // rotation advances its source position in floating point along each row
    // and lands its last row (y 9) one pixel to the right, so that row is left
    // out; every other pixel agrees exactly.
    for (int32_t y = 0; y < 16; ++y) {
        if (y == 9)
            continue;
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
    }
    // The bridge turns clockwise exactly: the source's top row becomes the
    // right column, its left column the bottom row.
    auto opaque = imgtest::RandomImage(6, 4, 32, true);
    opaque->SetHighQualityInterpolation(false);
    Canvas c(16, 16, RGB(0, 0, 0));
    ASSERT_TRUE(opaque->Render(c.dc(), args));
    // (Row 9 agreeing with the exact turn shows that the bridge drew it.)
    for (int32_t sy = 0; sy < 4; ++sy)
        for (int32_t sx = 0; sx < 6; ++sx)
            EXPECT_EQ(c.At(8 - sy, 4 + sx), PixelOf(*opaque, sx, sy)) << sx << "," << sy;
    EXPECT_EQ(testsupport::CountInk(c.Bitmap(), {0, 0, 16, 16}, RGB(0, 0, 0)), 24);
}

// --- mirroring through the bitmap's state ---------------------------------------------------

TEST_F(WithBridge, MirroringFlipsTheHeldBitmap) {
    GdiPlusBridge bridge;
    auto img = imgtest::RandomImage(5, 3, 41, true);
    const std::vector<uint8_t> before(img->BitsPointer(), img->BitsPointer() + 5 * 3 * 4);
    Canvas c(8, 8, RGB(0, 0, 0));
    struct Step {
        int32_t w, h, state;
    };
    const Step steps[] = {{-5, 3, 2}, {5, 3, 6}, {5, -3, 0}, {-5, -3, 4}, {5, 3, 6}};
    for (const Step& s : steps) {
        ASSERT_TRUE(bridge.RenderImage(*img, c.dc(), 0, 100, 0, 0, s.w, s.h, 0, 0, 5, 3, false,
                                       eGrayScaleFormulas::gsclNone, 0, 0));
        EXPECT_EQ(bridge.RotateFlipState(), s.state) << s.w << " x " << s.h;
        const int32_t x = s.w < 0 ? 4 : 0, y = s.h < 0 ? 2 : 0;
        EXPECT_EQ(c.At(0, 0), PixelOf(*img, x, y)) << s.w << " x " << s.h;
    }
    // The image's memory itself is never turned.
    EXPECT_EQ(std::vector<uint8_t>(img->BitsPointer(), img->BitsPointer() + 5 * 3 * 4), before);
    EXPECT_EQ(gdiplus::LiveSessionCount(), 1u); // the bridge's own session
}

TEST_F(WithBridge, ABitmapOverAnotherImageIsMadeAgain) {
    GdiPlusBridge bridge;
    auto red = imgtest::Filled(4, 4, {0, 0, 255, 255});
    auto blue = imgtest::Filled(4, 4, {255, 0, 0, 255});
    Canvas c(4, 4, RGB(0, 0, 0));
    ASSERT_TRUE(bridge.RenderImage(*red, c.dc(), 0, 100, 0, 0, 4, 4, 0, 0, 4, 4, false,
                                   eGrayScaleFormulas::gsclNone, 0, 0));
    red.reset();
    ASSERT_TRUE(bridge.RenderImage(*blue, c.dc(), 0, 100, 0, 0, 4, 4, 0, 0, 4, 4, false,
                                   eGrayScaleFormulas::gsclNone, 0, 0));
    EXPECT_EQ(c.At(2, 2), (Quad{255, 0, 0, 255}));
}

// --- encoding and loading ---------------------------------------------------------------------

bool IsJpeg(const ByteArray& b) {
    const std::size_t n = b.data.size();
    return b.dims.size() == 1 && n > 4 && b.data[0] == 0xFF && b.data[1] == 0xD8 && b.data[n - 2] == 0xFF &&
           b.data[n - 1] == 0xD9;
}

TEST_F(WithBridge, PngRoundTripThroughBytes) {
    GdiPlusBridge bridge;
    // Opaque and fully transparent pixels survive the straight-colour PNG exactly.
    std::vector<Quad> px;
    for (int i = 0; i < 12; ++i)
        px.push_back(i % 3 == 0 ? Quad{0, 0, 0, 0} : Quad{uint8_t(20 * i), 7, 200, 255});
    auto img = imgtest::MakeImage(4, 3, px, AlphaTypeEnum::AlphaSimple);
    ByteArray png;
    ASSERT_TRUE(bridge.SaveToPNG(u"", png, *img, 0));
    ASSERT_EQ(png.dims, std::vector<int32_t>{static_cast<int32_t>(png.data.size())});
    // Exactly the encoded file: it ends with the IEND chunk.
    ASSERT_GE(png.data.size(), 12u);
    EXPECT_EQ(std::string(png.data.end() - 8, png.data.end() - 4), "IEND");
    const std::vector<uint8_t> bytes = png.data;

    cPixImageEx loaded;
    ASSERT_TRUE(bridge.LoadImage(u"", bytes, loaded, 0));
    EXPECT_EQ(png.data, bytes); // the input is only read
    ASSERT_EQ(loaded.Width(), 4);
    ASSERT_EQ(loaded.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelOf(loaded, x, y), px[y * 4 + x]) << x << "," << y;
    EXPECT_EQ(loaded.Alpha(), AlphaTypeEnum::AlphaSimple);
    EXPECT_EQ(loaded.ImageType(), eImageFormat::imgPNG);
}

TEST_F(WithBridge, FilesAndFailures) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bridge_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::u16string file = base::FromPath(dir / "picture.jpg");
    GdiPlusBridge bridge;
    auto img = imgtest::RandomImage(9, 7, 51, true);
    ByteArray unused;
    ASSERT_TRUE(bridge.SaveToJPG(file, unused, *img, 90, 0, 0));
    EXPECT_FALSE(unused.HasArray());

    // A JPEG loads through the bridge as imgPNG, opaque.
    auto loaded = imgtest::Filled(2, 2, {1, 2, 3, 255});
    ASSERT_TRUE(bridge.LoadImage(file, {}, *loaded, 0));
    EXPECT_EQ(loaded->Width(), 9);
    EXPECT_EQ(loaded->Height(), 7);
    EXPECT_EQ(loaded->ImageType(), eImageFormat::imgPNG);
    EXPECT_EQ(loaded->Alpha(), AlphaTypeEnum::AlphaNone);

    // A BMP (the image's own stream form) loads as imgPNG with its pixels.
    ByteArray bmp;
    ASSERT_TRUE(img->SaveToStream(bmp));
    cPixImageEx fromBmp;
    ASSERT_TRUE(bridge.LoadImage(u"", bmp.data, fromBmp, 0));
    EXPECT_EQ(fromBmp.ImageType(), eImageFormat::imgPNG);
    ASSERT_EQ(fromBmp.Width(), 9);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(PixelOf(fromBmp, x, y), PixelOf(*img, x, y)) << x << "," << y;

    // Bytes no reader takes: False, the image as it was.
    const std::vector<uint8_t> junk(64, 0x5A);
    EXPECT_FALSE(bridge.LoadImage(u"", junk, *loaded, 0));
    EXPECT_FALSE(bridge.LoadImage(base::FromPath(dir / "missing.png"), {}, *loaded, 0));
    EXPECT_EQ(loaded->Width(), 9);
    // Nothing to encode.
    cPixImageEx empty;
    ByteArray out;
    EXPECT_FALSE(bridge.SaveToPNG(u"", out, empty, 0));
    EXPECT_FALSE(bridge.SaveToJPG(u"", out, empty, 75, 0, 0));
    std::filesystem::remove_all(dir);
}

TEST_F(WithBridge, JpegQualityIsLimited) {
    GdiPlusBridge bridge;
    auto img = imgtest::RandomImage(16, 16, 61, true);
    auto encode = [&](int32_t quality) {
        ByteArray out;
        EXPECT_TRUE(bridge.SaveToJPG(u"", out, *img, quality, 0, 0));
        EXPECT_TRUE(IsJpeg(out)) << quality;
        return out.data;
    };
    EXPECT_EQ(encode(10), encode(30));
    EXPECT_EQ(encode(150), encode(100));
    EXPECT_NE(encode(30), encode(100));
}

TEST_F(WithBridge, JpegOfTransparentPixelsShowsTheFillColour) {
    GdiPlusBridge bridge;
    // Left half transparent, right half opaque green.
    std::vector<Quad> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px.push_back(x < 8 ? Quad{0, 0, 0, 0} : Quad{0, 255, 0, 255});
    auto img = imgtest::MakeImage(16, 16, px, AlphaTypeEnum::AlphaSimple);
    Canvas c(16, 16, RGB(0, 0, 0));
    ASSERT_TRUE(bridge.RenderImage(*img, c.dc(), 0, 100, 0, 0, -16, 16, 0, 0, 16, 16, false,
                                   eGrayScaleFormulas::gsclNone, 0, 0));
    ASSERT_EQ(bridge.RotateFlipState(), 2);

    ByteArray jpg;
    ASSERT_TRUE(bridge.SaveToJPG(u"", jpg, *img, 100, RGB(255, 0, 0), 0));
    ASSERT_TRUE(IsJpeg(jpg));
    // The held bitmap and its state are as they were.
    EXPECT_TRUE(bridge.HoldsBitmap());
    EXPECT_EQ(bridge.RotateFlipState(), 2);

    cPixImageEx loaded;
    ASSERT_TRUE(bridge.LoadImage(u"", jpg.data, loaded, 0));
    // JPEG is lossy: colours within a few units away from the edge.
    auto near = [](Quad a, Quad b) {
        for (int k = 0; k < 4; ++k)
            if (std::abs(int(a[k]) - int(b[k])) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(PixelOf(loaded, 2, 8), Quad{0, 0, 255, 255}));  // the fill colour, red
    EXPECT_TRUE(near(PixelOf(loaded, 13, 8), Quad{0, 255, 0, 255})); // the picture, upright and unmirrored
}

// The libraries' copies: Quensel's keeps nothing between calls and takes the
// alpha from the source's pixel format (a PNG with an alpha channel).
struct VariantCase {
    const char* name;
    eImageVariant library;
    std::size_t sessionsAfterRender;
    bool keepsBitmap;
    AlphaTypeEnum opaquePngAlpha;
};

void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.name;
}

class BridgeVariants : public WithBridge, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(BridgeVariants, WhatACallKeeps) {
    const VariantCase& vc = GetParam();
    cPixImageEx img(vc.library);
    ASSERT_TRUE(img.InitializeDIB(3, 3));
    std::memset(img.BitsPointer(), 0xFF, 3 * 3 * 4); // opaque white
    GdiPlusBridge bridge;
    Canvas c(4, 4, RGB(0, 0, 0));
    ASSERT_TRUE(bridge.RenderImage(img, c.dc(), 0, 100, 0, 0, 3, 3, 0, 0, 3, 3, false,
                                   eGrayScaleFormulas::gsclNone, 0, 0));
    EXPECT_EQ(c.At(1, 1), (Quad{255, 255, 255, 255}));
    EXPECT_EQ(gdiplus::LiveSessionCount(), vc.sessionsAfterRender);
    EXPECT_EQ(bridge.HoldsBitmap(), vc.keepsBitmap);

    ByteArray png;
    ASSERT_TRUE(bridge.SaveToPNG(u"", png, img, 0));
    cPixImageEx loaded(vc.library);
    ASSERT_TRUE(bridge.LoadImage(u"", png.data, loaded, 0));
    EXPECT_EQ(loaded.Alpha(), vc.opaquePngAlpha);
    EXPECT_EQ(gdiplus::LiveSessionCount(), vc.sessionsAfterRender);
}

const VariantCase kVariantCases[] = {
    {"Pixmora", eImageVariant::Pixmora, 1, true, AlphaTypeEnum::AlphaNone},
    {"Tavorin", eImageVariant::Tavorin, 1, true, AlphaTypeEnum::AlphaNone},
    {"Quensel", eImageVariant::Quensel, 0, false, AlphaTypeEnum::AlphaComplex},
};

INSTANTIATE_TEST_SUITE_P(Bridge, BridgeVariants, ::testing::ValuesIn(kVariantCases),
                         [](const ::testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

TEST(GdiPlusBridgeHelpers, StreamsAndStrings) {
    EXPECT_EQ(GdiPlusBridge::StringFromPointer(nullptr), u"");
    EXPECT_EQ(GdiPlusBridge::StringFromPointer(u"image/png"), u"image/png");

    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
    std::unique_ptr<IStream> s = GdiPlusBridge::ArrayToStream(bytes, 2);
    ASSERT_TRUE(s);
    ByteArray out;
    ASSERT_TRUE(GdiPlusBridge::StreamToArray(s.get(), out));
    EXPECT_EQ(out.data, (std::vector<uint8_t>{3, 4, 5}));
    EXPECT_EQ(out.dims, std::vector<int32_t>{3});
    EXPECT_FALSE(GdiPlusBridge::ArrayToStream(bytes, 5));
    std::unique_ptr<IStream> empty = GdiPlusBridge::ArrayToStream({}, 0);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(GdiPlusBridge::StreamToArray(empty.get(), out));
    EXPECT_FALSE(GdiPlusBridge::StreamToArray(nullptr, out));
    EXPECT_EQ(out.data.size(), 3u); // a failure leaves the array alone
}

TEST_F(WithBridge, EncodersByMimeType) {
    GdiplusToken token = 0;
    GdiPlusBridge bridge;
    ASSERT_TRUE(bridge.ManageToken(token, false));
    CLSID png, jpeg, none;
    EXPECT_GE(GdiPlusBridge::GetEncoderClsid(u"IMAGE/PNG", png), 0);
    EXPECT_GE(GdiPlusBridge::GetEncoderClsid(u"image/jpeg", jpeg), 0);
    EXPECT_FALSE(png == jpeg);
    EXPECT_EQ(GdiPlusBridge::GetEncoderClsid(u"image/gif", none), -1);
    bridge.ManageToken(token, true);
    EXPECT_EQ(GdiPlusBridge::GetEncoderClsid(u"image/png", png), -1); // no session
}

} // namespace

// The load and save dispatch find the installed bridge's codec and use it.
TEST_F(WithBridge, DispatchLoadsAndSavesThroughTheBridge) {
    cPixImageEx probe;
    ASSERT_TRUE(probe.isGDIplusEnabled());
    std::unique_ptr<cGDIPlus> bridge = NewGDIPlus();
    ASSERT_NE(CodecOf(bridge.get()), nullptr);

    std::vector<Quad> px;
    for (int i = 0; i < 6; ++i)
        px.push_back(Quad{uint8_t(40 * i), 90, 10, 255});
    auto img = imgtest::MakeImage(3, 2, px, AlphaTypeEnum::AlphaNone);
    ByteArray jpg;
    ASSERT_TRUE(img->SaveToStream_JPG(jpg, 90));
    ASSERT_GE(jpg.data.size(), 4u);
    EXPECT_EQ(jpg.data[0], 0xFF);
    EXPECT_EQ(jpg.data[1], 0xD8); // a JPEG start-of-image marker
    ByteArray png;
    ASSERT_TRUE(img->SaveToStream_PNG(png));

    cPixImageEx loaded;
    ASSERT_TRUE(loaded.LoadPicture_Stream(png));
    ASSERT_EQ(loaded.Width(), 3);
    ASSERT_EQ(loaded.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(loaded, x, y), px[y * 3 + x]) << x << "," << y;
    cPixImageEx fromJpeg;
    ASSERT_TRUE(fromJpeg.LoadPicture_Stream(jpg));
    EXPECT_EQ(fromJpeg.Width(), 3);
}
