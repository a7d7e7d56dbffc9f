// Internal span and pixel writers shared by the painter's primitive files.
//
// Everything here works in target pixels, already offset by the painter's
// origin. A Clip is the painter's effective clip for one call.
#pragma once

#include <cstdint>
#include <span>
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

// The order in which ForEachSpan visits a region's spans.
struct SpanOrder {
    bool upward = false;   // rows from the bottom
    bool leftward = false; // the spans of one row from the right
};

// Rows in the order the target keeps them in memory: a walk against that
// order is several times slower, the processor fetching ahead only forward.
inline SpanOrder MemoryOrder(const Bitmap& target) {
    return {target.Order() == RowOrder::BottomUp, false};
}

// For a copy inside one bitmap whose pixels come from `read` pixels away:
// rows run away from the rows they read and the spans of one row away from
// the pixels they read, so that nothing is overwritten before it is read;
// memory order where that leaves the choice.
inline SpanOrder CopyOrder(const Bitmap& target, Point read) {
    if (read.y != 0)
        return {read.y < 0, false};
    return {MemoryOrder(target).upward, read.x < 0};
}

// Calls f(y, x0, x1) for every span of a region, band by band, taking each
// band's rectangles as the region stores them (no search per row).
template <class F>
void ForEachSpan(const Region& region, SpanOrder order, F&& f) {
    const std::span<const Rect> rects = region.Rects();
    const std::size_t n = rects.size();
    // Band [i, j): the rectangles sharing rects[i].top.
    auto band = [&](std::size_t i, std::size_t j) {
        const Rect& first = rects[i];
        for (int32_t k = 0; k < first.Height(); ++k) {
            const int32_t y = order.upward ? first.bottom - 1 - k : first.top + k;
            if (order.leftward) {
                for (std::size_t r = j; r > i; --r)
                    f(y, rects[r - 1].left, rects[r - 1].right);
            } else {
                for (std::size_t r = i; r < j; ++r)
                    f(y, rects[r].left, rects[r].right);
            }
        }
    };
    if (!order.upward) {
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && rects[j].top == rects[i].top)
                ++j;
            band(i, j);
            i = j;
        }
    } else {
        for (std::size_t j = n; j > 0;) {
            std::size_t i = j - 1;
            while (i > 0 && rects[i - 1].top == rects[j - 1].top)
                --i;
            band(i, j);
            j = i;
        }
    }
}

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
