// Lines and outlined shapes of the painter.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/raster/Raster.h"

namespace gdi {

using raster::Clip;

namespace {

// On/off run lengths of the cosmetic styles, starting with "on".
std::vector<int> StylePattern(PenKind kind) {
    // Run lengths alternate on, off, on, so {6, 2} draws six pixels and skips two. Other kinds
    // give an empty list, which must not reach PatternOn, as it divides by the sum of the runs;
    // callers test IsStyled first.
    switch (kind) {
    case PenKind::Dash:
        return {6, 2};
    case PenKind::Dot:
        return {1, 1};
    case PenKind::DashDot:
        return {6, 2, 1, 2};
    case PenKind::DashDotDot:
        return {6, 2, 1, 2, 1, 2};
    default:
        return {};
    }
}

// Only pens up to one pixel wide are dashed; a wider pen of the same kind is drawn solid.
bool IsStyled(const Pen& pen) {
    return pen.width <= 1 && (pen.kind == PenKind::Dash || pen.kind == PenKind::Dot ||
                              pen.kind == PenKind::DashDot || pen.kind == PenKind::DashDotDot);
}

// Zero means no outline at all, which the shape methods test for; every other pen is at least one
// pixel wide.
int PenWidth(const Pen& pen) {
    if (pen.kind == PenKind::Null)
        return 0;
    return pen.width < 1 ? 1 : pen.width;
}

// Whether step `phase` of the pattern is "on".
bool PatternOn(const std::vector<int>& pattern, int phase) {
    // Wraps the phase into one period, then takes off run after run until it falls inside one;
    // even entries are "on". With {6, 2}, phase 7 leaves 1 after the first run and lands in the
    // gap, while phase 8 wraps to 0 and is on again.
    int total = 0;
    for (int n : pattern)
        total += n;
    int p = phase % total;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i])
            return (i % 2) == 0;
        p -= pattern[i];
    }
    return true;
}

void Plot(Bitmap& target, const Clip& clip, int32_t x, int32_t y, COLORREF color, Rop2 op) {
    if (clip.Contains(x, y))
        raster::PutPixel(target, x, y, color, op);
}

// Fills a region (target pixels) with the pen through the ROP2, dotting it by
// pixel parity for styled pens.
void PenRegion(Bitmap& target, const Clip& clip, const Region& shape, const PainterState& s,
               Point phaseOrigin) {
    Region vis = shape.Intersect(clip.region);
    bool styled = IsStyled(s.pen);
    std::vector<int> pattern = StylePattern(s.pen.kind);
    for (Rect const& r : vis.Rects()) {
        for (int32_t y = r.top; y < r.bottom; ++y) {
            if (!styled) {
                raster::SolidSpan(target, y, r.left, r.right, s.pen.color, s.rop2);
                continue;
            }
            for (int32_t x = r.left; x < r.right; ++x) {
                // The phase is constant along diagonals, so a dotted pen gives a checkerboard. The
                // absolute value keeps it from going negative left of or above the origin, where
                // the remainder in PatternOn would be negative too.
                int phase = std::abs((x - phaseOrigin.x) + (y - phaseOrigin.y));
                if (PatternOn(pattern, phase))
                    raster::PutPixel(target, x, y, s.pen.color, s.rop2);
                else if (s.bkMode == BkMode::Opaque)
                    raster::PutPixel(target, x, y, s.bkColor, s.rop2);
            }
        }
    }
}

} // namespace

Rect OutlineBox(Rect b, const Pen& pen) {
    // Grows the box so that the pen is centred on its edge pixels. Width 4 turns {10, 10, 20, 20}
    // into {8, 8, 21, 21}: the left band covers columns 8 to 11, the same ones Segment covers for
    // a line at x = 10. InsideFrame pens keep the box, so their whole width lies within it.
    const int32_t w = std::min(PenWidth(pen), 4096);
    if (w <= 1 || pen.kind == PenKind::InsideFrame || b.IsEmpty())
        return b;
    return {b.left - w / 2, b.top - w / 2, b.right + (w - 1) / 2, b.bottom + (w - 1) / 2};
}

void Painter::Line(Point a, Point b, int* phase) {
    Segment(a, b, phase, nullptr);
}

// Walks from a to b in target pixels. Thin pens plot as they go; wide pens only record the extent
// of each row, which is then painted here or, when `wide` is given, handed back for the caller to
// merge with other segments.
void Painter::Segment(Point a, Point b, int* phase, std::vector<Rect>* wide) {
    const Pen& pen = state_.pen;
    if (pen.kind == PenKind::Null)
        return;
    Clip clip(EffectiveClip());
    Point o = state_.origin;
    int32_t x = a.x + o.x, y = a.y + o.y;
    int32_t x1 = b.x + o.x, y1 = b.y + o.y;
    const int w = std::min(PenWidth(pen), 4096);
    const bool styled = IsStyled(pen);
    const std::vector<int> pattern = StylePattern(pen.kind);
    int localPhase = 0;
    // The caller's counter is advanced in place, which lets dashes run on around a corner into the
    // next segment.
    int& ph = phase ? *phase : localPhase;
    int64_t steps = std::max(std::abs(int64_t(x1) - x), std::abs(int64_t(y1) - y));
    // Nothing can show, but the phase still moves by the line's length. The remainder keeps the
    // added amount within an int.
    if (clip.region.IsEmpty()) {
        ph += static_cast<int>(steps % 0x40000000);
        return;
    }
    // A very long line starts where it enters the clip box (Liang-Barsky), so
    // that the steps walked stay bounded by the visible area.
    const Rect box = clip.box.Inflate(w + 2, w + 2);
    int32_t startX = x, startY = y;
    bool clippedEnd = false;
    if (steps > 4096 && !(box.Contains({x, y}) && box.Contains({x1, y1}))) {
        double t0 = 0, t1 = 1, dxf = double(x1) - x, dyf = double(y1) - y;
        // t0 and t1 bound the part of the line inside the box, as fractions of its length. Here p
        // is the movement towards one edge's outside and q the room left before it: negative p
        // means entering and raises t0, positive means leaving and lowers t1, and zero means
        // parallel, kept only if already inside. False means the line misses the box.
        auto edge = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            double r = q / p;
            if (p < 0) {
                if (r > t1)
                    return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0)
                    return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        if (!(edge(-dxf, x - box.left) && edge(dxf, box.right - x) && edge(-dyf, y - box.top) &&
              edge(dyf, box.bottom - y))) {
            ph += static_cast<int>(steps % 0x40000000);
            return;
        }
        // Rounds the start down and the end up so that no visible step is lost. For a horizontal
        // line from x = -8192 to 8192 and a box from 0 to 100, t0 is 0.5, so skip is 8192 and
        // startX 0; last is 8292, so x1 becomes 100. The skipped steps count towards the dash
        // phase.
        int64_t skip = static_cast<int64_t>(t0 * static_cast<double>(steps));
        int64_t last = static_cast<int64_t>(std::ceil(t1 * static_cast<double>(steps)));
        ph += static_cast<int>(skip % 0x40000000);
        startX = static_cast<int32_t>(std::lround(x + dxf * double(skip) / double(steps)));
        startY = static_cast<int32_t>(std::lround(y + dyf * double(skip) / double(steps)));
        if (last < steps) {
            // The far end lies outside the box: stop at the box, that pixel included.
            x1 = static_cast<int32_t>(std::lround(x + dxf * double(last) / double(steps)));
            y1 = static_cast<int32_t>(std::lround(y + dyf * double(last) / double(steps)));
            clippedEnd = true;
        }
        steps = std::max(std::abs(int64_t(x1) - startX), std::abs(int64_t(y1) - startY));
    }
    x = startX;
    y = startY;
    int32_t dx = std::abs(x1 - x), dy = std::abs(y1 - y);
    int32_t sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    // Bresenham with the end point excluded (wide pens cap both ends).
    int32_t err = (dx > dy ? dx : -dy) / 2;
    // The extra step includes the last point: wide pens need its square, and a clipped end is not
    // the line's real end. A thin line of zero length therefore draws nothing, a wide one a single
    // square.
    int64_t count = w > 1 || clippedEnd ? steps + 1 : steps;
    // Wide pens: the rows each pixel's square covers, so that every pixel is
    // written once (a wide XOR line must invert each pixel once).
    std::vector<std::pair<int32_t, int32_t>> rows;
    int32_t rowTop = 0;
    const int lo = -(w / 2);
    if (w > 1) {
        // One entry for each row the squares can touch. From y = 10 to 12 with width 3, lo is -1,
        // so rowTop is 9 and five entries cover rows 9 to 13. The inverted start values mark a row
        // as empty until a square widens it.
        rowTop = std::min(y, y1) + lo;
        rows.assign(static_cast<std::size_t>(std::abs(y1 - y) + w), {INT32_MAX, INT32_MIN});
    }
    for (int64_t i = 0; i < count; ++i) {
        if (w > 1) {
            for (int k = 0; k < w; ++k) {
                auto& r = rows[static_cast<std::size_t>(y + lo + k - rowTop)];
                r.first = std::min(r.first, x + lo);
                r.second = std::max(r.second, x + lo + w);
            }
        } else if (styled) {
            if (PatternOn(pattern, ph))
                Plot(*target_, clip, x, y, pen.color, state_.rop2);
            else if (state_.bkMode == BkMode::Opaque)
                Plot(*target_, clip, x, y, state_.bkColor, state_.rop2);
            ++ph;
        } else {
            Plot(*target_, clip, x, y, pen.color, state_.rop2);
        }
        // Both tests must use the error from before this step, since a diagonal move changes it
        // twice. From (0, 0) to (4, 2) this visits (0, 0), (1, 0), (2, 1) and (3, 1).
        int32_t e2 = err;
        if (e2 > -dx) {
            err -= dy;
            x += sx;
        }
        if (e2 < dy) {
            err += dx;
            y += sy;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].first >= rows[i].second)
            continue;
        int32_t row = rowTop + static_cast<int32_t>(i);
        // These rectangles already include the painter's origin, so Stroke must not offset them
        // again.
        if (wide) {
            wide->push_back({rows[i].first, row, rows[i].second, row + 1});
            continue;
        }
        clip.Spans(row, rows[i].first, rows[i].second, [&](int32_t s0, int32_t s1) {
            raster::SolidSpan(*target_, row, s0, s1, pen.color, state_.rop2);
        });
    }
}

void Painter::Stroke(std::span<const Point> points, std::span<const int> counts, bool closed) {
    std::vector<Rect> wide;
    // Wide segments are gathered first and painted as one region, because their squares overlap at
    // the joints and an XOR pen would otherwise invert those pixels twice.
    std::vector<Rect>* path = PenWidth(state_.pen) > 1 ? &wide : nullptr;
    std::size_t start = 0;
    for (int count : counts) {
        // A negative count is taken as an empty figure; a count that runs past the points ends the
        // whole call.
        const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
        if (start + n > points.size())
            break;
        if (n >= 2) {
            // Dashes start afresh for each figure and continue through its segments. A closed
            // figure has one more segment, where the modulo leads back to the first point.
            int phase = 0;
            for (std::size_t i = 0; i < (closed ? n : n - 1); ++i)
                Segment(points[start + i], points[start + (i + 1) % n], &phase, path);
        }
        start += n;
    }
    if (!wide.empty()) {
        Clip clip(EffectiveClip());
        // No phase origin is needed, as a pen wide enough to get here is never styled.
        PenRegion(*target_, clip, Region::FromRects(wide), state_, {});
    }
}

void Painter::Polyline(std::span<const Point> points) {
    const int count = static_cast<int>(points.size());
    Stroke(points, {&count, 1}, false);
}

void Painter::Polygon(std::span<const Point> points) {
    if (points.size() < 2)
        return;
    if (state_.fill.kind != FillKind::Null) {
        // The fill goes down first so that the outline is drawn over its edge.
        FillRegion(Region::FromPolygon(points, state_.polyFillMode, ClipBox().Inflate(1, 1)), state_.fill);
    }
    const int count = static_cast<int>(points.size());
    Stroke(points, {&count, 1}, true);
}

void Painter::Rectangle(Rect box) {
    Rect b = box.Normalized();
    int w = PenWidth(state_.pen);
    if (w == 0) {
        // Without a pen the last column and row are left out: a 10 by 10 box fills 9 by 9 pixels.
        FillRect({b.left, b.top, b.right - 1, b.bottom - 1}, state_.fill);
        return;
    }
    b = OutlineBox(b, state_.pen);
    // Fill and outline share no pixel, so a ROP2 that depends on the destination acts once on
    // each. If the pen's bands meet, inner is empty and nothing is filled.
    Rect inner = b.Inflate(-w, -w);
    if (!inner.IsEmpty())
        FillRect(inner, state_.fill);
    if (IsStyled(state_.pen)) {
        if (b.Width() < 1 || b.Height() < 1)
            return;
        Point pts[5] = {{b.left, b.top},
                        {b.right - 1, b.top},
                        {b.right - 1, b.bottom - 1},
                        {b.left, b.bottom - 1},
                        {b.left, b.top}};
        // One phase runs round all four sides. Each line leaves out its end point, which the next
        // one draws as its start, so corners are not drawn twice.
        int phase = 0;
        for (int i = 0; i < 4; ++i)
            Line(pts[i], pts[i + 1], &phase);
        // A one-pixel-high or -wide box has no closing segment to draw.
        return;
    }
    Region ring = Region(b).Subtract(Region(inner));
    Clip clip(EffectiveClip());
    // FillRect takes painter coordinates, but PenRegion works in target pixels, hence the offset
    // by the origin.
    PenRegion(*target_, clip, ring.Offsetted(state_.origin.x, state_.origin.y), state_,
              {b.left + state_.origin.x, b.top + state_.origin.y});
}

void Painter::RoundRect(Rect box, int32_t ellipseWidth, int32_t ellipseHeight) {
    Rect b = box.Normalized();
    int w = PenWidth(state_.pen);
    if (w == 0)
        b = {b.left, b.top, b.right - 1, b.bottom - 1};
    const Rect outline = OutlineBox(b, state_.pen);
    if (outline != b) {
        // The corners grow with the box.
        const int32_t grow = outline.Width() - b.Width();
        // OutlineBox adds the same amount to width and height, so one value serves both. A corner
        // size of zero stays zero, keeping square corners square.
        ellipseWidth = ellipseWidth > 0 ? ellipseWidth + grow : ellipseWidth;
        ellipseHeight = ellipseHeight > 0 ? ellipseHeight + grow : ellipseHeight;
        b = outline;
    }
    const Rect window = ClipBox().Inflate(1, 1);
    Region shape = Region::FromRoundRect(b, ellipseWidth, ellipseHeight, window);
    // The inner corners shrink by the pen on both sides, down to square at the least. With no pen
    // the fill takes the whole shape.
    Region inner = w == 0 ? shape
                          : Region::FromRoundRect(b.Inflate(-w, -w), std::max(0, ellipseWidth - 2 * w),
                                                  std::max(0, ellipseHeight - 2 * w), window);
    if (w > 0 && b.Inflate(-w, -w).IsEmpty())
        inner = Region();
    FillRegion(inner, state_.fill);
    if (w == 0)
        return;
    Clip clip(EffectiveClip());
    PenRegion(*target_, clip, shape.Subtract(inner).Offsetted(state_.origin.x, state_.origin.y), state_,
              {b.left + state_.origin.x, b.top + state_.origin.y});
}

void Painter::Ellipse(Rect box) {
    Rect b = box.Normalized();
    int w = PenWidth(state_.pen);
    if (w == 0)
        b = {b.left, b.top, b.right - 1, b.bottom - 1};
    b = OutlineBox(b, state_.pen);
    const Rect window = ClipBox().Inflate(1, 1);
    Region shape = Region::FromEllipse(b, window);
    Rect innerBox = b.Inflate(-w, -w);
    Region inner = w == 0 ? shape : innerBox.IsEmpty() ? Region() : Region::FromEllipse(innerBox, window);
    FillRegion(inner, state_.fill);
    if (w == 0)
        return;
    Clip clip(EffectiveClip());
    // A styled pen is dotted by PenRegion's diagonal phase, counted from the top left of the box,
    // and not by distance along the curve.
    PenRegion(*target_, clip, shape.Subtract(inner).Offsetted(state_.origin.x, state_.origin.y), state_,
              {b.left + state_.origin.x, b.top + state_.origin.y});
}

} // namespace gdi
