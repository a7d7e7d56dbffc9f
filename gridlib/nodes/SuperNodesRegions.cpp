// Nested sub-node regions on the owner store's side: creating, finding and
// deleting a node's region through the control, and showing and hiding its
// n + 2 rows (top marker, header, displayed and bottom rows, bottom marker)
// directly below the owner's row.
#include "gridlib/nodes/SuperNodes.h"

namespace tavorin {

// Puts the region's rows into the visible list right after the owner's own row. True means rows
// were inserted; each refusal comes before the flag is set, so a false return changes nothing.
bool SuperNodes::ShowSubNodesRegion(int32_t n) {
    auto control = Control();
    if (!control || !IsNode(n))
        return false;
    const int32_t k = records_.Table[n].SubNodesKeyIndex;
    if (k <= 0 || records_.Table[n].SubNodesVisible)
        return false;
    SuperNodes* region = control->SubNodesRegion(k);
    if (!region)
        return false;
    // The list itself is searched as well as the flag, so a run already standing for this owner is
    // not inserted a second time.
    int32_t first = 0, last = 0;
    GetRegionStandingRange(n, first, last);
    if (first > 0)
        return false;
    // A node hidden under a collapsed parent has no row to hang the region from, so it is refused
    // here.
    const int32_t s = GetStandingIndexByNodeIndex(n);
    if (s < 1)
        return false;
    records_.Table[n].SubNodesVisible = true;
    // With 1 header, 5 displayed and 1 bottom row this gives 7, and 9 entries with the two
    // markers.
    const int32_t rows = region->HeaderRowsCount() + region->DisplayedRowsCount() + region->BottomRowsCount();
    std::vector<StandingRow> entries;
    entries.reserve(static_cast<std::size_t>(rows) + 2);
    entries.push_back(StandingRow{k, RegionTopMarkerRow, n});
    for (int32_t r = 1; r <= rows; ++r)
        entries.push_back(StandingRow{k, r, n});
    entries.push_back(StandingRow{k, RegionBottomMarkerRow, n});
    // The entries go in after entry s: with s = 4, nine of them take places 5 to 13 and the later
    // rows move down.
    InsertStandingRows(entries, s);
    return true;
}

bool SuperNodes::HideSubNodesRegion(int32_t n) {
    if (!IsNode(n) || records_.Table[n].SubNodesKeyIndex <= 0 || !records_.Table[n].SubNodesVisible)
        return false;
    int32_t first = 0, last = 0;
    GetRegionStandingRange(n, first, last);
    if (first > 0 && last >= first)
        RemoveStandingRows(first, last - first + 1);
    // The flag is cleared even when no rows were found, so true reports a change of state and not
    // necessarily removed rows.
    records_.Table[n].SubNodesVisible = false;
    return true;
}

void SuperNodes::LetSubNodesVisible(int32_t n, bool value) {
    if (!IsNode(n))
        return;
    // Only the main store of a control shows regions; elsewhere (a free
    // store too) not even the flag changes.
    auto control = Control();
    if (!control || KeyIndex() != 0)
        return;
    if (records_.Table[n].SubNodesKeyIndex <= 0 || records_.Table[n].SubNodesVisible == value)
        return;
    // In simplified mode the flag alone changes and the visible list gets no region rows.
    if (control->SimplifiedSubNodesMode() != 0) {
        records_.Table[n].SubNodesVisible = value;
        return;
    }
    if (value) {
        ShowSubNodesRegion(n);
        return;
    }
    HideSubNodesRegion(n);
    // Hiding keeps the key, so the region can still be looked up. A selection inside it would now
    // be out of sight, so it is cleared there and handed to the owner node.
    if (SuperNodes* region = control->SubNodesRegion(records_.Table[n].SubNodesKeyIndex)) {
        if (region->GetSelectedNodeIndex() > 0) {
            region->SetSelectedNodeIndex(0);
            SetNode_Selected(n, true);
        }
    }
}

SuperNodes* SuperNodes::Node_AddSubNodes(int32_t lIndex, int32_t lPreDefinedRows, int32_t lCols,
                                         int32_t lDisplayedRowsCount) {
    auto control = Control();
    if (!control || KeyIndex() != 0 || !IsNode(lIndex) || records_.Table[lIndex].SubNodesKeyIndex != 0)
        return nullptr;
    SuperNodes* store = control->AddSubNodes(lIndex, lPreDefinedRows, lCols, lDisplayedRowsCount);
    // The key stays 0 when the control returns no store, so the node can be tried again; a nonzero
    // key bars a second region.
    if (store)
        records_.Table[lIndex].SubNodesKeyIndex = store->KeyIndex();
    return store;
}

SuperNodes* SuperNodes::Node_SubNodes(int32_t lIndex) const {
    return SubNodesStore(lIndex);
}

void SuperNodes::Node_DeleteSubNodes(int32_t lIndex) {
    auto control = Control();
    if (!control || !IsNode(lIndex) || records_.Table[lIndex].SubNodesKeyIndex < 1)
        return;
    control->DeleteSubNodes(lIndex);
    if (!IsNode(lIndex))
        return;
    // Hiding has to come before the key is cleared: HideSubNodesRegion and LetSubNodesVisible both
    // return at once for a node whose key is 0, and the region's rows would stay in the list.
    SetNode_SubNodesVisible(lIndex, false);
    records_.Table[lIndex].SubNodesKeyIndex = 0;
}

} // namespace tavorin
