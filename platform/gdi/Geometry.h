// Points, sizes and rectangles in whole pixels.
//
// A rectangle holds its left and top edges and excludes its right and bottom
// edges, as every rectangle of the drawing layer does: (0, 0, 10, 5) covers
// pixels x 0..9 and y 0..4. The value types carry the Win32 field names so
// that POINT, SIZE and RECT are simply these types.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/WinTypes.h"

namespace gdi {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(Point, Point) = default;
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend constexpr bool operator==(Rect const&, Rect const&) = default;
    static constexpr Rect FromSize(int32_t x, int32_t y, int32_t w, int32_t h) {
        return {x, y, x + w, y + h};
    }

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr Rect Offset(int32_t dx, int32_t dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    constexpr Rect Inflate(int32_t dx, int32_t dy) const {
        return {left - dx, top - dy, right + dx, bottom + dy};
    }
    // Intersection; an empty result is normalised to (0, 0, 0, 0).
    constexpr Rect Intersect(Rect const& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }
    // Bounding union; an empty operand is ignored.
    constexpr Rect Union(Rect const& o) const {
        if (IsEmpty())
            return o.IsEmpty() ? Rect{} : o;
        if (o.IsEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    // Same rectangle with left <= right and top <= bottom.
    constexpr Rect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
};

} // namespace gdi

using POINT = gdi::Point;
using SIZE = gdi::Size;
using RECT = gdi::Rect;
using POINTL = gdi::Point;
using RECTL = gdi::Rect;

// The rectangle helpers of the user interface layer, with the same edge rules.
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, RECT const* src);
BOOL IsRectEmpty(RECT const* r);
BOOL EqualRect(RECT const* a, RECT const* b);
BOOL PtInRect(RECT const* r, POINT p);
// TRUE and the intersection when it is not empty; FALSE and (0,0,0,0) otherwise.
BOOL IntersectRect(RECT* dst, RECT const* a, RECT const* b);
BOOL UnionRect(RECT* dst, RECT const* a, RECT const* b);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
// a minus b when b covers a whole side of a; otherwise a itself.
BOOL SubtractRect(RECT* dst, RECT const* a, RECT const* b);
