// The visible-row list: search, nested runs and their resizing, the
// primitives, and the lookups of nodes by key, parameter, tag and row id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// Both ends are included and rows count from 1. Rows of a nested region give the region's own row
// numbers, and its first and last rows give the negative markers -4 and -5.
std::vector<int32_t> RowsOf(const SuperNodes& s, int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t e = from; e <= to; ++e)
        out.push_back(s.NodeIndexFromStandingIndex(e));
    return out;
}

TEST(StandingRows, NestedRunBelowItsOwnerAndItsResizing) {
    auto control = RecordingControl::Create();
    SuperNodes& main = control->Main();
    main.Initialize(8, 1);
    for (int i = 0; i < 6; ++i)
        main.Add();
    // The new child takes index 3 and moves the later nodes up by one, so the store has seven
    // nodes but six visible rows.
    main.Add(xRelationChild, 2);                          // node 3, hidden
    SuperNodes* nested = control->AddNested(5, 4, 1, 10); // 1 header row, 10 rows, 1 bottom row
    control->ShowNested(5);
    int32_t s5 = main.GetStandingIndexByNodeIndex(5);
    // Node 3 has no row, so node 5 stands at row 4. Its run takes rows 5 to 18: the marker -4, the
    // rows 1 to 12 and the marker -5, which is four more than the 10 displayed rows. Node 6
    // follows at row 19.
    EXPECT_EQ(s5, 4);
    EXPECT_EQ(main.StandingRows(), 6 + 14);
    EXPECT_THAT(RowsOf(main, s5 + 1, s5 + 3), ElementsAre(-4, 1, 2));
    EXPECT_EQ(main.NodeIndexFromStandingIndex(s5 + 14), -5);
    EXPECT_EQ(main.GetStandingRowRegionKey(s5 + 1), nested->KeyIndex());
    EXPECT_EQ(main.GetStandingRowOwnerIndex(s5 + 14), 5);
    EXPECT_EQ(main.GetStandingIndexByNodeIndex(3), 0); // a collapsed child has no row
    EXPECT_EQ(main.GetStandingIndexByNodeIndex(6), s5 + 15);
    int32_t first = 0, last = 0;
    main.GetRegionStandingRange(5, first, last);
    EXPECT_EQ(first, s5 + 1);
    EXPECT_EQ(last, s5 + 14);
    // A row inside the run is taken back to the owner's row; a position outside it, such as -2,
    // comes back unchanged.
    EXPECT_EQ(main.GetStandingIndexAboveRegion(s5 + 7, 5), s5);
    EXPECT_EQ(main.GetStandingIndexAboveRegion(-2, 5), -2);

    nested->SetDisplayedRowsCount(3); // 7 rows go from just above the bottom marker
    EXPECT_EQ(main.StandingRows(), 6 + 7);
    EXPECT_THAT(RowsOf(main, s5 + 1, s5 + 7), ElementsAre(-4, 1, 2, 3, 4, 5, -5));
    nested->SetDisplayedRowsCount(10); // rows 6 .. 12 come back before the marker
    EXPECT_THAT(RowsOf(main, s5 + 6, s5 + 14), ElementsAre(5, 6, 7, 8, 9, 10, 11, 12, -5));
    EXPECT_TRUE(CheckStore(main, control.get()));

    // Takes 8 of the 13 rows: node 5's own and the 7 of its run. Node 6 moves up to row 4 but
    // keeps its index.
    main.RemoveNodeStandingRows(5); // the node's row and its run
    EXPECT_EQ(main.StandingRows(), 5);
    EXPECT_EQ(main.NodeIndexFromStandingIndex(4), 6);
}

TEST(StandingRows, PrimitivesMoveEntriesWithoutRenumbering) {
    SuperNodes s;
    s.Initialize(2, 1);
    for (int i = 0; i < 3; ++i)
        s.Add();
    // Insertion is after the given row, so 2 puts the entries behind node 2 and 0 puts one in
    // front of everything. The second field is the index read back by RowsOf.
    s.InsertStandingRows({StandingRow{7, 1, 2}, StandingRow{7, 2, 2}}, 2);
    EXPECT_THAT(RowsOf(s, 1, 5), ElementsAre(1, 2, 1, 2, 3));
    EXPECT_GE(s.StandingCapacity(), 5);
    s.InsertStandingRow(StandingRow{0, 9, 0}, 0);
    EXPECT_EQ(s.NodeIndexFromStandingIndex(1), 9);
    // Removes 9, 1 and 2 from 9, 1, 2, 1, 2, 3. The 1 and 2 that remain are the inserted entries,
    // not the store's first two nodes.
    s.RemoveStandingRows(1, 3);
    EXPECT_THAT(RowsOf(s, 1, 3), ElementsAre(1, 2, 3));
    s.RemoveStandingRows(3, 10); // clipped at the end
    EXPECT_EQ(s.StandingRows(), 2);
}

// Ten nodes with the keys kb to kk, of which a few get values to search for. Nodes 4 and 9 have
// keys that differ just in case, so a search must choose between them by start and direction.
class NodeLookups : public ::testing::Test {
protected:
    void SetUp() override {
        s.Initialize(4, 1);
        for (int32_t i = 1; i <= 10; ++i)
            s.Add(xRelationLast, 0, u"k" + std::u16string(1, char16_t(u'a' + i)));
        s.SetNode_Key(4, u"ABC");
        s.SetNode_Key(9, u"abc");
        s.SetNode_Parameter(6, u"Param");
        s.SetNode_TagString(7, u"tag");
        s.SetNode_TagStringSpe(2, u"spe");
        s.SetNode_TagLongSpe(3, 42);
        s.SetNode_RowID(10, 1001);
    }
    SuperNodes s;
};

// The second argument is where the search starts and the third is true for forward. Backward from
// 8 finds 4, forward finds 9. A start past the end is brought back to the last node when going
// backward, and 0 means not found.
TEST_F(NodeLookups, ByKeyIgnoringCaseInBothDirections) {
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"abc"), 4);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"abc", 8, false), 4);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"abc", 8, true), 9);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"abc", 99, false), 9);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"abc", 10, true), 0);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"abc", 0, false), 0);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"none"), 0);
    // The lookup follows key changes and removals.
    s.SetNode_Key(2, u"Abc");
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"ABC"), 2);
    s.Remove(2);
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"ABC"), 3);
    s.Add(xRelationFirst, 0, u"abc");
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"ABC"), 1);
    s.Clear();
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"ABC"), 0);
}

// A start beyond the match finds nothing: 7 going forward misses node 6, and 9 going backward
// misses node 10. A negative start going forward searches from the first node.
TEST_F(NodeLookups, ByParameterTagsAndRowId) {
    EXPECT_EQ(s.GetNodeIndexByNodeParameter(u"PARAM"), 6);
    EXPECT_EQ(s.GetNodeIndexByNodeParameter(u"PARAM", 7), 0);
    EXPECT_EQ(s.GetNodeIndexByNodeTagString(u"TAG", 10, false), 7);
    EXPECT_EQ(s.GetNodeIndexByNodeTagStringSpe(u"Spe"), 2);
    EXPECT_EQ(s.GetNodeIndexByNodeTagLongSpe(42), 3);
    EXPECT_EQ(s.GetNodeIndexByNodeTagLongSpe(43), 0);
    EXPECT_EQ(s.GetNodeIndexByNodeRowID(1001, -5), 10);
    EXPECT_EQ(s.GetNodeIndexByNodeRowID(1001, 9, false), 0);
}

} // namespace
} // namespace tavorin::testing
