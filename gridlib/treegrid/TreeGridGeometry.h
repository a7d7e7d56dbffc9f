// TreeGridGeometry: the coordinate system of the tree-grid control.
//
// Every painter, hit test, editor placement and public rectangle method of the
// control asks it where a column, a row, a header cell, a merged header range,
// a part of a tree cell, a remark element or a part of a cell lies. Nothing is
// cached: each operation computes its answer from the layout values that the
// region's node store holds at that moment and from the control's values in
// the GeometryContext it was made with (the control makes a new one for each
// use, Ramora::Geometry()).
//
// Lengths in the node store are twips; results are pixels of the control's
// client area unless a name ends in ByTwips. Twips become pixels as FactorX × v
// (FactorY vertically) rounded to the nearest whole number at the end of the
// formula, halves to the even neighbour; a region's ScrollX counts pixels and
// its ScrollY shown rows. Results come back through out parameters, as the
// control's public methods give them; an operation that cannot answer (a node
// that is not shown, a range with no visible column) leaves the out values it
// does not reach as the caller set them.
//
// Sections: columns; rows; header; tree cell parts; node text box and cell
// rectangles; column display order; (TreeGridGeometryHit.cpp) the hit geometry
// of tree cells, remark elements, bottom areas, the tree title's drop-down mark
// and the parts of a cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/nodes/HeaderObjects.h"
#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/RamoraConstants.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/gdi/Gdi.h"

namespace tavorin {

// The control's values that the geometry reads.
struct GeometryContext {
    float FactorX = static_cast<float>(base::PixelsPerTwip(base::Axis::X)); // pixels per twip
    float FactorY = static_cast<float>(base::PixelsPerTwip(base::Axis::Y));
    double TwipsPerPixelX =
        base::TwipsPerPixel(base::Axis::X); // the container's conversion of one pixel to twips
    double TwipsPerPixelY = base::TwipsPerPixel(base::Axis::Y);
    int32_t RowHeight = DefaultRowHeight; // twips, the row height of every region
    int32_t LeftMargin = 0;
    int32_t RightMargin = 0;
    uint8_t SimplifiedSubNodesMode = 0;
    int32_t SimplifiedSubNodesSize = 0;
    int16_t BottomNodesWidthStyle = 0;
    double InnerWidth = 0;                  // the control's scale width, twips
    int32_t RightNodesAreaWidth = 0;        // twips
    int32_t ScrollSize = DefaultScrollSize; // pixels, the main bars' thickness as the layout uses it
    bool AutoAddSubNodes = false;
    bool Editable = true;
    // The control's own device context, on which texts are measured with the
    // font selected there; asked for only when a text is measured.
    std::function<HDC()> MeasureDC;
};

class TreeGridGeometry {
public:
    explicit TreeGridGeometry(const GeometryContext& context) : c_(context) {}
    const GeometryContext& Context() const { return c_; }

    // --- rounding and units ----------------------------------------------------------
    // Twips to whole pixels with the control's factors, halves to even.
    int32_t Rx(double twips) const { return base::CLng(static_cast<double>(c_.FactorX) * twips); }
    int32_t Ry(double twips) const { return base::CLng(static_cast<double>(c_.FactorY) * twips); }
    // Pixels in twips, rounded (the container's conversion).
    int32_t PixelsToTwipsX(double pixels) const { return base::CLng(pixels * c_.TwipsPerPixelX); }
    int32_t PixelsToTwipsY(double pixels) const { return base::CLng(pixels * c_.TwipsPerPixelY); }

    // --- region measures -----------------------------------------------------------------
    // The region's width and bottom height as the region rectangles use them.
    int32_t RegionWidth(const SuperNodes& nodes) const;
    int32_t RegionBottomHeight(const SuperNodes& nodes) const;
    // The node's tree level n, plus one when both it and the region indent out
    // the root; with `forText` the level of the icon, text and text boxes (1
    // when the region omits every indent).
    int32_t NodeLevel(const SuperNodes& nodes, int32_t node, bool forText) const;
    static bool NodeHasCheckBox(const SuperNodes& nodes, int32_t node);
    static bool NodeHasIcon(const SuperNodes& nodes, int32_t node);

    // --- columns ---------------------------------------------------------------------------
    void GetFixedColLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    void GetTreeColLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    void GetTreeColLeftRightByTwips(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    void GetColLeftRight(const SuperNodes& nodes, int32_t c, int32_t& left, int32_t& right) const;
    // Fixed, tree and all columns together.
    void GetAllColsLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;

    // --- rows (standing index s) --------------------------------------------------------------
    void GetRowRect(const SuperNodes& nodes, int32_t s, RECT& rect) const;
    void GetRowTopBottom(const SuperNodes& nodes, int32_t s, int32_t& top, int32_t& bottom) const;
    void GetRowTopBottomByTwips(const SuperNodes& nodes, int32_t s, int32_t& top, int32_t& bottom) const;

    // --- header ------------------------------------------------------------------------------
    void GetFixedColHeaderRect(const SuperNodes& nodes, RECT& rect) const;
    void GetTreeColHeaderRect(const SuperNodes& nodes, RECT& rect) const;
    void GetColHeaderRect(const SuperNodes& nodes, int32_t c, RECT& rect) const;
    void GetHeaderRowTop(const SuperNodes& nodes, int32_t lRow, int32_t& Y) const;
    void GetHeaderRowBottom(const SuperNodes& nodes, int32_t lRow, int32_t& Y) const;
    void GetHeaderCellRect(const SuperNodes& nodes, const HeaderCell& mCell, int32_t& x1, int32_t& y1,
                           int32_t& X2, int32_t& Y2) const;
    void GetHeaderRangeRect(const SuperNodes& nodes, const HeaderRange& mRange, int32_t& x1, int32_t& y1,
                            int32_t& X2, int32_t& Y2) const;
    // The region's TreeTitle text, measured on the context's device context.
    void GetTreeTitleTextRect(const SuperNodes& nodes, int32_t& left, int32_t& right, int32_t& top,
                              int32_t& bottom) const;

    // --- tree cell parts ----------------------------------------------------------------------
    void GetExpandBoxLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left, int32_t& right) const;
    void GetNodeCheckBoxLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left, int32_t& right) const;
    void GetNodeIconLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left, int32_t& right) const;
    // With `wholeWidth` False the node button's 15 pixels are left out when the button shows.
    void GetNodeTextLeftRight(const SuperNodes& nodes, int32_t node, bool wholeWidth, int32_t& left,
                              int32_t& right) const;
    void GetNodeTextLeftRightByTwips(const SuperNodes& nodes, int32_t node, int32_t& left,
                                     int32_t& right) const;
    void GetNodeButtonLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    void GetTreeCellInnerLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    void GetNodeCommentLeftRight(const SuperNodes& nodes, int32_t node, int32_t& left, int32_t& right) const;
    void GetSepUpDownIconLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;
    void GetSepCheckBoxLeftRight(const SuperNodes& nodes, int32_t& left, int32_t& right) const;

    // --- node text box and cell rectangles -------------------------------------------------------
    void GetNodeTextBoxRect(const SuperNodes& nodes, int32_t lNodeIndex, int32_t& x1, int32_t& y1,
                            int32_t& X2, int32_t& Y2) const;
    void GetSubItemRect(const SuperNodes& nodes, int32_t lRow, int32_t lCol, int32_t& x1, int32_t& y1,
                        int32_t& X2, int32_t& Y2) const;
    void GetRect(const SuperNodes& nodes, int32_t lNodeIndex, int32_t lCol, int32_t& x1, int32_t& y1,
                 int32_t& X2, int32_t& Y2) const;
    void GetNodesBottomRect(const SuperNodes& nodes, int32_t& x1, int32_t& y1, int32_t& X2,
                            int32_t& Y2) const;
    void GetNodesHeaderRect(const SuperNodes& nodes, int32_t& x1, int32_t& y1, int32_t& X2,
                            int32_t& Y2) const;
    // The cell's text as drawn with `dc` at alignment 0 left, 1 centre, 2 right.
    void GetSubItemTextRect(HDC dc, const SuperNodes& nodes, int32_t node, int32_t c, int32_t alignment,
                            RECT& rect) const;

    // --- column display order -----------------------------------------------------------------------
    // The columns from .. to as they stand on the screen, the tree column as 0
    // after the split columns; unless `noMarking`, entries outside the part
    // asked for (frozen or scrolled) become RamoraNoIndex.
    void GetColIndexsInDisplayOrder(const SuperNodes& nodes, bool frozenPart, int32_t from, int32_t to,
                                    std::vector<int32_t>& cols, bool noMarking) const;

    // --- columns on the screen ----------------------------------------------------------------------------
    // The column code at x (twips) within the region: a column index (1 or
    // more), 0 the tree column, -1 the fixed column, -2 the blank area right of
    // the columns, -3 the region's vertical scroll bar, -4 left of the region,
    // -5 right of it, -7 the left margin and -9 the right margin (main region
    // only), -8 nothing (x at pixel 0, or between columns).
    int32_t GetColIndexByX(const SuperNodes& nodes, int32_t x) const;
    // The columns a painter of the frozen or the scrolled part draws, and
    // whether the tree column's strip lies in the DC's clip region (left as
    // the caller set it when the tree column is hidden).
    void GetVisibleColsRange(HDC dc, const SuperNodes& nodes, bool frozenPart, int32_t& firstCol,
                             int32_t& lastCol, bool& treeColVisible) const;

    // --- hit geometry (TreeGridGeometryHit.cpp) -------------------------------------------------------
    TreeCellPart HitTestTreeCell(const SuperNodes& nodes, int32_t node, int32_t x, int32_t y) const;
    // The span of an element list's recorded rectangles: the first entry's
    // left and top, the last entry's right and bottom; nothing set unless the
    // owner's element text and its rectangle list are both non-empty.
    void GetNodeRemarksRect(const SuperNodes& nodes, int32_t node, RECT& rect) const;
    void GetSubItemRemarksRect(const SuperNodes& nodes, int32_t node, int32_t c, RECT& rect) const;
    void GetNodesRemarksRect(const SuperNodes& nodes, RECT& rect) const;
    // Points in twips; False when the owner's element text is empty.
    bool IsInNodeRemarksRegion(const SuperNodes& nodes, int32_t node, int32_t x, int32_t y) const;
    bool IsInSubItemRemarksRegion(const SuperNodes& nodes, int32_t node, int32_t c, int32_t x,
                                  int32_t y) const;
    bool IsInNodesRemarksRegion(const SuperNodes& nodes, int32_t x, int32_t y) const;
    // The number of the element under the point (twips), 0 for none; left and right get its x range.
    int32_t HitTestNodeRemarks(const SuperNode& node, int32_t x, int32_t y, int32_t& left,
                               int32_t& right) const;
    int32_t HitTestSubItemRemarks(const SuperNodes& nodes, int32_t node, int32_t c, int32_t x, int32_t y,
                                  int32_t& left, int32_t& right) const;
    int32_t HitTestNodesRemarks(const SuperNodes& nodes, int32_t x, int32_t y, int32_t& left,
                                int32_t& right) const;
    bool IsInNodeBottomArea(const SuperNodes& nodes, int32_t node, int32_t x, int32_t y) const;
    // The 1-based bottom element under the point (twips); `entry` gets its flag entry.
    int32_t HitTestNodeBottomElements(const SuperNode& node, int32_t x, int32_t y, Str& entry) const;
    bool IsOnTreeTitleDropDownArrow(const SuperNodes& nodes, int32_t x, int32_t y) const;
    // A cell's check box, option box or switch: left = right = 0 when it has none.
    void GetSubItemCheckBoxLeftRight(const SuperNodes& nodes, int32_t node, int32_t c, int32_t& left,
                                     int32_t& right, int32_t& edge, int32_t& edge2, bool& drawnDisabled,
                                     bool isSwitch = false) const;
    void GetSubItemCheckBoxLeftRightByTwips(const SuperNodes& nodes, int32_t node, int32_t c, int32_t& left,
                                            int32_t& right, int32_t& edge, int32_t& edge2,
                                            bool& drawnDisabled, bool isSwitch = false) const;
    void GetSubItemImageLeftRight(const SuperNodes& nodes, int32_t node, int32_t c, int32_t& left,
                                  int32_t& right, int32_t& edge, int32_t& edge2) const;
    void GetSubItemButtonLeftRightByTwips(const SuperNodes& nodes, int32_t c, int32_t& left,
                                          int32_t& right) const;
    void GetSubItemTextLeftRightByTwips(const SuperNodes& nodes, int32_t node, int32_t c, int32_t& left,
                                        int32_t& right) const;
    void GetSubItemTextLeftRight(const SuperNodes& nodes, int32_t node, int32_t c, int32_t& left,
                                 int32_t& right, int32_t& cellType, Str& colKey) const;

private:
    // The tree column's and a column's shift (SX unless frozen).
    static int32_t TreeShift(const SuperNodes& nodes);
    static int32_t ColShift(const SuperNodes& nodes, int32_t c);
    // The left end of the tree cell at a pixel offset inside the rounding, after scrolling.
    int32_t TreeCellX(const SuperNodes& nodes, int32_t offset) const;
    // Tree column's right edge, pixels after scrolling.
    int32_t TreeColRight(const SuperNodes& nodes) const;
    // A cell's left and right edges (pixels, after scrolling) and in twips.
    void CellLeftRight(const SuperNodes& nodes, int32_t c, int32_t& left, int32_t& right) const;
    void CellLeftRightByTwips(const SuperNodes& nodes, int32_t c, int32_t& left, int32_t& right) const;
    // Pixel point of a twips point.
    POINT ToPixels(int32_t x, int32_t y) const { return POINT{Rx(x), Ry(y)}; }

    GeometryContext c_;
};

// The first (last) visible column of a .. b, searching up from a (down from b); 0 when none.
int32_t FirstVisibleColInRange(const SuperNodes& nodes, int32_t a, int32_t b);
int32_t LastVisibleColInRange(const SuperNodes& nodes, int32_t a, int32_t b);

// Element rectangle lists: "x1,y1,x2,y2[,n]" entries joined by "|". The
// fifth number is the element's own number (1-based) in its owner's element
// text, written by the painters because elements cut off at the left are not
// recorded; an entry without it is numbered by its place in the list.
struct ElementRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t Element = 0;
};
std::vector<ElementRect> ParseElementRects(std::u16string_view list);

} // namespace tavorin
