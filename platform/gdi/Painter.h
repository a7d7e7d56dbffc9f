// The painter: drawing on one target bitmap.
//
// A Painter is bound to a Bitmap and keeps a drawing state (origin, clip,
// raster operation, pen, fill, colours) with a save/restore stack. Coordinates
// given to it are relative to its origin; the clip is in target pixels. The
// Win32-shaped DC functions map their logical coordinates and selected objects
// onto one painter per DC and call these primitives, which live in
// gdi/raster/. The rules are the platform's:
//   - a filled rectangle covers left .. right − 1 and top .. bottom − 1;
//   - a line covers its start point and stops before its end point;
//   - outlines of Rectangle, RoundRect, Ellipse in a one-pixel pen lie inside
//     the box, as does a PS_INSIDEFRAME pen of width n (the n outermost pixel
//     rings); a wider pen of the other styles is centred on the one-pixel
//     outline, reaching n / 2 pixels out on the left and top and (n − 1) / 2
//     on the right and bottom; a NULL pen leaves the fill one pixel smaller on
//     the right and bottom;
//   - a wide line covers an n × n square around each of its pixels, both
//     ends included; a polyline or polygon in a wide pen is one path whose
//     pixels are each written once;
//   - corner ellipses of RoundRect take pixels as points of the inclusive box,
//     so a 2 x 2 corner cuts exactly the corner pixel and 4 x 4 cuts three;
//     Ellipse samples pixel centres;
//   - a cosmetic dotted pen (PS_DOT) sets every other pixel along a line,
//     starting with its first pixel; the phase runs on across a polyline;
//     PS_DASH is 6 on 2 off, PS_DASHDOT 6-2-1-2, PS_DASHDOTDOT 6-2-1-2-1-2;
//     the gaps take the back colour in OPAQUE mode; wider pens are solid;
//   - a stretch that shrinks joins the source pixels falling on one
//     destination pixel by the stretch mode: AND (BLACKONWHITE, the default,
//     so black lines survive), OR (WHITEONBLACK), their mean (HALFTONE), or
//     only the one under its centre (COLORONCOLOR); growing repeats pixels;
//   - no anti-aliasing, except the grey coverage of text.
//
// Sections: state; pixels and fills; lines and shapes; blits; gradients; glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Region.h"

namespace gdi {

// The binary raster operations (values of R2_*).
enum class Rop2 : int {
    Black = 1,
    NotMergePen,
    MaskNotPen,
    NotCopyPen,
    MaskPenNot,
    Not,
    XorPen,
    NotMaskPen,
    MaskPen,
    NotXorPen,
    Nop,
    MergeNotPen,
    CopyPen,
    MergePenNot,
    MergePen,
    White
};

enum class PenKind { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5, InsideFrame = 6 };

struct Pen {
    PenKind kind = PenKind::Solid;
    int32_t width = 1; // 0 counts as 1
    COLORREF color = 0;
};

// The box that the outline of a Rectangle, RoundRect or Ellipse in this pen
// fills, from the figure's (normalized) box: the box itself for a one-pixel
// pen and for PS_INSIDEFRAME; a wider pen is centred on the one-pixel outline,
// reaching width / 2 pixels out on the left and top and (width − 1) / 2 on the
// right and bottom. The outline is the pen's width of outermost pixel rings.
Rect OutlineBox(Rect box, const Pen& pen);

enum class FillKind { Null, Solid, Pattern };

struct Fill {
    FillKind kind = FillKind::Solid;
    COLORREF color = 0xFFFFFF;
    // Pattern brushes: the tile (monochrome tiles take text and back colours).
    std::shared_ptr<const Bitmap> pattern;
};

enum class StretchMode { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };
enum class BkMode { Transparent = 1, Opaque = 2 };

struct PainterState {
    Point origin{};             // added to every coordinate
    std::optional<Region> clip; // in target pixels; none = the whole target
    Rop2 rop2 = Rop2::CopyPen;
    Pen pen{};
    Fill fill{};
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    Point brushOrigin{}; // in target pixels
    FillMode polyFillMode = FillMode::Alternate;
    StretchMode stretchMode = StretchMode::BlackOnWhite;
};

// Sixteen-bit gradient vertex (channels are byte × 256).
struct GradientVertex {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t alpha = 0;
};

struct BlendOptions {
    uint8_t constantAlpha = 255;
    bool perPixelAlpha = false; // AC_SRC_ALPHA: the source is premultiplied
};

// Which loops a painter's blits and gradients run: Fast takes the loops over
// rows of 32-bit pixels wherever they apply, General the per-pixel loops
// through the bitmaps' pixel accessors for every call. Both give the same
// pixels; the tests compare them.
enum class RasterPaths { Fast, General };

class Painter {
public:
    explicit Painter(Bitmap& target);

    // --- state --------------------------------------------------------------
    Bitmap& Target() { return *target_; }
    RasterPaths Paths() const { return paths_; }
    void SetPaths(RasterPaths paths) { paths_ = paths; }
    PainterState& State() { return state_; }
    const PainterState& State() const { return state_; }
    void Save();
    // Back to the last saved state; false when nothing was saved.
    bool Restore();
    // The clip intersected with the target's bounds.
    Region EffectiveClip() const;
    // Bounding box of the drawable area, relative to the origin.
    Rect ClipBox() const;

    // --- pixels and fills ---------------------------------------------------
    // The pixel at a point (relative to the origin); nullopt outside the target or clip.
    std::optional<Pixel> GetPixel(Point p) const;
    // Sets one pixel in a colour through the current ROP2.
    void SetPixel(Point p, COLORREF color);
    // Fills with the given fill through the current ROP2 (pen colour replaced by the fill).
    void FillRect(Rect r, const Fill& fill);
    void FillRegion(const Region& rgn, const Fill& fill); // region relative to the origin
    // Frame of each rectangle piece boundary of a region, w × h wide.
    void FrameRegion(const Region& rgn, const Fill& fill, int32_t w, int32_t h);
    // Inverts the colour bits of a rectangle (InvertRect, DSTINVERT).
    void InvertRect(Rect r);

    // --- lines and shapes (current pen and fill) ----------------------------
    // A line from a up to but not including b. `phase` carries the dot phase.
    void Line(Point a, Point b, int* phase = nullptr);
    void Polyline(std::span<const Point> points);
    void Polygon(std::span<const Point> points);
    // The outlines of consecutive figures of `counts` points each, closed or
    // open. A wide pen strokes them all as one path, each pixel written once
    // (so XOR inverts a joint once); the dot phase starts anew per figure.
    void Stroke(std::span<const Point> points, std::span<const int> counts, bool closed);
    void Rectangle(Rect box);
    void RoundRect(Rect box, int32_t ellipseWidth, int32_t ellipseHeight);
    void Ellipse(Rect box);

    // --- blits (destination relative to the origin) -------------------------
    // Raster operation with source and current fill as pattern. `source` may be
    // null for pattern-only codes. Colour <-> monochrome conversion uses the
    // state's text and back colours (and the source's own when it is the DC's).
    void Blit(Rect dst, const Bitmap* source, Point srcOrigin, uint32_t rop3, COLORREF srcBkColor = 0xFFFFFF,
              COLORREF srcTextColor = 0x000000);
    // Stretched blit; a negative destination or source extent mirrors.
    void StretchBlit(Point dstOrigin, Size dstSize, const Bitmap& source, Point srcOrigin, Size srcSize,
                     uint32_t rop3, COLORREF srcBkColor = 0xFFFFFF);
    void AlphaBlend(Rect dst, const Bitmap& source, Rect src, BlendOptions blend);
    // Copies the source except pixels equal to `transparent`, stretching.
    void TransparentBlit(Rect dst, const Bitmap& source, Rect src, COLORREF transparent);

    // --- gradients -----------------------------------------------------------
    void GradientRect(const GradientVertex& a, const GradientVertex& b, bool vertical);
    void GradientTriangle(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c);

    // --- glyphs ----------------------------------------------------------------
    // Blends an 8-bit coverage mask in a colour at (x, y) relative to the origin.
    void DrawCoverage(int32_t x, int32_t y, const uint8_t* coverage, int32_t width, int32_t height,
                      int32_t pitch, COLORREF color);

private:
    // The clip within a rectangle of target pixels (empty where nothing of it shows).
    Region ClipWithin(Rect d) const;
    // A line as Line draws it; a wide pen's pixels go into `wide` (target
    // pixels, one row each) instead when it is given.
    void Segment(Point a, Point b, int* phase, std::vector<Rect>* wide);

    Bitmap* target_;
    RasterPaths paths_ = RasterPaths::Fast;
    PainterState state_;
    std::vector<PainterState> saved_;
};

// Result of the boolean raster operation `rop3` (its high-word index 0..255)
// on pattern, source and destination bits.
constexpr uint32_t Rop3Apply(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (code & (1u << bit)) {
            uint32_t pm = (bit & 4) ? p : ~p;
            uint32_t sm = (bit & 2) ? s : ~s;
            uint32_t dm = (bit & 1) ? d : ~d;
            r |= pm & sm & dm;
        }
    }
    return r;
}

// The binary raster operation on pen and destination bits.
uint32_t Rop2Apply(Rop2 op, uint32_t pen, uint32_t dst);

} // namespace gdi
