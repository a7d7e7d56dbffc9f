/*
 * Combines a pen colour with what a bitmap already holds and writes the result, one pixel or one
 * horizontal run at a time. FillSpan clips a run, then sends solid parts to SolidSpan and
 * patterned ones pixel by pixel through PatternColor to PutPixel. Both writers compute on COLORREF
 * values with Rop2Apply. 32-bit targets are written directly in their rows, while other depths go
 * through the bitmap's own pixel access.
 */
#include <algorithm>

#include "platform/gdi/raster/Raster.h"

namespace gdi {

// Works on all 32 bits, so the inverting operations also set the top byte: Not on 0x000000FF gives
// 0xFFFFFF00. Callers mask with 0xFFFFFF to keep only the colour.
uint32_t Rop2Apply(Rop2 op, uint32_t p, uint32_t d) {
    switch (op) {
    case Rop2::Black:
        return 0;
    case Rop2::NotMergePen:
        return ~(p | d);
    case Rop2::MaskNotPen:
        return ~p & d;
    case Rop2::NotCopyPen:
        return ~p;
    case Rop2::MaskPenNot:
        return p & ~d;
    case Rop2::Not:
        return ~d;
    case Rop2::XorPen:
        return p ^ d;
    case Rop2::NotMaskPen:
        return ~(p & d);
    case Rop2::MaskPen:
        return p & d;
    case Rop2::NotXorPen:
        return ~(p ^ d);
    case Rop2::Nop:
        return d;
    case Rop2::MergeNotPen:
        return ~p | d;
    case Rop2::CopyPen:
        return p;
    case Rop2::MergePenNot:
        return p | ~d;
    case Rop2::MergePen:
        return p | d;
    case Rop2::White:
        return 0xFFFFFFFFu;
    }
    return p;
}

namespace raster {

bool Rop2IgnoresDest(Rop2 op) {
    return op == Rop2::Black || op == Rop2::NotCopyPen || op == Rop2::CopyPen || op == Rop2::White;
}

// At 8 bits or fewer the result is a table entry with red and blue swapped: 0x00112233 comes back
// as 0x00332211.
COLORREF Representable(const Bitmap& target, COLORREF c) {
    if (target.BitsPerPixel() > 8)
        return c & 0xFFFFFF;
    uint32_t i = target.NearestIndex(PixelFromColorRef(c));
    uint32_t t = target.ColorTable()[i];
    // table entries are 0x00RRGGBB; COLORREF is 0x00BBGGRR
    return ((t >> 16) & 0xFF) | (t & 0xFF00) | ((t & 0xFF) << 16);
}

namespace {

// Colour bits of a stored pixel as COLORREF.
inline COLORREF Bits(Pixel p) {
    return ColorRefFromPixel(p);
}

// A result that owes nothing to the old pixel becomes opaque; otherwise the old alpha is kept,
// since the operation covers colour bits only.
inline Pixel Compose(Pixel dst, COLORREF result, bool ignoresDest) {
    uint8_t a = ignoresDest ? 255 : PixelA(dst);
    return MakePixel(a, GetRValue(result), GetGValue(result), GetBValue(result));
}

} // namespace

void PutPixel(Bitmap& target, int32_t x, int32_t y, COLORREF color, Rop2 op) {
    if (target.BitsPerPixel() == 32) {
        Pixel& d = target.Row32(y)[x];
        COLORREF r = Rop2Apply(op, color & 0xFFFFFF, Bits(d)) & 0xFFFFFF;
        d = Compose(d, r, Rop2IgnoresDest(op));
        return;
    }
    // The pen is reduced to a colour the target can hold before the operation, so the bits
    // combined are those of stored colours.
    COLORREF pen = Representable(target, color);
    COLORREF d = Bits(target.GetPixel(x, y));
    COLORREF r = Rop2Apply(op, pen, d) & 0xFFFFFF;
    target.SetPixel(x, y, PixelFromColorRef(r));
}

void SolidSpan(Bitmap& target, int32_t y, int32_t x0, int32_t x1, COLORREF color, Rop2 op) {
    if (x1 <= x0)
        return;
    if (target.BitsPerPixel() == 32) {
        Pixel* row = target.Row32(y);
        if (op == Rop2::CopyPen) {
            std::fill(row + x0, row + x1, PixelFromColorRef(color));
            return;
        }
        if (op == Rop2::Nop)
            return;
        bool ignores = Rop2IgnoresDest(op);
        for (int32_t x = x0; x < x1; ++x) {
            COLORREF r = Rop2Apply(op, color & 0xFFFFFF, Bits(row[x])) & 0xFFFFFF;
            row[x] = Compose(row[x], r, ignores);
        }
        return;
    }
    for (int32_t x = x0; x < x1; ++x)
        PutPixel(target, x, y, color, op);
}

COLORREF PatternColor(const Fill& fill, const PainterState& state, int32_t x, int32_t y) {
    const Bitmap& tile = *fill.pattern;
    int32_t tx = (x - state.brushOrigin.x) % tile.Width();
    int32_t ty = (y - state.brushOrigin.y) % tile.Height();
    // The remainder takes the sign of the dividend: x 3 with origin 5 and width 8 gives -2, which
    // becomes column 6.
    if (tx < 0)
        tx += tile.Width();
    if (ty < 0)
        ty += tile.Height();
    if (tile.IsMonochrome()) {
        return tile.GetIndex(tx, ty) ? state.bkColor : state.textColor;
    }
    return ColorRefFromPixel(tile.GetPixel(tx, ty));
}

void FillSpan(Bitmap& target, const Clip& clip, int32_t y, int32_t x0, int32_t x1, const Fill& fill,
              const PainterState& state) {
    if (fill.kind == FillKind::Null)
        return;
    clip.Spans(y, x0, x1, [&](int32_t a, int32_t b) {
        // A fill without a tile falls back to its plain colour, which also keeps PatternColor from
        // dereferencing a null pattern.
        if (fill.kind == FillKind::Solid || !fill.pattern) {
            SolidSpan(target, y, a, b, fill.color, state.rop2);
        } else {
            for (int32_t x = a; x < b; ++x)
                PutPixel(target, x, y, PatternColor(fill, state, x, y), state.rop2);
        }
    });
}

} // namespace raster
} // namespace gdi
