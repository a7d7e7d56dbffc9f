// Decorations of the tree-grid's painters: the glossy box, the tree lines
// carried past a nested area, splitter lines, the rounded outlines of the
// border and the percentage bar of progress cells.
#include <algorithm>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"

namespace tavorin {

using namespace paintdetail;

// The whole box is filled with the edge colour first and the inside is then painted over it,
// leaving a one-pixel border. For y from 0 to 20 the inside has a blend from 1 to 4, the plain
// face from 4 to 16 and the reverse blend from 16 to 19. The face part shrinks to nothing at a
// height of 8.
void RamoraPainter::DrawGlossyBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    int32_t edge, band, face;
    if (colour == 0) {
        edge = RGB(208, 188, 88);
        band = RGB(250, 215, 122);
        face = RGB(255, 228, 138);
    } else {
        face = colour < 0 ? mdlThemeColor::GlobalLightColor : colour;
        edge = ScaleColor(face, 230);
        band = ScaleColor(face, 250);
    }
    VGradient(dc_, x1, y1, x2, y2, edge, edge);
    VGradient(dc_, x1 + 1, y1 + 1, x2 - 1, y1 + 4, band, face);
    VGradient(dc_, x1 + 1, y1 + 4, x2 - 1, y2 - 4, face, face);
    VGradient(dc_, x1 + 1, y2 - 4, x2 - 1, y2 - 1, face, band);
}

void RamoraPainter::DrawSubNodesAreaTreeLines(int32_t parentNodeIndex, int32_t areaTop, int32_t areaBottom,
                                              int32_t areaLeft, int32_t areaRight) {
    SuperNodes& main = *g_.MainNodes();
    if (!g_.paint_.MainTreeColVisible || !main.DrawTreeLines())
        return;
    const int32_t p = parentNodeIndex;
    // X is the right end of the main region's tree column; lines that would reach it are left out.
    // It moves with horizontal scrolling unless the tree column is frozen.
    double X =
        g_.GetFactorX() * static_cast<double>(main.Left() + main.GetVisibleFixedColWidth() +
                                              main.AllColsWidthBeforeSplit() + main.GetVisibleTreeWidth());
    if (!main.IsTreeColFrozen())
        X -= main.ScrollX();
    // A first-level node goes on only if both it and the region have the root indent; deeper nodes
    // always do.
    if (!((main.Node_RootIndentOut(p) && main.RootIndentOut()) || main.Node_LevelBase1(p) != 1))
        return;
    int32_t b = 0, boxRight = 0;
    geo_.GetExpandBoxLeftRight(main, p, b, boxRight);
    auto inArea = [&](int32_t x) { return x >= areaLeft && x <= areaRight; };
    const int32_t colour = g_.TreeLineColor();
    if (b + 5 < X) {
        // The line beside the node is carried on only when a next sibling waits below the nested
        // area to be joined.
        if (!main.Node_IsSep(p) && main.Node_NextIndex(p) > 0 && !inArea(b + 4))
            DrawDottedVertLine(colour, b + 4, areaTop, areaBottom);
        // This is the line to the node's own children, one 18-pixel level further in (b + 4 + 18).
        // It is needed only when the nested area lies between an expanded node and its children.
        if (main.Node_Expanded(p) && main.Node_ChildIndex(p) > 0 && main.Node_SubNodesKeyIndex(p) > 0 &&
            g_.SimplifiedSubNodesMode() == 0 && b + 22 < X && !inArea(b + 22))
            DrawDottedVertLine(colour, b + 22, areaTop, areaBottom);
    }
    int32_t m = 1;
    for (int32_t a = main.Node_ParentIndex(p); a > 0; a = main.Node_ParentIndex(a), ++m) {
        // Each ancestor sits 18 pixels further left: with b = 60 the parent's line is at 46 and
        // the grandparent's at 28. The loop header advances m, so ancestors skipped below still
        // count as a level.
        const int32_t x = b - 18 * m + 4;
        if (main.Node_IsSep(a) || main.Node_NextIndex(a) <= 0 || !(x + 1 < X))
            continue;
        if (main.Node_LevelBase1(a) == 1 && !main.RootIndentOut())
            continue;
        if (!inArea(x))
            DrawDottedVertLine(colour, x, areaTop, areaBottom);
    }
}

// The pattern starts at the smaller end, whichever order the ends come in: from 10 to 15 it sets
// 10, 12 and 14.
void RamoraPainter::DrawSplitterHorzLine(int32_t colour, int32_t y, int32_t x1, int32_t x2) {
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); x += 2)
        SetPixelV(dc_, x, y, static_cast<COLORREF>(colour));
}

void RamoraPainter::DrawSplitterVertLine(int32_t colour, int32_t x, int32_t y1, int32_t y2) {
    for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); y += 2)
        SetPixelV(dc_, x, y, static_cast<COLORREF>(colour));
}

// Glossy themes use the border colour itself and the others a shifted one; the corner size is
// fixed at 2.
void RamoraPainter::DrawThemedRoundFrame(const RECT& rect) {
    using namespace mdlThemeColor;
    const int32_t colour = Theme().glossy ? GlobalBorderColor : ShiftColorXP(GlobalBorderColor, 168);
    scrollpaint::OutlineRound(dc_, rect, 2, 2, colour);
}

void RamoraPainter::DrawRoundCorner(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
                                    int32_t corner) {
    scrollpaint::OutlineRound(dc_, RECT{x1, y1, x2, y2}, corner, corner, colour);
}

// --- the percentage bar ------------------------------------------------------------------------------

std::u16string RamoraPainter::PercentText(float percentage) {
    const double v = base::RoundHalfEven(percentage, 1);
    if (v == 100)
        return u"100%";
    if (v == 0)
        return u"0%";
    return base::Format(v, u"0.0") + u"%";
}

void RamoraPainter::DrawPercentBar(int32_t x, int32_t width, int32_t y, float percentage) {
    // Rounds as PercentText does, so the bar and its text agree. A value below 0 or above 100
    // fills the whole width with the abnormal picture.
    const double v = base::RoundHalfEven(percentage, 1);
    const bool normal = v >= 0 && v <= 100;
    // With 25 percent and a width of 80 the bar is 20 pixels wide. A width that comes to 0 draws
    // no picture, only the text.
    const int32_t w = base::CLng((normal ? v : 100.0) * width / 100);
    if (w > 0)
        DrawPicture(normal ? GridPicture::ProgressNormal : GridPicture::ProgressAbnormal, x, y + 1, w, 8);
    // Set after the picture so that the text lies over the bar; it uses the theme's colour
    // whatever the row's highlight or disabled state.
    SetTextColor(dc_, static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
    ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
    Text(dc_, PercentText(percentage), RECT{x, y - 1, x + width - 2, y + 12},
         DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

} // namespace tavorin
