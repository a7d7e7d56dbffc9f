// Raster operations, stretching, alpha blending and keyed copies.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gdi/raster/Raster.h"

namespace gdi {

using raster::Clip;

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

// x × a / 255 truncated, on the two channels of 0x00XX00YY at once: the
// blending tables of the image library truncate, and AlphaBlend agrees with them.
inline uint32_t MulPairTrunc(uint32_t pair, uint32_t a) {
    uint32_t t = pair * a;
    return ((t + 0x00010001u + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline Pixel MulPixelTrunc(Pixel p, uint32_t a) {
    return MulPairTrunc(p & 0x00FF00FFu, a) | (MulPairTrunc((p >> 8) & 0x00FF00FFu, a) << 8);
}

// Premultiplied source over destination: s + d × (255 − sa) \ 255 per channel,
// saturated for sources whose colour exceeds their alpha.
inline Pixel Over(Pixel s, Pixel d) {
    uint32_t sa = s >> 24;
    // Branch-free: an opaque source scales d by 0, a clear one by 255 (exact).
    Pixel scaled = MulPixelTrunc(d, 255 - sa);
    uint32_t lo = (s & 0x00FF00FFu) + (scaled & 0x00FF00FFu);
    uint32_t hi = ((s >> 8) & 0x00FF00FFu) + ((scaled >> 8) & 0x00FF00FFu);
    if ((lo | hi) & 0x01000100u) {
        // Only reached by colour above alpha: clamp each channel.
        auto clampPair = [](uint32_t v) {
            if (v & 0x0100u)
                v = (v & 0xFFFF0000u) | 0xFFu;
            if (v & 0x01000000u)
                v = (v & 0x0000FFFFu) | 0x00FF0000u;
            return v & 0x00FF00FFu;
        };
        lo = clampPair(lo);
        hi = clampPair(hi);
    }
    return lo | (hi << 8);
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

// One row of unstretched premultiplied blending, without branches so that the
// compiler can vectorise it; the same values as Over().
void BlendRow(Pixel* __restrict dst, const Pixel* __restrict src, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; the same truncation as
    // MulPairTrunc and a saturating add, so the results equal the scalar path's.
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c1 = _mm_set1_epi16(1);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        __m128i inv = _mm_sub_epi16(c255, a);
        __m128i invLo = _mm_unpacklo_epi32(inv, inv);
        __m128i invHi = _mm_unpackhi_epi32(inv, inv);
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invLo);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invHi);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, c1), _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, c1), _mm_srli_epi16(hi, 8)), 8);
        __m128i r = _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
#endif
    for (; i < n; ++i)
        dst[i] = Over(src[i], dst[i]);
}

} // namespace

void Painter::Blit(Rect dst, const Bitmap* source, Point srcOrigin, uint32_t rop3, COLORREF srcBkColor,
                   COLORREF /*srcTextColor*/) {
    const uint8_t code = static_cast<uint8_t>(rop3 >> 16);
    const bool useSrc = NeedsSource(code) && source;
    const bool usePat = NeedsPattern(code);
    const bool useDst = NeedsDest(code);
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
    Rect vis = d.Intersect(target_->Bounds());
    if (vis.IsEmpty())
        return;
    Clip clip(state_.clip ? state_.clip->Intersect(vis) : Region(vis));
    if (clip.region.IsEmpty())
        return;
    const int32_t offX = s.x - d.left, offY = s.y - d.top;

    Bitmap& t = *target_;
    const bool dstMono = t.IsMonochrome();
    const bool srcMono = useSrc && source->IsMonochrome();

    // SRCCOPY between 32-bit bitmaps: rows of memory.
    if (code == 0xCC && t.BitsPerPixel() == 32 && source->BitsPerPixel() == 32) {
        const bool same = source == target_;
        bool bottomUp = same && offY < 0;
        for (int32_t i = 0; i < clip.box.Height(); ++i) {
            int32_t y = bottomUp ? clip.box.bottom - 1 - i : clip.box.top + i;
            clip.Spans(y, clip.box.left, clip.box.right, [&](int32_t a, int32_t b) {
                std::memmove(t.Row32(y) + a, source->Row32(y + offY) + a + offX,
                             static_cast<std::size_t>(b - a) * 4);
            });
        }
        return;
    }

    // General path, one pixel at a time in COLORREF-like bits.
    std::unique_ptr<Bitmap> copy;
    const Bitmap* src = source;
    if (useSrc && source == target_) {
        copy = source->Clone();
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
            return (bit ? state_.bkColor : state_.textColor) & 0xFFFFFF;
        }
        Pixel p = src->GetPixel(x, y);
        alpha = PixelA(p);
        COLORREF c = ColorRefFromPixel(p);
        if (dstMono)
            return c == srcBkBits ? 0xFFFFFF : 0; // colour to mono by the back colour
        return c;
    };
    auto patternBits = [&](int32_t x, int32_t y) -> uint32_t {
        const Fill& f = state_.fill;
        COLORREF c = f.kind == FillKind::Null                   ? 0
                     : f.kind == FillKind::Pattern && f.pattern ? raster::PatternColor(f, state_, x, y)
                                                                : f.color;
        if (dstMono)
            return t.NearestIndex(PixelFromColorRef(c)) ? 0xFFFFFF : 0;
        return c & 0xFFFFFF;
    };

    for (int32_t y = clip.box.top; y < clip.box.bottom; ++y) {
        clip.Spans(y, clip.box.left, clip.box.right, [&](int32_t a, int32_t b) {
            for (int32_t x = a; x < b; ++x) {
                uint8_t sa = 255;
                uint32_t sv = useSrc ? sourceBits(x + offX, y + offY, sa) : 0;
                uint32_t pv = usePat ? patternBits(x, y) : 0;
                if (dstMono) {
                    uint32_t dv = useDst ? (t.GetIndex(x, y) ? 0xFFFFFF : 0) : 0;
                    uint32_t r = Rop3Apply(code, pv, sv, dv);
                    t.SetIndex(x, y, r & 1);
                    continue;
                }
                Pixel dp = useDst ? t.GetPixel(x, y) : 0;
                uint32_t dv = ColorRefFromPixel(dp);
                uint32_t r = Rop3Apply(code, pv, sv, dv) & 0xFFFFFF;
                uint8_t alpha = useDst ? PixelA(dp) : (useSrc && !srcMono ? sa : 255);
                if (t.BitsPerPixel() == 32) {
                    t.Row32(y)[x] = MakePixel(alpha, GetRValue(r), GetGValue(r), GetBValue(r));
                } else {
                    t.SetPixel(x, y, PixelFromColorRef(r));
                }
            }
        });
    }
}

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
    std::unique_ptr<Bitmap> tmp = mono ? Bitmap::Create(visible.Width(), visible.Height(), 1)
                                       : Bitmap::Create(visible.Width(), visible.Height(), 32);
    if (!tmp)
        return;
    const bool halftone = state_.stretchMode == StretchMode::Halftone && !mono;
    for (int32_t y = visible.top; y < visible.bottom; ++y) {
        int32_t iy = y - dt;
        if (mirrorY)
            iy = dh - 1 - iy;
        for (int32_t x = visible.left; x < visible.right; ++x) {
            int32_t ix = x - dl;
            if (mirrorX)
                ix = dw - 1 - ix;
            int32_t tx = x - visible.left, ty = y - visible.top;
            if (halftone && (sw > dw || sh > dh)) {
                // Average of the source pixels under the destination pixel.
                int32_t x0 = static_cast<int32_t>(static_cast<int64_t>(ix) * sw / dw);
                int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(static_cast<int64_t>(ix + 1) * sw / dw));
                int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(iy) * sh / dh);
                int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(static_cast<int64_t>(iy + 1) * sh / dh));
                uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
                for (int32_t yy = y0; yy < y1; ++yy) {
                    for (int32_t xx = x0; xx < x1; ++xx) {
                        int32_t px = sl + xx, py = st + yy;
                        if (px < 0 || py < 0 || px >= source.Width() || py >= source.Height())
                            continue;
                        Pixel p = source.GetPixel(px, py);
                        sum[0] += PixelA(p);
                        sum[1] += PixelR(p);
                        sum[2] += PixelG(p);
                        sum[3] += PixelB(p);
                        ++n;
                    }
                }
                if (n) {
                    tmp->Row32(ty)[tx] = MakePixel(static_cast<uint8_t>((sum[0] + n / 2) / n),
                                                   static_cast<uint8_t>((sum[1] + n / 2) / n),
                                                   static_cast<uint8_t>((sum[2] + n / 2) / n),
                                                   static_cast<uint8_t>((sum[3] + n / 2) / n));
                }
                continue;
            }
            int32_t px = sl + MapIndex(ix, dw, sw), py = st + MapIndex(iy, dh, sh);
            if (px < 0 || py < 0 || px >= source.Width() || py >= source.Height())
                continue;
            if (mono)
                tmp->SetIndex(tx, ty, source.GetIndex(px, py));
            else
                tmp->Row32(ty)[tx] = source.GetPixel(px, py);
        }
    }
    Blit(visible, tmp.get(), {0, 0}, rop3, srcBkColor);
}

void Painter::AlphaBlend(Rect dst, const Bitmap& source, Rect src, BlendOptions blend) {
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    Rect d = dst.Offset(state_.origin.x, state_.origin.y);
    Rect vis = d.Intersect(target_->Bounds());
    if (vis.IsEmpty())
        return;
    Clip clip(state_.clip ? state_.clip->Intersect(vis) : Region(vis));
    if (clip.region.IsEmpty())
        return;
    Bitmap& t = *target_;
    const uint32_t ca = blend.constantAlpha;
    const bool same = dst.Width() == src.Width() && dst.Height() == src.Height();
    const bool fast = t.BitsPerPixel() == 32 && source.BitsPerPixel() == 32;
    std::vector<int32_t> xmap(static_cast<std::size_t>(d.Width()));
    for (int32_t i = 0; i < d.Width(); ++i)
        xmap[static_cast<std::size_t>(i)] = src.left + (same ? i : MapIndex(i, d.Width(), src.Width()));
    for (int32_t y = clip.box.top; y < clip.box.bottom; ++y) {
        int32_t iy = y - d.top;
        int32_t sy = src.top + (same ? iy : MapIndex(iy, d.Height(), src.Height()));
        if (sy < 0 || sy >= source.Height())
            continue;
        clip.Spans(y, clip.box.left, clip.box.right, [&](int32_t a, int32_t b) {
            if (fast) {
                const Pixel* srow = source.Row32(sy);
                Pixel* drow = t.Row32(y);
                if (same && blend.perPixelAlpha && ca == 255) {
                    BlendRow(drow + a, srow + (a + src.left - d.left), b - a);
                    return;
                }
                const uint32_t alphaOr = blend.perPixelAlpha ? 0u : 0xFF000000u;
                for (int32_t x = a; x < b; ++x) {
                    Pixel s = srow[xmap[static_cast<std::size_t>(x - d.left)]] | alphaOr;
                    drow[x] = ca == 255 ? Over(s, drow[x]) : OverConstant(s, drow[x], ca);
                }
                return;
            }
            for (int32_t x = a; x < b; ++x) {
                int32_t sx = xmap[static_cast<std::size_t>(x - d.left)];
                if (sx < 0 || sx >= source.Width())
                    continue;
                Pixel s = source.GetPixel(sx, sy);
                if (!blend.perPixelAlpha)
                    s |= 0xFF000000u;
                Pixel dp = t.GetPixel(x, y);
                t.SetPixel(x, y, ca == 255 ? Over(s, dp) : OverConstant(s, dp, ca));
            }
        });
    }
}

void Painter::TransparentBlit(Rect dst, const Bitmap& source, Rect src, COLORREF transparent) {
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    Rect d = dst.Offset(state_.origin.x, state_.origin.y);
    Rect vis = d.Intersect(target_->Bounds());
    if (vis.IsEmpty())
        return;
    Clip clip(state_.clip ? state_.clip->Intersect(vis) : Region(vis));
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
