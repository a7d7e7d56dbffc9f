// RamoraState: the private state of the tree-grid control Ramora, one struct
// per concern.
//
// Ramora holds one member of each, laid out in place; each struct's comment
// names the files that write it. What the painting keeps between redraws is
// apart, in RamoraPaintState.h.
//
// Sections: persisted properties and public state values; the simplified
// sub-nodes area and the main scroll bars; the in-place edit and the text
// search; mouse input (hover and tips, auto-repeat, column resize, the present
// press, hand pan, the focus corner drag, thumb drags, nested region drag and
// resize, the tree-title marks).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/StoreRef.h"
#include "gridlib/services/SuperScrollBars.h"
#include "gridlib/services/SuperToolTips.h"
#include "gridlib/treegrid/RamoraConstants.h"
#include "platform/container/Event.h"
#include "platform/user/User.h"

namespace tavorin {

class cText;
class XPCombox;
class xASpeButton;
class xDate;

// The persisted properties (RamoraProperties.inc) and the image count: the
// property bag reads and writes them whole (RamoraPropertyBag.cpp); otherwise
// each is written by its setter (made in Ramora.h, or written by hand in
// RamoraLifecycle.cpp, RamoraSettings.cpp, RamoraRegions.cpp, RamoraTabs.cpp),
// and a redraw's theme step resets the grid colours and the watermark zoom
// (RamoraPaint.cpp).
struct RamoraPropertyValues {
    int32_t ListimagesCount = 0;
#define RAMORA_FIELD_PLAIN(type, name, def) type name = def;
#define RAMORA_FIELD_OWN(type, name, def) type name = def;
#define RAMORA_FIELD_LINK(type, name, def) type name = def;
#define RAMORA_FIELD_SURFACE(type, name, def)
#define PROP(type, name, def, newControl, kind) RAMORA_FIELD_##kind(type, name, def)
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
#undef RAMORA_FIELD_SURFACE
#undef RAMORA_FIELD_LINK
#undef RAMORA_FIELD_OWN
#undef RAMORA_FIELD_PLAIN
};

// The public state values that are not persisted (RamoraVariables.inc): the
// host writes them through their setters (Ramora.h), the control as it goes
// (RamoraMouseDown.cpp, RamoraMouseUp.cpp, RamoraKeys.cpp, RamoraEditing.cpp,
// RamoraClipboard.cpp, RamoraRegions.cpp, RamoraSettings.cpp, RamoraLifecycle.cpp).
struct RamoraVariableValues {
#define VAR(type, name, initial) type name = initial;
#define VAR_LINK(type, name, initial) type name = initial;
#include "gridlib/treegrid/RamoraVariables.inc"
#undef VAR_LINK
#undef VAR
};

// The simplified sub-nodes area: its store, owner row and sideways scroll (RamoraRegions.cpp).
struct RamoraSimplifiedAreaState {
    StoreRef Nodes;
    int32_t OwnerIndex = 0;
    int32_t ScrollX = 0;
    // The last redraw showed it.
    bool Drawn = false;
    // The main row whose press chose the store (RamoraMouseDown.cpp).
    int32_t ParentIndex = 0;
};

// The main bars' offsets from the client edges and the client size they
// were last placed with (pixels).
struct RamoraMainBarPlace {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0, ClientWidth = 0, ClientHeight = 0;
    bool operator==(const RamoraMainBarPlace&) const = default;
};

// The main scroll bars, the horizontal one with the sheet tabs (RamoraLayout.cpp, RamoraTabs.cpp).
struct RamoraMainBarsState {
    std::unique_ptr<SuperScrollBars> Pair;
    std::shared_ptr<SuperScrollBar> Horz;
    // Connected while the bars exist; dropped before they go (RamoraRelays.cpp).
    std::vector<container::Connection> Relays;
    std::optional<RamoraMainBarPlace> Place;
};

// Where the open editor was placed: its rectangle and the scroll values of the main
// and the edited region at that moment (RamoraEditing.cpp).
struct RamoraEditorPlacementRecord {
    int32_t EditorLeft = 0;
    int32_t EditorTop = 0;
    int32_t EditorMainScrollX = 0;
    int32_t EditorMainScrollY = 0;
    int32_t EditorRegionScrollX = 0;
    int32_t EditorRegionScrollY = 0;
    int32_t EditorHeight = 0;
    int32_t EditorWidth = 0;
};

// What the in-place edit works on (RamoraEditing.cpp, RamoraEditorEvents.cpp).
struct RamoraEditState {
    // The editors and the close button, children of the control's surface.
    cText* Text = nullptr;
    XPCombox* Combo = nullptr;
    XPCombox* List = nullptr;
    tavorin::xDate* Date = nullptr;
    xASpeButton* CloseButton = nullptr;
    // What is open: 1 text box, 2 combo, 3 list, 4 date, 5 a bottom cell's editor,
    // 6 the tree-title list; 0 nothing.
    int32_t Kind = 0;
    StoreRef Nodes;
    std::shared_ptr<SuperNode> Node;
    int32_t ColIndex = RamoraNoIndex;
    bool ListIndexMode = false;
    bool FillingList = false;
    uint8_t ReplayedImeKey = 0;
    RamoraEditorPlacementRecord Placement;
    int32_t BottomCellIndex = 0;
    int32_t BottomNodesKeyIndex = 0;
    int16_t BottomCellAuditNo = 0;
    Str BottomCellParameter;
    Str BottomCellText;
    int16_t BottomCellEditorKind = 0;
    // No region, node or column is being edited.
    void ClearTarget() {
        Nodes = StoreRef();
        Node.reset();
        ColIndex = RamoraNoIndex;
    }
};

// How far FindText has searched MainNodes (RamoraRegions.cpp).
struct RamoraFindState {
    int32_t Calls = 0;
    int32_t NextCol = 0;
};

// What the pointer rests on: the shown tip, the hot scroll-bar parts (RamoraHover.cpp, RamoraTips.cpp).
struct RamoraHoverState {
    std::shared_ptr<SuperToolTips> TipWindow;
    int32_t ScrollBarKeyIndex = RamoraNoHover;
    int32_t ScrollBarPart = RamoraNoHover;
    bool TipShowing = false;
    RECT TipBorderRect{};
    int32_t VertBarColCode = RamoraNoIndex;
    int32_t HorzBarRowCode = RamoraNoIndex;
    int32_t HorzBarPart = RamoraNoHover;
    int64_t InputRedraws = 0;
};

// The auto-repeat of a region's own scroll bar held pressed (RamoraAutoScroll.cpp).
struct RamoraAutoRepeatState {
    StoreRef Region;
    // 1-4 vertical, 5-8 horizontal.
    int16_t Code = 0;
    // The value a track press stops at.
    int32_t Limit = 0;
    UINT_PTR TimerId = 0;
    // A step was made for the present press.
    bool Stepped = false;
    int32_t Interval = 0;
};

// A column border dragged: XOR line, start, column, region (RamoraDragLines.cpp, RamoraMouseUp.cpp).
struct RamoraColResizeState {
    bool Active = false;
    int32_t LineX = 0;
    int32_t StartX = 0;
    int32_t ColIndex = 0;
    StoreRef Region;
};

// What the present press started (RamoraMouseDown.cpp, RamoraElementPress.cpp and ...Release.cpp).
struct RamoraPressState {
    bool CellAreaSelecting = false;
    // A redraw ran since the press.
    bool Redrawn = false;
    // The last right press on a bottom tab.
    StoreRef RightTabRegion;
    int32_t RightTabCellIndex = 0;
};

// Panning by hand: the region, its scroll values and the pointer at the press (RamoraHandPan.cpp).
struct RamoraHandPanState {
    bool Active = false;
    StoreRef Region;
    int32_t StartScrollX = 0;
    int32_t StartScrollY = 0;
    int32_t StartX = 0;
    int32_t StartY = 0;
};

// The focus frame's corner drag: its region, first cell and the cell reached (RamoraCornerDrag.cpp).
struct RamoraCornerDragState {
    bool Active = false;
    StoreRef Region;
    int32_t NodeIndex = 0;
    int32_t ColIndex = 0;
    int32_t ToNodeIndex = 0;
    int32_t ToColIndex = 0;
};

// A nested region's thumb dragged: pointer and thumb at the press (RamoraThumbDrag.cpp).
struct RamoraThumbDragState {
    // 1 the vertical bar, 2 the horizontal one, 0 none.
    int16_t Bar = 0;
    int32_t StartX = 0;
    int32_t StartLeft = 0;
    int32_t StartY = 0;
    int32_t StartTop = 0;
};

// A nested region moved sideways or resized by its edges (RamoraRegionDrag.cpp).
struct RamoraRegionDragState {
    bool Moving = false;
    bool MoveCursor = false;
    int32_t GrabOffset = 0;
    int32_t MoveX = 0;
    int32_t MoveStartX = 0;
    StoreRef MoveRegion;
    bool Resizing = false;
    int32_t ResizeMode = 0;
    int32_t ResizeX = 0;
    int32_t ResizeStartX = 0;
    int32_t ResizeY = 0;
    int32_t ResizeStartY = 0;
    StoreRef ResizeRegion;
};

// The tree-title marks hovered, pressed, awaiting their click (RamoraElementPress.cpp, RamoraHover.cpp).
struct RamoraTreeTitleMarkState {
    int32_t PressedKeyIndex = RamoraNoHover;
    int32_t HotKeyIndex = RamoraNoHover;
    int32_t ClickKeyIndex = RamoraNoHover;
};

} // namespace tavorin
