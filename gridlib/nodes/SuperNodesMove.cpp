// Moving nodes with their subtrees: up and down among their siblings, one
// level out and one level in, singly (with the selection events) and as runs
// of siblings (the control's multi-node moves).
//
// Every move is carried out as a new pre-order of the records plus, for the
// moves across levels, a new parent for the moved nodes; ApplyNodeOrder then
// moves the records with their cells, rebuilds the tree links and levels from
// the parents, carries the visible rows (own rows with the nested runs below
// them) to their nodes' new places and gives each nested store its owner's new
// index.
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <numeric>

namespace tavorin {

SuperNodes::ReorderedNodes SuperNodes::ApplyNodeOrder(std::span<const int32_t> order,
                                                      std::span<const int32_t> parentOf, bool keepStanding,
                                                      std::pmr::memory_resource* scratch) {
    if (!scratch)
        scratch = std::pmr::get_default_resource();
    // order[k] is the old index of the record that goes to k (k = 1 .. records_.Count);
    // parentOf[old] the old index of that record's parent (0 for the top level).
    const int32_t n = records_.Count;
    std::pmr::vector<int32_t> newOf(static_cast<std::size_t>(n) + 1, 0, scratch);
    for (int32_t k = 1; k <= n; ++k)
        newOf[order[k]] = k;

    // The links, levels and child counts by new index, worked out before any
    // record is reached, so that the records are then written in the order
    // they lie in and not in the new one (on a large store each reach in the
    // new order is a fetch from memory).
    struct Links {
        int32_t parent, previous, next, children;
        int16_t level;
    };
    std::pmr::vector<Links> links(static_cast<std::size_t>(n) + 1, scratch);
    std::pmr::vector<int32_t> lastChild(static_cast<std::size_t>(n) + 1, 0, scratch);
    int32_t lastTop = 0;
    const NodeTable& nodes = records_.Table;
    for (int32_t k = 1; k <= n; ++k) {
        if (k + 12 <= n)
            __builtin_prefetch(&parentOf[static_cast<std::size_t>(order[k + 12])]);
        Links& l = links[static_cast<std::size_t>(k)];
        const int32_t parent = parentOf[order[k]] > 0 ? newOf[parentOf[order[k]]] : 0;
        l.parent = parent;
        // A parent placed after its child (a broken tree) lends the level its record had.
        l.level = parent > 0
                      ? static_cast<int16_t>((parent < k ? links[static_cast<std::size_t>(parent)].level
                                                         : nodes[order[parent]].LevelBase1) +
                                             1)
                      : int16_t{1};
        l.children = 0;
        l.next = 0;
        int32_t& prev = parent > 0 ? lastChild[static_cast<std::size_t>(parent)] : lastTop;
        l.previous = prev;
        if (prev > 0)
            links[static_cast<std::size_t>(prev)].next = k;
        prev = k;
        if (parent > 0)
            ++links[static_cast<std::size_t>(parent)].children;
    }

    // The records travel with their cells as whole blocks.
    ReorderedNodes seen{std::pmr::vector<bool>(static_cast<std::size_t>(n) + 1, false, scratch), 0,
                        std::pmr::vector<int32_t>(scratch)};
    records_.Table.PermuteRelinking(
        order, newOf, scratch, [&](int32_t k) { __builtin_prefetch(&links[static_cast<std::size_t>(k)]); },
        [&](int32_t k, NodeCore& node) {
            const Links& l = links[static_cast<std::size_t>(k)];
            node.ParentIndex = l.parent;
            node.LevelBase1 = l.level;
            node.Children = l.children;
            node.NextIndex = l.next;
            node.PreviousIndex = l.previous;
            seen.visible[static_cast<std::size_t>(k)] = node.Visible;
            if (node.Selected && (seen.firstSelected == 0 || k < seen.firstSelected))
                seen.firstSelected = k;
            if (node.SubNodesKeyIndex > 0)
                seen.nested.push_back(k);
        });
    std::sort(seen.nested.begin(), seen.nested.end());

    if (IsNode(selection_.NodeIndex)) {
        selection_.NodeIndex = newOf[selection_.NodeIndex];
        if (selection_.Node)
            selection_.Node->SetIndex(selection_.NodeIndex);
    }
    if (auto control = Control()) {
        for (const int32_t k : seen.nested)
            if (SuperNodes* nested = control->SubNodesRegion(records_.Table[k].SubNodesKeyIndex))
                nested->SetParentNodeIndex(k);
    }

    if (!keepStanding)
        return seen;
    // The visible rows: each own row with the nested run below it travels to
    // its node's new place; the set of rows does not change.
    struct Segment {
        int32_t key;
        int32_t begin, end; // entries begin .. end - 1 of the old list
    };
    std::vector<Segment> segments;
    auto mapped = [&](int32_t i) { return i >= 1 && i <= n ? newOf[i] : i; };
    for (int32_t e = 1; e <= visible_.Count; ++e) {
        StandingRow& s = visible_.List[e];
        if (s.RegionKey == 0) {
            s.Row = mapped(s.Row);
            segments.push_back({s.Row, e, e + 1});
        } else {
            s.OwnerNodeIndex = mapped(s.OwnerNodeIndex);
            if (!segments.empty() && segments.back().end == e && segments.back().key == s.OwnerNodeIndex)
                ++segments.back().end;
            else
                segments.push_back({s.OwnerNodeIndex, e, e + 1});
        }
    }
    // In the order of their keys, those of one key as they came: by counting
    // where the keys are node indexes (they always are but for a broken list).
    std::vector<StandingRow> rows;
    const bool counted = std::all_of(segments.begin(), segments.end(),
                                     [n](const Segment& seg) { return seg.key >= 0 && seg.key <= n; });
    if (counted) {
        std::vector<int32_t> at(static_cast<std::size_t>(n) + 2, 0);
        for (const Segment& seg : segments)
            at[static_cast<std::size_t>(seg.key) + 1] += seg.end - seg.begin;
        for (std::size_t k = 1; k < at.size(); ++k)
            at[k] += at[k - 1];
        rows.resize(static_cast<std::size_t>(visible_.Count));
        for (const Segment& seg : segments)
            for (int32_t e = seg.begin; e < seg.end; ++e)
                rows[static_cast<std::size_t>(at[static_cast<std::size_t>(seg.key)]++)] = visible_.List[e];
    } else {
        std::stable_sort(segments.begin(), segments.end(),
                         [](const Segment& a, const Segment& b) { return a.key < b.key; });
        rows.reserve(static_cast<std::size_t>(visible_.Count));
        for (const Segment& seg : segments)
            for (int32_t e = seg.begin; e < seg.end; ++e)
                rows.push_back(visible_.List[e]);
    }
    for (int32_t e = 1; e <= visible_.Count; ++e)
        visible_.List[e] = rows[static_cast<std::size_t>(e - 1)];
    return seen;
}

namespace {

// The identity order and the present parents, to be edited by a move.
void PresentOrder(const SuperNodes& s, std::vector<int32_t>& order, std::vector<int32_t>& parentOf) {
    order.resize(static_cast<std::size_t>(s.Rows()) + 1);
    std::iota(order.begin(), order.end(), 0);
    parentOf.assign(static_cast<std::size_t>(s.Rows()) + 1, 0);
    for (int32_t i = 1; i <= s.Rows(); ++i)
        parentOf[i] = s.Node_ParentIndex(i);
}

// True when e is a itself or a later sibling of a: the run a .. e (with the
// subtrees of its nodes) is then one contiguous block of whole subtrees.
bool IsSiblingRun(const SuperNodes& s, int32_t a, int32_t e) {
    for (int32_t i = a; i >= 1 && i <= s.Rows(); i = s.Node_NextIndex(i) > i ? s.Node_NextIndex(i) : 0)
        if (i == e)
            return true;
    return false;
}

// The blocks first1 .. last1 and last1 + 1 .. last2 exchange places.
void SwapBlocks(std::vector<int32_t>& order, int32_t first1, int32_t last1, int32_t last2) {
    std::rotate(order.begin() + first1, order.begin() + last1 + 1, order.begin() + last2 + 1);
}

} // namespace

// The first entry of the visible-row list that belongs to `node` or a later node.
int32_t SuperNodes::FirstStandingAtOrAfter(int32_t node) const {
    int32_t lo = 1, hi = visible_.Count + 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const StandingRow& e = visible_.List[mid];
        if ((e.RegionKey == 0 ? e.Row : e.OwnerNodeIndex) < node)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The moved nodes from .. to (whole subtrees) take their display state from
// their new place: each is shown exactly when its parent is shown and
// expanded. Rows come and go accordingly; a node that goes out of view takes
// the rows of its nested region with it.
void SuperNodes::TakeVisibilityFromPlace(int32_t from, int32_t to) {
    from = std::max(from, 1);
    to = std::min(to, records_.Count);
    bool changed = false;
    for (int32_t d = from; d <= to && !changed; ++d) {
        const int32_t p = records_.Table[d].ParentIndex;
        const bool want = p <= 0 || (records_.Table[p].Visible && records_.Table[p].Expanded);
        changed = want != records_.Table[d].Visible;
    }
    if (!changed)
        return;
    const int32_t s1 = FirstStandingAtOrAfter(from), s2 = FirstStandingAtOrAfter(to + 1);
    std::vector<StandingRow> rows;
    rows.reserve(static_cast<std::size_t>(std::max(s2 - s1, 0) + (to - from) + 1));
    int32_t e = s1;
    for (int32_t d = from; d <= to; ++d) {
        // The entries the node has now: its own row and the run of its nested region.
        const int32_t begin = e;
        while (e < s2) {
            const StandingRow& r = visible_.List[e];
            if ((r.RegionKey == 0 ? r.Row : r.OwnerNodeIndex) != d)
                break;
            ++e;
        }
        NodeCore& node = records_.Table[d];
        const int32_t p = node.ParentIndex;
        node.Visible = p <= 0 || (records_.Table[p].Visible && records_.Table[p].Expanded);
        if (!node.Visible) {
            if (node.SubNodesKeyIndex > 0)
                node.SubNodesVisible = false;
            continue;
        }
        rows.push_back(StandingRow{0, d, 0});
        for (int32_t k = begin; k < e; ++k)
            if (visible_.List[k].RegionKey != 0)
                rows.push_back(visible_.List[k]);
    }
    RemoveStandingRows(s1, s2 - s1);
    InsertStandingRows(rows, s1 - 1);
}

int32_t SuperNodes::IndentTwips(GridControlLink& control) const {
    float fx = control.GetFactorX();
    return fx != 0 ? base::CLng(18.0 / fx) : 0;
}

void SuperNodes::ShiftNestedRegions(GridControlLink& control, int32_t from, int32_t to, int32_t dx) {
    for (int32_t i = std::max(from, 1); i <= to && i <= records_.Count; ++i) {
        if (records_.Table[i].SubNodesKeyIndex <= 0)
            continue;
        SuperNodes* nested = control.SubNodesRegion(records_.Table[i].SubNodesKeyIndex);
        if (!nested)
            continue;
        nested->SetRegionOriginX(nested->RegionOriginX() + dx);
        if (dx > 0) {
            float fx = control.GetFactorX();
            int32_t px = fx != 0 ? base::CLng(20.0 / fx) : 0;
            control.UpdateSubNodesRegionsMaxRight(
                nested->RegionOriginX() + nested->TreeWidth() + nested->AllColsWidthAfterSplit() +
                nested->AllColsWidthBeforeSplit() + nested->FixedColWidth() + px);
        }
    }
}

int32_t SuperNodes::MoveNodeDown(int32_t n) {
    auto control = Control();
    if (!control || !IsNode(n))
        return 0;
    int32_t m = records_.Table[n].NextIndex;
    if (!IsNode(m))
        return 0;
    int32_t yn = GetYoungestDescendantIndex(n), ym = GetYoungestDescendantIndex(m);
    int32_t B = ym - m + 1;
    int32_t selected = selection_.NodeIndex;
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    SwapBlocks(order, n, yn, ym);
    ApplyNodeOrder(order, parentOf);
    if (selected >= n && selected <= ym)
        SetNode_Selected(selection_.NodeIndex, true);
    int32_t zero = 0;
    control->ClearMultiSelectedArea(zero);
    return n + B;
}

int32_t SuperNodes::MoveNodeUp(int32_t n) {
    if (!Control() || !IsNode(n))
        return 0;
    int32_t p = records_.Table[n].PreviousIndex;
    if (!IsNode(p))
        return 0;
    return MoveNodeDown(p) != 0 ? p : 0;
}

int32_t SuperNodes::MoveNodeLeft(int32_t n) {
    auto control = Control();
    if (!control || !IsNode(n))
        return 0;
    int32_t q = records_.Table[n].ParentIndex;
    if (!IsNode(q))
        return 0;
    int32_t g = records_.Table[q].ParentIndex;
    int32_t yn = GetYoungestDescendantIndex(n), yq = GetYoungestDescendantIndex(q);
    int32_t d = n + (yq - yn);
    int32_t selected = selection_.NodeIndex;
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    parentOf[n] = g;
    if (yn < yq)
        SwapBlocks(order, n, yn, yq);
    ApplyNodeOrder(order, parentOf);
    TakeVisibilityFromPlace(d, d + (yn - n));
    ShiftNestedRegions(*control, d, d + (yn - n), -IndentTwips(*control));
    if (selected >= n && selected <= yq)
        SetNode_Selected(selection_.NodeIndex, true);
    if (CheckBoxStyle() > 0) {
        int32_t first = GetFirstChildIndex(q);
        if (first > 0)
            PropagateCheckStatus(first, records_.Table[first].CheckStatus, true);
        PropagateCheckStatus(d, records_.Table[d].CheckStatus, true);
    }
    int32_t zero = 0;
    control->ClearMultiSelectedArea(zero);
    return d;
}

int32_t SuperNodes::MoveNodeRight(int32_t n) {
    auto control = Control();
    if (!control || !IsNode(n))
        return 0;
    int32_t p = records_.Table[n].PreviousIndex;
    if (!IsNode(p))
        return 0;
    SetNode_Expanded(p, true);
    int32_t yn = GetYoungestDescendantIndex(n);
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    parentOf[n] = p;
    ApplyNodeOrder(order, parentOf);
    TakeVisibilityFromPlace(n, yn);
    ShiftNestedRegions(*control, n, yn, IndentTwips(*control));
    if (selection_.NodeIndex >= n && selection_.NodeIndex <= yn)
        SetNode_Selected(selection_.NodeIndex, true);
    if (CheckBoxStyle() > 0)
        PropagateCheckStatus(n, records_.Table[n].CheckStatus, true);
    int32_t zero = 0;
    control->ClearMultiSelectedArea(zero);
    return n;
}

void SuperNodes::MoveToFirstRow() {
    if (records_.Count > 0)
        EnsureNodeVisible(1, false);
}

void SuperNodes::MoveToLastRow() {
    if (records_.Count > 0)
        EnsureNodeVisible(records_.Count, false);
}

// The run's selected node is selected again at its new place without events;
// no other node of the moved blocks keeps a Selected flag.
void SuperNodes::ReselectAfterRunMove(int32_t oldSelected, int32_t from, int32_t to) {
    if (oldSelected < from || oldSelected > to)
        return;
    int32_t now = selection_.NodeIndex;
    for (int32_t i = from; i <= to; ++i)
        if (i != now)
            records_.Table[i].Selected = false;
    selection_.NodeIndex = 0;
    LetNodeSelected_DontRaiseSelectedEvent(now, true, true);
}

// The run's nodes move with their subtrees: the control may pass a run whose
// last node has descendants, and the block then ends at its youngest one.
void SuperNodes::MoveNodesUp(int32_t a, int32_t e) {
    if (!IsNode(a) || !IsNode(e) || !IsSiblingRun(*this, a, e))
        return;
    int32_t p = records_.Table[a].PreviousIndex;
    if (!IsNode(p))
        return;
    int32_t ye = GetYoungestDescendantIndex(e);
    int32_t selected = selection_.NodeIndex;
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    SwapBlocks(order, p, a - 1, ye);
    ApplyNodeOrder(order, parentOf);
    ReselectAfterRunMove(selected, p, ye);
}

void SuperNodes::MoveNodesDown(int32_t a, int32_t e) {
    if (!IsNode(a) || !IsNode(e) || !IsSiblingRun(*this, a, e))
        return;
    int32_t x = records_.Table[e].NextIndex;
    if (!IsNode(x))
        return;
    int32_t yx = GetYoungestDescendantIndex(x);
    int32_t selected = selection_.NodeIndex;
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    SwapBlocks(order, a, x - 1, yx);
    ApplyNodeOrder(order, parentOf);
    ReselectAfterRunMove(selected, a, yx);
}

void SuperNodes::MoveNodesRight(int32_t a, int32_t e) {
    if (!IsNode(a) || !IsNode(e) || !IsSiblingRun(*this, a, e))
        return;
    int32_t p = records_.Table[a].PreviousIndex;
    if (!IsNode(p))
        return;
    auto control = Control();
    if (records_.Table[p].Children > 0 && !records_.Table[p].Expanded) {
        SetNode_Expanded(p, true);
        if (control)
            control->RaiseExpand(*this, p);
    }
    records_.Table[p].Expanded = true;
    int32_t ye = GetYoungestDescendantIndex(e);
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    const int32_t oldParent = parentOf[a];
    for (int32_t i = a; i <= e; ++i)
        if (parentOf[i] == oldParent)
            parentOf[i] = p;
    ApplyNodeOrder(order, parentOf);
    TakeVisibilityFromPlace(a, ye);
    if (control)
        ShiftNestedRegions(*control, a, ye, IndentTwips(*control));
}

int32_t SuperNodes::MoveNodesLeft(int32_t a, int32_t e) {
    auto control = Control();
    if (!control || !IsNode(a) || !IsNode(e) || !IsSiblingRun(*this, a, e))
        return 0;
    int32_t q = records_.Table[a].ParentIndex;
    if (!IsNode(q))
        return 0;
    int32_t g = records_.Table[q].ParentIndex;
    int32_t ye = GetYoungestDescendantIndex(e), yq = GetYoungestDescendantIndex(q);
    int32_t diff = yq - ye;
    int32_t selected = selection_.NodeIndex;
    std::vector<int32_t> order, parentOf;
    PresentOrder(*this, order, parentOf);
    for (int32_t i = a; i <= e; ++i)
        if (parentOf[i] == q)
            parentOf[i] = g;
    if (ye < yq)
        SwapBlocks(order, a, ye, yq);
    ApplyNodeOrder(order, parentOf);
    TakeVisibilityFromPlace(a + diff, ye + diff);
    ShiftNestedRegions(*control, a + diff, ye + diff, -IndentTwips(*control));
    if (selected >= a && selected <= yq)
        SetSelectedNodeIndex(selection_.NodeIndex);
    if (CheckBoxStyle() > 0) {
        int32_t first = GetFirstChildIndex(q);
        if (first > 0)
            PropagateCheckStatus(first, records_.Table[first].CheckStatus, true);
        for (int32_t i = a + diff; i <= ye + diff; ++i)
            if (records_.Table[i].ParentIndex == g)
                PropagateCheckStatus(i, records_.Table[i].CheckStatus, true);
    }
    return diff;
}

} // namespace tavorin
