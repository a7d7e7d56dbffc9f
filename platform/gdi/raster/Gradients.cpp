// Gradient fills: one linear, truncating 16-bit formula.
//
// Along a run of n pixels from colour c0 to c1, pixel i takes
// c0 + (c1 − c0) × i / (n − 1) in 16 bits (truncated toward c0), then its high
// byte; so the first pixel has c0 and the last c1 exactly, and equal colours
// give a solid fill. The lower-right vertex is exclusive. Gradients are drawn
// opaque (alpha 255), as all GDI-style drawing is.
#include <algorithm>
#include <cmath>

#include "platform/gdi/raster/Raster.h"
#include "platform/gdi/raster/RowKernels.h"

namespace gdi {

using raster::Clip;

namespace {

inline uint8_t Lerp16(uint16_t c0, uint16_t c1, int64_t i, int64_t last) {
    if (last <= 0)
        return static_cast<uint8_t>(c0 >> 8);
    int64_t v = c0 + (static_cast<int64_t>(c1) - c0) * i / last;
    return static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
}

} // namespace

void Painter::GradientRect(const GradientVertex& a, const GradientVertex& b, bool vertical) {
    Rect r = Rect{a.x, a.y, b.x, b.y}.Normalized();
    if (r.IsEmpty())
        return;
    // The start colour is the vertex on the left (top for vertical).
    const GradientVertex& v0 = vertical ? (a.y <= b.y ? a : b) : (a.x <= b.x ? a : b);
    const GradientVertex& v1 = &v0 == &a ? b : a;
    Rect d = r.Offset(state_.origin.x, state_.origin.y);
    Clip clip(ClipWithin(d));
    if (clip.region.IsEmpty())
        return;
    const int64_t last = (vertical ? d.Height() : d.Width()) - 1;
    auto colorAt = [&](int64_t i) {
        return RGB(Lerp16(v0.red, v1.red, i, last), Lerp16(v0.green, v1.green, i, last),
                   Lerp16(v0.blue, v1.blue, i, last));
    };
    // On 32-bit targets the rows are written as pixels (a horizontal
    // gradient's row is made once and copied); elsewhere pixel by pixel.
    const bool fast = paths_ == RasterPaths::Fast && target_->BitsPerPixel() == 32;
    std::vector<COLORREF> columns;
    std::vector<Pixel> row;
    if (!vertical) {
        columns.resize(static_cast<std::size_t>(clip.box.Width()));
        for (int32_t x = clip.box.left; x < clip.box.right; ++x)
            columns[static_cast<std::size_t>(x - clip.box.left)] = colorAt(x - d.left);
        if (fast) {
            row.resize(columns.size());
            std::transform(columns.begin(), columns.end(), row.begin(), PixelFromColorRef);
        }
    }
    raster::ForEachSpan(clip.region, raster::MemoryOrder(*target_), [&](int32_t y, int32_t x0, int32_t x1) {
        if (fast) {
            if (vertical)
                raster::SolidSpan(*target_, y, x0, x1, colorAt(y - d.top), Rop2::CopyPen);
            else
                raster::CopyPixels(target_->Row32(y) + x0, row.data() + (x0 - clip.box.left),
                                   static_cast<std::size_t>(x1 - x0));
            return;
        }
        const COLORREF rowColor = vertical ? colorAt(y - d.top) : 0;
        for (int32_t x = x0; x < x1; ++x) {
            raster::PutPixel(*target_, x, y,
                             vertical ? rowColor : columns[static_cast<std::size_t>(x - clip.box.left)],
                             Rop2::CopyPen);
        }
    });
}

void Painter::GradientTriangle(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c) {
    Point pts[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    Region shape = Region::FromPolygon(pts, FillMode::Alternate, ClipBox().Inflate(1, 1));
    double det = double(b.y - c.y) * (a.x - c.x) + double(c.x - b.x) * (a.y - c.y);
    if (shape.IsEmpty() || det == 0)
        return;
    Clip clip(shape.Offsetted(state_.origin.x, state_.origin.y).Intersect(EffectiveClip()));
    auto channel = [](double w0, double w1, double w2, uint16_t c0, uint16_t c1, uint16_t c2) {
        double v = w0 * c0 + w1 * c1 + w2 * c2;
        v = std::clamp(v, 0.0, 65535.0);
        return static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    };
    const bool fast = paths_ == RasterPaths::Fast && target_->BitsPerPixel() == 32;
    const double ex0 = double(b.y - c.y), ey0 = double(c.x - b.x);
    const double ex1 = double(c.y - a.y), ey1 = double(a.x - c.x);
    raster::ForEachSpan(clip.region, raster::MemoryOrder(*target_), [&](int32_t y, int32_t x0, int32_t x1) {
        const double py = y - state_.origin.y;
        const double rowW0 = ey0 * (py - c.y), rowW1 = ey1 * (py - c.y);
        for (int32_t x = x0; x < x1; ++x) {
            const double px = x - state_.origin.x;
            double w0 = (ex0 * (px - c.x) + rowW0) / det;
            double w1 = (ex1 * (px - c.x) + rowW1) / det;
            w0 = std::clamp(w0, 0.0, 1.0);
            w1 = std::clamp(w1, 0.0, 1.0 - w0);
            const double w2 = 1.0 - w0 - w1;
            const COLORREF col =
                RGB(channel(w0, w1, w2, a.red, b.red, c.red), channel(w0, w1, w2, a.green, b.green, c.green),
                    channel(w0, w1, w2, a.blue, b.blue, c.blue));
            if (fast)
                target_->Row32(y)[x] = PixelFromColorRef(col);
            else
                raster::PutPixel(*target_, x, y, col, Rop2::CopyPen);
        }
    });
}

} // namespace gdi
