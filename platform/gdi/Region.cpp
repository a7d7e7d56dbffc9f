/*
 * Keeps a pixel area as a list of half-open rectangles in horizontal bands: rectangles of one band
 * share top and bottom and are sorted by x without touching, and bands run downwards without
 * overlap. The builders work out the x spans of one band or pixel row at a time and hand them to
 * AppendBand, which joins equal neighbours, then Normalize stores the list and its bounds. The
 * queries and Combine rely on that order for early exits and binary search, so a new builder must
 * keep it.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// Adds the band [top, bottom) with its spans, merging it into the previous
// band when that one touches it and has the same spans.
void AppendBand(std::vector<Rect>& out, std::size_t& lastBandStart, int32_t top, int32_t bottom,
                const Spans& spans) {
    // A band without spans leaves a gap. The next band then does not touch the last stored one and
    // starts afresh.
    if (spans.empty() || bottom <= top) {
        return;
    }
    if (lastBandStart < out.size()) {
        // One rectangle can speak for the whole previous band, since they all share its top and
        // bottom.
        Rect const& first = out[lastBandStart];
        std::size_t count = out.size() - lastBandStart;
        if (first.bottom == top && count == spans.size()) {
            bool same = true;
            for (std::size_t i = 0; i < count; ++i) {
                if (out[lastBandStart + i].left != spans[i].first ||
                    out[lastBandStart + i].right != spans[i].second) {
                    same = false;
                    break;
                }
            }
            if (same) {
                // Growing the old band keeps the list short: spans {2, 5} for rows 0 and 1 become
                // one rectangle from (2, 0) to (5, 2).
                for (std::size_t i = lastBandStart; i < out.size(); ++i)
                    out[i].bottom = bottom;
                return;
            }
        }
    }
    // The index is taken before the push, so it names the first rectangle of the new band.
    lastBandStart = out.size();
    for (auto const& s : spans)
        out.push_back({s.first, top, s.second, bottom});
}

// Sorted, merged spans.
void NormalizeSpans(Spans& spans) {
    std::sort(spans.begin(), spans.end());
    Spans merged;
    for (auto const& s : spans) {
        if (s.second <= s.first)
            continue;
        // Touching spans are joined as well as overlapping ones: {0, 5} and {5, 8} give {0, 8}.
        // Without this, equal rows could be cut differently and AppendBand would not match them.
        if (!merged.empty() && s.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, s.second);
        } else {
            merged.push_back(s);
        }
    }
    spans.swap(merged);
}

// Whether a point belongs to the result, given whether it lies in the first and the second
// operand.
bool Apply(CombineMode mode, bool a, bool b) {
    switch (mode) {
    case CombineMode::And:
        return a && b;
    case CombineMode::Or:
        return a || b;
    case CombineMode::Xor:
        return a != b;
    case CombineMode::Diff:
        return a && !b;
    case CombineMode::Copy:
        return a;
    }
    return false;
}

// Cuts the line at each span end of either operand and decides piece by piece. For Diff with a =
// {0, 10} and b = {4, 6} the cuts are 0, 4, 6, 10; the middle piece drops out and {0, 4} and {6,
// 10} remain. Both inputs must be sorted and free of overlap.
Spans CombineSpans(const Spans& a, const Spans& b, CombineMode mode) {
    std::vector<int32_t> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (auto const& s : a) {
        xs.push_back(s.first);
        xs.push_back(s.second);
    }
    for (auto const& s : b) {
        xs.push_back(s.first);
        xs.push_back(s.second);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        int32_t x0 = xs[i], x1 = xs[i + 1];
        // Cuts only grow, so a span that ends at or before x0 is finished with and neither index
        // has to go back.
        while (ia < a.size() && a[ia].second <= x0)
            ++ia;
        while (ib < b.size() && b[ib].second <= x0)
            ++ib;
        // No span starts or ends between x0 and x1, so the test at x0 holds for the whole piece.
        bool inA = ia < a.size() && a[ia].first <= x0;
        bool inB = ib < b.size() && b[ib].first <= x0;
        if (Apply(mode, inA, inB)) {
            // Pieces that meet are joined again, which keeps the spans as long as possible for the
            // comparison in AppendBand.
            if (!out.empty() && out.back().second == x0)
                out.back().second = x1;
            else
                out.push_back({x0, x1});
        }
    }
    return out;
}

// Spans of the band of `rects` that holds row y (rects banded and sorted).
void BandSpans(std::span<const Rect> rects, int32_t y, Spans& out) {
    out.clear();
    // Bands are sorted by top: find the first rect with bottom > y.
    auto it = std::lower_bound(rects.begin(), rects.end(), y,
                               [](Rect const& r, int32_t v) { return r.bottom <= v; });
    // The search may land on a band below y when y falls in a gap; the test on top then ends the
    // loop at once and out stays empty.
    for (; it != rects.end() && it->top <= y; ++it) {
        if (it->bottom > y)
            out.push_back({it->left, it->right});
    }
}

} // namespace

// An empty rectangle leaves both the list and the bounds at their empty defaults.
Region::Region(Rect r) {
    if (!r.IsEmpty()) {
        rects_.push_back(r);
        bounds_ = r;
    }
}

// Takes the list as it stands and only rebuilds the bounds; it does not sort or merge, so the
// caller must pass rectangles already in band order.
void Region::Normalize(std::vector<Rect> rects) {
    rects_ = std::move(rects);
    bounds_ = {};
    for (Rect const& r : rects_)
        bounds_ = bounds_.Union(r);
}

// Accepts rectangles in any order, overlapping or empty. For (0, 0, 10, 10) and (5, 5, 15, 15) the
// boundaries are 0, 5, 10, 15, and the bands get the spans {0, 10}, {0, 15} and {5, 15}.
Region Region::FromRects(std::span<const Rect> rects) {
    // Band boundaries are the rectangles' tops and bottoms; each band takes the
    // merged x spans of the rectangles across it.
    std::vector<Rect> sorted;
    std::vector<int32_t> ys;
    for (Rect const& r : rects) {
        if (r.IsEmpty())
            continue;
        sorted.push_back(r);
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    Region result;
    if (sorted.empty())
        return result;
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(sorted.begin(), sorted.end(), [](Rect const& a, Rect const& b) { return a.top < b.top; });
    std::vector<Rect> out;
    std::size_t lastBand = 0;
    Spans spans;
    std::vector<Rect const*> active;
    std::size_t next = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        int32_t y0 = ys[i], y1 = ys[i + 1];
        // The active list holds pointers into sorted, which must not change from here on. Sorting
        // by top lets each rectangle enter once, when the sweep reaches it.
        while (next < sorted.size() && sorted[next].top <= y0)
            active.push_back(&sorted[next++]);
        // What stays after this crosses the whole band, because no top or bottom lies strictly
        // between y0 and y1.
        active.erase(
            std::remove_if(active.begin(), active.end(), [&](Rect const* r) { return r->bottom <= y0; }),
            active.end());
        spans.clear();
        for (Rect const* r : active)
            spans.push_back({r->left, r->right});
        NormalizeSpans(spans);
        AppendBand(out, lastBand, y0, y1, spans);
    }
    result.Normalize(std::move(out));
    return result;
}

bool Region::Contains(Point p) const {
    if (!bounds_.Contains(p))
        return false;
    for (Rect const& r : rects_) {
        // Tops never decrease along the list, so no later rectangle can hold the point.
        if (r.top > p.y)
            break;
        if (r.Contains(p))
            return true;
    }
    return false;
}

bool Region::Intersects(Rect q) const {
    if (q.IsEmpty() || bounds_.Intersect(q).IsEmpty())
        return false;
    for (Rect const& r : rects_) {
        // Bottoms are exclusive, so a rectangle that starts at q.bottom only touches q, and those
        // after it start no higher.
        if (r.top >= q.bottom)
            break;
        if (!r.Intersect(q).IsEmpty())
            return true;
    }
    return false;
}

void Region::RowSpans(int32_t y, std::vector<std::pair<int32_t, int32_t>>& out) const {
    // Rows outside the bounds still clear out, so a reused vector never keeps the spans of an
    // earlier row.
    if (y < bounds_.top || y >= bounds_.bottom) {
        out.clear();
        return;
    }
    BandSpans(rects_, y, out);
}

// Copy gives this region and ignores the other. The cases with an empty operand are settled first,
// and the rest is swept over the tops and bottoms of both operands.
Region Region::Combine(const Region& other, CombineMode mode) const {
    if (mode == CombineMode::Copy)
        return *this;
    if (mode == CombineMode::And && (IsEmpty() || other.IsEmpty()))
        return Region();
    if (mode == CombineMode::Or || mode == CombineMode::Xor) {
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
    }
    // Nothing to subtract from and nothing to subtract both leave this region unchanged.
    if (mode == CombineMode::Diff && (IsEmpty() || other.IsEmpty()))
        return *this;

    std::vector<int32_t> ys;
    for (Rect const& r : rects_) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (Rect const& r : other.rects_) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<Rect> out;
    std::size_t lastBand = 0;
    Spans sa, sb;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        // Neither operand changes inside the band, so its first row stands for all of its rows.
        // Cuts that turn out to make no difference are undone by AppendBand.
        BandSpans(rects_, ys[i], sa);
        BandSpans(other.rects_, ys[i], sb);
        Spans combined = CombineSpans(sa, sb, mode);
        AppendBand(out, lastBand, ys[i], ys[i + 1], combined);
    }
    Region result;
    result.Normalize(std::move(out));
    return result;
}

void Region::Offset(int32_t dx, int32_t dy) {
    for (Rect& r : rects_)
        r = r.Offset(dx, dy);
    // Moving all rectangles alike keeps the band order, so only the bounds need to follow. An
    // empty region keeps its default bounds.
    if (!rects_.empty())
        bounds_ = bounds_.Offset(dx, dy);
}

Region Region::FromPolygon(std::span<const Point> points, FillMode mode, Rect window) {
    int count = static_cast<int>(points.size());
    return FromPolyPolygon(points, std::span<const int>(&count, 1), mode, window);
}

// Fills by scan line: for each pixel row it finds where the edges cross the line through the pixel
// centres, sorts the crossings and turns the stretches inside into spans. Contours share one edge
// list, so one contour can cut a hole in another. The window limits the rows exactly, but the
// columns only to within one pixel.
Region Region::FromPolyPolygon(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                               Rect window) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    std::size_t start = 0;
    int32_t minY = INT32_MAX, maxY = INT32_MIN;
    for (int n : counts) {
        // A count that is negative or runs past the points ends the reading; contours before it
        // are still filled.
        if (n < 0 || start + static_cast<std::size_t>(n) > points.size())
            break;
        for (int i = 0; i < n; ++i) {
            Point a = points[start + i];
            // The remainder wraps the last point to the first, which closes the contour.
            Point b = points[start + (i + 1) % n];
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, a.y);
            // A horizontal edge never crosses a row centre, and it would make the division by the
            // edge's height below a division by zero.
            if (a.y == b.y)
                continue;
            // Edges are stored from top to bottom for the range test, and dir remembers which way
            // they ran for the winding count.
            if (a.y < b.y)
                edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
        start += static_cast<std::size_t>(n);
    }
    Region result;
    if (edges.empty())
        return result;
    std::vector<Rect> out;
    std::size_t lastBand = 0;
    std::vector<std::pair<double, int>> xs;
    Spans spans;
    minY = std::max(minY, window.top);
    maxY = std::min(maxY, window.bottom);
    for (int32_t y = minY; y < maxY; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (Edge const& e : edges) {
            // Vertices have whole coordinates and yc ends in .5, so a scan line never passes
            // through a vertex. An edge from y = 0 to y = 10 counts for rows 0 to 9.
            if (yc >= e.y0 && yc < e.y1) {
                double x = e.x0 + (e.x1 - e.x0) * (yc - e.y0) / (e.y1 - e.y0);
                xs.push_back({x, e.dir});
            }
        }
        std::sort(xs.begin(), xs.end());
        spans.clear();
        int winding = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            bool inside;
            if (mode == FillMode::Alternate) {
                // Under the alternate rule the area lies between crossings 0 and 1, 2 and 3, and
                // so on.
                inside = (i % 2) == 0;
            } else {
                // Down edges add 1 and up edges take 1 away, so the area is inside until the sum
                // returns to zero.
                winding += xs[i].second;
                inside = winding != 0;
            }
            // The clamp lets a span reach one column past the window on either side but no
            // further.
            if (inside) {
                // Pixels whose centre x + 0.5 lies in [xa, xb).
                double left = std::clamp(xs[i].first, double(window.left) - 1, double(window.right) + 1);
                double right = std::clamp(xs[i + 1].first, double(window.left) - 1, double(window.right) + 1);
                // A crossing at 2.5 gives 2, since the centre of pixel 2 lies on it and counts as
                // inside. A right crossing at 5.5 gives an end of 5, which leaves pixel 5 out, so
                // shapes that share an edge do not both take the pixel.
                int32_t x0 = static_cast<int32_t>(std::ceil(left - 0.5));
                int32_t x1 = static_cast<int32_t>(std::ceil(right - 0.5));
                if (x1 > x0)
                    spans.push_back({x0, x1});
            }
        }
        NormalizeSpans(spans);
        AppendBand(out, lastBand, y, y + 1, spans);
    }
    result.Normalize(std::move(out));
    return result;
}

// Builds regions from band-ordered pieces for the helpers below.
class RegionBuilder {
public:
    // Going through Normalize sets the bounds together with the rectangles.
    static Region Make(std::vector<Rect> rects) {
        Region r;
        r.Normalize(std::move(rects));
        return r;
    }
};

namespace {

// Rows of a box with elliptic corners. `centres` picks the model: false takes
// pixels as points of the inclusive box left .. right − 1 (the corner ellipses
// of rounded rectangles, where a 2 x 2 ellipse cuts exactly the corner pixel);
// true samples pixel centres in the box's area (whole ellipses, whose top and
// bottom rows then keep a flat run of pixels).
Region EllipticBox(Rect b, double a, double c, bool centres, Rect window) {
    if (b.IsEmpty())
        return Region();
    std::vector<Rect> out;
    std::size_t lastBand = 0;
    Spans spans;
    // Absorbs rounding error, so an end that should fall exactly on a pixel is not lost to ceil or
    // floor.
    const double eps = 1e-9;
    const double left = b.left, right = centres ? b.right : b.right - 1;
    const double top = b.top, bottom = centres ? b.bottom : b.bottom - 1;
    const double shift = centres ? 0.5 : 0.0;
    const int32_t firstRow = std::max(b.top, window.top), endRow = std::min(b.bottom, window.bottom);
    for (int32_t y = firstRow; y < endRow; ++y) {
        double yc = y + shift;
        // How far the row reaches into the top or bottom corner zone; it stays 0 for the straight
        // rows between them, which take the full width.
        double dy = 0;
        if (yc < top + c)
            dy = top + c - yc;
        else if (yc > bottom - c)
            dy = yc - (bottom - c);
        double xa = left, xb = right;
        if (dy > 0 && a > 0 && c > 0) {
            // Solves the ellipse equation for the half width at this height. In a 4 x 4 ellipse,
            // row 0 has dy = 1.5 and dx about 1.32, so the run goes from 0.68 to 3.32 and covers
            // pixels 1 and 2.
            double t = 1.0 - (dy / c) * (dy / c);
            double dx = t > 0 ? a * std::sqrt(t) : 0.0;
            xa = left + a - dx;
            xb = right - a + dx;
        }
        int32_t x0 = static_cast<int32_t>(std::ceil(xa - shift - eps));
        // The floor gives the last pixel inside, and adding 1 turns it into an exclusive end.
        int32_t x1 = static_cast<int32_t>(std::floor(xb - shift + eps)) + 1;
        x0 = std::max({x0, b.left, window.left - 1});
        x1 = std::min({x1, b.right, window.right + 1});
        spans.clear();
        if (x1 > x0)
            spans.push_back({x0, x1});
        AppendBand(out, lastBand, y, y + 1, spans);
    }
    return RegionBuilder::Make(std::move(out));
}

} // namespace

Region Region::FromRoundRect(Rect box, int32_t ellipseWidth, int32_t ellipseHeight, Rect window) {
    Rect b = box.Normalized();
    // The ellipse is limited to the box, so opposite corners meet at most in the middle. A width
    // or height of 0 leaves the corners square.
    double a = std::min<double>(std::abs(ellipseWidth), b.Width()) / 2.0;
    double c = std::min<double>(std::abs(ellipseHeight), b.Height()) / 2.0;
    return EllipticBox(b, a, c, false, window);
}

Region Region::FromEllipse(Rect box, Rect window) {
    Rect b = box.Normalized();
    // Radii of half the box make the four corners meet, which leaves a whole ellipse.
    return EllipticBox(b, b.Width() / 2.0, b.Height() / 2.0, true, window);
}

} // namespace gdi
