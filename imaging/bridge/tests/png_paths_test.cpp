// PNG files give the same pixels through GDI+ (the bridge's loader over the
// imaging layer, which the PNG reader asks first) as through the image
// library's own decoder: every colour type, depth and interlace against
// libpng, 16-bit samples by their high byte, and no gamma applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bridge/GdiPlusBridge.h"
#include "imaging/bridge/tests/WithBridge.h"
#include "imaging/cPixImageEx.h"
#include "imaging/codecs/tests/PngTestSupport.h"
#include "platform/gdi/Color.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

using namespace pixmora;
using pngtest::Bytes;

enum class Decoder { GdiPlus, Own };

struct PathCase {
    pngtest::Kind Kind;
    Decoder Path;
};

std::string Name(const PathCase& c) {
    return pngtest::KindName(c.Kind) + (c.Path == Decoder::GdiPlus ? "GdiPlus" : "Own");
}

std::string CaseName(const ::testing::TestParamInfo<PathCase>& info) {
    return Name(info.param);
}

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << Name(c);
}

ByteArray Array(const Bytes& bytes) {
    return {bytes, {static_cast<int32_t>(bytes.size())}};
}

// The stored pixels each path gives for libpng's straight RGBA: the same
// samples, premultiplied by the path's rule (GDI+ rounds, the own decoder
// truncates; they differ by at most 1 in a partly transparent pixel).
Bytes Expected(Decoder path, const Bytes& rgba) {
    if (path == Decoder::Own)
        return pngtest::Premultiplied(rgba);
    Bytes out(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const gdi::Pixel v = gdi::Premultiply(gdi::Color{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
        std::memcpy(&out[i], &v, 4);
    }
    return out;
}

// The picture's stored pixels, top row first.
Bytes TopDown(const cPixImageEx& img) {
    Bytes out;
    const PixelSurface s = img.Surface();
    for (int32_t y = 0; y < s.height; ++y)
        out.insert(out.end(), s.TopRow(y), s.TopRow(y) + static_cast<std::size_t>(s.width) * 4);
    return out;
}

class PngPaths : public bridgetest::WithBridge, public ::testing::WithParamInterface<PathCase> {
protected:
    // GDI+: the bridge's loader itself, so that a refusal cannot fall back
    // on the own decoder unnoticed. Own: the load with GDI+ switched off.
    static bool Load(Decoder path, const Bytes& file, cPixImageEx& img) {
        if (path == Decoder::GdiPlus) {
            GdiPlusBridge bridge;
            return bridge.LoadImage(u"", file, img, 0);
        }
        img.SetisGDIplusEnabled(false);
        return img.LoadPicture_Stream(Array(file));
    }
};

TEST_P(PngPaths, DecodeLikeLibpng) {
    const PathCase& c = GetParam();
    for (auto [w, h] :
         {std::pair{37, 29}, std::pair{37, 19}, std::pair{1, 1}, std::pair{5, 1}, std::pair{1, 9}}) {
        const Bytes file = pngtest::EncodeWithLibpng(pngtest::MakeSource(c.Kind, w, h));
        const pngtest::LibpngResult expected = pngtest::DecodeWithLibpng(file);
        ASSERT_TRUE(expected.Ok);
        cPixImageEx img;
        ASSERT_TRUE(Load(c.Path, file, img)) << w << "x" << h;
        ASSERT_EQ(img.Width(), w);
        ASSERT_EQ(img.Height(), h);
        const Bytes want = Expected(c.Path, expected.Rgba);
        const Bytes got = TopDown(img);
        const auto wrong = std::count_if(want.begin(), want.end(), [&, i = std::size_t{0}](uint8_t) mutable {
            const bool differs = want[i] != got[i];
            ++i;
            return differs;
        });
        const auto first = std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
        EXPECT_EQ(wrong, 0) << w << "x" << h << ": " << wrong << " bytes differ, the first in pixel "
                            << first / 4 << " (want "
                            << int{want[static_cast<std::size_t>(first) / 4 * 4 + first % 4]} << ")";
        EXPECT_EQ(img.ImageType(), eImageFormat::imgPNG);
    }
}

std::vector<PathCase> AllCases() {
    std::vector<PathCase> out;
    for (const pngtest::Kind& k : pngtest::AllKinds())
        for (Decoder d : {Decoder::GdiPlus, Decoder::Own})
            out.push_back({k, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Every, PngPaths, ::testing::ValuesIn(AllCases()), CaseName);

// The PNG reader asks GDI+ first: with GDI+ enabled a load gives what the
// bridge's loader gives, for an interlaced 16-bit picture with alpha too.
TEST_F(PngPaths, ReaderWithGdiPlusGivesTheBridgesPixels) {
    const Bytes file = pngtest::EncodeWithLibpng(pngtest::MakeSource({6, 16, true, false}, 37, 19));
    cPixImageEx viaReader, viaBridge;
    ASSERT_TRUE(viaReader.isGDIplusEnabled());
    ASSERT_TRUE(viaReader.LoadPicture_Stream(Array(file)));
    ASSERT_TRUE(Load(Decoder::GdiPlus, file, viaBridge));
    EXPECT_EQ(TopDown(viaReader), TopDown(viaBridge));
    EXPECT_EQ(TopDown(viaReader), Expected(Decoder::GdiPlus, pngtest::DecodeWithLibpng(file).Rgba));
}

// An RGBA picture whose pixels are all transparent stays transparent on both
// paths, with the same alpha class; an opaque one has none through GDI+.
TEST_F(PngPaths, AllTransparentRgbaKeepsItsAlphaOnBothPaths) {
    const auto file = [](uint8_t alpha) {
        Bytes rows;
        for (int y = 0; y < 4; ++y) {
            rows.push_back(0);
            for (int x = 0; x < 4; ++x)
                rows.insert(rows.end(), {static_cast<uint8_t>(40 * x), 90, 200, alpha});
        }
        pngtest::ChunkFile c;
        return c.Header(4, 4, 8, 6).ImageData(rows).End().Data;
    };
    for (Decoder path : {Decoder::GdiPlus, Decoder::Own}) {
        cPixImageEx img;
        ASSERT_TRUE(Load(path, file(0), img));
        EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaComplex) << (path == Decoder::GdiPlus ? "GDI+" : "own");
        EXPECT_EQ(TopDown(img), Bytes(4 * 4 * 4, 0));
    }
    cPixImageEx opaque;
    ASSERT_TRUE(Load(Decoder::GdiPlus, file(255), opaque));
    EXPECT_EQ(opaque.Alpha(), AlphaTypeEnum::AlphaNone);
}

} // namespace
