// PNG decoding with the image library's own reader beside libpng on the same
// files, and its own inflate beside zlib's on the same streams.
//
// The pairs (BM_...Pair) time the reader and libpng interleaved in one binary
// (see Pair.h):
// - BM_PngPhotoPair: a 1920 x 1080 photo-like RGB picture whose rows are half
//   Paeth-filtered and half Sub, Up, Average or None, decoded with zlib
//   (argument 0); argument 1 has only Paeth rows, 2 none.
// - BM_PngLargeOwnInflatePair: a 4096 x 4096 photo-like RGB picture, filters
//   chosen by libpng, decoded with the reader's own inflate (no zlib).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "Pair.h"
#include "imaging/codecs/Inflate.h"
#include "imaging/codecs/cPNGparser.h"
#include "imaging/codecs/tests/PngTestSupport.h"

namespace {
using pngtest::Bytes;

// Photo-like pictures: smooth gradients with a little noise.
struct Kind {
    // Set as the benchmark's label, so a report line reads "palette" and not just a number.
    const char* Name;
    // The colour type number of the PNG format: 0 grey, 2 RGB, 3 palette, 6 RGBA.
    int ColorType;
    bool Interlace;
};
// The benchmarks select an entry by its position here, and File() builds its list in the same
// order. A new entry is reached only when the argument ranges of OwnPngDecode and LibpngDecode,
// now 0 to 4, grow with it.
const Kind Kinds[] = {
    {"rgb", 2, false}, {"rgba", 6, false}, {"palette", 3, false}, {"grey", 0, false}, {"rgb_adam7", 2, true}};

const Bytes& File(int kind) {
    // Encoded on the first call and kept, so callers fetch the file before their timed loop. The
    // one generator runs on through the kinds in turn; with its fixed seed each run gets the same
    // files, but reordering the kinds changes the noise.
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
                        // Stays within 27 to 235 (127 ± 100, plus noise of 0 to 8), so the cast to
                        // a byte does not wrap. It is computed for palette pictures too, where
                        // only its step of the generator has an effect.
                        const double v = 127 + 100 * std::sin(x * 0.01 * (c + 1) + y * 0.013) +
                                         static_cast<int>(rng() % 9);
                        s.Samples.push_back(
                            static_cast<uint8_t>(k.ColorType == 3 ? (x / 4 + y / 3) % 256 : v));
                    }
            // The samples of a palette picture are indices up to 255, so all 256 entries must
            // exist. Entry 200, for example, is 200, 55, 100.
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

// The first argument picks the picture; the second is 1 for ZlibUse::Bind and 0 for
// ZlibUse::Never. The buffer and the parser are made anew in each iteration, so their setup is
// part of the time.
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
// Ten runs: each of the five kinds with both inflate settings.
BENCHMARK(OwnPngDecode)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMillisecond);

// Reads the same File() entries, so argument 2 here stands beside OwnPngDecode with 2/1 and 2/0.
void LibpngDecode(benchmark::State& state) {
    const Bytes& f = File(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pngtest::LibpngResult r = pngtest::DecodeWithLibpng(f);
        benchmark::DoNotOptimize(r.Rgba.data());
    }
    state.SetLabel(Kinds[state.range(0)].Name);
}
BENCHMARK(LibpngDecode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Text of repeated words, with a random byte after about one word in five, so the stream has both
// matches and literals.
const Bytes& Plain() {
    static Bytes data = [] {
        Bytes d;
        std::mt19937 rng(9);
        const char* words[] = {"rail ", "sleeper ", "ballast ", "price ", "steel ", "\n"};
        // The size is tested only between words, so the text can pass 8 MiB by a few bytes.
        // Buffers therefore take their size from Plain().size(), not from the constant.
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
        // compressBound gives the worst-case size. compress2 takes n as the capacity and writes
        // the real length back, to which the buffer is then cut.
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
    // Counts the bytes produced, not the compressed bytes read, so the rate compares directly with
    // ZlibInflate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Plain().size()));
}
BENCHMARK(OwnInflate)->Unit(benchmark::kMillisecond);

void ZlibInflate(benchmark::State& state) {
    // Builds the text and the stream here; otherwise the first timed iteration would pay for them.
    Compressed();
    Bytes out(Plain().size());
    for (auto _ : state) {
        // Set again each time, because uncompress reads it as the capacity and overwrites it with
        // the length produced.
        uLongf n = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &n, Compressed().data(), Compressed().size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Plain().size()));
}
BENCHMARK(ZlibInflate)->Unit(benchmark::kMillisecond);

// A photo-like RGB picture: smooth gradients with a little noise.
pngtest::Source Photo(int width, int height, unsigned seed) {
    pngtest::Source s;
    s.Width = width;
    s.Height = height;
    s.ColorType = 2;
    s.Depth = 8;
    s.Samples.resize(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 rng(seed);
    uint8_t* p = s.Samples.data();
    // The sum stays between 13 and 241 (127 ± 90 ± 20 ± 4), so the clamp does not flatten any part
    // of the picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                *p++ = static_cast<uint8_t>(std::clamp(127 + 90 * std::sin(x * 0.004 * (c + 1) + y * 0.006) +
                                                           20 * std::sin(x * 0.05 - y * 0.03) +
                                                           static_cast<int>(rng() % 9) - 4,
                                                       0.0, 255.0));
    return s;
}

// The predictor of PNG filter 4: whichever of left, above and upper left lies nearest to a + b -
// c. Ties go to a, then b, and a decoder must break them alike. With a = 6, b = 12, c = 10, p is 8
// and the distances are 2, 4 and 2, so a wins and the result is 6.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The rows of an 8-bit picture filtered as chosen by `filterOf(row)`.
Bytes FilterRows(const pngtest::Source& s, int bpp, int (*filterOf)(int)) {
    // Bytes in a row without its filter byte; each row of the output takes n + 1. For 1920 RGB
    // pixels that is 5760 and 5761.
    const std::size_t n = static_cast<std::size_t>(s.Width) * bpp;
    Bytes out;
    out.reserve((n + 1) * s.Height);
    const Bytes zeros(n, 0);
    for (int y = 0; y < s.Height; ++y) {
        const uint8_t* row = s.Samples.data() + n * y;
        // PNG treats the row above the first as zeros, and likewise the pixel left of the first in
        // each row.
        const uint8_t* up = y ? row - n : zeros.data();
        const int f = filterOf(y);
        out.push_back(static_cast<uint8_t>(f));
        for (std::size_t i = 0; i < n; ++i) {
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int c = i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
            const int b = up[i];
            // The format's filter numbers: 1 Sub, 2 Up, 3 Average, 4 Paeth, with 0 leaving the
            // byte as it is. The average is taken in int, so a + b can reach 510 without wrapping.
            // The neighbours are unfiltered samples, as the decoder has them when it undoes the
            // filter.
            const int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? Paeth(a, b, c) : 0;
            // The difference is kept modulo 256: a sample of 10 predicted as 20 is stored as 246,
            // and adding 20 gives 10 again.
            out.push_back(static_cast<uint8_t>(row[i] - pred));
        }
    }
    return out;
}

const Bytes& PhotoFile(int mix) {
    static const std::vector<Bytes> files = [] {
        const pngtest::Source s = Photo(1920, 1080, 5);
        // In mix 0 the odd rows are Paeth and the even rows 0, 2, 4, 6 take None, Sub, Up and
        // Average in turn. Mix 1 is Paeth throughout, and mix 2 cycles through filters 0 to 3. All
        // three start from the same pixels, so the files differ only through their filtering.
        int (*const mixes[])(int) = {[](int y) { return y % 2 ? 4 : (y / 2) % 4; }, [](int) { return 4; },
                                     [](int y) { return y % 4; }};
        std::vector<Bytes> out;
        for (auto* f : mixes)
            out.push_back(pngtest::ChunkFile()
                              .Header(static_cast<uint32_t>(s.Width), static_cast<uint32_t>(s.Height), 8, 2)
                              .ImageData(FilterRows(s, 3, f))
                              .End()
                              .Data);
        return out;
    }();
    return files[static_cast<std::size_t>(mix)];
}

void DecodeOwn(const Bytes& f, pixmora::codecs::ZlibUse use) {
    pixmora::codecs::PngPixelBuffer image;
    pixmora::cPNGparser parser(use);
    parser.LoadStream(f, image, 0, static_cast<int32_t>(f.size()), 0);
    // Without this check a failed decode would be timed as a very fast one.
    if (!image.HasDIB())
        throw std::runtime_error("the reader did not decode the benchmark's picture");
    benchmark::DoNotOptimize(image.Pixels().data());
}

// libpng decoding an 8-bit RGB file into what the reader gives: a new
// zeroed picture of blue, green, red and an opaque alpha byte a pixel.
void DecodeLibpng(const Bytes& f) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    pngtest::MemoryInput input{&f};
    pngtest::ReadFromMemory(png, input);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng did not decode the benchmark's picture");
    }
    png_read_info(png, info);
    // These two requests turn RGB rows into blue, green, red, 0xFF. They must come before
    // png_read_update_info, which applies them to the row layout that png_read_row then writes.
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const std::size_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    Bytes pixels(w * h * 4, 0);
    for (std::size_t y = 0; y < h; ++y)
        png_read_row(png, pixels.data() + y * w * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
}

void BM_PngPhotoPair(benchmark::State& state) {
    // Fetched before RunPair, so encoding the three files is not timed.
    const Bytes& f = PhotoFile(static_cast<int>(state.range(0)));
    benchpair::RunPair(
        state, [&] { DecodeOwn(f, pixmora::codecs::ZlibUse::Bind); }, [&] { DecodeLibpng(f); });
}
BENCHMARK(BM_PngPhotoPair)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

const Bytes& LargeFile() {
    static const Bytes f = pngtest::EncodeWithLibpng(Photo(4096, 4096, 11));
    return f;
}

// The image data of a PNG file: its IDAT chunks joined.
Bytes ImageDataOf(const Bytes& f) {
    Bytes z;
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, so the step is n + 12: the header chunk at 8 has 13 data bytes and the next
    // chunk starts at 33.
    for (std::size_t at = 8; at + 12 <= f.size();) {
        // Lengths are big-endian. The top byte is widened first, so that its shift by 24 cannot
        // overflow an int.
        const std::size_t n = (std::size_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
        // One zlib stream may be split across IDAT chunks at any byte, so the pieces are only
        // usable joined in file order.
        if (std::memcmp(&f[at + 4], "IDAT", 4) == 0)
            z.insert(z.end(), f.begin() + static_cast<long>(at) + 8,
                     f.begin() + static_cast<long>(at + 8 + n));
        at += n + 12;
    }
    return z;
}

// The own inflate beside zlib's on the image data of the large picture.
void BM_InflateImageDataPair(benchmark::State& state) {
    static const Bytes z = ImageDataOf(LargeFile());
    // The inflated size: 4096 rows of one filter byte and 12288 sample bytes, 50,335,744 in all.
    // The filters are not undone here.
    Bytes mine(4096u * (4096 * 3 + 1)), theirs(mine.size());
    benchpair::RunPair(
        state,
        [&] {
            if (!pixmora::codecs::InflateZlib(mine, z, static_cast<int32_t>(mine.size()), false))
                throw std::runtime_error("the own inflate failed");
        },
        [&] {
            uLongf n = theirs.size();
            if (uncompress(theirs.data(), &n, z.data(), z.size()) != Z_OK)
                throw std::runtime_error("zlib failed");
        });
    // Compared after the timing, so the check costs neither side anything.
    if (mine != theirs)
        throw std::runtime_error("the own inflate and zlib disagree");
}
BENCHMARK(BM_InflateImageDataPair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PngLargeOwnInflatePair(benchmark::State& state) {
    const Bytes& f = LargeFile();
    // Only the reader changes its inflate here; libpng still decodes through zlib.
    benchpair::RunPair(
        state, [&] { DecodeOwn(f, pixmora::codecs::ZlibUse::Never); }, [&] { DecodeLibpng(f); });
}
BENCHMARK(BM_PngLargeOwnInflatePair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
