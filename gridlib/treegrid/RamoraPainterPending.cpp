// The frame pieces whose painters are not written yet. The redraw calls each
// where its order of passes has it, so that nothing else moves when a painter
// is filled in; until then each draws nothing: the fixed column, the tree
// column of a row, the caption gap and the bottom area of nested and
// simplified regions, the borders, the pointer marks of nested regions and the
// focus frame of the active cell.
#include "gridlib/treegrid/RamoraPainter.h"

namespace tavorin {

void RamoraPainter::DrawFixedCol(SuperNodes& nodes, const RECT& clip) {
    (void)nodes, (void)clip;
}

void RamoraPainter::DrawTreeColumn(const RowPaintContext& row, int32_t treeRight, int32_t bottomArea,
                                   int32_t rightMargin) {
    (void)row, (void)treeRight, (void)bottomArea, (void)rightMargin;
}

void RamoraPainter::DrawRegionCaption(SuperNodes& nodes, bool isSimplifiedArea) {
    (void)nodes, (void)isSimplifiedArea;
}

void RamoraPainter::DrawBottomArea(SuperNodes& nodes) {
    (void)nodes;
}

void RamoraPainter::PaintBorder(SuperNodes& nodes) {
    (void)nodes;
}

void RamoraPainter::DrawSubNodesRegionPointer(SuperNodes& nodes) {
    (void)nodes;
}

void RamoraPainter::DrawFocusRect(SuperNodes& nodes) {
    (void)nodes;
}

} // namespace tavorin
