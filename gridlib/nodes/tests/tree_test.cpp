// Insertion with its five placements, removal with the selection hand-over,
// navigation, and a long random sequence kept valid throughout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/Text.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// 1 A (expanded) / 2 A1 / 3 A2 (collapsed) / 4 A2a ; 5 B
void BuildSample(SuperNodes& s) {
    // The order of the adds fixes the numbering. B starts as node 2 and is pushed to 5 as A1, A2
    // and A2a go in above it; A2 is already node 3 when A2a is added under it.
    s.Initialize(4, 2);
    s.Add(xRelationLast, 0, u"A", u"A");
    s.Add(xRelationLast, 0, u"B", u"B");
    s.Add(xRelationChild, 1, u"A1", u"A1");
    s.Add(xRelationChild, 1, u"A2", u"A2");
    s.Add(xRelationChild, 3, u"A2a", u"A2a");
    s.SetNode_Expanded(1, true);
    // Cell 1 of each node repeats its key, so cells that fail to travel with their node show up
    // later as a cell that differs from the key.
    for (int32_t i = 1; i <= s.Rows(); ++i)
        s.SetSubItem_Text(i, 1, s.Node_Key(i));
}

// One call of Add on the sample tree with the outcome it must have. The stream operator lets a
// failing case print its name.
struct AddCase {
    const char* name;
    int32_t rel, relative;
    // An index of 0 means the add is refused, and parent and level are then not looked at. A
    // parent of 0 means top level, and levels count from 1.
    int32_t index, parent, level;
    bool visible;
    friend std::ostream& operator<<(std::ostream& o, const AddCase& c) { return o << c.name; }
};
class AddPlacement : public ::testing::TestWithParam<AddCase> {};
TEST_P(AddPlacement, LeavesTheStoreValid) {
    const AddCase& c = GetParam();
    SuperNodes s;
    BuildSample(s);
    // The sample is checked before the add as well, so that a failure after it can be put down to
    // Add alone.
    ASSERT_TRUE(CheckStore(s));
    int32_t got = s.Add(c.rel, c.relative, u"new", u"new");
    ASSERT_EQ(got, c.index);
    ASSERT_TRUE(CheckStore(s));
    // A refused add must leave the store whole and its five nodes in place; there is no new node
    // to look at, so the test ends here.
    if (c.index <= 0) {
        EXPECT_EQ(s.Rows(), 5);
        return;
    }
    EXPECT_EQ(s.Node_Key(got), u"new");
    EXPECT_EQ(s.Node_ParentIndex(got), c.parent);
    EXPECT_EQ(s.Node_LevelBase1(got), c.level);
    EXPECT_EQ(s.Node_Visible(got), c.visible);
    EXPECT_EQ(s.Node_MaxLength(got), 255);
    // A node has a standing index above 0 just when it is visible, so a child put under a
    // collapsed parent must not get a standing row.
    EXPECT_EQ(s.GetStandingIndexByNodeIndex(got) > 0, c.visible);
    // Cells travelled with their nodes; the new row has blank cells.
    EXPECT_EQ(s.SubItem_Text(got, 1), u"");
    for (int32_t i = 1; i <= s.Rows(); ++i) {
        if (i != got) {
            EXPECT_EQ(s.SubItem_Text(i, 1), s.Node_Key(i)) << i;
        }
    }
}
// Placement counts whole subtrees. Next of node 3 gives 5 and not 4, since A2a at 4 belongs to A2;
// a child of node 1 also gives 5, after A2a and before B. What goes in under A2 or B is hidden
// because both are collapsed, even where the parent had no child before.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddPlacement,
    ::testing::Values(AddCase{"last ignores the relative", xRelationLast, 7, 6, 0, 1, true},
                      AddCase{"first", xRelationFirst, 4, 1, 0, 1, true},
                      AddCase{"previous of a shown node", xRelationPrevious, 3, 3, 1, 2, true},
                      AddCase{"previous of a hidden node", xRelationPrevious, 4, 4, 3, 3, false},
                      AddCase{"next of a leaf", xRelationNext, 2, 3, 1, 2, true},
                      AddCase{"next after a subtree", xRelationNext, 3, 5, 1, 2, true},
                      AddCase{"next of the last top-level node", xRelationNext, 5, 6, 0, 1, true},
                      AddCase{"child of an expanded parent", xRelationChild, 1, 5, 1, 2, true},
                      AddCase{"child of a collapsed parent", xRelationChild, 3, 5, 3, 3, false},
                      AddCase{"first child of a collapsed leaf", xRelationChild, 5, 6, 5, 2, false},
                      AddCase{"first child of a hidden leaf", xRelationChild, 4, 5, 4, 4, false},
                      AddCase{"unknown relationship", 5, 1, 0, 0, 0, false},
                      AddCase{"relative out of range", xRelationChild, 6, 0, 0, 0, false}));

TEST(Add, OnAnEmptyStoreGivesOneVisibleRow) {
    // These two relationships need no relative, so they must work on a store without nodes; both
    // give node 1 at level 1.
    for (int32_t rel : {xRelationLast, xRelationFirst}) {
        SuperNodes s;
        s.Initialize(2, 1);
        EXPECT_EQ(s.Add(rel), 1);
        EXPECT_EQ(s.StandingRows(), 1);
        EXPECT_EQ(s.Node_LevelBase1(1), 1);
        EXPECT_TRUE(CheckStore(s));
    }
}

TEST(Add, BeforeTheSelectedNodeMovesTheSelection) {
    SuperNodes s;
    BuildSample(s);
    // Node 3 is A2. The add before node 2 pushes it to 4, and the selected index, the selected
    // node object and the key must all agree on that.
    s.SetSelectedNodeIndex(3);
    s.Add(xRelationPrevious, 2);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 4);
    ASSERT_NE(s.SelectedNode(), nullptr);
    EXPECT_EQ(s.SelectedNode()->Index(), 4);
    EXPECT_EQ(s.Node_Key(4), u"A2");
    EXPECT_TRUE(CheckStore(s));
}

// A nested region remembers its owner by node index, so an add above the owner must renumber that
// link: the owner B goes from 5 to 6.
TEST(Add, KeepsNestedOwnersInStep) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildSample(s);
    SuperNodes* nested = control->AddNested(5, 4, 1, 3);
    control->ShowNested(5);
    ASSERT_TRUE(CheckStore(s, control.get()));
    s.Add(xRelationFirst);
    EXPECT_EQ(nested->ParentNodeIndex(), 6);
    s.Add(xRelationChild, 6); // a child of the owner goes below the nested run
    // The standing row right after the owner must still carry the nested region's key. The new
    // child is node 7 in the store, but its row may come only after the nested rows.
    EXPECT_EQ(s.GetStandingRowRegionKey(s.GetStandingIndexByNodeIndex(6) + 1), nested->KeyIndex());
    EXPECT_TRUE(CheckStore(s, control.get()));
    // Expanding the owner makes its child's row stand for the first time, so the order of nested
    // rows and child rows is checked again with both showing.
    s.SetNode_Expanded(6, true);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

struct RemoveCase {
    const char* name;
    int32_t selected, removed;
    // Given in the numbering that holds once the nodes are gone, so it can equal the removed index
    // although it means another node.
    int32_t newSelected; // after the removal
    friend std::ostream& operator<<(std::ostream& o, const RemoveCase& c) { return o << c.name; }
};
class RemoveSelected : public ::testing::TestWithParam<RemoveCase> {};
// 1 P / 2 c1 / 3 c2 / 4 c3 ; 5 Q / 6 q1 ; 7 R
TEST_P(RemoveSelected, HandsTheSelectionOnWithEvents) {
    const RemoveCase& c = GetParam();
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    // The three top-level nodes go in first and the children after them. The three children of P
    // push Q from 2 to 5, which is why q1 is added under 5.
    s.Initialize(4, 1);
    s.Add(xRelationLast, 0, u"P");
    s.Add(xRelationLast, 0, u"Q");
    s.Add(xRelationLast, 0, u"R");
    s.Add(xRelationChild, 1, u"c1");
    s.Add(xRelationChild, 1, u"c2");
    s.Add(xRelationChild, 1, u"c3");
    s.Add(xRelationChild, 5, u"q1");
    s.ExpandAll();
    s.SetNode_Selected(c.selected, true);
    // Selecting the node records calls of its own; they are dropped here so that the expectations
    // below see just those made by the removal.
    control->ClearCalls();
    s.Remove(c.removed);
    ASSERT_TRUE(CheckStore(s, control.get()));
    EXPECT_EQ(s.GetSelectedNodeIndex(), c.newSelected);
    std::string n = std::to_string(c.newSelected);
    // The hand-over must raise one before event and one after event, in that order, both with the
    // new index. The removal therefore has to renumber the nodes before it tells the control.
    EXPECT_THAT(control->CallsStartingWith("Raise"),
                ElementsAre("RaiseBeforeNodeSelected(0," + n + ")", "RaiseNodeSelected(0," + n + ")"));
    EXPECT_THAT(control->CallsStartingWith("SetActiveNode"), ElementsAre("SetActiveNode(0," + n + ",-8)"));
}
// The order of choice is next sibling, previous sibling, then parent. Removing c2 at 3 brings c3
// to 3; removing c3 at 4 falls back to c2 at 3; removing q1 at 6 leaves Q at 5. Removing P takes
// four nodes, so Q moves from 5 to 1. With q1 selected and Q removed, R moves from 7 to 5.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveSelected,
                         ::testing::Values(RemoveCase{"next sibling", 3, 3, 3},
                                           RemoveCase{"previous sibling", 4, 4, 3},
                                           RemoveCase{"parent", 6, 6, 5},
                                           RemoveCase{"next top-level after a subtree", 1, 1, 1},
                                           RemoveCase{"selected inside the removed subtree", 6, 5, 5}));

TEST(Remove, LoneTopLevelNodeLeavesNothingSelected) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 1);
    s.Add();
    s.SetNode_Selected(1, true);
    control->ClearCalls();
    // Remove returns the number of nodes taken out, here the single one.
    EXPECT_EQ(s.Remove(1), 1);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 0);
    EXPECT_EQ(s.SelectedNode(), nullptr);
    // The whole call list is compared, so with no node left to take the selection no selection
    // event may be raised; the control is just told that nothing is selected.
    EXPECT_THAT(control->Calls(), ElementsAre("ClearMultiSelectedArea(0)", "ClearMultiSelectedArea(0)",
                                              "SetSelectedNode(none)"));
}

TEST(Remove, CancelledSelectionKeepsTheStoresChoice) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 1);
    s.Add();
    s.Add();
    s.SetNode_Selected(1, true);
    // The handler is set after node 1 was selected, so it refuses the hand-over made by the
    // removal and not the first selection.
    control->OnBeforeNodeSelected = [](SuperNodes&, SuperNode*, bool& cancel) { cancel = true; };
    control->ClearCalls();
    s.Remove(1);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 1);                           // selected in the store ...
    EXPECT_TRUE(control->CallsStartingWith("SetActiveNode").empty()); // ... but not active in the control
    EXPECT_TRUE(control->CallsStartingWith("RaiseNodeSelected").empty());
}

TEST(Remove, DropsNestedRegionsAndRenumbersLaterOwnersAndBlocks) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildSample(s);
    SuperNodes* a2 = control->AddNested(3, 4, 1, 3);
    // The key is read while the region exists. After the removal the region can no longer be
    // fetched from the control, so a2 must not be used past that point.
    int32_t a2Key = a2->KeyIndex();
    SuperNodes* b = control->AddNested(5, 4, 1, 3);
    control->ShowNested(5);
    // The block covers row 5 alone, the row of B, so it has to follow B when the nodes above go.
    control->TheBlocks().AddBlock(u"x", u"", u"", u"", 5, 5, 0);
    a2->Add();
    // The selection is put inside the nested region that is about to vanish, not on a node of the
    // main store.
    a2->SetNode_Selected(1, true);
    control->ClearCalls();
    // A2 and its child A2a go, which makes the count 2 and moves B from 5 to 3, along with its
    // nested region and its block.
    EXPECT_EQ(s.Remove(3), 2);
    EXPECT_EQ(control->SubNodesRegion(a2Key), nullptr);
    EXPECT_EQ(b->ParentNodeIndex(), 3);
    EXPECT_EQ(control->TheBlocks().BeginRow(1), 3);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 2); // the lost selection goes to A1, the previous sibling
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(RemoveChildren, KeepsTheNodeAndItsOwnNestedRows) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildSample(s);
    control->AddNested(1, 4, 1, 3);
    control->ShowNested(1);
    s.SetSelectedNodeIndex(5);
    // B has no children, so the call returns 0 and must change nothing, including the selection
    // that sits on B.
    EXPECT_EQ(s.RemoveChildren(5), 0);
    // A1, A2 and A2a go, so B and the selection on it move from 5 to 2. A stays expanded although
    // it has no children left.
    EXPECT_EQ(s.RemoveChildren(1), 3);
    EXPECT_EQ(s.Rows(), 2);
    EXPECT_EQ(s.Node_Children(1), 0);
    EXPECT_TRUE(s.Node_Expanded(1));
    EXPECT_EQ(s.GetSelectedNodeIndex(), 2);
    // The two nodes left have a row each, and the region nested under A keeps its seven rows,
    // since it belongs to A itself and not to a child.
    EXPECT_EQ(s.StandingRows(), 2 + 7);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(Navigation, LinksAndPaths) {
    SuperNodes s;
    BuildSample(s); // 1 A / 2 A1 / 3 A2 / 4 A2a ; 5 B
    // The youngest descendant is the last index of a node's subtree, however deep: A2a for A. A
    // node without children is its own answer.
    EXPECT_EQ(s.GetYoungestDescendantIndex(1), 4);
    EXPECT_EQ(s.GetYoungestDescendantIndex(2), 2);
    EXPECT_EQ(s.GetYoungestDescendantIndex(5), 5);
    EXPECT_EQ(s.GetYoungestDescendantIndex(4), 4);
    // Index 0 stands for the top of the tree, so its first child is the first top-level node; on
    // the empty store at the end of the test the answer is 0.
    EXPECT_EQ(s.Node_ChildIndex(0), 1);
    EXPECT_EQ(s.Node_ChildIndex(3), 4);
    EXPECT_EQ(s.Node_ChildIndex(5), 0);
    EXPECT_EQ(s.Node_ChildIndex(2), 0);
    EXPECT_EQ(s.Node_RootIndex(4), 1);
    EXPECT_EQ(s.Node_RootIndex(5), 5);
    // Node 6 does not exist yet, and an index out of range gives 0.
    EXPECT_EQ(s.Node_RootIndex(6), 0);
    EXPECT_EQ(s.Node_FirstSiblingIndex(3), 2);
    EXPECT_EQ(s.Node_LastSiblingIndex(2), 3);
    // A3 goes in after A2a, so B is node 6 from here on and 7 is the first index out of range.
    s.Add(xRelationChild, 1, u"A3", u"A3"); // node 5
    EXPECT_EQ(s.Node_SiblingPosition(5), 3);
    // With a second argument the count starts at that sibling: from A2 at 3, A3 is the second.
    // Node 4 is no sibling of A1, and A1 still gets position 1.
    EXPECT_EQ(s.Node_SiblingPosition(5, 3), 2);
    EXPECT_EQ(s.Node_SiblingPosition(2, 4), 1);
    // One position per level from the top: A is first, A2 is second among A's children, A2a is
    // first under A2. Without a separator argument a backslash is used.
    EXPECT_EQ(s.GetSiblingPath(4), u"1\\2\\1");
    EXPECT_EQ(s.GetSiblingPath(6, u"/"), u"2");
    EXPECT_EQ(s.GetTextPath(4, u">"), u"A>A2>A2a");
    EXPECT_EQ(s.GetTextPath(7, u">"), u"");
    EXPECT_EQ(s.GetSiblingPath(7), u"");
    SuperNodes empty;
    EXPECT_EQ(empty.Node_ChildIndex(0), 0);
}

TEST(ShiftNodeLinks, RenumbersLinksFromTheFirstIndexAndIgnoresAnIndexBelowOne) {
    SuperNodes s;
    s.Initialize(4, 1);
    s.Add(xRelationLast, 0, u"A");
    s.Add(xRelationChild, 1, u"a");
    s.Add(xRelationLast, 0, u"B");
    s.SetSelectedNodeIndex(3);
    // Links of 0 mean none. A shift that started at 0 or below would turn them into links to real
    // nodes, so such calls must leave everything as it is.
    s.ShiftNodeLinks(0, 1);
    s.ShiftNodeLinks(-4, 1);
    EXPECT_EQ(s.Node_NextIndex(1), 3);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 3);
    EXPECT_EQ(s.Node_ParentIndex(0), 0);
    // Links of 2 and above grow by 3: A's next goes from 3 to 6 and the selection likewise, while
    // the parent link 1 lies below the start and stays. No store check follows, because the rows
    // themselves have not moved to make room.
    s.ShiftNodeLinks(2, 3); // B's previous sibling A now points across the gap
    EXPECT_EQ(s.Node_NextIndex(1), 6);
    EXPECT_EQ(s.Node_ParentIndex(2), 1);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 6);
    EXPECT_EQ(s.SelectedNode()->Index(), 6);
}

TEST(RandomSequence, StaysValidThroughout) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(16, 2);
    s.SetCheckBoxStyle(1);
    // The fixed seed repeats the same run, so the step number in a failure message is enough to
    // find the step again. The distribution's mapping belongs to the standard library, so another
    // library may give another sequence.
    std::mt19937 rng(20261221);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // Keys, whole-tree expansion and key lookups come from a second stream,
    // so that the sequence of the first stays as it was.
    std::mt19937 keyRng(1618);
    auto keyPick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(keyRng); };
    // Few numbers and two letter cases make many nodes share a key that differs at most in case,
    // which is what the lookup has to cope with.
    auto someKey = [&] {
        static const char* const forms[] = {"k", "K"};
        return base::Utf8ToUtf16(forms[keyPick(0, 1)] + std::to_string(keyPick(0, 30)));
    };
    // The lookup's answer against a walk over the nodes.
    auto linearFind = [&](const std::u16string& key, int32_t from, bool up) {
        // Both sides are upper-cased, so k7 and K7 count as the same key.
        const std::u16string want = base::UCase(key);
        if (up) {
            // Going up, a start of 0 is raised to 1, and a start past the last row finds nothing
            // and gives 0.
            for (int32_t i = std::max(from, 1); i <= s.Rows(); ++i)
                if (base::UCase(s.Node_Key(i)) == want)
                    return i;
        } else {
            // Going down, a start past the last row is lowered to it, and a start of 0 gives 0.
            for (int32_t i = std::min(from, s.Rows()); i >= 1; --i)
                if (base::UCase(s.Node_Key(i)) == want)
                    return i;
        }
        return 0;
    };
    for (int step = 0; step < 3000; ++step) {
        int op = pick(0, 9);
        // On an empty store n is 0. The branch below then adds, since it is taken with fewer than
        // three rows, so the other operations get a real node.
        int32_t n = s.Rows() > 0 ? pick(1, s.Rows()) : 0;
        std::string what;
        if (op <= 3 || s.Rows() < 3) {
            int32_t rel = pick(0, 4);
            what = "Add(" + std::to_string(rel) + "," + std::to_string(n) + ")";
            s.Add(rel, n, keyPick(0, 3) > 0 ? someKey() : std::u16string{});
        } else if (op == 4) {
            what = "Remove(" + std::to_string(n) + ")";
            s.Remove(n);
        } else if (op == 5) {
            what = "RemoveChildren(" + std::to_string(n) + ")";
            s.RemoveChildren(n);
        } else if (op == 6 || op == 7) {
            bool v = pick(0, 2) > 0;
            what = "Expanded(" + std::to_string(n) + "," + std::to_string(v) + ")";
            s.SetNode_Expanded(n, v);
        } else if (op == 8) {
            what = "Selected(" + std::to_string(n) + ")";
            s.SetNode_Selected(n, true);
        } else if (s.Node_SubNodesKeyIndex(n) > 0 && pick(0, 1) == 0) {
            // What is left for the last value of op depends on the node: resize its nested region,
            // rarely collapse or expand the whole tree, give it a nested region, or else set its
            // check mark. The conditions draw numbers as they are tested, so changing their order
            // changes the rest of the sequence.
            SuperNodes* nested = control->SubNodesRegion(s.Node_SubNodesKeyIndex(n));
            int32_t rows = pick(0, 6);
            what = "DisplayedRows(" + std::to_string(n) + "," + std::to_string(rows) + ")";
            if (nested) {
                nested->SetDisplayedRowsCount(rows);
                // Selecting inside the nested region takes the selection out of the main store, so
                // that later removals of the owner meet a selection in a region that goes with it.
                nested->SetNode_Selected(1, true);
            }
        } else if (pick(0, 40) == 0) {
            what = "CollapseAll/ExpandAll";
            if (pick(0, 1))
                s.CollapseAll();
            else
                s.ExpandAll();
        } else if (s.Node_Visible(n) && s.Node_SubNodesKeyIndex(n) == 0 && pick(0, 3) == 0) {
            what = "Nested(" + std::to_string(n) + ")";
            // Only a visible node without a nested region comes here, and the region may still be
            // refused, hence the test of the pointer.
            if (SuperNodes* nested = control->AddNested(n, 4, 1, pick(2, 4))) {
                nested->Add();
                control->ShowNested(n);
            }
        } else {
            what = "CheckStatus(" + std::to_string(n) + ")";
            s.SetNode_CheckStatus(n, pick(0, 1));
        }
        ASSERT_TRUE(CheckStore(s, control.get())) << "step " << step << ": " << what;
        // About one step in sixty collapses or expands the whole tree, with a store check of its
        // own so that a failure names it apart from the step's main operation.
        if (keyPick(0, 60) == 0) {
            const bool expand = keyPick(0, 1) != 0;
            if (expand)
                s.ExpandAll();
            else
                s.CollapseAll();
            ASSERT_TRUE(CheckStore(s, control.get())) << "step " << step << ": " << (expand ? "ExpandAll" : "CollapseAll");
        }
        if (s.Rows() > 0 && keyPick(0, 9) == 0) {
            const int32_t k = keyPick(1, s.Rows());
            // Keys change on nodes that already stand in the tree, so the lookup must forget the
            // old key as well as find the new one.
            s.SetNode_Key(k, someKey());
        }
        const std::u16string key = someKey();
        // The range goes one past each end of the table, so starts of 0 and of one row too many
        // are covered too.
        const int32_t from = keyPick(0, s.Rows() + 1);
        const bool up = keyPick(0, 1) != 0;
        ASSERT_EQ(s.GetNodeIndexByNodeKey(key, from, up), linearFind(key, from, up))
            << "step " << step << ": lookup of " << base::Utf16ToUtf8(key) << " from " << from;
        // Checked again after the lookup, which must not disturb the store it reads.
        ASSERT_TRUE(CheckStore(s, control.get())) << "step " << step << ": key lookup";
    }
    EXPECT_GT(s.Rows(), 0);
}

// A plain tree of ids to compare the store with: the store's nodes in index
// order must be the model's pre-order, each with its key, parent and cells.
class ModelTree {
public:
    // Ids start at 1 and stay with a node for life, unlike store indexes; 0 as a parent means top
    // level. The lists hold siblings in order.
    std::vector<int> top;
    std::map<int, std::vector<int>> children;
    std::map<int, int> parent;

    // The reference points into the map or to the top list. References into a std::map survive
    // inserts of other keys, so callers may add another node's list while they hold one.
    std::vector<int>& SiblingsOf(int id) { return parent[id] == 0 ? top : children[parent[id]]; }
    void Insert(std::vector<int>& list, std::size_t at, int id, int p) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), id);
        parent[id] = p;
    }
    // Forgets a node and all below it, but does not take the id out of its parent's list; the
    // caller does that. The recursion erases entries of other ids, so the list being walked stays
    // valid.
    void Drop(int id) {
        for (int c : children[id])
            Drop(c);
        children.erase(id);
        parent.erase(id);
    }
    void Flatten(const std::vector<int>& list, std::vector<int>& out) const {
        for (int id : list) {
            out.push_back(id);
            // The method is const, so it looks the list up instead of using the index operator,
            // which would add an empty one. With top 1 and 3 and node 2 under 1, the order is 1,
            // 2, 3.
            auto it = children.find(id);
            if (it != children.end())
                Flatten(it->second, out);
        }
    }
    std::vector<int> PreOrder() const {
        std::vector<int> out;
        Flatten(top, out);
        return out;
    }
};

std::u16string Tag(const char* prefix, int id) {
    return base::Utf8ToUtf16(prefix + std::to_string(id));
}

TEST(RandomSequence, MatchesAPlainTree) {
    SuperNodes s;
    s.Initialize(8, 3);
    ModelTree model;
    std::mt19937 rng(4711);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    int nextId = 1;
    for (int step = 0; step < 2500; ++step) {
        std::vector<int> order = model.PreOrder();
        int32_t n = s.Rows() > 0 ? pick(1, s.Rows()) : 0;
        // The order was taken before the operation, so entry n - 1 is the id of the node that the
        // store calls n at this moment.
        int id = n > 0 ? order[n - 1] : 0;
        int op = s.Rows() < 4 ? 0 : pick(0, 6);
        std::string what;
        if (op <= 4) {
            int32_t rel = pick(0, 4);
            // With no node to relate to, just the relationships that need no relative can succeed,
            // and the test demands success below.
            if (n == 0 && rel >= 2)
                rel = 0;
            int newId = nextId++;
            int32_t at = s.Add(rel, n, Tag("k", newId), Tag("t", newId));
            ASSERT_GT(at, 0);
            // The cell is written through the index that Add returned, so a wrong index puts the
            // text on another node and the comparison below finds it.
            s.SetSubItem_Text(at, 3, Tag("c", newId));
            what = "Add(" + std::to_string(rel) + "," + std::to_string(n) + ")";
            if (rel == xRelationLast)
                model.Insert(model.top, model.top.size(), newId, 0);
            if (rel == xRelationFirst)
                model.Insert(model.top, 0, newId, 0);
            if (rel == xRelationPrevious || rel == xRelationNext) {
                std::vector<int>& sib = model.SiblingsOf(id);
                std::size_t pos = std::find(sib.begin(), sib.end(), id) - sib.begin();
                model.Insert(sib, rel == xRelationPrevious ? pos : pos + 1, newId, model.parent[id]);
            }
            if (rel == xRelationChild)
                model.Insert(model.children[id], model.children[id].size(), newId, id);
        } else if (op == 5) {
            what = "Remove(" + std::to_string(n) + ")";
            s.Remove(n);
            // The list must be fetched and trimmed before Drop, which erases the parent entry that
            // SiblingsOf goes by.
            std::vector<int>& sib = model.SiblingsOf(id);
            sib.erase(std::find(sib.begin(), sib.end(), id));
            model.Drop(id);
        } else {
            what = "RemoveChildren(" + std::to_string(n) + ")";
            s.RemoveChildren(n);
            for (int c : model.children[id])
                model.Drop(c);
            model.children[id].clear();
        }
        ASSERT_TRUE(CheckStore(s)) << "step " << step << ": " << what;
        order = model.PreOrder();
        ASSERT_EQ(static_cast<int32_t>(order.size()), s.Rows()) << "step " << step << ": " << what;
        for (int32_t i = 1; i <= s.Rows(); ++i) {
            int want = order[i - 1];
            ASSERT_EQ(s.Node_Key(i), Tag("k", want)) << "step " << step << ": " << what << " at " << i;
            ASSERT_EQ(s.SubItem_Text(i, 3), Tag("c", want)) << "step " << step << ": " << what << " at " << i;
            int32_t p = s.Node_ParentIndex(i);
            // The parent index is turned back into an id first, since the model knows no indexes.
            ASSERT_EQ(p == 0 ? 0 : order[p - 1], model.parent[want]) << "step " << step << " at " << i;
        }
    }
}

// Adds at every place of a tree of some thousand nodes (long enough that
// the table's chunks split and join), mixed with removes, moves, whole-tree
// expansion and key lookups, against a plain tree: after every step the
// store is whole and its nodes in index order are the model's pre-order,
// each with its key and its parent, previous and next sibling.
TEST(RandomSequence, AddsEverywhereWithMovesMatchAPlainTree) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(64, 2);
    ModelTree model;
    std::mt19937 rng(7373);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    int nextId = 1;
    auto position = [](const std::vector<int>& list, int id) {
        return static_cast<std::size_t>(std::find(list.begin(), list.end(), id) - list.begin());
    };
    for (int step = 0; step < 1600; ++step) {
        std::vector<int> order = model.PreOrder();
        const int32_t n = s.Rows() > 0 ? pick(1, s.Rows()) : 0;
        const int id = n > 0 ? order[static_cast<std::size_t>(n - 1)] : 0;
        const int op = s.Rows() < 4 ? 0 : pick(0, 19);
        std::string what;
        if (op <= 11) {
            int32_t rel = pick(0, 4);
            if (n == 0 && rel >= 2)
                rel = 0;
            const int newId = nextId++;
            what = "Add(" + std::to_string(rel) + "," + std::to_string(n) + ")";
            // Keys repeat after 700 ids: id 701 gets the key of id 1. In a large tree the lookup
            // thus meets several nodes with one key and must take the nearest in its direction.
            ASSERT_GT(s.Add(rel, n, Tag("k", newId % 700)), 0) << "step " << step << ": " << what;
            if (rel == xRelationLast)
                model.Insert(model.top, model.top.size(), newId, 0);
            if (rel == xRelationFirst)
                model.Insert(model.top, 0, newId, 0);
            if (rel == xRelationPrevious || rel == xRelationNext) {
                std::vector<int>& sib = model.SiblingsOf(id);
                const std::size_t pos = position(sib, id);
                model.Insert(sib, rel == xRelationPrevious ? pos : pos + 1, newId, model.parent[id]);
            }
            if (rel == xRelationChild)
                model.Insert(model.children[id], model.children[id].size(), newId, id);
        } else if (op == 12) {
            // Mostly small subtrees, so that the tree keeps growing.
            if (s.Node_Children(n) > 3)
                continue;
            // A node with more than three children was skipped above, checks included, as nothing
            // changed in that step.
            what = "Remove(" + std::to_string(n) + ")";
            s.Remove(n);
            std::vector<int>& sib = model.SiblingsOf(id);
            sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(position(sib, id)));
            model.Drop(id);
        } else if (op == 13) {
            what = "MoveNodeUp(" + std::to_string(n) + ")";
            std::vector<int>& sib = model.SiblingsOf(id);
            const std::size_t pos = position(sib, id);
            // A result of 0 means the node did not move; the model then stays as it is and the
            // comparison below holds the store to that. When it moved, the two ids swap places,
            // and their subtrees go along because child lists are kept by id.
            if (s.MoveNodeUp(n) != 0) {
                ASSERT_GT(pos, 0u) << "step " << step << ": " << what;
                std::swap(sib[pos], sib[pos - 1]);
            }
        } else if (op == 14) {
            what = "MoveNodeDown(" + std::to_string(n) + ")";
            std::vector<int>& sib = model.SiblingsOf(id);
            const std::size_t pos = position(sib, id);
            if (s.MoveNodeDown(n) != 0) {
                ASSERT_LT(pos + 1, sib.size()) << "step " << step << ": " << what;
                std::swap(sib[pos], sib[pos + 1]);
            }
        } else if (op == 15) {
            what = "MoveNodeLeft(" + std::to_string(n) + ")";
            // The old parent is copied before Insert overwrites it. The node becomes the next
            // sibling of that parent: with a and b under A, moving a left gives the order A, b, a.
            const int q = model.parent[id];
            if (s.MoveNodeLeft(n) != 0) {
                ASSERT_NE(q, 0) << "step " << step << ": " << what;
                std::vector<int>& sib = model.children[q];
                sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(position(sib, id)));
                std::vector<int>& outer = model.SiblingsOf(q);
                model.Insert(outer, position(outer, q) + 1, id, model.parent[q]);
            }
        } else if (op == 16) {
            what = "MoveNodeRight(" + std::to_string(n) + ")";
            std::vector<int>& sib = model.SiblingsOf(id);
            const std::size_t pos = position(sib, id);
            if (s.MoveNodeRight(n) != 0) {
                ASSERT_GT(pos, 0u) << "step " << step << ": " << what;
                // The node becomes the last child of its previous sibling, so that sibling's id is
                // taken while both still stand in the same list.
                const int p = sib[pos - 1];
                sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(pos));
                model.Insert(model.children[p], model.children[p].size(), id, p);
            }
        } else if (op == 17) {
            const bool expand = pick(0, 1) != 0;
            what = expand ? "ExpandAll" : "CollapseAll";
            if (expand)
                s.ExpandAll();
            else
                s.CollapseAll();
        } else {
            what = "Expanded(" + std::to_string(n) + ")";
            s.SetNode_Expanded(n, pick(0, 1) != 0);
        }
        ASSERT_TRUE(CheckStore(s, control.get())) << "step " << step << ": " << what;
        order = model.PreOrder();
        ASSERT_EQ(static_cast<int32_t>(order.size()), s.Rows()) << "step " << step << ": " << what;
        // Maps an id to its store index; ids run up to nextId - 1, and those removed keep 0.
        std::vector<int32_t> indexOf(static_cast<std::size_t>(nextId), 0);
        for (int32_t i = 1; i <= s.Rows(); ++i)
            indexOf[static_cast<std::size_t>(order[static_cast<std::size_t>(i - 1)])] = i;
        // The links each node must have, from the model's sibling lists.
        std::vector<int32_t> wantParent(static_cast<std::size_t>(s.Rows()) + 1, 0),
            wantPrev(wantParent.size(), 0), wantNext(wantParent.size(), 0);
        // Turns one sibling list into the three links of each node in it. Ends of the list get 0
        // for the missing neighbour, and slot 0 of the arrays stays unused because nodes count
        // from 1.
        auto linkList = [&](const std::vector<int>& list, int parent) {
            for (std::size_t k = 0; k < list.size(); ++k) {
                const int32_t i = indexOf[static_cast<std::size_t>(list[k])];
                wantParent[static_cast<std::size_t>(i)] = parent == 0 ? 0 : indexOf[static_cast<std::size_t>(parent)];
                wantPrev[static_cast<std::size_t>(i)] = k == 0 ? 0 : indexOf[static_cast<std::size_t>(list[k - 1])];
                wantNext[static_cast<std::size_t>(i)] =
                    k + 1 == list.size() ? 0 : indexOf[static_cast<std::size_t>(list[k + 1])];
            }
        };
        linkList(model.top, 0);
        for (const auto& [p, kids] : model.children)
            linkList(kids, p);
        for (int32_t i = 1; i <= s.Rows(); ++i) {
            const int want = order[static_cast<std::size_t>(i - 1)];
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(s.Node_Key(i), Tag("k", want % 700)) << "step " << step << ": " << what << " at " << i;
            ASSERT_EQ(s.Node_ParentIndex(i), wantParent[at]) << "step " << step << ": " << what << " at " << i;
            ASSERT_EQ(s.Node_PreviousIndex(i), wantPrev[at]) << "step " << step << ": " << what << " at " << i;
            ASSERT_EQ(s.Node_NextIndex(i), wantNext[at]) << "step " << step << ": " << what << " at " << i;
        }
        // A key lookup from a random place, up and down, against the model.
        const int key = pick(0, 699);
        const int32_t from = pick(0, s.Rows() + 1);
        const bool up = pick(0, 1) != 0;
        int32_t want = 0;
        // One loop serves both directions: the start is pulled into range on the side it moves
        // away from, and the bounds test ends it at once when it starts beyond the other end.
        for (int32_t i = up ? std::max(from, 1) : std::min(from, s.Rows()); i >= 1 && i <= s.Rows(); i += up ? 1 : -1)
            if (order[static_cast<std::size_t>(i - 1)] % 700 == key) {
                want = i;
                break;
            }
        // The key is asked for with a capital K while the nodes carry a small k, so each lookup
        // also tests that case is ignored.
        ASSERT_EQ(s.GetNodeIndexByNodeKey(Tag("K", key), from, up), want)
            << "step " << step << ": " << what << ", lookup of " << key << " from " << from;
    }
    // The run is only worth something if the tree really grew, so a change to the mix of
    // operations that keeps it small fails here.
    EXPECT_GT(s.Rows(), 600) << s.Rows();
}

} // namespace
} // namespace tavorin::testing
