// Expansion and collapse around nested runs, selection with and without
// events, check-state propagation and multi-selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// 1 R / 2 a / 3 a1 / 4 a2 / 5 b ; 6 S
void BuildTree(SuperNodes& s) {
    // The relative is named by its index at the time of the call: a becomes 2 and b 3, then a1 and
    // a2 go in at 3 and 4 and push b to 5 and S to 6. Reordering these calls would give other
    // nodes other numbers.
    s.Initialize(8, 1);
    s.Add(xRelationLast, 0, u"R");
    s.Add(xRelationLast, 0, u"S");
    s.Add(xRelationChild, 1, u"a");
    s.Add(xRelationChild, 1, u"b");
    s.Add(xRelationChild, 2, u"a1");
    s.Add(xRelationChild, 2, u"a2");
}

// Leaves out rows that belong to nested regions, so the result lists the store's own nodes in the
// order they are shown.
std::vector<int32_t> OwnRows(const SuperNodes& s) {
    std::vector<int32_t> rows;
    for (int32_t e = 1; e <= s.StandingRows(); ++e)
        if (s.GetStandingRowRegionKey(e) == 0)
            rows.push_back(s.NodeIndexFromStandingIndex(e));
    return rows;
}

TEST(Expand, ShowsChildrenWithTheirExpandedSubtreesAndCollapseHidesTheSubtree) {
    SuperNodes s;
    BuildTree(s);
    s.SetNode_Expanded(2, true); // hidden: only the flag changes
    EXPECT_THAT(OwnRows(s), ElementsAre(1, 6));
    s.SetNode_Expanded(1, true);
    EXPECT_THAT(OwnRows(s), ElementsAre(1, 2, 3, 4, 5, 6)); // a is expanded: its children show with it
    EXPECT_TRUE(s.Node_Expanded(2));
    EXPECT_TRUE(CheckStore(s));
    // The collapse and new expansion leave a expanded while its parent closes, which is the state
    // the next checks need.
    s.SetNode_Expanded(2, false);
    s.SetNode_Expanded(2, true);
    s.SetNode_Expanded(1, false);
    EXPECT_THAT(OwnRows(s), ElementsAre(1, 6));
    // Collapsing R also clears the flag of the nodes below it, so expanding R again brings back a
    // and b but not a1 and a2.
    EXPECT_FALSE(s.Node_Expanded(2));
    s.SetNode_Expanded(1, true);
    EXPECT_THAT(OwnRows(s), ElementsAre(1, 2, 5, 6)); // grandchildren stay hidden
    EXPECT_TRUE(CheckStore(s));
}

TEST(Expand, AroundNestedRuns) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    control->AddNested(1, 4, 1, 2); // run of 1 + 2 + 1 rows and two markers below R
    control->ShowNested(1);
    // The run is 1 + 2 + 1 rows plus two markers, so 6 rows join R and S.
    ASSERT_EQ(s.StandingRows(), 2 + 6);
    s.SetNode_Expanded(1, true); // children come after R's run
    // R is at 1 and its run at 2 to 7, which puts the first child at 8. Children placed right
    // below R would split the run from its owner.
    EXPECT_EQ(s.NodeIndexFromStandingIndex(8), 2);
    EXPECT_TRUE(CheckStore(s, control.get()));
    // a gets a region of its own, so its run now lies between a and its children.
    SuperNodes* aRegion = control->AddNested(2, 4, 1, 2);
    control->ShowNested(2);
    s.SetNode_Expanded(2, true);
    EXPECT_TRUE(CheckStore(s, control.get()));
    s.SetNode_Expanded(2, false); // a's own run stays
    // A node's own run doesn't depend on its expansion; collapsing takes out the children behind
    // the run and nothing before them.
    EXPECT_TRUE(s.Node_SubNodesVisible(2));
    EXPECT_TRUE(CheckStore(s, control.get()));
    s.SetNode_Expanded(1, false); // R's run stays, a's run goes with a
    // a loses its row, so its run has to go as well. The region is hidden but not deleted, as the
    // lookup two lines down shows.
    EXPECT_FALSE(s.Node_SubNodesVisible(2));
    EXPECT_EQ(s.StandingRows(), 2 + 6);
    EXPECT_NE(control->SubNodesRegion(aRegion->KeyIndex()), nullptr);
    EXPECT_TRUE(CheckStore(s, control.get()));
    // Unlike collapsing a single node, this takes out the runs of top-level nodes too, leaving R
    // and S.
    s.CollapseAll(); // hides R's run too
    EXPECT_EQ(s.StandingRows(), 2);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// S is the last node and has no children, so its run ends the list. Expanding and collapsing it
// must not count those rows as children and remove them.
TEST(Expand, ChildlessNodeShowingItsRunLast) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    control->AddNested(6, 4, 1, 2);
    control->ShowNested(6);
    int32_t before = s.StandingRows();
    s.SetNode_Expanded(6, true);
    s.SetNode_Expanded(6, false);
    EXPECT_EQ(s.StandingRows(), before);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(Collapse, SelectionMovesToTheCollapsedNodeWithEvents) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    s.ExpandAll();
    s.SetNode_Selected(3, true);
    control->ClearCalls();
    // The selected a1 loses its row, so the selection goes to a, the node being collapsed, with
    // one before and one after event.
    s.SetNode_Expanded(2, false);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 2);
    EXPECT_THAT(control->CallsStartingWith("Raise"),
                ElementsAre("RaiseBeforeNodeSelected(0,2)", "RaiseNodeSelected(0,2)"));
    // A selection inside the nested region of a descendant goes the same way.
    SuperNodes* nested = control->AddNested(3, 4, 1, 2);
    nested->Add();
    s.SetNode_Expanded(2, true);
    nested->SetNode_Selected(1, true);
    control->ClearCalls();
    // Collapsing R hides a1, whose region holds the selection two levels further down. It is
    // cleared there and goes to R in the main store, not to a1 or a.
    s.SetNode_Expanded(1, false);
    EXPECT_EQ(nested->GetSelectedNodeIndex(), 0);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 1);
    EXPECT_THAT(control->CallsStartingWith("Raise"),
                ElementsAre("RaiseBeforeNodeSelected(0,1)", "RaiseNodeSelected(0,1)"));
}

// S keeps its row when everything collapses, but its region is hidden, so the region's selection
// has to go to S.
TEST(CollapseAll, HandsASelectionInATopLevelRegionToItsOwner) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    SuperNodes* nested = control->AddNested(6, 4, 1, 2);
    nested->Add();
    control->ShowNested(6);
    nested->SetNode_Selected(1, true);
    control->ClearCalls();
    s.CollapseAll();
    EXPECT_FALSE(s.Node_SubNodesVisible(6));
    EXPECT_EQ(s.StandingRows(), 2);
    EXPECT_EQ(nested->GetSelectedNodeIndex(), 0);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 6);
    // The collapse event comes first, and the selection events follow in their usual order.
    EXPECT_THAT(control->CallsStartingWith("Raise"),
                ElementsAre("RaiseCollapseAll(0)", "RaiseBeforeNodeSelected(0,6)", "RaiseNodeSelected(0,6)"));
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// Walks one control through selecting, switching, cancelling, deselecting and selecting silently;
// each part starts from the state the previous one left.
TEST(Select, EventsActiveCellAndCancel) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    control->ClearCalls();
    s.SetNode_Selected(6, true);
    // The order matters: the before event precedes the change of the active node, so a handler can
    // still stop it, and the after event comes last. With no active column yet, -8 is passed for
    // the column.
    EXPECT_THAT(control->Calls(), ElementsAre("ClearMultiSelectedArea(0)", "RaiseBeforeNodeSelected(0,6)",
                                              "SetActiveNode(0,6,-8)", "SetSimplifiedSubNodes(none)",
                                              "RaiseNodeSelected(0,6)"));
    EXPECT_EQ(control->activeNodeIndex, 6);
    // The active column is put into the control directly, and the next selection must pass 1 on
    // instead of -8.
    control->activeColIndex = 1; // the active column stays while the region does
    control->activeColKey = u"c";
    control->ClearCalls();
    s.SetNode_Selected(1, true);
    EXPECT_EQ(control->CallsStartingWith("SetActiveNode")[0], "SetActiveNode(0,1,1)");
    EXPECT_FALSE(s.Node_Selected(6));

    control->OnBeforeNodeSelected = [](SuperNodes&, SuperNode* node, bool& cancel) {
        // Only node 6 is refused, so the selection of node 1 made earlier remains the control's
        // active one.
        cancel = node->Index() == 6;
    };
    control->ClearCalls();
    s.SetNode_Selected(6, true);
    // Cancelling stops the control's part and the after event, but the store's selection has
    // already changed and stays that way.
    EXPECT_TRUE(s.Node_Selected(6)); // selected in the store, not active in the control
    EXPECT_EQ(s.GetSelectedNodeIndex(), 6);
    EXPECT_EQ(control->activeNodeIndex, 1);
    EXPECT_TRUE(control->CallsStartingWith("RaiseNodeSelected").empty());

    control->ClearCalls();
    s.SetNode_Selected(6, false);
    EXPECT_FALSE(s.Node_Selected(6));
    EXPECT_EQ(s.SelectedNode(), nullptr);
    // Deselecting raises no selection events; it clears the multi-selection and the active node
    // and column.
    EXPECT_THAT(control->Calls(), ElementsAre("ClearMultiSelectedArea(0)", "SetActiveNode(0,-8,-8)"));

    control->ClearCalls();
    // This way in skips the events and the clearing of the multi-selection, and still tells the
    // control which node is active.
    s.LetNodeSelected_DontRaiseSelectedEvent(5, true, true);
    EXPECT_THAT(control->Calls(), ElementsAre("SetActiveNode(0,5,-8)"));
    EXPECT_EQ(s.GetSelectedNodeIndex(), 5);
}

// Without a control no calls can be made, yet selecting, expanding and displaying must work on the
// store alone.
TEST(Select, FreeStoreSelectsWithoutEvents) {
    SuperNodes s;
    BuildTree(s);
    s.SetNode_Selected(6, true);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 6);
    ASSERT_NE(s.SelectedNode(), nullptr);
    s.SetNode_Expanded(1, true);
    // a is still collapsed at this point, so a2 has no row until Display opens the way to it.
    s.Display(4);
    EXPECT_TRUE(s.Node_Visible(4));
    EXPECT_TRUE(CheckStore(s));
}

TEST(ExpandAll, EventsAndOrder) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 1);
    s.ExpandAll();   // raised also without nodes
    // The two calls differ on an empty store: expanding still raises its event, collapsing
    // doesn't.
    s.CollapseAll(); // nothing without nodes
    EXPECT_THAT(control->CallsStartingWith("Raise"), ElementsAre("RaiseExpandAll(0)"));
    BuildTree(s);
    control->ClearCalls();
    s.ExpandAll();
    EXPECT_EQ(s.StandingRows(), 6);
    s.CollapseAll();
    EXPECT_EQ(s.StandingRows(), 2);
    // Opens R but not a, so a1 and a2 stay hidden and the rows are 1, 2, 5 and 6.
    s.ExpandAllFirstLevelNodes();
    EXPECT_THAT(OwnRows(s), ElementsAre(1, 2, 5, 6));
    // Each call raises a single event for the whole store and none per node.
    EXPECT_THAT(control->CallsStartingWith("Raise"),
                ElementsAre("RaiseExpandAll(0)", "RaiseCollapseAll(0)", "RaiseExpandAllFirstLevelNodes(0)"));
}

// A sequence of status changes on the common tree and the status each node must end with: 0 is
// unchecked, 1 checked and 2 mixed.
struct CheckCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> sets; // node, status, in order
    bool omit;
    std::vector<int32_t> want; // status of nodes 1 .. 6
    friend std::ostream& operator<<(std::ostream& o, const CheckCase& c) { return o << c.name; }
};
class CheckPropagation : public ::testing::TestWithParam<CheckCase> {};
TEST_P(CheckPropagation, DownThenUp) {
    SuperNodes s;
    BuildTree(s); // 1 R / 2 a / 3 a1 / 4 a2 / 5 b ; 6 S
    // Must come before the statuses are set, because propagation happens inside each set.
    s.SetOmitNodesRelativeCheckStatusVerifying(GetParam().omit);
    for (auto [n, v] : GetParam().sets)
        s.SetNode_CheckStatus(n, v);
    // All six nodes are compared at once, so a status that spreads too far fails as well as one
    // that doesn't arrive.
    std::vector<int32_t> got;
    for (int32_t i = 1; i <= 6; ++i)
        got.push_back(s.Node_CheckStatus(i));
    EXPECT_EQ(got, GetParam().want);
}
// Checking a sets a1 and a2 to 1, and R becomes 2 because b is still 0; checking b as well turns R
// to 1. Unchecking a1 under a checked root leaves a with 0 and 1, so a becomes 2 and so does R.
// With propagation omitted, only the node that was set changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckPropagation,
    ::testing::Values(CheckCase{"down to the subtree, parent mixed", {{2, 1}}, false, {2, 1, 1, 1, 0, 0}},
                      CheckCase{"all siblings checked", {{2, 1}, {5, 1}}, false, {1, 1, 1, 1, 1, 0}},
                      CheckCase{"root checks everything", {{1, 1}}, false, {1, 1, 1, 1, 1, 0}},
                      CheckCase{"one unchecked leaf", {{1, 1}, {3, 0}}, false, {2, 2, 0, 1, 1, 0}},
                      CheckCase{"mixed goes up only", {{1, 1}, {3, 2}}, false, {2, 2, 2, 1, 1, 0}},
                      CheckCase{"top level has no parent", {{6, 1}}, false, {0, 0, 0, 0, 0, 1}},
                      CheckCase{"omitted", {{2, 1}}, true, {0, 1, 0, 0, 0, 0}}));

TEST(CheckStatus, AddAndRemoveCarryItToTheParent) {
    SuperNodes s;
    BuildTree(s);
    s.SetCheckBoxStyle(1);
    s.SetNode_CheckStatus(2, xChecked);
    // The new node goes behind a2 and takes index 5, so a1 and a2 keep 3 and 4.
    int32_t child = s.Add(xRelationChild, 2);
    EXPECT_EQ(s.Node_CheckStatus(child), xChecked); // a child of a checked parent
    // The new sibling comes right behind a1 at index 4 and moves a2 to 5, so the Remove(4) below
    // takes out this node and not a2.
    s.Add(xRelationNext, 3);                        // an unchecked sibling makes the parent mixed
    EXPECT_EQ(s.Node_CheckStatus(2), xMixed);
    s.Remove(4); // the remaining children are checked again
    EXPECT_EQ(s.Node_CheckStatus(2), xChecked);
    EXPECT_TRUE(CheckStore(s));
}

// The same pair of calls runs in three states: multi-selection off, on, and limited to columns.
TEST(MultiSelection, AllAndRuns) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    s.SelectAll();
    s.SetMultiSelectedArea(2, 4);
    // With multi-selection off, both calls must leave the control alone.
    EXPECT_TRUE(control->CallsStartingWith("SetMultiSelectedArea").empty());
    s.SetMultiSelected(true);
    s.SelectAll();
    s.SetMultiSelectedArea(2, 4);
    s.SetMultiSelectedOnlyColumns(true);
    s.SelectAll();
    s.SetMultiSelectedArea(2, 4);
    // SelectAll spans nodes 1 to 6 although just two have rows, so it goes by nodes and not by
    // what is shown. In the column mode, one of the two calls reaches the control, and its range
    // is node 2 alone.
    EXPECT_THAT(control->CallsStartingWith("SetMultiSelectedArea"),
                ElementsAre("SetMultiSelectedArea(0,1,6)", "SetMultiSelectedArea(0,2,4)",
                            "SetMultiSelectedArea(0,2,2)"));
}

// The region is made before the lock is set, so the nested store must follow its owner node's
// current state and not a copy from creation. The lock on S doesn't lock the main store itself.
TEST(Locked, NestedStoreFollowsItsOwner) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    SuperNodes* nested = control->AddNested(6, 4, 1, 2);
    EXPECT_FALSE(nested->Locked());
    s.SetNode_Locked(6, true);
    EXPECT_TRUE(nested->Locked());
    EXPECT_FALSE(s.Locked());
}

} // namespace
} // namespace tavorin::testing
