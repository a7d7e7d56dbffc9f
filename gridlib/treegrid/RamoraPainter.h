// RamoraPainter: the painters of the tree-grid control Ramora.
//
// One painter is bound to one control and one device context. The master
// redraw (Ramora::DrawAllNodesObjects) makes one over its off-screen image and
// has it paint, region by region, the rows with their cells, the headers and
// the watermark; the design-time preview makes one over the control's own DC.
// Every operation draws at pixel coordinates of that DC and reads the
// control's present state, the library theme (mdlThemeColor) and the stores;
// what a painter writes back is said at the operation (cell texts of order
// number and link cells, the element rectangles the hit tests read, the nested
// areas met).
//
// Rectangles keep their right column and bottom row outside; a line drawn
// from one point to another leaves out its end point. Pens, brushes and fonts
// are made for one drawing step and released before the step returns, after
// what they replaced is selected back.
//
// Sections: small shapes; decorations and the percentage bar; remark and link
// elements; fitted text; the watermark; nodes, rows and cells; the header;
// the frame pieces (fixed column, tree column, caption, bottom area, borders
// and the focus frame).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/gdi/Gdi.h"

namespace tavorin {

// What the nodes painter hands the row painters for one row.
struct RowPaintContext {
    SuperNodes* Nodes = nullptr;
    int32_t NodeIndex = 0;
    RECT Row{};
    int32_t StartCol = 1;
    int32_t EndCol = 0;
    int32_t LineHeight = 0;
    bool Highlighted = false;
    int32_t HighlightForeColor = 0;
    bool ShowLinkAlways = true;
    bool HoverNode = false;
};

class RamoraPainter {
public:
    RamoraPainter(Ramora& grid, HDC dc);
    RamoraPainter(const RamoraPainter&) = delete;
    RamoraPainter& operator=(const RamoraPainter&) = delete;

    HDC dc() const { return dc_; }

    // --- small shapes ---------------------------------------------------------------------------
    // Image `index` of the control's image list at 16 × 16; nothing when it has none such.
    void DrawListImage(int32_t x, int32_t y, int16_t index);
    // The browse button of a cell, in its highlighted (enabled) or plain look.
    void DrawEllipsisButton(int32_t left, int32_t top, int32_t right, int32_t bottom, bool highlighted);
    // Dotted tree lines: every second pixel, on odd rows (horizontal) and with
    // the vertical parity that the control's frame decides.
    void DrawDottedHorzLine(int32_t colour, int32_t y, int32_t x1, int32_t x2);
    void DrawDottedVertLine(int32_t colour, int32_t x, int32_t y1, int32_t y2);
    // Five-pixel triangles with the right angle at (x, y).
    void DrawAlertMarkTopLeft(int32_t colour, int32_t x, int32_t y);
    void DrawAlertMarkTopRight(int32_t colour, int32_t x, int32_t y);
    // The row highlight box: mode 0 selected, 1 under the mouse, 2 banded; a
    // negative colour takes the theme's.
    void DrawHighlightBox(RECT rect, int16_t mode, int32_t colour);
    void DrawDottedRoundFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, bool withHotBox,
                              const RECT& handle);
    void DrawThreeBarGlyph(const RECT& rect, int32_t colour);

    // --- decorations and the percentage bar ------------------------------------------------------
    // Colour 0 is the golden look, a negative colour the theme's light colour.
    void DrawGlossyBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
    // The main region's tree lines of `parentNodeIndex` and its ancestors
    // carried past a nested area from areaTop to areaBottom, skipping the x
    // range areaLeft .. areaRight.
    void DrawSubNodesAreaTreeLines(int32_t parentNodeIndex, int32_t areaTop, int32_t areaBottom,
                                   int32_t areaLeft, int32_t areaRight);
    // Every second pixel from the smaller end to the larger, both included.
    void DrawSplitterHorzLine(int32_t colour, int32_t y, int32_t x1, int32_t x2);
    void DrawSplitterVertLine(int32_t colour, int32_t x, int32_t y1, int32_t y2);
    void DrawThemedRoundFrame(const RECT& rect);
    void DrawRoundCorner(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t corner);
    // The bar of a progress cell with its percentage text.
    void DrawPercentBar(int32_t x, int32_t width, int32_t y, float percentage);
    // The bar's text: "100%", "0%" or the value to one decimal and "%".
    static std::u16string PercentText(float percentage);

    // --- remark and link elements -----------------------------------------------------------------
    // Lays out the list from `rightX` leftwards, down to `leftX`, draws it
    // unless `hidden`, and gives the rectangles in `rects`; returns the next
    // free right edge. (keyIndex, row, col) tie it to the cell hover state.
    int32_t DrawRemarkElements(int32_t keyIndex, int32_t row, int32_t col, std::u16string_view list,
                               int16_t vertAlign, int32_t normalColour, int32_t dimColour, int32_t rightX,
                               int32_t topY, int32_t leftX, int32_t bottomY, std::u16string& rects,
                               bool hidden, bool flat);
    // The width in pixels that the list needs in the selected font.
    int32_t MeasureRemarkElements(std::u16string_view list, bool flat);
    // A node's elements at the right end of its tree cell; records them on
    // the node and returns the new right end of the node's text.
    int32_t DrawNodeRemarks(SuperNodes& nodes, int32_t node, int16_t vertAlign, int32_t rightX, int32_t topY,
                            int32_t bottomY, bool drawBackColor, bool nodeSelected, bool nodeButtonDrawn,
                            bool splitterLine);
    // A node's bottom elements (descriptions and links) in its bottom area.
    void DrawNodeBottomElements(SuperNodes& nodes, int32_t node, int32_t leftX, int32_t rightX,
                                int32_t rowBottom, int32_t areaHeight, bool linksShown, int16_t vertAlign,
                                bool highlighted);

    // --- fitted text ---------------------------------------------------------------------------------------
    // The height of the first two characters of the UI font name in the selected font.
    int32_t LineHeight();
    // One line, or as many wrapped lines as fit, aligned in the rectangle;
    // `topOffset` (twips) moves its top down; a line height below 1 is measured.
    void DrawFittedText(std::u16string_view text, RECT rect, int32_t lineHeight, int32_t hAlign,
                        int32_t vAlign, int32_t topOffset);

    // --- the watermark ------------------------------------------------------------------------------------
    // The rotated text centred in the rectangle; the control's escapement is
    // kept between 0 and 900.
    void DrawWaterMark(int32_t left, int32_t top, int32_t right, int32_t bottom, float zoomFactor,
                       std::u16string_view text);

    // --- nodes, rows and cells ------------------------------------------------------------------------
    // The rows of a region: the scrolled part, or with `drawFixedPart` the frozen columns.
    void DrawNodes(SuperNodes& nodes, bool drawFixedPart);
    // The cells StartCol .. EndCol of one row.
    void DrawRowCells(const RowPaintContext& row);

    // --- the header ---------------------------------------------------------------------------------------
    void DrawNodesHeader(SuperNodes& nodes, bool drawFixedPart);
    void DrawHeaderCell(SuperNodes& nodes, const HeaderCell& cell, int32_t lineHeight);
    void DrawHeaderRange(SuperNodes& nodes, const HeaderRange& range, int32_t lineHeight);

    // --- the frame pieces -------------------------------------------------------------------------------
    // The fixed column of a region; `clip` limits only its background.
    void DrawFixedCol(SuperNodes& nodes, const RECT& clip);
    // The tree column of one row: lines, boxes, image, text, comment, button,
    // remarks and marks; `bottomArea` and `rightMargin` are the node's (pixels).
    void DrawTreeColumn(const RowPaintContext& row, int32_t treeRight, int32_t bottomArea,
                        int32_t rightMargin);
    // The caption in the gap above a nested region or the simplified area.
    void DrawRegionCaption(SuperNodes& nodes, bool isSimplifiedArea);
    // The bottom area of a nested region or the simplified area: nothing
    // without bottom rows, else its background, top line and contents.
    void DrawBottomArea(SuperNodes& nodes);
    // The control's border around the main region or the simplified area, or
    // a nested region's frame with its drop shadow.
    void PaintBorder(SuperNodes& nodes);
    // The marks and dotted connector tying a nested region to its owner row.
    void DrawSubNodesRegionPointer(SuperNodes& nodes);
    // The focus frame of the active cell (whatever region `nodes` is); sets
    // or empties the drag handle the mouse handlers test.
    void DrawFocusRect(SuperNodes& nodes);
    // The dotted frame around the cells between two corners, each pixel
    // XOR-ed with the drag-line colour: drawn twice, it leaves the DC as it was.
    void DrawFocusRectCornerDraggingFrame(SuperNodes& nodes, int32_t node1, int32_t col1, int32_t node2,
                                          int32_t col2);

private:
    // The values of one DrawNodes pass that its row steps share.
    struct NodesPass {
        bool DrawFixedPart = false;
        int32_t StartCol = 1, EndCol = 0;
        int32_t FixedRight = 0, TreeRight = 0, AllColsRight = 0;
        int32_t Interlace = 0;
        bool RegionHasHover = false;
        // The multi-selected block when it is this region's.
        bool AreaHere = false;
        int32_t AreaFrom = 0, AreaTo = 0, AreaColFrom = 0, AreaColTo = 0;
    };
    // Row background of DrawNodes; sets `highlighted`.
    void DrawRowBackground(SuperNodes& nodes, int32_t node, int32_t k, const RECT& R, RECT& B,
                           const NodesPass& pass, bool& highlighted);
    void ShadeAreaCells(SuperNodes& nodes, int32_t node, const RECT& R, const NodesPass& pass,
                        bool selectedRow);
    void DrawSeparatorNode(SuperNodes& nodes, int32_t node, int32_t k);
    void RecordNestedArea(SuperNodes& nodes, int32_t k, int32_t fixedRight, int32_t treeRight);
    // One cell of DrawRowCells.
    void DrawCell(const RowPaintContext& row, int32_t j);
    std::u16string FormattedCellText(SuperNodes& nodes, int32_t node, int32_t j);
    // A text cut to 600 characters and "..." when longer.
    static std::u16string Cut600(std::u16string text);
    void DrawPlainLine(std::u16string_view text, RECT rect);
    int32_t HeaderLineColor() const;
    // A header title fitted and centred on the header's height (pixels); the block it took.
    RECT HeaderTitle(std::u16string_view title, const RECT& header, int32_t inset, int32_t hAlign,
                     int32_t lineHeight, double headerHeight);
    void DrawPicture(GridPicture picture, int32_t x, int32_t y, int32_t width = 0, int32_t height = 0);
    GridPictureSource& Pictures();
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void FillSolid(const RECT& rect, int32_t colour);
    bool Visible(const RECT& rect) const;
    bool Visible(int32_t l, int32_t t, int32_t r, int32_t b) const;

    // The bottom cells of DrawBottomArea.
    void DrawBottomCells(SuperNodes& nodes);
    // The width and height (twips) of a region's bottom area: the simplified
    // area's runs across the control between the margins.
    void BottomAreaSize(const SuperNodes& nodes, double& width, double& height) const;
    // The width and height (twips) of a region's frame: the control's inner
    // size for the main region and the simplified area's, else its own.
    void RegionFrameSize(const SuperNodes& nodes, double& width, double& height) const;

    Ramora& g_;
    HDC dc_;
    TreeGridGeometry geo_;
};

} // namespace tavorin
