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

void Ramora::ConnectEditorEvents() {
    cTxt_->KeyPress = [this](int16_t& k) { EditorKeyPress(*cTxt_, k); };
    cTxt_->KeyDown = [this](int16_t& k, int16_t&) { EditorKeyDown(*cTxt_, k); };
    cTxt_->MouseUp = [this](int16_t& button, int16_t& shift) {
        EdittingTextBoxMouseUp(button, shift, cTxt_->SelStart(), cTxt_->SelText(), cTxt_->Text());
    };
    cTxt_->DblClick = [this](int16_t& button) {
        SuperNodes* region = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
        const int32_t col = vars_.ActiveColIndex;
        if (region && vars_.ActiveNodeIndex >= 1 && col >= 0)
            EdittingTextBoxDblClick(region, button, vars_.ActiveNodeIndex, col > 0 ? region->HeaderCol_Key(col) : Str(),
                                    col);
    };
    // A multi-line editor keeps the wheel from the grid; it scrolls the grid
    // as the wheel over the grid itself does.
    cTxt_->MouseWheel = [this](int32_t WheelLines) { HookMouseWheel(WheelLines); };
    // Change arrives once from the text box and once from its edit window for
    // one write of Text: the growth depends only on the text, so twice gives
    // what once gives.
    cTxt_->Change = [this] {
        SuperNodes* nodes = edittingNodes_.Get();
        if (!cTxt_->MultiLine() || !cTxt_->Visible() || !nodes || !edittingNode_)
            return;
        const Str text = cTxt_->Text();
        if (text.empty())
            return;
        const int32_t height = MeasureEditTextHeight(*nodes, edittingNode_->Index(), edittingColIndex_, text, true);
        if (height > editorPlacement_.EditorHeight) {
            editorPlacement_.EditorHeight = height;
            cTxt_->SetHeight(height);
        }
    };
    cCbo_->KeyPress = [this](int16_t& k) { EditorKeyPress(*cCbo_, k); };
    cCbo_->KeyDown = [this](int16_t& k, int16_t&) { EditorKeyDown(*cCbo_, k); };
    cCbo_->Click = [this] { EditorListClick(*cCbo_); };
    cList_->KeyPress = [this](int16_t& k) { EditorKeyPress(*cList_, k); };
    cList_->Click = [this] { EditorListClick(*cList_); };
    xDate_->KeyPress = [this](int16_t& k) { EditorKeyPress(*xDate_, k); };
    btn_->Click = [this] { CloseButtonClick(); };
}

void Ramora::EditorEscape(container::Control& editor) {
    StopGridMouseHook();
    HideEditor(editor);
    ::SetFocus(hWnd());
    edittingKind_ = 0;
}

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
    const bool textual = &editor == cTxt_ || &editor == cCbo_;
    if (textual && replayedImeKey_ != 0) {
        if (KeyAscii != 229)
            replayedImeKey_ = 0;
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == 27) {
        EditorEscape(editor);
        return;
    }
    if (KeyAscii != 13)
        return;
    if (&editor == cTxt_ && cTxt_->MultiLine())
        return;
    StopGridMouseHook();
    HideEditor(editor);
    if (&editor == xDate_) {
        CommitEdittingText(xDate_->CurrentDate());
        return;
    }
    const bool failed = CommitTextOf(editor);
    if (&editor == cList_ || (&editor == cCbo_ && cCbo_->Style() != 0)) {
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
    if (&editor == cTxt_ && cTxt_->MultiLine())
        return;
    if (!edittingNodes_.Get() || !edittingNode_)
        return;
    StopGridMouseHook();
    HideEditor(editor);
    CommitTextOf(editor);
    const bool before = edittingKind_ != 0;
    AdvanceEditor(KeyCode == VK_DOWN);
    if (!before && edittingKind_ != 0)
        KeyCode = 0;
}

void Ramora::EditorListClick(XPCombox& list) {
    if (&list == cList_ && fillingEditorList_)
        return;
    Str text = list.Text();
    int32_t index = list.ListIndex();
    bool cancel = false;
    if (&list == cList_ && edittingKind_ == 6) {
        treeTitleDropDownHotKeyIndex_ = RamoraNoHover;
        treeTitleDropDownDownKeyIndex_ = RamoraNoHover;
        edittingKind_ = 0;
        SuperNodes* nodes = edittingNodes_.Get();
        TreeTitleChange(nodes, text, cancel);
        return;
    }
    bool redraw = false;
    if (edittingKind_ == 5) {
        if (edittingBottomCellIndex_ <= 0 || edittingBottomNodesKeyIndex_ <= 0 || !subNodesRegions_)
            return;
        SuperNodes* region = subNodesRegions_->Item(edittingBottomNodesKeyIndex_).get();
        BottomCellListClick(region, edittingBottomCellIndex_, edittingBottomCellParameter_, edittingBottomCellAuditNo_,
                            text, static_cast<int16_t>(index), cancel);
        redraw = !cancel;
    } else {
        SuperNodes* nodes = edittingNodes_.Get();
        if (!nodes || !edittingNode_)
            return;
        if (edittingColIndex_ == 0) {
            NodeListClick(nodes, edittingNode_, text, index, cancel);
            redraw = !cancel;
        } else if (edittingColIndex_ >= 1) {
            SubItemListClick(nodes, edittingNode_, nodes->HeaderCol_Key(edittingColIndex_), edittingColIndex_, text,
                             index, cancel);
        }
        edittingNodes_ = nodes ? nodes->Ref() : StoreRef();
    }
    if (redraw)
        DrawAllNodesObjects(false, true);
}

// --- moving along the rows ------------------------------------------------------------------------------------

namespace {

// The node on the shown row `step` rows from the active node, or 0.
int32_t ShownNeighbour(const SuperNodes& region, int32_t nodeIndex, int32_t step, int32_t& standing) {
    standing = region.GetStandingIndexByNodeIndex(nodeIndex);
    if (standing <= 0)
        return 0;
    const int32_t key = region.KeyIndex();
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
    if (standing > last || standing < first) {
        const int32_t scrollY = region->ScrollY() + (standing > last ? 1 : -1);
        if (region == mainNodes_.get() && BarsUsable())
            SetMainVertScrollValue(scrollY);
        else
            region->SetScrollY(scrollY);
    }
    DrawAllNodesObjects(false, true);
    return true;
}

} // namespace tavorin
