// Inserting a whole block of nodes in one step from parallel arrays of their
// tree fields, appending the nodes of another store, and the two members that
// reach the owning control for nested regions.
#include "gridlib/nodes/SuperNodes.h"

#include "gridlib/nodes/Blocks.h"
#include "gridlib/nodes/mdlGrid.h"

namespace tavorin {

namespace {
// Opens a gap of n indexes in the node table at a place given relative to node R, fills it, then
// mends the sibling links and the visible-row list around it. AddNodes works out levels, links and
// visibility in the target's numbering, hands them to QuickAddNodes, and afterwards copies the
// source's records and cells over the inserted nodes. AppendBlankNodes takes a shorter path for
// blank top-level nodes at the end, where no record has to move. Nodes and visible rows count from
// 1, and 0 means none. Standing positions are taken before the table changes, and existing row
// references are shifted before new rows go in.
template <class T>
T At(const std::vector<T>& v, int32_t i) {
    // An array that is empty or too short yields zero for the missing entries, so a caller may
    // leave out fields it does not need.
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : T{};
}
} // namespace

// Returns the index of the first new node, 0 for an unknown relation, and -1 for n below 1, a
// missing R or a failed allocation. Indexes in the arrays must already be in the numbering after
// the insertion. The child count of an existing parent is left to the caller.
int32_t SuperNodes::QuickAddNodes(int32_t Relationship, int32_t R, int32_t n, const QuickAddNodesArrays& a) {
    if (Relationship < xRelationLast || Relationship > xRelationChild)
        return 0;
    if (n < 1)
        return -1;
    // R matters only from xRelationPrevious on; for the first two relations it is ignored and may
    // hold anything.
    if (Relationship >= xRelationPrevious && !IsNode(R))
        return -1;
    try {
        const int32_t oldRows = records_.Count;
        // A copy, not a reference: with xRelationPrevious, slot R holds the first new node once
        // the table has been rotated.
        const NodeCore S = Relationship >= xRelationPrevious ? records_.Table[R] : NodeCore{};
        // P is the last node that keeps its index; the block takes P + 1 .. P + n. Inserting 3
        // nodes before R = 5 gives P = 4, new nodes 5 to 7, and the old node 5 at 8.
        int32_t P = 0;
        int32_t lastChild = 0; // R's last child for xRelationChild
        switch (Relationship) {
        case xRelationLast:
            P = oldRows;
            break;
        case xRelationFirst:
            P = 0;
            break;
        case xRelationPrevious:
            P = R - 1;
            break;
        default: {
            // A next sibling or further child goes after R's whole subtree, so that each subtree
            // stays one contiguous run of indexes.
            P = GetYoungestDescendantIndex(R);
            if (Relationship == xRelationChild) {
                for (int32_t c = GetFirstChildIndex(R); IsNode(c);) {
                    lastChild = c;
                    int32_t next = records_.Table[c].NextIndex;
                    // Ends the walk at the last child (next is 0) and also on a link that points
                    // backwards, which would otherwise loop for ever.
                    if (next <= c)
                        break;
                    c = next;
                }
            }
            break;
        }
        }
        // The standing positions that the table needs, taken in the old numbering.
        const int32_t sR = Relationship >= xRelationPrevious ? GetStandingIndexByNodeIndex(R) : 0;
        // 0 here means either that no node follows the block or that the following node has no
        // visible row; the cases below tell the two apart by comparing P with oldRows.
        const int32_t sAfter = P + 1 <= oldRows ? GetStandingIndexByNodeIndex(P + 1) : 0;

        // At the end no existing node changes its index, so there is nothing to renumber.
        if (Relationship != xRelationLast) {
            if (auto control = Control())
                if (KeyIndex() == 0)
                    if (Blocks* blocks = control->GetBlocks())
                        blocks->UpdateByAddOperation(P, n);
            NodesMovedBy(P + 1, n);
        }
        records_.Count += n;
        GrowNodes(records_.Count);
        // Nodes P + 1 .. oldRows move n indexes up; unused blocks come to P + 1 .. P + n.
        records_.Table.Rotate(P + 1, oldRows + 1, records_.Count + 1);
        // Each slot gets a blank record and blank cells before its fields, so nothing is left from
        // the block that was rotated into it. KeyWritten comes last, when the record is complete.
        for (int32_t i = 1; i <= n; ++i) {
            records_.Table.Put(P + i, NodeRecord{});
            records_.Table.SetNodeField<&NodeRecord::MaxLength>(P + i, At(a.maxLength, i));
            NodeCore& node = records_.Table[P + i];
            for (int32_t c = 1; c <= columns_.Count; ++c)
                records_.Table.PutCell(P + i, c, CellRecord{});
            node.LevelBase1 = At(a.LevelBase1, i);
            node.ParentIndex = At(a.ParentIndex, i);
            node.PreviousIndex = At(a.PreviousIndex, i);
            node.NextIndex = At(a.NextIndex, i);
            node.Children = At(a.Children, i);
            node.SubNodesVisible = At(a.SubNodesVisible, i) != 0;
            node.Visible = At(a.Visible, i) != 0;
            node.Expanded = At(a.Expanded, i) != 0;
            KeyWritten(P + i);
        }
        std::vector<StandingRow> entries;
        // Slot 0 of the list is unused, as in the other arrays.
        for (std::size_t k = 1; k < a.StandingNodeIndex.size(); ++k)
            entries.push_back(StandingRow{0, a.StandingNodeIndex[k], 0});
        const int32_t level = S.LevelBase1;
        // The last node above `from` (searched upward) at that level.
        auto lastAtLevelAbove = [&](int32_t from, int32_t lvl) {
            // The search includes `from` itself. Skipping deeper levels finds the block's last top
            // node even when the block ends in that node's descendants.
            for (int32_t i = from; i >= 1; --i)
                if (records_.Table[i].LevelBase1 == lvl)
                    return i;
            return 0;
        };
        // For a place out of view: no rows are added, but references to nodes that moved must
        // still follow them. The references hold old indexes, so k is an old index too.
        auto shiftAbove = [&](int32_t k) {
            ForEachStandingRef(1, visible_.Count, [k, n](int32_t& ref) {
                if (ref > k)
                    ref += n;
            });
        };
        // Shifting first matters: the new rows already carry final indexes and would be raised by
        // n a second time.
        auto insertBefore = [&](int32_t s) {
            ShiftStandingRefsFrom(s, n);
            InsertStandingRows(entries, s - 1);
        };
        // Puts the block between rel and its old next sibling. With rel = 2, its subtree ending at
        // 4, and two nodes added, the old sibling 5 is now 7. Node 2 links to 5, and the block's
        // last node at rel's level, say 5 with child 6, links to 7.
        auto linkAsNext = [&](int32_t rel, int32_t Y) {
            int32_t N = records_.Table[rel].NextIndex; // already shifted when it lay after P
            records_.Table[Y + 1].PreviousIndex = rel;
            records_.Table[rel].NextIndex = Y + 1;
            if (N > 0) {
                int32_t lvl = records_.Table[rel].LevelBase1;
                int32_t m = lastAtLevelAbove(N - 1, lvl);
                if (m > 0)
                    records_.Table[m].NextIndex = N;
                records_.Table[N].PreviousIndex = m;
            }
        };

        int32_t result = P + 1;
        switch (Relationship) {
        case xRelationLast: {
            // The last old top-level node may lie well above the end, with its descendants below
            // it, hence the search by level.
            for (int32_t i = oldRows; i >= 1; --i) {
                if (records_.Table[i].LevelBase1 == 1) {
                    records_.Table[i].NextIndex = P + 1;
                    records_.Table[P + 1].PreviousIndex = i;
                    break;
                }
            }
            InsertStandingRows(entries, visible_.Count);
            break;
        }
        case xRelationFirst: {
            // Joins the block's last top-level node to the former first node, which now lies at n
            // + 1. In an empty store there is none, so the link is cleared.
            for (int32_t i = n; i >= 1; --i) {
                if (records_.Table[i].LevelBase1 == 1) {
                    if (oldRows > 0) {
                        records_.Table[i].NextIndex = n + 1;
                        records_.Table[n + 1].PreviousIndex = i;
                    } else {
                        records_.Table[i].NextIndex = 0;
                    }
                    break;
                }
            }
            ShiftStandingRefsFrom(1, n);
            InsertStandingRows(entries, 0);
            result = 1;
            break;
        }
        case xRelationPrevious: {
            // R's former previous sibling lies before R, so its index has not changed.
            int32_t h = S.PreviousIndex;
            records_.Table[R].PreviousIndex = h;
            if (IsNode(h))
                records_.Table[h].NextIndex = R;
            // The former R now lies at R + n; its new previous sibling is the block's last node at
            // its own level.
            int32_t m = lastAtLevelAbove(R + n - 1, level);
            if (m > 0)
                records_.Table[m].NextIndex = R + n;
            records_.Table[R + n].PreviousIndex = m;
            if (!S.Visible || sR < 1)
                shiftAbove(R - 1);
            else
                insertBefore(sR);
            result = R;
            break;
        }
        case xRelationNext: {
            linkAsNext(R, P);
            // If R is out of view, so is the place beside it. If R is shown but the node after the
            // block has no row, there is no row to insert before, and references are only shifted.
            if (!S.Visible) {
                shiftAbove(P);
            } else if (P == oldRows) {
                InsertStandingRows(entries, visible_.Count);
            } else if (sAfter < 1) {
                shiftAbove(P);
            } else {
                insertBefore(sAfter);
            }
            break;
        }
        case xRelationChild: {
            // With children present, this is the same as adding after the last child; that child's
            // visibility decides instead of R's.
            if (lastChild > 0) {
                const bool siblingVisible = records_.Table[lastChild].Visible;
                linkAsNext(lastChild, P);
                if (!siblingVisible) {
                    shiftAbove(P);
                } else if (P == oldRows) {
                    InsertStandingRows(entries, visible_.Count);
                } else if (sAfter < 1) {
                    shiftAbove(P);
                } else {
                    insertBefore(sAfter);
                }
            } else {
                // R has no children, so its subtree ends at R itself and P equals R.
                result = R + 1;
                // Rows are added only if the caller marked the first new node visible and R is
                // shown; R is then expanded to match.
                if (records_.Table[R + 1].Visible && S.Visible) {
                    records_.Table[R].Expanded = true;
                    if (sAfter > 0) {
                        insertBefore(sAfter);
                    } else if (sR > 0) {
                        // The rows of R's own nested region stay directly below R
                        // and keep R as their owner; the children follow them.
                        int32_t q = sR;
                        // Steps over the rows R owns. With R at row 4 and two nested rows below
                        // it, q ends at 6 and the children start at row 7.
                        while (q < visible_.Count && visible_.List[q + 1].RegionKey != 0 &&
                               visible_.List[q + 1].OwnerNodeIndex == R)
                            ++q;
                        ForEachStandingRef(q + 1, visible_.Count, [n](int32_t& ref) {
                            if (ref > 0)
                                ref += n;
                        });
                        InsertStandingRows(entries, q);
                    } else {
                        shiftAbove(R);
                    }
                } else {
                    shiftAbove(R);
                }
            }
            break;
        }
        default:
            break;
        }
        return result;
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

// Returns the first new index, 0 when count is below 1, or -1 when memory runs out, with both
// counts put back.
int32_t SuperNodes::AppendBlankNodes(int32_t count) {
    if (count < 1)
        return 0;
    const int32_t oldRows = records_.Count;
    const int32_t oldStanding = visible_.Count;
    // The new nodes follow the root of the last node, as one Add after another would.
    const int32_t root = GetRootIndex(oldRows);
    const int32_t first = oldRows + 1, last = oldRows + count;
    try {
        // Both lists grow before either count changes, so the loops below write into space already
        // reserved.
        GrowNodes(last);
        GrowStanding(oldStanding + count);
        records_.Count = last;
        // The first node is written as Add writes a new last node; the others
        // take its fields (their shared record with them) and their own links.
        SetNodeBlank(first);
        {
            NodeCore& node = records_.Table[first];
            node.Key = Str();
            node.Text = Str();
        }
        records_.Table.SetNodeField<&NodeRecord::ImageIndex>(first, Variant(int16_t{0}));
        {
            NodeCore& node = records_.Table[first];
            node.MaxLength = 255;
            node.Visible = true;
            node.LevelBase1 = 1;
        }
        const NodeCore written = records_.Table[first];
        records_.Table.FillCells(first + 1, last, 1, columns_.Count, BlankCellRecord());
        for (int32_t p = first + 1; p <= last; ++p) {
            NodeCore& node = records_.Table[p];
            // The assignment replaces all the core fields, links included, so the previous link
            // has to be set after it.
            node = written;
            node.PreviousIndex = p - 1;
        }
        // The last node is left out, as it has no next sibling. Three nodes after an old count of
        // 4 link 5 to 6 and 6 to 7.
        for (int32_t p = first; p < last; ++p)
            records_.Table[p].NextIndex = p + 1;
        for (int32_t p = first; p <= last; ++p)
            visible_.List[++visible_.Count] = StandingRow{0, p, 0};
        for (int32_t p = first; p <= last; ++p)
            KeyWritten(p);
    } catch (const std::bad_alloc&) {
        records_.Count = oldRows;
        visible_.Count = oldStanding;
        return -1;
    } catch (const std::length_error&) {
        records_.Count = oldRows;
        visible_.Count = oldStanding;
        return -1;
    }
    // The old tree is linked to the new nodes only after everything that can throw, so a failure
    // leaves no link to a node that was taken back.
    if (root > 0) {
        records_.Table[root].NextIndex = first;
        records_.Table[first].PreviousIndex = root;
    }
    return first;
}

void SuperNodes::AddNodes(int32_t r, int32_t R, const SuperNodes& T) {
    if (r < xRelationLast || r > xRelationChild)
        return;
    if (r >= xRelationPrevious && !IsNode(R))
        return;
    const int32_t m = T.Count();
    // A store cannot be appended to itself, since its nodes would move while they are being read.
    if (m < 1 || &T == this)
        return;
    // b is the level of the block's top nodes and o the offset: source node j lands at o + j. o
    // must agree with the P that QuickAddNodes works out for the same relation.
    int32_t b = 1, o = 0;
    switch (r) {
    case xRelationLast:
        o = records_.Count;
        break;
    case xRelationFirst:
        o = 0;
        break;
    case xRelationPrevious:
        b = records_.Table[R].LevelBase1;
        o = R - 1;
        break;
    case xRelationNext:
        b = records_.Table[R].LevelBase1;
        o = GetYoungestDescendantIndex(R);
        break;
    default:
        b = records_.Table[R].LevelBase1 + 1;
        o = GetYoungestDescendantIndex(R);
        break;
    }
    int32_t outerParent =
        r == xRelationChild ? R : (r >= xRelationPrevious ? records_.Table[R].ParentIndex : 0);
    QuickAddNodesArrays a;
    // One extra slot each, because index 0 is unused.
    a.LevelBase1.assign(static_cast<std::size_t>(m) + 1, 0);
    a.ParentIndex.assign(static_cast<std::size_t>(m) + 1, 0);
    a.PreviousIndex.assign(static_cast<std::size_t>(m) + 1, 0);
    a.NextIndex.assign(static_cast<std::size_t>(m) + 1, 0);
    a.Children.assign(static_cast<std::size_t>(m) + 1, 0);
    a.SubNodesVisible.assign(static_cast<std::size_t>(m) + 1, 0);
    a.maxLength.assign(static_cast<std::size_t>(m) + 1, 0);
    a.Visible.assign(static_cast<std::size_t>(m) + 1, 0);
    a.Expanded.assign(static_cast<std::size_t>(m) + 1, 0);
    a.StandingNodeIndex.assign(1, 0);
    // The new nodes stand where their place is shown: the top nodes of the block
    // as their new siblings (or parent) do, the others below shown, expanded parents.
    bool placeShown = true;
    if (r == xRelationPrevious || r == xRelationNext) {
        placeShown = records_.Table[R].Visible;
    } else if (r == xRelationChild) {
        int32_t last = 0;
        for (int32_t c = GetFirstChildIndex(R); IsNode(c) && c > last; c = records_.Table[c].NextIndex)
            last = c;
        placeShown = last > 0 ? records_.Table[last].Visible : records_.Table[R].Visible;
    }
    for (int32_t j = 1; j <= m; ++j) {
        const NodeCore& t = T.NodeRecordAt(j).Core();
        // Source levels start at 1, hence the - 1: under a base level of 3, a source node at level
        // 2 comes to level 4.
        a.LevelBase1[j] = static_cast<int16_t>(b + t.LevelBase1 - 1);
        // The source's top nodes take the parent of the place they go to; other parents just move
        // by the offset.
        a.ParentIndex[j] = t.ParentIndex > 0 ? o + t.ParentIndex : outerParent;
        a.PreviousIndex[j] = t.PreviousIndex > 0 ? o + t.PreviousIndex : 0;
        a.NextIndex[j] = t.NextIndex > 0 ? o + t.NextIndex : 0;
        a.Children[j] = t.Children;
        a.SubNodesVisible[j] = t.SubNodesVisible ? 1 : 0;
        a.maxLength[j] = t.Get<&NodeRecord::MaxLength>();
        // Relies on a parent coming before its children, so that its entry is already worked out.
        // Being expanded is not enough; the parent must be shown too.
        const bool shown = t.ParentIndex > 0 && t.ParentIndex < j
                               ? a.Visible[t.ParentIndex] != 0 && a.Expanded[t.ParentIndex] != 0
                               : placeShown;
        a.Visible[j] = shown ? 1 : 0;
        a.Expanded[j] = t.Expanded ? 1 : 0;
        // Nodes are visited in ascending order, so the list of rows is in node order as well.
        if (shown)
            a.StandingNodeIndex.push_back(o + j);
    }
    if (QuickAddNodes(r, R, m, a) <= 0)
        return;
    // Source columns beyond the target's own are dropped; extra target columns keep their blank
    // cells.
    const int32_t cols = std::min(T.Cols(), columns_.Count);
    for (int32_t j = 1; j <= m; ++j) {
        // Starts from the inserted record rather than a blank one, so that the source's data is
        // read over the fields already written.
        NodeRecord record = records_.Table.Copy(o + j);
        mdlGrid::ReadNodeRecord(T, j, record);
        // The copy names none of the source's nested regions.
        record.SubNodesKeyIndex = 0;
        record.SubNodesVisible = false;
        records_.Table.Put(o + j, std::move(record));
        KeyWritten(o + j);
        for (int32_t k = 1; k <= cols; ++k)
            records_.Table.ChangeCell(o + j, k,
                                      [&](CellRecord& cell) { mdlGrid::ReadCellRecord(T, j, k, cell); });
    }
    // The new top-level nodes of a child block count as R's children.
    if (r == xRelationChild || ((r == xRelationPrevious || r == xRelationNext) && outerParent > 0)) {
        // Either parent lies before the block, so its index from before the insertion still holds.
        int32_t parent = r == xRelationChild ? R : outerParent;
        int32_t added = 0;
        for (int32_t j = 1; j <= m; ++j)
            if (T.NodeRecordAt(j)->ParentIndex == 0)
                ++added;
        if (IsNode(parent))
            records_.Table[parent].Children += added;
    }
}

SuperNodes* SuperNodes::AddSubNodes(int32_t lParentNodeIndex, int32_t lPreDefinedRows, int32_t lCols,
                                    int32_t lDisplayedRowsCount) {
    // Only the main store, with key index 0, may own nested regions; a nested store gets null.
    if (KeyIndex() != 0)
        return nullptr;
    auto control = Control();
    if (!control)
        return nullptr;
    return control->AddSubNodes(lParentNodeIndex, lPreDefinedRows, lCols, lDisplayedRowsCount);
}

Str SuperNodes::ParentNodeText() const {
    // The reverse of AddSubNodes: only a nested store has a parent node, and its index refers to
    // the main store. Without one the text is empty.
    if (KeyIndex() <= 0 || ParentNodeIndex() <= 0)
        return {};
    auto control = Control();
    if (!control)
        return {};
    SuperNodes* main = control->MainNodes();
    return main ? main->Node_Text(ParentNodeIndex()) : Str{};
}

} // namespace tavorin
