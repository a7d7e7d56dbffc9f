// The feedback figures of the tree-grid's drags (the column-resize line and
// the frames of a nested region being moved or resized), drawn with one-pixel
// pens in DraglineColor straight on the control's window; in the XOR mode the
// drags put the device context in, a second drawing at the same place takes
// a figure away. Also the column-resize start and two small selection
// operations shared by the mouse and key handling.
#include <algorithm>
#include "platform/gdi/SelectedObject.h"
#include "platform/base/Numbers.h"

#include "gridlib/services/ScrollPainting.h"
#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

namespace {


// The closed outline (x1,y1) -> (x1,y2) -> (x2,y2) -> (x2,y1) -> (x1,y1) with a dotted pen.
void DottedOutline(HDC dc, int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const gdi::SelectedObject pen(dc, CreatePen(PS_DOT, 1, static_cast<COLORREF>(colour)));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x1, y2);
    LineTo(dc, x2, y2);
    LineTo(dc, x2, y1);
    LineTo(dc, x1, y1);
}

} // namespace

bool Ramora::StartColResize(float& x, int32_t borderX, SuperNodes& nodes, int32_t keyIndex, int32_t colIndex,
                            bool& started) {
    (void)keyIndex;
    const double p = static_cast<double>(x) * factorX_;
    if (p <= borderX - 3 || p >= borderX + 3) {
        SetMousePointer(container::vbDefault);
        started = false;
        return false;
    }
    x = static_cast<float>(borderX / static_cast<double>(factorX_));
    SetMousePointer(container::vbSizeWE);
    colResize_.LineX = colResize_.StartX = base::CLng(x);
    if (hWnd())
        SetROP2(hDC(), R2_XORPEN);
    const int32_t h = nodes.KeyIndex() > 0 && props_.SimplifiedSubNodesMode != 0
                          ? GetSimplifiedSubNodesAreaHeight() - rowHeight_
                          : nodes.Height();
    if (hWnd())
        DrawColResizeLine(hDC(), base::CLng(static_cast<double>(factorX_) * colResize_.LineX),
                          base::CLng(static_cast<double>(factorY_) * nodes.Top()),
                          base::CLng(static_cast<double>(factorY_) * (nodes.Top() + h)));
    colResize_.Active = true;
    colResize_.ColIndex = colIndex;
    started = true;
    return true;
}

void Ramora::DrawColResizeLine(HDC dc, int32_t x, int32_t top, int32_t bottom) {
    const gdi::SelectedObject pen(dc, CreatePen(PS_DASHDOTDOT, 1, static_cast<COLORREF>(props_.DraglineColor)));
    MoveToEx(dc, x, top + 2, nullptr);
    LineTo(dc, x, bottom - 2);
}

void Ramora::DrawSubNodesDragFrame(SuperNodes& nodes, HDC dc, int32_t x, int32_t grab, int32_t& newCoordinate) {
    const double fx = factorX_, fy = factorY_;
    const int32_t y1 = base::CLng(fy * nodes.Top() - 1);
    const int32_t y2 = base::CLng(fy * nodes.Height() + y1);
    // A dragged region never starts right of where the owner grid's columns after the tree column begin.
    const int32_t x1 = std::min(base::CLng(fx * (x - grab)), nodes.RegionColsLeftX());
    const int32_t x2 = base::CLng(fx * nodes.Width() + x1);
    DottedOutline(dc, props_.DraglineColor, x1, y1, x2, y2);
    newCoordinate = base::CLng((x1 - nodes.RegionAnchorX()) / fx);
}

void Ramora::DrawSubNodesResizeFrame(SuperNodes& nodes, HDC dc, int32_t mode, int32_t x0, int32_t x, int32_t y0,
                                     int32_t y, int32_t& newWidth, int32_t& newRowsCount) {
    const double fx = factorX_, fy = factorY_;
    const int32_t y1 = base::CLng(fy * nodes.Top() - 1);
    int32_t y2 = 0;
    if (mode == xResizingModeHorz) {
        y2 = base::CLng(fy * nodes.Height() + y1);
        newRowsCount = 0;
    } else {
        const int32_t n = nodes.HeaderRowsCount() + nodes.BottomRowsCount();
        // The region keeps room for its header and bottom rows and two displayed rows.
        y = std::max(y, nodes.Top() + rowHeight_ * (n + 2));
        const int32_t k = base::CLng(static_cast<double>(y - y0) / rowHeight_);
        const int32_t b = y0 + k * rowHeight_;
        newRowsCount = base::CLng(static_cast<double>(b - nodes.Top()) / rowHeight_) - n;
        y2 = base::CLng(fy * b - 1);
    }
    const int32_t d = mode == xResizingModeVert ? 0 : x - x0;
    const int32_t x1 = base::CLng(fx * nodes.Left());
    const int32_t x2 = base::CLng(fx * (nodes.Left() + nodes.Width() + d));
    DottedOutline(dc, props_.DraglineColor, x1, y1, x2, y2);
    newWidth = nodes.Width() + d;
}

void Ramora::OffsetMultiSelectedArea(int32_t lOffset) {
    multiSelectedFromStandingIndex_ += lOffset;
    multiSelectedToStandingIndex_ += lOffset;
}

bool Ramora::CancelNodeSelectedStatus() {
    multiSelectedFromStandingIndex_ = RamoraNoIndex;
    multiSelectedToStandingIndex_ = RamoraNoIndex;
    multiSelectedNodesKeyIndex_ = RamoraNoIndex;
    bool unselected = false;
    if (selectedNode_) {
        if (SuperNodes* region = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex()))
            region->SetSelectedNodeIndex(0);
        SetSelectedNode(nullptr);
        unselected = true;
    }
    SetSimplifiedSubNodes(nullptr);
    return unselected;
}

} // namespace tavorin
