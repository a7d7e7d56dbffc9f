// The visible-row list: its search, the insertion and removal primitives, the
// rows of nested regions in the main store's list, the count properties and
// the lookups of nodes by key, parameter, tag and row number.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>

#include "platform/base/Text.h"

namespace tavorin {

// Binary search that relies on the order of the list: main rows (RegionKey 0) rise by node index,
// and the rows of a nested region stand right behind their owner's row. Returns 0 when the node
// has no row of its own.
int32_t SuperNodes::GetStandingIndexByNodeIndex(int32_t n) const {
    if (visible_.Count < 1)
        return 0;
    int32_t lo = 1, hi = visible_.Count;
    for (;;) {
        const StandingRow& a = visible_.List[lo];
        if (a.RegionKey == 0 && a.Row == n)
            return lo;
        const StandingRow& b = visible_.List[hi];
        if (b.RegionKey == 0 && b.Row == n)
            return hi;
        // Both ends were compared above, so with no entry between them the node is not listed.
        if (hi - lo < 2)
            return 0;
        int32_t mid = lo + (hi - lo) / 2;
        const StandingRow& m = visible_.List[mid];
        if (m.RegionKey == 0) {
            if (m.Row <= n)
                lo = mid;
            else
                hi = mid;
        } else {
            // A region row of node n itself sends the search upwards, because the owner's row
            // stands before its region. With nodes 1 and 2, three region rows of 2, then node 5, a
            // search for 2 probes entry 3 (owner 2), takes it as hi, then probes entry 2 and finds
            // it.
            if (m.OwnerNodeIndex < n)
                lo = mid;
            else
                hi = mid;
        }
    }
}

// For a row of a nested region this is the row number within the region, not a node index of this
// store; GetStandingRowRegionKey tells the two apart.
int32_t SuperNodes::NodeIndexFromStandingIndex(int32_t i) const {
    return i >= 1 && i <= visible_.Count ? visible_.List[i].Row : 0;
}
int32_t SuperNodes::GetStandingRowRegionKey(int32_t i) const {
    return i >= 1 && i <= visible_.Count ? visible_.List[i].RegionKey : 0;
}
int32_t SuperNodes::GetStandingRowOwnerIndex(int32_t i) const {
    return i >= 1 && i <= visible_.Count ? visible_.List[i].OwnerNodeIndex : 0;
}
StandingRow SuperNodes::GetStandingRow(int32_t i) const {
    return i >= 1 && i <= visible_.Count ? visible_.List[i] : StandingRow{};
}

// The rows go behind entry a: 0 puts them in front of the list, visible_.Count at its end. Any
// other position outside the list changes nothing.
void SuperNodes::InsertStandingRows(const std::vector<StandingRow>& rows, int32_t a) {
    int32_t c = static_cast<int32_t>(rows.size());
    if (c == 0 || a < 0 || a > visible_.Count)
        return;
    GrowStanding(visible_.Count + c);
    // Entries a+1 .. StandingRows move c places down.
    visible_.List.Insert(a, rows, visible_.Count);
    visible_.Count += c;
}

void SuperNodes::ShiftStandingRefsFrom(int32_t from, int32_t d) {
    if (from <= 1)
        visible_.List.ShiftAllRefs(d); // every entry: each takes it over when next reached
    else if (from <= visible_.Count)
        visible_.List.ShiftRefsFrom(from, d); // the rest of the entries (those after the last are blank)
}

void SuperNodes::InsertStandingRow(const StandingRow& row, int32_t a) {
    InsertStandingRows(std::vector<StandingRow>{row}, a);
}

// Here b is a number of rows, not the last entry. A run past the end is cut: with 10 entries, a =
// 8 and b = 5 removes the 3 entries 8 to 10.
void SuperNodes::RemoveStandingRows(int32_t a, int32_t b) {
    if (a < 1 || b < 1 || a > visible_.Count)
        return;
    if (a + b - 1 > visible_.Count)
        b = visible_.Count - a + 1;
    visible_.List.Erase(a, b, visible_.Count);
    visible_.Count -= b;
}

// Takes the node's row together with the region rows behind it. These are recognised by the node's
// present region key, so the key must still be set when this is called, or they stay in the list.
void SuperNodes::RemoveNodeStandingRows(int32_t n) {
    int32_t s = GetStandingIndexByNodeIndex(n);
    if (s < 1)
        return;
    int32_t count = 1;
    int32_t k = Node_SubNodesKeyIndex(n);
    if (k > 0)
        while (s + count <= visible_.Count && visible_.List[s + count].RegionKey == k)
            ++count;
    RemoveStandingRows(s, count);
}

// The range includes the region's top and bottom marker rows; both results are 0 when the node is
// not listed or no row of its region follows it.
void SuperNodes::GetRegionStandingRange(int32_t n, int32_t& first, int32_t& last) const {
    first = 0;
    last = 0;
    int32_t k = Node_SubNodesKeyIndex(n);
    if (k <= 0)
        return;
    int32_t s = GetStandingIndexByNodeIndex(n);
    if (s < 1)
        return;
    if (s + 1 <= visible_.Count && visible_.List[s + 1].RegionKey == k) {
        first = s + 1;
        last = first;
        while (last + 1 <= visible_.Count && visible_.List[last + 1].RegionKey == k)
            ++last;
    }
}

// Walks up from i past the rows owned by o and gives the first entry that is not one of them, or 0
// when the front is reached. Main rows have owner 0, so o should be a real node index.
int32_t SuperNodes::GetStandingIndexAboveRegion(int32_t i, int32_t o) const {
    if (i < 1)
        return i;
    if (i > visible_.Count)
        return 0;
    while (i >= 1 && visible_.List[i].OwnerNodeIndex == o)
        --i;
    return i;
}

// Runs on the nested store but edits the main store's list, bringing the number of rows under the
// owner node to what this store wants to show.
void SuperNodes::FitRegionStandingRows() {
    auto control = Control();
    if (!control || control->SimplifiedSubNodesMode() != 0)
        return;
    int32_t o = ParentNodeIndex();
    if (o <= 0)
        return;
    SuperNodes* main = control->MainNodes();
    if (!main || main == this || !main->Node_SubNodesVisible(o))
        return;
    int32_t want = displayedRowsCount_ + header_.RowsCount + bottomRowsCount_;
    int32_t first = 0, last = 0;
    main->GetRegionStandingRange(o, first, last);
    int32_t key = KeyIndex();
    if (first != 0) {
        // The two marker rows are not counted: a range of 5 to 9 holds 3 rows.
        int32_t have = last - first - 1;
        if (want < have) {
            // Rows leave from just above the bottom marker, so those left are still numbered from
            // 1. With the range 5 to 9 and one row wanted, entries 7 and 8 go.
            main->RemoveStandingRows(last - (have - want), have - want);
        } else if (want > have) {
            std::vector<StandingRow> rows;
            for (int32_t r = have + 1; r <= want; ++r)
                rows.push_back(StandingRow{key, r, o});
            main->InsertStandingRows(rows, last - 1);
        }
    } else {
        // A region without rows yet is put straight behind its owner, where the searches above
        // expect it; an owner that is not listed gets none.
        int32_t d = main->GetStandingIndexByNodeIndex(o);
        if (d < 1)
            return;
        std::vector<StandingRow> rows;
        rows.push_back(StandingRow{key, RegionTopMarkerRow, o});
        for (int32_t r = 1; r <= want; ++r)
            rows.push_back(StandingRow{key, r, o});
        rows.push_back(StandingRow{key, RegionBottomMarkerRow, o});
        main->InsertStandingRows(rows, d);
    }
}

void SuperNodes::SetDisplayedRowsCount(int32_t value) {
    displayedRowsCount_ = value < 2 ? 2 : value;
    FitRegionStandingRows();
}

void SuperNodes::SetBottomRowsCount(int32_t value) {
    bottomRowsCount_ = value < 0 ? 0 : value;
    FitRegionStandingRows();
}

// --- lookups -------------------------------------------------------------------------

int32_t SuperNodes::FindNodeLinear(int32_t lBeginIndex, bool up,
                                   const std::function<bool(const NodeCore&)>& match) const {
    // Up means towards higher indices. The start itself is tested, and one outside the nodes is
    // moved to the nearer end only if the search then runs into them; otherwise the result is 0.
    if (up) {
        for (int32_t i = std::max(lBeginIndex, 1); i <= records_.Count; ++i)
            if (match(records_.Table[i]))
                return i;
    } else {
        for (int32_t i = std::min(lBeginIndex, records_.Count); i >= 1; --i)
            if (match(records_.Table[i]))
                return i;
    }
    return 0;
}

// --- the key lookup -------------------------------------------------------------------

bool SuperNodes::KeyListsUsable() const {
    if (keys_.Built && keys_.Generation != records_.Table.Generation()) {
        // Blocks were freed: the lists must not be read any more.
        keys_.Lists.Clear();
        keys_.Built = false;
    }
    return keys_.Built;
}

void SuperNodes::KeysRewritten() {
    keys_.Lists.Clear();
    keys_.Built = false;
}

// Lists node n's block under its present key (once per key).
void SuperNodes::ListKey(int32_t n) const {
    NodeRow& row = const_cast<NodeTable&>(records_.Table).Row(n);
    if (row.ListedRound == keys_.Round) {
        if (row.ListedFrom == row.Node.Key)
            return;
        // A change of letter case alone keeps the entry, as the lists ignore case, but ListedFrom
        // must still follow, since the lookup passes over rows whose key differs from it.
        const bool sameList = tavorin::KeyIndex::FoldedEqual(row.ListedFrom, row.Node.Key);
        row.ListedFrom = row.Node.Key;
        if (sameList)
            return;
        ++keys_.Stale; // the entry under its former key stays behind
    }
    keys_.Lists.Add(row.Node.Key, &row);
    row.ListedRound = keys_.Round;
    row.ListedFrom = row.Node.Key;
}

void SuperNodes::BuildKeyLists() const {
    keys_.Lists.Clear();
    keys_.Stale = 0;
    // A new round outdates the marks left in the rows; without it ListKey would take them as
    // already listed and the cleared lists would stay empty.
    ++keys_.Round;
    keys_.Generation = records_.Table.Generation();
    keys_.Built = true;
    keys_.Lists.Reserve(
        static_cast<std::size_t>(std::max(records_.Count, std::min(NodeCapacity(), 1 << 20))));
    for (int32_t i = 1; i <= records_.Count; ++i)
        ListKey(i);
}

// Nothing to do while the lists are not built: the next lookup builds them from the keys as they
// then are.
void SuperNodes::KeyWritten(int32_t n) {
    if (!KeyListsUsable() || !IsNode(n))
        return;
    ListKey(n);
    // Too many left-behind entries slow the lookups, so the lists are dropped and built anew on
    // demand: with 100 nodes, at the 265th.
    if (keys_.Stale > 2 * static_cast<int64_t>(records_.Count) + 64)
        KeysRewritten();
}

// Finds the match nearest to the start in the given direction, ignoring case. The lists hold rows
// rather than indices, so each row's present position is asked for here.
int32_t SuperNodes::GetNodeIndexByNodeKey(const Str& sNodeKey, int32_t lBeginIndex, bool up) const {
    if (!KeyListsUsable())
        BuildKeyLists();
    const tavorin::KeyIndex::Entry* list = keys_.Lists.Find(sNodeKey);
    if (!list)
        return 0;
    const int32_t from = up ? std::max(lBeginIndex, 1) : std::min(lBeginIndex, records_.Count);
    int32_t best = 0;
    auto consider = [&](const NodeRow* row) {
        const int32_t i = records_.Table.PositionOf(*row);
        // Entries of blocks that left the nodes, moved to another key or were
        // listed twice are passed over.
        if (i < 1 || i > records_.Count || records_.Table.Block(i) != row ||
            !tavorin::KeyIndex::FoldedEqual(row->ListedFrom, sNodeKey))
            return;
        // A key written without the lists hearing of it is not taken for the one listed.
        if (row->Node.Key != row->ListedFrom)
            return;
        // Entries come in no particular node order, so every one is weighed. From 5, with matches
        // at 9, 3 and 7, up gives 7 and down gives 3.
        if (up ? (i >= from && (best == 0 || i < best)) : (i <= from && i > best))
            best = i;
    };
    consider(list->First);
    for (const NodeRow* row : list->More)
        consider(row);
    return best;
}

int32_t SuperNodes::GetNodeIndexByNodeParameter(const Str& s, int32_t lBeginIndex, bool up) const {
    Str want = base::UCase(s);
    return FindNodeLinear(lBeginIndex, up,
                          [&](const NodeCore& n) { return base::UCase(n.Get<&NodeRecord::Parameter>()) == want; });
}
int32_t SuperNodes::GetNodeIndexByNodeTagString(const Str& s, int32_t lBeginIndex, bool up) const {
    Str want = base::UCase(s);
    return FindNodeLinear(lBeginIndex, up,
                          [&](const NodeCore& n) { return base::UCase(n.Get<&NodeRecord::TagString>()) == want; });
}
int32_t SuperNodes::GetNodeIndexByNodeTagStringSpe(const Str& s, int32_t lBeginIndex, bool up) const {
    Str want = base::UCase(s);
    return FindNodeLinear(lBeginIndex, up,
                          [&](const NodeCore& n) { return base::UCase(n.Get<&NodeRecord::TagStringSpe>()) == want; });
}
int32_t SuperNodes::GetNodeIndexByNodeTagLongSpe(int32_t v, int32_t lBeginIndex, bool up) const {
    return FindNodeLinear(lBeginIndex, up, [v](const NodeCore& n) { return n.Get<&NodeRecord::TagLongSpe>() == v; });
}
int32_t SuperNodes::GetNodeIndexByNodeRowID(int32_t v, int32_t lBeginIndex, bool up) const {
    return FindNodeLinear(lBeginIndex, up, [v](const NodeCore& n) { return n.RowID == v; });
}

} // namespace tavorin
