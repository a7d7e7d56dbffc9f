// Regions: sets of pixels kept as y-x banded rectangles.
//
// A Region is a value: non-overlapping rectangles sorted by top then left,
// grouped in bands of equal top and bottom, with touching pieces merged, so two
// regions with the same pixels compare equal. It is the clip of the painter and
// the object behind HRGN. Polygons fill the pixels whose centres lie inside
// (ALTERNATE: odd crossings, WINDING: non-zero winding), which leaves out the
// right and bottom edges as rectangles do. Round rectangles and ellipses use
// the same corner shapes as the drawing primitives.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/Geometry.h"

namespace gdi {

enum class FillMode { Alternate = 1, Winding = 2 };

// Coordinates are kept within ±MaxCoordinate, as the platform limits them.
inline constexpr int32_t MaxCoordinate = 1 << 27;
inline constexpr Rect kAllPixels{-MaxCoordinate, -MaxCoordinate, MaxCoordinate, MaxCoordinate};
enum class CombineMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

class Region {
public:
    Region() = default;
    explicit Region(Rect r);
    static Region FromRects(std::span<const Rect> rects); // the union
    // The shapes are built only within `window` (a drawing passes its clip box).
    static Region FromPolygon(std::span<const Point> points, FillMode mode, Rect window = kAllPixels);
    static Region FromPolyPolygon(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                                  Rect window = kAllPixels);
    // Pixels of the shape drawn by RoundRect(box, ew, eh) / Ellipse(box).
    static Region FromRoundRect(Rect box, int32_t ellipseWidth, int32_t ellipseHeight,
                                Rect window = kAllPixels);
    static Region FromEllipse(Rect box, Rect window = kAllPixels);

    bool IsEmpty() const { return rects_.empty(); }
    Rect Bounds() const { return bounds_; }
    std::span<const Rect> Rects() const { return rects_; }
    bool Contains(Point p) const;
    bool Intersects(Rect r) const;
    bool IsRectangle() const { return rects_.size() == 1; }

    Region Combine(const Region& other, CombineMode mode) const;
    Region Intersect(const Region& other) const { return Combine(other, CombineMode::And); }
    Region Unite(const Region& other) const { return Combine(other, CombineMode::Or); }
    Region Subtract(const Region& other) const { return Combine(other, CombineMode::Diff); }
    Region Intersect(Rect r) const { return Combine(Region(r), CombineMode::And); }
    void Offset(int32_t dx, int32_t dy);
    Region Offsetted(int32_t dx, int32_t dy) const {
        Region r = *this;
        r.Offset(dx, dy);
        return r;
    }

    // The x spans covered on row y, appended to out as (left, right) pairs.
    void RowSpans(int32_t y, std::vector<std::pair<int32_t, int32_t>>& out) const;

    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

private:
    friend class RegionBuilder;
    void Normalize(std::vector<Rect> rects); // from band-ordered, non-overlapping pieces
    std::vector<Rect> rects_;
    Rect bounds_{};
};

} // namespace gdi
