// Drawing calls of DCs: pixels, lines, shapes, fills, edges, blits, gradients.
//
// Each call records itself on a recording DC and draws through a painter over
// the DC's target bitmap (DCs without pixels only record).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/raster/Raster.h"

using namespace gdi;
using namespace gdi::detail;

namespace gdi::detail {
// Hands the caller a bitmap of its own, built from DIB memory. Both DIB calls below treat null as
// failure and return 0 before anything is recorded or drawn.
std::unique_ptr<Bitmap> BitmapFromDib(const BITMAPINFO* info, const void* bits, UINT startScan, UINT lines);
}

namespace {

// Runs a drawing: the painter exists only when the DC has pixels.
template <class F>
void Paint(DcObject& d, F&& f) {
    // Drawing goes through DrawingTargetOf, while code that only reads pixels (GetPixel, SourceOf)
    // uses TargetOf. Keep that split when adding calls.
    Bitmap* t = DrawingTargetOf(d);
    if (!t)
        return;
    Painter p(*t);
    // The painter works on its own state, so a callback may change the ROP2 or pen for one drawing
    // without changing what the DC has selected.
    p.State() = PainterStateOf(d);
    f(p);
}

// Copies the caller's points and brings each into coordinate range. Callers check for null and a
// minimum count first, since a negative count would make the range invalid.
std::vector<Point> Points(const POINT* pts, int count) {
    std::vector<Point> out(pts, pts + count);
    for (Point& p : out)
        p = CoordPoint(p);
    return out;
}

// Describes a brush for a record. For the DC brush the colour is taken from the DC now, so a later
// colour change does not alter what was recorded. A dead handle gives an empty LOGBRUSH.
LOGBRUSH BrushLog(HBRUSH brush, const DcObject& d) {
    auto b = LookupAs<BrushObject>(brush, ObjKind::Brush);
    if (!b)
        return {};
    LOGBRUSH l = b->log;
    if (b->dcBrush)
        l.lbColor = d.state.dcBrushColor;
    return l;
}

// The shared pointer keeps the brush object alive until the calling function has finished drawing
// with it.
std::shared_ptr<BrushObject> BrushArg(HBRUSH brush) {
    return LookupAs<BrushObject>(brush, ObjKind::Brush);
}

} // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    // Clamps the variables in place, so the record, the visibility test and the drawing all see
    // the same values.
    ClampCoords(x, y);

    DcObject* d = LookupDc(dc);
    if (!d)
        return CLR_INVALID;
    // BeginRecord gives null when there is nothing to record into. Points are stored in logical
    // coordinates, before the origin is added.
    if (Record* r = BeginRecord(*d, RecordOp::SetPixel)) {
        r->points = {{x, y}};
        r->color = color;
    }
    // Answer for a DC without pixels: the requested colour with its top byte cleared, so
    // 0x02FF8040 comes back as 0xFF8040.
    COLORREF result = color & 0xFFFFFF;
    Bitmap* t = DrawingTargetOf(*d);
    if (!t)
        return result;
    Painter p(*t);
    p.State() = PainterStateOf(*d);
    // The pixel's visibility is tested here because the return value must report a clipped pixel.
    // The origin is added for this test only; the painter still gets the logical point.
    Point dev = Point{x, y} + p.State().origin;
    if (!t->Bounds().Contains(dev) || (p.State().clip && !p.State().clip->Contains(dev)))
        return CLR_INVALID;
    p.SetPixel({x, y}, color);
    // Returns the colour as this bitmap can hold it, which may differ from the one asked for.
    return raster::Representable(*t, color);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    ClampCoords(x, y);

    DcObject* d = LookupDc(dc);
    if (!d)
        return CLR_INVALID;
    // Reading a pixel is neither a drawing nor a recorded operation, so a DC without a bitmap has
    // nothing to answer and gives CLR_INVALID.
    Bitmap* t = TargetOf(*d);
    if (!t)
        return CLR_INVALID;
    Painter p(*t);
    p.State() = PainterStateOf(*d);
    std::optional<Pixel> px = p.GetPixel({x, y});
    return px ? ColorRefFromPixel(*px) : CLR_INVALID;
}

BOOL LineTo(HDC dc, int x, int y) {
    ClampCoords(x, y);

    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    // The start point is saved before the current position moves. The move happens even when the
    // DC has no pixels, so a chain of LineTo calls records connected segments.
    Point from = d->state.curPos;
    if (Record* r = BeginRecord(*d, RecordOp::LineTo))
        r->points = {from, {x, y}};
    Paint(*d, [&](Painter& p) { p.Line(from, {x, y}); });
    d->state.curPos = {x, y};
    return TRUE;
}

// Uses only the points passed in and leaves the DC's current position alone, unlike PolylineTo.
// Fewer than two points make no line and fail.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    DcObject* d = LookupDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    std::vector<Point> pts = Points(points, count);
    if (Record* r = BeginRecord(*d, RecordOp::Polyline))
        r->points = pts;
    Paint(*d, [&](Painter& p) { p.Polyline(pts); });
    return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* points, int count) {
    DcObject* d = LookupDc(dc);
    if (!d || !points || count < 1)
        return FALSE;
    std::vector<Point> pts = Points(points, count);
    // Putting the current position first turns the call into a plain polyline, which is why one
    // point is enough and why the record needs no position of its own. From (0,0), the points
    // (5,0) and (5,5) give three vertices, and the current position ends at (5,5).
    pts.insert(pts.begin(), d->state.curPos);
    if (Record* r = BeginRecord(*d, RecordOp::Polyline))
        r->points = pts;
    Paint(*d, [&](Painter& p) { p.Polyline(pts); });
    d->state.curPos = pts.back();
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    DcObject* d = LookupDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    std::vector<Point> pts = Points(points, count);
    if (Record* r = BeginRecord(*d, RecordOp::Polygon))
        r->points = pts;
    Paint(*d, [&](Painter& p) { p.Polygon(pts); });
    return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
    DcObject* d = LookupDc(dc);
    if (!d || !points || !counts || polygons <= 0)
        return FALSE;
    std::size_t total = 0;
    for (int i = 0; i < polygons; ++i) {
        // Every count is checked before any point is read, so one bad polygon rejects the call
        // with nothing recorded or drawn. Counts of 3 and 4 mean 7 points are read.
        if (counts[i] < 2)
            return FALSE;
        total += static_cast<std::size_t>(counts[i]);
    }
    std::vector<Point> pts = Points(points, static_cast<int>(total));
    if (Record* r = BeginRecord(*d, RecordOp::PolyPolygon)) {
        r->points = pts;
        r->args.assign(counts, counts + polygons);
    }
    Paint(*d, [&](Painter& p) {
        std::span<const int> cs(counts, static_cast<std::size_t>(polygons));
        // All polygons form one region, so the fill mode also decides what happens where they
        // overlap; filling them one by one would lose that. The outline is stroked afterwards and
        // so lies on top of the fill.
        p.FillRegion(Region::FromPolyPolygon(pts, cs, p.State().polyFillMode, p.ClipBox().Inflate(1, 1)),
                     p.State().fill);
        p.Stroke(pts, cs, true);
    });
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    ClampCoords(left, top, right, bottom);

    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    if (Record* r = BeginRecord(*d, RecordOp::Rectangle))
        r->rect = {left, top, right, bottom};
    Paint(*d, [&](Painter& p) { p.Rectangle({left, top, right, bottom}); });
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ew, int eh) {
    ClampCoords(left, top, right, bottom, ew, eh);

    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    if (Record* r = BeginRecord(*d, RecordOp::RoundRect)) {
        r->rect = {left, top, right, bottom};
        r->args = {ew, eh};
    }
    Paint(*d, [&](Painter& p) { p.RoundRect({left, top, right, bottom}, ew, eh); });
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    ClampCoords(left, top, right, bottom);

    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    if (Record* r = BeginRecord(*d, RecordOp::Ellipse))
        r->rect = {left, top, right, bottom};
    Paint(*d, [&](Painter& p) { p.Ellipse({left, top, right, bottom}); });
    return TRUE;
}

int FillRect(HDC dc, const RECT* rectArg, HBRUSH brush) {
    // Works on a clamped copy and leaves the caller's rectangle untouched. A null argument stays
    // null in rect, so the check below still catches it.
    RECT clamped = rectArg ? CoordRect(*rectArg) : RECT{};
    const RECT* rect = rectArg ? &clamped : nullptr;
    DcObject* d = LookupDc(dc);
    auto b = BrushArg(brush);
    if (!d || !rect || !b)
        return 0;
    if (Record* r = BeginRecord(*d, RecordOp::FillRect)) {
        r->rect = *rect;
        r->brush = BrushLog(brush, *d);
    }
    Paint(*d, [&](Painter& p) {
        p.State().rop2 = Rop2::CopyPen; // FillRect ignores the ROP2
        // The DC brush has no fixed colour of its own, so the DC's current one is handed to FillOf
        // along with the brush.
        p.FillRect(*rect, FillOf(*b, d->state.dcBrushColor));
    });
    return 1;
}

int FrameRect(HDC dc, const RECT* rectArg, HBRUSH brush) {
    RECT clamped = rectArg ? CoordRect(*rectArg) : RECT{};
    const RECT* rect = rectArg ? &clamped : nullptr;
    DcObject* d = LookupDc(dc);
    auto b = BrushArg(brush);
    if (!d || !rect || !b)
        return 0;
    if (Record* r = BeginRecord(*d, RecordOp::FrameRect)) {
        r->rect = *rect;
        r->brush = BrushLog(brush, *d);
    }
    Paint(*d, [&](Painter& p) {
        p.State().rop2 = Rop2::CopyPen;
        Rect box = *rect;
        // Leaves only the callback: an empty rectangle draws nothing, yet the call has been
        // recorded and still returns 1.
        if (box.IsEmpty())
            return;
        Fill f = FillOf(*b, d->state.dcBrushColor);
        // The frame is the box minus the same box shrunk by one pixel on each side. A 10 by 6 box
        // loses its 8 by 4 middle, leaving 60 - 32 = 28 pixels. Building it as one region means
        // corners are not painted twice.
        p.FillRegion(Region(box).Subtract(Region(box.Inflate(-1, -1))), f);
    });
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rectArg) {
    RECT clamped = rectArg ? CoordRect(*rectArg) : RECT{};
    const RECT* rect = rectArg ? &clamped : nullptr;
    DcObject* d = LookupDc(dc);
    if (!d || !rect)
        return FALSE;
    if (Record* r = BeginRecord(*d, RecordOp::InvertRect))
        r->rect = *rect;
    Paint(*d, [&](Painter& p) { p.InvertRect(*rect); });
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rectArg) {
    RECT clamped = rectArg ? CoordRect(*rectArg) : RECT{};
    const RECT* rect = rectArg ? &clamped : nullptr;
    DcObject* d = LookupDc(dc);
    if (!d || !rect)
        return FALSE;
    if (Record* r = BeginRecord(*d, RecordOp::DrawFocusRect))
        r->rect = *rect;
    Paint(*d, [&](Painter& p) {
        // Every other pixel of the one-pixel frame is inverted, by device parity,
        // so drawing it twice restores the surface.
        Rect b = *rect;
        if (b.IsEmpty())
            return;
        Region frame = Region(b).Subtract(Region(b.Inflate(-1, -1)));
        Region clip = p.EffectiveClip();
        Point o = p.State().origin;
        // PutPixel below writes directly to bitmap pixels, so the origin and the clip must be
        // applied here by hand. Without the offset the frame would land in the wrong place, and
        // without the intersection it would draw outside the visible region.
        Region vis = frame.Offsetted(o.x, o.y).Intersect(clip);
        Bitmap& t = p.Target();
        // Parity is taken from bitmap coordinates: the pixel at (10,10) sums to 20 and is
        // inverted, while (11,10) sums to 21 and is left alone.
        for (Rect const& r : vis.Rects())
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    if (((x + y) & 1) == 0)
                        raster::PutPixel(t, x, y, 0, Rop2::Not);
    });
    return TRUE;
}

namespace {

// Draws the chosen sides as one-pixel strips inside r. Order matters at the corners: right and
// bottom come last, so with all sides set the top-right and bottom-left pixels take the
// bottomRight colour. The caller sets the ROP2 first.
void EdgeLines(Painter& p, Rect r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
    Fill tl{FillKind::Solid, topLeft, nullptr}, br{FillKind::Solid, bottomRight, nullptr};
    if (flags & BF_LEFT)
        p.FillRect({r.left, r.top, r.left + 1, r.bottom}, tl);
    if (flags & BF_TOP)
        p.FillRect({r.left, r.top, r.right, r.top + 1}, tl);
    if (flags & BF_RIGHT)
        p.FillRect({r.right - 1, r.top, r.right, r.bottom}, br);
    if (flags & BF_BOTTOM)
        p.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, br);
}

} // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    DcObject* d = LookupDc(dc);
    if (!d || !rect)
        return FALSE;
    if (Record* r = BeginRecord(*d, RecordOp::DrawEdge)) {
        r->rect = *rect;
        r->args = {static_cast<int32_t>(edge), static_cast<int32_t>(flags)};
    }
    Rect box = *rect;
    Paint(*d, [&](Painter& p) {
        p.State().rop2 = Rop2::CopyPen;
        const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHIGHLIGHT),
                       shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
        const bool flat = (flags & BF_FLAT) != 0;
        Rect r = box;
        // The edge is two nested one-pixel rings chosen by separate bits, and either may be
        // absent. Within a ring BF_FLAT wins over raised or sunken, and raised wins if both bits
        // are set.
        UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
        UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
        if (outer) {
            if (flat)
                EdgeLines(p, r, shadow, shadow, flags);
            else if (outer & BDR_RAISEDOUTER)
                EdgeLines(p, r, light, dark, flags);
            else
                EdgeLines(p, r, shadow, hilight, flags);
            // Shrinks only on the sides that were drawn, so the inner ring sits directly against
            // the outer one and still reaches the border on omitted sides. With left and top only,
            // (0,0,10,10) becomes (1,1,10,10).
            r = {r.left + ((flags & BF_LEFT) ? 1 : 0), r.top + ((flags & BF_TOP) ? 1 : 0),
                 r.right - ((flags & BF_RIGHT) ? 1 : 0), r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
        }
        if (inner) {
            if (flat)
                EdgeLines(p, r, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE), flags);
            else if (inner & BDR_RAISEDINNER)
                EdgeLines(p, r, hilight, shadow, flags);
            else
                EdgeLines(p, r, dark, light, flags);
            r = {r.left + ((flags & BF_LEFT) ? 1 : 0), r.top + ((flags & BF_TOP) ? 1 : 0),
                 r.right - ((flags & BF_RIGHT) ? 1 : 0), r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
        }
        // By now r excludes the rings that were drawn, so the face colour does not cover them.
        if (flags & BF_MIDDLE)
            p.FillRect(r, {FillKind::Solid, GetSysColor(COLOR_3DFACE), nullptr});
    });
    // Done outside Paint and after recording, so a DC without pixels adjusts the rectangle too,
    // and the record keeps the original one.
    if (flags & BF_ADJUST) {
        // The masks 3 and 12 select the outer and inner ring bits, so n is the number of rings.
        // EDGE_SUNKEN has one of each: n is 2, and with BF_RECT (0,0,13,13) becomes (2,2,11,11).
        int n = ((edge & 3) ? 1 : 0) + ((edge & 12) ? 1 : 0);
        if (flags & BF_LEFT)
            rect->left += n;
        if (flags & BF_TOP)
            rect->top += n;
        if (flags & BF_RIGHT)
            rect->right -= n;
        if (flags & BF_BOTTOM)
            rect->bottom -= n;
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    DcObject* d = LookupDc(dc);
    if (!d || !rect)
        return FALSE;
    // Only buttons are handled. Other control types fail before a record is begun.
    if (type != DFC_BUTTON)
        return FALSE;
    // Holds the recording while it is detached from the DC, both to keep it alive and to put it
    // back at the end. Any early return added between the reset and the restore would leave the DC
    // no longer recording.
    std::shared_ptr<Recording> keep = d->recording;
    if (Record* r = BeginRecord(*d, RecordOp::DrawFrameControl)) {
        r->rect = *rect;
        r->args = {static_cast<int32_t>(type), static_cast<int32_t>(state)};
    }
    d->recording.reset(); // the parts below are not recorded separately
    // A copy, so the caller's rectangle is not changed by the drawing below.
    RECT r = *rect;
    UINT kind = state & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
        UINT edge = (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED;
        DrawEdge(dc, &r, edge, BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    } else {
        // Check and radio boxes: a 13-pixel sunken box, white inside, with a mark.
        int size = std::min({13, r.Width(), r.Height()});
        // Centres the box, which shrinks below 13 pixels if the rectangle is smaller. A 20 by 17
        // rectangle gives a 13-pixel box offset by 3 across and 2 down.
        RECT box =
            Rect::FromSize(r.left + (r.Width() - size) / 2, r.top + (r.Height() - size) / 2, size, size);
        RECT inner = box;
        // BF_ADJUST makes inner the area left inside both sunken rings: 9 by 9 for a 13-pixel box.
        // The background and the mark are placed from it.
        DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        Paint(*d, [&](Painter& p) {
            p.State().rop2 = Rop2::CopyPen;
            COLORREF back = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_3DFACE) : GetSysColor(COLOR_WINDOW);
            p.FillRect(inner, {FillKind::Solid, back, nullptr});
            if (state & DFCS_CHECKED) {
                p.State().pen = {PenKind::Solid, 1, GetSysColor(COLOR_WINDOWTEXT)};
                int cx = inner.left + 2, cy = inner.top + inner.Height() / 2;
                // Draws the tick three times, each one pixel lower, to thicken it. For a 9 by 9
                // inner area at (0,0), cx is 2 and cy is 4, so the first pass runs from (2,3) to
                // (5,6) and then from (4,6) to (9,1).
                for (int k = 0; k < 3; ++k) {
                    p.Line({cx, cy + k - 1}, {cx + 3, cy + 2 + k});
                    p.Line({cx + 2, cy + 2 + k}, {cx + 7, cy - 3 + k});
                }
            }
        });
    }
    d->recording = keep;
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    ClampCoords(x, y, width, height);

    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    // A negative width or height extends left or up from the start point: x 10 with width -4
    // covers 6 to 10.
    Rect dst = Rect{x, y, x + width, y + height}.Normalized();
    if (Record* r = BeginRecord(*d, RecordOp::PatBlt)) {
        r->rect = dst;
        r->rop = rop;
    }
    Paint(*d, [&](Painter& p) { p.Blit(dst, nullptr, {0, 0}, rop); });
    return TRUE;
}

// --- regions ----------------------------------------------------------------------

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    DcObject* d = LookupDc(dc);
    auto r = LookupRegion(rgn);
    auto b = BrushArg(brush);
    if (!d || !r || !b)
        return FALSE;
    if (Record* rec = BeginRecord(*d, RecordOp::FillRgn)) {
        // The record takes the region's pixels, not the handle, so it does not depend on what
        // later happens to the region object.
        rec->region = r->region;
        rec->brush = BrushLog(brush, *d);
    }
    // Unlike FillRect, this leaves the DC's ROP2 in force.
    Paint(*d, [&](Painter& p) { p.FillRegion(r->region, FillOf(*b, d->state.dcBrushColor)); });
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height) {
    DcObject* d = LookupDc(dc);
    auto r = LookupRegion(rgn);
    auto b = BrushArg(brush);
    if (!d || !r || !b || width <= 0 || height <= 0)
        return FALSE;
    if (Record* rec = BeginRecord(*d, RecordOp::FrameRgn)) {
        rec->region = r->region;
        rec->brush = BrushLog(brush, *d);
        rec->args = {width, height};
    }
    Paint(*d,
          [&](Painter& p) { p.FrameRegion(r->region, FillOf(*b, d->state.dcBrushColor), width, height); });
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
    DcObject* d = LookupDc(dc);
    auto r = LookupRegion(rgn);
    if (!d || !r)
        return FALSE;
    if (Record* rec = BeginRecord(*d, RecordOp::PaintRgn))
        rec->region = r->region;
    Paint(*d, [&](Painter& p) { p.FillRegion(r->region, p.State().fill); });
    return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
    DcObject* d = LookupDc(dc);
    auto r = LookupRegion(rgn);
    if (!d || !r)
        return FALSE;
    if (Record* rec = BeginRecord(*d, RecordOp::InvertRgn))
        rec->region = r->region;
    Paint(*d, [&](Painter& p) {
        // Not depends only on the pixel already there, so the fill colour 0 below has no effect.
        // The ROP2 is changed on the painter alone.
        p.State().rop2 = Rop2::Not;
        p.FillRegion(r->region, {FillKind::Solid, 0, nullptr});
    });
    return TRUE;
}

// --- blits ----------------------------------------------------------------------------

namespace {

// The source side of a blit. A null dc means the handle is not a DC, which fails when a source is
// needed; a null bitmap means a DC without pixels, for which the blits succeed without drawing.
struct Source {
    DcObject* dc = nullptr;
    Bitmap* bitmap = nullptr;
    Point origin{}; // logical -> bitmap pixels
};

Source SourceOf(HDC src) {
    Source s;
    s.dc = LookupDc(src);
    if (s.dc) {
        s.bitmap = TargetOf(*s.dc);
        s.origin = OriginOf(*s.dc);
    }
    return s;
}

// Bits 16 to 23 of a ROP are a truth table over pattern, source and destination. Entries differing
// only in the source lie two bits apart, so the shift compares each such pair and 0x33 keeps one
// result per pair. SRCCOPY (0xCC) gives 0x33, needing a source; PATCOPY (0xF0) gives 0.
bool RopNeedsSource(DWORD rop) {
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    return (((code >> 2) ^ code) & 0x33) != 0;
}

// Records hold their own 32-bit copy of the source part, so the source may be redrawn or deleted
// before the recording is used.
std::shared_ptr<const Bitmap> ImageOf(const Bitmap* b, Rect part) {
    if (!b)
        return nullptr;
    return std::shared_ptr<const Bitmap>(b->CopyAs32(part));
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    ClampCoords(x, y, width, height, xSrc, ySrc);

    DcObject* d = LookupDc(dst);
    if (!d)
        return FALSE;
    bool needsSrc = RopNeedsSource(rop);
    Source s = SourceOf(src);
    if (needsSrc && !s.dc)
        return FALSE;
    // Negative sizes shift both rectangles by the same amount, so the picture is not mirrored.
    // With x 10, xSrc 0 and width -4, the blit becomes x 6, xSrc -4 and width 4.
    if (width < 0) {
        x += width;
        xSrc += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        ySrc += height;
        height = -height;
    }
    // Must follow the sign handling above, which changes xSrc and ySrc. The record keeps the
    // logical source rectangle, but its image is cut out at this bitmap position.
    Point sp = Point{xSrc, ySrc} + s.origin;
    if (Record* r = BeginRecord(*d, RecordOp::BitBlt)) {
        r->rect = Rect::FromSize(x, y, width, height);
        r->srcRect = Rect::FromSize(xSrc, ySrc, width, height);
        r->rop = rop;
        if (needsSrc)
            r->image = ImageOf(s.bitmap, Rect::FromSize(sp.x, sp.y, width, height));
    }
    // Checked after recording, so a source without pixels still leaves a record, with no image.
    if (needsSrc && !s.bitmap)
        return TRUE;
    Paint(*d, [&](Painter& p) {
        p.Blit(Rect::FromSize(x, y, width, height), needsSrc ? s.bitmap : nullptr, sp, rop,
               s.dc ? s.dc->state.bkColor : 0xFFFFFF);
    });
    return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    ClampCoords(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight);

    DcObject* d = LookupDc(dst);
    if (!d)
        return FALSE;
    bool needsSrc = RopNeedsSource(rop);
    Source s = SourceOf(src);
    if (needsSrc && !s.dc)
        return FALSE;
    Point sp = Point{xSrc, ySrc} + s.origin;
    if (Record* r = BeginRecord(*d, RecordOp::StretchBlt)) {
        // Signs are kept here, unlike in BitBlt, because opposite signs on the two sides ask for
        // mirroring. Only the rectangle used to copy the image is normalized.
        r->rect = {x, y, x + width, y + height};
        r->srcRect = {xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight};
        r->rop = rop;
        if (needsSrc)
            r->image = ImageOf(s.bitmap, Rect{sp.x, sp.y, sp.x + srcWidth, sp.y + srcHeight}.Normalized());
    }
    if (!needsSrc)
        return PatBlt(dst, x, y, width, height, rop);
    if (!s.bitmap)
        return TRUE;
    Paint(*d, [&](Painter& p) {
        p.StretchBlit({x, y}, {width, height}, *s.bitmap, sp, {srcWidth, srcHeight}, rop,
                      s.dc->state.bkColor);
    });
    return TRUE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    ClampCoords(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight);

    DcObject* d = LookupDc(dst);
    Source s = SourceOf(src);
    // Negative sizes are refused instead of mirrored, while zero sizes pass. TransparentBlt below
    // refuses zero as well.
    if (!d || !s.dc || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return FALSE;
    if (blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    Point sp = Point{xSrc, ySrc} + s.origin;
    Rect srcRect = Rect::FromSize(sp.x, sp.y, srcWidth, srcHeight);
    if (s.bitmap) {
        // The source rectangle must lie inside the source bitmap.
        if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > s.bitmap->Width() ||
            srcRect.bottom > s.bitmap->Height()) {
            return FALSE;
        }
        // Per-pixel alpha needs a source that stores alpha, hence 32 bits. This check and the
        // bounds check precede recording, so a refused blend leaves no record.
        if ((blend.AlphaFormat & AC_SRC_ALPHA) && s.bitmap->BitsPerPixel() != 32)
            return FALSE;
    }
    if (Record* r = BeginRecord(*d, RecordOp::AlphaBlend)) {
        r->rect = Rect::FromSize(x, y, width, height);
        r->srcRect = Rect::FromSize(xSrc, ySrc, srcWidth, srcHeight);
        r->args = {blend.BlendOp, blend.BlendFlags, blend.SourceConstantAlpha, blend.AlphaFormat};
        r->image = ImageOf(s.bitmap, srcRect);
    }
    if (!s.bitmap)
        return TRUE;
    std::unique_ptr<Bitmap> copy;
    const Bitmap* source = s.bitmap;
    // When source and destination share a bitmap, blending reads from a clone; otherwise
    // overlapping areas could read pixels already blended. Bitmaps are compared, not DCs, because
    // two surface DCs can draw into the same one.
    if (TargetOf(*d) == s.bitmap) {
        copy = s.bitmap->Clone();
        source = copy.get();
    }
    Paint(*d, [&](Painter& p) {
        p.AlphaBlend(Rect::FromSize(x, y, width, height), *source, srcRect,
                     {blend.SourceConstantAlpha, (blend.AlphaFormat & AC_SRC_ALPHA) != 0});
    });
    return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent) {
    ClampCoords(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight);

    DcObject* d = LookupDc(dst);
    Source s = SourceOf(src);
    if (!d || !s.dc || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    Point sp = Point{xSrc, ySrc} + s.origin;
    Rect srcRect = Rect::FromSize(sp.x, sp.y, srcWidth, srcHeight);
    if (Record* r = BeginRecord(*d, RecordOp::TransparentBlt)) {
        r->rect = Rect::FromSize(x, y, width, height);
        r->srcRect = Rect::FromSize(xSrc, ySrc, srcWidth, srcHeight);
        // The colour to leave out travels in the record's color field.
        r->color = transparent;
        r->image = ImageOf(s.bitmap, srcRect);
    }
    if (!s.bitmap)
        return TRUE;
    Paint(*d, [&](Painter& p) {
        p.TransparentBlit(Rect::FromSize(x, y, width, height), *s.bitmap, srcRect, transparent);
    });
    return TRUE;
}

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode) {
    DcObject* d = LookupDc(dc);
    if (!d || !vertices || !mesh || vertexCount == 0 || mode > GRADIENT_FILL_TRIANGLE)
        return FALSE;
    // Vertex numbers flattened from the mesh, three per triangle or two per rectangle. All are
    // checked before recording or drawing, so a bad one rejects the whole call. An empty mesh
    // draws nothing and succeeds.
    std::vector<int32_t> indexes;
    if (mode == GRADIENT_FILL_TRIANGLE) {
        auto tri = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            for (ULONG v : {tri[i].Vertex1, tri[i].Vertex2, tri[i].Vertex3}) {
                if (v >= vertexCount)
                    return FALSE;
                indexes.push_back(static_cast<int32_t>(v));
            }
        }
    } else {
        auto rects = static_cast<const GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
                return FALSE;
            indexes.push_back(static_cast<int32_t>(rects[i].UpperLeft));
            indexes.push_back(static_cast<int32_t>(rects[i].LowerRight));
        }
    }
    if (Record* r = BeginRecord(*d, RecordOp::GradientFill)) {
        r->vertices.assign(vertices, vertices + vertexCount);
        r->args = indexes;
        // The rop field carries the gradient mode here, which tells whether args is to be read in
        // threes or in pairs.
        r->rop = mode;
    }
    auto gv = [&](int32_t i) {
        const TRIVERTEX& v = vertices[i];
        return GradientVertex{Coord(v.x), Coord(v.y), v.Red, v.Green, v.Blue, v.Alpha};
    };
    Paint(*d, [&](Painter& p) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            // Adding to i, not subtracting from the unsigned size, keeps the test right for an
            // empty list. Two triangles give six indexes and starts at 0 and 3.
            for (std::size_t i = 0; i + 2 < indexes.size(); i += 3)
                p.GradientTriangle(gv(indexes[i]), gv(indexes[i + 1]), gv(indexes[i + 2]));
        } else {
            for (std::size_t i = 0; i + 1 < indexes.size(); i += 2)
                p.GradientRect(gv(indexes[i]), gv(indexes[i + 1]), mode == GRADIENT_FILL_RECT_V);
        }
    });
    return TRUE;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
    ClampCoords(xDest, yDest, xSrc, ySrc);

    DcObject* d = LookupDc(dc);
    if (!d || !bits || !info)
        return 0;
    auto dib = BitmapFromDib(info, bits, startScan, lines);
    if (!dib)
        return 0;
    // The sizes arrive unsigned; capping them first keeps a huge value from turning negative in
    // the cast.
    int32_t w = static_cast<int32_t>(std::min<DWORD>(width, 0x7FFFFFFF));
    int32_t h = static_cast<int32_t>(std::min<DWORD>(height, 0x7FFFFFFF));
    // The source origin is the lower-left corner for bottom-up DIBs.
    int32_t top = info->bmiHeader.biHeight > 0 ? dib->Height() - ySrc - h : ySrc;
    // For a bottom-up DIB of 100 rows, ySrc 10 and height 20 give top = 100 - 10 - 20 = 70, so
    // rows 70 to 89 counted from the top are used.
    Rect srcRect = Rect::FromSize(xSrc, top, w, h);
    if (Record* r = BeginRecord(*d, RecordOp::SetDIBitsToDevice)) {
        r->rect = Rect::FromSize(xDest, yDest, w, h);
        r->srcRect = srcRect;
        r->rop = SRCCOPY;
        r->image = ImageOf(dib.get(), srcRect);
    }
    Paint(*d, [&](Painter& p) {
        p.Blit(Rect::FromSize(xDest, yDest, w, h), dib.get(), {srcRect.left, srcRect.top}, SRCCOPY);
    });
    // Reports the scan lines passed in, not the rows that ended up visible.
    return static_cast<int>(lines);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
    ClampCoords(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);

    DcObject* d = LookupDc(dc);
    if (!d || !bits || !info)
        return 0;
    auto dib = BitmapFromDib(info, bits, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)));
    if (!dib)
        return 0;
    // Converts a bottom-up source position to rows from the top: with 50 rows, ySrc 5 and
    // srcHeight 20, top is 25. Top-down DIBs use ySrc as it is.
    int32_t top = info->bmiHeader.biHeight > 0 ? dib->Height() - ySrc - std::abs(srcHeight) : ySrc;
    if (Record* r = BeginRecord(*d, RecordOp::StretchDIBits)) {
        r->rect = {xDest, yDest, xDest + destWidth, yDest + destHeight};
        r->srcRect = {xSrc, top, xSrc + srcWidth, top + srcHeight};
        r->rop = rop;
        r->image = ImageOf(dib.get(), Rect{xSrc, top, xSrc + srcWidth, top + srcHeight}.Normalized());
    }
    Paint(*d, [&](Painter& p) {
        // There is no source DC here, so the background colour comes from the destination DC,
        // where StretchBlt takes it from the source.
        p.StretchBlit({xDest, yDest}, {destWidth, destHeight}, *dib, {xSrc, top}, {srcWidth, srcHeight}, rop,
                      d->state.bkColor);
    });
    return std::abs(srcHeight);
}

// --- palettes on DCs ---------------------------------------------------------------------

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    // A palette is selected like other objects, and the background flag is ignored.
    return HPALETTE(SelectObject(dc, palette));
}

UINT RealizePalette(HDC dc) {
    // No palette entries are remapped, so a live DC reports 0; only a dead handle is an error.
    return LookupDc(dc) ? 0 : GDI_ERROR;
}
