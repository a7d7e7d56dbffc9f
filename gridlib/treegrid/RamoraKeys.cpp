// The keyboard commands of the tree-grid: the key-down table (function keys
// that collapse, expand and switch line drawing; arrows that select rows,
// move the active column or move the selected nodes; the clipboard keys) and
// the key-press handling that opens the in-place editor on the active cell
// with the typed character, empty for the clear code, or toggles a check cell
// on Enter. Keys come from the control's own window, from a host through
// KeyDown and KeyPress, and from the main scroll bars (RamoraRelays.cpp).
#include <exception>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"

namespace tavorin {

namespace {

constexpr int16_t VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40, VkDelete = 46;
constexpr int16_t VkC = 67, VkD = 68, VkV = 86, VkX = 88, VkZ = 90;
constexpr int16_t VkF3 = 114, VkF4 = 115, VkF7 = 118, VkF8 = 119;
// The bits add up in the mask, so Ctrl with Shift arrives as 3. The key table compares the mask
// for equality, which means such a combination matches none of the single-modifier cases.
constexpr int16_t MaskShift = 1, MaskCtrl = 2, MaskAlt = 4;

bool TextCellType(int32_t type) {
    return type == xColTextStreamString || type == xColTextStreamNumeric;
}

// Asked only for typed characters. EnterCommand does not consult it, so Enter can reach StartEdit
// on a cell whose edit type is neither of these two.
bool OpensTextEditor(int32_t editType) {
    return editType == xEditText || editType == xEditCombo;
}

} // namespace

// The window's own keys take the same public path as a host's, so both get the same events,
// commands and error handling.
void Ramora::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    KeyDown(KeyCode, Shift);
}

void Ramora::UserControl_KeyPress(int16_t& KeyAscii) {
    KeyPress(KeyAscii);
}

void Ramora::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) {
    Events().KeyUp(KeyCode, Shift);
}

// A failure inside a command ends the key silently; what it changed stays.
void Ramora::KeyDown(int16_t& KeyCode, int16_t& Shift) {
    // KeyPress has no such guard. A failure in KeyPressCommand reaches the caller of KeyPress, but
    // is swallowed here when Delete or the cut key led to it.
    try {
        KeyDownCommand(KeyCode, Shift);
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
}

void Ramora::KeyPress(int16_t& KeyAscii) {
    KeyPressCommand(KeyAscii);
}

void Ramora::KeyDownCommand(int16_t& KeyCode, int16_t& Shift) {
    // The mask is taken as the key came; a handler's change of Shift has no effect.
    const int16_t shiftIn = Shift;
    const int16_t mask = shiftIn & 7;
    // The handler runs before anything else is read and gets the key by reference. It can set
    // another KeyCode to run a different command, or zero to cancel, and a selection it changes is
    // the one the commands below see.
    Events().KeyDown(KeyCode, Shift);
    if (KeyCode == 0)
        return;
    SuperNodes* selectedRegion = selectedNode_ ? GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex()) : nullptr;
    const bool manualMove = selectedRegion && selectedRegion->ManualMoveNodeSupport();
    int32_t retKey = 0;
    switch (KeyCode) {
    case VkF3:
    case VkF4:
        if (KeyCode == VkF3 ? props_.KeyF3CollapeAllSupport : props_.KeyF4ExpandAllSupport) {
            // With no selected node the key is 0, which stands for the main region, since nested
            // regions have key indexes above zero.
            const int32_t key = selectedNode_ ? selectedNode_->ParentNodesKeyIndex() : 0;
            if (KeyCode == VkF3)
                CollapseAll(key);
            else
                ExpandAll(key);
            UserControl_Paint();
        }
        return;
    case VkF7:
    case VkF8:
        if (KeyCode == VkF7 ? props_.KeyF7TreeLineSwitchSupport : props_.KeyF8GridLinesSwitchSupport) {
            const bool lines = KeyCode == VkF7;
            // The new value is the inverse of the main region's setting and is then given to each
            // nested region as it is. A nested region that differed from the main one therefore
            // falls into line with it instead of flipping its own value.
            const bool value = !(lines ? mainNodes_->DrawTreeLines() : mainNodes_->GridLines());
            lines ? mainNodes_->SetDrawTreeLines(value) : mainNodes_->SetGridLines(value);
            if (subNodesRegions_)
                for (const std::shared_ptr<SuperNodes>& nested : subNodesRegions_->NewEnum())
                    lines ? nested->SetDrawTreeLines(value) : nested->SetGridLines(value);
            DrawAllNodesObjects(false, true);
        }
        return;
    case VkDown:
    case VkUp: {
        const bool down = KeyCode == VkDown;
        // Ctrl moves nodes only where the region supports manual moving; elsewhere the key falls
        // through and steps the selection like a plain arrow. With nothing selected, Ctrl with an
        // arrow does nothing, while the plain arrow still calls the select method.
        if (mask == MaskCtrl) {
            if (!selectedNode_)
                return;
            if (manualMove) {
                MoveSelectedNodes(down ? xMoveDownward : xMoveUpward, retKey);
                return;
            }
        }
        down ? SelectNextNode() : SelectPreviousNode();
        return;
    }
    case VkLeft:
    case VkRight: {
        if (!selectedNode_)
            return;
        const bool right = KeyCode == VkRight;
        // Both conditions must hold to move nodes. Ctrl in a region without manual moving, or any
        // other mask, moves the active column instead.
        if (manualMove && mask == MaskCtrl)
            MoveSelectedNodes(right ? xMoveRightward : xMoveLeftward, retKey);
        else
            MoveActiveCol(right);
        return;
    }
    // Paste and Delete stand before the ShortcutKeySupport test, so they work even when that
    // property is off. The keys in the second switch depend on it.
    case VkV:
        if (mask == MaskCtrl)
            PasteKey(KeyCode);
        return;
    case VkDelete: {
        // KeyPressCommand takes its key by reference and lets a handler change it, so it gets a
        // local copy. The host's KeyPress handler sees the clear code and can stop the clearing by
        // setting it to zero.
        int16_t clear = ClearKeyCode;
        KeyPressCommand(clear);
        return;
    }
    default:
        break;
    }
    if (!props_.ShortcutKeySupport)
        return;
    switch (KeyCode) {
    case VkX: {
        // The copy goes back through KeyDownCommand, so the host receives a further KeyDown event,
        // for VkC. It carries the modifiers as they first came in, not as a handler may have
        // changed them.
        int16_t copy = VkC, shift = shiftIn;
        KeyDownCommand(copy, shift);
        int16_t clear = ClearKeyCode;
        KeyPressCommand(clear);
        return;
    }
    case VkC:
        if (mask == MaskShift || mask == MaskAlt)
            CopyRegionText(mask == MaskAlt, KeyCode);
        else if (mask == MaskCtrl)
            CopyCellBlock(KeyCode);
        return;
    case VkD:
        if (mask == MaskCtrl)
            CopyFormula(KeyCode);
        return;
    case VkZ:
        if (mask == MaskCtrl)
            CopyRowsOfSelection(KeyCode);
        else if (mask == MaskShift || mask == MaskAlt)
            CopyRegionOwnRows(mask == MaskAlt, KeyCode);
        return;
    default:
        return;
    }
}

// Column 0 is the tree column and sub-item columns count from 1; a negative active column leaves
// everything as it is.
void Ramora::MoveActiveCol(bool toRight) {
    SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    if (!region)
        return;
    const int32_t col = vars_.ActiveColIndex;
    int32_t target = RamoraNoIndex;
    if (col == 0) {
        target = toRight ? region->GetFirstVisibleColAfterSplit() : region->GetLastVisibleColBeforeSplit();
        // From the tree column only a real sub-item column is a valid target, so 0 is refused
        // here. Below, 0 is accepted, because moving back from a sub-item column may end on the
        // tree column.
        if (target <= 0)
            return;
    } else if (col >= 1) {
        target = toRight ? region->GetNextVisibleCol(col) : region->GetPrevVisibleCol(col);
        if (target < 0)
            return;
    } else {
        return;
    }
    vars_.ActiveColIndex = target;
    int32_t rightBorder = 0;
    EnsureColVisible(*region, target, true, rightBorder);
    // Painted whether or not the view scrolled, because the active cell has changed in either
    // case.
    UserControl_Paint();
}

void Ramora::KeyPressCommand(int16_t& KeyAscii) {
    Events().KeyPress(KeyAscii);
    if (KeyAscii == 0)
        return;
    // Enter is taken out before TypedKeyOnBottomCell is asked, so a bottom cell is not offered it
    // here.
    if (KeyAscii == 13) {
        EnterCommand();
        return;
    }
    Str typed;
    bool dontSelectAll = true, forceEmpty = false;
    if (KeyAscii == 32) {
        // Space is not typed into the cell. It opens the editor with the same arguments as
        // EnterCommand: no character and dontSelectAll false.
        dontSelectAll = false;
    } else if (KeyAscii >= 33 && KeyAscii <= 126) {
        typed = Str(1, static_cast<char16_t>(KeyAscii));
    } else if (KeyAscii == ClearKeyCode) {
        // This branch is reached only while ClearKeyCode lies outside 32 to 126 and is neither 0
        // nor 13, since those values are handled earlier.
        forceEmpty = true;
    } else {
        return;
    }
    // The bottom cell is asked before the active indexes are checked, so it can take a key even
    // when no node cell is active.
    if (TypedKeyOnBottomCell(typed, dontSelectAll, forceEmpty))
        return;
    if (vars_.ActiveNodesKeyIndex < 0 || vars_.ActiveNodeIndex < 1 || vars_.ActiveColIndex < 0)
        return;
    SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    if (!region)
        return;
    std::shared_ptr<SuperNode> node = region->Nodes(vars_.ActiveNodeIndex);
    if (!node || region->Node_IsSep(node->Index()))
        return;
    // A row wholly outside the client area is brought into view first.
    if (HWND w = hWnd()) {
        RECT client{}, row{};
        ::GetClientRect(w, &client);
        // GetRowRect wants the row's standing index, not its node index, hence the conversion.
        Geometry().GetRowRect(*region, region->GetStandingIndexByNodeIndex(node->Index()), row);
        // A row that shows even in part stays where it is. In a client area 300 high, a row from
        // 290 to 310 is left alone, while one whose top is at 301 is brought into view.
        if (row.right < client.left || row.bottom < client.top || row.left > client.right ||
            row.top > client.bottom) {
            if (node->EnsureVisible(false))
                UserControl_Paint();
        }
    }
    const int32_t col = vars_.ActiveColIndex;
    const int32_t n = node->Index();
    if (col == 0) {
        if (region->MainNodeEditStyle() == xCtlEditStyleLocked || !OpensTextEditor(region->MainNodeEditType()))
            return;
    } else {
        if (!region->HeaderCols(col) || region->SubItemsEditStyle() == xCtlEditStyleLocked)
            return;
        // A cell type of -1 means the cell has none of its own and the column's type applies; any
        // other value overrides the column. The edit type below follows the same rule.
        int32_t type = region->SubItem_CellType(n, col);
        if (type == -1)
            type = region->HeaderCol_ColType(col);
        if (!TextCellType(type))
            return;
        int32_t edit = region->SubItem_EditType(n, col);
        if (edit == -1)
            edit = region->HeaderCol_EditType(col);
        if (!OpensTextEditor(edit))
            return;
    }
    StartEdit(region, node, col, typed, dontSelectAll, forceEmpty, 0);
}

void Ramora::EnterCommand() {
    if (vars_.ActiveNodesKeyIndex < 0 || vars_.ActiveNodeIndex < 1 || vars_.ActiveColIndex < 0)
        return;
    SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    if (!region)
        return;
    std::shared_ptr<SuperNode> node = region->Nodes(vars_.ActiveNodeIndex);
    if (!node || region->Node_IsSep(node->Index()))
        return;
    // Unlike a typed character, Enter calls EnsureVisible without first testing where the row
    // lies.
    if (node->EnsureVisible(false))
        UserControl_Paint();
    const int32_t col = vars_.ActiveColIndex;
    if (col == 0) {
        if (region->MainNodeEditStyle() != xCtlEditStyleLocked)
            StartEdit(region, node, 0, Str(), false, false, 0);
        return;
    }
    if (!region->HeaderCols(col) || region->SubItemsEditStyle() == xCtlEditStyleLocked)
        return;
    int32_t type = region->SubItem_CellType(node->Index(), col);
    if (type == -1)
        type = region->HeaderCol_ColType(col);
    // Whatever TextCellType turns down goes to the check toggle, which makes its own tests for
    // locked, disabled and hidden boxes.
    if (TextCellType(type))
        StartEdit(region, node, col, Str(), false, false, 0);
    else
        ToggleActiveCheck(*region, node);
}

// The handlers run in a fixed order: BeforeSubItemCheck, then SubItemChecked, then the change,
// then AfterSubItemChecked. The first two can cancel, and nothing has been stored by then.
void Ramora::ToggleActiveCheck(SuperNodes& region, const std::shared_ptr<SuperNode>& node) {
    const int32_t n = node->Index();
    const int32_t col = vars_.ActiveColIndex;
    if (region.Locked() || !props_.Editable || region.Node_Locked(n) || region.Node_Disabled(n))
        return;
    int32_t edit = region.SubItem_EditType(n, col);
    if (edit == -1)
        edit = region.HeaderCol_EditType(col);
    if (edit == xEditLocked || region.SubItem_CheckBoxDisabled(n, col) || region.SubItem_CheckBoxInvisible(n, col))
        return;
    const Str key = region.HeaderCol_Key(col);
    bool cancel = false;
    BeforeSubItemCheck(&region, node, key, col, cancel);
    if (cancel)
        return;
    // This is the value the cell is about to take, announced before it is stored. An unchecked
    // cell is reported to SubItemChecked as true.
    const bool checkedNow = !region.SubItem_Checked(n, col);
    SubItemChecked(&region, node, key, col, checkedNow, cancel);
    if (cancel)
        return;
    // The state is read again instead of using checkedNow, so if a handler changed the cell
    // meanwhile, its new state is the one inverted. The last handler is then given the state as
    // stored.
    region.SetSubItem_Checked(n, col, !region.SubItem_Checked(n, col));
    AfterSubItemChecked(&region, node, key, col, region.SubItem_Checked(n, col));
    DrawAllNodesObjects(false, true);
}

} // namespace tavorin
