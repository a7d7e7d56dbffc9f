// What the tree grid does with the events of its editors and close button:
// Enter commits and moves the editor to the next shown row, the arrows commit
// and move up or down, Escape drops the edit, a chosen list item is announced,
// the multi-line text box grows with its text, and the close button's click
// goes on to the host.
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/services/xDate.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/user/User.h"

namespace tavorin {

// Carries an edit from a key or list click in one of the shared editors to the host and on to the
// next row. Enter and the arrows begin alike: stop the mouse hook, hide the editor, commit its
// value. AdvanceEditor then moves the selection through MoveToShownRow and opens the editor again
// with StartEdit. What is being edited lives in edit_, the active region, row and column in vars_.
// Commits and events can run host code, so the active row is looked up afresh after them rather
// than carried across.
void Ramora::ConnectEditorEvents() {
    edit_.Text->KeyPress = [this](int16_t& k) { EditorKeyPress(*edit_.Text, k); };
    edit_.Text->KeyDown = [this](int16_t& k, int16_t&) { EditorKeyDown(*edit_.Text, k); };
    edit_.Text->MouseUp = [this](int16_t& button, int16_t& shift) {
        EdittingTextBoxMouseUp(button, shift, edit_.Text->SelStart(), edit_.Text->SelText(),
                               edit_.Text->Text());
    };
    edit_.Text->DblClick = [this](int16_t& button) {
        SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
        const int32_t col = vars_.ActiveColIndex;
        // Rows count from 1. Column 0 is accepted as well, but is passed with an empty key instead
        // of a header key.
        if (region && vars_.ActiveNodeIndex >= 1 && col >= 0)
            EdittingTextBoxDblClick(region, button, vars_.ActiveNodeIndex, col > 0 ? region->HeaderCol_Key(col) : Str(),
                                    col);
    };
    // A multi-line editor keeps the wheel from the grid; it scrolls the grid
    // as the wheel over the grid itself does.
    edit_.Text->MouseWheel = [this](int32_t WheelLines) { HookMouseWheel(WheelLines); };
    // Change arrives once from the text box and once from its edit window for
    // one write of Text: the growth depends only on the text, so twice gives
    // what once gives.
    edit_.Text->Change = [this] {
        SuperNodes* nodes = edit_.Nodes.Get();
        if (!edit_.Text->MultiLine() || !edit_.Text->Visible() || !nodes || !edit_.Node)
            return;
        const Str text = edit_.Text->Text();
        // Clearing the text leaves the editor at the height it has.
        if (text.empty())
            return;
        const int32_t height = MeasureEditTextHeight(*nodes, edit_.Node->Index(), edit_.ColIndex, text, true);
        // The editor only grows: at height 40, a measured 60 raises it to 60, and a later 20
        // leaves it there. The stored height is what the next Change compares with, so it has to
        // be set together with the control's.
        if (height > edit_.Placement.EditorHeight) {
            edit_.Placement.EditorHeight = height;
            edit_.Text->SetHeight(height);
        }
    };
    edit_.Combo->KeyPress = [this](int16_t& k) { EditorKeyPress(*edit_.Combo, k); };
    edit_.Combo->KeyDown = [this](int16_t& k, int16_t&) { EditorKeyDown(*edit_.Combo, k); };
    edit_.Combo->Click = [this] { EditorListClick(*edit_.Combo); };
    edit_.List->KeyPress = [this](int16_t& k) { EditorKeyPress(*edit_.List, k); };
    edit_.List->Click = [this] { EditorListClick(*edit_.List); };
    edit_.Date->KeyPress = [this](int16_t& k) { EditorKeyPress(*edit_.Date, k); };
    edit_.CloseButton->Click = [this] { CloseButtonClick(); };
}

// Nothing is committed on this path, which is how the edit is dropped. Focus goes back to the grid
// window, and a zero Kind says that no edit is open.
void Ramora::EditorEscape(container::Control& editor) {
    StopGridMouseHook();
    HideEditor(editor);
    ::SetFocus(hWnd());
    edit_.Kind = 0;
}

// Gives the region only when the active row can be edited; a separator, a locked or a disabled row
// gives nullptr. By then node may already be filled, so callers must test the returned region, not
// node.
SuperNodes* Ramora::ActiveEditableRow(std::shared_ptr<SuperNode>& node) {
    SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    if (!region)
        return nullptr;
    node = region->Nodes(vars_.ActiveNodeIndex);
    if (!node)
        return nullptr;
    const int32_t n = node->Index();
    if (region->Node_IsSep(n) || region->Node_Locked(n) || region->Node_Disabled(n))
        return nullptr;
    return region;
}

// Moves first and checks afterwards: if the new row cannot be edited, it stays selected without an
// editor and no further row is tried. The column stays the same.
void Ramora::AdvanceEditor(bool next) {
    if (!(next ? SelectNextShownRow() : SelectPreviousShownRow()))
        return;
    std::shared_ptr<SuperNode> node;
    SuperNodes* region = ActiveEditableRow(node);
    if (!region)
        return;
    StartEdit(region, node, vars_.ActiveColIndex, u"", false, false, 0);
}

void Ramora::EditorKeyPress(container::Control& editor, int16_t& KeyAscii) {
    const bool textual = &editor == edit_.Text || &editor == edit_.Combo;
    // While a replayed key is pending, the text box and the combo swallow what arrives by zeroing
    // KeyAscii. Key 229 leaves the mark in place; the first other key is swallowed too and clears
    // it.
    if (textual && edit_.ReplayedImeKey != 0) {
        if (KeyAscii != 229)
            edit_.ReplayedImeKey = 0;
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == 27) {
        EditorEscape(editor);
        return;
    }
    if (KeyAscii != 13)
        return;
    // In a multi-line box Enter belongs to the text, so it neither commits nor moves.
    if (&editor == edit_.Text && edit_.Text->MultiLine())
        return;
    StopGridMouseHook();
    HideEditor(editor);
    // A date is committed as a date value rather than through CommitTextOf, and the selection
    // stays on its row.
    if (&editor == edit_.Date) {
        CommitEdittingText(edit_.Date->CurrentDate());
        return;
    }
    const bool failed = CommitTextOf(editor);
    // Lists, and combos with a nonzero Style, move on without asking. The text box and the other
    // combos first raise the return-key event, which learns whether the commit failed and can
    // refuse the move.
    if (&editor == edit_.List || (&editor == edit_.Combo && edit_.Combo->Style() != 0)) {
        AdvanceEditor(true);
        return;
    }
    SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    std::shared_ptr<SuperNode> node = region ? region->Nodes(vars_.ActiveNodeIndex) : nullptr;
    const int32_t col = vars_.ActiveColIndex;
    if (!region || !node || col < 0)
        return;
    bool refuse = false;
    AfterEdittingTextBoxReturnKeyPress(region, node, col > 0 ? region->HeaderCol_Key(col) : Str(), col, failed,
                                       refuse);
    if (!refuse)
        AdvanceEditor(true);
}

void Ramora::EditorKeyDown(container::Control& editor, int16_t& KeyCode) {
    if (KeyCode != VK_DOWN && KeyCode != VK_UP)
        return;
    if (&editor == edit_.Text && edit_.Text->MultiLine())
        return;
    if (!edit_.Nodes.Get() || !edit_.Node)
        return;
    StopGridMouseHook();
    HideEditor(editor);
    CommitTextOf(editor);
    // Read after the commit and before the move, so the key is swallowed only when the move itself
    // took Kind from zero to nonzero.
    const bool before = edit_.Kind != 0;
    AdvanceEditor(KeyCode == VK_DOWN);
    if (!before && edit_.Kind != 0)
        KeyCode = 0;
}

void Ramora::EditorListClick(XPCombox& list) {
    // Filling the list can raise Click too; that is not a choice by the user.
    if (&list == edit_.List && edit_.FillingList)
        return;
    Str text = list.Text();
    int32_t index = list.ListIndex();
    bool cancel = false;
    // The tree title's list ends its state before the event, so a handler that opens another edit
    // does not have its Kind wiped afterwards.
    if (&list == edit_.List && edit_.Kind == 6) {
        treeTitle_.HotKeyIndex = RamoraNoHover;
        treeTitle_.PressedKeyIndex = RamoraNoHover;
        edit_.Kind = 0;
        SuperNodes* nodes = edit_.Nodes.Get();
        TreeTitleChange(nodes, text, cancel);
        return;
    }
    bool redraw = false;
    if (edit_.Kind == 5) {
        if (edit_.BottomCellIndex <= 0 || edit_.BottomNodesKeyIndex <= 0 || !subNodesRegions_)
            return;
        SuperNodes* region = subNodesRegions_->Item(edit_.BottomNodesKeyIndex).get();
        BottomCellListClick(region, edit_.BottomCellIndex, edit_.BottomCellParameter, edit_.BottomCellAuditNo,
                            text, static_cast<int16_t>(index), cancel);
        redraw = !cancel;
    } else {
        SuperNodes* nodes = edit_.Nodes.Get();
        if (!nodes || !edit_.Node)
            return;
        if (edit_.ColIndex == 0) {
            NodeListClick(nodes, edit_.Node, text, index, cancel);
            redraw = !cancel;
        } else if (edit_.ColIndex >= 1) {
            SubItemListClick(nodes, edit_.Node, nodes->HeaderCol_Key(edit_.ColIndex), edit_.ColIndex, text,
                             index, cancel);
        }
        edit_.Nodes = nodes ? nodes->Ref() : StoreRef();
    }
    if (redraw)
        DrawAllNodesObjects(false, true);
}

// --- moving along the rows ------------------------------------------------------------------------------------

namespace {

// The node on the shown row `step` rows from the active node, or 0.
int32_t ShownNeighbour(const SuperNodes& region, int32_t nodeIndex, int32_t step, int32_t& standing) {
    // Receives the position of the row found. If the active node is not shown there is nothing to
    // step from, and the result is 0.
    standing = region.GetStandingIndexByNodeIndex(nodeIndex);
    if (standing <= 0)
        return 0;
    const int32_t key = region.KeyIndex();
    // From position 4 with step -1, if 3 belongs to a nested region and 2 to this one, the answer
    // is the node at 2. There is no wrapping at either end.
    for (int32_t s = standing + step; s >= 1 && s <= region.GetStandingRowsCount(); s += step) {
        if (region.GetStandingRowRegionKey(s) != key)
            continue; // a row of an open nested region
        standing = s;
        return region.NodeIndexFromStandingIndex(s);
    }
    return 0;
}

} // namespace

bool Ramora::SelectNextShownRow() {
    return MoveToShownRow(1);
}

bool Ramora::SelectPreviousShownRow() {
    return MoveToShownRow(-1);
}

bool Ramora::MoveToShownRow(int32_t step) {
    int32_t none = 0;
    ClearMultiSelectedArea(none);
    SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    if (!selectedNode_ || !region)
        return false;
    int32_t standing = 0;
    const int32_t next = ShownNeighbour(*region, vars_.ActiveNodeIndex, step, standing);
    if (next <= 0)
        return false;
    SetActiveNode(region->KeyIndex(), next, vars_.ActiveColIndex, vars_.ActiveColKey);
    int32_t first = 0, last = 0;
    GetNodesWindowStartEndStandingIndex(*region, first, last);
    // A row outside the window scrolls the region by one: with 5 to 14 in view, moving to 15 adds
    // 1 to ScrollY, and moving to 4 takes 1 off.
    if (standing > last || standing < first) {
        const int32_t scrollY = region->ScrollY() + (standing > last ? 1 : -1);
        if (region == mainNodes_.get() && BarsUsable())
            SetMainVertScrollValue(scrollY);
        else
            region->SetScrollY(scrollY);
    }
    // Drawn before returning, so AdvanceEditor starts its edit on a grid that has already been
    // repainted for the new row.
    DrawAllNodesObjects(false, true);
    return true;
}

} // namespace tavorin
