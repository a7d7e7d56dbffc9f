/*
 * Stands in for the grid control in tests of the node store. It owns a main store, nested regions
 * under positive keys and side stores under negative keys, and RegionByKey finds a store from its
 * key. Calls from the stores are noted as text such as "RaiseEnsureVisible(0,5)", which tests can
 * pick out by prefix. Some calls also act on the regions, selection or scroll offset, so that the
 * stores see a working control, and a few pass on to hooks that a test may set.
 */
#include "gridlib/nodes/tests/RecordingControl.h"

#include <algorithm>

namespace tavorin::testing {

namespace {
std::string N(int32_t v) {
    return std::to_string(v);
}
std::string NodeText(const std::shared_ptr<SuperNode>& node) {
    return node ? N(node->Index()) : "none";
}
} // namespace

// The link to the control is set after construction, because the main store needs the shared
// pointer that owns the control.
std::shared_ptr<RecordingControl> RecordingControl::Create() {
    WriteBlankRecordDefaults();
    std::shared_ptr<RecordingControl> control(new RecordingControl());
    control->main_->SetParentTreePtr(control);
    return control;
}

std::vector<std::string> RecordingControl::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // Matches at position 0 only and keeps the order of the calls. "RaiseExpand" also finds
    // "RaiseExpandAll"; adding the opening bracket to the prefix separates them.
    for (const auto& c : calls_)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

// Adds a nested region under a main node that has none yet; a bad owner, or one that already has a
// region, gives nullptr. The region is not marked visible until ShowNested. The caller does not
// own the returned pointer, which must not be used after the region is removed.
SuperNodes* RecordingControl::AddNested(int32_t owner, int32_t preDefinedRows, int32_t cols,
                                        int32_t displayedRows) {
    if (owner < 1 || owner > main_->Count() || main_->Node_SubNodesKeyIndex(owner) != 0)
        return nullptr;
    regions_.SetParentTreePtr(weak_from_this());
    regions_.SetRowHeight(main_->RowHeight());
    int32_t key = ++counter_;
    auto store = regions_.Add(key, owner, preDefinedRows, cols, main_->Node_Key(owner), 0, displayedRows);
    if (!store)
        return nullptr;
    // The node names the region only once the region exists, so a failed Add leaves the node
    // unchanged.
    main_->SetNode_SubNodesKeyIndex(owner, key);
    return store.get();
}

void RecordingControl::ShowNested(int32_t owner) {
    SuperNodes* nested = SubNodesRegion(main_->Node_SubNodesKeyIndex(owner));
    if (!nested)
        return;
    main_->SetNode_SubNodesVisible(owner, true);
    nested->FitRegionStandingRows();
}

// Removes the regions of node n and of all its descendants, while the nodes themselves stay. The
// result is false only when n does not exist; a branch without regions still gives true.
bool RecordingControl::DeleteSubNodes(int32_t n) {
    Record("DeleteSubNodes(" + N(n) + ")");
    auto node = main_->Nodes(n);
    if (!node)
        return false;
    // Read before the loop, since the selection may change while regions are being removed.
    int32_t selectedRegion = selectedNode ? selectedNode->ParentNodesKeyIndex() : 0;
    for (int32_t i = n, last = main_->GetYoungestDescendantIndex(n); i <= last; ++i) {
        int32_t key = main_->Node_SubNodesKeyIndex(i);
        if (key <= 0)
            continue;
        // A selection inside a region about to go moves to the node that owns the region.
        if (selectedRegion == key)
            main_->Nodes(i)->SetSelected(true);
        main_->Nodes(i)->SetSubNodesVisible(false);
        if (regions_.Item(key))
            regions_.Remove(key);
        main_->HideSubNodesRegion(i);
        // With the key back at 0, AddNested accepts this node again.
        main_->Nodes(i)->SetSubNodesKeyIndex(0);
    }
    return true;
}

// Creates the store on first request and returns the same one afterwards. Every key other than -1
// gets the right region's name.
SuperNodes& RecordingControl::SideStore(int32_t keyIndex) {
    auto& slot = side_[keyIndex];
    if (!slot) {
        slot = std::make_unique<SuperNodes>();
        slot->SetKeyIndex(keyIndex);
        slot->SetKey(keyIndex == -1 ? u"_BottomNodes" : u"_RightNodes");
        slot->SetParentTreePtr(weak_from_this());
    }
    return *slot;
}

SuperNodes* RecordingControl::SubNodesRegion(int32_t keyIndex) {
    return regions_.Item(keyIndex).get();
}

// Looks up without creating: a side store is found only after SideStore has made it. The marker -8
// for no active region therefore normally finds nothing.
SuperNodes* RecordingControl::RegionByKey(int32_t keyIndex) {
    if (keyIndex == 0)
        return main_.get();
    if (keyIndex > 0)
        return SubNodesRegion(keyIndex);
    auto it = side_.find(keyIndex);
    return it == side_.end() ? nullptr : it->second.get();
}

void RecordingControl::RemoveSubNodesRegion(int32_t keyIndex) {
    Record("RemoveSubNodesRegion(" + N(keyIndex) + ")");
    // Must come before the removal. Afterwards the lookup would no longer find the region, and
    // simplifiedStore would keep pointing at a destroyed store.
    if (simplifiedStore == SubNodesRegion(keyIndex))
        simplifiedStore = nullptr;
    if (regions_.Item(keyIndex))
        regions_.Remove(keyIndex);
}

// Numbering restarts, so the next nested region gets key 1. The simplified store is forgotten
// along with the regions it belonged to.
void RecordingControl::ClearSubNodesRegions() {
    Record("ClearSubNodesRegions()");
    regions_.Clear();
    regions_.SetMaxRight(0);
    counter_ = 0;
    simplifiedStore = nullptr;
}

void RecordingControl::SetSimplifiedSubNodes(SuperNodes* nodes) {
    Record("SetSimplifiedSubNodes(" + (nodes ? N(nodes->KeyIndex()) : std::string("none")) + ")");
    // A null argument does not clear the current store; only removing or clearing regions does.
    if (Simplified == 0 || !nodes)
        return;
    if (!simplifiedStore || simplifiedStore->KeyIndex() != nodes->KeyIndex())
        simplifiedStore = nodes;
}

void RecordingControl::UpdateSubNodesRegionsMaxRight(int32_t right) {
    Record("UpdateSubNodesRegionsMaxRight(" + N(right) + ")");
    // The right edge only grows here; ClearSubNodesRegions sets it back to 0.
    if (right > regions_.MaxRight())
        regions_.SetMaxRight(right);
}

void RecordingControl::SetSelectedNode(std::shared_ptr<SuperNode> node) {
    Record("SetSelectedNode(" + NodeText(node) + ")");
    selectedNode = node;
    // Only a null node resets the active position. Selecting a node leaves the active key and
    // indexes as they were.
    if (!node) {
        activeKeyIndex = activeNodeIndex = activeColIndex = -8;
        activeColKey.clear();
    }
}

void RecordingControl::SetActiveNode(int32_t key, int32_t node, int32_t col, std::u16string colKey) {
    Record("SetActiveNode(" + N(key) + "," + N(node) + "," + N(col) + ")");
    // The old region is deselected before the new one is set. When both are the same region, the
    // reverse order would wipe out the new selection.
    if (SuperNodes* old = RegionByKey(activeKeyIndex))
        old->SetSelectedNodeIndex(0);
    selectedNode.reset();
    // A negative key, side stores included, or a key without a region ends with nothing active.
    if (SuperNodes* region = (key >= 0 ? RegionByKey(key) : nullptr)) {
        activeKeyIndex = key;
        activeNodeIndex = node;
        activeColIndex = col;
        activeColKey = std::move(colKey);
        region->SetSelectedNodeIndex(node);
        selectedNode = region->SelectedNode();
    } else {
        activeKeyIndex = activeNodeIndex = activeColIndex = -8;
        activeColKey.clear();
    }
}

void RecordingControl::SetMultiSelectedArea(SuperNodes& nodes, int32_t from, int32_t to) {
    Record("SetMultiSelectedArea(" + N(nodes.KeyIndex()) + "," + N(from) + "," + N(to) + ")");
    multiKey = nodes.KeyIndex();
}

void RecordingControl::ClearMultiSelectedArea(int32_t& key) {
    Record("ClearMultiSelectedArea(" + N(key) + ")");
    // A key of 0 or less clears any area, while a positive key clears only its own region's. The
    // caller's key is left unchanged.
    if (key <= 0 || key == multiKey)
        multiKey = -8;
}

bool RecordingControl::FindText(std::u16string_view text, bool&) {
    // Notes only whether there was a text, not the text itself.
    Record(std::string("FindText(") + (text.empty() ? "" : "text") + ")");
    return false;
}

bool RecordingControl::NotifyEdittingDone(bool a, bool b) {
    Record(std::string("NotifyEdittingDone(") + (a ? "T" : "F") + "," + (b ? "T" : "F") + ")");
    return true;
}

void RecordingControl::RaiseBeforeNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node,
                                               bool& cancel) {
    Record("RaiseBeforeNodeSelected(" + N(region.KeyIndex()) + "," + NodeText(node) + ")");
    // Without a hook, cancel keeps the caller's value.
    if (OnBeforeNodeSelected)
        OnBeforeNodeSelected(region, node.get(), cancel);
}

void RecordingControl::RaiseNodeSelected(SuperNodes& region, std::shared_ptr<SuperNode> node) {
    Record("RaiseNodeSelected(" + N(region.KeyIndex()) + "," + NodeText(node) + ")");
    if (OnNodeSelected)
        OnNodeSelected(region, node.get());
}

void RecordingControl::RaiseEnsureVisible(SuperNodes& region, int32_t n) {
    Record("RaiseEnsureVisible(" + N(region.KeyIndex()) + "," + N(n) + ")");
}
void RecordingControl::RaiseExpandAll(SuperNodes& region) {
    Record("RaiseExpandAll(" + N(region.KeyIndex()) + ")");
}
void RecordingControl::RaiseCollapseAll(SuperNodes& region) {
    Record("RaiseCollapseAll(" + N(region.KeyIndex()) + ")");
}
void RecordingControl::RaiseExpand(SuperNodes& region, int32_t nodeIndex) {
    Record("RaiseExpand(" + N(region.KeyIndex()) + "," + N(nodeIndex) + ")");
}

void RecordingControl::RaiseExpandAllFirstLevelNodes(SuperNodes& region) {
    Record("RaiseExpandAllFirstLevelNodes(" + N(region.KeyIndex()) + ")");
}

void RecordingControl::RaiseSubItemTextFormatting(SuperNodes& region, int32_t nodeIndex,
                                                  std::u16string_view colKey, int32_t colIndex,
                                                  std::u16string& text) {
    Record("RaiseSubItemTextFormatting(" + N(region.KeyIndex()) + "," + N(nodeIndex) + "," + N(colIndex) +
           ")");
    if (OnSubItemTextFormatting)
        OnSubItemTextFormatting(nodeIndex, colKey, text);
}

void RecordingControl::DrawScrollBar(uint64_t hDC, ScrollBarState& bar, int32_t flag, bool hideThumb) {
    Record("DrawScrollBar(" + std::to_string(hDC) + "," + N(flag) + "," + (hideThumb ? "hide" : "show") +
           ")");
    drawnBars.push_back(bar);
}

// Estimates wrapping by character count instead of by words, which keeps heights predictable in
// tests. With a width of 100 and an "x" 8 wide, 12 characters fit on a line, so 25 characters take
// 3 lines.
int32_t RecordingControl::MeasureWrappedTextHeight(const ControlFont& font, std::u16string_view text,
                                                   int32_t width) {
    Record("MeasureWrappedTextHeight(" + N(width) + ")");
    int32_t perLine = std::max(1, width / std::max(1, Measurer.Width(font, u"x")));
    int32_t lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(u"\r\n", start);
        std::size_t len = (end == std::u16string_view::npos ? text.size() : end) - start;
        // Rounds up, and an empty paragraph still counts as one line.
        lines += std::max<int32_t>(1, static_cast<int32_t>((len + perLine - 1) / perLine));
        if (end == std::u16string_view::npos)
            break;
        start = end + 2;
    }
    return lines * WrappedLineHeight;
}

void RecordingControl::SetMainVertScrollValue(int32_t value) {
    Record("SetMainVertScrollValue(" + N(value) + ")");
    // Writes the value through to the main store, so the bar and ScrollY agree as they would with
    // a live scroll bar.
    main_->SetScrollY(value);
}

// Not noted as a call, unlike the wrapped measurement.
int32_t RecordingControl::MeasureTextWidth(const ControlFont& font, std::u16string_view text) {
    return Measurer.Width(font, text);
}

} // namespace tavorin::testing
