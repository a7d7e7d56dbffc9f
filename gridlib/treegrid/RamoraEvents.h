// The events of the tree-grid control Ramora, in the order of its event
// interface (a host binding by position counts from 1 in this order), each
// with its dispatch identifier.
//
// Arguments are passed as the interface declares them: those by reference are
// references that the control reads back after the handlers ran (Cancel,
// texts, key codes, positions ...). A region is the store the event concerns
// (null only where the control has none to give); a node is the node object;
// the tool-tip window is the control's SuperToolTips. The drag-and-drop data
// object is passed as a plain object. The editing events (the Before...Editted
// events, the text, formula and list-index changes and the list clicks) pass
// the region and the node by reference: they are the very variables the edit
// works with, and an object a handler leaves there (another one, or none) is
// used from then on.
//
// Ramora derives from RamoraEvents; the five events whose names are also
// members of the control (AutoAddSubNodes, KeyDown, KeyPress, ExpandAll,
// CollapseAll) are reached through Ramora::Events().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/treegrid/RamoraConstants.h"
#include "platform/container/DataObject.h"
#include "platform/container/Event.h"
#include "platform/container/Object.h"
#include "platform/container/Variant.h"

namespace tavorin {

class SuperNodes;
class SuperToolTips;

class RamoraEvents {
public:
    virtual ~RamoraEvents() = default;

    // 1: NodesRegion, Node, ColIndex, ColKey, RaisedByMouseDown
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool> NodeSelected;
    // 2: NodesRegion, Node, ColIndex, ColKey, Cancel
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool&> BeforeNodeSelected;
    // 3: NodesRegion, Node, ColKey, ColIndex
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t> SubItemSuperLinkClick;
    // 4: lParentMainNodeIndex, Cancel
    container::Event<int32_t, bool&> BeforeAutoAddSubNodes;
    // 5: lParentMainNodeIndex
    container::Event<int32_t> AutoAddSubNodes;
    // 6: lMultiMovingNodesKeyIndex
    container::Event<int32_t> BeforeRemoveSelectedNodes;
    // 7: NodesRegion, Node, Cancel
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, bool&> BeforeNodeChecked;
    // 8: NodesRegion, Node, bChecked
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, bool> NodeChecked;
    // 9: NodesRegion, Node, bChecked
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, bool> SepNodeChecked;
    // 10: NodesRegion, Value
    container::Event<SuperNodes*, int32_t> ScrollHorz;
    // 11: NodesRegion, Value
    container::Event<SuperNodes*, int32_t> ScrollVert;
    // 12: NodesRegion, Button, Shift, X, Y, curNodeIndex, curColIndex
    container::Event<SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t> MouseDown;
    // 13: NodesRegion, Button, Shift, X, Y, curNodeIndex, curColIndex
    container::Event<SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t> AfterMouseDown;
    // 14: NodesRegion, Button, Shift, X, Y, curNodeIndex, curColIndex
    container::Event<SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t> MouseMove;
    // 15: NodesRegion, Button, Shift, X, Y, curNodeIndex, curColIndex
    container::Event<SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t, int32_t> MouseUp;
    // 16: KeyCode, Shift
    container::Event<int16_t&, int16_t&> KeyDown;
    // 17: KeyCode, Shift
    container::Event<int16_t&, int16_t&> KeyUp;
    // 18: KeyAscii
    container::Event<int16_t&> KeyPress;
    // 19: NodesRegion, iMouseButton, lNodeIndex, ColIndex, ColKey
    container::Event<SuperNodes*, int16_t, int32_t, int32_t, Str> DblClick;
    // 20: no arguments
    container::Event<> BeginPaint;
    // 110: no arguments
    container::Event<> EndPaint;
    // 21: no arguments
    container::Event<> Resize;
    // 22: no arguments
    container::Event<> OutOfMemory;
    // 23: NodesRegion, Node, Cancel, retInitTextBoxPrefix
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, bool&, Str&> BeforeNodeEditted;
    // 24: NodesRegion, Node, ColKey, ColIndex, Cancel, retInitTextBoxPrefix
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, bool&, Str&> BeforeSubItemEditted;
    // 25: NodesRegion, Node, ColKey, ColIndex, Cancel
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool&> BeforeSubItemCheck;
    // 26: NodesRegion, Cancel
    container::Event<SuperNodes*&, bool&> BeforeTreeTitleEditted;
    // 27: NodesRegion, sText, Cancel
    container::Event<SuperNodes*&, Str&, bool&> TreeTitleChange;
    // 28: NodesRegion, Node, sText, Cancel
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str&, bool&> NodeTextChange;
    // 29: NodesRegion, Node, sText
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str&> AfterNodeTextChange;
    // 30: NodesRegion, Node
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>> NodeButtonClick;
    // 31: NodesRegion, Node, sText
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str&> NodeTextChangeCancel;
    // 32: NodesRegion, Node, ColKey, ColIndex, sText, Cancel
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&, bool&> SubItemTextChange;
    // 33: NodesRegion, Node, ColKey, ColIndex, sText
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&> AfterSubItemTextChange;
    // 34: NodesRegion, Node, ColKey, ColIndex, iListIndex, Cancel
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, int16_t&, bool&>
        SubItemListIndexChange;
    // 35: NodesRegion, Node, ColKey, ColIndex, Checked, Cancel
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool, bool&> SubItemChecked;
    // 36: NodesRegion, Node, ColKey, ColIndex, Checked
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool> AfterSubItemChecked;
    // 37: NodesRegion, Node, ColKey, ColIndex, Cancel
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool&> BeforeSubItemButtonClick;
    // 38: NodesRegion, Node, ColKey, ColIndex
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t> SubItemButtonClick;
    // 39: NodesRegion, Node, ColKey, ColIndex, sText
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&> SubItemTextChangeCancel;
    // 40: NodesRegion, bScrollDown
    container::Event<SuperNodes*, bool&> MouseLeftDownOnBottomBlankArea;
    // 41: NodesRegion
    container::Event<SuperNodes*> MouseLeftDownOnOtherBlankArea;
    // 42: NodesRegion, Node, sText, iListIndex, Cancel
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str&, int32_t&, bool&> NodeListClick;
    // 43: NodesRegion, Node, ColKey, ColIndex, sText, iListIndex, Cancel
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&, int32_t&, bool&>
        SubItemListClick;
    // 44: NodesRegion, Node, ColKey, ColIndex, sFormula, Cancel
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&, bool&> SubItemFormulaChange;
    // 45: NodesRegion, Node, ColKey, ColIndex, sFormula
    container::Event<SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str&> AfterSubItemFormulaChange;
    // 46: cToolTipsWindow, vToolTipFlag
    container::Event<std::shared_ptr<SuperToolTips>, container::Variant&> SetToolTipsWindowTablePara;
    // 47: cToolTipsWindow, vToolTipFlag
    container::Event<std::shared_ptr<SuperToolTips>, container::Variant&> SetToolTipsWindowSuperCellsPara;
    // 48: X, Y
    container::Event<float, float> MouseHover;
    // 49: SubNodesRegion, ResizingMode
    container::Event<SuperNodes*, SubNodesResizingModeConstants> AfterResizeSubNodes;
    // 50: SubNodesRegion, lParentNodesSubNodesCoordinateX
    container::Event<SuperNodes*, int32_t> AfterDragSubNodes;
    // 51: NodesRegion, Node, Direction, Cancel
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, xNodeMoveDirectionConstants, bool&>
        BeforeManualMoveNode;
    // 52: NodesRegion, NodeIndexBeforeMove, NodeIndexAfterMove, Direction
    container::Event<SuperNodes*, int32_t, int32_t, xNodeMoveDirectionConstants> AfterManualMoveNode;
    // 53: NodesRegion, FromNodeIndex, ToNodeIndex, Direction, Cancel
    container::Event<SuperNodes*, int32_t, int32_t, xNodeMoveDirectionConstants, bool&>
        BeforeManualMoveMultiNodes;
    // 54: NodesRegion, SourFromNodeIndex, SourToNodeIndex, DestFromNodeIndex, DestToNodeIndex, Direction
    container::Event<SuperNodes*, int32_t, int32_t, int32_t, int32_t, xNodeMoveDirectionConstants>
        AfterManualMoveMultiNodes;
    // 55: NodesRegion, Node, ColKey, ColIndex, TextEdittingFailed, bRefuseToMoveToNextNode
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool, bool&>
        AfterEdittingTextBoxReturnKeyPress;
    // 104: Button, Shift, SelStart, SelText, AllText
    container::Event<int16_t&, int16_t&, int32_t, Str, Str> EdittingTextBoxMouseUp;
    // 119: NodesRegion, Button, NodeIndex, ColKey, ColIndex
    container::Event<SuperNodes*, int16_t&, int32_t, Str, int32_t> EdittingTextBoxDblClick;
    // 56: NodesRegion, Node, Remark, RemarkShowDnArrowFlag, RemarkFlag, retRemarksDescription
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int16_t, Str, Str&>
        MouseHoveringOnNodeRemarksRegion;
    // 57: NodesRegion, Node, Remark, RemarkShowDnArrowFlag, RemarkFlag
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, Str, int16_t, Str> DblClickOnNodeRemarksRegion;
    // 58: NodesRegion, Node, Button, Shift, Remark, RemarkShowDnArrowFlag, RemarkFlag
    container::Event<SuperNodes*, std::shared_ptr<SuperNode>, int16_t&, int16_t&, Str, int16_t, Str>
        MouseUpInNodeRemarksRegion;
    // 59: NodesRegion, Button, Shift, NodeIndex, ColKey, ColIndex, Remark, RemarkFlag
    container::Event<SuperNodes*, int16_t&, int16_t&, int32_t, Str, int32_t, Str, Str>
        MouseDownInSubitemRemarksRegion;
    // 100: NodesRegion, Button, Shift, NodeIndex, ColKey, ColIndex, Remark, RemarkFlag
    container::Event<SuperNodes*, int16_t&, int16_t&, int32_t, Str, int32_t, Str, Str>
        MouseHoverOnSubitemRemarksRegion;
    // 60: NodesRegion, Button, Shift, Remark, RemarkFlag
    container::Event<SuperNodes*, int16_t&, int16_t&, Str, Str> MouseDownInNodesRemarksRegion;
    // 61: NodesRegion, lNodeIndex, ColKey, ColIndex, retSubItemText
    container::Event<SuperNodes*, int32_t, Str, int32_t, Str&> SubItemTextFormatting;
    // 111: lTabIndex
    container::Event<int32_t> BeforeTabSelect;
    // 62: lTabIndex
    container::Event<int32_t> TabSelect;
    // 63: lStartIndex
    container::Event<int32_t> TabStartIndexChanged;
    // 64: lSelectedTabIndex
    container::Event<int32_t> RightMouseUpOnTabRegion;
    // 65: Button, lTabIndex
    container::Event<int16_t&, int32_t> TabDblClick;
    // 66: NodesRegion, CellIndex, CellParameter, CellAuditNo, Cancel
    container::Event<SuperNodes*&, int32_t, Str, int16_t, bool&> BeforeBottomCellTextEditted;
    // 67: NodesRegion, CellIndex, CellParameter, CellAuditNo, sText, Cancel
    container::Event<SuperNodes*, int32_t, Str, int16_t, Str&, bool&> BottomCellTextChange;
    // 68: NodesRegion, CellIndex, CellParameter, CellAuditNo
    container::Event<SuperNodes*, int32_t, Str, int16_t> BottomCellButtonClick;
    // 69: NodesRegion, CellIndex, CellParameter, CellAuditNo, sText, iListIndexBase0, Cancel
    container::Event<SuperNodes*, int32_t, Str, int16_t, Str&, int16_t, bool&> BottomCellListClick;
    // 116: NodesRegion, CellIndex
    container::Event<SuperNodes*, int32_t> BottomCellTabSelected;
    // 117: NodesRegion, CellIndex
    container::Event<SuperNodes*, int32_t> BottomCellTabRMouseUp;
    // 70: NodesRegion, lNodeIndex
    container::Event<SuperNodes*, int32_t> Expand;
    // 103: NodesRegion, lNodeIndex, Cancel
    container::Event<SuperNodes*, int32_t, bool&> BeforeCollapse;
    // 71: NodesRegion, lNodeIndex
    container::Event<SuperNodes*, int32_t> Collapse;
    // 72: ParentNode
    container::Event<std::shared_ptr<SuperNode>> SubNodesExpand;
    // 73: ParentNode
    container::Event<std::shared_ptr<SuperNode>> SubNodesCollapse;
    // 74: NodesRegion, lNodeIndex
    container::Event<SuperNodes*, int32_t> DblClickExpand;
    // 75: NodesRegion, lNodeIndex
    container::Event<SuperNodes*, int32_t> EnsureVisible;
    // 76: NodesRegion
    container::Event<SuperNodes*> ExpandAllFirstLevelNodes;
    // 77: NodesRegion
    container::Event<SuperNodes*> ExpandAll;
    // 78: NodesRegion
    container::Event<SuperNodes*> CollapseAll;
    // 79: NodesRegion, ColKey, ColIndex, oldColWidth, newColWidth
    container::Event<SuperNodes*, Str, int32_t, int32_t, int32_t> ColWidthResized;
    // 80: no arguments
    container::Event<> CloseButtonClick;
    // 81: Cancel
    container::Event<bool&> BeforeHandMoveControl;
    // 82: eBar
    container::Event<EFSScrollBarConstants&> ScrollToEnd;
    // 83: eBar
    container::Event<EFSScrollBarConstants&> BeforeScrollMinArrowClick;
    // 84: eBar
    container::Event<EFSScrollBarConstants&> BeforeScrollMaxArrowClick;
    // 85: NodesRegion, lNodeIndex
    container::Event<SuperNodes*, int32_t> NodeUpdate;
    // 86: subNodes
    container::Event<SuperNodes*&> BeforePaintSimplifiedSubNodes;
    // 87: NodesRegion, sNodeKey
    container::Event<SuperNodes*, Str> NodeUpdateBatch;
    // 109: NodesRegion, DrawFixedPart, StartStandingIndex, EndStandingIndex, StartNodeIndex, EndNodeIndex,
    // StartCol, EndEndCol
    container::Event<SuperNodes*, bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> BeforeDrawNodes;
    // 88: lLength
    container::Event<int32_t> TabsAreaLengthChange;
    // 89: NodesRegion, MouseButton, FocusNodeIndex, FocusColIndex, Cancel
    container::Event<SuperNodes*, int16_t, int32_t, int32_t, bool&> BeforeFocusRectCornerDragging;
    // 90: NodesRegion, MouseButton, FocusNodeIndex, FocusColIndex, FocusFromRowID, FocusFromColIndex,
    // FocusToRowID, FocusToColIndex, FormattedAllNodeIndex_ColIndexs
    container::Event<SuperNodes*, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Str>
        AfterFocusRectCornerDragging;
    // 105: NodesRegion, MouseButton, FocusNodeIndex, FocusColIndex, FocusFromRowID, FocusFromColIndex,
    // FocusToRowID, FocusToColIndex, FormattedAllNodeIndex_ColIndexs, Cancel
    container::Event<SuperNodes*, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Str, bool&>
        BeforeFocusRectCornerDraggingAutoComplete;
    // 91: NodesRegion, MouseButton, FocusNodeIndex, FocusColIndex, FocusFromRowID, FocusFromColIndex,
    // FocusToRowID, FocusToColIndex, FormattedAllNodeIndex_ColIndexs
    container::Event<SuperNodes*, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Str>
        AfterFocusRectCornerDraggingAutoComplete;
    // 92: TabKey, TabIndex, XByPixels, YByPixels, bShowToolTipWindow
    container::Event<Str, int32_t, int32_t&, int32_t&, bool&> MouseHoveOnTab;
    // 93: Effect
    container::Event<int32_t&> OLECompleteDrag;
    // 94: data, Effect, Button, Shift, X, Y
    container::Event<std::shared_ptr<container::DataObject>, int32_t&, int16_t&, int16_t&, float&, float&>
        OLEDragDrop;
    // 95: data, Effect, Button, Shift, X, Y, State
    container::Event<std::shared_ptr<container::DataObject>, int32_t&, int16_t&, int16_t&, float&, float&,
                     int16_t&>
        OLEDragOver;
    // 96: Effect, DefaultCursors
    container::Event<int32_t&, bool&> OLEGiveFeedback;
    // 97: data, DataFormat
    container::Event<std::shared_ptr<container::DataObject>, int16_t&> OLESetData;
    // 98: data, AllowedEffects
    container::Event<std::shared_ptr<container::DataObject>, int32_t&> OLEStartDrag;
    // 99: ToolTipsWindow
    container::Event<std::shared_ptr<SuperToolTips>> CreateToolTipsWindow;
    // 102: NodesRegion, ColIndex, Cancel
    container::Event<SuperNodes*, int32_t, bool&> BeforeAutoSorted;
    // 101: NodesRegion, ColIndex
    container::Event<SuperNodes*, int32_t> AfterAutoSorted;
    // 106: eBar, Button, Shift, X, Y
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&, float&, float&> ScrollBarMouseDown;
    // 107: eBar, Button, Shift, X, Y
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&, float&, float&> ScrollBarMouseMove;
    // 118: eBar, Button, Shift, X, Y
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&, float&, float&> ScrollBarMouseUp;
    // 108: no arguments
    container::Event<> AfterSetMainNodesFlexibleColWidth;
    // 112: no arguments
    container::Event<> EnterFocus;
    // 113: no arguments
    container::Event<> ExitFocus;
    // 114: no arguments
    container::Event<> BeforeMultiCellsPaste;
    // 115: no arguments
    container::Event<> AfterMultiCellsPaste;
};

// The events as the type library lists them: name, dispatch identifier and
// parameter names, in interface order.
struct RamoraEventInfo {
    const char16_t* Name;
    int32_t DispatchId;
    const char16_t* Parameters; // comma-separated
};
inline constexpr RamoraEventInfo RamoraEventTable[] = {
#define EV(name, id, parameters) {u## #name, id, parameters},
#include "gridlib/treegrid/RamoraEventList.inc"
#undef EV
};

} // namespace tavorin
