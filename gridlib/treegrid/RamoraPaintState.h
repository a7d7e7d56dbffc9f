// RamoraPaintState: what the tree-grid's painting keeps between redraws and
// what the other parts of the control tell it.
//
// The master redraw fills the font record and the font heights, empties and
// refills the list of nested areas met, and marks each redraw done (Redrawn).
// The input handling writes the hover fields, which the painters read to draw
// the row, the remark element or the link under the mouse in its hover look;
// the focus frame's drag handle is left here for the mouse handlers.
//
// Two seams serve tests: OffscreenRecording, when set, records every drawing
// call made on a redraw's off-screen image, and Pictures draws the library's
// named pictures and the control's list images (LibraryPictures unless a
// test puts a recorder there).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gridlib/nodes/SubNodesRegions.h"
#include "gridlib/treegrid/RamoraConstants.h"
#include "platform/gdi/Gdi.h"

namespace gdi {
class Recording;
}

namespace tavorin {

// The small pictures the painters draw: the library's named images and the
// pictures of the control's image list.
enum class GridPicture : int32_t {
    Check0Enable,
    Check1Enable,
    Check2Enable,
    Check0Disable,
    Check1Disable,
    Check2Disable,
    Option0Enable,
    Option1Enable,
    Option0Disable,
    Option1Disable,
    CellSwitchOn12,
    CellSwitchOff12,
    CellSwitchOnDisable12,
    CellSwitchOffDisable12,
    ProgressNormal,
    ProgressAbnormal,
    EditNormal,
    EditOver,
    ArrowDnOver,
    ArrowDnBlack,
    ArrowDnBlue,
    ArrowDnLead,
    ArrowDnSilver,
    SortUp,
    SortDown,
    ListDnNormal,
    ListDnMouseOver,
    ListDnMouseDown,
    CollapsedNodes,
    ExpandedNodes,
    Plus,
    Minus,
    PlusCollapsed,
    PlusExpanded,
    MinusCollapsed,
    MinusExpanded,
    AddSubNodes,
    SubNodesCollapsed,
    SubNodesExpanded,
    PlusAddSubNodes,
    MinusAddSubNodes,
    Lock,
    Excalmatory,
    Question,
    Accept,
    PopDownNormal,
};

// Draws the named pictures and the list images for the painters.
class GridPictureSource {
public:
    virtual ~GridPictureSource() = default;
    // The picture with its top-left corner at (x, y); `width` and `height`
    // give the size it is drawn at, 0 its own size.
    virtual void DrawPicture(HDC dc, GridPicture picture, int32_t x, int32_t y, int32_t width,
                             int32_t height) = 0;
    // Image `index` of the control's image list at 16 × 16; nothing for an index the list lacks.
    virtual void DrawListImage(HDC dc, int32_t x, int32_t y, int16_t index) = 0;
    // The 16 × 16 icon of a file type named by its extension (the library's own icons).
    virtual void DrawFileTypeIcon(HDC dc, int32_t x, int32_t y, std::u16string_view extension);
};

// The hover state of one element of a cell's element list (the header never matches it).
struct CellRemarkHover {
    int32_t NodesKeyIndex = RamoraNoHover;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t Element = 0; // 1-based
    int32_t State = 0;   // 0 none, 1 under the mouse, 2 pressed
};

// The hover state of one element of a node's element list.
struct NodeRemarkHover {
    int32_t NodesKeyIndex = RamoraNoHover;
    int32_t NodeIndex = 0;
    int32_t Element = 0; // 1-based
    int32_t State = 0;   // 0 none, 1 under the mouse, 2 pressed
};

// The link of a node's bottom elements under the mouse.
struct BottomLinkHover {
    int32_t NodesKeyIndex = RamoraNoHover;
    int32_t NodeIndex = 0;
    bool Hover = false;
    std::u16string RemarkFlag;
};

struct RamoraPaintState {
    // --- made by every redraw ------------------------------------------------------------------
    // The control's font as the 60-byte record, built from Font on the off-screen image.
    LOGFONTA LogFont{};
    int32_t NormalFontHeight = 0;
    int32_t FormulaFontHeight = 0;
    // True after every redraw; the mouse-down handling clears it.
    bool Redrawn = false;
    // Whether the main region's tree column strip lay in the clip at the last paint.
    bool MainTreeColVisible = false;
    // The focus frame's drag handle (pixels), empty when none.
    RECT FocusRectCornerRect{};
    // The node and column whose focus frame carries the handle.
    int32_t FocusRectCornerNodeIndex = 0;
    int32_t FocusRectCornerColIndex = 0;
    // The nested areas met while the main region was painted.
    cRelativeNodesAbouts RelativeNodesAbouts;

    // --- written by the input handling ------------------------------------------------------------
    int32_t HoverNodesKeyIndex = RamoraNoHover;
    int32_t HoverNodeIndex = RamoraNoHover;
    bool MouseOutside = true;
    CellRemarkHover CellRemark;
    NodeRemarkHover NodeRemark;
    BottomLinkHover BottomLink;
    // The bottom cell under the mouse or being edited, and whether the left
    // button is held on it.
    int32_t EdittingBottomNodesKeyIndex = RamoraNoHover;
    int32_t EdittingBottomCellIndex = 0;
    bool BottomCellPressed = false;

    // --- seams -----------------------------------------------------------------------------------------
    std::shared_ptr<gdi::Recording> OffscreenRecording;
    std::shared_ptr<GridPictureSource> Pictures;

    // --- the redraw in progress ----------------------------------------------------------------------
    // Redraws asked for while one runs are run once after it.
    int32_t RedrawDepth = 0;
    bool RedrawPending = false;
    bool PendingRecalc = false; // a request asked for a new scroll layout
    bool PendingKeep = true;    // every request kept the nested bars' layout
    // The box of a failed paint is up.
    bool ShowingPaintError = false;
};

class ListimagesOwner;
// The picture source of the library's named images and the owner's image list.
std::shared_ptr<GridPictureSource> LibraryPictures(ListimagesOwner& owner);

} // namespace tavorin
