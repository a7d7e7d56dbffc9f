// The regions as a whole: the lookup by key index, the selected node and the
// active cell, the multi-selected block, the nested sub-node regions and the
// simplified sub-nodes area, text search, and the relays through which the
// node model raises the control's events.
#include "gridlib/services/ErrorBox.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/controls/UiService.h"

namespace tavorin {

namespace {

// Sets a flag for the length of a scope.
class FlagScope {
public:
    // The destructor clears the flag on every way out of the scope, an exception included. It sets
    // false rather than the earlier value, so two scopes on one flag must not be nested: the inner
    // one would end the outer one's effect.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    // A copy would clear the flag when it is destroyed, while the first scope is still running.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // Held by reference, so the flag has to outlive the scope.
    bool& flag_;
};

// The search pattern of a text: runs of spaces become one star, and the whole is enclosed in stars.
Str SearchPattern(const Str& find) {
    // For example "ab  cd" becomes "*ab*cd*". Characters other than the space are copied as they
    // are, so a star typed by the user reaches the pattern unchanged.
    Str pattern = u"*";
    bool inSpaces = false;
    for (char16_t ch : find) {
        if (ch == u' ') {
            if (!inSpaces)
                pattern += u'*';
            inSpaces = true;
        } else {
            pattern += ch;
            inSpaces = false;
        }
    }
    pattern += u'*';
    return pattern;
}

} // namespace

// The fixed keys are tested before the nested ones, which are positive. The pointer does not own
// the region, and it is null for an unknown key, so callers check it.
SuperNodes* Ramora::GetNodesByKeyIndex(int32_t lNodesKeyIndex) const {
    if (lNodesKeyIndex == MainNodesKeyIndex)
        return mainNodes_.get();
    if (lNodesKeyIndex == BottomNodesKeyIndex)
        return bottomNodes_.get();
    if (lNodesKeyIndex == RightNodesKeyIndex)
        return rightNodes_.get();
    if (lNodesKeyIndex > 0 && subNodesRegions_)
        return subNodesRegions_->Item(lNodesKeyIndex).get();
    return nullptr;
}

// --- selection and the active cell ------------------------------------------------------------------

void Ramora::SetSelectedNode(std::shared_ptr<SuperNode> node) {
    selectedNode_ = std::move(node);
    if (!selectedNode_) {
        vars_.ActiveNodesKeyIndex = vars_.ActiveNodeIndex = vars_.ActiveColIndex = RamoraNoIndex;
        vars_.ActiveColKey.clear();
    }
}

// Moves the active cell to another region and node. A negative key, or one that finds no region,
// ends with no selection and no active cell.
void Ramora::SetActiveNode(int32_t nodesKeyIndex, int32_t nodeIndex, int32_t colIndex,
                           std::u16string colKey) {
    // The previous region is found through the old key, so this has to run before the active
    // values are overwritten.
    if (SuperNodes* previous = GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex))
        previous->SetSelectedNodeIndex(0);
    selectedNode_.reset();
    SuperNodes* region = nodesKeyIndex >= 0 ? GetNodesByKeyIndex(nodesKeyIndex) : nullptr;
    if (!region) {
        vars_.ActiveNodesKeyIndex = vars_.ActiveNodeIndex = vars_.ActiveColIndex = RamoraNoIndex;
        vars_.ActiveColKey.clear();
        return;
    }
    vars_.ActiveNodesKeyIndex = nodesKeyIndex;
    vars_.ActiveNodeIndex = nodeIndex;
    vars_.ActiveColIndex = colIndex;
    vars_.ActiveColKey = std::move(colKey);
    region->SetSelectedNodeIndex(nodeIndex);
    // Read back from the region, so that selectedNode_ is the node the region itself now regards
    // as selected.
    selectedNode_ = region->SelectedNode();
}

// Selects the same node again by its index and fetches it anew from its region, which callers need
// after changing the node's sub-region data.
void Ramora::UpdateSelectedNodePara() {
    if (!selectedNode_)
        return;
    // Nothing changes for the user here, so RaiseBeforeNodeSelected and RaiseNodeSelected stay
    // quiet until the scope ends.
    FlagScope quiet(suppressSelectionEvents_);
    if (SuperNodes* region = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex())) {
        region->SetNode_Selected(selectedNode_->Index(), true);
        selectedNode_ = region->SelectedNode();
    }
}

void Ramora::ClearActiveStatus() {
    // The node is deselected while it is still held; after the next step there would be nothing
    // left to call.
    if (selectedNode_)
        selectedNode_->SetSelected(false);
    SetSelectedNode(nullptr);
}

void Ramora::ClearHeaderSelectedArea() {
    headerMouseMovingNodes_ = StoreRef();
    vars_.IsHeaderMouseSelMoving = false;
    vars_.HeaderMouseMoveDownColIndex = RamoraNoIndex;
    vars_.HeaderMouseMoveUpColIndex = RamoraNoIndex;
}

// Stores the ends as standing rows, not node indexes, so the block is valid only while the rows
// keep their numbering. FromNodeIndex may lie below ToNodeIndex; BlockRegion puts them in order.
void Ramora::SetMultiSelectedArea(SuperNodes& sNodes, int32_t FromNodeIndex, int32_t ToNodeIndex) {
    multiSelectedFromStandingIndex_ = sNodes.GetStandingIndexByNodeIndex(FromNodeIndex);
    multiSelectedToStandingIndex_ = sNodes.GetStandingIndexByNodeIndex(ToNodeIndex);
    multiSelectedNodesKeyIndex_ = sNodes.KeyIndex();
    multiSelectedNodes_ = sNodes.Ref();
}

void Ramora::ClearMultiSelectedArea(int32_t& DesignedNodesKeyIndex) {
    // A positive key clears the block only if the block belongs to that region, while 0 or a
    // negative key clears it in any case. With a block in region 3, key 5 keeps it, and keys 3 and
    // 0 clear it.
    if (DesignedNodesKeyIndex != multiSelectedNodesKeyIndex_ && DesignedNodesKeyIndex > 0)
        return;
    multiSelectedFromStandingIndex_ = multiSelectedToStandingIndex_ = RamoraNoIndex;
    multiSelectedNodesKeyIndex_ = RamoraNoIndex;
}

// --- nested regions --------------------------------------------------------------------------------------

SuperNodes* Ramora::SubNodesRegion(int32_t keyIndex) {
    return subNodesRegions_ ? subNodesRegions_->Item(keyIndex).get() : nullptr;
}

int32_t Ramora::SubNodesRegionsCount() {
    return subNodesRegions_ ? subNodesRegions_->Count() : 0;
}

// Takes one region out of the collection. It does not touch the owner node; DeleteSubNodes resets
// the owner's key and visibility around this call.
void Ramora::RemoveSubNodesRegion(int32_t keyIndex) {
    if (!subNodesRegions_)
        return;
    // This shared pointer keeps the store alive until the end of the method, past its removal from
    // the collection.
    std::shared_ptr<SuperNodes> nested = subNodesRegions_->Item(keyIndex);
    if (!nested)
        return;
    // The simplified area must not go on referring to a region that is being taken away.
    if (SimplifiedSubNodes() == nested.get())
        simplified_.Nodes = StoreRef();
    // A host may still hold the store: it becomes a free store.
    nested->SetParentTreePtr(std::weak_ptr<GridControlLink>());
    subNodesRegions_->Remove(keyIndex);
}

// Detaches each store from the control before the collection is emptied, for the same reason as
// RemoveSubNodesRegion.
void Ramora::ClearSubNodesRegions() {
    if (subNodesRegions_) {
        for (const auto& nested : subNodesRegions_->NewEnum())
            nested->SetParentTreePtr(std::weak_ptr<GridControlLink>());
        subNodesRegions_->Clear();
        subNodesRegions_->SetMaxRight(0);
    }
    // Keys start again at 1, so owner nodes must have lost their old keys by now, or an old key
    // would later name a new region. DeleteAllSubNodes resets them before it calls this.
    subNodesKeyIndexCounter_ = 0;
    if (props_.SimplifiedSubNodesMode != 0) {
        // Noted before the reference is replaced, because the scroll bars need a new layout only
        // if a region was shown.
        const bool hadStore = SimplifiedSubNodes() != nullptr;
        simplified_.Nodes = StoreRef();
        simplified_.OwnerIndex = 0;
        simplified_.Drawn = false;
        if (hadStore)
            RecalcMainScrollBarLayout();
    }
}

void Ramora::UpdateSubNodesRegionsMaxRight(int32_t x) {
    // The value only grows here; ClearSubNodesRegions sets it back to 0.
    if (subNodesRegions_ && x > subNodesRegions_->MaxRight())
        subNodesRegions_->SetMaxRight(x);
}

// Creates a region under a main node and links the two. It returns null when the node index is out
// of range, when the node already has a region, or when the collection refuses the new one.
SuperNodes* Ramora::AddSubNodes(int32_t lParentNodeIndex, int32_t lPreDefinedRows, int32_t lCols,
                                int32_t lDisplayedRowsCount) {
    SuperNodes* result = nullptr;
    try {
        SuperNodes& main = *mainNodes_;
        if (lParentNodeIndex < 1 || lParentNodeIndex > main.Count() ||
            main.Node_SubNodesKeyIndex(lParentNodeIndex) != 0)
            return nullptr;
        int32_t left = 0, right = 0;
        Geometry().GetNodeTextLeftRight(main, lParentNodeIndex, false, left, right);
        // Starts the region after the owner's text if it can be dragged, else at the start of the
        // text. An edge at pixel 100 with a scroll of 20 pixels and a factor of 1/15 gives an
        // origin of 1500 + 300 = 1800 twips.
        const int32_t edge = props_.CanDragSubNodes ? right : left;
        // The region's origin in the unscrolled tree, twips.
        const int32_t originX =
            base::CLng(base::CLng(edge / static_cast<double>(factorX_)) + main.ScrollX() / factorX_);
        // Counted up before the attempt, so a failed add uses up its key and the next region gets
        // a higher one.
        ++subNodesKeyIndexCounter_;
        std::shared_ptr<SuperNodes> nested =
            subNodesRegions_->Add(subNodesKeyIndexCounter_, lParentNodeIndex, lPreDefinedRows, lCols,
                                  main.Node_Key(lParentNodeIndex), originX, lDisplayedRowsCount);
        if (!nested)
            return nullptr;
        nested->SetGridLines(main.GridLines());
        nested->SetDrawTreeLines(main.DrawTreeLines());
        result = nested.get();
        // The owner receives the key only once the region exists, so a refused add leaves the node
        // without one.
        main.SetNode_SubNodesKeyIndex(lParentNodeIndex, subNodesKeyIndexCounter_);
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(hWnd(), u"Errer Code:UserControl>AddSubNodes", u"部件发生异常(AddSubNodes)！", e);
    }
    return result;
}

// Deletes the regions of a main node and of all its descendants. It returns false only when the
// node does not exist, and true even if there was no region to delete.
bool Ramora::DeleteSubNodes(int32_t lMainNodeIndex) {
    SuperNodes& main = *mainNodes_;
    std::shared_ptr<SuperNode> n = main.Nodes(lMainNodeIndex);
    if (!n)
        return false;
    NotifyEdittingDone(false, false);
    int32_t all = 0;
    ClearMultiSelectedArea(all);
    // Descendants follow their ancestor in index order, so the subtree is the range from the node
    // to this index.
    const int32_t last = n->YoungestDescendantIndex();
    int32_t selectedRegion = 0;
    if (selectedNode_) {
        const int32_t index = selectedNode_->Index();
        if (selectedNode_->ParentNodesKeyIndex() <= 0) {
            // A selected node within the subtree holds its own region key, which is reset on that
            // object directly.
            if (lMainNodeIndex <= index && index <= last)
                selectedNode_->LetSubNodesKeyIndex_DontUpdateNodes(0);
        } else {
            selectedRegion = selectedNode_->ParentNodesKeyIndex();
        }
    }
    for (int32_t i = lMainNodeIndex; i <= last; ++i) {
        const int32_t c = main.Node_SubNodesKeyIndex(i);
        if (c <= 0)
            continue;
        std::shared_ptr<SuperNode> owner = main.Nodes(i);
        // The selection moves from the vanishing region to its owner.
        if (c == selectedRegion)
            owner->SetSelected(true);
        // The key is reset last, after the region has been hidden and removed; c still holds it
        // for the removal.
        owner->SetSubNodesVisible(false);
        RemoveSubNodesRegion(c);
        main.HideSubNodesRegion(i);
        owner->SetSubNodesKeyIndex(0);
    }
    UpdateSelectedNodePara();
    return true;
}

// --- the simplified sub-nodes area ------------------------------------------------------------------------

void Ramora::SetSimplifiedSubNodesMode(uint8_t value) {
    // Returning early on an unchanged mode avoids a new layout and a change notice.
    if (value == props_.SimplifiedSubNodesMode)
        return;
    props_.SimplifiedSubNodesMode = value;
    if (value == 1) {
        SuperNodes& main = *mainNodes_;
        // The regions shown between the main rows are hidden, as the simplified area now shows one
        // region at a time.
        for (int32_t i = 1; i <= main.Count(); ++i)
            main.HideSubNodesRegion(i);
        if (selectedNode_) {
            const int32_t key = selectedNode_->ParentNodesKeyIndex();
            // With the selection in the main nodes, that node's region fills the area, and a null
            // region empties it. With the selection inside a nested region, it moves to the owner
            // and the horizontal scroll position is carried over.
            if (key <= 0) {
                SetSimplifiedSubNodes(main.Node_SubNodes(selectedNode_->Index()));
            } else if (SuperNodes* nested = SubNodesRegion(key)) {
                main.SetNode_Selected(nested->ParentNodeIndex(), true);
                simplified_.ScrollX = nested->ScrollX();
            }
        }
    }
    RecalcMainScrollBarLayout();
    PropertyChanged(u"SimplifiedSubNodesMode");
}

// Chooses the region shown in the simplified area; null empties it. The call has no effect while
// the mode is 0.
void Ramora::SetSimplifiedSubNodes(SuperNodes* subNodes) {
    if (props_.SimplifiedSubNodesMode == 0)
        return;
    SuperNodes* current = SimplifiedSubNodes();
    if (!subNodes) {
        simplified_.Nodes = StoreRef();
        simplified_.OwnerIndex = 0;
        // If the area was already empty the layout has not changed.
        if (current)
            RecalcMainScrollBarLayout();
        return;
    }
    // The regions are compared by key, so the reference and the owner are replaced only when
    // another region comes in. The layout is recalculated either way.
    if (!current || current->KeyIndex() != subNodes->KeyIndex()) {
        simplified_.Nodes = subNodes->Ref();
        simplified_.OwnerIndex = subNodes->ParentNodeIndex();
    }
    RecalcMainScrollBarLayout();
}

// --- text search ------------------------------------------------------------------------------------------

bool Ramora::FindText(std::u16string_view srchStr, bool& ExtractMatch) {
    const Str find = base::Trim(srchStr);
    if (find.empty()) {
        find_.Calls = 0;
        find_.NextCol = -1;
        return false;
    }
    ++find_.Calls;
    int32_t startRow = 1;
    // The first call after a reset starts at row 1; later ones start at the selected node, where
    // the last hit left the selection.
    if (selectedNode_ && find_.Calls != 1) {
        startRow = selectedNode_->Index();
        // After a hit in the last of 5 columns NextCol is 6, so the search goes on in column 0 of
        // the next row.
        if (find_.NextCol > mainNodes_->Cols()) {
            find_.NextCol = 0;
            ++startRow;
        }
    }
    // A fresh search starts in the active column, or in column 0 when there is none.
    if (find_.NextCol < 0)
        find_.NextCol = vars_.ActiveColIndex;
    if (find_.NextCol < 0)
        find_.NextCol = 0;
    return FindFrom(find, ExtractMatch, startRow);
}

// Scans row by row through the main nodes, column 0 being the node text and hidden columns being
// skipped. Only the first row starts at find_.NextCol. On a hit the cell becomes selected, visible
// and active.
bool Ramora::FindFrom(const Str& find, bool extractMatch, int32_t startRow) {
    SuperNodes& main = *mainNodes_;
    const Str pattern = SearchPattern(find);
    for (int32_t r = startRow; r <= main.Count(); ++r) {
        for (int32_t j = find_.NextCol; j <= main.Cols(); ++j) {
            bool hit = false;
            if (j == 0) {
                const Str text = main.Node_Text(r);
                hit = extractMatch ? base::EqualsNoCase(text, find) : base::Like(text, pattern);
            } else if (main.HeaderCol_Visible(j)) {
                const Str formula = main.SubItem_Formula(r, j);
                const Str text = main.SubItem_Text(r, j);
                // Formula and displayed text are both tested. In a partial search the formula is
                // matched against the star pattern, but the text must contain the search text as
                // typed, spaces included.
                hit = extractMatch ? base::EqualsNoCase(formula, find) || base::EqualsNoCase(text, find)
                                   : base::Like(formula, pattern) || base::InStr(1, text, find, true) > 0;
            }
            if (!hit)
                continue;
            // Points behind the hit, so that the next call doesn't find the same cell again.
            find_.NextCol = j + 1;
            main.SetNode_Selected(r, true);
            main.EnsureNodeVisible(r, false);
            int32_t rightBorder = 0;
            EnsureColVisible(main, j, false, rightBorder);
            vars_.ActiveColIndex = j;
            if (j > 0)
                vars_.ActiveColKey = main.HeaderCol_Key(j);
            Refresh();
            return true;
        }
        // The starting column applies to one row only; the following rows are searched from column
        // 0.
        find_.NextCol = 0;
    }
    return false;
}

// --- event relays ------------------------------------------------------------------------------------------

void Ramora::RaiseBeforeNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node, bool& cancel) {
    // While UpdateSelectedNodePara holds the flag, no event is raised and cancel keeps the value
    // the caller gave it.
    if (!suppressSelectionEvents_)
        BeforeNodeSelected(&region, std::move(node), vars_.ActiveColIndex, vars_.ActiveColKey, cancel);
}

void Ramora::RaiseNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node) {
    if (!suppressSelectionEvents_)
        NodeSelected(&region, std::move(node), vars_.ActiveColIndex, vars_.ActiveColKey, false);
}

void Ramora::RaiseEnsureVisible(SuperNodes& region, int32_t nodeIndex) {
    // Unlike the two selection relays, this one ignores suppressSelectionEvents_, as do those
    // below.
    EnsureVisible(&region, nodeIndex);
}

void Ramora::RaiseExpand(SuperNodes& region, int32_t nodeIndex) {
    Expand(&region, nodeIndex);
}

void Ramora::RaiseExpandAll(SuperNodes& region) {
    Events().ExpandAll(&region);
}

void Ramora::RaiseCollapseAll(SuperNodes& region) {
    Events().CollapseAll(&region);
}

void Ramora::RaiseExpandAllFirstLevelNodes(SuperNodes& region) {
    ExpandAllFirstLevelNodes(&region);
}

void Ramora::RaiseSubItemTextFormatting(SuperNodes& region, int32_t nodeIndex, std::u16string_view colKey,
                                        int32_t colIndex, std::u16string& text) {
    // The key arrives as a view, so a string is built from it for the event.
    SubItemTextFormatting(&region, nodeIndex, Str(colKey), colIndex, text);
}

} // namespace tavorin
