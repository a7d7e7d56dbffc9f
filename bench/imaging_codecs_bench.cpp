// PNG decoding with the image library's own reader beside libpng on the same
// files, and its own inflate beside zlib's on the same streams.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <random>
#include <vector>

#include "imaging/codecs/Inflate.h"
#include "imaging/codecs/cPNGparser.h"
#include "imaging/codecs/tests/PngTestSupport.h"

namespace {
using pngtest::Bytes;

// Photo-like pictures: smooth gradients with a little noise.
struct Kind {
    const char* Name;
    int ColorType;
    bool Interlace;
};
const Kind Kinds[] = {
    {"rgb", 2, false}, {"rgba", 6, false}, {"palette", 3, false}, {"grey", 0, false}, {"rgb_adam7", 2, true}};

const Bytes& File(int kind) {
    static std::vector<Bytes> files = [] {
        std::vector<Bytes> out;
        std::mt19937 rng(3);
        for (const Kind& k : Kinds) {
            pngtest::Source s;
            s.Width = 1024;
            s.Height = 768;
            s.ColorType = k.ColorType;
            s.Depth = 8;
            s.Interlace = k.Interlace;
            const int ch = pngtest::Channels(k.ColorType);
            for (int y = 0; y < s.Height; ++y)
                for (int x = 0; x < s.Width; ++x)
                    for (int c = 0; c < ch; ++c) {
                        const double v = 127 + 100 * std::sin(x * 0.01 * (c + 1) + y * 0.013) +
                                         static_cast<int>(rng() % 9);
                        s.Samples.push_back(
                            static_cast<uint8_t>(k.ColorType == 3 ? (x / 4 + y / 3) % 256 : v));
                    }
            if (k.ColorType == 3)
                for (int i = 0; i < 256; ++i)
                    s.Palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                         static_cast<uint8_t>(i / 2)});
            out.push_back(pngtest::EncodeWithLibpng(s));
        }
        return out;
    }();
    return files[static_cast<std::size_t>(kind)];
}

void OwnPngDecode(benchmark::State& state) {
    const Bytes& f = File(static_cast<int>(state.range(0)));
    const auto use = state.range(1) ? pixmora::codecs::ZlibUse::Bind : pixmora::codecs::ZlibUse::Never;
    for (auto _ : state) {
        pixmora::codecs::PngPixelBuffer image;
        pixmora::cPNGparser parser(use);
        parser.LoadStream(f, image, 0, static_cast<int32_t>(f.size()), 0);
        benchmark::DoNotOptimize(image.Pixels().data());
    }
    state.SetLabel(Kinds[state.range(0)].Name);
}
BENCHMARK(OwnPngDecode)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMillisecond);

void LibpngDecode(benchmark::State& state) {
    const Bytes& f = File(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pngtest::LibpngResult r = pngtest::DecodeWithLibpng(f);
        benchmark::DoNotOptimize(r.Rgba.data());
    }
    state.SetLabel(Kinds[state.range(0)].Name);
}
BENCHMARK(LibpngDecode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

const Bytes& Plain() {
    static Bytes data = [] {
        Bytes d;
        std::mt19937 rng(9);
        const char* words[] = {"rail ", "sleeper ", "ballast ", "price ", "steel ", "\n"};
        while (d.size() < (8u << 20)) {
            for (const char* p = words[rng() % 6]; *p; ++p)
                d.push_back(static_cast<uint8_t>(*p));
            if (rng() % 5 == 0)
                d.push_back(static_cast<uint8_t>(rng()));
        }
        return d;
    }();
    return data;
}
const Bytes& Compressed() {
    static Bytes z = [] {
        uLongf n = compressBound(Plain().size());
        Bytes out(n);
        compress2(out.data(), &n, Plain().data(), Plain().size(), 6);
        out.resize(n);
        return out;
    }();
    return z;
}

void OwnInflate(benchmark::State& state) {
    Compressed(); // made before the timing starts
    Bytes out(Plain().size());
    for (auto _ : state) {
        const bool ok =
            pixmora::codecs::InflateZlib(out, Compressed(), static_cast<int32_t>(out.size()), false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Plain().size()));
}
BENCHMARK(OwnInflate)->Unit(benchmark::kMillisecond);

void ZlibInflate(benchmark::State& state) {
    Compressed();
    Bytes out(Plain().size());
    for (auto _ : state) {
        uLongf n = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &n, Compressed().data(), Compressed().size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Plain().size()));
}
BENCHMARK(ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace
