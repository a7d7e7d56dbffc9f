// Nested sub-node regions: creation hidden, showing with n + 2 rows, refits,
// hiding with the selection handed to the owner, the simplified mode,
// deletion, cell lookup of node objects and the region collections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SubNodesRegions.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// The main store belongs to the control, so region calls on it have a control to work with; tests
// that need a free store make their own.
class Regions : public ::testing::Test {
protected:
    // 1 R / 2 a / 3 a1 ; 4 S — R expanded, a collapsed.
    void SetUp() override {
        // Indexes follow tree order, so they shift while the tree is built. S is 2 when added, 3
        // once a is in and 4 after a1, and each Add names its relative by the index valid at that
        // moment.
        s.Initialize(8, 1);
        s.Add(xRelationLast, 0, u"R", u"R");
        s.Add(xRelationLast, 0, u"S", u"S");
        s.Add(xRelationChild, 1, u"a", u"a");
        s.Add(xRelationChild, 2, u"a1", u"a1");
        // Only R is expanded, which leaves three standing rows: R, a and S.
        s.SetNode_Expanded(1, true);
    }
    // Gathers the region rows that belong to one owner, in standing order and with their markers.
    // Key 0 marks the store's own rows, which are skipped.
    std::vector<int32_t> RunRows(int32_t owner) const {
        std::vector<int32_t> rows;
        for (int32_t e = 1; e <= s.StandingRows(); ++e) {
            StandingRow r = s.GetStandingRow(e);
            if (r.RegionKey != 0 && r.OwnerNodeIndex == owner)
                rows.push_back(r.Row);
        }
        return rows;
    }
    std::shared_ptr<RecordingControl> control = RecordingControl::Create();
    // The reference is initialised from the control, so it must stay declared after it.
    SuperNodes& s = control->Main();
};

TEST_F(Regions, ARegionIsCreatedHiddenWithKeysInCreationOrder) {
    SuperNodes* first = s.Node_AddSubNodes(1, 4, 1, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->KeyIndex(), 1);
    EXPECT_FALSE(s.Node_SubNodesVisible(1));
    // Creating a region adds no rows; that waits until it is shown.
    EXPECT_EQ(s.StandingRows(), 3);
    EXPECT_EQ(s.Node_AddSubNodes(1, 4, 1, 10), nullptr); // has one already
    EXPECT_EQ(s.Node_SubNodes(1), first);
    EXPECT_EQ(s.Node_AddSubNodes(2, 4, 1, 10)->KeyIndex(), 2);
    // The node object takes the same path and draws the next key from the same sequence.
    EXPECT_EQ(s.Nodes(4)->AddSubNodes(4, 1, 10)->KeyIndex(), 3);
    EXPECT_EQ(s.Node_SubNodesKeyIndex(4), 3);
    std::vector<int32_t> keys;
    for (const auto& store : control->Regions().NewEnum())
        keys.push_back(store->KeyIndex());
    EXPECT_THAT(keys, ElementsAre(1, 2, 3));
    // An unknown key gives null on lookup but throws on removal.
    EXPECT_EQ(control->Regions().Item(9), nullptr);
    EXPECT_THROW(control->Regions().Remove(9), base::ErrorInfo);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// Follows one region through showing, shrinking, growing and hiding; the store check after each
// stage covers what the row lists don't.
TEST_F(Regions, ShowingInsertsTheRunAndRefitsFollowTheCounts) {
    SuperNodes* region = s.Node_AddSubNodes(1, 4, 1, 10);
    s.SetNode_SubNodesVisible(1, true);
    EXPECT_TRUE(s.Node_SubNodesVisible(1));
    std::vector<int32_t> want{RegionTopMarkerRow};
    // One header, ten displayed and one bottom row make 12, numbered through without a gap, and
    // the two markers bring the run to 14.
    for (int32_t r = 1; r <= 12; ++r)
        want.push_back(r);
    want.push_back(RegionBottomMarkerRow);
    EXPECT_EQ(RunRows(1), want); // 1 header + 10 displayed + 1 bottom
    // R stands at 1 and its run takes 2 to 15, which pushes a to 16.
    EXPECT_EQ(s.GetStandingIndexByNodeIndex(2), 1 + 15);
    EXPECT_TRUE(CheckStore(s, control.get()));

    // The run is refitted while it is shown: 1 + 3 + 1 rows and two markers make 7.
    region->SetDisplayedRowsCount(3);
    EXPECT_EQ(RunRows(1).size(), 7u);
    EXPECT_TRUE(CheckStore(s, control.get()));
    region->SetDisplayedRowsCount(10);
    EXPECT_EQ(RunRows(1), want);
    EXPECT_TRUE(CheckStore(s, control.get()));

    s.SetNode_SubNodesVisible(1, false);
    EXPECT_TRUE(RunRows(1).empty());
    EXPECT_EQ(s.StandingRows(), 3);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST_F(Regions, ANodeWithoutARowOrOutsideTheMainStoreShowsNothing) {
    s.Node_AddSubNodes(3, 4, 1, 2); // a1 under the collapsed a
    // a1 has no standing row to put a run below, so the request leaves even the flag unset.
    s.SetNode_SubNodesVisible(3, true);
    EXPECT_FALSE(s.Node_SubNodesVisible(3));
    EXPECT_EQ(s.StandingRows(), 3);

    SuperNodes* region = s.Node_AddSubNodes(1, 4, 1, 2);
    region->Add(xRelationLast, 0, u"n");
    // Nesting goes one level deep: a node inside a region can carry a key but can't show a region.
    region->SetNode_SubNodesKeyIndex(1, 7);
    region->SetNode_SubNodesVisible(1, true); // a nested store's node
    EXPECT_FALSE(region->Node_SubNodesVisible(1));
    SuperNodes& bottom = control->SideStore(-1);
    bottom.Initialize(2, 0);
    bottom.Add();
    // Key 1 names an existing region here, so the refusal comes from the store being a side store
    // and not from an unknown key.
    bottom.SetNode_SubNodesKeyIndex(1, 1);
    bottom.SetNode_SubNodesVisible(1, true);
    EXPECT_FALSE(bottom.Node_SubNodesVisible(1));
    EXPECT_TRUE(CheckStore(s, control.get()));

    SuperNodes free; // no control
    free.Initialize(2, 0);
    free.Add();
    free.SetNode_SubNodesKeyIndex(1, 1);
    free.SetNode_SubNodesVisible(1, true);
    EXPECT_FALSE(free.Node_SubNodesVisible(1));
    free.Nodes(1)->SetSubNodesVisible(true); // through the node object as well
    EXPECT_FALSE(free.Node_SubNodesVisible(1));
}

TEST_F(Regions, TheSimplifiedModeOnlyStoresTheFlag) {
    // Has to be set before the region is shown, since the mode decides whether the run is
    // inserted.
    control->Simplified = 1;
    s.Node_AddSubNodes(1, 4, 1, 2);
    s.SetNode_SubNodesVisible(1, true);
    EXPECT_TRUE(s.Node_SubNodesVisible(1));
    EXPECT_EQ(s.StandingRows(), 3);
}

TEST_F(Regions, HidingHandsTheRegionsSelectionToTheOwner) {
    SuperNodes* region = s.Node_AddSubNodes(1, 4, 1, 2);
    region->Add(xRelationLast, 0, u"n");
    s.SetNode_SubNodesVisible(1, true);
    region->SetNode_Selected(1, true);
    // Drops the calls made while showing and selecting, so the expectations below see just those
    // made by hiding.
    control->ClearCalls();
    s.SetNode_SubNodesVisible(1, false);
    // The selection leaves the region and goes to R in the main store, with one pair of events
    // that names store 0 and node 1.
    EXPECT_EQ(region->GetSelectedNodeIndex(), 0);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 1);
    EXPECT_THAT(control->CallsStartingWith("RaiseBeforeNodeSelected"),
                ElementsAre("RaiseBeforeNodeSelected(0,1)"));
    EXPECT_THAT(control->CallsStartingWith("RaiseNodeSelected"), ElementsAre("RaiseNodeSelected(0,1)"));
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST_F(Regions, DeletingTakesTheRowsOutAndCoversTheSubtree) {
    s.Node_AddSubNodes(1, 4, 1, 2);
    s.Node_AddSubNodes(2, 4, 1, 2);
    s.SetNode_SubNodesVisible(1, true);
    auto owner = s.Nodes(1);
    // Deleting a shown region must also take its rows out of the standing list and clear the
    // owner's key. A second call finds nothing and returns false.
    EXPECT_TRUE(owner->DeleteSubNodes());
    EXPECT_TRUE(RunRows(1).empty());
    EXPECT_EQ(control->Regions().Item(1), nullptr);
    EXPECT_EQ(s.Node_SubNodesKeyIndex(1), 0);
    EXPECT_EQ(s.Node_SubNodes(1), nullptr);
    EXPECT_FALSE(owner->DeleteSubNodes());
    EXPECT_TRUE(CheckStore(s, control.get()));

    s.Node_AddSubNodes(1, 4, 1, 2);
    // Called on R, this also reaches a, which lies below it; a's region was never shown, so hidden
    // regions are removed too.
    s.Node_DeleteSubNodes(1); // R's and a's regions
    EXPECT_EQ(s.Node_SubNodesKeyIndex(1), 0);
    EXPECT_EQ(s.Node_SubNodesKeyIndex(2), 0);
    EXPECT_EQ(control->Regions().Count(), 0);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST_F(Regions, NodeObjectsFindCellsByNumberOrExactKey) {
    SuperNodes g;
    g.Initialize(2, 3);
    g.Add();
    // Column 1 has the key "3" on purpose: the text lookup must still land on column 3, because
    // text that reads as a number is taken as the column number first.
    g.SetCol(1, u"3", u"", 900);
    g.SetCol(2, u"Amount", u"", 900);
    g.SetSubItem_Text(1, 3, u"third");
    g.SetSubItem_Text(1, 2, u"amount");
    auto node = g.Nodes(1);
    EXPECT_EQ(node->SubItems(Str(u"3"))->Col(), 3); // a number before a key
    EXPECT_EQ(node->SubItems(int16_t{2})->Text(), u"amount");
    EXPECT_EQ(node->SubItems(2.5)->Col(), 2); // halves to even
    EXPECT_EQ(node->SubItems(Str(u"Amount"))->Col(), 2);
    // Keys are matched by case, so "amount" finds nothing although column 2 has the key "Amount"
    // and that very text in its cell.
    EXPECT_EQ(node->SubItems(Str(u"amount")), nullptr);
}

TEST(RelativeNodesAbouts, KeyedByKeyIndexInInsertionOrder) {
    cRelativeNodesAbouts list;
    // The larger key goes in first, so finding 3 at the front shows insertion order and not key
    // order.
    list.Add(3, 7, 100, 200, 10, 40);
    list.Add(1, 2, 0, 0, 0, 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(3)->subNodesAreaBottom, 40);
    EXPECT_EQ(list.NewEnum().front()->KeyIndex, 3);
    // 2 is the number of entries and an argument of the second one, but no entry has it as its
    // key, so lookup gives null and removal throws.
    EXPECT_EQ(list.Item(2), nullptr);
    EXPECT_THROW(list.Remove(2), base::ErrorInfo);
    list.Remove(3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace tavorin::testing
