// Columns, rows, header, tree cell parts, cell rectangles and the column display
// order. Short names follow the node store's values: L, T, W, H the region's
// rectangle, FW and TW the visible fixed and tree column widths, BS and AS the
// column widths before and after the split, HH the header height (twips), SX the
// horizontal scroll (pixels), SY the vertical scroll (rows), RH the row height.
#include "gridlib/treegrid/TreeGridGeometry.h"

#include <algorithm>

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin {

namespace {

// The node store's measures of one region, read once per call.
struct Region {
    double L;   // the region's left edge (twips)
    double T;   // the region's top edge (twips)
    double W;   // the region's width (twips)
    double H;   // the region's height (twips)
    double FW;  // the visible fixed column's width (twips)
    double TW;  // the visible tree column's width (twips)
    double BS;  // the width of the columns before the split (twips)
    double AS;  // the width of the columns after the split (twips)
    double HH;  // the height of all header rows (twips)
    int32_t SX; // the horizontal scroll (pixels)
    int32_t SY; // the vertical scroll (rows)
    // The values are a snapshot, so a Region must be built after any change to the store. Lengths
    // are kept as doubles so that sums are scaled first and rounded afterwards.
    explicit Region(const SuperNodes& n)
        : L(n.Left()), T(n.Top()), W(n.Width()), H(n.Height()), FW(n.GetVisibleFixedColWidth()),
          TW(n.GetVisibleTreeWidth()), BS(n.AllColsWidthBeforeSplit()), AS(n.AllColsWidthAfterSplit()),
          HH(n.AllHeaderRowsHeight()), SX(n.ScrollX()), SY(n.ScrollY()) {}
};

} // namespace

// The search is limited to columns 1 to Cols, so a = -2 starts at 1. A result of 0 means that no
// column in the range is visible, or that the range is empty; it does not mean the tree column
// here.
int32_t FirstVisibleColInRange(const SuperNodes& nodes, int32_t a, int32_t b) {
    for (int32_t c = std::max(a, 1); c <= b && c <= nodes.Cols(); ++c)
        if (nodes.HeaderCol_Visible(c))
            return c;
    return 0;
}

// Mirror of FirstVisibleColInRange, searching downwards with the same limits and the same 0 for no
// match.
int32_t LastVisibleColInRange(const SuperNodes& nodes, int32_t a, int32_t b) {
    for (int32_t c = std::min(b, nodes.Cols()); c >= a && c >= 1; --c)
        if (nodes.HeaderCol_Visible(c))
            return c;
    return 0;
}

// --- region measures -----------------------------------------------------------------------

int32_t TreeGridGeometry::RegionWidth(const SuperNodes& nodes) const {
    // The key decides whether the stored width counts or the control's inner width does.
    // Rectangles that are cut at the region's right edge depend on this value rather than on
    // nodes.Width().
    const int32_t key = nodes.KeyIndex();
    if (key == RightNodesKeyIndex)
        return nodes.Width();
    if (key == BottomNodesKeyIndex) {
        int32_t w = base::CLng(c_.InnerWidth - c_.LeftMargin - c_.RightMargin);
        // With a nonzero style the bottom region stops short of the right nodes' area instead of
        // running beneath it.
        if (c_.BottomNodesWidthStyle != 0)
            w -= c_.RightNodesAreaWidth;
        return w;
    }
    // Right and bottom regions have already returned, so this covers the remaining regions other
    // than the main one, which span the control between its margins in simplified mode.
    if (key != MainNodesKeyIndex && c_.SimplifiedSubNodesMode != 0)
        return base::CLng(c_.InnerWidth - c_.LeftMargin - c_.RightMargin);
    return nodes.Width();
}

// In simplified mode the regions above the main key end one row before the area does: a size of
// 3000 with rows of 270 gives 2730.
int32_t TreeGridGeometry::RegionBottomHeight(const SuperNodes& nodes) const {
    const int32_t key = nodes.KeyIndex();
    if (key > MainNodesKeyIndex && c_.SimplifiedSubNodesMode != 0)
        return c_.SimplifiedSubNodesSize - c_.RowHeight;
    return nodes.Height();
}

// Gives the level, counted from 1, that the 18-pixel indents are multiplied by. With forText the
// store can flatten text and icons to level 1, while expand boxes, check boxes and comments keep
// the real level. A node without a record counts as level 1.
int32_t TreeGridGeometry::NodeLevel(const SuperNodes& nodes, int32_t node, bool forText) const {
    if (forText && nodes.OmitAnyTreeIndent())
        return 1;
    const NodeRecordRef r = nodes.NodeRecordAt(node);
    if (!r)
        return 1;
    int32_t n = r->LevelBase1;
    // Both the record and the store must ask for the outward root indent before a level is added.
    if (r->RootIndentOut && nodes.RootIndentOut())
        ++n;
    return n;
}

// The record decides first: None hides the box whatever the store says, and a positive style shows
// it. With any other value the store's own style decides.
bool TreeGridGeometry::NodeHasCheckBox(const SuperNodes& nodes, int32_t node) {
    const NodeRecordRef r = nodes.NodeRecordAt(node);
    if (!r || r->CheckBoxStyle == xNodesCheckBoxNone)
        return false;
    return r->CheckBoxStyle > 0 || nodes.CheckBoxStyle() > 0;
}

// A numeric image index must be above 0. Text holding a number follows the same rule, so "0" gives
// no icon and "3" does, while other text counts as an icon unless it is empty. Other kinds of
// value give none.
bool TreeGridGeometry::NodeHasIcon(const SuperNodes& nodes, int32_t node) {
    const NodeRecordRef r = nodes.NodeRecordAt(node);
    if (!r)
        return false;
    const Variant& image = r.Get<&NodeRecord::ImageIndex>();
    if (IsNumericVariant(image))
        return VariantToDouble(image) > 0;
    if (const auto* text = std::get_if<Str>(&image)) {
        if (base::IsNumeric(*text))
            return base::Val(*text) > 0;
        return !text->empty();
    }
    return false;
}

// The result is in pixels, so it is subtracted after a position has been converted from twips. A
// frozen tree column stays put and gets 0.
int32_t TreeGridGeometry::TreeShift(const SuperNodes& nodes) {
    return nodes.IsTreeColFrozen() ? 0 : nodes.ScrollX();
}

// Same rule as TreeShift, decided for each column on its own.
int32_t TreeGridGeometry::ColShift(const SuperNodes& nodes, int32_t c) {
    return nodes.IsColFrozen(c) ? 0 : nodes.ScrollX();
}

// --- columns ---------------------------------------------------------------------------------

void TreeGridGeometry::GetFixedColLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const {
    // No scroll is subtracted, since the fixed column does not move. The width is added to the
    // left edge that was already rounded, a form the other column edges here follow too.
    Region g(nodes);
    left = Rx(g.L);
    right = base::CLng(c_.FactorX * g.FW + left);
}

void TreeGridGeometry::GetTreeColLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const {
    Region g(nodes);
    // The tree column follows the fixed column and the columns before the split, so both widths
    // come before it.
    left = Rx(g.BS + g.FW + g.L) - TreeShift(nodes);
    right = base::CLng(c_.FactorX * g.TW + left);
}

void TreeGridGeometry::GetTreeColLeftRightByTwips(const SuperNodes& nodes, int32_t& left,
                                                  int32_t& right) const {
    Region g(nodes);
    left = base::CLng(g.BS + g.FW + g.L);
    // SX is in pixels and has to be divided by the factor before it can be taken from twips: 30
    // pixels at 1/15 are 450 twips.
    if (!nodes.IsTreeColFrozen())
        left = base::CLng(left - g.SX / static_cast<double>(c_.FactorX));
    right = base::CLng(left + g.TW);
}

void TreeGridGeometry::GetColLeftRight(const SuperNodes& nodes, int32_t c, int32_t& left,
                                       int32_t& right) const {
    Region g(nodes);
    // HeaderCol_Left does not include the fixed column or the region's own position, so both are
    // added. With 1500 + 300 + 0 twips at 1/15 and a scroll of 20 the edge is 120 - 20 = 100.
    left = Rx(nodes.HeaderCol_Left(c) + g.FW + g.L) - ColShift(nodes, c);
    right = base::CLng(c_.FactorX * static_cast<double>(nodes.HeaderCol_Width(c)) + left);
}

void TreeGridGeometry::GetAllColsLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const {
    Region g(nodes);
    // The span begins at the region's edge, fixed column included, and moves by SX even when some
    // columns are frozen. GetColIndexByX uses its right edge to find the end of the columns.
    left = base::CLng(c_.FactorX * g.L - g.SX);
    right = base::CLng(c_.FactorX * (g.AS + g.BS + g.TW + g.FW) + left);
}

// --- rows --------------------------------------------------------------------------------------

void TreeGridGeometry::GetRowTopBottom(const SuperNodes& nodes, int32_t s, int32_t& top,
                                       int32_t& bottom) const {
    Region g(nodes);
    // Rows count from 1, and row SY + 1 lies directly under the header. With a 300 header, rows of
    // 270 and SY = 4, row 6 starts at 300 + 270 = 570 twips, or 38 pixels at 1/15. Rows up to SY
    // get positions above the header's lower edge; nothing is clipped here.
    top = Ry(g.HH + static_cast<double>(s - g.SY - 1) * c_.RowHeight + g.T);
    bottom = base::CLng(c_.FactorY * static_cast<double>(c_.RowHeight) + top);
}

void TreeGridGeometry::GetRowTopBottomByTwips(const SuperNodes& nodes, int32_t s, int32_t& top,
                                              int32_t& bottom) const {
    Region g(nodes);
    // SY counts rows, so the scroll needs no conversion, unlike SX in the column versions by
    // twips.
    top = base::CLng(g.T + g.HH + static_cast<double>(s - g.SY - 1) * c_.RowHeight);
    bottom = base::CLng(static_cast<double>(top) + c_.RowHeight);
}

void TreeGridGeometry::GetRowRect(const SuperNodes& nodes, int32_t s, RECT& rect) const {
    Region g(nodes);
    int32_t top = 0, bottom = 0;
    GetRowTopBottom(nodes, s, top, bottom);
    // With any frozen part the row rectangle starts at the region's edge, because that part stays
    // in place. Without one the whole row moves with SX.
    rect.left = Rx(g.L) - (nodes.FixedColIndex() < 0 ? g.SX : 0);
    rect.right = base::CLng(c_.FactorX * (g.AS + g.BS + g.TW + g.FW) + rect.left);
    rect.top = top;
    rect.bottom = bottom;
}

// --- header ------------------------------------------------------------------------------------

void TreeGridGeometry::GetFixedColHeaderRect(const SuperNodes& nodes, RECT& rect) const {
    Region g(nodes);
    rect.left = Rx(g.L);
    rect.top = Ry(g.T);
    rect.right = base::CLng(c_.FactorX * g.FW + rect.left);
    // The header spans all header rows and ignores the vertical scroll.
    rect.bottom = base::CLng(c_.FactorY * g.HH + rect.top);
}

void TreeGridGeometry::GetTreeColHeaderRect(const SuperNodes& nodes, RECT& rect) const {
    Region g(nodes);
    int32_t left = 0, right = 0;
    // Only the left edge is used from this call; it already contains the tree column's shift.
    GetTreeColLeftRight(nodes, left, right);
    rect.left = left;
    rect.top = Ry(g.T);
    rect.right = base::CLng(c_.FactorX * g.TW + rect.left);
    rect.bottom = base::CLng(c_.FactorY * g.HH + rect.top);
}

void TreeGridGeometry::GetColHeaderRect(const SuperNodes& nodes, int32_t c, RECT& rect) const {
    Region g(nodes);
    int32_t left = 0, right = 0;
    // The rectangle runs over the full header height. For a single header row, GetHeaderCellRect
    // is the one to use.
    GetColLeftRight(nodes, c, left, right);
    rect.left = left;
    rect.top = Ry(g.T);
    rect.right = base::CLng(c_.FactorX * static_cast<double>(nodes.HeaderCol_Width(c)) + rect.left);
    rect.bottom = base::CLng(c_.FactorY * g.HH + rect.top);
}

void TreeGridGeometry::GetHeaderRowTop(const SuperNodes& nodes, int32_t lRow, int32_t& Y) const {
    Y = Ry(static_cast<double>(nodes.Top()) + nodes.HeaderRow_Top(lRow));
}

void TreeGridGeometry::GetHeaderRowBottom(const SuperNodes& nodes, int32_t lRow, int32_t& Y) const {
    // Header row tops are relative to the region, so its own top is added before the conversion.
    Y = Ry(static_cast<double>(nodes.HeaderRow_Top(lRow)) + nodes.HeaderRow_Height(lRow) + nodes.Top());
}

void TreeGridGeometry::GetHeaderCellRect(const SuperNodes& nodes, const HeaderCell& mCell, int32_t& x1,
                                         int32_t& y1, int32_t& X2, int32_t& Y2) const {
    Region g(nodes);
    const int32_t c = mCell.Col(), r = mCell.Row();
    // The cell is measured from its own column and row alone; a range over several of them goes
    // through GetHeaderRangeRect.
    x1 = Rx(g.FW + nodes.HeaderCol_Left(c) + g.L) - ColShift(nodes, c);
    y1 = Ry(g.T + nodes.HeaderRow_Top(r));
    X2 = base::CLng(c_.FactorX * static_cast<double>(nodes.HeaderCol_Width(c)) + x1);
    Y2 = base::CLng(c_.FactorY * static_cast<double>(nodes.HeaderRow_Height(r)) + y1);
}

void TreeGridGeometry::GetHeaderRangeRect(const SuperNodes& nodes, const HeaderRange& mRange, int32_t& x1,
                                          int32_t& y1, int32_t& X2, int32_t& Y2) const {
    const int32_t e = FirstVisibleColInRange(nodes, mRange.BeginCol(), mRange.EndCol());
    const int32_t h = LastVisibleColInRange(nodes, mRange.BeginCol(), mRange.EndCol());
    // With no visible column in the range the four outputs are left as they were, so the caller
    // has to set them beforehand.
    if (e == 0 || h == 0)
        return;
    Region g(nodes);
    // The first visible column's frozen state moves the whole range.
    const int32_t shift = ColShift(nodes, e);
    x1 = Rx(nodes.HeaderCol_Left(e) + g.FW + g.L) - shift;
    // Hidden columns at either end are left out: for a range 2 to 5 with 2 and 5 hidden, the
    // rectangle runs from the left of 3 to the right of 4.
    X2 = Rx(static_cast<double>(nodes.HeaderCol_Width(h)) + g.FW + nodes.HeaderCol_Left(h) + g.L) - shift;
    y1 = Ry(g.T + nodes.HeaderRow_Top(mRange.BeginRow()));
    Y2 = Ry(static_cast<double>(nodes.HeaderRow_Top(mRange.EndRow())) +
            nodes.HeaderRow_Height(mRange.EndRow()) + g.T);
}

void TreeGridGeometry::GetTreeTitleTextRect(const SuperNodes& nodes, int32_t& left, int32_t& right,
                                            int32_t& top, int32_t& bottom) const {
    Region g(nodes);
    int32_t treeRight = 0;
    GetTreeColLeftRight(nodes, left, treeRight);
    const Str title = nodes.TreeTitle();
    SIZE extent{0, 0};
    // The text is measured with the font selected in the device context. Without a context the
    // extent stays 0, and the rectangle shrinks to a point halfway down the header.
    if (HDC dc = c_.MeasureDC ? c_.MeasureDC() : HDC{})
        GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    right = left + extent.cx;
    const int32_t headerTop = Ry(g.T);
    const int32_t headerBottom = base::CLng(c_.FactorY * g.HH + headerTop);
    // Centres the text between the header's edges: a header from 0 to 40 and text 13 high give 20
    // - 6.5 = 13.5, rounded to 14.
    top = base::CLng((headerTop + headerBottom) / 2.0 - extent.cy / 2.0);
    bottom = top + extent.cy;
}

// --- tree cell parts ----------------------------------------------------------------------------

int32_t TreeGridGeometry::TreeCellX(const SuperNodes& nodes, int32_t offset) const {
    Region g(nodes);
    // The offset is in pixels and joins the sum after the twips are scaled. The tree cell's parts
    // share this origin, so they scroll together.
    return base::CLng(c_.FactorX * (g.L + g.FW + g.BS) + offset) - TreeShift(nodes);
}

int32_t TreeGridGeometry::TreeColRight(const SuperNodes& nodes) const {
    Region g(nodes);
    return Rx(g.BS + g.TW + g.FW + g.L) - TreeShift(nodes);
}

void TreeGridGeometry::GetExpandBoxLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left,
                                             int32_t& right) const {
    const int32_t n = NodeLevel(nodes, node, false);
    // The box begins 31 pixels before the end of the level's indent: level 1 gives -13, left of
    // the tree cell, and level 2 gives 5. A root at level 1 whose indent is moved out counts as
    // level 2 and so gets its box inside the cell.
    left = TreeCellX(nodes, 18 * n - 31);
    right = left + 14;
}

void TreeGridGeometry::GetNodeCheckBoxLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left,
                                                int32_t& right) const {
    const int32_t n = NodeLevel(nodes, node, false);
    // At level 1 the box covers offsets 2 to 16, which fits in the 18 pixels that icon and text
    // leave free for it.
    left = TreeCellX(nodes, 18 * n - 16);
    right = left + 14;
}

void TreeGridGeometry::GetNodeIconLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left,
                                            int32_t& right) const {
    const int32_t n = NodeLevel(nodes, node, true);
    const int32_t c = NodeHasCheckBox(nodes, node) ? 1 : 0;
    // Each level above the first and a check box take 18 pixels apiece, so level 2 with a check
    // box starts at 36.
    left = TreeCellX(nodes, 18 * (n - 1) + 18 * c);
    right = left + 16;
}

void TreeGridGeometry::GetNodeTextLeftRight(const SuperNodes& nodes, int32_t node, bool wholeWidth,
                                            int32_t& left, int32_t& right) const {
    Region g(nodes);
    const int32_t n = NodeLevel(nodes, node, true);
    const int32_t c = NodeHasCheckBox(nodes, node) ? 1 : 0;
    const int32_t i = NodeHasIcon(nodes, node) ? 1 : 0;
    // Check box and icon each move the text by 18 pixels: level 2 with both starts at 18 + 18 + 18
    // = 54.
    left = TreeCellX(nodes, 18 * i + 18 * (n - 1) + 18 * c);
    const int32_t b = Rx(g.L + g.FW) - TreeShift(nodes);
    // Keeps two pixels between the text and the fixed column's edge. This matters for a level 1
    // node without check box or icon when no columns come before the split, as its text would
    // start right on the edge.
    if (left < b + 2)
        left = b + 2;
    right = TreeColRight(nodes);
    if (!wholeWidth && nodes.DrawMainNodeButton()) {
        const NodeRecordRef r = nodes.NodeRecordAt(node);
        // Only a selected node whose button is not hidden gives up the 15 pixels that
        // GetNodeButtonLeftRight occupies.
        if (r && r->Selected && !r->ButtonInvisible)
            right -= 15;
    }
}

void TreeGridGeometry::GetNodeTextLeftRightByTwips(const SuperNodes& nodes, int32_t node, int32_t& left,
                                                   int32_t& right) const {
    Region g(nodes);
    const bool frozen = nodes.IsTreeColFrozen();
    const double fx = c_.FactorX;
    const int32_t n = NodeLevel(nodes, node, true);
    const int32_t check = NodeHasCheckBox(nodes, node) ? PixelsToTwipsX(18) : 0;
    const int32_t icon = NodeHasIcon(nodes, node) ? PixelsToTwipsX(18) : 0;
    // The pixel indents are divided by the factor to become twips: level 3 at 1/15 adds 36 pixels,
    // or 540 twips.
    left = base::CLng(18.0 * (n - 1) / fx + check + icon + g.L + g.FW + g.BS);
    if (!frozen)
        left = base::CLng(left - g.SX / fx);
    int32_t b = base::CLng(g.L + g.FW);
    if (!frozen)
        b = base::CLng(b - g.SX / fx);
    // The two-pixel gap of GetNodeTextLeftRight, expressed in twips.
    const int32_t b2 = base::CLng(2 * c_.TwipsPerPixelX + b);
    if (left < b2)
        left = b2;
    right = base::CLng(g.BS + g.TW + g.FW + g.L);
    if (!frozen)
        right = base::CLng(right - g.SX / fx);
    const NodeRecordRef r = nodes.NodeRecordAt(node);
    if (nodes.DrawMainNodeButton() && r && r->Selected)
        right = base::CLng(right - 15 / fx);
}

void TreeGridGeometry::GetNodeButtonLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const {
    right = TreeColRight(nodes);
    // Flush with the tree column's right edge and 15 pixels wide, the same width the text gives
    // up, so the two do not overlap.
    left = right - 15;
}

void TreeGridGeometry::GetTreeCellInnerLeftRight(const SuperNodes& nodes, int32_t& left,
                                                 int32_t& right) const {
    Region g(nodes);
    const int32_t shift = TreeShift(nodes);
    left = Rx(g.FW + g.BS + g.L) - shift;
    const int32_t b = Rx(g.L + g.FW) - shift;
    // The limit comes before the extra pixel below, so a cell held at the limit starts 3 pixels
    // after the fixed column.
    if (left < b + 2)
        left = b + 2;
    left += 1;
    right = TreeColRight(nodes);
}

void TreeGridGeometry::GetNodeCommentLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left,
                                               int32_t& right) const {
    Region g(nodes);
    const int32_t n = NodeLevel(nodes, node, false);
    const int32_t l = Rx(g.BS + g.FW + g.L) - TreeShift(nodes);
    // The strip ends 3 pixels before the expand box, whose offset is 18 * n - 31 against 18 * n -
    // 34 here. At level 3 it runs from 1 to 20; at level 1 the right edge falls left of the left
    // one, leaving no room.
    right = 18 * n - 18 + l - 16;
    left = l + 1;
}

void TreeGridGeometry::GetSepUpDownIconLeftRight(const SuperNodes& nodes, int32_t& left,
                                                 int32_t& right) const {
    Region g(nodes);
    // Placed 3 pixels after the fixed column without the columns before the split, so it stays at
    // the start of the row, not of the tree column.
    left = base::CLng(c_.FactorX * (g.L + g.FW) + 3) - TreeShift(nodes);
    right = left + 14;
}

void TreeGridGeometry::GetSepCheckBoxLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const {
    Region g(nodes);
    int32_t x = Rx(g.BS + g.AS + g.TW + g.FW + g.L) - TreeShift(nodes);
    const double w = RegionWidth(nodes);
    // The box sits at the end of the columns or at the region's right edge, whichever comes first.
    // Columns ending at 500 in a region ending at 400 give a box from 384 to 398.
    if (c_.FactorX * (w + g.L) < x)
        x = Rx(w + g.L);
    left = x - 16;
    right = x - 2;
}

// --- node text box and cell rectangles -----------------------------------------------------------

void TreeGridGeometry::GetNodeTextBoxRect(const SuperNodes& nodes, int32_t lNodeIndex, int32_t& x1,
                                          int32_t& y1, int32_t& X2, int32_t& Y2) const {
    Region g(nodes);
    const int32_t shift = TreeShift(nodes);
    const int32_t n = NodeLevel(nodes, lNodeIndex, true);
    const int32_t c = NodeHasCheckBox(nodes, lNodeIndex) ? 1 : 0;
    const int32_t icon = NodeHasIcon(nodes, lNodeIndex) ? 18 : 0;
    x1 = base::CLng(c_.FactorX * (g.FW + g.BS + g.L) + icon + 18 * (n - 1) + 18 * c) - shift;
    // The bound is shifted by SX whether or not the tree column is frozen.
    const int32_t b = base::CLng(c_.FactorX * (g.L + g.FW) - g.SX);
    if (x1 < b + 2)
        x1 = b + 2;
    X2 = Rx(g.BS + g.TW + g.FW + g.L) - shift;
    const int32_t s = nodes.GetStandingIndexByNodeIndex(lNodeIndex);
    // A node that is not among the shown rows leaves y1 and Y2 untouched, while the horizontal
    // edges are still set.
    if (s > 0)
        GetRowTopBottom(nodes, s, y1, Y2);
    // Added after the limit, so the box starts one pixel inside the cell even when the limit
    // applied.
    x1 += 1;
}

void TreeGridGeometry::GetSubItemRect(const SuperNodes& nodes, int32_t lRow, int32_t lCol, int32_t& x1,
                                      int32_t& y1, int32_t& X2, int32_t& Y2) const {
    const int32_t s = nodes.GetStandingIndexByNodeIndex(lRow);
    // For a node that is not shown none of the outputs is written, so callers should set them
    // first.
    if (s <= 0)
        return;
    GetColLeftRight(nodes, lCol, x1, X2);
    GetRowTopBottom(nodes, s, y1, Y2);
}

void TreeGridGeometry::GetRect(const SuperNodes& nodes, int32_t lNodeIndex, int32_t lCol, int32_t& x1,
                               int32_t& y1, int32_t& X2, int32_t& Y2) const {
    // Column 0 means the tree cell and positive numbers mean sub-items; a negative column returns
    // with the outputs untouched.
    if (lCol < 0)
        return;
    if (lCol > 0)
        GetSubItemRect(nodes, lNodeIndex, lCol, x1, y1, X2, Y2);
    else
        GetNodeTextBoxRect(nodes, lNodeIndex, x1, y1, X2, Y2);
    const double L = nodes.Left();
    const double w = RegionWidth(nodes);
    // Cuts the cell to the region's sides only, not to its top or bottom. A cell from 380 to 460
    // in a region ending at 400 becomes 380 to 400, but one from 420 to 460 ends with X2 below x1,
    // which the caller must take as nothing visible. If the row was not shown, these tests work on
    // the values passed in.
    if (c_.FactorX * L > x1)
        x1 = Rx(L);
    if (c_.FactorX * (L + w) < X2)
        X2 = Rx(L + w);
}

void TreeGridGeometry::GetNodesBottomRect(const SuperNodes& nodes, int32_t& x1, int32_t& y1, int32_t& X2,
                                          int32_t& Y2) const {
    x1 = Rx(nodes.Left());
    X2 = base::CLng(c_.FactorX * RegionWidth(nodes) + x1);
    Y2 = Ry(static_cast<double>(RegionBottomHeight(nodes)) + nodes.Top());
    // The bottom rows are measured upwards from the region's lower edge: 3000 twips with two rows
    // of 270 at 1/15 give 200 - 36 = 164. Without bottom rows y1 equals Y2.
    y1 = base::CLng(Y2 - c_.FactorY * (static_cast<double>(c_.RowHeight) * nodes.BottomRowsCount()));
}

void TreeGridGeometry::GetNodesHeaderRect(const SuperNodes& nodes, int32_t& x1, int32_t& y1, int32_t& X2,
                                          int32_t& Y2) const {
    Region g(nodes);
    // Shifted by SX whatever the frozen part.
    x1 = base::CLng(c_.FactorX * g.L - g.SX);
    // The width is the region's, not that of the columns, and it is counted from the shifted left
    // edge.
    X2 = base::CLng(c_.FactorX * RegionWidth(nodes) + x1);
    y1 = Ry(g.T);
    Y2 = base::CLng(c_.FactorY * g.HH + y1);
}

void TreeGridGeometry::GetSubItemTextRect(HDC dc, const SuperNodes& nodes, int32_t node, int32_t c,
                                          int32_t alignment, RECT& rect) const {
    const int32_t s = nodes.GetStandingIndexByNodeIndex(node);
    // A row that is not shown, like empty text below, leaves rect unchanged.
    if (s <= 0)
        return;
    const Str text = nodes.SubItem_Text(node, c);
    if (text.empty())
        return;
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    int32_t cellLeft = 0, cellRight = 0, rowTop = 0, rowBottom = 0;
    GetColLeftRight(nodes, c, cellLeft, cellRight);
    GetRowTopBottom(nodes, s, rowTop, rowBottom);
    const int32_t l = cellLeft + 1;
    // Alignment 1 centres, 2 aligns right and any other value stays left. In a cell from 100 to
    // 200, text 40 wide starts at 130 when centred, 160 when right-aligned and 101 otherwise.
    int32_t x1 = l;
    if (alignment == 1)
        x1 = base::CLng((cellRight - extent.cx - l) / 2.0 + l);
    else if (alignment == 2)
        x1 = cellRight - extent.cx;
    int32_t x2 = x1 + extent.cx;
    const int32_t y1 = base::CLng((rowBottom - extent.cy - rowTop) / 2.0 + rowTop);
    // Text wider than its cell is cut at the sides: 140 wide and right-aligned in 100 to 200, it
    // would start at 60 but is held at 101. Top and bottom are not cut.
    rect.left = std::max(x1, l);
    rect.right = std::min(x2, cellRight);
    rect.top = y1;
    rect.bottom = y1 + extent.cy;
}

// --- columns on the screen --------------------------------------------------------------------------

int32_t TreeGridGeometry::GetColIndexByX(const SuperNodes& nodes, int32_t x) const {
    // x arrives in twips. The result is a column number, 0 for the tree column, a negative code
    // for another area or RamoraNoIndex. The tests run from the outside in, and the first match
    // wins, so their order is part of the result.
    const int32_t px = Rx(x);
    if (px == 0)
        return RamoraNoIndex;
    const int32_t key = nodes.KeyIndex();
    const int32_t band = key == MainNodesKeyIndex ? c_.ScrollSize + 1 : 18;
    const double w = RegionWidth(nodes);
    if (key == MainNodesKeyIndex) {
        // The margins belong to the main region alone and are compared in twips, before pixels
        // come into play.
        if (x < c_.LeftMargin)
            return -7;
        if (x > c_.InnerWidth - c_.RightMargin)
            return -9;
    }
    const double L = nodes.Left();
    if (c_.FactorX * L > px)
        return -4;
    int32_t left = 0, right = 0;
    if (nodes.GetVisibleFixedColWidth() > 0) {
        GetFixedColLeftRight(nodes, left, right);
        // Both borders are excluded, so a click exactly on the edge falls through to the columns
        // below.
        if (left < px && px < right)
            return -1;
    }
    const int32_t m = Rx(L + w);
    if (px > m)
        return -5;
    // Tested before the columns because they can extend beneath the vertical bar.
    if (m - band <= px && px <= m && nodes.ScrollVisibleY())
        return -3;
    const int32_t split = std::min(nodes.SplittedCols(), nodes.Cols());
    for (int32_t c = 1; c <= split; ++c) {
        if (!nodes.HeaderCol_Visible(c))
            continue;
        GetColLeftRight(nodes, c, left, right);
        // Both edges count, so on a border shared by two columns the one tested first, with the
        // lower number, wins.
        if (left <= px && px <= right)
            return c;
    }
    GetTreeColLeftRight(nodes, left, right);
    // The left edge is excluded here, which leaves a shared border to the column before the split.
    if (left < px && px <= right)
        return 0;
    GetAllColsLeftRight(nodes, left, right);
    // Pixels beyond the region returned earlier, so -5 now concerns only its outermost edge; other
    // places after the last column give -2.
    if (px >= right)
        return c_.FactorX * (L + w) <= px ? -5 : -2;
    for (int32_t c = std::max(split + 1, 1); c <= nodes.Cols(); ++c) {
        if (!nodes.HeaderCol_Visible(c))
            continue;
        GetColLeftRight(nodes, c, left, right);
        if (left <= px && px <= right)
            return c;
    }
    return RamoraNoIndex;
}

void TreeGridGeometry::GetVisibleColsRange(HDC dc, const SuperNodes& nodes, bool frozenPart,
                                           int32_t& firstCol, int32_t& lastCol, bool& treeColVisible) const {
    const int32_t F = nodes.FixedColIndex(), S = nodes.SplittedCols(), N = nodes.Cols();
    double limit = 0;
    firstCol = 1;
    lastCol = N;
    // The range is divided only when a frozen part exists and the region is really scrolled.
    // Otherwise both values of frozenPart start from all columns.
    if (F >= 0 && nodes.ScrollVisibleX() && nodes.ScrollX() > 0) {
        if (frozenPart) {
            // F = 0 freezes up to the tree column, which follows the S columns when there is a
            // split. With S = 3 the frozen part is 1 to 3 and the scrolled part starts at 4.
            lastCol = S != 0 && F == 0 ? S : F;
        } else {
            if (S == 0)
                firstCol = F + 1;
            else if (F == 0)
                firstCol = S + 1;
            else
                firstCol = F == S ? 1 : F + 1;
            // In twips, the right end of the frozen part; scrolled columns become visible only
            // beyond it.
            limit = static_cast<double>(nodes.GetVisibleFixedColWidth()) + nodes.GetFrozenColsWidth();
        }
    }
    const double fx = c_.FactorX;
    // The loop keeps its own start and end, so changing firstCol and lastCol inside does not
    // disturb it.
    for (int32_t i = firstCol, last = lastCol; i <= last; ++i) {
        int32_t left = 0, right = 0;
        GetColLeftRight(nodes, i, left, right);
        if (left / fx > c_.InnerWidth) {
            // The first column that starts past the inner width is still included and closes the
            // range.
            lastCol = i;
            break;
        }
        // Each match replaces the one before, leaving the last column that starts at or before the
        // limit. With limit 0 and columns at -500 to -100, -100 to 400 and 400 to 900, the second
        // is first.
        if (left / fx <= limit && right / fx > 0)
            firstCol = i;
    }
    // The lookup can also return 0 or a negative area code; the maximum then keeps the column
    // already found.
    if (limit > 0)
        firstCol = std::max(firstCol, GetColIndexByX(nodes, base::CLng(limit)));
    if (nodes.GetVisibleTreeWidth() > 0) {
        int32_t left = 0, right = 0;
        GetTreeColLeftRight(nodes, left, right);
        // RectVisible tests against the context's current clipping region, so the answer depends
        // on the clip set by the caller. Without a tree column the output keeps its earlier value.
        const RECT strip{left, 0, right, 10};
        treeColVisible = dc && RectVisible(dc, &strip);
    }
}

// --- column display order -----------------------------------------------------------------------------

void TreeGridGeometry::GetColIndexsInDisplayOrder(const SuperNodes& nodes, bool frozenPart, int32_t from,
                                                  int32_t to, std::vector<int32_t>& cols,
                                                  bool noMarking) const {
    cols.clear();
    const int32_t s = nodes.SplittedCols();
    // Adds nothing when a is greater than b, so empty stretches need no test of their own.
    auto run = [&cols](int32_t a, int32_t b) {
        for (int32_t i = a; i <= b; ++i)
            cols.push_back(i);
    };
    if (s <= 0) {
        run(from, to);
    } else if (from == 0) {
        if (to <= 0) {
            cols.push_back(0);
        } else if (to <= s) {
            // The tree column stands after column s on the screen, so a range between it and an
            // earlier column is listed from that column on: s = 3 and to = 2 give 2, 3, 0. With to
            // = 5 the branch below gives 0, 4, 5.
            run(to, s);
            cols.push_back(0);
        } else {
            cols.push_back(0);
            run(s + 1, to);
        }
    } else if ((from <= s) != (to <= s)) {
        // The range crosses the split, so a visible tree column belongs in the middle: 2 to 5 with
        // s = 3 becomes 2, 3, 0, 4, 5.
        if (nodes.GetVisibleTreeWidth() > 0) {
            run(from, s);
            cols.push_back(0);
            run(s + 1, to);
        } else {
            run(from, to);
        }
    } else {
        run(from, to);
    }
    if (noMarking || nodes.FixedColIndex() < 0)
        return;
    // Columns of the other part are overwritten rather than removed, so the list keeps its length
    // and positions and callers have to skip RamoraNoIndex.
    for (auto it = cols.rbegin(); it != cols.rend(); ++it)
        if (nodes.IsColFrozen(*it) != frozenPart)
            *it = RamoraNoIndex;
}

} // namespace tavorin
