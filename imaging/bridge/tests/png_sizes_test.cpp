// A small PNG declaring a huge picture is refused at once, before anything is
// allocated for what it declares, on every path that turns PNG bytes into
// pixels: the GDI+ layer's stream decoder, the image object's stream load with
// the bridge on, the picture loader given an icon file holding the PNG, and an
// icon made from the PNG as resource bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/bridge/tests/WithBridge.h"
#include "imaging/cPixImageEx.h"
#include "imaging/codecs/tests/PngTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Picture.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"
#include "testing/LargestAllocation.h"

namespace {

using namespace pixmora;
using namespace gdiplus;
using pngtest::Bytes;

// 68 bytes: an RGBA header of w × h and eight zero bytes of image data, the
// chunk checksums right.
Bytes HugePng(uint32_t w, uint32_t h) {
    pngtest::ChunkFile c;
    return c.Header(w, h, 8, 6).ImageData(Bytes(8, 0)).End().Data;
}

// An icon file of one entry holding `png` (the directory's 0 sides stand for 256).
Bytes IcoHolding(const Bytes& png) {
    Bytes ico = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
    for (uint32_t v : {static_cast<uint32_t>(png.size()), uint32_t{22}})
        for (int s = 0; s < 32; s += 8)
            ico.push_back(static_cast<uint8_t>(v >> s));
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

struct SizeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
};

const SizeCase kSizes[] = {
    {"Widest", 2147483647u, 1},
    {"TwoToThe27", 1u << 27, 1},
    {"OneAboveTheLimit", (1u << 26) + 1, 1},
};

struct EntryPoint {
    const char* name;
    // True when the bytes gave a picture.
    std::function<bool(const Bytes&)> load;
};

bool GdiPlusStream(const Bytes& png) {
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != Ok)
        return true;
    IStream stream(png);
    GpImage image;
    const bool loaded = GdipLoadImageFromStream(&stream, &image) == Ok;
    if (loaded)
        GdipDisposeImage(image);
    GdiplusShutdown(token);
    return loaded;
}

bool ImageObjectStream(const Bytes& png) {
    cPixImageEx img;
    if (!img.isGDIplusEnabled())
        return true;
    return img.LoadPicture_Stream(ByteArray{png, {static_cast<int32_t>(png.size())}});
}

bool PictureLoaderIco(const Bytes& png) {
    try {
        return container::LoadPictureFromBytes(IcoHolding(png)) != nullptr;
    } catch (const base::ErrorInfo&) {
        return false;
    }
}

bool IconFromResource(const Bytes& png) {
    HICON icon = CreateIconFromResourceEx(png.data(), static_cast<DWORD>(png.size()), TRUE, 0x00030000, 0, 0, 0);
    if (icon)
        DestroyIcon(icon);
    return static_cast<bool>(icon);
}

class PngSizes : public bridgetest::WithBridge {};

TEST_F(PngSizes, HugeDeclaredPicturesAreRefusedAtOnceOnEveryPath) {
    if (!testing_support::LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer build's allocation hooks";
    const EntryPoint paths[] = {
        {"GdiPlusStream", GdiPlusStream},
        {"ImageObjectStream", ImageObjectStream},
        {"PictureLoaderIco", PictureLoaderIco},
        {"CreateIconFromResourceEx", IconFromResource},
    };
    for (const SizeCase& size : kSizes) {
        const Bytes png = HugePng(size.width, size.height);
        ASSERT_EQ(png.size(), 68u);
        for (const EntryPoint& path : paths) {
            SCOPED_TRACE(std::string(size.name) + " through " + path.name);
            std::size_t largest = 0;
            bool loaded = true;
            {
                testing_support::LargestAllocation probe;
                loaded = path.load(png);
                largest = probe.Bytes();
            }
            EXPECT_FALSE(loaded);
            EXPECT_LT(largest, std::size_t{1} << 20);
        }
    }
}

// A picture that its data can fill still loads on every path (a 1 × 1 RGBA
// PNG, as file and as icon entry), so the refusals above are the sizes'.
TEST_F(PngSizes, ASmallPictureLoadsOnEveryPath) {
    pngtest::ChunkFile c;
    const Bytes png = c.Header(1, 1, 8, 6).ImageData({0, 10, 20, 30, 255}).End().Data;
    EXPECT_TRUE(GdiPlusStream(png));
    EXPECT_TRUE(ImageObjectStream(png));
    EXPECT_TRUE(PictureLoaderIco(png));
    EXPECT_TRUE(IconFromResource(png));
}

} // namespace
