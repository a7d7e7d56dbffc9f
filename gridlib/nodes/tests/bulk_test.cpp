// Bulk insertion: a block of nodes from parallel arrays, the nodes of another
// store, and the members that reach the control for nested regions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// T: 1 x / 2 x1 ; 3 y — expanded, with cells.
void BuildSource(SuperNodes& t) {
    // The source gets one column while the destinations below have two, so the copies also cross a
    // difference in column count.
    t.Initialize(4, 1);
    t.Add(xRelationLast, 0, u"x", u"x");
    t.Add(xRelationLast, 0, u"y", u"y");
    // Inserting x1 below node 1 moves y from index 2 to 3: indices follow tree order, not the
    // order of the calls.
    t.Add(xRelationChild, 1, u"x1", u"x1");
    t.SetNode_Expanded(1, true);
    // Each cell repeats its node's text plus "!", so a copied cell can be traced to its node, as
    // in x1! at node 2.
    for (int32_t i = 1; i <= 3; ++i)
        t.SetSubItem_Text(i, 1, t.Node_Text(i) + u"!");
}

// 1 R / 2 a ; 3 S
void BuildTree(SuperNodes& s) {
    s.Initialize(4, 2);
    s.Add(xRelationLast, 0, u"R", u"R");
    // S is added at index 2 and moves to 3 once a is inserted under R.
    s.Add(xRelationLast, 0, u"S", u"S");
    s.Add(xRelationChild, 1, u"a", u"a");
    s.SetNode_Expanded(1, true);
}

// Node texts in index order. A single comparison then shows both which nodes arrived and where the
// older ones were moved.
std::vector<std::u16string> Texts(const SuperNodes& s) {
    std::vector<std::u16string> t;
    for (int32_t i = 1; i <= s.Rows(); ++i)
        t.push_back(s.Node_Text(i));
    return t;
}

// Three nodes go into a store initialized with 2, so the first argument of Initialize must not act
// as a limit.
TEST(AddNodes, OntoAnEmptyStoreCopiesTheTree) {
    SuperNodes t;
    BuildSource(t);
    t.SetNode_Selected(2, true);
    SuperNodes s;
    s.Initialize(2, 2);
    s.AddNodes(xRelationLast, 0, t);
    EXPECT_THAT(Texts(s), ElementsAre(u"x", u"x1", u"y"));
    // Nothing stands before the copies, so the source's links hold unchanged: x1 has parent 1 and
    // x is followed by y at 3.
    EXPECT_EQ(s.Node_ParentIndex(2), 1);
    EXPECT_EQ(s.Node_NextIndex(1), 3);
    EXPECT_EQ(s.SubItem_Text(2, 1), u"x1!");
    EXPECT_FALSE(s.Node_Selected(2)); // copies start unselected
    // x arrives expanded, so x1 counts as a standing row along with x and y.
    EXPECT_EQ(s.StandingRows(), 3);
    EXPECT_TRUE(CheckStore(s));
}

TEST(AddNodes, AsTheFirstChildExpandsTheParentAndStandsBelowIt) {
    SuperNodes t;
    BuildSource(t);
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    s.AddNodes(xRelationChild, 2, t); // a has no children
    // The copies take indices 3 to 5, directly below a, and S moves from 3 to 6.
    EXPECT_THAT(Texts(s), ElementsAre(u"R", u"a", u"x", u"x1", u"y", u"S"));
    EXPECT_TRUE(s.Node_Expanded(2));
    // Levels add up: a is on level 2 and x1 was on level 2 in the source, which gives 4.
    EXPECT_EQ(s.Node_LevelBase1(4), 4);
    // Only direct children count, so x and y are included and x1 is not.
    EXPECT_EQ(s.Node_Children(2), 2);
    EXPECT_EQ(s.NodeIndexFromStandingIndex(3), 3);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(AddNodes, AsLaterChildrenFollowTheLastChildAndShiftBlocksOnce) {
    SuperNodes t;
    BuildSource(t);
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    control->TheBlocks().AddBlock(u"b", u"", u"", u"", 3, 3, 0); // S
    // R already has the child a, so the copies go in behind it, at 3 to 5, instead of becoming the
    // first children.
    s.AddNodes(xRelationChild, 1, t);
    EXPECT_THAT(Texts(s), ElementsAre(u"R", u"a", u"x", u"x1", u"y", u"S"));
    EXPECT_EQ(s.Node_NextIndex(2), 3);
    EXPECT_EQ(s.Node_PreviousIndex(3), 2);
    EXPECT_EQ(s.Node_Children(1), 3);
    // S still follows R among the top nodes; only its own index has changed.
    EXPECT_EQ(s.Node_PreviousIndex(6), 1);
    // The block on S moves by the three inserted nodes, 3 to 6. Shifting it a second time would
    // give 9.
    EXPECT_EQ(control->TheBlocks().BeginRow(1), 6);
    EXPECT_EQ(control->TheBlocks().EndRow(1), 6);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// The last node shows its nested region inline: its first children stand after
// the region's rows, which keep their owner.
TEST(AddNodes, FirstChildrenOfAnOwnerShowingItsRegionFollowTheRegionRows) {
    SuperNodes t;
    BuildSource(t);
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    SuperNodes* nested = control->AddNested(3, 4, 1, 2);
    ASSERT_NE(nested, nullptr);
    nested->Add(xRelationLast, 0, u"q", u"q");
    control->ShowNested(3);
    ASSERT_TRUE(CheckStore(s, control.get()));
    // Taken after the region is shown, so the count includes the region's rows and the test need
    // not know how many there are.
    const int32_t before = s.StandingRows();
    s.AddNodes(xRelationChild, 3, t); // S has no children and no node after it
    EXPECT_THAT(Texts(s), ElementsAre(u"R", u"a", u"S", u"x", u"x1", u"y"));
    EXPECT_EQ(s.StandingRows(), before + 3);
    // R, a and S stand in rows 1 to 3, so row 4 is the first row of the region and must still name
    // S as its owner.
    EXPECT_EQ(s.GetStandingRowOwnerIndex(4), 3);
    // x stands directly after the last region row, although its node index is only one above that
    // of S.
    EXPECT_EQ(s.NodeIndexFromStandingIndex(before + 1), 4);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(AddNodes, UnderACollapsedParentTheCopiesStayHidden) {
    SuperNodes t;
    BuildSource(t);
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    // Collapsing R first leaves R and S as the only standing rows, and the insertion must keep it
    // that way.
    s.SetNode_Expanded(1, false);
    s.AddNodes(xRelationChild, 1, t);
    EXPECT_EQ(s.StandingRows(), 2);
    EXPECT_FALSE(s.Node_Visible(3));
    EXPECT_TRUE(CheckStore(s, control.get()));
    s.SetNode_Expanded(1, true);
    EXPECT_EQ(s.StandingRows(), 6); // R, a, x, x1 (x is expanded), y, S
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(QuickAddNodes, BelowAHiddenNodeShiftsTheRowsAndAddsNone) {
    SuperNodes s;
    BuildTree(s);
    s.SetNode_Expanded(1, false); // a hidden
    // Entry 0 of each array is unused. The links are given as final indices in the receiving
    // store: the two new nodes become 3 and 4, both with parent 1, and 3 follows node 2.
    SuperNodes::QuickAddNodesArrays a;
    a.LevelBase1 = {0, 2, 2};
    a.ParentIndex = {0, 1, 1};
    a.PreviousIndex = {0, 2, 3};
    a.NextIndex = {0, 4, 0};
    a.Children = {0, 0, 0};
    a.maxLength = {0, 255, 255};
    a.Visible = {0, 0, 0};
    a.Expanded = {0, 0, 0};
    // Both new nodes are hidden, so no standing rows are listed beyond the unused entry.
    a.StandingNodeIndex = {0};
    // The result is the index of the first new node.
    EXPECT_EQ(s.QuickAddNodes(xRelationNext, 2, 2, a), 3);
    EXPECT_EQ(s.Rows(), 5);
    EXPECT_EQ(s.StandingRows(), 2);
    EXPECT_EQ(s.NodeIndexFromStandingIndex(2), 5); // S moved down by 2
    // R's link to its next sibling must follow S from 3 to 5, while a now links to the first new
    // node.
    EXPECT_EQ(s.Node_NextIndex(1), 5);
    EXPECT_EQ(s.Node_NextIndex(2), 3);
    EXPECT_EQ(s.Node_Text(5), u"S");

    // A call with 5 as the relation returns 0 and leaves the row count as it was.
    EXPECT_EQ(s.QuickAddNodes(5, 1, 1, a), 0);
    EXPECT_EQ(s.Rows(), 5);
}

TEST(NestedRegions, AddSubNodesOnlyForTheMainStoreAndTheOwnerText) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    SuperNodes* nested = s.AddSubNodes(3, 4, 1);
    ASSERT_NE(nested, nullptr);
    // The owning node keeps the key index of its region, which is how the two are tied together.
    EXPECT_EQ(s.Node_SubNodesKeyIndex(3), nested->KeyIndex());
    EXPECT_EQ(nested->ParentNodeText(), u"S");
    EXPECT_EQ(s.ParentNodeText(), u"");
    // A nested store cannot own a further region, and a store without a control cannot own one at
    // all: both calls return null.
    EXPECT_EQ(nested->AddSubNodes(1, 4, 1), nullptr);
    SuperNodes free;
    BuildTree(free);
    EXPECT_EQ(free.AddSubNodes(1, 4, 1), nullptr);
}

} // namespace
} // namespace tavorin::testing
