// Store copying: one node or cell record over another, the whole-store copy
// and reading records field by field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/mdlGrid.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

// 1 R / 2 a ; 3 S
void BuildTree(SuperNodes& s) {
    s.Initialize(6, 2);
    s.Add(xRelationLast, 0, u"R", u"R");
    s.Add(xRelationLast, 0, u"S", u"S");
    s.Add(xRelationChild, 1, u"a", u"a");
    s.SetNode_Expanded(1, true);
}

TEST(CopyNode, TakesTheDataAndKeepsThePlaceInTheTree) {
    SuperNodes s;
    BuildTree(s);
    s.SetNode_FormattedRemarksText(1, u"mine^0^m^1");
    s.SetNode_CheckStatus(3, xChecked);
    s.SetNode_QuestionMark(3, true);
    NodeRecord record;
    s.GetNodeRecord(3, record);
    s.PutNodeRecord(record, 1);
    EXPECT_EQ(s.Node_Key(1), u"S");
    EXPECT_EQ(s.GetNodeIndexByNodeKey(u"S"), 1); // the key lookup sees the new key
    EXPECT_TRUE(s.Node_QuestionMark(1));
    EXPECT_EQ(s.Node_CheckStatus(1), xChecked);
    EXPECT_EQ(s.Node_Children(1), 1);
    EXPECT_TRUE(s.Node_Expanded(1));
    EXPECT_EQ(s.Node_NextIndex(1), 3);
    EXPECT_EQ(s.Node_LevelBase1(1), 1);
    EXPECT_EQ(s.Node_FormattedRemarksText(1), u"mine^0^m^1");

    s.SetSubItem_FormattedRemarksRects(2, 1, u"1,2,3,4");
    s.SetSubItem_Text(2, 1, u"t");
    CellRecord cell;
    s.GetCellRecord(2, 1, cell);
    s.PutCellRecord(cell, 3, 2);
    EXPECT_TRUE(s.SubItems(3, 2)->Record() == s.SubItems(2, 1)->Record());
}

TEST(CopySuperNodes, AFreeCopyGetsTheContentButNeitherLinkNorNestedRegions) {
    auto control = RecordingControl::Create();
    SuperNodes& source = control->Main();
    BuildTree(source);
    source.SetCol(1, u"k1", u"One", 1200);
    source.SetNode_Bookmark(2, u"bm");
    source.SetSubItem_Text(2, 1, u"cell");
    source.MergeFixedCol(1, 2, u"fixed");
    source.SetTreeTitle(u"Tree");
    source.SetSplittedCols(1);
    control->AddNested(3, 4, 1, 2);
    control->ShowNested(3);
    source.SetNode_Selected(2, true);
    ASSERT_TRUE(CheckStore(source, control.get()));

    SuperNodes copy;
    copy.Initialize(2, 1);
    copy.MergeFixedCol(1, 1, u"old");
    mdlGrid::CopySuperNodes(source, copy);
    EXPECT_EQ(copy.ParentRamora(), nullptr);
    EXPECT_EQ(copy.Rows(), 3);
    EXPECT_EQ(copy.Cols(), 2);
    EXPECT_EQ(copy.Node_Bookmark(2), u"");
    EXPECT_EQ(copy.Node_Text(2), u"a");
    EXPECT_EQ(copy.SubItem_Text(2, 1), u"cell");
    EXPECT_EQ(copy.HeaderCol_Key(1), u"k1");
    EXPECT_EQ(copy.TreeTitle(), u"Tree");
    EXPECT_EQ(copy.SplittedCols(), 1);
    EXPECT_EQ(copy.Key(), source.Key());
    // The fixed-column ranges stay behind; the id a node keeps reads as no range.
    EXPECT_EQ(copy.FixedColRangesCount(), 0);
    EXPECT_EQ(copy.Node_FixedColRangeID(1), source.Node_FixedColRangeID(1));
    EXPECT_NE(copy.Node_FixedColRangeID(1), 0);
    EXPECT_EQ(copy.FixedColRange_Text(copy.Node_FixedColRangeID(1)), u"");
    // No selection, though the copied node shows as selected.
    EXPECT_EQ(copy.GetSelectedNodeIndex(), 0);
    EXPECT_EQ(copy.SelectedNode(), nullptr);
    EXPECT_TRUE(copy.Node_Selected(2));
    // The source's nested region stays the source's.
    EXPECT_EQ(copy.Node_SubNodesKeyIndex(3), 0);
    EXPECT_EQ(copy.StandingRows(), 3);
    EXPECT_TRUE(CheckStore(copy));
    // Clearing the copy leaves the control's regions alone.
    copy.Clear();
    EXPECT_NE(control->SubNodesRegion(1), nullptr);
    EXPECT_TRUE(CheckStore(source, control.get()));

    // The copy is usable for insertion at once.
    SuperNodes again;
    mdlGrid::CopySuperNodes(source, again);
    EXPECT_GT(again.Add(xRelationChild, 3, u"new"), 0);
    EXPECT_TRUE(CheckStore(again));
}

TEST(ReadNodeRecord, LeavesTheTreeAndDisplayFieldsOfTheRecord) {
    SuperNodes s;
    BuildTree(s);
    s.AddNodeBottomElement(2, 0, 0, u"d", u"", 0);
    s.SetNode_SortFixed(2, true);
    s.SetNode_Note(2, u"note");
    NodeRecord fresh;
    mdlGrid::ReadNodeRecord(s, 2, fresh);
    EXPECT_EQ(fresh.Note, u"note");
    EXPECT_EQ(fresh.Key, u"a");
    EXPECT_TRUE(fresh.BottomElements.empty());
    EXPECT_FALSE(fresh.SortFixed);
    EXPECT_EQ(fresh.ParentIndex, 0);
    EXPECT_EQ(fresh.LevelBase1, 0);
}

} // namespace
} // namespace tavorin::testing
