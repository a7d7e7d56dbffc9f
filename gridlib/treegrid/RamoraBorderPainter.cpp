// The frames around things: the control's border (double, twinkling, light
// or plain), the frame and drop shadow of a nested region with its pointer
// marks, the focus frame of the active cell with its drag handle, and the
// dotted XOR frame that follows the handle while it is dragged.
#include <algorithm>
#include <utility>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"

namespace tavorin {

using namespace paintdetail;

namespace {

bool Flat(const Ramora& g) {
    return mdlThemeColor::GlobalFlatMode || g.FlatMode();
}

// The shadow colour of frames and borders.
int32_t Shadow() {
    return ScaleColor(mdlThemeColor::GlobalLightColor2, 198);
}

} // namespace

// The size is in the control's own units, and callers multiply it by the factors to get pixels. In
// simplified mode a nested region takes the full control width and the simplified area's height
// less one row, whatever its own Width and Height say.
void RamoraPainter::RegionFrameSize(const SuperNodes& nodes, double& width, double& height) const {
    const bool simplifiedArea = nodes.KeyIndex() > 0 && g_.SimplifiedSubNodesMode() != 0;
    if (nodes.KeyIndex() == MainNodesKeyIndex) {
        width = base::CLng(g_.ScaleWidth());
        height = base::CLng(g_.ScaleHeight());
    } else if (simplifiedArea) {
        width = base::CLng(g_.ScaleWidth());
        height = static_cast<double>(g_.SimplifiedSubNodesSize()) - g_.RowHeight();
    } else {
        width = nodes.Width();
        height = nodes.Height();
    }
}

// Takes one of three routes: a nested region outside simplified mode gets its frame and shadow, a
// control not maximized to its parent gets the double border, and otherwise one of the twinkling,
// light or plain borders is drawn. A nested region in simplified mode skips the first route and is
// framed like the control itself.
void RamoraPainter::PaintBorder(SuperNodes& nodes) {
    using namespace mdlThemeColor;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    double W = 0, H = 0;
    RegionFrameSize(nodes, W, H);
    int32_t x1, y1, x2, y2;
    if (nodes.KeyIndex() == MainNodesKeyIndex) {
        x1 = 0;
        x2 = base::CLng(fx * W);
        // The double border below takes this 1 off again, so its outer line starts at row 0.
        y1 = g_.MaximizedToParent() ? 0 : 1;
        y2 = base::CLng(fy * H);
    } else {
        x1 = base::CLng(fx * nodes.Left());
        x2 = base::CLng(fx * (nodes.Left() + W));
        y1 = base::CLng(fy * nodes.Top() - 1);
        y2 = base::CLng(fy * (nodes.Top() + H));
    }
    const int16_t clipped = g_.ClippedCorner();
    const int32_t corner = 2 * clipped;
    // A negative defined colour counts as not set, and the theme's colour is used even with the
    // switch on.
    const bool definedInUse = g_.UseDefinedBorderColor() && g_.DefinedBorderColor() >= 0;
    const bool glossy = Theme().glossy;
    const bool darkThemes = Theme().dark;
    // The sides of the outlines include both their ends, so that only the
    // corner pixels stay open and no piece of a row shows through beside them.
    auto hline = [&](int32_t colour, int32_t y, int32_t from, int32_t to) {
        scrollpaint::Line(dc_, std::min(from, to), y, std::max(from, to) + 1, y, colour);
    };
    auto vline = [&](int32_t colour, int32_t x, int32_t from, int32_t to) {
        scrollpaint::Line(dc_, x, std::min(from, to), x, std::max(from, to) + 1, colour);
    };
    // A one-pixel outline whose four corner pixels are left out.
    auto cutOutline = [&](int32_t colour, int32_t l, int32_t t, int32_t r, int32_t b) {
        hline(colour, t, l + 1, r - 2);
        vline(colour, r - 1, t + 1, b - 2);
        hline(colour, b - 1, r - 2, l + 1);
        vline(colour, l, b - 2, t + 1);
    };

    if (nodes.KeyIndex() > 0 && g_.SimplifiedSubNodesMode() == 0) {
        // The nested region's frame and drop shadow.
        const int32_t back = static_cast<int32_t>(g_.BackColor());
        // Clears a strip about one row high under the frame for the shadow to fade into. It has to
        // come before the shadow, whose lower part it would otherwise wipe out.
        FillSolid(RECT{x1, y2, x2, base::CLng(fy * g_.RowHeight() + y2 - 1)}, back);
        if (nodes.BottomRowsCount() > 0)
            y2 += 1;
        int32_t outline;
        if (Theme().Is(ThemeId::Black))
            outline = GlobalBorderColor;
        else if (Theme().deepBlue || Theme().glossy)
            outline = GlobalBorderColor;
        else
            outline = Flat(g_) ? RGB(195, 202, 211) : GlobalDarkColor;
        cutOutline(outline, x1, y1, x2, y2);
        // The shadow has three pieces: 6 pixels deep below the frame, 4 pixels wide to its right,
        // and a quad that joins them at the lower right corner. The strips start 8 pixels in from
        // the left and 6 down from the top, so the shadow looks offset from the frame.
        const int32_t S = Shadow();
        VGradient(dc_, x1 + 8, y2, x2, y2 + 6, S, back);
        mdlFunction::GradientFillRect(dc_, x2, y1 + 6, x2 + 4, y2, S, back, GRADIENT_FILL_RECT_H);
        mdlFunction::GradientFillQuad(dc_, RECT{x2 - 1, y2 - 1, x2 + 4, y2 + 6}, S, back);
        // Putting the background back on these pixels tapers the shadow's ends. The right strip
        // shows one pixel in row y1 + 6, two in the next, three in the one after and then its full
        // four. The left end of the bottom strip grows from three to six pixels in the same way,
        // and the outer corner is rounded off.
        const POINT ends[] = {{x2 + 1, y1 + 6}, {x2 + 2, y1 + 6}, {x2 + 3, y1 + 6}, {x2 + 2, y1 + 7},
                              {x2 + 3, y1 + 7}, {x2 + 3, y1 + 8}, {x1 + 8, y2 + 3}, {x1 + 8, y2 + 4},
                              {x1 + 8, y2 + 5}, {x1 + 9, y2 + 4}, {x1 + 9, y2 + 5}, {x1 + 10, y2 + 5},
                              {x2 + 1, y2 + 5}, {x2 + 2, y2 + 5}, {x2 + 2, y2 + 4}, {x2 + 3, y2 + 5},
                              {x2 + 3, y2 + 4}, {x2 + 3, y2 + 3}};
        for (const POINT p : ends)
            scrollpaint::Pixel(dc_, p.x, p.y, back);
        if (g_.OLEDragOverNodesKeyIndex() == nodes.KeyIndex())
            DrawDottedRoundFrame(x1 - 2, y1 - 2, x2 + 4, y2 + 4, false, RECT{});
        return;
    }

    if (!g_.MaximizedToParent()) {
        // The double border of a control with rounded window corners.
        const int32_t t = y1 - 1;
        const int32_t C = definedInUse ? g_.DefinedBorderColor() : GlobalBorderColor;
        if (clipped > 0) {
            DrawRoundCorner(x1, t, x2, y2, ShiftColorXP(C, 138), corner);
            DrawRoundCorner(x1 + 1, t + 1, x2 - 1, y2 - 1, C, corner);
        }
        int32_t O = C;
        if (!definedInUse && !glossy) {
            O = ShiftColorXP(C, 138);
            if (Office2016Style)
                O = ShiftColorXP(O, 88);
        }
        cutOutline(O, x1, t, x2, y2);
        // These are exactly the four corner pixels that the inner outline below leaves open, so
        // the shadow colour stays visible in them.
        for (const POINT p : {POINT{x1 + 1, t + 1}, POINT{x2 - 2, t + 1}, POINT{x2 - 2, y2 - 2},
                              POINT{x1 + 1, y2 - 2}})
            scrollpaint::Pixel(dc_, p.x, p.y, Shadow());
        // With a defined colour or a glossy theme both outlines share one colour and read as a
        // single line two pixels thick.
        int32_t I = O;
        if (!definedInUse && !glossy)
            I = Office2016Style ? ShiftColorXP(GlobalBorderColor, 88) : GlobalBorderColor;
        cutOutline(I, x1 + 1, t + 1, x2 - 1, y2 - 1);
        return;
    }

    const RECT frame{x1, y1, x2, y2};
    // The order sets the priority: a twinkling border wins over a light one, and the plain border
    // is reached only when neither is on.
    if (g_.TwinklingBorder()) {
        if (clipped > 0)
            DrawRoundCorner(x1, y1, x2, y2,
                            ShiftColorXP(GlobalBorderColor, Theme().Is(ThemeId::Black) ? 108 : 168), corner);
        DrawThemedRoundFrame(frame);
        return;
    }
    if (g_.LightBorder() != 0) {
        if (clipped > 0 && !darkThemes)
            DrawRoundCorner(x1, y1, x2, y2, ShiftColorXP(GlobalBorderColor, glossy ? 28 : 168), corner);
        DrawThemedRoundFrame(frame);
        return;
    }
    int32_t C = GlobalBorderColor;
    // A defined colour outranks every theme rule in this chain.
    if (definedInUse)
        C = g_.DefinedBorderColor();
    else if (glossy)
        C = GlobalBorderColor;
    else if (darkThemes)
        C = Office2016Style ? GlobalBorderColor : ShiftColorXP(GlobalBorderColor, 38);
    else if (Office2016Style)
        C = ShiftColorXP(GlobalBorderColor, 148);
    if (clipped > 0)
        DrawRoundCorner(x1, y1, x2, y2, C, corner);
    scrollpaint::Outline(dc_, frame, C);
}

// Draws one mark above the region's left edge and another at its anchor, joined by a stepped line:
// a pixel over the lower mark, a horizontal run in row b - 9 and a pixel under the upper mark. The
// anchor is used as pixels already, without the factor applied to Left and Top.
void RamoraPainter::DrawSubNodesRegionPointer(SuperNodes& nodes) {
    using namespace mdlThemeColor;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    const int32_t a = base::CLng(fx * nodes.Left() + 1), b = base::CLng(fy * nodes.Top() - 1);
    const int32_t m = nodes.RegionAnchorX();
    const int32_t dark = GlobalDarkColor;
    const int32_t fill =
        Theme().Is(ThemeId::Black) ? ShiftColorXP(GlobalLightColor2, 200) : GlobalLightColor2;
    auto mark = [&](const POINT(&points)[5], int32_t brushColour) {
        ScopedObject pen(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(dark)));
        ScopedObject brush(dc_, CreateSolidBrush(static_cast<COLORREF>(brushColour)));
        Polygon(dc_, points, 5);
    };
    const POINT region[5] = {{a, b - 2}, {a, b - 3}, {a + 3, b - 6}, {a + 6, b - 3}, {a + 6, b - 2}};
    mark(region, fill);
    if (g_.CanDragSubNodes())
        scrollpaint::Line(dc_, a, b - 7, a + 6, b - 7, dark);
    scrollpaint::Pixel(dc_, a + 3, b - 8, dark);
    scrollpaint::Pixel(dc_, m + 4, b - 10, dark);
    const POINT owner[5] = {{m + 1, b - 12}, {m + 1, b - 13}, {m + 4, b - 16}, {m + 7, b - 13}, {m + 7, b - 12}};
    // Both shapes fill the same box, from b - 16 to b - 12, but this one has its tip at the
    // bottom. With two displayed rows and at most one node the upward shape is kept and filled
    // dark instead.
    if (nodes.DisplayedRowsCount() == 2 && nodes.Count() > 1) {
        const POINT down[5] = {{m + 1, b - 16}, {m + 1, b - 15}, {m + 4, b - 12}, {m + 7, b - 15}, {m + 7, b - 16}};
        mark(down, fill);
    } else {
        mark(owner, nodes.DisplayedRowsCount() == 2 ? dark : fill);
    }
    // When a equals m + 1 both tips lie in the same column, a + 3 = m + 4, so there is no
    // horizontal distance to bridge.
    if (a != m + 1)
        DrawSplitterHorzLine(dark, b - 9, a + 4, m + 3);
}

// The frame belongs to the active region, which need not be the one being painted, so the argument
// is ignored and the region is looked up by its key.
void RamoraPainter::DrawFocusRect(SuperNodes& painted) {
    (void)painted;
    using namespace mdlThemeColor;
    SuperNodes* region = g_.GetNodesByKeyIndex(g_.ActiveNodesKeyIndex());
    if (!region)
        return;
    SuperNodes& nodes = *region;
    const int32_t key = nodes.KeyIndex();
    const bool qualifies =
        (key <= 0 && nodes.Visible()) || g_.paint_.RelativeNodesAbouts.Item(key) ||
        (key > 0 && g_.SimplifiedSubNodesMode() != 0 && g_.SimplifiedSubNodesVisible() && g_.SimplifiedSubNodes());
    if (!qualifies)
        return;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    double W = 0, H = 0;
    RegionFrameSize(nodes, W, H);
    const int32_t n = g_.ActiveNodeIndex(), c = g_.ActiveColIndex();
    // Node indexes start at 1, while column 0 is valid and stands for the tree column.
    if (n < 1 || n > nodes.Count() || nodes.Node_IsSep(n) || !nodes.Node_Selected(n) || c < 0)
        return;
    const int32_t s = nodes.GetStandingIndexByNodeIndex(n);
    if (s < 1)
        return;
    int32_t T = 0, B = 0;
    geo_.GetRowTopBottom(nodes, s, T, B);
    // L is where the frame starts, while e keeps the unshifted left edge for the visibility tests
    // below.
    int32_t L = 0, Rt = 0, e = 0;
    if (c == 0) {
        if (!nodes.DrawMainNodeFocusRect() || nodes.Node_DontDrawFocusRect(n) || nodes.TreePlaceholder())
            return;
        geo_.GetNodeTextLeftRight(nodes, n, true, L, Rt);
        // Right end of the tree area in pixels. The scroll offset is subtracted only when the tree
        // column is not frozen, and a text that starts at or past this end gets no frame.
        const int32_t treeEnd =
            base::CLng(fx * (static_cast<double>(nodes.Left()) + nodes.GetVisibleFixedColWidth() +
                             nodes.GetVisibleTreeWidth() + nodes.AllColsWidthBeforeSplit())) -
            (nodes.IsTreeColFrozen() ? 0 : nodes.ScrollX());
        if (L >= treeEnd)
            return;
        e = L;
    } else {
        if (!nodes.DrawSubItemsFocusRect() || nodes.SubItem_DontDrawFocusRect(n, c))
            return;
        geo_.GetColLeftRight(nodes, c, e, Rt);
        L = e + 1;
    }
    const double top = nodes.Top(), left = nodes.Left();
    const double headerBottom = fy * (top + nodes.AllHeaderRowsHeight());
    if (key <= 0) {
        if (!(headerBottom <= B && fy * (top + H) >= T && fx * left <= Rt && fx * (left + W) >= e))
            return;
    } else {
        // Height at the region's bottom taken up by the bottom rows and the horizontal scroll bar.
        // At factor 1 with rows of 20 and two bottom rows this is 41, or 61 with the bar shown. A
        // cell lying wholly below that line gets no frame.
        int32_t k = base::CLng(fy * g_.RowHeight() * nodes.BottomRowsCount() + 1);
        if (nodes.ScrollVisibleX())
            k = base::CLng(fy * g_.RowHeight() + k);
        const SuperNodes& main = *g_.MainNodes();
        const double fixedLeft = fx * (left + nodes.GetVisibleFixedColWidth());
        if (!(headerBottom <= B && fy * (top + H) - k >= T &&
              fy * (static_cast<double>(main.Top()) + main.AllHeaderRowsHeight()) <= B && fixedLeft <= Rt &&
              fx * (left + W) >= e))
            return;
        // A cell scrolled partly under the fixed columns has its frame cut at their right edge.
        if (fixedLeft > e)
            L = base::CLng(fixedLeft);
    }
    // The condition groups as (control setting || global setting), so either one is enough for the
    // thin line.
    const int32_t width = g_.ThinFocusRectLine() || GlobalThinFocusRectLine ? 1 : 2;
    const int32_t colour = mdlFunction::TranslateColor(g_.FocusRectColor());
    ScopedObject pen(dc_, CreatePen(PS_SOLID, width, static_cast<COLORREF>(colour)));
    const bool refused = c == 0 ? nodes.MainNodeFocusRectCornerDraggingRefused()
                                : nodes.HeaderCol_FocusRectCornerDraggingRefused(c);
    // The handle needs the region's support, an editable control and no refusal from the tree
    // column or the column concerned.
    if (nodes.FocusRectCornerDraggingSupport() && g_.Editable() && !refused) {
        auto path = [&](std::initializer_list<POINT> points) {
            const POINT* p = points.begin();
            MoveToEx(dc_, p->x, p->y, nullptr);
            for (++p; p != points.end(); ++p)
                LineTo(dc_, p->x, p->y);
        };
        // LineTo leaves out its end point, so the sides stop short of the handle. In the thin case
        // the right side ends at row B - 6 and the handle's upright starts at B - 3, which leaves
        // two open pixels between them.
        if (width == 2) {
            path({{L - 1, T}, {Rt, T}, {Rt, B - 6}});
            path({{L, T - 1}, {L, B - 1}, {Rt - 5, B - 1}});
            path({{Rt - 3, B - 1}, {Rt + 2, B - 2}});
            path({{Rt, B - 4}, {Rt, B + 1}});
        } else {
            path({{L, T}, {Rt, T}, {Rt, B - 5}});
            path({{L, T}, {L, B - 1}, {Rt - 4, B - 1}});
            path({{Rt - 2, B - 1}, {Rt + 3, B - 1}});
            path({{Rt, B - 3}, {Rt, B + 2}});
        }
        // Five by five pixels centred on (Rt, B - 1), the area the handle's cross covers in the
        // thin case. The node and column stored with it tell which cell the handle belongs to.
        g_.paint_.FocusRectCornerRect = RECT{Rt - 2, B - 3, Rt + 3, B + 2};
        g_.paint_.FocusRectCornerNodeIndex = n;
        g_.paint_.FocusRectCornerColIndex = c;
        return;
    }
    // The hollow brush keeps Rectangle from filling over the cell's content. Its right edge is
    // exclusive, hence Rt + 1. Stock objects are not ours to delete, so ownership stays outside.
    ScopedObject hollow(dc_, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
    Rectangle(dc_, L, T, Rt + 1, B);
    // Without a handle the rectangle is emptied, so that the area from an earlier paint does not
    // linger.
    g_.paint_.FocusRectCornerRect = RECT{};
}

// The two cells may be given in any order, as the columns are swapped and the rows taken by
// smallest and largest node index. Pixels are inverted with XOR, so a second call with the same
// cells and colour over unchanged content removes the frame.
void RamoraPainter::DrawFocusRectCornerDraggingFrame(SuperNodes& nodes, int32_t node1, int32_t col1,
                                                     int32_t node2, int32_t col2) {
    if (col1 > col2)
        std::swap(col1, col2);
    int32_t T = 0, B = 0, unused = 0;
    geo_.GetRowTopBottom(nodes, nodes.GetStandingIndexByNodeIndex(std::min(node1, node2)), T, unused);
    geo_.GetRowTopBottom(nodes, nodes.GetStandingIndexByNodeIndex(std::max(node1, node2)), unused, B);
    auto edges = [&](int32_t c, int32_t& l, int32_t& r) {
        if (c == 0)
            geo_.GetTreeColLeftRight(nodes, l, r);
        else
            geo_.GetColLeftRight(nodes, c, l, r);
    };
    int32_t L = 0, Rt = 0;
    edges(col1, L, unused);
    edges(col2, unused, Rt);
    const COLORREF mask = static_cast<COLORREF>(g_.DraglineColor()) & 0xFFFFFF;
    auto flip = [&](int32_t x, int32_t y) {
        const COLORREF old = GetPixel(dc_, x, y);
        // GetPixel returns CLR_INVALID outside the clipping region, and such pixels are skipped
        // because there is no colour to invert.
        if (old != CLR_INVALID)
            SetPixelV(dc_, x, y, (old ^ mask) & 0xFFFFFF);
    };
    auto row = [&](int32_t y, int32_t from, int32_t to) {
        for (int32_t x = std::min(from, to); x <= std::max(from, to); x += 2)
            flip(x, y);
    };
    auto column = [&](int32_t x, int32_t from, int32_t to) {
        for (int32_t y = std::min(from, to); y <= std::max(from, to); y += 2)
            flip(x, y);
    };
    // The top and bottom bands are three rows thick. The middle row of each starts one pixel
    // further left, which staggers the dots into a chequered pattern.
    for (const int32_t y : {T - 2, T, B - 2, B})
        row(y, L - 1, Rt + 1);
    for (const int32_t y : {T - 1, B - 1})
        row(y, L - 2, Rt + 1);
    // The columns run from T + 1 to B - 3, between the two bands, because a pixel inverted twice
    // in one pass would return to its old colour.
    column(L - 2, T + 1, B - 3);
    column(L, T + 1, B - 3);
    column(L - 1, T + 2, B - 3);
    // Keeps the right side in step with the chequered pattern of the top band. Its dots sit where
    // x + y has the parity of L + T - 3, so the starting rows swap when the width Rt - L is odd.
    const bool even = (Rt - L) % 2 == 0;
    column(Rt - 1, even ? T + 2 : T + 1, B - 3);
    column(Rt + 1, even ? T + 2 : T + 1, B - 3);
    column(Rt, even ? T + 1 : T + 2, B - 3);
}

// Draws straight to the window through a DC of its own, outside the painter's normal pass.
void Ramora::DrawFocusRectCornerDraggingFrame(SuperNodes* nodes, int32_t node1, int32_t col1, int32_t node2,
                                              int32_t col2) {
    if (!nodes || !hWnd())
        return;
    HDC dc = GetDC(hWnd());
    if (!dc)
        return;
    {
        // The inner block ends the painter's life before the DC it draws on is released.
        RamoraPainter painter(*this, dc);
        painter.DrawFocusRectCornerDraggingFrame(*nodes, node1, col1, node2, col2);
    }
    ReleaseDC(hWnd(), dc);
}

} // namespace tavorin
