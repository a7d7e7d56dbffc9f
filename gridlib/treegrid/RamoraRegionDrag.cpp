// A nested region moved and sized with the mouse: the press on its move
// handle or its header that starts the sideways drag, the rows toggle above
// it, the press on its right and bottom edges that starts a resize (the mode
// from where the edges were taken), the XOR frames that follow the pointer,
// and the releases that store the region's new offset (snapped onto its
// anchor within 60 twips) or its new width and rows.
#include <algorithm>
#include <cmath>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"
#include "platform/container/Surface.h"

namespace tavorin {

namespace {

constexpr int32_t MoveHandleCursor = 107;
constexpr int32_t AnchorSnap = 60; // twips

// A mode other than the vertical and horizontal ones gets the diagonal pointer, so the -1 of
// SubNodesResizeModeAt has to be filtered out before this is called, as NestedRegionEdgePress
// does.
int16_t ResizePointer(int32_t mode) {
    return mode == xResizingModeVert   ? container::vbSizeNS
           : mode == xResizingModeHorz ? container::vbSizeWE
                                       : container::vbSizeNWSE;
}

} // namespace

// Shared start of both sideways drags. It stores the pointer position and draws the first XOR
// frame; SubNodesDragMove and SubNodesDragRelease later draw the same frame again to erase it, so
// MoveX and GrabOffset must stay as they were when it was drawn.
void Ramora::StartSubNodesDrag(SuperNodes& region, float X, bool withCursor) {
    regionDrag_.MoveCursor = withCursor;
    if (withCursor)
        SetResourceCursor(MoveHandleCursor);
    regionDrag_.Moving = true;
    // Distance from the region's left edge to the grabbed point: a press at 1500 on a region whose
    // left is 1200 keeps 300 for the whole drag.
    regionDrag_.GrabOffset = base::CLng(X) - region.Left();
    regionDrag_.MoveX = regionDrag_.MoveStartX = base::CLng(X);
    // The region is held through a reference that is resolved again on each move and on release;
    // when it resolves to null those steps return without drawing.
    regionDrag_.MoveRegion = region.Ref();
    int32_t unused = 0;
    DrawSubNodesDragFrame(region, XorDragDC(), regionDrag_.MoveStartX, regionDrag_.GrabOffset, unused);
    // The press now belongs to the drag, so a pan must not follow the same pointer.
    pan_.Active = false;
}

// Returns true when the press was used up. The distances are counted in pixels and turned into
// twips through px and py: with a factor of 1/15 pixel per twip, one pixel is 15 twips and the
// handle spans left + 15 to left + 120.
bool Ramora::NestedRegionAbovePress(SuperNodes& region, int32_t node, int32_t col, int16_t& Button, int16_t& Shift,
                                    float& X, float& Y) {
    const double px = 1 / static_cast<double>(factorX_), py = 1 / static_cast<double>(factorY_);
    const double top = region.Top(), left = region.Left();
    // The move handle at the left end of the band above the region.
    if (props_.CanDragSubNodes && Y >= top - 9 * py && left + px <= X && X <= left + 8 * px) {
        // Raised before the drag state is set and the first frame is drawn.
        Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
        StartSubNodesDrag(region, X, true);
        return true;
    }
    // The rows toggle: two rows, or all of them and one more.
    const double anchor = region.RegionAnchorX();
    // The anchor is in pixels while left and top are in twips, hence the multiplication by px.
    // With 15 twips to the pixel and an anchor of 40, the toggle covers X from 615 to 720 and Y
    // from top - 270 to top - 180. A region showing at most two rows and holding at most one node
    // has nothing to toggle.
    if (top - 18 * py <= Y && Y <= top - 12 * py && (anchor + 1) * px <= X && X <= (anchor + 8) * px &&
        !(region.DisplayedRowsCount() <= 2 && region.Count() <= 1)) {
        container::Screen.SetMousePointer(container::vbHourglass);
        // With 7 nodes, a region showing 5 rows drops to 2, and one showing 2 rows grows to 8.
        region.SetDisplayedRowsCount(region.DisplayedRowsCount() > 2 ? 2 : region.Count() + 1);
        Events().AfterResizeSubNodes(&region, xResizingModeVert);
        InputRedraw(true, false);
        container::Screen.SetMousePointer(container::vbDefault);
        return true;
    }
    return false;
}

// Maps a point to a resize mode, or to -1 when it lies on no edge. It changes no state. The bands
// are tested from the bottom edge upwards, and each one returns before the next is tried.
int32_t Ramora::SubNodesResizeModeAt(const SuperNodes& region, int32_t node, int32_t col, float X, float Y) const {
    const double x = X, y = Y;
    // A tolerance of three pixels in twips, 45 at a factor of 1/15.
    const double d = base::CLng(3 / static_cast<double>(factorX_));
    const double e = base::CLng(3 / static_cast<double>(factorY_));
    const double R = static_cast<double>(region.Left()) + region.Width();
    const double B = base::CLng(static_cast<double>(region.Top()) + region.Height() + 1 / static_cast<double>(factorY_));
    const bool edgeRow = node == -3 || node == -5;
    // The bottom edge itself: with B at 3000 and e at 45 this is y from 2955 to 3045. Near the
    // right end it resizes both ways, further left only the rows.
    if (edgeRow && B - e <= y && y <= B + e) {
        if (col == -5)
            return x <= R + d ? xResizingModeBoth : -1;
        if (x >= R - 3 * d)
            return xResizingModeBoth;
        return region.Left() < x ? xResizingModeVert : -1;
    }
    // Just above the bottom edge, over 2865 and under 2955 in the same example, only the corner
    // counts, so the corner is easier to hit than the plain edge.
    if (edgeRow && B - 3 * e < y && y < B - e) {
        if (col == -5)
            return x <= R + d ? xResizingModeBoth : -1;
        return x > R - 3 * d ? xResizingModeBoth : -1;
    }
    // Higher up in these rows only the right edge is left, with the tolerance on both sides of it.
    if (edgeRow && y <= B - 3 * e)
        return R - d <= x && x <= R + d ? xResizingModeHorz : -1;
    // In the other rows the edge is taken only from outside the region, so a press on a cell just
    // inside R stays a press on the cell.
    if (!edgeRow && region.Top() < y && y <= B - 3 * e && col == -5 && R < x && x <= R + d)
        return xResizingModeHorz;
    return -1;
}

// Starts a resize and returns true only when the point lies on an edge; otherwise the default
// pointer is put back and the press is left to the caller.
bool Ramora::NestedRegionEdgePress(SuperNodes& region, int32_t node, int32_t col, float X, float Y) {
    if (!props_.CanResizeSubNodes)
        return false;
    const int32_t mode = SubNodesResizeModeAt(region, node, col, X, Y);
    if (mode < 0) {
        SetMousePointer(container::vbDefault);
        return false;
    }
    SetMousePointer(ResizePointer(mode));
    regionDrag_.Resizing = true;
    regionDrag_.ResizeMode = mode;
    // Start and current point begin equal, so the first frame shows the region's present size and
    // the first move can erase it.
    regionDrag_.ResizeX = regionDrag_.ResizeStartX = base::CLng(X);
    regionDrag_.ResizeY = regionDrag_.ResizeStartY = base::CLng(Y);
    regionDrag_.ResizeRegion = region.Ref();
    int32_t width = 0, rows = 0;
    DrawSubNodesResizeFrame(region, XorDragDC(), mode, regionDrag_.ResizeStartX, regionDrag_.ResizeX,
                            regionDrag_.ResizeStartY, regionDrag_.ResizeY, width, rows);
    pan_.Active = false;
    return true;
}

// Only nested regions have positive keys, so a press on a header of the main, bottom or right
// nodes is refused here. The drag starts without the move cursor, and SubNodesDragMove then leaves
// the pointer alone.
bool Ramora::NestedRegionHeaderPress(SuperNodes& region, int32_t key, int32_t node, int32_t col, int16_t& Button,
                                     int16_t& Shift, float& X, float& Y) {
    if (props_.SimplifiedSubNodesMode != 0 || !props_.CanDragSubNodes || key <= 0)
        return false;
    if (!(region.Left() < X && X < static_cast<double>(region.Left()) + region.Width()))
        return false;
    Events().AfterMouseDown(&region, Button, Shift, X, Y, node, col);
    StartSubNodesDrag(region, X, false);
    return true;
}

// Erases the old frame by drawing it a second time, then draws the new one. ResizeX and ResizeY
// may change only between the two calls, or the old frame would stay on the screen. The width and
// rows computed here are dropped; the release computes them again.
void Ramora::SubNodesResizeMove(float X, float Y) {
    SuperNodes* region = regionDrag_.ResizeRegion.Get();
    if (!region)
        return;
    SetMousePointer(ResizePointer(regionDrag_.ResizeMode));
    HDC dc = XorDragDC();
    int32_t width = 0, rows = 0;
    DrawSubNodesResizeFrame(*region, dc, regionDrag_.ResizeMode, regionDrag_.ResizeStartX,
                            regionDrag_.ResizeX, regionDrag_.ResizeStartY, regionDrag_.ResizeY, width, rows);
    regionDrag_.ResizeX = base::CLng(X);
    regionDrag_.ResizeY = base::CLng(Y);
    DrawSubNodesResizeFrame(*region, dc, regionDrag_.ResizeMode, regionDrag_.ResizeStartX,
                            regionDrag_.ResizeX, regionDrag_.ResizeStartY, regionDrag_.ResizeY, width, rows);
}

// The same erase and redraw as for a resize, with MoveX updated between the two frames.
void Ramora::SubNodesDragMove(float X) {
    SuperNodes* region = regionDrag_.MoveRegion.Get();
    if (!region)
        return;
    if (regionDrag_.MoveCursor)
        SetResourceCursor(MoveHandleCursor);
    HDC dc = XorDragDC();
    int32_t unused = 0;
    DrawSubNodesDragFrame(*region, dc, regionDrag_.MoveX, regionDrag_.GrabOffset, unused);
    regionDrag_.MoveX = base::CLng(X);
    DrawSubNodesDragFrame(*region, dc, regionDrag_.MoveX, regionDrag_.GrabOffset, unused);
}

// The flag is cleared before the region is looked up, so the resize mode ends even when the region
// is gone.
void Ramora::SubNodesResizeRelease() {
    regionDrag_.Resizing = false;
    SuperNodes* region = regionDrag_.ResizeRegion.Get();
    if (!region)
        return;
    const int32_t mode = regionDrag_.ResizeMode;
    int32_t width = 0, rows = 0;
    // This draw does two jobs: it erases the last frame and delivers the width and rows to store.
    DrawSubNodesResizeFrame(*region, XorDragDC(), mode, regionDrag_.ResizeStartX, regionDrag_.ResizeX,
                            regionDrag_.ResizeStartY, regionDrag_.ResizeY, width, rows);
    EndXorDrag();
    // The region can't get narrower than its fixed column, the columns before the split and the
    // tree together: with 600, 2400 and 1500 a drag to 3000 is stored as 4500.
    width = std::max(width, region->FixedColWidth() + region->AllColsWidthBeforeSplit() + region->TreeWidth());
    rows = std::max(rows, 2);
    // Compared before the setters below run, because afterwards the values would be equal.
    const bool rowsChanged = rows != region->DisplayedRowsCount();
    const bool widthChanged = width != region->Width();
    const bool changed = mode == xResizingModeVert   ? rowsChanged
                         : mode == xResizingModeHorz ? widthChanged
                                                     : rowsChanged || widthChanged;
    if (mode != xResizingModeHorz) {
        region->SetDisplayedRowsCount(rows);
        // The height follows from the rows: one header row, no bottom row and 5 rows at a row
        // height of 300 give 1800.
        region->SetHeight((region->HeaderRowsCount() + region->BottomRowsCount() + rows) * rowHeight_);
    }
    if (mode != xResizingModeVert) {
        region->SetWidth(width);
        UpdateSubNodesRegionsMaxRight(region->RegionOriginX() + region->Width());
    }
    if (changed) {
        Events().AfterResizeSubNodes(region, static_cast<SubNodesResizingModeConstants>(mode));
        InputRedraw(true, false);
    }
    // Dropped last, since the region is used up to this point.
    regionDrag_.ResizeRegion = StoreRef();
}

void Ramora::SubNodesDragRelease() {
    regionDrag_.Moving = false;
    regionDrag_.MoveCursor = false;
    SuperNodes* region = regionDrag_.MoveRegion.Get();
    if (!region)
        return;
    int32_t offset = 0;
    // Erases the last frame and yields the offset that belongs to the final pointer position.
    DrawSubNodesDragFrame(*region, XorDragDC(), regionDrag_.MoveX, regionDrag_.GrabOffset, offset);
    EndXorDrag();
    // Only the upper side is limited, to the width of the main tree; a negative offset passes
    // through.
    offset = std::min(offset, mainNodes_->TreeWidth());
    // Offsets from -60 to 60 become 0, while 61 is kept.
    if (std::abs(offset) <= AnchorSnap)
        offset = 0;
    // The offset is stored with the owner node in the main nodes, not in the region, and the event
    // then reports the value after limit and snap.
    mainNodes_->SetNode_SubNodesCoordinateX(region->ParentNodeIndex(), offset);
    Events().AfterDragSubNodes(region, offset);
    InputRedraw(true, false);
    regionDrag_.MoveRegion = StoreRef();
}

} // namespace tavorin
