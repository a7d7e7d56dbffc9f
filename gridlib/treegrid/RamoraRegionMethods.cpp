// The members that act on whole regions: the selected nodes with the
// multi-selected block, removing them, growing the block over audit levels,
// expanding and collapsing every region, deleting all nested regions and
// aligning the nested regions to their owner rows.
#include <algorithm>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

// The node of standing row s of a region: the owner node for a row of a
// nested region shown inside it, else the node on the row.
int32_t NodeOfStandingRow(const SuperNodes& nodes, int32_t s) {
    const int32_t owner = nodes.GetStandingRowOwnerIndex(s);
    return owner != 0 ? owner : nodes.NodeIndexFromStandingIndex(s);
}

// The standing row that shows node n: its own, or for a hidden node that of
// the nearest shown node before it (its collapsed ancestor).
int32_t StandingRowShowing(const SuperNodes& nodes, int32_t n) {
    // If nodes 8 and 9 are hidden under the collapsed node 7, asking for 9 steps back to 7 and
    // returns its row. The result is 0 when no row is found, also for an index below 1.
    for (int32_t i = n; i >= 1; --i)
        if (int32_t s = nodes.GetStandingIndexByNodeIndex(i); s > 0)
            return s;
    return 0;
}

} // namespace

// Turns the stored block, kept as standing rows, into a range of node indexes. It returns null and
// leaves first and last untouched when there is no block or its region is gone.
SuperNodes* Ramora::BlockRegion(int32_t& first, int32_t& last) const {
    if (multiSelectedNodesKeyIndex_ < 0 || multiSelectedFromStandingIndex_ <= 0 ||
        multiSelectedToStandingIndex_ <= 0)
        return nullptr;
    SuperNodes* region = GetNodesByKeyIndex(multiSelectedNodesKeyIndex_);
    if (!region)
        return nullptr;
    // The block may have been drawn upwards: from row 9 to row 4 becomes 4 to 9.
    const int32_t lo = std::min(multiSelectedFromStandingIndex_, multiSelectedToStandingIndex_);
    const int32_t hi = std::max(multiSelectedFromStandingIndex_, multiSelectedToStandingIndex_);
    first = NodeOfStandingRow(*region, lo);
    last = NodeOfStandingRow(*region, hi);
    return region;
}

// A block replaces the single selected node in the result, but without a selected node the list is
// empty even if a block is stored. The key index returned tells which region the nodes belong to.
std::vector<std::shared_ptr<SuperNode>> Ramora::SelectedNodes(int32_t& retParentNodesKeyIndex) const {
    std::vector<std::shared_ptr<SuperNode>> out;
    if (!selectedNode_) {
        retParentNodesKeyIndex = RamoraNoIndex;
        return out;
    }
    retParentNodesKeyIndex = selectedNode_->ParentNodesKeyIndex();
    if (SuperNodes* region = GetNodesByKeyIndex(retParentNodesKeyIndex))
        if (std::shared_ptr<SuperNode> n = region->Nodes(selectedNode_->Index()))
            out.push_back(std::move(n));
    if (multiSelectedNodesKeyIndex_ < 0)
        return out;
    retParentNodesKeyIndex = multiSelectedNodesKeyIndex_;
    int32_t first = 0, last = 0;
    SuperNodes* block = BlockRegion(first, last);
    if (!block)
        return out;
    out.clear();
    // The walk goes over node indexes, not rows, so nodes hidden under a collapsed node between
    // the two ends are included.
    for (int32_t i = first; i <= last; ++i)
        if (std::shared_ptr<SuperNode> n = block->Nodes(i))
            out.push_back(std::move(n));
    return out;
}

// Removes either the one selected node or the whole block. In both cases BeforeRemoveSelectedNodes
// is raised first, with the key of the region concerned.
void Ramora::RemoveSelectedNodes() {
    int32_t key = 0;
    const std::size_t selected = SelectedNodes(key).size();
    if (selected == 1 || multiSelectedNodesKeyIndex_ < 0) {
        if (!selectedNode_)
            return;
        SuperNodes* region = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex());
        if (!region)
            return;
        // Read before the event, so a handler that moves the selection does not change which index
        // is removed.
        const int32_t index = selectedNode_->Index();
        BeforeRemoveSelectedNodes(region->KeyIndex());
        region->Remove(index);
        return;
    }
    int32_t first = 0, last = 0;
    SuperNodes* block = BlockRegion(first, last);
    if (!block)
        return;
    BeforeRemoveSelectedNodes(multiSelectedNodesKeyIndex_);
    // The handler may have changed the store or the block.
    block = BlockRegion(first, last);
    if (!block)
        return;
    // Collects only the top node of each subtree, relying on Remove to take the descendants along.
    // For a block 3 to 8 where 3 reaches down to 5, 6 stands alone and 7 reaches to 9, the roots
    // are 3, 6 and 7.
    std::vector<int32_t> roots;
    for (int32_t i = first; i >= 1 && i <= last && i <= block->Count();
         i = block->GetYoungestDescendantIndex(i) + 1)
        roots.push_back(i);
    // Removal runs from the last root to the first, so the indexes of the roots still waiting do
    // not shift.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        block->Remove(*it);
}

// Grows the block upwards to a node with audit number 0 and downwards to one with iMaxAuditNo,
// stopping at the first and last node of the region. With audit numbers 0, 1, 2, 3, 0, a block on
// node 3 and a maximum of 3, it becomes nodes 1 to 4. An end that already fits stays where it is.
void Ramora::ExpandSelectedNodesByAudit(int16_t iMaxAuditNo) {
    int32_t lo = 0, hi = 0;
    SuperNodes* region = BlockRegion(lo, hi);
    if (!region || lo < 1 || hi < 1)
        return;
    const int32_t count = region->Count();
    while (lo > 1 && region->Node_AuditNo(lo) != 0)
        --lo;
    while (hi < count && region->Node_AuditNo(hi) != iMaxAuditNo)
        ++hi;
    // The block is stored as standing rows, so the indexes are converted back; an end hidden by a
    // collapse is represented by its collapsed ancestor.
    multiSelectedFromStandingIndex_ = StandingRowShowing(*region, lo);
    multiSelectedToStandingIndex_ = StandingRowShowing(*region, hi);
}

// A key of 0 expands the main nodes only, a negative key the main nodes and every nested region,
// and a positive key just that nested region.
void Ramora::ExpandAll(int32_t lNodesKeyIndex) {
    NotifyEdittingDone(false, false);
    int32_t all = 0;
    // The block is kept as standing rows, which expanding renumbers, so it is dropped first. The
    // zero passed in clears it whichever region it belongs to.
    ClearMultiSelectedArea(all);
    if (lNodesKeyIndex <= 0) {
        mainNodes_->ExpandAll();
        if (lNodesKeyIndex < 0 && subNodesRegions_)
            for (const std::shared_ptr<SuperNodes>& nested : subNodesRegions_->NewEnum())
                nested->ExpandAll();
    } else if (SuperNodes* nested = SubNodesRegion(lNodesKeyIndex)) {
        nested->ExpandAll();
    }
}

// Reads the key as ExpandAll does, and for the same reason finishes editing and drops the block
// before the rows change.
void Ramora::CollapseAll(int32_t lNodesKeyIndex) {
    NotifyEdittingDone(false, false);
    int32_t all = 0;
    ClearMultiSelectedArea(all);
    if (lNodesKeyIndex <= 0) {
        mainNodes_->CollapseAll();
        if (lNodesKeyIndex < 0 && subNodesRegions_)
            for (const std::shared_ptr<SuperNodes>& nested : subNodesRegions_->NewEnum()) {
                nested->CollapseAll();
                Events().CollapseAll(nested.get());
            }
    } else if (SuperNodes* nested = SubNodesRegion(lNodesKeyIndex)) {
        nested->CollapseAll();
    }
}

// The order matters: the selection moves to an owner in the main nodes while the nested regions
// can still be looked up, then the owners lose their keys, and the stores go last.
void Ramora::DeleteAllSubNodes() {
    NotifyEdittingDone(false, false);
    int32_t all = 0;
    ClearMultiSelectedArea(all);
    SuperNodes& main = *mainNodes_;
    if (selectedNode_) {
        selectedNode_->LetSubNodesKeyIndex_DontUpdateNodes(0);
        // A selection inside a nested region would vanish with it, so it passes to the node that
        // owns the region.
        if (selectedNode_->ParentNodesKeyIndex() > 0)
            if (SuperNodes* nested = SubNodesRegion(selectedNode_->ParentNodesKeyIndex()))
                if (std::shared_ptr<SuperNode> owner = main.Nodes(nested->ParentNodeIndex()))
                    owner->SetSelected(true);
    }
    if (subNodesRegions_)
        for (const std::shared_ptr<SuperNodes>& nested : subNodesRegions_->NewEnum()) {
            // The loop only unlinks owners and removes nothing from the collection it is walking;
            // ClearSubNodesRegions empties that afterwards.
            const int32_t ownerIndex = nested->ParentNodeIndex();
            main.HideSubNodesRegion(ownerIndex);
            if (std::shared_ptr<SuperNode> owner = main.Nodes(ownerIndex)) {
                owner->SetSubNodesKeyIndex(0);
                owner->SetSubNodesVisible(false);
            }
        }
    UpdateSelectedNodePara();
    ClearSubNodesRegions();
}

// Works in two passes: the first measures the anchor of each region, the second stores the
// offsets, so no measurement is taken after an offset has changed. The positions are pixels, the
// stored offsets twips.
void Ramora::AlignNested(const std::vector<SuperNodes*>& regions, int32_t iAlignMethod) {
    SuperNodes& main = *mainNodes_;
    // With a left of 0, a fixed column of 600 twips and a factor of 1/15 this is pixel 40.
    const int32_t gridLeft = base::CLng(factorX_ * (main.Left() + main.GetVisibleFixedColWidth()));
    int32_t colsLeft =
        base::CLng(factorX_ * (main.AllColsWidthBeforeSplit() + main.GetVisibleTreeWidth()) + gridLeft);
    // A tree column that isn't frozen scrolls with the columns, so their left edge moves by the
    // scroll position, which is in pixels here.
    if (!main.IsTreeColFrozen())
        colsLeft -= main.ScrollX();
    const TreeGridGeometry geometry = Geometry();
    std::vector<int32_t> anchors;
    for (SuperNodes* nested : regions) {
        int32_t left = 0, right = 0;
        geometry.GetNodeTextLeftRight(main, nested->ParentNodeIndex(), false, left, right);
        nested->SetRegionGridLeftX(gridLeft);
        nested->SetRegionColsLeftX(colsLeft);
        nested->SetRegionAnchorX(left);
        anchors.push_back(left);
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const int32_t owner = regions[i]->ParentNodeIndex();
        const int32_t anchor = anchors[i];
        // With gridLeft 40, colsLeft 300, an anchor of 100 and a factor of 1/15, left gives (40 -
        // 100 + 1) * 15 = -885, centre gives 0, which is the anchor itself, and right gives 200 *
        // 15 = 3000. An unknown method keeps the stored offset, though the region's three
        // positions have been refreshed.
        switch (iAlignMethod) {
        case xAlignLeft:
            main.SetNode_SubNodesCoordinateX(
                owner, base::CLng((gridLeft - anchor + 1) / static_cast<double>(factorX_)));
            break;
        case xAlignCenter:
            main.SetNode_SubNodesCoordinateX(owner, 0);
            break;
        case xAlignRight:
            main.SetNode_SubNodesCoordinateX(owner,
                                             base::CLng((colsLeft - anchor) / static_cast<double>(factorX_)));
            break;
        default:
            break;
        }
    }
}

// Plain pointers are enough for the list, because the collection keeps the stores alive during the
// call. Without nested regions the list is empty and nothing is stored.
void Ramora::AlignAllSubNodes(int32_t iAlignMethod) {
    std::vector<SuperNodes*> regions;
    if (subNodesRegions_)
        for (const std::shared_ptr<SuperNodes>& nested : subNodesRegions_->NewEnum())
            regions.push_back(nested.get());
    AlignNested(regions, iAlignMethod);
}

void Ramora::AlignSubNodes(SuperNodes& subNodes, int32_t iAlignMethod) {
    AlignNested({&subNodes}, iAlignMethod);
}

} // namespace tavorin
