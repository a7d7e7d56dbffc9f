/*
 * Draws pixels, rectangles, regions, frames and text coverage on one bitmap. A call shifts its
 * coordinates by the state's origin, cuts the result to the target's bounds and the optional clip,
 * and then writes what remains, mostly through the raster functions with the state's ROP2.
 * Clipping happens after the shift because the clip is kept in target pixels. Save and Restore
 * stack whole copies of the state that these calls share.
 */
#include "platform/gdi/Painter.h"

#include <algorithm>

#include "platform/gdi/raster/Raster.h"

namespace gdi {

using raster::Clip;

// Keeps a pointer, so the bitmap must outlive the painter.
Painter::Painter(Bitmap& target) : target_(&target) {}

void Painter::Save() {
    saved_.push_back(state_);
}

// With nothing saved, the current state stays as it is.
bool Painter::Restore() {
    if (saved_.empty())
        return false;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    return true;
}

Region Painter::EffectiveClip() const {
    Region bounds(target_->Bounds());
    return state_.clip ? state_.clip->Intersect(bounds) : bounds;
}

Region Painter::ClipWithin(Rect d) const {
    Rect vis = d.Intersect(target_->Bounds());
    if (vis.IsEmpty())
        return Region();
    return state_.clip ? state_.clip->Intersect(vis) : Region(vis);
}

// Shifted back by the origin for callers: a 100 × 50 target with origin (10, 5) and no clip gives
// (-10, -5, 90, 45).
Rect Painter::ClipBox() const {
    return EffectiveClip().Bounds().Offset(-state_.origin.x, -state_.origin.y);
}

std::optional<Pixel> Painter::GetPixel(Point p) const {
    Point d = p + state_.origin;
    if (!target_->Bounds().Contains(d))
        return std::nullopt;
    if (state_.clip && !state_.clip->Contains(d))
        return std::nullopt;
    return target_->GetPixel(d.x, d.y);
}

void Painter::SetPixel(Point p, COLORREF color) {
    Point d = p + state_.origin;
    // The bounds are tested even without a clip, since an empty clip option means the whole
    // target.
    if (!target_->Bounds().Contains(d))
        return;
    if (state_.clip && !state_.clip->Contains(d))
        return;
    raster::PutPixel(*target_, d.x, d.y, color, state_.rop2);
}

void Painter::FillRect(Rect r, const Fill& fill) {
    Rect d = r.Offset(state_.origin.x, state_.origin.y).Intersect(target_->Bounds());
    if (d.IsEmpty() || fill.kind == FillKind::Null)
        return;
    // The spans below run over the full width of d; the clip passed along cuts out the parts that
    // an irregular region hides.
    Clip clip(state_.clip ? state_.clip->Intersect(d) : Region(d));
    for (int32_t y = clip.box.top; y < clip.box.bottom; ++y) {
        raster::FillSpan(*target_, clip, y, d.left, d.right, fill, state_);
    }
}

void Painter::FillRegion(const Region& rgn, const Fill& fill) {
    if (fill.kind == FillKind::Null)
        return;
    // After this intersection every rectangle lies inside the target and the clip, so the spans
    // below are written without further tests.
    Clip clip(rgn.Offsetted(state_.origin.x, state_.origin.y).Intersect(EffectiveClip()));
    for (Rect const& r : clip.region.Rects()) {
        for (int32_t y = r.top; y < r.bottom; ++y) {
            // A pattern fill that has no tile is drawn in its plain colour.
            if (fill.kind == FillKind::Solid || !fill.pattern) {
                raster::SolidSpan(*target_, y, r.left, r.right, fill.color, state_.rop2);
            } else {
                for (int32_t x = r.left; x < r.right; ++x)
                    raster::PutPixel(*target_, x, y, raster::PatternColor(fill, state_, x, y), state_.rop2);
            }
        }
    }
}

void Painter::FrameRegion(const Region& rgn, const Fill& fill, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0)
        return;
    // The frame is the region minus the region shrunk by w, h: the pixels whose
    // neighbourhood of that size leaves the region.
    Region inner = rgn;
    // Shifts the original region, not the shrunken one. A 10 × 10 square with w = h = 1 leaves an
    // inner 8 × 8, so 36 pixels are framed; a frame of half the width or more leaves no inner part
    // and fills the whole region.
    for (int32_t dx : {-w, w})
        inner = inner.Intersect(rgn.Offsetted(dx, 0));
    for (int32_t dy : {-h, h})
        inner = inner.Intersect(rgn.Offsetted(0, dy));
    FillRegion(rgn.Subtract(inner), fill);
}

void Painter::InvertRect(Rect r) {
    PainterState keep = state_;
    state_.rop2 = Rop2::Not;
    // Not ignores the pen colour, so the 0 has no effect, but the kind must not be Null or
    // FillRect would return early.
    FillRect(r, Fill{FillKind::Solid, 0, nullptr});
    state_.rop2 = keep.rop2;
}

void Painter::DrawCoverage(int32_t x, int32_t y, const uint8_t* coverage, int32_t width, int32_t height,
                           int32_t pitch, COLORREF color) {
    Rect d = Rect::FromSize(x + state_.origin.x, y + state_.origin.y, width, height);
    Rect vis = d.Intersect(target_->Bounds());
    if (vis.IsEmpty())
        return;
    Clip clip(state_.clip ? state_.clip->Intersect(vis) : Region(vis));
    const uint32_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
    for (int32_t row = clip.box.top; row < clip.box.bottom; ++row) {
        // Counted from the unclipped top, so a mask that starts at row -3 is read from its fourth
        // row at target row 0.
        const uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row - d.top) * pitch;
        clip.Spans(row, vis.left, vis.right, [&](int32_t a, int32_t b) {
            for (int32_t px = a; px < b; ++px) {
                uint32_t c = src[px - d.left];
                if (c == 0)
                    continue;
                // Targets of other depths cannot blend: coverage of 128 and up sets the pixel, 127
                // and below leaves it.
                if (target_->BitsPerPixel() != 32) {
                    if (c >= 128)
                        raster::PutPixel(*target_, px, row, color, state_.rop2);
                    continue;
                }
                Pixel& p = target_->Row32(row)[px];
                if (c == 255 && state_.rop2 == Rop2::CopyPen) {
                    p = PixelFromColorRef(color);
                    continue;
                }
                // Source over with the coverage as alpha; the colour is opaque.
                uint32_t inv = 255 - c;
                // The target's channels are scaled by inv alone, which treats its pixels as
                // premultiplied. Black at coverage 128 over opaque white gives alpha 128 + 127 =
                // 255 and channels of 127.
                uint8_t a = static_cast<uint8_t>(c + MulDiv255(PixelA(p), inv));
                uint8_t r = static_cast<uint8_t>(MulDiv255(cr, c) + MulDiv255(PixelR(p), inv));
                uint8_t g = static_cast<uint8_t>(MulDiv255(cg, c) + MulDiv255(PixelG(p), inv));
                uint8_t bl = static_cast<uint8_t>(MulDiv255(cb, c) + MulDiv255(PixelB(p), inv));
                p = MakePixel(a, r, g, bl);
            }
        });
    }
}

} // namespace gdi
