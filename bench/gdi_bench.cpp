// Drawing throughput: 1920 x 1080 blits and blends against a memcpy of the same
// bytes, a full-screen FillRect, and DrawText of 1,000 short CJK strings.
// The pairs (Pair.h) time a blit and a memcpy of the bytes it writes, between
// the same two bitmaps' pixels, interleaved.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Pair.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int W = 1920, H = 1080;

struct Surface {
    Surface(int w = W, int h = H) {
        dc = CreateCompatibleDC(HDC{});
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biBitCount = 32;
        bmp = CreateDIBSection(HDC{}, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
        auto* p = static_cast<uint32_t*>(bits);
        for (int i = 0; i < w * h; ++i) {
            // Opaque, transparent and half-transparent pixels mixed.
            uint32_t a = (i % 3 == 0) ? 255u : (i % 3 == 1) ? 0u : 128u;
            uint32_t c = a / 2;
            p[i] = (a << 24) | (c << 16) | (c << 8) | c;
        }
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    void* bits = nullptr;
};

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint32_t> a(static_cast<std::size_t>(W) * H, 1), b(static_cast<std::size_t>(W) * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()) * 4);
}
BENCHMARK(BM_Memcpy);

void BM_BitBltSrcCopy(benchmark::State& state) {
    Surface src, dst;
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4);
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_AlphaBlend(benchmark::State& state) {
    Surface src, dst;
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) {
        AlphaBlend(dst.dc, 0, 0, W, H, src.dc, 0, 0, W, H, bf);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4);
}
BENCHMARK(BM_AlphaBlend);

void BM_FillRect(benchmark::State& state) {
    Surface dst;
    HBRUSH brush = CreateSolidBrush(RGB(12, 34, 56));
    RECT r{0, 0, W, H};
    for (auto _ : state) {
        FillRect(dst.dc, &r, brush);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4);
}
BENCHMARK(BM_FillRect);

void BM_DrawTextCjk(benchmark::State& state) {
    Surface dst;
    LOGFONTW lf = gdi::UIFont();
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dst.dc, font);
    SetBkMode(dst.dc, TRANSPARENT);
    std::vector<std::u16string> texts;
    const char16_t* words[] = {u"材料", u"价差", u"调整", u"钢筋", u"水泥", u"合计", u"单价", u"数量"};
    for (int i = 0; i < 1000; ++i)
        texts.push_back(std::u16string(words[i % 8]) + words[(i / 8) % 8] + u"12");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            RECT r{(i % 20) * 90, (i / 20) * 20, (i % 20) * 90 + 88, (i / 20) * 20 + 18};
            DrawTextW(dst.dc, texts[static_cast<std::size_t>(i)].c_str(), -1, &r,
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        benchmark::ClobberMemory();
    }
    SelectObject(dst.dc, old);
    DeleteObject(font);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DrawTextCjk);

// --- pairs: the project's call and memcpy of the bytes it writes ----------------

constexpr std::size_t FrameBytes = static_cast<std::size_t>(W) * H * 4;

// SRCCOPY of a whole 32-bit DIB: its rows lie in one block.
void BM_BitBltPair(benchmark::State& state) {
    Surface src, dst;
    benchpair::RunPair(
        state, [&] { BitBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, SRCCOPY); },
        [&] { std::memcpy(dst.bits, src.bits, FrameBytes); });
}
BENCHMARK(BM_BitBltPair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// SRCCOPY of a part that is not whole rows: row by row, from a source column
// `state.range(0)` pixels away, so that source and destination lie at other
// distances within a page.
void BM_BitBltRowsPair(benchmark::State& state) {
    Surface src, dst;
    const int shift = static_cast<int>(state.range(0));
    const int w = W - 64;
    benchpair::RunPair(
        state, [&] { BitBlt(dst.dc, 16, 0, w, H, src.dc, 16 + shift, 0, SRCCOPY); },
        [&] { std::memcpy(dst.bits, src.bits, static_cast<std::size_t>(w) * H * 4); });
}
BENCHMARK(BM_BitBltRowsPair)
    ->Arg(0)
    ->Arg(4)
    ->Arg(36)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// SRCCOPY of `state.range(0)` pixels of every row, to column `range(1)` from
// column `range(2)`, against memcpy of the same rows one at a time.
void BM_BitBltPartRowsPair(benchmark::State& state) {
    Surface src, dst;
    const int w = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1)),
              from = static_cast<int>(state.range(2));
    benchpair::RunPair(
        state, [&] { BitBlt(dst.dc, to, 0, w, H, src.dc, from, 0, SRCCOPY); },
        [&] {
            auto* d = static_cast<uint32_t*>(dst.bits);
            const auto* s = static_cast<const uint32_t*>(src.bits);
            for (int y = 0; y < H; ++y)
                std::memcpy(d + static_cast<std::size_t>(y) * W + to,
                            s + static_cast<std::size_t>(y) * W + from, static_cast<std::size_t>(w) * 4);
        });
}
BENCHMARK(BM_BitBltPartRowsPair)
    ->Args({1853, 16, 16})
    ->Args({1853, 1, 1})
    ->Args({1853, 3, 8})
    ->Args({1853, 7, 0})
    ->Args({1853, 5, 62})
    ->Args({1001, 1, 5})
    ->Args({1001, 16, 16})
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// Per-pixel alpha, unstretched, the source a mix of opaque, clear and
// half-transparent pixels.
void BM_AlphaBlendPair(benchmark::State& state) {
    Surface src, dst;
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    benchpair::RunPair(
        state, [&] { AlphaBlend(dst.dc, 0, 0, W, H, src.dc, 0, 0, W, H, bf); },
        [&] { std::memcpy(dst.bits, src.bits, FrameBytes); });
}
BENCHMARK(BM_AlphaBlendPair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// A 1280 x 720 picture stretched to the whole DIB (COLORONCOLOR).
void BM_StretchBltPair(benchmark::State& state) {
    Surface src, dst;
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    benchpair::RunPair(
        state, [&] { StretchBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, 1280, 720, SRCCOPY); },
        [&] { std::memcpy(dst.bits, src.bits, FrameBytes); });
}
BENCHMARK(BM_StretchBltPair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// A 4048 x 2277 picture stretched to a 6072 x 3416 DIB (COLORONCOLOR), against
// a memcpy of the destination's bytes.
void BM_StretchBltLargePair(benchmark::State& state) {
    constexpr int LW = 6072, LH = 3416;
    Surface src(4048, 2277), dst(LW, LH), copy(LW, LH);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    benchpair::RunPair(
        state, [&] { StretchBlt(dst.dc, 0, 0, LW, LH, src.dc, 0, 0, 4048, 2277, SRCCOPY); },
        [&] { std::memcpy(dst.bits, copy.bits, static_cast<std::size_t>(LW) * LH * 4); });
}
BENCHMARK(BM_StretchBltLargePair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// A horizontal gradient over the whole DIB.
void BM_GradientFillPair(benchmark::State& state) {
    Surface src, dst;
    TRIVERTEX v[2] = {{0, 0, 0x1000, 0x8000, 0xFF00, 0}, {W, H, 0xFF00, 0x2000, 0x0000, 0}};
    GRADIENT_RECT r{0, 1};
    benchpair::RunPair(
        state, [&] { GradientFill(dst.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H); },
        [&] { std::memcpy(dst.bits, src.bits, FrameBytes); });
}
BENCHMARK(BM_GradientFillPair)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

} // namespace
