// JPEG encoding of a 1920 × 1080 photo-like picture: the image library's own
// encoder beside libjpeg-turbo at the same quality, full-resolution chroma
// and optimised Huffman tables. Counters give the encoded size and the PSNR
// against the source (decoded with libjpeg-turbo).
//
// BM_JpegEncodePair times both encoders interleaved in one binary (see
// Pair.h) and adds the sizes and PSNRs of both outputs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "Pair.h"
#include "imaging/formats/cJPGWriter.h"

using pixmora::formats::cJPGWriter;
using pixmora::formats::FormatImage;

namespace {

// PsnrOf and the encoders take their size from the image, so these two values can change without
// touching them.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const FormatImage& Photo() {
    // Built on the first call and shared by all the benchmarks here, so they encode the same
    // pixels.
    static const FormatImage image = [] {
        FormatImage img;
        img.InitializeDIB(kWidth, kHeight);
        // A fixed start value makes the picture, and with it the sizes and PSNRs, the same in each
        // run.
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // A linear congruential step that relies on unsigned wrap-around. Its low bits
                // repeat after short periods, which is why the grain is taken from bits 16 to 19.
                noise = noise * 1103515245u + 12345u;
                const double fx = static_cast<double>(x) / kWidth;
                const double fy = static_cast<double>(y) / kHeight;
                // Runs from -7.5 to 7.5, centred on zero so that it does not shift the mean. All
                // three channels get the same value, so the noise lies mostly in brightness.
                const double grain = static_cast<double>((noise >> 16) & 15) - 7.5;
                double r = 128 + 100 * std::sin(fx * 9.0 + fy * 3.0) + grain;
                double g = 90 + 120 * fy + 25 * std::sin((x * 0.05) * (1 + fy)) + grain;
                double b = 70 + 140 * fx * (1 - fy) + grain;
                // Measured in fractions of the width and height, so the shape is an ellipse around
                // (1152, 432), reaching 288 pixels sideways and 162 up and down. It replaces the
                // grain as well, leaving a nearly smooth area inside a sharp edge.
                if (std::hypot(fx - 0.6, fy - 0.4) < 0.15)
                    r = 230, g = 200 - 50 * fx, b = 40; // a hard-edged shape
                auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
                // Packed as alpha, red, green, blue from the top byte down: 230, 170, 40 becomes
                // 0xFFE6AA28.
                img.SetPixel(x, y, 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b));
            }
        }
        return img;
    }();
    return image;
}

std::vector<uint8_t> EncodeWithLibjpeg(const FormatImage& img, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // With a null buffer and size 0, jpeg_mem_dest lets the library allocate and grow the output.
    // Both variables hold the final values only after jpeg_finish_compress, and the buffer is then
    // the caller's to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(img.Width());
    info.image_height = static_cast<JDIMENSION>(img.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    // Needs in_color_space already set, and must precede the quality, sampling and Huffman
    // settings, which it would otherwise reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The default halves the chroma in both directions; factors of 1 for all three components keep
    // it at full resolution.
    for (int i = 0; i < 3; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    info.optimize_coding = TRUE;
    info.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The cast is needed only because JSAMPROW points to non-const samples; the encoder reads
        // the row and does not write it.
        JSAMPROW row = const_cast<JSAMPROW>(img.TopRow(static_cast<int32_t>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copied before the free below, since jpeg_destroy_compress does not release this buffer. The
    // copy is part of the measured time.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

double PsnrOf(const std::vector<uint8_t>& jpg, const FormatImage& src) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpg.data(), static_cast<unsigned long>(jpg.size()));
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the default, and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<uint8_t> row(static_cast<std::size_t>(info.output_width) * 3);
    double sum = 0;
    while (info.output_scanline < info.output_height) {
        // Read before jpeg_read_scanlines, which moves output_scanline on to the next row.
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&info, &p, 1);
        for (int x = 0; x < src.Width(); ++x) {
            const uint32_t s = src.Pixel(x, y);
            // Taken as signed ints, since a decoded sample can lie above or below the source. The
            // JPEG must have the source's dimensions, as x runs over the source's width.
            const int d[3] = {static_cast<int>((s >> 16) & 255) - row[static_cast<std::size_t>(x) * 3],
                              static_cast<int>((s >> 8) & 255) - row[static_cast<std::size_t>(x) * 3 + 1],
                              static_cast<int>(s & 255) - row[static_cast<std::size_t>(x) * 3 + 2]};
            for (int v : d)
                sum += v * v;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The mean over all three channels. Starting with 3.0 keeps the product in floating point. A
    // mean of 6.5025, for example, gives 10 · log10(65025 / 6.5025) = 40 dB.
    const double mse = sum / (3.0 * src.Width() * src.Height());
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

void BM_OwnEncoder(benchmark::State& state) {
    const FormatImage& img = Photo();
    const int quality = static_cast<int>(state.range(0));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        cJPGWriter writer;
        writer.SaveJPG(u"", out, img, quality, 0xFFFFFF);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    // Computed after the loop from the last output, so the decoding is not timed.
    state.counters["psnr_dB"] = PsnrOf(out, img);
}

void BM_Libjpeg(benchmark::State& state) {
    const FormatImage& img = Photo();
    const int quality = static_cast<int>(state.range(0));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = EncodeWithLibjpeg(img, quality);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["psnr_dB"] = PsnrOf(out, img);
}

void BM_JpegEncodePair(benchmark::State& state) {
    const FormatImage& img = Photo();
    const int quality = static_cast<int>(state.range(0));
    std::vector<uint8_t> mine, theirs;
    benchpair::RunPair(
        state,
        [&] {
            cJPGWriter writer;
            // Stops the whole run on a failed encode, so that it is not counted as a fast one.
            if (!writer.SaveJPG(u"", mine, img, quality, 0xFFFFFF))
                std::abort();
        },
        [&] { theirs = EncodeWithLibjpeg(img, quality); });
    state.counters["project_bytes"] = static_cast<double>(mine.size());
    state.counters["reference_bytes"] = static_cast<double>(theirs.size());
    state.counters["project_psnr_dB"] = PsnrOf(mine, img);
    state.counters["reference_psnr_dB"] = PsnrOf(theirs, img);
}

} // namespace

// The argument is the JPEG quality, passed unchanged to both encoders.
BENCHMARK(BM_JpegEncodePair)->Arg(75)->Arg(90)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnEncoder)->Arg(75)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libjpeg)->Arg(75)->Arg(90)->Unit(benchmark::kMillisecond);
