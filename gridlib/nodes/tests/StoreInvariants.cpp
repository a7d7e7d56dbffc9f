/*
 * Walks a node store through its readers and returns a gtest failure for the first broken rule it
 * meets, or success at the end. The order of the steps matters: the parent walk first bounds each
 * parent index and collects the children lists, and the sibling, visibility and visible-row checks
 * then index by those values. The visible-row pass moves a cursor through the list in step with
 * the nodes, so an extra, lacking or misplaced entry shows up as a mismatch. Passing a control
 * adds the checks that need the nested stores themselves.
 */
#include "gridlib/nodes/tests/StoreInvariants.h"

#include <sstream>
#include <vector>

namespace tavorin::testing {

namespace {
class Failure {
public:
    template <class T>
    Failure& operator<<(const T& v) {
        out_ << v;
        return *this;
    }
    std::string Text() const { return out_.str(); }

private:
    std::ostringstream out_;
};
} // namespace

::testing::AssertionResult CheckStore(const SuperNodes& s, GridControlLink* control) {
    const int32_t rows = s.Rows();
    if (rows < 0 || rows > s.NodeCapacity())
        return ::testing::AssertionFailure() << "Rows " << rows << " outside capacity " << s.NodeCapacity();
    if (s.StandingRows() < 0 || s.StandingRows() > s.StandingCapacity())
        return ::testing::AssertionFailure()
               << "StandingRows " << s.StandingRows() << " outside capacity " << s.StandingCapacity();

    // Pre-order: walk with the stack of open ancestors.
    std::vector<int32_t> stack;
    // Slot 0 collects the top-level nodes and slots 1 to rows the children of each node, hence the
    // extra element.
    std::vector<std::vector<int32_t>> children(static_cast<std::size_t>(rows) + 1);
    for (int32_t i = 1; i <= rows; ++i) {
        const auto n = s.NodeRecordAt(i);
        int32_t p = n->ParentIndex;
        // In pre-order a parent comes before its children, so a parent index must be below i. The
        // test also bounds p for the record lookup and the children index further down.
        if (p < 0 || p >= i)
            return ::testing::AssertionFailure() << "node " << i << " has parent " << p;
        // Pops the subtrees that ended before this node. Index 0 is not pushed, so a top-level
        // node empties the stack. With parents 0, 1, 1, 2 for nodes 1 to 4, node 3 closes node 2;
        // node 4 then finds 1 and 3 open, pops both and is reported, because node 2 can take no
        // more children.
        while (!stack.empty() && stack.back() != p)
            stack.pop_back();
        if (p != 0 && stack.empty())
            return ::testing::AssertionFailure()
                   << "node " << i << ": parent " << p << " is not an open ancestor";
        // The parent's level was checked in an earlier round, so comparing with it is enough to
        // prove the whole path.
        int32_t wantLevel = p == 0 ? 1 : s.NodeRecordAt(p)->LevelBase1 + 1;
        if (n->LevelBase1 != wantLevel)
            return ::testing::AssertionFailure()
                   << "node " << i << " level " << n->LevelBase1 << ", want " << wantLevel;
        children[p].push_back(i);
        stack.push_back(i);
    }
    // Sibling chains and children counts.
    for (int32_t p = 0; p <= rows; ++p) {
        // The walk went upwards through the indexes, so this list is already in sibling order.
        // Slot 0 has no node record and so no count to compare.
        const auto& kids = children[p];
        if (p > 0 && s.NodeRecordAt(p)->Children != static_cast<int32_t>(kids.size()))
            return ::testing::AssertionFailure()
                   << "node " << p << " Children " << s.NodeRecordAt(p)->Children << ", has " << kids.size();
        for (std::size_t k = 0; k < kids.size(); ++k) {
            const auto n = s.NodeRecordAt(kids[k]);
            // Zero stands for no sibling. For children 2, 5 and 6, node 5 must hold 2 and 6, and
            // node 6 must hold 5 and 0.
            int32_t prev = k == 0 ? 0 : kids[k - 1];
            int32_t next = k + 1 == kids.size() ? 0 : kids[k + 1];
            if (n->PreviousIndex != prev || n->NextIndex != next)
                return ::testing::AssertionFailure()
                       << "node " << kids[k] << " prev/next " << n->PreviousIndex << "/" << n->NextIndex
                       << ", want " << prev << "/" << next;
        }
    }
    // Visibility: a node is shown exactly when it is a top-level node or its
    // parent is shown and expanded.
    for (int32_t i = 1; i <= rows; ++i) {
        // Each node is compared with its direct parent alone. As top-level nodes must be visible,
        // this settles the rule for every depth, and the two directions are tested apart so that
        // the message tells which one broke.
        const auto n = s.NodeRecordAt(i);
        if (n->ParentIndex == 0 && !n->Visible)
            return ::testing::AssertionFailure() << "top-level " << i << " hidden";
        if (n->ParentIndex > 0) {
            const auto p = s.NodeRecordAt(n->ParentIndex);
            if (n->Visible && (!p->Visible || !p->Expanded))
                return ::testing::AssertionFailure()
                       << "node " << i << " shown below hidden or collapsed parent";
            if (!n->Visible && p->Visible && p->Expanded)
                return ::testing::AssertionFailure()
                       << "node " << i << " hidden below shown, expanded parent " << n->ParentIndex;
        }
    }
    // The visible-row list.
    int32_t e = 1;
    // Kept for the closing message, where it shows how far the list could be matched.
    int32_t lastOwn = 0;
    for (int32_t i = 1; i <= rows; ++i) {
        const auto n = s.NodeRecordAt(i);
        if (!n->Visible)
            continue;
        // A store's own rows carry region key 0; rows of a nested store carry that store's key.
        StandingRow r = s.GetStandingRow(e);
        if (r.RegionKey != 0 || r.Row != i)
            return ::testing::AssertionFailure()
                   << "entry " << e << " is (" << r.RegionKey << "," << r.Row << "," << r.OwnerNodeIndex
                   << "), want own row of node " << i;
        // The reverse lookup has to land on the same entry as the walk, so a search that disagrees
        // with the list order is caught too.
        if (s.GetStandingIndexByNodeIndex(i) != e)
            return ::testing::AssertionFailure() << "search finds node " << i << " at "
                                                 << s.GetStandingIndexByNodeIndex(i) << ", not " << e;
        lastOwn = i;
        ++e;
        // Null when there is no control, the region is hidden, the simplified mode is on or the
        // control has no store for the key. A run of nested rows is demanded only when this is
        // set.
        SuperNodes* shown =
            control && n->SubNodesKeyIndex > 0 && n->SubNodesVisible && control->SimplifiedSubNodesMode() == 0
                ? control->SubNodesRegion(n->SubNodesKeyIndex)
                : nullptr;
        // The cursor has already moved past the owner's row, so this entry must be the first of
        // the nested run.
        if (shown && s.GetStandingRow(e).RegionKey != n->SubNodesKeyIndex)
            return ::testing::AssertionFailure()
                   << "node " << i << " shows its nested region without its rows";
        // Goes by the list rather than by the nested store, so a run that is present gets its
        // markers and row order checked even without a control.
        if (n->SubNodesKeyIndex > 0 && n->SubNodesVisible &&
            s.GetStandingRow(e).RegionKey == n->SubNodesKeyIndex) {
            int32_t k = n->SubNodesKeyIndex;
            SuperNodes* nested = shown;
            if (s.GetStandingRow(e).Row != RegionTopMarkerRow)
                return ::testing::AssertionFailure() << "nested run of node " << i << " lacks its top marker";
            int32_t want = 1;
            // Stops at the first entry that is of another region or has no positive row number,
            // which should be the bottom marker. For an owner at entry 4 with two nested rows, the
            // top marker is entry 5, the rows are 6 and 7, and the loop ends at entry 8 with want
            // at 3.
            for (++e; s.GetStandingRow(e).RegionKey == k && s.GetStandingRow(e).Row > 0; ++e, ++want) {
                if (s.GetStandingRow(e).Row != want || s.GetStandingRow(e).OwnerNodeIndex != i)
                    return ::testing::AssertionFailure() << "nested row at entry " << e << " out of order";
            }
            StandingRow bottom = s.GetStandingRow(e);
            if (bottom.RegionKey != k || bottom.Row != RegionBottomMarkerRow || bottom.OwnerNodeIndex != i)
                return ::testing::AssertionFailure()
                       << "nested run of node " << i << " lacks its bottom marker";
            if (nested) {
                // The run covers header, displayed and bottom rows together; want is one past the
                // last row seen, hence the minus one.
                int32_t k2 =
                    nested->HeaderRowsCount() + nested->DisplayedRowsCount() + nested->BottomRowsCount();
                if (want - 1 != k2)
                    return ::testing::AssertionFailure()
                           << "nested run of node " << i << " has " << want - 1 << " rows, want " << k2;
            }
            // Steps over the bottom marker to where the next visible node's own row must stand.
            ++e;
        }
    }
    // The cursor is one past the last entry accounted for. Entries left behind the last visible
    // node are found here, since the loop above does not look for them.
    if (e - 1 != s.StandingRows())
        return ::testing::AssertionFailure()
               << "list has " << s.StandingRows() << " entries, nodes account for " << e - 1
               << " (last own row " << lastOwn << ")";
    // Nested stores' owners.
    if (control) {
        for (int32_t i = 1; i <= rows; ++i) {
            int32_t k = s.NodeRecordAt(i)->SubNodesKeyIndex;
            if (k <= 0)
                continue;
            // A key the control has no store for is passed over; a store that exists must name
            // this node as its owner.
            if (SuperNodes* nested = control->SubNodesRegion(k)) {
                if (nested->ParentNodeIndex() != i)
                    return ::testing::AssertionFailure()
                           << "nested store " << k << " owner " << nested->ParentNodeIndex()
                           << ", held by node " << i;
            }
        }
    }
    // The selected node.
    int32_t sel = s.GetSelectedNodeIndex();
    if (auto obj = s.SelectedNode()) {
        if (obj->Index() != sel)
            return ::testing::AssertionFailure()
                   << "SelectedNode object at " << obj->Index() << ", index " << sel;
    }
    // An index inside the rows needs its node object; an index outside them may go without one.
    if (sel >= 1 && sel <= rows && !s.SelectedNode())
        return ::testing::AssertionFailure() << "node " << sel << " selected without its object";
    return ::testing::AssertionSuccess();
}

} // namespace tavorin::testing
