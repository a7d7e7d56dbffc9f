// Raster operations, stretching, alpha blending and keyed copies.
//
// Every blit has a general path, one pixel at a time through the bitmaps'
// pixel accessors, which serves every format, and fast paths for 32-bit
// bitmaps that work on rows: SRCCOPY copies rows (a block of whole contiguous
// rows in one call), the other raster operations with a solid or no pattern
// run one loop the compiler vectorises, and blending runs the vector loops of
// RowKernels.h. The fast paths give the general path's pixels exactly.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/base/Untraced.h"
#include "platform/gdi/raster/Raster.h"
#include "platform/gdi/raster/RowKernels.h"

namespace gdi {

using raster::Clip;
using raster::ForEachSpan;

namespace {

bool NeedsSource(uint8_t code) {
    return (((code >> 2) ^ code) & 0x33) != 0;
}
bool NeedsPattern(uint8_t code) {
    return (((code >> 4) ^ code) & 0x0F) != 0;
}
bool NeedsDest(uint8_t code) {
    return (((code >> 1) ^ code) & 0x55) != 0;
}

// Source pixel count along one axis of a stretch: destination index -> source index.
int32_t MapIndex(int32_t i, int32_t dstLen, int32_t srcLen) {
    return static_cast<int32_t>((static_cast<int64_t>(2 * i + 1) * srcLen) /
                                (2 * static_cast<int64_t>(dstLen)));
}

// A source with constant alpha K over the destination, as the image
// library's tables do it: k = 255 − a × K \ 255, then (d × k + s × K) \ 255.
inline Pixel OverConstant(Pixel s, Pixel d, uint32_t constant) {
    uint32_t k = 255 - (PixelA(s) * constant) / 255;
    auto ch = [&](uint32_t sc, uint32_t dc) {
        uint32_t v = (dc * k + sc * constant) / 255;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    };
    return MakePixel(ch(PixelA(s), PixelA(d)), ch(PixelR(s), PixelR(d)), ch(PixelG(s), PixelG(d)),
                     ch(PixelB(s), PixelB(d)));
}

// --- BitBlt ----------------------------------------------------------------------

// What one blit works on, clipped: target pixel (x, y) takes source pixel
// (x + offX, y + offY).
struct BlitJob {
    Bitmap& target;
    const Bitmap* source; // null when the code ignores the source
    const Region& clip;
    int32_t offX, offY;
    uint8_t code;
    bool usePat, useDst;
};

// A raster operation on 32-bit pixels with a fixed pattern colour P, as four
// masks: result = ¬s¬d·m0 + ¬s·d·m1 + s¬d·m2 + s·d·m3, where mk takes, bit by
// bit, the code's entry for (P's bit, s, d). Alpha follows the general path:
// the destination's where the code reads it, else the source's, else 255.
struct RopMasks {
    uint32_t m[4];
    uint32_t dstAlpha, srcAlpha, opaque;
};

RopMasks MasksFor(uint8_t code, uint32_t pattern, bool useSrc, bool useDst) {
    RopMasks r{};
    for (int k = 0; k < 4; ++k) {
        uint32_t withP = (code >> (4 + k)) & 1 ? pattern : 0;
        uint32_t withoutP = (code >> k) & 1 ? ~pattern : 0;
        r.m[k] = withP | withoutP;
    }
    r.dstAlpha = useDst ? 0xFF000000u : 0;
    r.srcAlpha = !useDst && useSrc ? 0xFF000000u : 0;
    r.opaque = !useDst && !useSrc ? 0xFF000000u : 0;
    return r;
}

// One row of a raster operation; dst and src do not overlap.
template <bool WithSource>
void RopRow(Pixel* __restrict dst, const Pixel* __restrict src, int32_t n, const RopMasks& k) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t s = WithSource ? src[i] : 0, d = dst[i];
        const uint32_t r = (~s & ~d & k.m[0]) | (~s & d & k.m[1]) | (s & ~d & k.m[2]) | (s & d & k.m[3]);
        dst[i] = (r & 0x00FFFFFFu) | (d & k.dstAlpha) | (s & k.srcAlpha) | k.opaque;
    }
}

// The pattern's colour where it is one colour for the whole blit.
std::optional<COLORREF> SolidPattern(const Fill& f) {
    if (f.kind == FillKind::Null)
        return 0;
    if (f.kind == FillKind::Pattern && f.pattern)
        return std::nullopt;
    return f.color & 0xFFFFFF;
}

// 32-bit target, 32-bit or no source, a solid or no pattern. False when the
// blit is not one of these.
bool FastBlit(const BlitJob& j, const PainterState& state) {
    Bitmap& t = j.target;
    const Bitmap* s = j.source;
    if (t.BitsPerPixel() != 32 || (s && s->BitsPerPixel() != 32))
        return false;
    const bool same = s == &t;
    const raster::SpanOrder order = same ? raster::CopyOrder(t, {j.offX, j.offY}) : raster::MemoryOrder(t);

    if (j.code == 0xCC) {
        // SRCCOPY. Whole rows of two bitmaps with gapless rows in the same
        // order lie in one block of memory each: one copy.
        const Rect box = j.clip.Bounds();
        const std::size_t rowBytes = static_cast<std::size_t>(t.Width()) * 4;
        if (j.clip.IsRectangle() && box.left == 0 && box.right == t.Width() && j.offX == 0 &&
            s->Width() == t.Width() && static_cast<std::size_t>(t.Stride()) == rowBytes &&
            s->Stride() == t.Stride() && s->Order() == t.Order()) {
            const int32_t first = t.Order() == RowOrder::TopDown ? box.top : box.bottom - 1;
            std::memmove(t.Row(first), s->Row(first + j.offY),
                         rowBytes * static_cast<std::size_t>(box.Height()));
            return true;
        }
        const raster::CopyLoop copy = raster::CopyLoopOf();
        ForEachSpan(j.clip, order, [&](int32_t y, int32_t a, int32_t b) {
            Pixel* to = t.Row32(y) + a;
            const Pixel* from = s->Row32(y + j.offY) + a + j.offX;
            if (to != from)
                copy(to, from, static_cast<std::size_t>(b - a));
        });
        return true;
    }

    const std::optional<COLORREF> pattern = j.usePat ? SolidPattern(state.fill) : COLORREF{0};
    if (!pattern)
        return false;
    const RopMasks masks =
        MasksFor(j.code, PixelFromColorRef(*pattern) & 0x00FFFFFFu, s != nullptr, j.useDst);
    if (!s) {
        ForEachSpan(j.clip, order, [&](int32_t y, int32_t a, int32_t b) {
            RopRow<false>(t.Row32(y) + a, nullptr, b - a, masks);
        });
        return true;
    }
    // Within one row of one bitmap the source run may overlap the destination
    // run: it is read into a buffer first.
    thread_local std::vector<Pixel> buffer;
    ForEachSpan(j.clip, order, [&](int32_t y, int32_t a, int32_t b) {
        const Pixel* from = s->Row32(y + j.offY) + a + j.offX;
        if (same && j.offY == 0) {
            buffer.assign(from, from + (b - a));
            from = buffer.data();
        }
        RopRow<true>(t.Row32(y) + a, from, b - a, masks);
    });
    return true;
}

// One pixel at a time in COLORREF-like bits, for every format.
void GeneralBlit(const BlitJob& j, const PainterState& state, COLORREF srcBkColor) {
    Bitmap& t = j.target;
    const bool dstMono = t.IsMonochrome();
    const bool srcMono = j.source && j.source->IsMonochrome();
    std::unique_ptr<Bitmap> copy;
    const Bitmap* src = j.source;
    if (src == &t) {
        copy = src->Clone();
        if (!copy)
            return;
        src = copy.get();
    }
    const uint32_t srcBkBits = srcBkColor & 0xFFFFFF;
    auto sourceBits = [&](int32_t x, int32_t y, uint8_t& alpha) -> uint32_t {
        if (srcMono) {
            uint32_t bit = src->GetIndex(x, y);
            alpha = 255;
            if (dstMono)
                return bit ? 0xFFFFFF : 0;
            // Monochrome to colour: 0 takes the text colour, 1 the back colour.
            return (bit ? state.bkColor : state.textColor) & 0xFFFFFF;
        }
        Pixel p = src->GetPixel(x, y);
        alpha = PixelA(p);
        COLORREF c = ColorRefFromPixel(p);
        if (dstMono)
            return c == srcBkBits ? 0xFFFFFF : 0; // colour to mono by the back colour
        return c;
    };
    auto patternBits = [&](int32_t x, int32_t y) -> uint32_t {
        const Fill& f = state.fill;
        COLORREF c = f.kind == FillKind::Null                   ? 0
                     : f.kind == FillKind::Pattern && f.pattern ? raster::PatternColor(f, state, x, y)
                                                                : f.color;
        if (dstMono)
            return t.NearestIndex(PixelFromColorRef(c)) ? 0xFFFFFF : 0;
        return c & 0xFFFFFF;
    };
    ForEachSpan(j.clip, raster::MemoryOrder(t), [&](int32_t y, int32_t a, int32_t b) {
        for (int32_t x = a; x < b; ++x) {
            uint8_t sa = 255;
            uint32_t sv = src ? sourceBits(x + j.offX, y + j.offY, sa) : 0;
            uint32_t pv = j.usePat ? patternBits(x, y) : 0;
            if (dstMono) {
                uint32_t dv = j.useDst ? (t.GetIndex(x, y) ? 0xFFFFFF : 0) : 0;
                uint32_t r = Rop3Apply(j.code, pv, sv, dv);
                t.SetIndex(x, y, r & 1);
                continue;
            }
            Pixel dp = j.useDst ? t.GetPixel(x, y) : 0;
            uint32_t dv = ColorRefFromPixel(dp);
            uint32_t r = Rop3Apply(j.code, pv, sv, dv) & 0xFFFFFF;
            uint8_t alpha = j.useDst ? PixelA(dp) : (src && !srcMono ? sa : 255);
            if (t.BitsPerPixel() == 32) {
                t.Row32(y)[x] = MakePixel(alpha, GetRValue(r), GetGValue(r), GetBValue(r));
            } else {
                t.SetPixel(x, y, PixelFromColorRef(r));
            }
        }
    });
}

} // namespace

void Painter::Blit(Rect dst, const Bitmap* source, Point srcOrigin, uint32_t rop3, COLORREF srcBkColor,
                   COLORREF /*srcTextColor*/) {
    const uint8_t code = static_cast<uint8_t>(rop3 >> 16);
    const bool useSrc = NeedsSource(code) && source;
    if (NeedsSource(code) && !source)
        return;

    Rect d = dst.Offset(state_.origin.x, state_.origin.y);
    Point s = srcOrigin;
    if (useSrc) {
        // Keep to the source's pixels.
        int32_t dl = std::max(0, -s.x), dt = std::max(0, -s.y);
        d.left += dl;
        s.x += dl;
        d.top += dt;
        s.y += dt;
        d.right = std::min(d.right, d.left + (source->Width() - s.x));
        d.bottom = std::min(d.bottom, d.top + (source->Height() - s.y));
    }
    Clip clip(ClipWithin(d));
    if (clip.region.IsEmpty())
        return;
    const BlitJob job{*target_, useSrc ? source : nullptr, clip.region,    s.x - d.left, s.y - d.top,
                      code,     NeedsPattern(code),        NeedsDest(code)};
    if (paths_ == RasterPaths::Fast && FastBlit(job, state_))
        return;
    GeneralBlit(job, state_, srcBkColor);
}

namespace {

// How a stretch joins the source pixels that fall on one destination pixel
// when it shrinks: the stretch mode's rule. Nearest takes the one pixel under
// the destination pixel's centre (COLORONCOLOR, and every mode where nothing
// shrinks); Average is HALFTONE's mean; And keeps black (BLACKONWHITE), Or
// keeps white (WHITEONBLACK).
enum class Reduce { Nearest, Average, And, Or };

// The source pixels [first, last) each destination pixel of one axis takes,
// cut to the source bitmap (empty where the stretch reads outside it).
struct AxisMap {
    std::vector<int32_t> first, last;
};

// `block`: the whole run of source pixels under the destination pixel;
// otherwise the one under its centre.
AxisMap MapAxis(int32_t from, int32_t to, int32_t dstStart, int32_t dstLen, bool mirror, int32_t srcStart,
                int32_t srcLen, int32_t srcLimit, bool block) {
    AxisMap m;
    const std::size_t n = static_cast<std::size_t>(to - from);
    m.first.resize(n);
    m.last.resize(n);
    for (int32_t v = from; v < to; ++v) {
        int32_t i = v - dstStart;
        if (mirror)
            i = dstLen - 1 - i;
        int32_t a, b;
        if (block) {
            a = static_cast<int32_t>(static_cast<int64_t>(i) * srcLen / dstLen);
            b = std::max(a + 1, static_cast<int32_t>(static_cast<int64_t>(i + 1) * srcLen / dstLen));
        } else {
            a = MapIndex(i, dstLen, srcLen);
            b = a + 1;
        }
        a = std::clamp(srcStart + a, 0, srcLimit);
        b = std::clamp(srcStart + b, 0, srcLimit);
        m.first[static_cast<std::size_t>(v - from)] = a;
        m.last[static_cast<std::size_t>(v - from)] = std::max(a, b);
    }
    return m;
}

// Fills `out` (the visible destination) from the source through `read(x, y)`,
// which gives a pixel, or an index for a monochrome source.
// Rows go in the order `out` keeps them in memory.
template <class Read>
void Resample(Bitmap& out, const AxisMap& xs, const AxisMap& ys, Reduce reduce, Read&& read) {
    const bool mono = out.IsMonochrome();
    const bool upward = out.Order() == RowOrder::BottomUp;
    for (int32_t k = 0; k < out.Height(); ++k) {
        const int32_t ty = upward ? out.Height() - 1 - k : k;
        const int32_t y0 = ys.first[static_cast<std::size_t>(ty)], y1 = ys.last[static_cast<std::size_t>(ty)];
        if (y0 == y1)
            continue;
        for (int32_t tx = 0; tx < out.Width(); ++tx) {
            const int32_t x0 = xs.first[static_cast<std::size_t>(tx)],
                          x1 = xs.last[static_cast<std::size_t>(tx)];
            if (x0 == x1)
                continue;
            uint32_t v = 0;
            switch (reduce) {
            case Reduce::Nearest:
                v = read(x0, y0);
                break;
            case Reduce::Average: {
                uint32_t sum[4] = {0, 0, 0, 0};
                for (int32_t y = y0; y < y1; ++y) {
                    for (int32_t x = x0; x < x1; ++x) {
                        Pixel p = read(x, y);
                        sum[0] += PixelA(p);
                        sum[1] += PixelR(p);
                        sum[2] += PixelG(p);
                        sum[3] += PixelB(p);
                    }
                }
                const uint32_t n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
                v = MakePixel(
                    static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                    static_cast<uint8_t>((sum[2] + n / 2) / n), static_cast<uint8_t>((sum[3] + n / 2) / n));
                break;
            }
            case Reduce::And:
            case Reduce::Or: {
                v = reduce == Reduce::And ? ~0u : 0u;
                for (int32_t y = y0; y < y1; ++y) {
                    for (int32_t x = x0; x < x1; ++x)
                        v = reduce == Reduce::And ? v & read(x, y) : v | read(x, y);
                }
                break;
            }
            }
            if (mono)
                out.SetIndex(tx, ty, v & 1);
            else
                out.Row32(ty)[tx] = v;
        }
    }
}

// The mean pixel of channel sums (blue, green, red, alpha) over [q, end), n
// source pixels in all, rounded half up.
template <class Sum>
FERLAN_UNTRACED Pixel MeanOfSums(const Sum* q, const Sum* end, uint64_t n) {
    uint64_t c[4] = {0, 0, 0, 0};
    for (; q != end; q += 4)
        c[0] += q[0], c[1] += q[1], c[2] += q[2], c[3] += q[3];
    return MakePixel(static_cast<uint8_t>((c[3] + n / 2) / n), static_cast<uint8_t>((c[2] + n / 2) / n),
                     static_cast<uint8_t>((c[1] + n / 2) / n), static_cast<uint8_t>((c[0] + n / 2) / n));
}

// HALFTONE's mean, as Resample gives it, from a 32-bit or 8-bit source with
// every source pixel read once for each target row: the rows under a target
// row are summed column by column through the vector loops (8-bit rows
// turned into colours first), and each target pixel adds up its run of those
// sums. Target rows that take the same source rows are copied.
void AverageRuns(Bitmap& out, const AxisMap& xs, const AxisMap& ys, const Bitmap& source) {
    int32_t c0 = source.Width(), c1 = 0; // the source columns any target pixel reads
    for (std::size_t i = 0; i < xs.first.size(); ++i) {
        if (xs.first[i] == xs.last[i])
            continue;
        c0 = std::min(c0, xs.first[i]);
        c1 = std::max(c1, xs.last[i]);
    }
    if (c0 >= c1)
        return;
    // The pixel of each index, as GetPixel gives it.
    std::array<Pixel, 256> palette{};
    const bool indexed = source.BitsPerPixel() == 8;
    if (indexed) {
        const std::vector<uint32_t>& table = source.ColorTable();
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = 0xFF000000u | (i < table.size() ? table[i] : 0);
    }
    const std::size_t span = static_cast<std::size_t>(c1 - c0);
    // Sums of up to 2^24 rows stay below 2^32; more rows add up in 64 bits.
    constexpr int32_t rowsAtOnce = int32_t{1} << 24;
    std::vector<uint32_t> part(4 * span);
    std::vector<uint64_t> total;
    std::vector<Pixel> colours(indexed ? span : 0);
    const bool upward = out.Order() == RowOrder::BottomUp;
    int32_t lastRow = -1, lastY0 = 0, lastY1 = 0;
    for (int32_t k = 0; k < out.Height(); ++k) {
        const int32_t ty = upward ? out.Height() - 1 - k : k;
        const int32_t y0 = ys.first[static_cast<std::size_t>(ty)], y1 = ys.last[static_cast<std::size_t>(ty)];
        if (y0 == y1)
            continue;
        Pixel* row = out.Row32(ty);
        if (lastRow >= 0 && y0 == lastY0 && y1 == lastY1) {
            std::memcpy(row, out.Row32(lastRow), static_cast<std::size_t>(out.Width()) * sizeof(Pixel));
            continue;
        }
        lastRow = ty, lastY0 = y0, lastY1 = y1;
        const bool wide = y1 - y0 > rowsAtOnce;
        if (wide)
            total.assign(4 * span, 0);
        for (int32_t y = y0; y < y1;) {
            const int32_t end = y1 - y <= rowsAtOnce ? y1 : y + rowsAtOnce;
            std::fill(part.begin(), part.end(), 0u);
            for (; y < end; ++y) {
                if (indexed) {
                    raster::MapIndices(colours.data(), source.Row(y) + c0, palette.data(), span);
                    raster::SumChannels(part.data(), colours.data(), span);
                } else {
                    raster::SumChannels(part.data(), source.Row32(y) + c0, span);
                }
            }
            if (wide)
                for (std::size_t i = 0; i < total.size(); ++i)
                    total[i] += part[i];
        }
        const uint64_t rows = static_cast<uint64_t>(y1 - y0);
        for (int32_t tx = 0; tx < out.Width(); ++tx) {
            const int32_t x0 = xs.first[static_cast<std::size_t>(tx)],
                          x1 = xs.last[static_cast<std::size_t>(tx)];
            if (x0 == x1)
                continue;
            const std::size_t from = 4 * static_cast<std::size_t>(x0 - c0),
                              to = 4 * static_cast<std::size_t>(x1 - c0);
            const uint64_t n = static_cast<uint64_t>(x1 - x0) * rows;
            row[tx] = wide ? MeanOfSums(total.data() + from, total.data() + to, n)
                           : MeanOfSums(part.data() + from, part.data() + to, n);
        }
    }
}

} // namespace

void Painter::StretchBlit(Point dstOrigin, Size dstSize, const Bitmap& source, Point srcOrigin, Size srcSize,
                          uint32_t rop3, COLORREF srcBkColor) {
    if (dstSize.cx == 0 || dstSize.cy == 0 || srcSize.cx == 0 || srcSize.cy == 0)
        return;
    // A negative extent covers origin + extent + 1 .. origin and mirrors.
    bool mirrorX = (dstSize.cx < 0) != (srcSize.cx < 0);
    bool mirrorY = (dstSize.cy < 0) != (srcSize.cy < 0);
    int32_t dw = std::abs(dstSize.cx), dh = std::abs(dstSize.cy);
    int32_t sw = std::abs(srcSize.cx), sh = std::abs(srcSize.cy);
    int32_t dl = dstSize.cx < 0 ? dstOrigin.x + dstSize.cx + 1 : dstOrigin.x;
    int32_t dt = dstSize.cy < 0 ? dstOrigin.y + dstSize.cy + 1 : dstOrigin.y;
    int32_t sl = srcSize.cx < 0 ? srcOrigin.x + srcSize.cx + 1 : srcOrigin.x;
    int32_t st = srcSize.cy < 0 ? srcOrigin.y + srcSize.cy + 1 : srcOrigin.y;
    Rect dst = Rect::FromSize(dl, dt, dw, dh);
    if (!mirrorX && !mirrorY && dw == sw && dh == sh) {
        Blit(dst, &source, {sl, st}, rop3, srcBkColor);
        return;
    }
    // Only the visible part is sampled.
    Rect visible = dst.Intersect(ClipBox());
    if (visible.IsEmpty())
        return;
    const bool mono = source.IsMonochrome();
    // The rows of the copy run the way the source rows it reads lie in memory.
    const RowOrder order =
        (source.Order() == RowOrder::BottomUp) != mirrorY ? RowOrder::BottomUp : RowOrder::TopDown;
    const bool shrinkX = sw > dw, shrinkY = sh > dh;
    Reduce reduce = Reduce::Nearest;
    if (shrinkX || shrinkY) {
        switch (state_.stretchMode) {
        case StretchMode::Halftone:
            reduce = mono ? Reduce::Nearest : Reduce::Average;
            break;
        case StretchMode::BlackOnWhite:
            reduce = Reduce::And;
            break;
        case StretchMode::WhiteOnBlack:
            reduce = Reduce::Or;
            break;
        case StretchMode::ColorOnColor:
            break;
        }
    }
    // HALFTONE averages whole runs on both axes; the boolean modes join the
    // pixels of a shrinking axis only, and repeat those of a growing one.
    const bool blockX = reduce == Reduce::Average || (reduce != Reduce::Nearest && shrinkX);
    const bool blockY = reduce == Reduce::Average || (reduce != Reduce::Nearest && shrinkY);
    const AxisMap xs = MapAxis(visible.left, visible.right, dl, dw, mirrorX, sl, sw, source.Width(), blockX);
    const AxisMap ys = MapAxis(visible.top, visible.bottom, dt, dh, mirrorY, st, sh, source.Height(), blockY);
    const bool fast32 = paths_ == RasterPaths::Fast && source.BitsPerPixel() == 32;
    if (fast32 && reduce == Reduce::Nearest && static_cast<uint8_t>(rop3 >> 16) == 0xCC &&
        target_->BitsPerPixel() == 32 && &source != target_) {
        // Straight into the target: each visible pixel takes its source pixel,
        // or 0 where the stretch reads outside the source (as the copy would).
        const Point o = state_.origin;
        Clip clip(ClipWithin(visible.Offset(o.x, o.y)));
        const int32_t left = visible.left + o.x, top = visible.top + o.y;
        std::pair<int32_t, int32_t> columnsIn{0, 0};
        for (std::size_t i = 0; i < xs.first.size(); ++i) {
            if (xs.first[i] == xs.last[i])
                continue;
            if (columnsIn.first == columnsIn.second)
                columnsIn.first = static_cast<int32_t>(i);
            columnsIn.second = static_cast<int32_t>(i) + 1;
        }
        // A growing stretch reads one source row for several target rows: the
        // span just written for the same source row and columns is copied.
        struct Written {
            int32_t y = 0, a = 0, b = 0, sourceRow = -1;
        } last;
        ForEachSpan(clip.region, raster::MemoryOrder(*target_), [&](int32_t y, int32_t a, int32_t b) {
            Pixel* out = target_->Row32(y);
            const std::size_t ty = static_cast<std::size_t>(y - top);
            if (ys.first[ty] == ys.last[ty]) {
                std::fill(out + a, out + b, Pixel{0});
                return;
            }
            if (last.sourceRow == ys.first[ty] && last.a == a && last.b == b && std::abs(last.y - y) == 1) {
                std::memcpy(out + a, target_->Row32(last.y) + a,
                            static_cast<std::size_t>(b - a) * sizeof(Pixel));
                last.y = y;
                return;
            }
            last = {y, a, b, ys.first[ty]};
            // The columns that read inside the source are one run [inA, inB).
            const int32_t inA = std::clamp(columnsIn.first + left, a, b),
                          inB = std::clamp(columnsIn.second + left, inA, b);
            std::fill(out + a, out + inA, Pixel{0});
            std::fill(out + inB, out + b, Pixel{0});
            const int32_t* column = xs.first.data() - left;
            raster::GatherPixels(out + inA, source.Row32(ys.first[ty]),
                                 static_cast<std::size_t>(source.Width()), column + inA,
                                 static_cast<std::size_t>(inB - inA));
        });
        return;
    }
    // Every other path samples into a copy of the visible part first.
    std::unique_ptr<Bitmap> tmp = Bitmap::Create(visible.Width(), visible.Height(), mono ? 1 : 32, order);
    if (!tmp)
        return;
    if (mono) {
        Resample(*tmp, xs, ys, reduce, [&](int32_t x, int32_t y) { return source.GetIndex(x, y); });
    } else if (paths_ == RasterPaths::Fast && reduce == Reduce::Average &&
               (source.BitsPerPixel() == 32 || source.BitsPerPixel() == 8)) {
        AverageRuns(*tmp, xs, ys, source);
    } else if (fast32) {
        Resample(*tmp, xs, ys, reduce, [&](int32_t x, int32_t y) { return source.Row32(y)[x]; });
    } else {
        Resample(*tmp, xs, ys, reduce, [&](int32_t x, int32_t y) { return source.GetPixel(x, y); });
    }
    Blit(visible, tmp.get(), {0, 0}, rop3, srcBkColor);
}

void Painter::AlphaBlend(Rect dst, const Bitmap& source, Rect src, BlendOptions blend) {
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    Rect d = dst.Offset(state_.origin.x, state_.origin.y);
    Clip clip(ClipWithin(d));
    if (clip.region.IsEmpty())
        return;
    Bitmap& t = *target_;
    const uint32_t ca = blend.constantAlpha;
    const bool same = dst.Width() == src.Width() && dst.Height() == src.Height();
    // Rows of two 32-bit bitmaps, the source rectangle inside its bitmap.
    const bool fast = paths_ == RasterPaths::Fast && t.BitsPerPixel() == 32 && source.BitsPerPixel() == 32 &&
                      &source != target_ && src.Intersect(source.Bounds()) == src;
    // Source column of each visible destination column.
    const int32_t left = clip.box.left;
    std::vector<int32_t> xmap(static_cast<std::size_t>(clip.box.Width()));
    for (int32_t x = left; x < clip.box.right; ++x) {
        const int32_t i = x - d.left;
        xmap[static_cast<std::size_t>(x - left)] =
            src.left + (same ? i : MapIndex(i, d.Width(), src.Width()));
    }
    const uint32_t alphaOr = blend.perPixelAlpha ? 0u : 0xFF000000u;
    ForEachSpan(clip.region, raster::MemoryOrder(t), [&](int32_t y, int32_t a, int32_t b) {
        const int32_t iy = y - d.top;
        const int32_t sy = src.top + (same ? iy : MapIndex(iy, d.Height(), src.Height()));
        if (sy < 0 || sy >= source.Height())
            return;
        if (fast) {
            const Pixel* srow = source.Row32(sy);
            Pixel* drow = t.Row32(y);
            if (same && blend.perPixelAlpha && ca == 255) {
                raster::BlendPixels(drow + a, srow + (a + src.left - d.left),
                                    static_cast<std::size_t>(b - a));
                return;
            }
            for (int32_t x = a; x < b; ++x) {
                Pixel s = srow[xmap[static_cast<std::size_t>(x - left)]] | alphaOr;
                drow[x] = ca == 255 ? raster::Over(s, drow[x]) : OverConstant(s, drow[x], ca);
            }
            return;
        }
        for (int32_t x = a; x < b; ++x) {
            int32_t sx = xmap[static_cast<std::size_t>(x - left)];
            if (sx < 0 || sx >= source.Width())
                continue;
            Pixel s = source.GetPixel(sx, sy) | alphaOr;
            Pixel dp = t.GetPixel(x, y);
            t.SetPixel(x, y, ca == 255 ? raster::Over(s, dp) : OverConstant(s, dp, ca));
        }
    });
}

void Painter::TransparentBlit(Rect dst, const Bitmap& source, Rect src, COLORREF transparent) {
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    Rect d = dst.Offset(state_.origin.x, state_.origin.y);
    Clip clip(ClipWithin(d));
    if (clip.region.IsEmpty())
        return;
    Bitmap& t = *target_;
    const uint32_t key = transparent & 0xFFFFFF;
    for (int32_t y = clip.box.top; y < clip.box.bottom; ++y) {
        int32_t sy = src.top + MapIndex(y - d.top, d.Height(), src.Height());
        if (sy < 0 || sy >= source.Height())
            continue;
        clip.Spans(y, clip.box.left, clip.box.right, [&](int32_t a, int32_t b) {
            for (int32_t x = a; x < b; ++x) {
                int32_t sx = src.left + MapIndex(x - d.left, d.Width(), src.Width());
                if (sx < 0 || sx >= source.Width())
                    continue;
                Pixel p = source.GetPixel(sx, sy);
                if ((ColorRefFromPixel(p) & 0xFFFFFF) == key)
                    continue;
                t.SetPixel(x, y, p | 0xFF000000u);
            }
        });
    }
}

} // namespace gdi
