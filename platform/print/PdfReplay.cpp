// Replays recorded page drawing into a cairo PDF surface.
//
// Records carry their drawing state, so each is drawn on its own: clip, pen,
// brush and font come from the record. Coordinates are the page DC's device
// pixels (600 dpi) from the printable corner; the surface is in points, so the
// page is scaled by 72/600 and moved by the physical offset. Text is written as
// text. Raster-only operations that have no meaning on paper (inverting, focus
// rectangles) are left out.
#include "platform/base/ErrorInfo.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/SystemColours.h"
#include "platform/print/Printer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <map>
#include <tuple>

namespace print {

namespace {

struct Rgb {
    double r, g, b;
};

// Turns a COLORREF into cairo's 0 to 1 components. Red sits in the lowest byte, so 0x000080FF
// gives r = 1.0, g = 128/255 and b = 0. A value with the system colour flag holds a colour index
// in its low byte and has to be looked up first, or the index would be read as red.
Rgb ToRgb(COLORREF c) {
    if (c & gdi::kSystemColourFlag) {
        c = GetSysColor(static_cast<int>(c & 0xFF));
    }
    return {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0};
}

void SetColor(cairo_t* cr, COLORREF c) {
    Rgb rgb = ToRgb(c);
    cairo_set_source_rgb(cr, rgb.r, rgb.g, rgb.b);
}

// Font faces by file, made for the faces the screen fonts draw with (gdi's
// FaceRuns), so that the page shows and measures each character with the face
// the screen takes for it, fall-back faces included.
class FaceCache {
public:
    // The cache owns one reference to each face. Callers of Get borrow the pointer, and cairo
    // takes its own reference when a face is selected.
    ~FaceCache() {
        for (auto& entry : faces_) {
            cairo_font_face_destroy(entry.second);
        }
    }

    cairo_font_face_t* Get(const gdi::FaceRun& run) {
        // The synthesized styles are part of the key because they are set on the face object
        // itself: a regular and a synthetic bold use of the same file need two faces.
        auto key = std::make_tuple(run.path, run.index, run.synthBold, run.synthItalic);
        auto it = faces_.find(key);
        if (it != faces_.end()) {
            return it->second;
        }
        // With an empty path the pattern stays empty, and the choice of a font is left to
        // fontconfig. The pattern is only needed to create the face and is released right after.
        FcPattern* pattern = FcPatternCreate();
        if (!run.path.empty()) {
            FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(run.path.c_str()));
            FcPatternAddInteger(pattern, FC_INDEX, run.index);
        }
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        unsigned int synthesize = 0;
        if (run.synthBold) {
            synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
        }
        if (run.synthItalic) {
            synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
        }
        cairo_ft_font_face_set_synthesize(cf, synthesize);
        faces_.emplace(key, cf);
        return cf;
    }

private:
    std::map<std::tuple<std::string, int, bool, bool>, cairo_font_face_t*> faces_;
};

// Draws the records of one page on a cairo context that is already scaled to device pixels. It
// borrows both the context and the face cache, so both must outlive it.
class PageReplayer {
public:
    PageReplayer(cairo_t* cr, FaceCache& faces) : cr_(cr), faces_(faces) {}

    // Clip, colour, dash, fill rule, font and transformation all change within a record, and the
    // save and restore around the switch keep them from reaching the next one. The current path is
    // not covered by that pair, so each branch has to end with its path consumed or cleared.
    void Draw(const gdi::Record& r) {
        cairo_save(cr_);
        ApplyClip(r.state);
        switch (r.op) {
        case gdi::RecordOp::SetPixel: {
            POINT p = Dev(r.state, r.points.at(0));
            SetColor(cr_, r.color);
            // A pixel becomes a filled square one device unit wide, since the page has no pixels
            // of its own to set.
            cairo_rectangle(cr_, p.x, p.y, 1, 1);
            cairo_fill(cr_);
            break;
        }
        // A single line takes the same way as a polyline, so its record must hold the start point
        // as well as the end; with fewer than two points nothing is drawn.
        case gdi::RecordOp::LineTo:
        case gdi::RecordOp::Polyline:
            Polyline(r);
            break;
        case gdi::RecordOp::Polygon:
            // A plain polygon is a poly-polygon with one figure that takes all the points.
            Polygon(r, {static_cast<int32_t>(r.points.size())});
            break;
        case gdi::RecordOp::PolyPolygon:
            Polygon(r, r.args);
            break;
        case gdi::RecordOp::Rectangle:
            Shape(r,
                  [&](double l, double t, double w, double h, double) { cairo_rectangle(cr_, l, t, w, h); });
            break;
        case gdi::RecordOp::RoundRect:
            Shape(r, [&](double l, double t, double w, double h, double grow) {
                // The corners grow with the outline's box.
                auto corner = [&](std::size_t i) {
                    // The sizes are the full width and height of the corner ellipse, hence the
                    // halving below. `grow` is 0 for the fill and the box's growth for the
                    // outline, which keeps the two curves parallel. A missing size counts as 0 and
                    // gives square corners.
                    double e = r.args.size() > i ? r.args[i] : 0.0;
                    return e > 0 ? e + grow : std::abs(e);
                };
                RoundedPath(l, t, w, h, std::min(w, corner(0)) / 2, std::min(h, corner(1)) / 2);
            });
            break;
        case gdi::RecordOp::Ellipse:
            Shape(r, [&](double l, double t, double w, double h, double) {
                // Radii of half the box make the four corner arcs meet, which leaves an ellipse
                // without straight sides.
                RoundedPath(l, t, w, h, w / 2, h / 2);
            });
            break;
        case gdi::RecordOp::FillRect:
            if (FillWith(r.brush)) {
                RectPath(r.state, r.rect);
                cairo_fill(cr_);
            }
            break;
        case gdi::RecordOp::FrameRect:
            if (FillWith(r.brush)) {
                RECT d = DevRect(r.state, r.rect);
                // Under the even-odd rule the inner rectangle cuts a hole into the outer one, so a
                // frame one pixel wide remains. With the winding rule both rectangles would run
                // the same way and the whole area would be filled.
                cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_rectangle(cr_, d.left, d.top, d.right - d.left, d.bottom - d.top);
                cairo_rectangle(cr_, d.left + 1, d.top + 1, d.right - d.left - 2, d.bottom - d.top - 2);
                cairo_fill(cr_);
            }
            break;
        case gdi::RecordOp::DrawEdge:
            Edge(r);
            break;
        case gdi::RecordOp::DrawFrameControl:
            Edge3D(DevRect(r.state, r.rect), COLOR_3DHIGHLIGHT, COLOR_3DSHADOW);
            break;
        case gdi::RecordOp::FillRgn:
        case gdi::RecordOp::PaintRgn:
            // FillRgn brings its own brush in the record, while PaintRgn uses the one selected in
            // the drawing state.
            if (r.region && FillWith(r.op == gdi::RecordOp::FillRgn ? r.brush : r.state.brush)) {
                RegionPath(r.state, *r.region);
                cairo_fill(cr_);
            }
            break;
        case gdi::RecordOp::FrameRgn:
            if (r.region && FillWith(r.brush)) {
                int w = r.args.size() > 0 ? r.args[0] : 1;
                int h = r.args.size() > 1 ? r.args[1] : 1;
                // A point belongs to the inside only if it lies in the region shifted by w to both
                // sides and by h up and down. Taking that away leaves the border: for a region
                // from 0 to 10 and w = 2, the shifts cover 2 to 12 and -2 to 8, the inside is 2 to
                // 8, and the frame is 0 to 2 and 8 to 10.
                gdi::Region inner = r.region->Offsetted(w, 0)
                                        .Intersect(r.region->Offsetted(-w, 0))
                                        .Intersect(r.region->Offsetted(0, h))
                                        .Intersect(r.region->Offsetted(0, -h));
                RegionPath(r.state, r.region->Subtract(inner));
                cairo_fill(cr_);
            }
            break;
        case gdi::RecordOp::PatBlt:
            PatBlt(r);
            break;
        case gdi::RecordOp::BitBlt:
        case gdi::RecordOp::StretchBlt:
        case gdi::RecordOp::SetDIBitsToDevice:
        case gdi::RecordOp::StretchDIBits:
        case gdi::RecordOp::TransparentBlt:
        case gdi::RecordOp::AlphaBlend:
        case gdi::RecordOp::DrawIcon:
        case gdi::RecordOp::DrawState:
            Image(r);
            break;
        case gdi::RecordOp::GradientFill:
            Gradient(r);
            break;
        case gdi::RecordOp::TextOut:
        case gdi::RecordOp::ExtTextOut:
            TextOut(r);
            break;
        case gdi::RecordOp::DrawText:
            DrawText(r);
            break;
        case gdi::RecordOp::InvertRect:
        case gdi::RecordOp::DrawFocusRect:
        case gdi::RecordOp::InvertRgn:
            break; // screen feedback: nothing on paper
        }
        cairo_restore(cr_);
    }

private:
    // Maps a logical point to device pixels. The mapping is a shift without scaling: x = 50 with a
    // window origin of 10 and a viewport origin of 100 gives 140.
    static POINT Dev(const gdi::RecordState& s, POINT p) {
        return {p.x - s.windowOrigin.x + s.viewportOrigin.x, p.y - s.windowOrigin.y + s.viewportOrigin.y};
    }

    // The corners are mapped one by one and not put in order, so a rectangle recorded with its
    // sides swapped comes out swapped too.
    static RECT DevRect(const gdi::RecordState& s, RECT r) {
        POINT a = Dev(s, {r.left, r.top});
        POINT b = Dev(s, {r.right, r.bottom});
        return {a.x, a.y, b.x, b.y};
    }

    // The clip rectangles are used as they are, without Dev, because the clip is held in device
    // pixels, unlike the regions that RegionPath draws. It must run before the record's own path
    // is begun, as cairo_clip takes the whole current path.
    void ApplyClip(const gdi::RecordState& s) {
        if (!s.clip) {
            return;
        }
        for (const gdi::Rect& rc : s.clip->Rects()) {
            cairo_rectangle(cr_, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        }
        // An empty clip region is not the same as no clip: it has to hide everything, so a
        // rectangle without area stands in for the missing ones.
        if (s.clip->IsEmpty()) {
            cairo_rectangle(cr_, 0, 0, 0, 0);
        }
        cairo_clip(cr_);
    }

    void RectPath(const gdi::RecordState& s, RECT r) {
        RECT d = DevRect(s, r);
        cairo_rectangle(cr_, d.left, d.top, d.right - d.left, d.bottom - d.top);
    }

    void RegionPath(const gdi::RecordState& s, const gdi::Region& region) {
        // As the mapping is a pure shift, the mapped origin is the offset for every rectangle of
        // the region.
        POINT o = Dev(s, {0, 0});
        for (const gdi::Rect& rc : region.Rects()) {
            cairo_rectangle(cr_, rc.left + o.x, rc.top + o.y, rc.right - rc.left, rc.bottom - rc.top);
        }
    }

    // Builds a closed path clockwise from the top right corner. Each corner is a quarter of a unit
    // circle, stretched to rx by ry through the transformation, and cairo_arc joins it to the one
    // before with a straight line. A radius of zero or less falls back to a plain rectangle.
    void RoundedPath(double l, double t, double w, double h, double rx, double ry) {
        if (rx <= 0 || ry <= 0) {
            cairo_rectangle(cr_, l, t, w, h);
            return;
        }
        // Without a new sub-path, the first arc would be joined by a line to whatever current
        // point there was.
        cairo_new_sub_path(cr_);
        auto corner = [&](double cx, double cy, double a0, double a1) {
            cairo_save(cr_);
            cairo_translate(cr_, cx, cy);
            cairo_scale(cr_, rx, ry);
            cairo_arc(cr_, 0, 0, 1, a0, a1);
            // Restoring before the stroke matters: the path keeps its shape, but the pen is no
            // longer stretched by rx and ry and draws with an even width.
            cairo_restore(cr_);
        };
        corner(l + w - rx, t + ry, -M_PI / 2, 0);
        corner(l + w - rx, t + h - ry, 0, M_PI / 2);
        corner(l + rx, t + h - ry, M_PI / 2, M_PI);
        corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr_);
    }

    // Sets the brush as the source; false for a hollow brush.
    bool FillWith(const LOGBRUSH& brush) {
        // Callers test the result before they build a path, so a hollow brush leaves no unused
        // path behind.
        if (brush.lbStyle == BS_NULL) {
            return false;
        }
        SetColor(cr_, brush.lbColor);
        return true;
    }

    // Sets the pen; false for a null pen. As on the screen, only a one-pixel
    // pen is styled: a wider dashed or dotted pen draws solid.
    bool StrokeWith(const LOGPEN& pen) {
        int style = static_cast<int>(pen.lopnStyle & 0x0F);
        if (style == PS_NULL) {
            return false;
        }
        // A pen width of 0 means the thinnest line, which is one device pixel here.
        const LONG width = std::max<LONG>(1, pen.lopnWidth.x);
        cairo_set_line_width(cr_, static_cast<double>(width));
        SetColor(cr_, pen.lopnColor);
        if (width > 1) {
            return true;
        }
        // Lengths of the strokes and gaps in turn, in device pixels like the line width. The dash
        // setting lasts until Draw restores the context.
        static const double dash[] = {18, 6};
        static const double dot[] = {3, 3};
        static const double dashDot[] = {9, 6, 3, 6};
        static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
        switch (style) {
        case PS_DASH:
            cairo_set_dash(cr_, dash, 2, 0);
            break;
        case PS_DOT:
            cairo_set_dash(cr_, dot, 2, 0);
            break;
        case PS_DASHDOT:
            cairo_set_dash(cr_, dashDot, 4, 0);
            break;
        case PS_DASHDOTDOT:
            cairo_set_dash(cr_, dashDotDot, 6, 0);
            break;
        default:
            break;
        }
        return true;
    }

    void Polyline(const gdi::Record& r) {
        if (r.points.size() < 2 || !StrokeWith(r.state.pen)) {
            return;
        }
        // Cairo centres a line on its path. An odd width is moved by half a pixel so that it
        // covers whole pixels: a pen of 1 at x = 10 covers 10 to 11. An even width needs no shift:
        // a pen of 2 covers 9 to 11.
        double half = std::max<LONG>(1, r.state.pen.lopnWidth.x) % 2 ? 0.5 : 0;
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            POINT p = Dev(r.state, r.points[i]);
            (i == 0 ? cairo_move_to : cairo_line_to)(cr_, p.x + half, p.y + half);
        }
        cairo_stroke(cr_);
    }

    // `counts` holds the number of points of each figure, and `at` runs on through the shared
    // point list from one figure to the next. If the counts ask for more points than there are,
    // the figures end where the list does.
    void Polygon(const gdi::Record& r, const std::vector<int32_t>& counts) {
        std::size_t at = 0;
        for (int32_t n : counts) {
            for (int32_t i = 0; i < n && at < r.points.size(); ++i, ++at) {
                POINT p = Dev(r.state, r.points[at]);
                (i == 0 ? cairo_move_to : cairo_line_to)(cr_, p.x + 0.5, p.y + 0.5);
            }
            cairo_close_path(cr_);
        }
        // All figures form one path before it is filled, so the fill mode decides whether a figure
        // inside another is a hole.
        cairo_set_fill_rule(cr_, r.state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                                 : CAIRO_FILL_RULE_EVEN_ODD);
        if (FillWith(r.state.brush)) {
            // The fill keeps the path so that the outline can use it again.
            cairo_fill_preserve(cr_);
        }
        if (StrokeWith(r.state.pen)) {
            cairo_stroke(cr_);
        }
        // With a null pen nothing has consumed the path yet, and it would otherwise run into the
        // next record's clip.
        cairo_new_path(cr_);
    }

    // A figure in a box: `path` makes its path at a left, top, width and
    // height, with the growth of the outline's box over the figure's.
    template <class PathFn>
    void Shape(const gdi::Record& r, PathFn path) {
        RECT d = DevRect(r.state, r.rect);
        // The box is put in order here, so the path functions can count on sizes that are not
        // negative.
        const gdi::Rect box = gdi::Rect{d.left, d.top, d.right, d.bottom}.Normalized();
        if (FillWith(r.state.brush)) {
            // Without a pen the screen's fill stops one pixel short of the
            // box's right and bottom.
            const bool noPen = (r.state.pen.lopnStyle & 0x0F) == PS_NULL;
            const double trim = noPen ? 1 : 0;
            path(box.left, box.top, std::max(0.0, box.Width() - trim), std::max(0.0, box.Height() - trim), 0);
            cairo_fill(cr_);
        }
        if (StrokeWith(r.state.pen)) {
            // The outline covers the pen's width of outermost rings of its box,
            // which is the screen's: a wide pen centred on the one-pixel
            // outline, a PS_INSIDEFRAME pen inside the figure's box.
            gdi::Pen pen;
            pen.kind = (r.state.pen.lopnStyle & 0x0F) == PS_INSIDEFRAME ? gdi::PenKind::InsideFrame
                                                                        : gdi::PenKind::Solid;
            pen.width = r.state.pen.lopnWidth.x;
            const gdi::Rect outline = gdi::OutlineBox(box, pen);
            double pw = std::max<LONG>(1, r.state.pen.lopnWidth.x);
            // Cairo strokes half the pen to each side of the path, so the path is moved in by half
            // a pen. With a pen of 3 and an outline box 20 wide, it starts at 1.5 and is 17 wide,
            // and the ink covers exactly 0 to 20. A pen wider than the box leaves a size of 0.
            path(outline.left + pw / 2, outline.top + pw / 2, std::max(0.0, outline.Width() - pw),
                 std::max(0.0, outline.Height() - pw), outline.Width() - box.Width());
            cairo_stroke(cr_);
        }
    }

    // Draws a bevel one pixel wide just inside the rectangle. The bottom and right sides are drawn
    // last, so their colour takes the two corners that they share with the top and left sides.
    void Edge3D(RECT d, int topLeft, int bottomRight) {
        SetColor(cr_, GetSysColor(topLeft));
        cairo_rectangle(cr_, d.left, d.top, d.right - d.left, 1);
        cairo_rectangle(cr_, d.left, d.top, 1, d.bottom - d.top);
        cairo_fill(cr_);
        SetColor(cr_, GetSysColor(bottomRight));
        cairo_rectangle(cr_, d.left, d.bottom - 1, d.right - d.left, 1);
        cairo_rectangle(cr_, d.right - 1, d.top, 1, d.bottom - d.top);
        cairo_fill(cr_);
    }

    void Edge(const gdi::Record& r) {
        // Without recorded arguments the edge is 0, and no ring is drawn.
        UINT edge = r.args.size() > 0 ? static_cast<UINT>(r.args[0]) : 0;
        UINT flags = r.args.size() > 1 ? static_cast<UINT>(r.args[1]) : BF_RECT;
        RECT d = DevRect(r.state, r.rect);
        // The middle is filled first, as it covers the whole rectangle and would otherwise hide
        // the rings.
        if (flags & BF_MIDDLE) {
            SetColor(cr_, GetSysColor(COLOR_3DFACE));
            cairo_rectangle(cr_, d.left, d.top, d.right - d.left, d.bottom - d.top);
            cairo_fill(cr_);
        }
        if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
            bool raised = edge & BDR_RAISEDOUTER;
            Edge3D(d, raised ? COLOR_3DLIGHT : COLOR_3DSHADOW, raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT);
            // The inner ring lies directly within the outer one. When there is no outer ring the
            // rectangle stays as it is, and the inner ring takes its place at the border.
            d = {d.left + 1, d.top + 1, d.right - 1, d.bottom - 1};
        }
        if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
            bool raised = edge & BDR_RAISEDINNER;
            Edge3D(d, raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW, raised ? COLOR_3DSHADOW : COLOR_3DLIGHT);
        }
    }

    void PatBlt(const gdi::Record& r) {
        switch (r.rop) {
        case PATCOPY:
            if (!FillWith(r.state.brush)) {
                return;
            }
            break;
        case BLACKNESS:
            cairo_set_source_rgb(cr_, 0, 0, 0);
            break;
        case WHITENESS:
            cairo_set_source_rgb(cr_, 1, 1, 1);
            break;
        default:
            return; // combinations with the destination have no meaning on paper
        }
        RectPath(r.state, r.rect);
        cairo_fill(cr_);
    }

    void Image(const gdi::Record& r) {
        if (!r.image || r.image->Width() <= 0 || r.image->Height() <= 0) {
            return;
        }
        const gdi::Bitmap& img = *r.image;
        // Only some operations honour the alpha of the pixels. For AlphaBlend it depends on the
        // AC_SRC_ALPHA flag in the fourth argument, while icons and DrawState images use it
        // without a flag.
        bool alpha = r.op == gdi::RecordOp::AlphaBlend
                         ? (r.args.size() > 3 && (r.args[3] & AC_SRC_ALPHA))
                         : (r.op == gdi::RecordOp::DrawIcon || r.op == gdi::RecordOp::DrawState);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.Width(), img.Height());
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        bool transparentKey = r.op == gdi::RecordOp::TransparentBlt;
        COLORREF key = r.color;
        for (int32_t y = 0; y < img.Height(); ++y) {
            const gdi::Pixel* src = img.Row32(y);
            auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int32_t x = 0; x < img.Width(); ++x) {
                gdi::Pixel p = src[x];
                // Pixels of the key colour become fully transparent. The others go on to the line
                // below, which makes them opaque.
                if (transparentKey && gdi::ColorRefFromPixel(p) == key) {
                    dst[x] = 0;
                    continue;
                }
                // Pixels are premultiplied 0xAARRGGBB, as cairo's ARGB32; raster
                // copies ignore the alpha the source may carry.
                dst[x] = alpha ? p : (p | 0xFF000000u);
            }
        }
        // Cairo must be told that the pixels were written directly, past its own drawing calls.
        cairo_surface_mark_dirty(surface);
        RECT d = DevRect(r.state, r.rect);
        double dw = d.right - d.left, dh = d.bottom - d.top;
        double sx = 0, sy = 0, sw = img.Width(), sh = img.Height();
        int32_t srcW = std::abs(r.srcRect.right - r.srcRect.left);
        int32_t srcH = std::abs(r.srcRect.bottom - r.srcRect.top);
        // The source rectangle counts only if it has an area and its size differs from the
        // image's. Otherwise the whole image is drawn, and the position of the rectangle is not
        // looked at.
        if (srcW > 0 && srcH > 0 && (srcW != img.Width() || srcH != img.Height())) {
            sx = std::min(r.srcRect.left, r.srcRect.right);
            sy = std::min(r.srcRect.top, r.srcRect.bottom);
            sw = srcW;
            sh = srcH;
        }
        if (dw != 0 && dh != 0) {
            // From here on one unit is one source pixel, with the origin at the target's corner. A
            // source 100 wide drawn 400 wide gives a scale of 4, and the offset of -sx, -sy brings
            // the wanted part of the image to the origin.
            cairo_translate(cr_, d.left, d.top);
            cairo_scale(cr_, dw / sw, dh / sh);
            cairo_set_source_surface(cr_, surface, -sx, -sy);
            cairo_pattern_set_filter(cairo_get_source(cr_), r.state.stretchMode == HALFTONE
                                                                ? CAIRO_FILTER_GOOD
                                                                : CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr_, 0, 0, sw, sh);
            // Painting has no path of its own, so the clip is what keeps the parts of the image
            // outside the source rectangle off the page.
            cairo_clip(cr_);
            // The third argument of an AlphaBlend record is the constant alpha for the whole
            // image, where 255 is opaque.
            double constant =
                r.op == gdi::RecordOp::AlphaBlend && r.args.size() > 2 ? r.args[2] / 255.0 : 1.0;
            cairo_paint_with_alpha(cr_, constant);
        }
        cairo_surface_destroy(surface);
    }

    static void AddStop(cairo_pattern_t* p, double at, const TRIVERTEX& v) {
        cairo_pattern_add_color_stop_rgba(p, at, v.Red / 65535.0, v.Green / 65535.0, v.Blue / 65535.0, 1.0);
    }

    void Gradient(const gdi::Record& r) {
        POINT o = Dev(r.state, {0, 0});
        // Looks up a vertex by its recorded index. An index past the end gives null, and so does a
        // negative one, which turns into a very large unsigned number; the shape that refers to it
        // is skipped.
        auto vertex = [&](std::size_t i) -> const TRIVERTEX* {
            return i < r.vertices.size() ? &r.vertices[i] : nullptr;
        };
        if (r.rop == GRADIENT_FILL_TRIANGLE) {
            cairo_pattern_t* mesh = cairo_pattern_create_mesh();
            // Three indices make a triangle, and one or two left over at the end are ignored. Each
            // triangle is a mesh patch with three sides, and cairo blends between the colours of
            // its corners.
            for (std::size_t i = 0; i + 2 < r.args.size(); i += 3) {
                const TRIVERTEX* v[3] = {vertex(r.args[i]), vertex(r.args[i + 1]), vertex(r.args[i + 2])};
                if (!v[0] || !v[1] || !v[2]) {
                    continue;
                }
                cairo_mesh_pattern_begin_patch(mesh);
                for (int k = 0; k < 3; ++k) {
                    (k == 0 ? cairo_mesh_pattern_move_to : cairo_mesh_pattern_line_to)(mesh, v[k]->x + o.x,
                                                                                       v[k]->y + o.y);
                }
                for (int k = 0; k < 3; ++k) {
                    cairo_mesh_pattern_set_corner_color_rgb(mesh, static_cast<unsigned>(k),
                                                            v[k]->Red / 65535.0, v[k]->Green / 65535.0,
                                                            v[k]->Blue / 65535.0);
                }
                cairo_mesh_pattern_end_patch(mesh);
            }
            cairo_set_source(cr_, mesh);
            // The mesh is transparent outside its patches, so painting it everywhere colours only
            // the triangles.
            cairo_paint(cr_);
            cairo_pattern_destroy(mesh);
            return;
        }
        for (std::size_t i = 0; i + 1 < r.args.size(); i += 2) {
            const TRIVERTEX* a = vertex(r.args[i]);
            const TRIVERTEX* b = vertex(r.args[i + 1]);
            if (!a || !b) {
                continue;
            }
            double l = std::min(a->x, b->x) + o.x, t = std::min(a->y, b->y) + o.y;
            double w = std::abs(b->x - a->x), h = std::abs(b->y - a->y);
            // The gradient line runs from the first vertex to the second, not from left to right.
            // If the first vertex is the right or lower one, the colours still stay with their own
            // corners, although the filled rectangle itself is put in order.
            cairo_pattern_t* p = r.rop == GRADIENT_FILL_RECT_H
                                     ? cairo_pattern_create_linear(a->x + o.x, 0, b->x + o.x, 0)
                                     : cairo_pattern_create_linear(0, a->y + o.y, 0, b->y + o.y);
            AddStop(p, 0, *a);
            AddStop(p, 1, *b);
            cairo_set_source(cr_, p);
            cairo_rectangle(cr_, l, t, w, h);
            cairo_fill(cr_);
            cairo_pattern_destroy(p);
        }
    }

    // Selects the record's font; returns ascent and descent in device pixels.
    std::pair<double, double> SelectFont(const LOGFONTW& font) {
        // Width and Show split their text by this font and rely on the size set here, so
        // SelectFont has to come before them in each record.
        font_ = font;
        cairo_set_font_face(cr_, faces_.Get(gdi::OwnFace(font)));
        cairo_set_font_size(cr_, 1.0);
        cairo_font_extents_t unit;
        cairo_font_extents(cr_, &unit);
        // The extents are taken at size 1 and so are fractions of the em. A negative height is the
        // em size itself, while a positive one is the whole cell: with an ascent of 0.9 and a
        // descent of 0.3, a height of 120 gives an em of 100 and an ascent of 90. A height of 0
        // stands for 12 points, which is 100 pixels at 600 dpi.
        double cell = unit.ascent + unit.descent;
        double em;
        if (font.lfHeight < 0) {
            em = -font.lfHeight;
        } else if (font.lfHeight > 0 && cell > 0) {
            em = font.lfHeight / cell;
        } else {
            em = 12.0 * PrinterDpi / 72.0;
        }
        cairo_set_font_size(cr_, em);
        return {unit.ascent * em, unit.descent * em};
    }

    // The width of a text in the selected font, each run in its own face.
    double Width(std::u16string_view text) {
        double width = 0;
        for (const gdi::FaceRun& run : gdi::FaceRuns(font_, text)) {
            cairo_set_font_face(cr_, faces_.Get(run));
            cairo_text_extents_t e;
            cairo_text_extents(cr_, base::Utf16ToUtf8(text.substr(run.start, run.length)).c_str(), &e);
            // The advance is added up rather than the inked width, so that blanks count too.
            width += e.x_advance;
        }
        return width;
    }

    // Shows a text from a baseline point, each run in its own face.
    void Show(std::u16string_view text, double x, double baseline) {
        for (const gdi::FaceRun& run : gdi::FaceRuns(font_, text)) {
            cairo_set_font_face(cr_, faces_.Get(run));
            std::string utf8 = base::Utf16ToUtf8(text.substr(run.start, run.length));
            cairo_move_to(cr_, x, baseline);
            cairo_show_text(cr_, utf8.c_str());
            cairo_text_extents_t e;
            cairo_text_extents(cr_, utf8.c_str(), &e);
            // The next run starts where this one's advance ends, by the same measure that Width
            // uses, so that alignment and shown text agree.
            x += e.x_advance;
        }
    }

    void Decorate(const LOGFONTW& font, double x, double baseline, double width, double ascent) {
        // The thickness follows the font's size. An ascent of 140 gives 10, with the underline
        // from 10 to 20 below the baseline and the strike-out line starting 42 above it. The
        // current source is used, so the text colour has to be set before.
        double thick = std::max(1.0, ascent / 14);
        if (font.lfUnderline) {
            cairo_rectangle(cr_, x, baseline + thick, width, thick);
        }
        if (font.lfStrikeOut) {
            cairo_rectangle(cr_, x, baseline - ascent * 0.3, width, thick);
        }
        // The fill runs even when there is no decoration, which also clears the current point that
        // cairo_show_text leaves in the path.
        cairo_fill(cr_);
    }

    void TextOut(const gdi::Record& r) {
        const gdi::RecordState& s = r.state;
        auto [ascent, descent] = SelectFont(s.font);
        UINT align = s.textAlign;
        POINT p = (align & TA_UPDATECP) ? Dev(s, s.currentPosition) : Dev(s, r.points.at(0));
        double width = 0;
        // The arguments are recorded advances, one for each UTF-16 unit. When present they decide
        // the width, so that alignment and background match the places where the characters are
        // put.
        if (!r.args.empty()) {
            for (int32_t a : r.args) {
                width += a;
            }
        } else {
            width = Width(r.text) + s.textCharExtra * static_cast<double>(r.text.size());
        }
        double x = p.x;
        // TA_CENTER contains the bit of TA_RIGHT, so it must be compared as a whole and tested
        // first. For a width of 300 at x = 1000, centred text starts at 850 and right-aligned text
        // at 700. TA_BASELINE contains TA_BOTTOM in the same way below.
        if ((align & TA_CENTER) == TA_CENTER) {
            x -= width / 2;
        } else if (align & TA_RIGHT) {
            x -= width;
        }
        double baseline = p.y + ascent;
        if ((align & TA_BASELINE) == TA_BASELINE) {
            baseline = p.y;
        } else if (align & TA_BOTTOM) {
            baseline = p.y - descent;
        }
        // The clip comes before the background, so it limits both the background and the text.
        if (r.op == gdi::RecordOp::ExtTextOut && (r.rop & ETO_CLIPPED)) {
            RectPath(s, r.rect);
            cairo_clip(cr_);
        }
        if (r.op == gdi::RecordOp::ExtTextOut && (r.rop & ETO_OPAQUE)) {
            SetColor(cr_, s.bkColor);
            RectPath(s, r.rect);
            cairo_fill(cr_);
        } else if (s.bkMode == OPAQUE) {
            SetColor(cr_, s.bkColor);
            cairo_rectangle(cr_, x, baseline - ascent, width, ascent + descent);
            cairo_fill(cr_);
        }
        // The escapement is in tenths of a degree counter-clockwise, while a positive cairo angle
        // turns clockwise with y pointing down, hence the sign: 900 becomes -pi/2. The two shifts
        // make the reference point the centre of the turn.
        if (s.font.lfEscapement != 0) {
            cairo_translate(cr_, p.x, p.y);
            cairo_rotate(cr_, -s.font.lfEscapement * M_PI / 1800.0);
            cairo_translate(cr_, -p.x, -p.y);
        }
        SetColor(cr_, s.textColor);
        if (!r.args.empty()) {
            double at = x;
            for (std::size_t i = 0; i < r.text.size(); ++i) {
                // A character outside the basic plane takes two units and must be shown in one
                // piece. With such a pair at i = 3, n is 2, both advances are added, and the loop
                // goes on at 5.
                const std::size_t n = base::NextCodePoint(r.text, i) - i;
                Show(std::u16string_view(r.text).substr(i, n), at, baseline);
                for (std::size_t k = 0; k < n && i + k < r.args.size(); ++k) {
                    at += r.args[i + k];
                }
                i += n - 1;
            }
        } else {
            Show(r.text, x, baseline);
        }
        Decorate(s.font, x, baseline, width, ascent);
    }

    struct Line {
        std::u16string text;
        std::ptrdiff_t underline = -1; // position of the "&" character in the line
    };

    // Removes access-key prefixes: "&x" underlines x, "&&" is "&".
    static Line StripPrefix(std::u16string_view text, bool noPrefix) {
        Line line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // An ampersand at the very end has nothing to mark and is kept as text. "Save &As"
            // becomes "Save As" with the underline at 5, and "A&&B" becomes "A&B" without one.
            // Only the first marked character is remembered.
            if (!noPrefix && text[i] == u'&' && i + 1 < text.size()) {
                ++i;
                if (text[i] != u'&' && line.underline < 0) {
                    line.underline = static_cast<std::ptrdiff_t>(line.text.size());
                }
            }
            line.text.push_back(text[i]);
        }
        return line;
    }

    double WidthOf(std::u16string_view text) { return Width(text); }

    // Breaks a paragraph into lines that fit the width: at blanks, or between
    // any two characters where a word is wider than the line.
    std::vector<std::u16string> Wrap(const std::u16string& text, double width) {
        std::vector<std::u16string> lines;
        std::u16string current;
        std::size_t lastBreak = std::u16string::npos;
        for (char16_t c : text) {
            current.push_back(c);
            // `lastBreak` is the length of the line up to and including the last place where it
            // may end. Characters from 0x2E80 on are treated as scripts written without blanks,
            // where a line may end after each one.
            if (c == u' ' || c >= 0x2E80) {
                lastBreak = current.size();
            }
            // A line keeps at least one character even if that is wider than the box; otherwise
            // the cut could be at 0 and the text would never get shorter.
            if (current.size() > 1 && WidthOf(current) > width) {
                std::size_t cut = (lastBreak != std::u16string::npos && lastBreak < current.size())
                                      ? lastBreak
                                      : current.size() - 1;
                // If the character just added is what no longer fits and a break is allowed before
                // it, or there is no earlier break, only that character moves to the next line.
                // Otherwise the whole last word moves: when "aaa bbb" overflows at its last
                // letter, the cut is at 4, giving "aaa" and "bbb".
                if (c >= 0x2E80 || lastBreak == std::u16string::npos || lastBreak >= current.size()) {
                    cut = current.size() - 1;
                }
                std::u16string head = current.substr(0, cut);
                while (!head.empty() && head.back() == u' ') {
                    head.pop_back();
                }
                lines.push_back(head);
                current = current.substr(cut);
                while (!current.empty() && current.front() == u' ') {
                    current.erase(current.begin());
                }
                lastBreak = std::u16string::npos;
            }
        }
        // What remains is the last line. An empty paragraph thus still gives one empty line and
        // keeps its height.
        lines.push_back(current);
        return lines;
    }

    std::u16string Ellipsize(const std::u16string& text, double width) {
        if (WidthOf(text) <= width) {
            return text;
        }
        std::u16string cut = text;
        // Measures again after each character taken off, with the dots included. If even the dots
        // do not fit, they are returned alone.
        while (!cut.empty() && WidthOf(cut + u"...") > width) {
            cut.pop_back();
        }
        return cut + u"...";
    }

    void DrawText(const gdi::Record& r) {
        UINT format = r.rop;
        // Such a call only measures, so there is nothing to draw.
        if (format & DT_CALCRECT) {
            return;
        }
        const gdi::RecordState& s = r.state;
        auto [ascent, descent] = SelectFont(s.font);
        double lineHeight = ascent + descent;
        RECT d = DevRect(s, r.rect);
        double boxWidth = d.right - d.left;
        if (!(format & DT_NOCLIP)) {
            cairo_rectangle(cr_, d.left, d.top, boxWidth, d.bottom - d.top);
            cairo_clip(cr_);
        }
        std::u16string text = r.text;
        if (format & DT_EXPANDTABS) {
            text = base::Replace(text, u"\t", u"        ");
        }
        std::vector<std::u16string> paragraphs;
        if (format & DT_SINGLELINE) {
            paragraphs.push_back(base::Replace(base::Replace(text, u"\r", u""), u"\n", u""));
        } else {
            paragraphs = base::SplitLines(text);
        }
        std::vector<Line> lines;
        for (const std::u16string& p : paragraphs) {
            Line stripped = StripPrefix(p, format & DT_NOPREFIX);
            if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
                std::vector<std::u16string> wrapped = Wrap(stripped.text, boxWidth);
                for (std::size_t i = 0; i < wrapped.size(); ++i) {
                    // The underline position counts from the start of the paragraph, so it is
                    // handed only to the first of the wrapped lines.
                    lines.push_back({wrapped[i], i == 0 ? stripped.underline : -1});
                }
            } else {
                lines.push_back(stripped);
            }
        }
        double top = d.top;
        if (format & DT_SINGLELINE) {
            if (format & DT_VCENTER) {
                top = d.top + ((d.bottom - d.top) - lineHeight) / 2;
            } else if (format & DT_BOTTOM) {
                top = d.bottom - lineHeight;
            }
        }
        if (s.bkMode == OPAQUE) {
            SetColor(cr_, s.bkColor);
            // The background spans the full width of the box for all lines and is drawn before any
            // text, so that it cannot cover a line already shown.
            cairo_rectangle(cr_, d.left, top, boxWidth, lineHeight * static_cast<double>(lines.size()));
            cairo_fill(cr_);
        }
        SetColor(cr_, s.textColor);
        for (const Line& line : lines) {
            std::u16string shown = (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
                                       ? Ellipsize(line.text, boxWidth)
                                       : line.text;
            double w = WidthOf(shown);
            double x = d.left;
            if (format & DT_CENTER) {
                x = d.left + (boxWidth - w) / 2;
            } else if (format & DT_RIGHT) {
                x = d.right - w;
            }
            double baseline = top + ascent;
            Show(shown, x, baseline);
            Decorate(s.font, x, baseline, w, ascent);
            // Wrapping or the ellipsis may have removed the marked character, so its position is
            // checked against the text that is really shown.
            if (line.underline >= 0 && static_cast<std::size_t>(line.underline) < shown.size()) {
                double ux =
                    x +
                    WidthOf(std::u16string_view(shown).substr(0, static_cast<std::size_t>(line.underline)));
                double uw =
                    WidthOf(std::u16string_view(shown).substr(static_cast<std::size_t>(line.underline), 1));
                cairo_rectangle(cr_, ux, baseline + 1, uw, std::max(1.0, ascent / 14));
                cairo_fill(cr_);
            }
            top += lineHeight;
        }
    }

    cairo_t* cr_;
    FaceCache& faces_;
    LOGFONTW font_{}; // the selected font
};

} // namespace

bool WritePdf(const std::filesystem::path& file, const std::vector<PrintedPage>& pages,
              const gdi::DeviceCaps& caps) {
    // The horizontal resolution serves both directions and must not be 0. At 600 dots per inch, a
    // page 5100 dots wide becomes 612 points.
    double pointsPerDot = 72.0 / caps.logPixelsX;
    double widthPt = caps.physicalWidth * pointsPerDot;
    double heightPt = caps.physicalHeight * pointsPerDot;
    // Written into a temporary file beside the target that replaces it only
    // when complete, so a failed job keeps an older file.
    try {
        base::ReplaceFile(file, [&](base::ReplacementFile& temp) {
            cairo_surface_t* surface = cairo_pdf_surface_create(temp.Path().c_str(), widthPt, heightPt);
            // Releases the surface on every way out of the function, including the exceptions
            // thrown below.
            struct Destroy {
                cairo_surface_t* s;
                ~Destroy() { cairo_surface_destroy(s); }
            } destroy{surface};
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                throw base::ErrorInfo(base::Err::PathFileAccessError, u"The PDF file could not be made");
            }
            // One cache serves all the pages, so a face used on several of them is created once.
            FaceCache faces;
            cairo_t* cr = cairo_create(surface);
            for (const PrintedPage& page : pages) {
                cairo_save(cr);
                cairo_scale(cr, pointsPerDot, pointsPerDot);
                // The shift comes after the scaling and is therefore in dots: an offset of 100 at
                // 600 dpi moves the drawing by 12 points. The saved state is restored for each
                // page, or these steps would add up.
                cairo_translate(cr, caps.physicalOffsetX, caps.physicalOffsetY);
                PageReplayer replayer(cr, faces);
                if (page.recording) {
                    for (const gdi::Record& record : page.recording->Records()) {
                        replayer.Draw(record);
                    }
                }
                cairo_restore(cr);
                // A page without a recording still gets here and comes out blank, so the page
                // count is kept.
                cairo_show_page(cr);
            }
            cairo_destroy(cr);
            // Finishing writes out the rest of the PDF, so the status can only be judged after it.
            // The check has to be inside the callback: throwing here keeps the incomplete file
            // from replacing the target.
            cairo_surface_finish(surface);
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                throw base::ErrorInfo(base::Err::PathFileAccessError, u"The PDF file could not be written");
            }
        });
    } catch (const base::ErrorInfo&) {
        return false;
    }
    return true;
}

} // namespace print
