// The tree in pre-order: insertion with its five placements, removal of a
// subtree or of a node's descendants with the renumbering both need, and the
// navigation over the parent and sibling links.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>

#include "gridlib/nodes/Blocks.h"
#include "platform/base/Numbers.h"

namespace tavorin {

// A block that comes into use may be one a removal left behind the last node, so both the record
// and the cells of columns 1 to Count are overwritten.
void SuperNodes::SetNodeBlank(int32_t p) {
    records_.Table.Put(p, BlankNodeRecord());
    records_.Table.FillCells(p, 1, columns_.Count, BlankCellRecord());
}

// Adds d to the stored numbers of nodes from P on, without moving a record, and then lets
// NodesMovedBy do the same for the selection and the nested stores. MakeRoom doesn't need this
// pass, because Rotate moves the blocks and the links follow them.
void SuperNodes::ShiftNodeLinks(int32_t P, int32_t d) {
    if (P < 1)
        return; // element 0 stays blank
    // The records stay where they are; their links from P on are renumbered.
    for (int32_t r = P; r <= records_.Count; ++r) {
        NodeCore& node = records_.Table[r];
        if (node.ParentIndex >= P)
            node.ParentIndex += d;
        // The test is strict: a link that names P itself is left alone here, while parent and
        // previous links that name P do move.
        if (node.NextIndex > P)
            node.NextIndex += d;
        if (node.PreviousIndex >= P) {
            node.PreviousIndex += d;
        } else if (IsNode(node.PreviousIndex)) {
            // A previous sibling before P is outside this loop, so its forward link is corrected
            // from the node it points to. With P = 5, d = 1 and node 7 following sibling 3, node
            // 3's NextIndex goes from 7 to 8.
            records_.Table[node.PreviousIndex].NextIndex += d;
        }
    }
    NodesMovedBy(P, d);
}

// Corrects what lies outside the records but holds node numbers: the selection with its handed-out
// object, and the owner row of each nested store. It reads nodes P to Count by their old numbers,
// so it has to run before the table is rotated or Count changes.
void SuperNodes::NodesMovedBy(int32_t P, int32_t d) {
    if (P < 1)
        return;
    if (selection_.NodeIndex >= P) {
        selection_.NodeIndex += d;
        if (selection_.Node)
            selection_.Node->SetIndex(selection_.Node->Index() + d);
    }
    auto control = Control();
    if (!MayHaveNestedStores(control.get()))
        return;
    const NodeTable& nodes = records_.Table;
    for (int32_t r = P; r <= records_.Count; ++r)
        if (nodes[r].SubNodesKeyIndex > 0)
            if (SuperNodes* nested = control->SubNodesRegion(nodes[r].SubNodesKeyIndex))
                nested->SetParentNodeIndex(nested->ParentNodeIndex() + d);
}

// Opens a blank node at P and fills in key, text and image; visibility, level and sibling or
// parent links are left to the caller. Numbers below P stay valid, those from P on rise by one,
// and references taken before the call must be fetched again. P may be Count + 1, in which case
// nothing moves.
void SuperNodes::MakeRoom(int32_t P, const Str& key, const Str& text, const Variant& image) {
    NodesMovedBy(P, 1);
    ++records_.Count;
    // Count is raised first so that the table has a block at the new last index, which the
    // rotation then brings to P. With 5 nodes and P = 3, Rotate(3, 6, 7) puts block 6 at 3 and
    // moves 3, 4, 5 to 4, 5, 6.
    GrowNodes(records_.Count);
    // Nodes P .. Rows - 1 move one index up; an unused block comes to P.
    records_.Table.Rotate(P, records_.Count, records_.Count + 1);
    SetNodeBlank(P);
    records_.Table[P].Key = key;
    records_.Table[P].Text = text;
    records_.Table.SetNodeField<&NodeRecord::ImageIndex>(P, image);
    records_.Table[P].MaxLength = 255;
}

// The visible-row list after a node was placed at P behind P - 1 (xRelationNext
// and xRelationChild); sBefore is the row of the node that stood at P before.
void SuperNodes::VisibleRowsAfterNextOrChild(int32_t P, int32_t sBefore) {
    if (!records_.Table[P].Visible || (P != records_.Count && sBefore < 1)) {
        // The rows of the nodes that moved up (P on, numbered before the move) follow.
        ShiftStandingRefsFrom(FirstStandingAtOrAfter(P), 1);
    } else if (P == records_.Count) {
        GrowStanding(visible_.Count + 1);
        visible_.List[++visible_.Count] = StandingRow{0, P, 0};
    } else {
        // The shift comes before the insertion so that the new row, which already carries the
        // final number P, isn't raised as well. The second argument of InsertStandingRow is the
        // row to insert behind, hence sBefore - 1.
        ShiftStandingRefsFrom(sBefore, 1);
        InsertStandingRow(StandingRow{0, P, 0}, sBefore - 1);
    }
}

// Returns the new node's index, 0 for an unknown relationship or an R that isn't a node, and -1
// when growing the storage throws. Each placement works out P so that the nodes stay in pre-order,
// with a subtree directly behind its root, because the navigation methods derive their results
// from that order.
int32_t SuperNodes::Add(int32_t Relationship, int32_t R, const Str& Key, const Str& Text,
                        const Variant& ImageIndex) {
    if (Relationship < xRelationLast || Relationship > xRelationChild)
        return 0;
    // Relies on the numeric order of the relationship constants: those from xRelationPrevious up
    // are placed relative to R and need it to exist. The first and last placements don't read R.
    if (Relationship >= xRelationPrevious && (R < 1 || R > records_.Count))
        return 0;
    // The new node's key is listed at the end: its slot is fetched while the node goes in.
    if (keys_.Built && !Key.empty())
        keys_.Lists.Prefetch(Key);
    try {
        int32_t P = 0;
        switch (Relationship) {
        case xRelationLast: {
            // Appending moves no existing node, so this case does without MakeRoom and the
            // renumbering of rows, selection and nested stores.
            ++records_.Count;
            GrowNodes(records_.Count);
            P = records_.Count;
            SetNodeBlank(P);
            NodeCore& node = records_.Table[P];
            node.Key = Key;
            node.Text = Text;
            records_.Table.SetNodeField<&NodeRecord::ImageIndex>(P, ImageIndex);
            node.MaxLength = 255;
            node.Visible = true;
            node.LevelBase1 = 1;
            // The last top-level node is the root of the node before.
            if (P > 1) {
                // Node P - 1 may lie deep in the last subtree, so its root is the sibling to link
                // to. If 1 is top-level, 2 its child and 3 a child of 2, adding 4 links 1 and 4.
                int32_t prev = GetRootIndex(P - 1);
                if (prev > 0) {
                    records_.Table[prev].NextIndex = P;
                    node.PreviousIndex = prev;
                }
            }
            GrowStanding(visible_.Count + 1);
            visible_.List[++visible_.Count] = StandingRow{0, P, 0};
            break;
        }
        case xRelationFirst: {
            P = 1;
            MakeRoom(P, Key, Text, ImageIndex);
            records_.Table[1].Visible = true;
            records_.Table[1].LevelBase1 = 1;
            // The former first node now stands at 2 and is met at once. In a store that was empty
            // the loop doesn't run and the sibling links stay blank.
            for (int32_t i = 2; i <= records_.Count; ++i) {
                if (records_.Table[i].LevelBase1 == 1) {
                    records_.Table[1].NextIndex = i;
                    records_.Table[i].PreviousIndex = 1;
                    break;
                }
            }
            // Existing rows are renumbered before the new one goes in, so row 1 keeps node number
            // 1.
            ShiftStandingRefsFrom(1, 1);
            InsertStandingRow(StandingRow{0, 1, 0}, 0);
            break;
        }
        case xRelationPrevious: {
            int32_t parent = records_.Table[R].ParentIndex;
            if (IsNode(parent))
                ++records_.Table[parent].Children;
            // The row is looked up by node number, so this must happen before MakeRoom gives R to
            // the new node. The parent's count above can be raised by number at either time, since
            // a parent stands before its children.
            int32_t s = records_.Table[R].Visible ? GetStandingIndexByNodeIndex(R) : 0;
            P = R;
            MakeRoom(P, Key, Text, ImageIndex);
            // The new node takes number R and the node it was placed before is now R + 1.
            // Visibility, level and parent are copied from there.
            const NodeCore& old = records_.Table[R + 1];
            NodeCore& node = records_.Table[R];
            node.Visible = old.Visible;
            node.LevelBase1 = old.LevelBase1;
            node.ParentIndex = old.ParentIndex;
            node.NextIndex = R + 1;
            // The old previous sibling is saved before the link is overwritten, then joined to the
            // new node. Adding before 5 in the siblings 2, 5 gives 2, 5, 6: 2 points on to 5, 5 to
            // 6, and back again. Without a previous sibling the new node becomes the first child.
            int32_t h = old.PreviousIndex;
            records_.Table[R + 1].PreviousIndex = R;
            if (IsNode(h)) {
                node.PreviousIndex = h;
                records_.Table[h].NextIndex = R;
            }
            if (node.Visible) {
                if (s > 0) {
                    ShiftStandingRefsFrom(s, 1);
                    InsertStandingRow(StandingRow{0, R, 0}, s - 1);
                }
            } else {
                ShiftStandingRefsFrom(FirstStandingAtOrAfter(R), 1);
            }
            break;
        }
        case xRelationNext: {
            int32_t parent = records_.Table[R].ParentIndex;
            if (IsNode(parent))
                ++records_.Table[parent].Children;
            // The new sibling goes behind the whole subtree of R, not directly behind R. If R = 2
            // has children 3 and 4, P is 5.
            int32_t last = GetYoungestDescendantIndex(R);
            P = last + 1;
            // The row of the node at P matters only when the new node is shown.
            int32_t s = P <= records_.Count && records_.Table[R].Visible ? GetStandingIndexByNodeIndex(P) : 0;
            MakeRoom(P, Key, Text, ImageIndex);
            NodeCore& node = records_.Table[P];
            NodeCore& rel = records_.Table[R];
            node.Visible = rel.Visible;
            node.LevelBase1 = rel.LevelBase1;
            node.ParentIndex = rel.ParentIndex;
            // Read after MakeRoom, so the link already carries the sibling's new number: a next
            // sibling that was 5 is now 6. A value saved before the move would name the new node
            // itself.
            int32_t m = rel.NextIndex;
            node.PreviousIndex = R;
            rel.NextIndex = P;
            if (IsNode(m)) {
                node.NextIndex = m;
                records_.Table[m].PreviousIndex = P;
            }
            VisibleRowsAfterNextOrChild(P, s);
            break;
        }
        case xRelationChild: {
            ++records_.Table[R].Children;
            int32_t first = GetFirstChildIndex(R);
            if (first > 0) {
                // The last child is the child of R whose subtree ends R's subtree.
                int32_t c = GetYoungestDescendantIndex(R);
                while (c > R && records_.Table[c].ParentIndex != R) {
                    int32_t up = records_.Table[c].ParentIndex;
                    c = up < c ? up : 0; // a broken link never loops
                }
                if (c <= R)
                    c = first;
                int32_t last = GetYoungestDescendantIndex(c);
                P = last + 1;
                int32_t s =
                    P <= records_.Count && records_.Table[c].Visible ? GetStandingIndexByNodeIndex(P) : 0;
                MakeRoom(P, Key, Text, ImageIndex);
                NodeCore& node = records_.Table[P];
                node.Visible = records_.Table[c].Visible;
                node.LevelBase1 = records_.Table[c].LevelBase1;
                node.ParentIndex = records_.Table[c].ParentIndex;
                // A child added under a checked parent starts checked, so the parent's state still
                // agrees with its children.
                if (records_.Table[R].CheckStatus == xChecked)
                    node.CheckStatus = xChecked;
                node.PreviousIndex = c;
                records_.Table[c].NextIndex = P;
                VisibleRowsAfterNextOrChild(P, s);
            } else {
                // The first child stands directly behind its parent. It has a row just when the
                // parent is both visible and expanded, and the row of the node now at P is looked
                // up under the same condition.
                P = R + 1;
                int32_t s = P <= records_.Count && records_.Table[R].Visible && records_.Table[R].Expanded
                                ? GetStandingIndexByNodeIndex(P)
                                : 0;
                MakeRoom(P, Key, Text, ImageIndex);
                NodeCore& node = records_.Table[P];
                const NodeCore& parent = records_.Table[R];
                node.Visible = parent.Visible && parent.Expanded;
                if (parent.CheckStatus == xChecked)
                    node.CheckStatus = xChecked;
                node.LevelBase1 = static_cast<int16_t>(parent.LevelBase1 + 1);
                node.ParentIndex = R;
                VisibleRowsAfterNextOrChild(P, s);
            }
            break;
        }
        default:
            return 0;
        }
        // A new sibling keeps the blank record's check state, which may differ from that of its
        // siblings, so the state is propagated from it. Top-level first and last nodes have no
        // parent, and a new child has taken over a checked parent's state.
        if (CheckBoxStyle() > 0 && (Relationship == xRelationPrevious || Relationship == xRelationNext))
            PropagateCheckStatus(P, records_.Table[P].CheckStatus, true);
        // The key was written straight into the record, so the key lookup is told here, once the
        // node has its final index.
        KeyWritten(P);
        return P;
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

// Drops the nested stores owned by nodes from to to. The numbers are those before compaction, so
// it must run ahead of CompactAfter. selectionLost is raised but never cleared, so a caller's
// earlier true survives.
void SuperNodes::RemoveNestedRegions(GridControlLink& control, int32_t from, int32_t to,
                                     bool& selectionLost) {
    for (int32_t j = from; j <= to; ++j) {
        int32_t key = records_.Table[j].SubNodesKeyIndex;
        if (key < 1)
            continue;
        if (SuperNodes* nested = control.SubNodesRegion(key)) {
            // Asked before the region is removed, as the nested store may not outlive that call.
            if (nested->GetSelectedNodeIndex() > 0 || nested->SelectedNode())
                selectionLost = true;
            control.RemoveSubNodesRegion(key);
        }
    }
}

// Renumbers the nodes after `last` and moves them down by `count` (the nodes
// n + 1 .. last, or n .. last, are gone); the blocks of the removed nodes go
// behind the new last node, unused.
void SuperNodes::CompactAfter(int32_t /*n*/, int32_t last, int32_t count, GridControlLink* control) {
    // The records' links follow the blocks they name; the nested stores'
    // owners move here.
    if (MayHaveNestedStores(control)) {
        // Owners are looked up by their old numbers, so this loop has to finish before the
        // rotation.
        const NodeTable& nodes = records_.Table;
        for (int32_t i = last + 1; i <= records_.Count; ++i)
            if (nodes[i].SubNodesKeyIndex > 0)
                if (SuperNodes* nested = control->SubNodesRegion(nodes[i].SubNodesKeyIndex))
                    nested->SetParentNodeIndex(nested->ParentNodeIndex() - count);
    }
    // With 10 nodes, last = 6 and count = 3, Rotate(4, 7, 11) brings nodes 7 to 10 down to 4 to 7
    // and puts the removed blocks at 8 to 10; Count then becomes 7. The selection is not adjusted
    // here, the callers do that.
    records_.Table.Rotate(last - count + 1, last + 1, records_.Count + 1);
    records_.Count -= count;
}

// Removes n with all its descendants and returns how many nodes went, 0 if n isn't a node. Rows,
// control and nested regions are dealt with while the old numbers still hold; then the table is
// compacted, and selection, child count and check states follow in the new numbers.
int32_t SuperNodes::Remove(int32_t n) {
    if (n < 1 || n > records_.Count)
        return 0;
    // Links and subtree end are read up front, because the record of n is out of reach by number
    // after the compaction. prev and parent stand before n and keep their numbers; next drops by
    // count.
    int32_t next = records_.Table[n].NextIndex;
    int32_t prev = records_.Table[n].PreviousIndex;
    int32_t parent = records_.Table[n].ParentIndex;
    int32_t last = GetYoungestDescendantIndex(n);
    int32_t count = last - n + 1;
    int32_t selected = selection_.NodeIndex;

    int32_t first = 0, lastRow = 0;
    GetSubtreeStandingRange(n, first, lastRow);
    if (first > 0 && lastRow > 0) {
        // Once the subtree's rows are gone, the row at first belongs to what followed it, so the
        // renumbering starts there.
        RemoveStandingRows(first, lastRow - first + 1);
        ShiftStandingRefsFrom(first, -count);
    } else {
        // None of the subtree is shown: the entries of the later nodes move up.
        ShiftStandingRefsFrom(FirstStandingAtOrAfter(last + 1), -count);
    }

    bool lost = selected >= n && selected <= last;
    auto control = Control();
    if (control && KeyIndex() >= 0) {
        if (KeyIndex() == 0)
            if (Blocks* blocks = control->GetBlocks())
                blocks->UpdateByRemoveOperation(n, last);
        int32_t zero = 0;
        control->ClearMultiSelectedArea(zero);
        RemoveNestedRegions(*control, n, last, lost);
    }

    // Both neighbours are joined by their old numbers and the compaction renumbers the links. If 3
    // to 5 go between siblings 2 and 6, node 2 first points to 6 and afterwards to 3.
    if (IsNode(prev))
        records_.Table[prev].NextIndex = next;
    if (IsNode(next))
        records_.Table[next].PreviousIndex = prev;
    CompactAfter(n, last, count, control.get());

    if (lost) {
        // The selection passes to the next sibling, else the previous one, else the parent. If 3
        // to 5 were removed and next was 6, the new selection is 6 - 3 = 3. With none of these the
        // selection is emptied, here and in the control.
        int32_t newSelected = next > 0 ? next - count : (prev > 0 ? prev : parent);
        if (newSelected > 0) {
            SetNode_Selected(newSelected, true);
        } else {
            selection_.NodeIndex = 0;
            selection_.Node.reset();
            if (control && KeyIndex() >= 0) {
                int32_t zero = 0;
                control->ClearMultiSelectedArea(zero);
                control->SetSelectedNode(nullptr);
            }
        }
    } else if (selection_.NodeIndex > n) {
        // The selection wasn't in the removed range, so a number above n lies behind the whole
        // subtree and drops by the full count.
        selection_.NodeIndex -= count;
        if (selection_.Node)
            selection_.Node->SetIndex(selection_.NodeIndex);
    }

    if (parent > 0 && parent <= records_.Count)
        --records_.Table[parent].Children;
    // A remaining sibling serves as the starting point for working out the check states again
    // after the removal. If no sibling is left, nothing is propagated.
    if (CheckBoxStyle() > 0 && (prev > 0 || next > 0)) {
        int32_t sibling = prev > 0 ? prev : next - count;
        if (sibling >= 1 && sibling <= records_.Count)
            PropagateCheckStatus(sibling, records_.Table[sibling].CheckStatus, true);
    }
    return count;
}

// Removes the descendants of n but keeps n, and returns their number, 0 if there are none. No
// sibling link needs joining, since the removed nodes' siblings go with them and the links of n
// follow their nodes through the compaction.
int32_t SuperNodes::RemoveChildren(int32_t n) {
    if (n < 1 || n > records_.Count)
        return 0;
    int32_t c = GetFirstChildIndex(n);
    if (c == 0)
        return 0;
    records_.Table[n].Children = 0;
    int32_t last = GetYoungestDescendantIndex(n);
    int32_t count = last - c + 1;
    bool lost = selection_.NodeIndex >= c && selection_.NodeIndex <= last;

    int32_t first = 0, lastRow = 0;
    GetSubtreeStandingRange(n, first, lastRow);
    if (first > 0 && lastRow > 0) {
        // The row of n stays, and so do the rows of its visible nested store, which stand between
        // n and its first child. With n in row 4, nested rows 5 and 6 and descendants down to row
        // 9, b is 7 and three rows are removed. If n is collapsed, b passes lastRow and nothing is
        // removed.
        int32_t b = first + 1;
        if (records_.Table[n].SubNodesKeyIndex > 0 && records_.Table[n].SubNodesVisible)
            while (b <= visible_.Count && visible_.List[b].RegionKey != 0 &&
                   visible_.List[b].OwnerNodeIndex == n)
                ++b;
        if (lastRow >= b)
            RemoveStandingRows(b, lastRow - b + 1);
    }
    // The entries of the later nodes move up.
    ShiftStandingRefsFrom(FirstStandingAtOrAfter(last + 1), -count);

    auto control = Control();
    if (control && KeyIndex() >= 0) {
        if (KeyIndex() == 0)
            if (Blocks* blocks = control->GetBlocks())
                blocks->UpdateByRemoveOperation(n + 1, last);
        RemoveNestedRegions(*control, c, last, lost);
    }
    CompactAfter(n, last, count, control.get());

    if (lost) {
        // n stands before the removed range, so its number still holds and it takes over the
        // selection.
        SetNode_Selected(n, true);
    } else if (selection_.NodeIndex > c) {
        selection_.NodeIndex -= count;
        if (selection_.Node)
            selection_.Node->SetIndex(selection_.NodeIndex);
    }
    return count;
}

// --- navigation -------------------------------------------------------------------------

int32_t SuperNodes::GetYoungestDescendantIndex(int32_t n) const {
    if (n < 1 || n > records_.Count)
        return 0;
    for (int32_t i = n; i > 0; i = records_.Table[i].ParentIndex) {
        if (records_.Table[i].NextIndex > 0)
            return std::clamp(records_.Table[i].NextIndex - 1, n, records_.Count);
        if (records_.Table[i].ParentIndex >= i)
            break; // a broken link never loops
    }
    return records_.Count;
}

// In pre-order a first child can stand nowhere but at n + 1, so one comparison is enough. n = 0 is
// accepted and gives the first top-level node; the last node can have no child.
int32_t SuperNodes::GetFirstChildIndex(int32_t n) const {
    if (n < 0 || n >= records_.Count)
        return 0;
    return records_.Table[n + 1].ParentIndex == n ? n + 1 : 0;
}

int32_t SuperNodes::GetRootIndex(int32_t n) const {
    if (n < 1 || n > records_.Count)
        return 0;
    // A parent has to stand before its child, so the walk goes strictly down in number and ends
    // even on a bad link. The sibling walks below rest on the same kind of test.
    while (records_.Table[n].ParentIndex > 0 && records_.Table[n].ParentIndex < n)
        n = records_.Table[n].ParentIndex;
    return n;
}

int32_t SuperNodes::GetFirstSiblingIndex(int32_t n) const {
    if (n < 1 || n > records_.Count)
        return 0;
    while (records_.Table[n].PreviousIndex > 0 && records_.Table[n].PreviousIndex < n)
        n = records_.Table[n].PreviousIndex;
    return n;
}

int32_t SuperNodes::GetLastSiblingIndex(int32_t n) const {
    if (n < 1 || n > records_.Count)
        return 0;
    while (records_.Table[n].NextIndex > n && records_.Table[n].NextIndex <= records_.Count)
        n = records_.Table[n].NextIndex;
    return n;
}

// Counts from 1 and goes back no further than TillRootIndex, with 0 setting no limit. Among
// siblings 2, 5 and 9, node 9 has position 3, but position 2 when TillRootIndex is 5.
int32_t SuperNodes::GetSiblingPosition(int32_t n, int32_t TillRootIndex) const {
    if (n < 1 || n > records_.Count)
        return 0;
    int32_t count = 1;
    while (records_.Table[n].PreviousIndex > 0 && records_.Table[n].PreviousIndex < n && n > TillRootIndex) {
        n = records_.Table[n].PreviousIndex;
        ++count;
    }
    return count;
}

// Builds the path from n upwards, putting each ancestor's position in front. With divider "." and
// node 6 the only child of 5, which is the second child of the first top-level node 1, the result
// is "1.2.1". With TillRootIndex 5 the climb ends at 5, which then counts as position 1, giving
// "1.1".
Str SuperNodes::GetSiblingPath(int32_t n, const Str& divider, int32_t TillRootIndex) const {
    if (n < 1 || n > records_.Count)
        return {};
    Str path = base::CStr(static_cast<int64_t>(GetSiblingPosition(n, TillRootIndex)));
    while (records_.Table[n].ParentIndex > 0 && records_.Table[n].ParentIndex < n && n > TillRootIndex) {
        int32_t p = records_.Table[n].ParentIndex;
        path = base::CStr(static_cast<int64_t>(GetSiblingPosition(p, TillRootIndex))) + divider + path;
        n = p;
    }
    return path;
}

// Joins the texts from the top-level ancestor down to n, so a top-level node gives its own text
// without a divider.
Str SuperNodes::GetTextPath(int32_t n, const Str& divider) const {
    if (n < 1 || n > records_.Count)
        return {};
    Str path = records_.Table[n].Text;
    while (records_.Table[n].ParentIndex > 0 && records_.Table[n].ParentIndex < n) {
        n = records_.Table[n].ParentIndex;
        path = records_.Table[n].Text + divider + path;
    }
    return path;
}

} // namespace tavorin
