// Loading an animated GIF into the animated picture control (every frame read,
// copied into a one-frame GIF, decoded and put into the frame strip) against
// decoding the same frames, each already a one-frame GIF file, with the
// picture loader's GIF decoder alone. 200 frames of 320 × 240.
#include <benchmark/benchmark.h>

#include <memory>

#include "Pair.h"
#include "flatctls/frame/tests/GifFiles.h"
#include "flatctls/frame/ucAniGIF.h"
#include "platform/container/PictureDecoders.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"

namespace {

constexpr int kFrames = 200, kW = 320, kH = 240;

quensel::testing::Bytes Pixels(int k) {
    quensel::testing::Bytes p(static_cast<std::size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p[static_cast<std::size_t>(y * kW + x)] = static_cast<uint8_t>(((x + k) / 8 + y / 8) & 3);
    return p;
}

void BM_LoadAnimatedGifPair(benchmark::State& state) {
    display::Headless headless;
    quensel::testing::GifFile animated("GIF89a", kW, kH);
    std::vector<quensel::testing::Bytes> singles;
    for (int k = 0; k < kFrames; ++k) {
        animated.Gce(1, 5).Image(0, 0, kW, kH, Pixels(k));
        singles.push_back(quensel::testing::GifFile("GIF89a", kW, kH).Image(0, 0, kW, kH, Pixels(k)).End());
    }
    const quensel::testing::Bytes file = animated.End();
    auto host = std::make_shared<testsupport::FakeContainer>();
    quensel::ucAniGIF& a = host->Controls().Add<quensel::ucAniGIF>(u"aniGif1", {0, 0, 4800, 3600});
    a.SetDelayAnimation(quensel::gfdNone);
    benchpair::RunPair(
        state, [&] { benchmark::DoNotOptimize(a.LoadAnimatedGIF_Array(file)); },
        [&] {
            for (const auto& one : singles)
                benchmark::DoNotOptimize(container::DecodeGif(one).bitmap);
        });
    host->Unload();
}
BENCHMARK(BM_LoadAnimatedGifPair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
