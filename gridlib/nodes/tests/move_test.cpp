// Moving nodes with their subtrees, singly and as runs, under the invariant
// checker: records, links, levels, visible rows, nested owners and selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// 1 R / 2 a / 3 a1 / 4 b / 5 c ; 6 S / 7 s1 — all expanded.
void BuildTree(SuperNodes& s) {
    // The parent indexes depend on the order of the adds. S is node 2 at first, the three children
    // of R push it to 5 and a1 pushes it to 6, so s1 goes under 6. Likewise a is already node 2
    // when a1 is added.
    s.Initialize(10, 1);
    s.Add(xRelationLast, 0, u"R", u"R");
    s.Add(xRelationLast, 0, u"S", u"S");
    s.Add(xRelationChild, 1, u"a", u"a");
    s.Add(xRelationChild, 1, u"b", u"b");
    s.Add(xRelationChild, 1, u"c", u"c");
    s.Add(xRelationChild, 2, u"a1", u"a1");
    s.Add(xRelationChild, 6, u"s1", u"s1");
    // Each cell repeats its node's text with a "!", so a cell left behind by a move shows up as a
    // mismatch.
    for (int32_t i = 1; i <= s.Rows(); ++i)
        s.SetSubItem_Text(i, 1, s.Node_Text(i) + u"!");
    s.ExpandAll();
}

std::vector<std::u16string> Texts(const SuperNodes& s) {
    std::vector<std::u16string> t;
    for (int32_t i = 1; i <= s.Rows(); ++i)
        t.push_back(s.Node_Text(i));
    return t;
}

struct MoveCase {
    const char* name;
    // A member pointer lets a single table drive the moves in all four directions.
    int32_t (SuperNodes::*move)(int32_t);
    int32_t node;
    // The index where the node ends up, or 0 if the move is impossible and the order stays as it
    // was.
    int32_t result;
    std::vector<std::u16string> order;
    const char16_t* probe; // a node whose level is checked
    int32_t probeLevel;
};

// Up and down jump over a sibling's whole block: b at 4 passes a and a1 and lands at 2. Left puts
// the node behind the rest of its old parent's block: a with a1 passes b and c and lands at 4, and
// a1 drops from level 3 to 2. Right makes the node the last child of the sibling before it, so in
// this tree the order stays and just the levels grow.
const MoveCase kMoves[] = {
    {"UpOverASubtree", &SuperNodes::MoveNodeUp, 4, 2, {u"R", u"b", u"a", u"a1", u"c", u"S", u"s1"}, u"a1", 3},
    {"DownOverASibling",
     &SuperNodes::MoveNodeDown,
     2,
     3,
     {u"R", u"b", u"a", u"a1", u"c", u"S", u"s1"},
     u"a",
     2},
    {"TopLevelDown", &SuperNodes::MoveNodeDown, 1, 3, {u"S", u"s1", u"R", u"a", u"a1", u"b", u"c"}, u"a1", 3},
    {"FirstChildUp", &SuperNodes::MoveNodeUp, 2, 0, {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"}, u"a", 2},
    {"LastChildDown", &SuperNodes::MoveNodeDown, 5, 0, {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"}, u"c", 2},
    {"TopLevelLeft", &SuperNodes::MoveNodeLeft, 1, 0, {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"}, u"R", 1},
    {"LeftPastSiblings",
     &SuperNodes::MoveNodeLeft,
     2,
     4,
     {u"R", u"b", u"c", u"a", u"a1", u"S", u"s1"},
     u"a1",
     2},
    {"LastChildLeft", &SuperNodes::MoveNodeLeft, 5, 5, {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"}, u"c", 1},
    {"RightUnderSibling",
     &SuperNodes::MoveNodeRight,
     4,
     4,
     {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"},
     u"b",
     3},
    {"TopLevelRight",
     &SuperNodes::MoveNodeRight,
     6,
     6,
     {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"},
     u"s1",
     3},
    {"FirstChildRight",
     &SuperNodes::MoveNodeRight,
     2,
     0,
     {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"},
     u"a",
     2},
};

class SingleMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SingleMove, LeavesAValidStore) {
    const MoveCase& c = GetParam();
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    EXPECT_EQ((s.*c.move)(c.node), c.result);
    EXPECT_THAT(Texts(s), ElementsAreArray(c.order));
    // The probe is looked up by key because its index may have changed in the move.
    int32_t probe = s.GetNodeIndexByNodeKey(c.probe);
    EXPECT_EQ(s.Node_LevelBase1(probe), c.probeLevel);
    for (int32_t i = 1; i <= s.Rows(); ++i)
        EXPECT_EQ(s.SubItem_Text(i, 1), s.Node_Text(i) + u"!"); // cells follow
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// The case names become part of the test names, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Moves, SingleMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Move, UpThenDownRestoresTheStoreAndAFreeStoreDoesNotMove) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    auto before = Texts(s);
    // S and s1 go ahead of R. On the way back S passes five nodes and lands at 1 + 5 = 6, where it
    // began.
    EXPECT_EQ(s.MoveNodeUp(6), 1);
    EXPECT_EQ(s.MoveNodeDown(1), 6); // past R's block of five
    EXPECT_EQ(Texts(s), before);
    EXPECT_TRUE(CheckStore(s, control.get()));

    // This store has no control, so the move is refused with 0, although the same move on the same
    // tree gives 3 in the table above.
    SuperNodes free;
    BuildTree(free);
    EXPECT_EQ(free.MoveNodeDown(2), 0);
    EXPECT_EQ(Texts(free), before);
}

TEST(Move, RightExpandsACollapsedSiblingAndTheOldParentLosesAChild) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    s.SetNode_Expanded(2, false); // a collapsed: a1 hidden
    // b becomes a's second child behind a1. If a stayed collapsed, b would vanish from view, so
    // the move expands it. R goes from three children to two, and b's previous sibling is now a1
    // at 3.
    EXPECT_EQ(s.MoveNodeRight(4), 4);
    EXPECT_TRUE(s.Node_Expanded(2));
    EXPECT_TRUE(s.Node_Visible(3));
    EXPECT_EQ(s.Node_Children(1), 2);
    EXPECT_EQ(s.Node_Children(2), 2);
    EXPECT_EQ(s.Node_PreviousIndex(4), 3);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(Move, TheSelectedNodeIsSelectedAgainAtItsNewIndexWithEvents) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    s.SetNode_Selected(3, true); // a1
    // Drops the calls recorded while selecting, so that the check below sees only the event raised
    // by the move.
    control->ClearCalls();
    // The selected a1 is not the node being moved but travels in its block: a goes from 2 to 3 and
    // a1 from 3 to 4. The selection must follow the node and not stay at the old index.
    EXPECT_EQ(s.MoveNodeDown(2), 3);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 4);
    EXPECT_EQ(s.SelectedNode()->Key(), u"a1");
    EXPECT_THAT(control->CallsStartingWith("RaiseNodeSelected"), ElementsAre("RaiseNodeSelected(0,4)"));
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(Move, ANestedRegionFollowsItsOwner) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    SuperNodes* nested = control->AddNested(4, 5, 1, 3); // under b
    ASSERT_NE(nested, nullptr);
    nested->SetRegionOriginX(600);
    control->ShowNested(4);
    ASSERT_TRUE(CheckStore(s, control.get()));
    // b passes a's block from 4 to 2, and the region's owner index has to change with it, or the
    // region would hang under another node.
    EXPECT_EQ(s.MoveNodeUp(4), 2);
    EXPECT_EQ(nested->ParentNodeIndex(), 2);
    EXPECT_TRUE(CheckStore(s, control.get()));
    EXPECT_EQ(s.MoveNodeRight(5), 5); // c under a: no change for the region
    // R's block behind b now holds a, a1 and c, so b lands at 2 + 3 = 5.
    EXPECT_EQ(s.MoveNodeLeft(2), 5);  // b out of R, past a's block: region one level left
    EXPECT_EQ(nested->ParentNodeIndex(), 5);
    EXPECT_EQ(nested->RegionOriginX(), 600 - 270); // 18 px at 15 twips a pixel
    EXPECT_TRUE(CheckStore(s, control.get()));
    // Moving b back under R adds the 270 again, 330 + 270 = 600, so a left and a right move cancel
    // out.
    EXPECT_EQ(s.MoveNodeRight(5), 5);
    EXPECT_EQ(nested->RegionOriginX(), 600);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(MoveRun, UpDownRightLeftKeepTheLinksAndNestedOwners) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    SuperNodes* nested = control->AddNested(5, 5, 1, 2); // under c
    control->ShowNested(5);
    // The run jumps over a and a1, so b lands at 2 and c, the owner of the region, at 3.
    s.MoveNodesUp(4, 5); // b, c over a's block
    EXPECT_THAT(Texts(s), ElementsAre(u"R", u"b", u"c", u"a", u"a1", u"S", u"s1"));
    EXPECT_EQ(s.Node_PreviousIndex(4), 3); // the sibling after the block links back to its last node
    EXPECT_EQ(nested->ParentNodeIndex(), 3);
    EXPECT_TRUE(CheckStore(s, control.get()));

    s.MoveNodesDown(2, 3); // back below a
    EXPECT_THAT(Texts(s), ElementsAre(u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"));
    // a's next sibling is b at 4, since the link skips the child a1 at 3.
    EXPECT_EQ(s.Node_NextIndex(2), 4);
    EXPECT_EQ(nested->ParentNodeIndex(), 5);
    EXPECT_TRUE(CheckStore(s, control.get()));

    // Both nodes leave R and join a, which goes from one child to three, while R is left with a
    // alone. The order is unchanged because a's block already ended right before the run.
    s.MoveNodesRight(4, 5); // under a, after a1
    EXPECT_EQ(s.Node_ParentIndex(4), 2);
    EXPECT_EQ(s.Node_LevelBase1(5), 3);
    EXPECT_EQ(s.Node_Children(2), 3);
    EXPECT_EQ(s.Node_Children(1), 1);
    EXPECT_EQ(nested->RegionOriginX(), 270); // the run's regions move in too
    EXPECT_TRUE(CheckStore(s, control.get()));

    // The returned 2 is not the new index of a1, which ends up at 5. With a1 gone from in front of
    // it, c moves from 5 to 4 and the region's owner index follows.
    EXPECT_EQ(s.MoveNodesLeft(3, 3), 2); // a1 out past b and c
    EXPECT_THAT(Texts(s), ElementsAre(u"R", u"a", u"b", u"c", u"a1", u"S", u"s1"));
    EXPECT_EQ(nested->ParentNodeIndex(), 4);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// Runs whose last node has descendants (the control passes such runs up and
// down): the subtree travels with its node. A run that is not a sibling chain
// is refused.
struct RunCase {
    const char* name;
    // Run moves of this type return nothing, so a refusal can only be seen in the unchanged order.
    void (SuperNodes::*move)(int32_t, int32_t);
    int32_t first, last;
    std::vector<std::u16string> order;
};

// The refused runs mix levels: nodes 4 to 7 are b, c, S and s1, and nodes 3 to 4 are a1 and b. In
// the accepted ones the descendants lie outside the given bounds, such as s1 at 7 for the run 6 to
// 6, and must still come along.
const RunCase kRuns[] = {
    {"UpANodeWithAChild", &SuperNodes::MoveNodesUp, 6, 6, {u"S", u"s1", u"R", u"a", u"a1", u"b", u"c"}},
    {"DownANodeWithChildren", &SuperNodes::MoveNodesDown, 1, 1, {u"S", u"s1", u"R", u"a", u"a1", u"b", u"c"}},
    {"DownANodeWithAChild", &SuperNodes::MoveNodesDown, 2, 2, {u"R", u"b", u"a", u"a1", u"c", u"S", u"s1"}},
    {"NotASiblingChainUp", &SuperNodes::MoveNodesUp, 4, 7, {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"}},
    {"NotASiblingChainDown", &SuperNodes::MoveNodesDown, 3, 4, {u"R", u"a", u"a1", u"b", u"c", u"S", u"s1"}},
};

class RunMove : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunMove, KeepsEverySubtreeBehindItsNode) {
    const RunCase& c = GetParam();
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    s.SetNode_Selected(3, true); // a1
    (s.*c.move)(c.first, c.last);
    EXPECT_THAT(Texts(s), ElementsAreArray(c.order));
    for (int32_t i = 1; i <= s.Rows(); ++i)
        EXPECT_EQ(s.SubItem_Text(i, 1), s.Node_Text(i) + u"!");
    // The selection is compared by text, as the index of a1 differs from case to case.
    EXPECT_EQ(s.Node_Text(s.GetSelectedNodeIndex()), u"a1");
    EXPECT_TRUE(CheckStore(s, control.get()));
}

INSTANTIATE_TEST_SUITE_P(Runs, RunMove, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavorin::testing
