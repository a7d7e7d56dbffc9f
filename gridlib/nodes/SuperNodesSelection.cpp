// Expansion and collapse with the visible rows following, selection with and
// without the control's events, showing a node, multi-selection and the
// propagation of check states through the tree.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>

namespace tavorin {

namespace {
// How many nodes ahead a walk over the nodes has the next ones fetched.
constexpr int32_t kWalkAhead = 16;
} // namespace

SuperNodes* SuperNodes::SubNodesStore(int32_t n) const {
    auto control = Control();
    if (!control || n < 1 || n > records_.Count || records_.Table[n].SubNodesKeyIndex <= 0)
        return nullptr;
    return control->SubNodesRegion(records_.Table[n].SubNodesKeyIndex);
}

void SuperNodes::SetNode_Expanded(int32_t n, bool value) {
    SetExpanded(n, value, 0);
}

int32_t SuperNodes::StandingIndexNear(int32_t n, int32_t near) const {
    if (near >= 1 && near <= visible_.Count) {
        const StandingRow& r = visible_.List[near];
        if (r.RegionKey == 0 && r.Row == n)
            return near;
    }
    return GetStandingIndexByNodeIndex(n);
}

int32_t SuperNodes::SetExpanded(int32_t n, bool value, int32_t near) {
    if (n < 1 || n > records_.Count)
        return 0;
    if (records_.Table[n].Expanded == value)
        return 0;
    records_.Table[n].Expanded = value;
    int32_t a = StandingIndexNear(n, near);
    if (a < 1)
        return 0;
    bool showsRegion = records_.Table[n].SubNodesKeyIndex > 0 && records_.Table[n].SubNodesVisible;

    if (value) {
        int32_t c = GetFirstChildIndex(n);
        if (c == 0)
            return a;
        // The children are shown, and so are the children of each shown child
        // that is expanded itself, and so on down: a node shows exactly when
        // its parent is shown and expanded.
        std::vector<StandingRow> rows;
        const int32_t last = GetYoungestDescendantIndex(n);
        for (int32_t d = c; d > n && d <= last;) {
            const int32_t p = records_.Table[d].ParentIndex;
            if (p >= n && p < d && records_.Table[p].Visible && records_.Table[p].Expanded) {
                records_.Table[d].Visible = true;
                rows.push_back(StandingRow{0, d, 0});
                ++d;
            } else {
                d = std::max(GetYoungestDescendantIndex(d), d) + 1; // its subtree stays hidden
            }
        }
        int32_t at = a;
        if (showsRegion)
            while (at + 1 <= visible_.Count && visible_.List[at + 1].OwnerNodeIndex == n)
                ++at;
        InsertStandingRows(rows, at);
        return a;
    }

    int32_t last = GetYoungestDescendantIndex(n);
    bool lost = false;
    std::vector<int32_t> nestedKeys;
    for (int32_t d = n + 1; d <= last; ++d) {
        records_.Table.PrefetchState(d + kWalkAhead);
        NodeCore& node = records_.Table.ForHiding(d);
        node.Visible = false;
        node.Expanded = false;
        if (node.Selected) {
            node.Selected = false;
            lost = true;
        }
        if (node.SubNodesKeyIndex > 0) {
            nestedKeys.push_back(node.SubNodesKeyIndex);
            node.SubNodesVisible = false;
        }
    }
    int32_t b = a + 1;
    bool nothing = false;
    if (showsRegion) {
        while (b <= visible_.Count && visible_.List[b].RegionKey != 0)
            ++b;
        if (b > visible_.Count)
            nothing = true;
    }
    // The rows of the shown descendants follow, up to the last one's nested
    // rows: the entries whose node (an own row's, a nested row's owner) lies
    // in the subtree.
    int32_t e = b - 1;
    while (!nothing && e + 1 <= visible_.Count) {
        const StandingRow& r = visible_.List[e + 1];
        const int32_t ref = r.RegionKey == 0 ? r.Row : r.OwnerNodeIndex;
        if (ref <= n || ref > last)
            break;
        ++e;
    }
    if (!nothing && e >= b && e > 0)
        RemoveStandingRows(b, e - b + 1);

    auto control = Control();
    if (control && KeyIndex() >= 0) {
        int32_t zero = 0;
        control->ClearMultiSelectedArea(zero);
        if (!lost) {
            for (int32_t key : nestedKeys) {
                SuperNodes* nested = control->SubNodesRegion(key);
                if (nested && nested->GetSelectedNodeIndex() > 0) {
                    nested->SetSelectedNodeIndex(0);
                    lost = true;
                }
            }
        }
    }
    if (lost)
        SetNode_Selected(n, true);
    return a;
}

void SuperNodes::ApplyActiveCell(GridControlLink& control, int32_t n) {
    int32_t col = NoColumn;
    Str key = u"-8";
    if (control.ActiveNodesKeyIndex() == KeyIndex()) {
        col = control.ActiveColIndex();
        key = control.ActiveColKey();
    }
    control.SetActiveNode(KeyIndex(), n, col, key);
}

void SuperNodes::SetNode_Selected(int32_t n, bool value) {
    if (n < 1 || n > records_.Count)
        return;
    records_.Table[n].Selected = value;
    auto control = Control();
    int32_t zero = 0;
    if (!value) {
        SetSelectedNodeIndex(0);
        if (!control)
            return;
        if (KeyIndex() == 0 && control->SimplifiedSubNodesMode() > 0)
            control->SetSimplifiedSubNodes(nullptr);
        control->ClearMultiSelectedArea(zero);
        control->SetActiveNode(0, NoColumn, NoColumn, u"-8");
        return;
    }
    SetSelectedNodeIndex(n);
    if (!control)
        return;
    if (KeyIndex() >= 0)
        control->ClearMultiSelectedArea(zero);
    bool cancel = false;
    control->RaiseBeforeNodeSelected(*this, Nodes(n), cancel);
    if (cancel)
        return;
    if (control->SimplifiedSubNodesMode() > 0)
        control->SetSimplifiedSubNodes(KeyIndex() == 0 ? SubNodesStore(n) : this);
    ApplyActiveCell(*control, n);
    if (KeyIndex() == 0)
        control->SetSimplifiedSubNodes(SubNodesStore(n));
    control->RaiseNodeSelected(*this, Nodes(n));
}

void SuperNodes::LetNodeSelected_DontRaiseSelectedEvent(int32_t n, bool lSelected,
                                                        bool bDontClearMultiSelectedArea) {
    if (n < 1 || n > records_.Count)
        return;
    records_.Table[n].Selected = lSelected;
    auto control = Control();
    int32_t zero = 0;
    if (!lSelected) {
        SetSelectedNodeIndex(0);
        if (!control)
            return;
        if (!bDontClearMultiSelectedArea)
            control->ClearMultiSelectedArea(zero);
        control->SetActiveNode(0, NoColumn, NoColumn, u"-8");
        return;
    }
    SetSelectedNodeIndex(n);
    if (!control)
        return;
    if (!bDontClearMultiSelectedArea)
        control->ClearMultiSelectedArea(zero);
    ApplyActiveCell(*control, n);
}

bool SuperNodes::StandingInNodeOrder(int32_t& ownRows) const {
    ownRows = 0;
    int32_t last = 0;
    for (int32_t e = 1; e <= visible_.Count; ++e) {
        const StandingRow& r = visible_.List[e];
        if (r.RegionKey == 0) {
            if (r.Row <= last || r.Row > records_.Count)
                return false;
            last = r.Row;
            ++ownRows;
        } else if (last == 0) {
            return false;
        }
    }
    return true;
}

// Expanding every node in order shows every node (a top-level node is always
// shown, and each later node's parent is shown and expanded when it is
// reached); the row of a node shown before keeps the nested rows that follow
// it, a node shown anew gets its own row. So the list is made anew, in place
// from its last entry back (an entry only keeps its place or moves to a later
// one), and the nodes' flags are set by the table's note that every node
// shows, without a walk over the nodes: the same entries, flags and capacity
// as expanding the nodes one by one.
void SuperNodes::ShowAllExpanded() {
    int32_t ownRows = 0;
    if (!StandingInNodeOrder(ownRows)) {
        for (int32_t i = 1; i <= records_.Count; ++i)
            SetNode_Expanded(i, true);
        return;
    }
    const int32_t count = records_.Count + (visible_.Count - ownRows);
    const int32_t capacity = std::max(StandingCapacityFor(count), StandingCapacity());
    visible_.List.RefillFromBack(capacity + 1, count, [&](auto&& put) {
        // e: the last entry not yet put; own: the own row it follows (or is).
        int32_t e = visible_.Count;
        int32_t own = e;
        while (own >= 1 && visible_.List[own].RegionKey != 0)
            --own;
        for (int32_t i = records_.Count; i >= 1; --i) {
            if (own >= 1 && visible_.List[own].Row == i) {
                for (; e >= own; --e)
                    put(visible_.List[e]);
                own = e;
                while (own >= 1 && visible_.List[own].RegionKey != 0)
                    --own;
            } else {
                put(StandingRow{0, i, 0});
            }
        }
    });
    visible_.Count = count;
    records_.Table.ShowAll(records_.Count);
}

void SuperNodes::ExpandAll() {
    if (records_.Count > 0)
        ShowAllExpanded();
    if (auto control = Control())
        control->RaiseExpandAll(*this);
}

void SuperNodes::CollapseAll() {
    if (records_.Count == 0)
        return;
    if (auto control = Control())
        control->RaiseCollapseAll(*this);
    // Once the top-level nodes before it are collapsed, each one's row follows theirs.
    int32_t near = 1;
    for (int32_t i = 1; i >= 1 && i <= records_.Count;) {
        records_.Table.PrefetchLinks(i + kWalkAhead);
        const int32_t a = SetExpanded(i, false, near);
        near = (a > 0 ? a : near) + 1;
        // Through the property: a selection inside the region goes to node i.
        SetNode_SubNodesVisible(i, false);
        int32_t next = records_.Table[i].NextIndex;
        if (next <= i)
            break;
        i = next;
    }
}

void SuperNodes::ExpandAllFirstLevelNodes() {
    if (auto control = Control())
        control->RaiseExpandAllFirstLevelNodes(*this);
    for (int32_t i = 1; i >= 1 && i <= records_.Count;) {
        SetNode_Expanded(i, true);
        int32_t next = records_.Table[i].NextIndex;
        if (next <= i)
            break;
        i = next;
    }
}

void SuperNodes::Display(int32_t n) {
    if (n < 1 || n > records_.Count || records_.Table[n].Visible)
        return;
    std::vector<int32_t> ancestors;
    for (int32_t c = n, p = records_.Table[n].ParentIndex; p > 0 && p < c;
         c = p, p = records_.Table[p].ParentIndex) {
        ancestors.push_back(p);
        if (records_.Table[p].Visible)
            break;
    }
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        SetNode_Expanded(*it, true);
}

bool SuperNodes::Locked() const {
    if (KeyIndex() <= 0)
        return false;
    auto control = Control();
    if (!control)
        return false;
    SuperNodes* main = control->MainNodes();
    return main && main->Node_Locked(ParentNodeIndex());
}

void SuperNodes::SelectAll() {
    if (!MultiSelected() || MultiSelectedOnlyColumns() || records_.Count == 0)
        return;
    if (auto control = Control())
        control->SetMultiSelectedArea(*this, 1, records_.Count);
}

void SuperNodes::SetMultiSelectedArea(int32_t FromNodeIndex, int32_t ToNodeIndex) {
    if (!MultiSelected() || records_.Count == 0)
        return;
    if (auto control = Control())
        control->SetMultiSelectedArea(*this, FromNodeIndex,
                                      MultiSelectedOnlyColumns() ? FromNodeIndex : ToNodeIndex);
}

void SuperNodes::PropagateCheckStatus(int32_t n, int32_t s, bool onlyRelatives) {
    if (OmitNodesRelativeCheckStatusVerifying())
        return;
    if (n < 1 || n > records_.Count)
        return;
    if (s == xMixed) {
        for (int32_t c = n, p = records_.Table[n].ParentIndex; p > 0 && p < c;
             c = p, p = records_.Table[p].ParentIndex)
            records_.Table[p].CheckStatus = xMixed;
        return;
    }
    if (s != xChecked && s != xUnchecked)
        return;
    if (!onlyRelatives) {
        int32_t last = GetYoungestDescendantIndex(n);
        for (int32_t i = n; i <= last; ++i)
            records_.Table[i].CheckStatus = s;
    }
    bool differs = false;
    for (int32_t child = n, p = records_.Table[n].ParentIndex; p > 0 && p < child;
         child = p, p = records_.Table[p].ParentIndex) {
        if (!differs) {
            for (int32_t at = child, sib = records_.Table[child].NextIndex;
                 sib > at && sib <= records_.Count && !differs; at = sib, sib = records_.Table[sib].NextIndex)
                if (records_.Table[sib].CheckStatus != s)
                    differs = true;
            for (int32_t at = child, sib = records_.Table[child].PreviousIndex;
                 sib > 0 && sib < at && !differs; at = sib, sib = records_.Table[sib].PreviousIndex)
                if (records_.Table[sib].CheckStatus != s)
                    differs = true;
        }
        records_.Table[p].CheckStatus = differs ? xMixed : s;
    }
}

void SuperNodes::GetSubtreeStandingRange(int32_t n, int32_t& first, int32_t& last) const {
    first = 0;
    last = 0;
    if (n < 1 || n > records_.Count)
        return;
    first = GetStandingIndexByNodeIndex(n);
    if (first == 0)
        return;
    int32_t y = GetYoungestDescendantIndex(n);
    int32_t node = n;
    last = first;
    for (int32_t d = y; d >= n; --d) {
        int32_t s = GetStandingIndexByNodeIndex(d);
        if (s > 0) {
            last = s;
            node = d;
            break;
        }
    }
    while (last + 1 <= visible_.Count && visible_.List[last + 1].RegionKey > 0 &&
           visible_.List[last + 1].OwnerNodeIndex == node)
        ++last;
}

} // namespace tavorin
