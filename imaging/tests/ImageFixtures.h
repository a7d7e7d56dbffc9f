// Test support for the image object: images built from pixel lists, a memory
// DC over a 32-bit bitmap as a destination, and a GDI+ bridge double.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "imaging/cPixImageEx.h"
#include "platform/gdi/DeviceContext.h"

namespace imgtest {

using Quad = std::array<uint8_t, 4>; // B, G, R, A as stored

// An image from a top-down list of stored (premultiplied) pixels.
inline std::unique_ptr<pixmora::cPixImageEx>
MakeImage(int32_t w, int32_t h, const std::vector<Quad>& topDown,
          pixmora::AlphaTypeEnum alpha = pixmora::AlphaTypeEnum::AlphaComplex) {
    auto img = std::make_unique<pixmora::cPixImageEx>();
    EXPECT_TRUE(img->InitializeDIB(w, h));
    const pixmora::PixelSurface s = img->Surface();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(s.TopRow(y) + x * 4, topDown[y * w + x].data(), 4);
    img->SetAlpha(alpha);
    return img;
}

inline std::unique_ptr<pixmora::cPixImageEx> Filled(int32_t w, int32_t h, Quad q) {
    return MakeImage(w, h, std::vector<Quad>(static_cast<std::size_t>(w * h), q),
                     q[3] == 255 ? pixmora::AlphaTypeEnum::AlphaNone : pixmora::AlphaTypeEnum::AlphaComplex);
}

// Random premultiplied pixels with a fixed seed; `opaque` makes alpha 255.
inline std::unique_ptr<pixmora::cPixImageEx> RandomImage(int32_t w, int32_t h, unsigned seed,
                                                         bool opaque = false) {
    std::mt19937 rng(seed);
    std::vector<Quad> px(static_cast<std::size_t>(w * h));
    for (Quad& q : px) {
        const uint8_t a = opaque ? 255 : static_cast<uint8_t>(rng() % 256);
        q = {static_cast<uint8_t>(rng() % (a + 1u)), static_cast<uint8_t>(rng() % (a + 1u)),
             static_cast<uint8_t>(rng() % (a + 1u)), a};
    }
    return MakeImage(w, h, px,
                     opaque ? pixmora::AlphaTypeEnum::AlphaNone : pixmora::AlphaTypeEnum::AlphaComplex);
}

inline Quad PixelOf(const pixmora::cPixImageEx& img, int32_t x, int32_t y) {
    Quad q;
    std::memcpy(q.data(), img.Surface().TopRow(y) + x * 4, 4);
    return q;
}

// A memory DC over a 32-bit bitmap filled with one opaque colour.
class Canvas {
public:
    Canvas(int32_t w, int32_t h, COLORREF fill) : w_(w), h_(h) {
        dc_ = CreateCompatibleDC(HDC{});
        BITMAPINFO info{};
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT r{0, 0, w, h};
        FillRect(dc_, &r, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    // The stored pixel as B, G, R, A.
    Quad At(int32_t x, int32_t y) const {
        const gdi::Bitmap* b = gdi::BitmapFromHandle(bitmap_);
        const gdi::Pixel p = b->Row32(y)[x];
        return {gdi::PixelB(p), gdi::PixelG(p), gdi::PixelR(p), gdi::PixelA(p)};
    }
    const gdi::Bitmap& Bitmap() const { return *gdi::BitmapFromHandle(bitmap_); }
    std::vector<Quad> All() const {
        std::vector<Quad> out;
        for (int32_t y = 0; y < h_; ++y)
            for (int32_t x = 0; x < w_; ++x)
                out.push_back(At(x, y));
        return out;
    }

private:
    int32_t w_, h_;
    HDC dc_{};
    HBITMAP bitmap_{};
    HGDIOBJ old_{};
};

// A GDI+ bridge double: starts sessions with increasing tokens and records
// the drawings asked of it (drawing nothing).
struct FakeBridgeLog {
    int sessionsStarted = 0;
    int sessionsEnded = 0;
    int renders = 0;
    int bridgesMade = 0;
    float lastAngle = 0;
    int32_t lastDestWidth = 0;
    pixmora::GdiplusToken lastToken = 0;
    bool renderResult = true;
};

class FakeBridge : public pixmora::cGDIPlus {
public:
    explicit FakeBridge(FakeBridgeLog& log) : log_(log) { ++log_.bridgesMade; }
    bool isGDIplusOk(pixmora::GdiplusToken& token, bool keep) override {
        token = static_cast<pixmora::GdiplusToken>(1000 + ++log_.sessionsStarted);
        if (!keep)
            ManageToken(token, true);
        return true;
    }
    bool ManageToken(pixmora::GdiplusToken& token, bool shutDown) override {
        if (!shutDown)
            return isGDIplusOk(token, true);
        ++log_.sessionsEnded;
        token = 0;
        return true;
    }
    bool RenderImage(pixmora::cPixImageEx&, HDC, float angle, int32_t, int32_t, int32_t, int32_t destWidth,
                     int32_t, int32_t, int32_t, int32_t, int32_t, bool, pixmora::eGrayScaleFormulas,
                     pixmora::GdiplusToken token, float) override {
        ++log_.renders;
        log_.lastAngle = angle;
        log_.lastDestWidth = destWidth;
        log_.lastToken = token;
        return log_.renderResult;
    }

private:
    FakeBridgeLog& log_;
};

// Installs the double for the life of the fixture.
class WithFakeGdiPlus : public ::testing::Test {
protected:
    void SetUp() override {
        pixmora::SetGDIPlusFactory([this] { return std::make_unique<FakeBridge>(log); });
    }
    void TearDown() override { pixmora::SetGDIPlusFactory({}); }
    FakeBridgeLog log;
};

} // namespace imgtest
