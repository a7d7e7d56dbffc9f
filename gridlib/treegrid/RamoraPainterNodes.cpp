// The rows of one region: column and tree strips, each row's background
// (selection, bands, the multi-selected block, ribbons, the mouse-over and
// simplified-owner boxes), the drop-target mark, the tree column, the cells
// and the row's lines; separator rows after the others; the nested areas met
// in the row list; the frozen part's edge and the focus frame.
#include <algorithm>
#include <vector>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Fonts.h"

namespace tavorin {

using namespace paintdetail;

namespace {

bool Flat(const Ramora& g) {
    return mdlThemeColor::GlobalFlatMode || g.FlatMode();
}

} // namespace

// Paints one region's rows for one pass. Column strips go first, then the rows with their
// backgrounds, cells and lines, then the separators, the frozen edge and the focus frame. Values
// that stay the same for all rows are gathered in a NodesPass for the background methods, and
// those for the tree column and cells in a RowPaintContext made for the row.
void RamoraPainter::DrawNodes(SuperNodes& region, bool drawFixedPart) {
    using namespace mdlThemeColor;
    // Taken before any handler runs. BeforeDrawNodes and NodeUpdate can end the region, after
    // which the reference to it must not be used, so ref is asked after both calls and the method
    // returns if it is empty.
    const StoreRef ref = region.Ref();
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    const int32_t rowHeight = g_.RowHeight();

    // Preparation.
    const int32_t lineHeight = LineHeight();
    const int32_t highlightFore =
        g_.UseDefinedHighLightColor() ? g_.DefinedHighLightForeColor() : GlobalForeColor2;
    const bool mouseOver = GlobalHighLightMode || g_.DrawHighlightOnMouseMove();
    const bool showLinkAlways = mouseOver ? !g_.DrawSubItemSuperLinkTextOnlyOnHighLight() : true;
    int32_t start = 0, end = 0;
    g_.GetNodesWindowStartEndStandingIndex(region, start, end);
    int32_t startCol = 1, endCol = 0;
    bool treeVisible = false;
    geo_.GetVisibleColsRange(dc_, region, drawFixedPart, startCol, endCol, treeVisible);
    // Indexes start at 1, so a start of 0 or an end before the start means that no row is in the
    // window and there is nothing to announce.
    if (start > 0 && end > 0 && end >= start) {
        g_.BeforeDrawNodes(&region, drawFixedPart, start, end, region.NodeIndexFromStandingIndex(start),
                           region.NodeIndexFromStandingIndex(end), startCol, endCol);
        // A handler may have ended the region.
        if (!ref.Get())
            return;
    }
    SuperNodes& nodes = region;
    const int32_t key = nodes.KeyIndex();
    const bool main = key == MainNodesKeyIndex;
    const int32_t fixedW = nodes.GetVisibleFixedColWidth(), treeW = nodes.GetVisibleTreeWidth();
    int32_t allLeft = 0, allRight = 0;
    geo_.GetAllColsLeftRight(nodes, allLeft, allRight);
    const bool frozen = nodes.FixedColIndex() >= 0 && nodes.ScrollVisibleX() && nodes.ScrollX() > 0;
    if (frozen && drawFixedPart) {
        const int32_t f = nodes.FixedColIndex(), s = nodes.SplittedCols();
        // The frozen pass stops at the last frozen column. With SplittedCols 3 and FixedColIndex 0
        // an endCol of 8 becomes 3. When both are equal and above 0, only the columns before the
        // tree are frozen, so this pass leaves the tree out.
        endCol = std::min(endCol, s > 0 && f == 0 ? s : f);
        if (s > 0 && s == f)
            treeVisible = false;
        allRight = base::CLng(fx * (static_cast<double>(nodes.Left()) + nodes.GetFrozenColsWidth() + fixedW));
    } else if (frozen) {
        // The scrolling pass is the counterpart: it leaves out a frozen tree column and starts
        // after the last fixed column.
        if (nodes.IsTreeColFrozen())
            treeVisible = false;
        if (startCol <= nodes.FixedColIndex())
            startCol = nodes.FixedColIndex() + 1;
    }
    // A global setting above 0 replaces the region's own, except that a region with -1 opts out
    // and gets 0. With a global value of 1, a region set to 2 gets 1. Without a global setting the
    // region's value stands, and -1 then fails the test for 1 or more in DrawRowBackground.
    int32_t interlace = nodes.InterlacedGridBackColor();
    if (GlobalInterlacedGridBackColor > 0)
        interlace = interlace == -1 ? 0 : GlobalInterlacedGridBackColor;
    const RamoraPaintState& state = g_.paint_;
    const bool regionHasHover = !state.MouseOutside && mouseOver && state.HoverNodesKeyIndex == key;
    // state refers to this same object, so code that reads the paint state later sees the new
    // value.
    if (main)
        g_.paint_.MainTreeColVisible = treeVisible;

    // Column strips.
    const int32_t stripTop =
        base::CLng(fy * (static_cast<double>(nodes.Top()) + nodes.AllHeaderRowsHeight()));
    // The strips span the whole window of rows: rows 5 to 14 are 10 rows, which at a height of 20
    // and a factor of 1.5 make 300 pixels.
    const int32_t stripBottom = stripTop + base::CLng(fy * (end - start + 1) * rowHeight);
    auto stripFits = [&](int32_t j) {
        // When the region is scrolled sideways a column is filled only in the pass it belongs to.
        // Without scrolling there is no split, so any visible column qualifies.
        return nodes.HeaderCol_Visible(j) && (nodes.ScrollX() == 0 || nodes.IsColFrozen(j) == drawFixedPart);
    };
    auto fillStrip = [&](int32_t j, int32_t colour) {
        int32_t l = 0, r = 0;
        geo_.GetColLeftRight(nodes, j, l, r);
        const RECT strip{l, stripTop, r, stripBottom};
        if (Visible(strip))
            FillSolid(strip, colour);
    };
    // Strips are painted before the rows, so that selection, bands and texts lie on top of them.
    if (nodes.DrawColsBackColorRibbon())
        for (int32_t j = startCol; j <= endCol; ++j)
            if (stripFits(j) && nodes.HeaderCol_DrawRibbon(j)) {
                // A colour of -1 means that the column has none of its own and takes the theme's
                // light colour.
                const int32_t c = nodes.HeaderCol_RibbonBackColor(j);
                fillStrip(j, c == -1 ? GlobalLightColor : c);
            }
    SuperNodes* moving = g_.HeaderMouseMovingNodes();
    if (g_.IsHeaderMouseSelMoving() && moving && moving->KeyIndex() == key) {
        // The ends of the drag are put in order and kept within 1 and the number of columns, so
        // that a drag reaching the tree column or beyond the last one asks for no invalid column.
        const int32_t lo =
            std::max(1, std::min(g_.HeaderMouseMoveDownColIndex(), g_.HeaderMouseMoveUpColIndex()));
        const int32_t hi = std::min(
            nodes.Cols(), std::max(g_.HeaderMouseMoveDownColIndex(), g_.HeaderMouseMoveUpColIndex()));
        for (int32_t j = lo; j <= hi; ++j)
            if (stripFits(j))
                fillStrip(j, GlobalLightColor);
    }

    NodesPass pass;
    pass.DrawFixedPart = drawFixedPart;
    pass.StartCol = startCol;
    pass.EndCol = endCol;
    pass.AllColsRight = allRight;
    pass.Interlace = interlace;
    pass.RegionHasHover = regionHasHover;
    pass.AreaHere = g_.multiSelectedNodesKeyIndex_ == key;
    // The block can be selected upwards or from right to left, so rows and columns are put in
    // order here and the tests further on need only compare from and to.
    pass.AreaFrom = std::min(g_.multiSelectedFromStandingIndex_, g_.multiSelectedToStandingIndex_);
    pass.AreaTo = std::max(g_.multiSelectedFromStandingIndex_, g_.multiSelectedToStandingIndex_);
    pass.AreaColFrom = std::min(g_.multiSelectedFromColIndex_, g_.multiSelectedToColIndex_);
    pass.AreaColTo = std::max(g_.multiSelectedFromColIndex_, g_.multiSelectedToColIndex_);
    pass.FixedRight = base::CLng(fx * (nodes.Left() + fixedW));
    // The tree column stands after the columns before the split. With Left 0, fixedW 30, 100 for
    // those columns, a tree width of 150, a factor of 1 and ScrollX 40, the edge is 30 + 250 - 40
    // = 240. ScrollX is in pixels and so is not scaled, and a frozen tree does not move with it.
    pass.TreeRight = pass.FixedRight +
                     base::CLng(fx * (static_cast<double>(nodes.AllColsWidthBeforeSplit()) + treeW)) -
                     (nodes.IsTreeColFrozen() ? 0 : nodes.ScrollX());
    const int32_t fixedRight = pass.FixedRight, treeRight = pass.TreeRight;
    if (treeVisible && nodes.DrawTreeBackRibbonColor()) {
        const RECT strip{treeRight - base::CLng(fx * treeW), stripTop, treeRight, stripBottom};
        const int32_t c = nodes.TreeBackRibbonColor();
        if (Visible(strip))
            FillSolid(strip, c == -1 ? GlobalLightColor : c);
    }

    const int32_t gridColour = Theme().Is(ThemeId::Black) ? ScaleColor(g_.GridColor(), 168) : g_.GridColor();
    // Separators are collected here as pairs of node and row index and drawn after the loop, so
    // that they lie over the neighbouring rows.
    std::vector<std::pair<int32_t, int32_t>> separators;
    {
        // The pen stays selected for the whole block, separators included, because Line draws with
        // the selected pen. It is released before the frozen edge selects its own.
        ScopedObject gridPen(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(gridColour)));
        const bool vertLines =
            nodes.OmitAnyNoVertGridLines() || !(nodes.NoVertGridLines() || GlobalNoVertGridLines);
        const int16_t group = nodes.AutoFillOrderNosAtFixedCol();
        for (int32_t k = start; k <= end && start > 0; ++k) {
            // Rows taken up by a nested region have no node of their own here. Their area is only
            // recorded, not painted.
            if (nodes.GetStandingRowRegionKey(k) != 0) {
                RecordNestedArea(nodes, k, fixedRight, treeRight);
                continue;
            }
            const int32_t node = nodes.NodeIndexFromStandingIndex(k);
            if (node <= 0)
                continue;
            // A pending update runs before the row is measured, so that its new values are the
            // ones painted.
            if (nodes.Node_Update(node)) {
                g_.NodeUpdate(&nodes, node);
                if (!ref.Get())
                    return;
            }
            RECT R0{};
            geo_.GetRowRect(nodes, k, R0);
            R0.right = std::min<int32_t>(R0.right, allRight);
            const int32_t bottomArea = base::CLng(fy * nodes.Node_BottomAreaHeight(node));
            const int32_t rightMargin = base::CLng(fx * nodes.Node_RightMargin(node));
            // B starts as the whole row, and DrawRowBackground may narrow it to the highlighted
            // box. Its right edge then also limits the row's lines below.
            RECT B = R0;
            if (nodes.Node_IsSep(node)) {
                separators.emplace_back(node, k);
                continue;
            }
            bool highlighted = false;
            DrawRowBackground(nodes, node, k, R0, B, pass, highlighted);
            if (g_.OLEDragOverNodesKeyIndex() == key && g_.OLEDragOverNodeIndex() == node) {
                RECT C{};
                // A column index below 0 leaves C empty, so no single cell is marked; 0 stands for
                // the tree column.
                const int32_t c = g_.OLEDragOverColIndex();
                if (c >= 0) {
                    int32_t l = 0, r = 0;
                    if (c == 0)
                        geo_.GetTreeColLeftRight(nodes, l, r);
                    else
                        geo_.GetColLeftRight(nodes, c, l, r);
                    C = RECT{l + 2, R0.top + 1, r - 1, R0.bottom - 1};
                }
                DrawDottedRoundFrame(fixedRight + 1, R0.top, R0.right, R0.bottom - 1,
                                     !nodes.Node_Selected(node), C);
            }
            RowPaintContext row;
            row.Nodes = &nodes;
            row.NodeIndex = node;
            row.Row = R0;
            row.StartCol = startCol;
            row.EndCol = endCol;
            row.LineHeight = lineHeight;
            row.Highlighted = highlighted;
            row.HighlightForeColor = highlightFore;
            row.ShowLinkAlways = showLinkAlways;
            row.HoverNode = regionHasHover && state.HoverNodeIndex == node;
            if (treeVisible) {
                DrawTreeColumn(row, treeRight, bottomArea, rightMargin);
                if (nodes.GridLines() && !nodes.TreePlaceholder() && vertLines)
                    Line(treeRight, R0.top, treeRight, R0.bottom);
            }
            DrawRowCells(row);
            // Drawn after the cells so that it crosses their text. A row from 100 to 120 has it at
            // 110.
            if (nodes.Node_StrikethruLine(node)) {
                const int32_t y = base::CLng((R0.top + R0.bottom) / 2.0);
                scrollpaint::Line(dc_, base::CLng(fx * nodes.Left()), y, B.right, y,
                                  nodes.Node_StrikethruColor(node));
            }
            int32_t x0 = base::CLng(fx * nodes.Left());
            // Keeps the bottom line out of the fixed column within a group of rows. With a group
            // of 5, node 7 starts its line at fixedRight and node 10 at the region's left edge,
            // which closes the group. If node 10 shows a nested region below it, the line stays
            // short and RecordNestedArea closes the group under that region.
            if (group >= 1 && (node % group != 0 ||
                               (nodes.Node_SubNodesVisible(node) && nodes.Node_SubNodesKeyIndex(node) > 0 &&
                                g_.SimplifiedSubNodesMode() == 0)))
                x0 = fixedRight;
            if (nodes.GridLines())
                Line(x0, R0.bottom - 1, B.right + 1, R0.bottom - 1);
            if (nodes.Node_BeginGroup(node))
                Line(x0, R0.top + 1, B.right + 1, R0.top + 1);
        }
        for (const auto& [node, k] : separators)
            DrawSeparatorNode(nodes, node, k);
    }

    // The edge of the frozen part.
    if (drawFixedPart && frozen && nodes.DrawFixedColsBorderLine() && nodes.ScrollVisibleX()) {
        int32_t colour;
        if (Flat(g_))
            colour = Theme().blue          ? RGB(205, 212, 221)
                     : Theme().usesPalette ? g_.GridColor()
                                           : ScaleColor(GlobalLightColor2, 168);
        else // GOLDEN: its scaled light line shows better on the orange field than the grey grid line
            colour = (Theme().usesPalette && !Theme().Is(ThemeId::Golden))
                         ? g_.GridColor()
                         : ScaleColor(GlobalLightColor2, 218);
        if (Office2016Style)
            colour = ShiftColorXP(colour, 118);
        // h is in unscaled units, so 1 / fy stands for one pixel: with a factor of 2 it is 0.5,
        // which becomes 1 after scaling. The main region's line is also limited to the region's
        // height.
        const int32_t h =
            key != MainNodesKeyIndex
                ? base::CLng(nodes.AllHeaderRowsHeight() +
                             static_cast<double>(rowHeight) * nodes.DisplayedRowsCount() - 1 / fy)
                : std::min(base::CLng(nodes.AllHeaderRowsHeight() +
                                      static_cast<double>(rowHeight) * nodes.GetStandingRowsCount() - 1 / fy),
                           nodes.Height());
        const int32_t x =
            base::CLng(fx * (static_cast<double>(nodes.Left()) + fixedW + nodes.GetFrozenColsWidth()));
        // This pen replaces the grid pen for the single Line call below and ends with the block.
        ScopedObject pen(dc_, CreatePen(PS_SOLID, 2, static_cast<COLORREF>(colour)));
        Line(x, base::CLng(fy * nodes.Top()), x, base::CLng(fy * (static_cast<double>(nodes.Top()) + h)) - 1);
    }

    // The focus frame of the active cell.
    const int32_t active = g_.ActiveColIndex();
    // With frozen columns only the pass that owns the active column draws the frame, so it is not
    // painted in both.
    if (g_.ActiveNodesKeyIndex() == key && active >= 0 &&
        (!frozen || nodes.IsColFrozen(active) == drawFixedPart))
        DrawFocusRect(nodes);
}

// The first case that applies settles the row: separator style, then selection, then the block, a
// ribbon, the mouse-over box and the owner box, with bands painted beneath the last four. B is
// narrowed to the painted box for the caller's lines. highlighted is set for the block and the two
// boxes; a selected row leaves it as it came in.
void RamoraPainter::DrawRowBackground(SuperNodes& nodes, int32_t node, int32_t k, const RECT& R0, RECT& B,
                                      const NodesPass& pass, bool& highlighted) {
    using namespace mdlThemeColor;
    const int32_t key = nodes.KeyIndex();
    const bool main = key == MainNodesKeyIndex;
    const bool selected = nodes.Node_Selected(node);
    const bool hoverNode = pass.RegionHasHover && g_.paint_.HoverNodeIndex == node;
    const bool inArea = pass.AreaHere && pass.AreaFrom <= k && k <= pass.AreaTo;
    // Only the main region can have this box: it marks the node whose sub-region is open in the
    // simplified mode.
    const bool simplifiedOwner =
        main && g_.SimplifiedSubNodesMode() != 0 && node == g_.simplified_.OwnerIndex;
    const int32_t fixedRight = pass.FixedRight;
    // The glossy box replaces any other background, but highlighted still reports the row's state
    // to the code that draws its cells.
    if (nodes.Node_SepStyle(node)) {
        highlighted = selected || inArea || hoverNode || simplifiedOwner;
        DrawGlossyBox(R0.left, R0.top, R0.right, R0.bottom, nodes.Node_SepBackColor(node));
        return;
    }
    // This switch also turns off bands, ribbons and the mouse-over box, since all of them are
    // painted below.
    if (!nodes.DrawNodeSelectedState())
        return;
    // M carries the node's own ribbon colour into the highlight, and -1 means that it has none.
    const int32_t M = nodes.DrawDefindedSelNodeBack() && nodes.Node_DrawRibbon(node)
                          ? nodes.Node_RibbonBackColor(node)
                          : -1;
    const bool flat = Flat(g_);
    const double fx = g_.GetFactorX();
    // A selected row outside flat mode is filled with a gradient over the row rectangle, so its B
    // is left at full size.
    if (!selected || flat) {
        B.left = fixedRight - (main && nodes.ScrollX() > 0 ? 3 : 0);
        if (main) {
            const int32_t clientRight =
                base::CLng(fx * (g_.ScaleWidth() - g_.RightMargin() - g_.GetRightNodesAreaWidth()));
            // With columns or grid lines the box ends with the row or the client area, whichever
            // comes first. Otherwise it runs to the client edge and starts at the node's icon, or
            // at 1 when the highlight colours are defined by the user.
            if ((nodes.Cols() > 0 || nodes.GridLines()) && !g_.UseDefinedHighLightColor()) {
                B.right = std::min<int32_t>(B.right, clientRight);
            } else {
                if (g_.UseDefinedHighLightColor()) {
                    B.left = 1;
                } else {
                    int32_t l = 0, r = 0;
                    geo_.GetNodeIconLeftRight(nodes, node, l, r);
                    B.left = l;
                }
                if (!selected && nodes.ScrollX() > 0)
                    B.left -= 1;
                B.right = clientRight - 1;
                const bool vertBar = g_.mainBars_.Pair && g_.mainBars_.Pair->CanBeUsed() &&
                                     g_.mainBars_.Pair->Visible(efsVertical);
                // Room is left for the vertical scroll bar, which lies over the client area: a bar
                // of 17 pixels takes 18 off the box. Only without the bar does the border need its
                // own pixel or two.
                if (vertBar)
                    B.right -= g_.GetScrollSizeByPixels() + 1;
                else if (g_.DrawBorder())
                    B.right -= g_.MaximizedToParent() ? 1 : 2;
            }
        }
    }
    const int32_t active = g_.ActiveColIndex();
    const bool activeInCols = active >= 0 && active <= nodes.Cols();
    if (selected) {
        int32_t c1 = GlobalLightColor, c2 = GlobalDarkColor;
        if (M != -1) {
            c1 = M;
            // With a colour of its own the node's gradient runs between that colour and a scaled
            // form of it, so it keeps the node's hue.
            c2 = ScaleColor(M, 168);
        }
        if (flat) {
            // One pixel is left above and below so that the box stays clear of the row lines.
            B.top += 1;
            B.bottom -= 1;
            if (!Theme().Is(ThemeId::Black)) {
                DrawHighlightBox(B, 0, M);
            } else {
                const int32_t t = ShiftColorXP(c1, 18), u = ShiftColorXP(c2, 38);
                B.right = std::min<int32_t>(B.right, pass.AllColsRight);
                VGradient(dc_, fixedRight, R0.top, B.right, R0.top + 5, t, u);
                VGradient(dc_, fixedRight, R0.top + 4, B.right, R0.bottom, u, t);
            }
        } else {
            // The gradient turns near the top. A row from 100 to 120 is painted from 100 to 105
            // and then from 104 to 120, and the shared row leaves no gap between the parts.
            VGradient(dc_, fixedRight, R0.top, R0.right, R0.top + 5, c1, c2);
            VGradient(dc_, fixedRight, R0.top + 4, R0.right, R0.bottom, c2, c1);
        }
        // A block of a single cell needs no shading of its own, as the selected row already shows
        // it.
        const bool moreThanOne = pass.AreaTo > pass.AreaFrom || pass.AreaColTo > pass.AreaColFrom;
        if (nodes.MultiSelected() && inArea && moreThanOne && activeInCols)
            ShadeAreaCells(nodes, node, R0, pass, true);
        return;
    }
    // 1 shades the odd rows and 2 the even ones, counted by k, the row's place in the list, not by
    // the node index. The box shrinks for all rows here, banded or not, so a mouse-over box that
    // follows is inset twice: a row from 100 to 120 gives 102 to 118.
    if (pass.Interlace >= 1) {
        B.right = std::min<int32_t>(B.right, pass.AllColsRight);
        B.top += 1;
        B.bottom -= 1;
        if ((pass.Interlace == 1 && k % 2 == 1) || (pass.Interlace == 2 && k % 2 == 0))
            DrawHighlightBox(B, 2, M);
    }
    bool areaShaded = false;
    if (inArea) {
        const int32_t ribbon = nodes.Node_RibbonBackColor(node);
        FillSolid(RECT{fixedRight, R0.top, R0.right, R0.bottom}, nodes.Node_DrawRibbon(node) && ribbon > 0
                                                                     ? ScaleColor(ribbon, 188)
                                                                     : g_.MultiSelectedBackColor());
        if (activeInCols)
            ShadeAreaCells(nodes, node, R0, pass, false);
        highlighted = true;
        // Keeps the mouse-over and owner boxes from being painted over the block's shading.
        areaShaded = true;
    } else if (nodes.DrawNodesBackColorRibbon() && nodes.Node_DrawRibbon(node)) {
        // A ribbon of -1 takes the theme's light colour, shifted in flat mode unless the theme is
        // deep blue.
        int32_t ribbon = nodes.Node_RibbonBackColor(node);
        if (ribbon == -1)
            ribbon = flat && !Theme().deepBlue ? ShiftColorXP(GlobalLightColor, 68) : GlobalLightColor;
        FillSolid(RECT{fixedRight, R0.top, R0.right, R0.bottom}, ribbon);
    }
    bool hoverBox = false;
    if (!areaShaded && hoverNode) {
        B.top += 1;
        B.bottom -= 1;
        DrawHighlightBox(B, 1, M);
        highlighted = true;
        hoverBox = true;
    }
    if (!areaShaded && !hoverBox && simplifiedOwner) {
        B.top += 1;
        B.bottom -= 1;
        DrawHighlightBox(B, 0, M);
        highlighted = true;
    }
}

// Fills the cells of the block within one row, over the background that DrawRowBackground has just
// painted. Selected rows use their own pair of scale values, so the block can still be told apart
// on them.
void RamoraPainter::ShadeAreaCells(SuperNodes& nodes, int32_t node, const RECT& R0, const NodesPass& pass,
                                   bool selectedRow) {
    const int32_t a = selectedRow ? 132 : 82, b = selectedRow ? 229 : 169;
    std::vector<int32_t> cols;
    // The columns are asked for by pass, so the frozen and the scrolling part shade only their own
    // cells.
    geo_.GetColIndexsInDisplayOrder(nodes, pass.DrawFixedPart, pass.AreaColFrom, pass.AreaColTo, cols, false);
    for (const int32_t c : cols) {
        if (c < 0)
            continue;
        RECT r{};
        if (c == 0) {
            int32_t x1 = 0, x2 = 0;
            geo_.GetTreeCellInnerLeftRight(nodes, x1, x2);
            // A tree cell that reaches past the tree column's edge is left out rather than cut.
            if (x2 > pass.TreeRight)
                continue;
            r = RECT{x1 - 2, R0.top, x2 + 1, R0.bottom};
        } else {
            if (!nodes.HeaderCol_Visible(c) || c < pass.StartCol || c > pass.EndCol)
                continue;
            int32_t l = 0, rr = 0;
            geo_.GetColLeftRight(nodes, c, l, rr);
            r = RECT{l, R0.top, rr + 1, R0.bottom};
        }
        if (!Visible(r))
            continue;
        int32_t colour;
        // The most specific colour wins: the cell's, then the row's, then the column's, and last
        // the general selection colour. Values from 0 up count as set, so black is a valid colour,
        // and the tree column has no cell colour to ask for.
        if (c >= 1 && nodes.SubItem_BackColorBG(node, c) >= 0)
            colour = ScaleColor(nodes.SubItem_BackColorBG(node, c), a);
        else if (nodes.Node_DrawRibbon(node) && nodes.Node_RibbonBackColor(node) >= 0)
            colour = ScaleColor(nodes.Node_RibbonBackColor(node), a);
        else if (c > 0 && nodes.HeaderCol_DrawRibbon(c) && nodes.HeaderCol_RibbonBackColor(c) >= 0)
            colour = ScaleColor(nodes.HeaderCol_RibbonBackColor(c), a);
        else
            colour = ScaleColor(g_.MultiSelectedBackColor(), b);
        FillSolid(r, colour);
    }
}

// Called after the ordinary rows while DrawNodes still has the grid pen selected, which the lines
// here rely on.
void RamoraPainter::DrawSeparatorNode(SuperNodes& nodes, int32_t node, int32_t k) {
    using namespace mdlThemeColor;
    const double fx = g_.GetFactorX();
    RECT R0{};
    geo_.GetRowRect(nodes, k, R0);
    const int32_t fixedW = nodes.GetVisibleFixedColWidth();
    // The box starts after the fixed column, while x0 goes back under it for the lines. With
    // R0.left 0, fixedW 30 and a factor of 1, left is 31 and x0 is 1.
    const int32_t left = base::CLng(fx * fixedW + R0.left + 1);
    const int32_t x0 = base::CLng(left - fx * fixedW);
    DrawGlossyBox(left, R0.top, R0.right, R0.bottom, nodes.Node_SepBackColor(node));
    if (nodes.GridLines()) {
        Line(x0, R0.bottom, R0.right, R0.bottom);
        if (nodes.OmitAnyNoVertGridLines() || !(nodes.NoVertGridLines() || GlobalNoVertGridLines))
            Line(R0.right, R0.top, R0.right, R0.bottom);
    }
    if (nodes.Node_BeginGroup(node))
        Line(x0, R0.top + 1, R0.right, R0.top + 1);
    if (nodes.DrawSepNodeUpDnIcon()) {
        int32_t u0 = 0, u1 = 0;
        geo_.GetSepUpDownIconLeftRight(nodes, u0, u1);
        if (Visible(u0, R0.top, u0 + 16, R0.bottom)) {
            // A separator without children counts as expanded, so it shows the expanded picture.
            const bool collapsed = nodes.Node_ChildIndex(node) > 0 && !nodes.Node_Expanded(node);
            DrawPicture(collapsed ? GridPicture::CollapsedNodes : GridPicture::ExpandedNodes, u0,
                        base::CLng((R0.top + R0.bottom - 10) / 2.0), 12, 12);
        }
    }
    int32_t colour = nodes.Node_ForeColor(node);
    // A colour below 0 means that none is set. The general text colour is then used, except for a
    // separator with back colour 0 in a dark theme, which gets a fixed dark tone.
    if (colour < 0)
        colour = nodes.Node_SepBackColor(node) != 0 || !Theme().dark ? GlobalForeColor : RGB(46, 56, 66);
    SetTextColor(dc_, static_cast<COLORREF>(colour));
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS;
    {
        // The block ends the separator's own font before the check text selects the plain one.
        LOGFONTA lf = Styled(g_.paint_.LogFont, nodes.Node_Bold(node), nodes.Node_Italic(node),
                             nodes.Node_Underline(node));
        if (nodes.Node_SepFontSize(node) > 0)
            lf.lfHeight =
                gdi::FontHeightOfPoints(nodes.Node_SepFontSize(node), GetDeviceCaps(dc_, LOGPIXELSY));
        ScopedFont font(dc_, lf);
        // The text moves right to clear the 12-pixel picture when there is one.
        const int32_t textLeft = left + (nodes.DrawSepNodeUpDnIcon() ? 18 : 4);
        Text(dc_, Cut600(nodes.Node_Text(node)), RECT{textLeft, R0.top, R0.right, R0.bottom}, format);
    }
    const std::u16string check = nodes.Node_SepCheckText(node);
    // The check box exists only together with its text. The text is aligned right, so it ends a
    // pixel before the box however long it is.
    if (!check.empty()) {
        int32_t c0 = 0, c1 = 0;
        geo_.GetSepCheckBoxLeftRight(nodes, c0, c1);
        DrawPicture(nodes.Node_SepChecked(node) ? GridPicture::Check1Enable : GridPicture::Check0Enable, c0,
                    base::CLng((R0.top + R0.bottom - 14) / 2.0), 14, 14);
        ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
        Text(dc_, Cut600(check), RECT{left, R0.top, c0 - 1, R0.bottom}, format | DT_RIGHT);
    }
}

// Notes where a nested region lies among this region's rows, so that it can be placed there, and
// closes the area with a line. Nothing of the nested region's content is painted here.
void RamoraPainter::RecordNestedArea(SuperNodes& nodes, int32_t k, int32_t fixedRight, int32_t treeRight) {
    const int32_t key = nodes.GetStandingRowRegionKey(k);
    cRelativeNodesAbouts& abouts = g_.paint_.RelativeNodesAbouts;
    // The loop in DrawNodes comes here for each row the nested region takes up. The first call
    // records the area, and later ones with the same key find the entry and stop.
    if (abouts.Item(key))
        return;
    SuperNodes* nested = g_.subNodesRegions_ ? g_.subNodesRegions_->Item(key).get() : nullptr;
    if (!nested)
        return;
    const double fx = g_.GetFactorX(), fy = g_.GetFactorY();
    const int32_t rowHeight = g_.RowHeight();
    // The 2 adds two further rows to the nested region's own. With 5 displayed rows, 1 header row
    // and no bottom row, n is 8, and at a row height of 20 and a factor of 1 the span is 160
    // pixels.
    const int32_t n =
        nested->DisplayedRowsCount() + nested->HeaderRowsCount() + nested->BottomRowsCount() + 2;
    const int32_t owner = nodes.GetStandingRowOwnerIndex(k);
    // The area is measured from the row above it, not from row k, because k may lie in the middle
    // of the area when its start is scrolled out of the window.
    const int32_t above = nodes.GetStandingIndexAboveRegion(k, owner);
    RECT A{};
    geo_.GetRowRect(nodes, above, A);
    const int32_t span = base::CLng(fy * n * rowHeight);
    // No line is drawn when the area reaches the last row of the list. Its left end follows the
    // grouping of the fixed column as in DrawNodes, but by the owner's index.
    if (nodes.GridLines() && n + above < nodes.StandingRows()) {
        const int16_t group = nodes.AutoFillOrderNosAtFixedCol();
        const int32_t x0 = group < 1 || owner % group == 0 ? base::CLng(fx * nodes.Left()) : fixedRight;
        Line(x0, A.bottom - 1 + span, A.right + 1, A.bottom - 1 + span);
    }
    int32_t textLeft = 0, textRight = 0;
    geo_.GetNodeTextLeftRight(nodes, owner, false, textLeft, textRight);
    nested->SetRegionGridLeftX(fixedRight);
    nested->SetRegionColsLeftX(treeRight);
    nested->SetRegionAnchorX(textLeft);
    // The nested region is indented from the owner's text but kept from starting to the right of
    // the tree column.
    const int32_t x = std::min(textLeft + base::CLng(fx * nodes.Node_SubNodesCoordinateX(owner)), treeRight);
    // The position is stored in unscaled units and the vertical extent in pixels. With A.bottom
    // 200, a factor of 1, a row height of 20 and a span of 160, the region starts at 220 and its
    // area runs from 200 to 360.
    abouts.Add(key, owner, base::CLng(x / fx), base::CLng(A.bottom / fy + rowHeight), A.bottom,
               A.bottom + span);
}

} // namespace tavorin
