// Rendering of a 1024 × 1024 image with opacity and scaling, beside a plain
// AlphaBlend of the same image as the reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "imaging/cPixImageEx.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int32_t kSide = 1024;
constexpr int32_t kScaled = 1280;

std::unique_ptr<pixmora::cPixImageEx> RandomImage() {
    auto img = std::make_unique<pixmora::cPixImageEx>();
    img->InitializeDIB(kSide, kSide);
    std::mt19937 rng(1);
    uint8_t* p = img->BitsPointer();
    for (int32_t i = 0; i < kSide * kSide; ++i, p += 4) {
        const uint8_t a = static_cast<uint8_t>(rng() % 256);
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(rng() % (a + 1u));
        p[3] = a;
    }
    img->SetAlpha(pixmora::AlphaTypeEnum::AlphaComplex);
    return img;
}

// A memory DC over a 32-bit DIB section filled with an opaque colour.
struct Target {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    explicit Target(int32_t side) {
        dc = CreateCompatibleDC(HDC{});
        BITMAPINFO info{};
        info.bmiHeader.biWidth = side;
        info.bmiHeader.biHeight = side;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bits)
            std::memset(bits, 0x80, static_cast<std::size_t>(side) * side * 4);
        old = SelectObject(dc, bitmap);
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// Render at 60 % opacity, scaled to 1280 × 1280: arg 0 nearest neighbour
// (the AlphaBlend path), 1 bilinear (the own resampler and blender).
void BM_RenderOpacityScaled(benchmark::State& state) {
    auto img = RandomImage();
    img->SetHighQualityInterpolation(state.range(0) != 0);
    img->SetManageOwnDC(true);
    Target target(kScaled);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            img->Render(target.dc, {.destWidth = kScaled, .destHeight = kScaled, .Opacity = 60}));
    }
    state.SetItemsProcessed(state.iterations() * kScaled * kScaled);
}
BENCHMARK(BM_RenderOpacityScaled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The own blender at 60 % opacity without scaling.
void BM_RenderOwnBlender(benchmark::State& state) {
    auto img = RandomImage();
    img->SetisAlphaBlendFriendly(false);
    Target target(kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(img->Render(target.dc, {.Opacity = 60}));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RenderOwnBlender)->Unit(benchmark::kMillisecond);

// Reference: one AlphaBlend of the same 1024 × 1024 pixels, per-pixel alpha
// and constant alpha 153 (60 %).
void BM_AlphaBlendReference(benchmark::State& state) {
    auto img = RandomImage();
    HDC source = img->LoadDIBinDC(true);
    Target target(kSide);
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = 153;
    blend.AlphaFormat = AC_SRC_ALPHA;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            AlphaBlend(target.dc, 0, 0, kSide, kSide, source, 0, 0, kSide, kSide, blend));
    }
    img->LoadDIBinDC(false);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_AlphaBlendReference)->Unit(benchmark::kMillisecond);

} // namespace
