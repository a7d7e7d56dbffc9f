// The small shapes of the tree-grid's painters: list images, the browse
// button, dotted tree lines, alert marks, the row highlight box, the dotted
// round frame and the three-bar glyph; and the painter's own drawing steps.
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"

namespace tavorin {

using namespace paintdetail;

// The geometry is rebuilt from a copy of the grid's context, with only the measuring DC replaced,
// and it captures `dc` by value. Both the grid and the DC must therefore outlive the painter.
RamoraPainter::RamoraPainter(Ramora& grid, HDC dc)
    : g_(grid), dc_(dc), geo_([&] {
          TreeGridGeometry g = grid.Geometry();
          GeometryContext c = g.Context();
          // Texts are measured with the font selected on the DC painted on.
          c.MeasureDC = [dc] { return dc; };
          return TreeGridGeometry(c);
      }()) {}

// --- the painter's drawing steps ---------------------------------------------------------------

GridPictureSource& RamoraPainter::Pictures() {
    // A reference to the grid's own pointer, so the source made on first use is kept in the grid's
    // paint state and found there by the next painter. A source already set is used as it is.
    std::shared_ptr<GridPictureSource>& source = g_.paint_.Pictures;
    if (!source)
        source = LibraryPictures(g_);
    return *source;
}

void RamoraPainter::DrawPicture(GridPicture picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    Pictures().DrawPicture(dc_, picture, x, y, width, height);
}

// Draws with the pen selected on the DC. LineTo leaves out the end point, so a line from x 1 to x
// 12 covers 1 to 11.
void RamoraPainter::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
}

void RamoraPainter::FillSolid(const RECT& rect, int32_t colour) {
    scrollpaint::Fill(dc_, rect, colour);
}

// Asks the DC's clip region. A rectangle counts as visible as soon as some part of it lies inside.
bool RamoraPainter::Visible(const RECT& rect) const {
    return RectVisible(dc_, &rect) != FALSE;
}

bool RamoraPainter::Visible(int32_t l, int32_t t, int32_t r, int32_t b) const {
    const RECT rect{l, t, r, b};
    return Visible(rect);
}

// --- list images and the browse button --------------------------------------------------------------

void RamoraPainter::DrawListImage(int32_t x, int32_t y, int16_t index) {
    Pictures().DrawListImage(dc_, x, y, index);
}

void RamoraPainter::DrawEllipsisButton(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       bool highlighted) {
    using namespace mdlThemeColor;
    // The halves meet at `mid`: with top 0 and bottom 20, b is 19 and mid is 9, so the upper
    // gradient runs from 1 to 9 and the lower from 9 to 18.
    const int32_t b = bottom - 1;
    const int32_t mid = (top + b) / 2;
    int32_t outline = RGB(198, 198, 198);
    int32_t upperTop = RGB(248, 248, 248), upperBottom = upperTop, lowerTop = upperTop,
            lowerBottom = upperTop;
    int32_t corner = upperTop;
    if (highlighted && Theme().deepBlue) {
        outline = GlobalBorderColor;
        // One colour for all four stops and the corners makes the face flat in deep blue themes.
        upperTop = upperBottom = lowerTop = lowerBottom = corner = ShiftColorXP(GlobalLightColor, 168);
    } else if (highlighted) {
        outline = ScaleColor(GlobalDarkColor, 178);
        upperTop = ShiftColorXP(GlobalLightColor, 68);
        upperBottom = GlobalLightColor;
        lowerTop = ShiftColorXP(GlobalDarkColor, 168);
        lowerBottom = ShiftColorXP(GlobalDarkColor, 68);
        corner = GlobalDarkColor;
    }
    scrollpaint::OutlineRound(dc_, RECT{left, top, right, b}, 2, 2, outline);
    VGradient(dc_, left + 1, top + 1, right - 1, mid, upperTop, upperBottom);
    VGradient(dc_, left + 1, mid, right - 1, bottom - 2, lowerTop, lowerBottom);
    // The corner pixels are set after the gradients, which would otherwise paint over them.
    for (const POINT p : {POINT{left + 1, top + 1}, POINT{right - 2, top + 1}, POINT{left + 1, bottom - 3},
                          POINT{right - 2, bottom - 3}})
        scrollpaint::Pixel(dc_, p.x, p.y, corner);
    // Three dots of 2 × 2 pixels, starting 2, 6 and 10 pixels from the left edge whatever the
    // width of the button.
    for (const int32_t x : {left + 2, left + 3, left + 6, left + 7, left + 10, left + 11})
        for (const int32_t y : {mid - 1, mid})
            scrollpaint::Pixel(dc_, x, y, outline);
}

// --- dotted tree lines and alert marks ----------------------------------------------------------------

void RamoraPainter::DrawDottedHorzLine(int32_t colour, int32_t y, int32_t x1, int32_t x2) {
    // An even row moves one down; the remainder truncates, as the sign of y has it.
    const int32_t row = y - y % 2 + 1;
    // The dots start at x1 itself, so their columns follow the parity of x1, while the row is
    // always moved to the pattern.
    for (int32_t x = x1; x <= x2; x += 2)
        SetPixelV(dc_, x, row, static_cast<COLORREF>(colour));
}

void RamoraPainter::DrawDottedVertLine(int32_t colour, int32_t x, int32_t y1, int32_t y2) {
    // Without the full-parent frame the control's rows start one pixel lower,
    // so the dots step back one row to keep their pattern on the screen.
    const int32_t k = g_.MaximizedToParent() ? 0 : 1;
    // Taking off the remainder starts the dots on an even row before the step back. With y1 = 5
    // and y2 = 9 they run from 4 to 8, or from 3 to 7 when k is 1; both ends move alike, so the
    // length stays.
    const int32_t d = y1 % 2;
    for (int32_t y = y1 - k - d; y <= y2 - k - d; y += 2)
        SetPixelV(dc_, x, y, static_cast<COLORREF>(colour));
}

// A filled triangle with its right angle at (x, y): columns of 5, 4, 3, 2 and 1 pixels going
// right, 15 in all.
void RamoraPainter::DrawAlertMarkTopLeft(int32_t colour, int32_t x, int32_t y) {
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4 - i; ++j)
            SetPixelV(dc_, x + i, y + j, static_cast<COLORREF>(colour));
}

// The mirror image of the left mark: x is the rightmost column and the shorter columns go left.
void RamoraPainter::DrawAlertMarkTopRight(int32_t colour, int32_t x, int32_t y) {
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4 - i; ++j)
            SetPixelV(dc_, x - i, y + j, static_cast<COLORREF>(colour));
}

// --- the highlight box ----------------------------------------------------------------------------------

void RamoraPainter::DrawHighlightBox(RECT rect, int16_t mode, int32_t colour) {
    using namespace mdlThemeColor;
    const gdi::ThemeTraits& theme = Theme();
    int32_t P, Q, T, B;
    // A highlight colour defined on the grid replaces all four colours, and `mode` and `colour`
    // then have no effect. P is the outer frame, Q the inner frame, T and B the top and bottom of
    // the gradient.
    if (g_.UseDefinedHighLightColor()) {
        P = Q = T = B = g_.DefinedHighLightBackColor();
    } else {
        // A negative `colour` asks for the theme's own light and dark colours; otherwise the frame
        // is derived from the colour given.
        const int32_t K = colour < 0 ? GlobalLightColor : colour;
        const int32_t P0 = colour < 0 ? GlobalDarkColor : ScaleColor(colour, 168);
        if (theme.Is(ThemeId::Zarar)) {
            P = ScaleColor(P0, 218);
            Q = T = B = RGB(211, 232, 255);
        } else if (theme.green) {
            P = ScaleColor(P0, 218);
            Q = T = B = ShiftColorXP(K, 18);
        } else {
            P = P0;
            Q = ShiftColorXP(K, 78);
            T = ShiftColorXP(K, 68);
            B = ShiftColorXP(K, 18);
        }
        auto shiftAll = [&](int32_t amount) {
            P = ShiftColorXP(P, amount);
            Q = ShiftColorXP(Q, amount);
            T = ShiftColorXP(T, amount);
            B = ShiftColorXP(B, amount);
        };
        // Modes 1 and 2 shift all four colours by the amount given for each; with another mode
        // they stay as they are.
        auto byMode = [&](int32_t mode1, int32_t mode2) {
            if (mode == 1)
                shiftAll(mode1);
            else if (mode == 2)
                shiftAll(mode2);
        };
        if (theme.Is(ThemeId::Black)) {
            byMode(18, 38);
            // Equal ends turn the gradient into a plain fill.
            T = B;
        } else if (theme.deepBlue || theme.Is(ThemeId::Dark)) {
            // Here mode 1 alone changes the result, and the frame colour then decides the other
            // three, so the Q, T and B computed above are dropped.
            if (mode == 1)
                P = ShiftColorXP(P, 18);
            Q = P;
            T = ShiftColorXP(P, 18);
            B = P;
        } else if (theme.Is(ThemeId::Zarar)) {
            byMode(118, 168);
        } else if (theme.green) {
            byMode(68, 118);
        } else {
            byMode(148, 198);
        }
    }
    // The box starts one pixel in from the left, or at 2 when it begins at the grid's edge, and
    // ends one further right: 10 to 50 becomes 11 to 51, 0 to 50 becomes 2 to 51.
    const RECT r{rect.left == 0 ? 2 : rect.left + 1, rect.top, rect.right + 1, rect.bottom};
    // Dark themes get the gradient over the whole box and no frames, so P and Q are not used
    // there.
    if (theme.dark) {
        VGradient(dc_, r.left, r.top, r.right, r.bottom, T, B);
        return;
    }
    // Three layers from the outside in: the round frame, which starts one row above the box, the
    // inner frame one pixel in, and the gradient inside both.
    scrollpaint::OutlineRound(dc_, RECT{r.left, r.top - 1, r.right, r.bottom}, 2, 2, P);
    scrollpaint::Outline(dc_, RECT{r.left + 1, r.top, r.right - 1, r.bottom - 1}, Q);
    VGradient(dc_, r.left + 2, r.top + 1, r.right - 2, r.bottom - 2, T, B);
}

// --- the dotted round frame and the three-bar glyph ---------------------------------------------------

void RamoraPainter::DrawDottedRoundFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         bool withHotBox, const RECT& handle) {
    // Drawn first so that the dotted frame lies on top. The -1 selects the theme's colours.
    if (withHotBox)
        DrawHighlightBox(RECT{left, top + 2, right - 1, bottom - 1}, 1, -1);
    ScopedObject pen(dc_, CreatePen(PS_DOT, 1, static_cast<COLORREF>(g_.DraglineColor())));
    {
        // The hollow brush keeps RoundRect from filling over what is already there. A stock object
        // is not ours to delete, hence Keep.
        ScopedObject hollow(dc_, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
        RoundRect(dc_, left, top, right, bottom, 4, 4);
    }
    // An empty handle rectangle means no handle. Otherwise it is filled with the focus colour and
    // outlined by the dotted pen, which is still selected.
    if (handle.right - handle.left > 0 && handle.bottom - handle.top > 0) {
        ScopedObject brush(dc_, CreateSolidBrush(static_cast<COLORREF>(g_.FocusRectColor())));
        Rectangle(dc_, handle.left, handle.top, handle.right, handle.bottom);
    }
}

void RamoraPainter::DrawThreeBarGlyph(const RECT& rect, int32_t colour) {
    ScopedObject pen(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
    // Pairs of adjacent rows give three bars two pixels thick. The last is 11 below the top, so
    // the glyph fits the 14 × 14 of a "more" button.
    for (const int32_t dy : {2, 3, 6, 7, 10, 11})
        Line(rect.left + 1, rect.top + dy, rect.right - 2, rect.top + dy);
}

} // namespace tavorin
