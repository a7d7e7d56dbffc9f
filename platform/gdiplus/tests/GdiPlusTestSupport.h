// Shared helpers of the imaging layer's tests: a running session, bitmaps
// from pixel lists, pixels read back, encoders by MIME type, and reference
// PNG and JPEG files made with libpng and libjpeg directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdiplus/GdiPlus.h"

namespace gptest {

using namespace gdiplus;
using Pixels = std::vector<gdi::Pixel>; // premultiplied, rows top-down
using Bytes = std::vector<uint8_t>;

// Runs every test inside a session and checks that it leaves no object alive.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    }
    void TearDown() override {
        EXPECT_EQ(LiveObjectCount(), 0u);
        GdiplusShutdown(token_);
    }

private:
    ULONG_PTR token_ = 0;
};

// An owned 32bppPARGB bitmap holding the pixels.
GpBitmap MakeBitmap(int width, int height, const Pixels& pixels);
// The pixels of an image as it appears (32bppPARGB).
Pixels ReadPixels(GpImage image);
// The class identifier of the encoder for a MIME type; false when none.
bool EncoderFor(const std::u16string& mime, CLSID* clsid);

// Straight-alpha RGBA bytes to a PNG file, and RGB bytes to a JPEG file and back.
Bytes ReferencePng(int width, int height, const Bytes& rgba);
Bytes ReferenceJpeg(int width, int height, const Bytes& rgb, int quality);
// An RGBA PNG of depth 8 or 16 (samples as the file stores them, 16-bit ones
// high byte first), plain or interlaced, with a gAMA chunk when gamma > 0.
struct RgbaPng {
    int width = 0, height = 0, depth = 8;
    bool interlace = false;
    double gamma = 0;
    Bytes samples;
};
Bytes ReferenceRgbaPng(const RgbaPng& picture);
Bytes ReferenceJpegDecode(const Bytes& jpeg, int* width, int* height);

// A path in the temporary folder, unique to this process.
std::u16string TempPath(const std::string& name);

} // namespace gptest
