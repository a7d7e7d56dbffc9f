// Internal span and pixel writers shared by the painter's primitive files.
//
// Everything here works in target pixels, already offset by the painter's
// origin. A Clip is the painter's effective clip for one call.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gdi/Painter.h"

namespace gdi::raster {

struct Clip {
    Region region;
    Rect box;
    bool simple = false; // region is exactly `box`

    explicit Clip(Region r)
        : region(std::move(r)), box(region.Bounds()), simple(region.Rects().size() <= 1) {}
    bool Contains(int32_t x, int32_t y) const {
        if (!box.Contains({x, y}))
            return false;
        return simple || region.Contains({x, y});
    }
    // Calls f(x0, x1) for the visible parts of [x0, x1) on row y.
    template <class F>
    void Spans(int32_t y, int32_t x0, int32_t x1, F&& f) const {
        if (y < box.top || y >= box.bottom)
            return;
        if (simple) {
            int32_t a = std::max(x0, box.left), b = std::min(x1, box.right);
            if (a < b)
                f(a, b);
            return;
        }
        thread_local std::vector<std::pair<int32_t, int32_t>> spans;
        region.RowSpans(y, spans);
        for (auto const& s : spans) {
            int32_t a = std::max(x0, s.first), b = std::min(x1, s.second);
            if (a < b)
                f(a, b);
        }
    }
};

// Whether the operation's result ignores the destination.
bool Rop2IgnoresDest(Rop2 op);
// The colour as the target stores it (indexed targets: the nearest table entry).
COLORREF Representable(const Bitmap& target, COLORREF c);
// Writes one pixel through a ROP2 (the caller clips).
void PutPixel(Bitmap& target, int32_t x, int32_t y, COLORREF color, Rop2 op);
// Writes a solid run [x0, x1) on row y through a ROP2 (the caller clips).
void SolidSpan(Bitmap& target, int32_t y, int32_t x0, int32_t x1, COLORREF color, Rop2 op);
// A run of a fill (solid or pattern), clipped.
void FillSpan(Bitmap& target, const Clip& clip, int32_t y, int32_t x0, int32_t x1, const Fill& fill,
              const PainterState& state);
// Colour of a pattern tile at a target pixel.
COLORREF PatternColor(const Fill& fill, const PainterState& state, int32_t x, int32_t y);

} // namespace gdi::raster
