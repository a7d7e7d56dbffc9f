// Creation, Initialize, growth, EnlargePredefinedRows, Clear, blank records,
// the selected node without events and the getters' answers out of range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/HeaderObjects.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

TEST(StoreState, NewStoreHoldsOneHeaderRowAndNoNodes) {
    SuperNodes s;
    // A store has one header row, 270 high, before Initialize is called, while its row height and
    // displayed row count are still 0.
    EXPECT_EQ(s.HeaderRowsCount(), 1);
    EXPECT_EQ(s.HeaderRow_Top(1), 0);
    EXPECT_EQ(s.HeaderRow_Height(1), 270);
    EXPECT_EQ(s.AllHeaderRowsHeight(), 270);
    EXPECT_EQ(s.BottomRowsCount(), 1);
    EXPECT_EQ(s.BottomAreaCellsRowsCount(), 1);
    EXPECT_EQ(s.Rows(), 0);
    EXPECT_EQ(s.Cols(), 0);
    EXPECT_EQ(s.RowHeight(), 0);
    EXPECT_EQ(s.DisplayedRowsCount(), 0);
    EXPECT_EQ(s.SelectedNode(), nullptr);
    EXPECT_EQ(s.ParentRamora(), nullptr);
    // A store that was never initialised grows one row at a time.
    EXPECT_EQ(s.Add(xRelationLast, 0, u"a"), 1);
    EXPECT_EQ(s.Add(xRelationLast, 0, u"b"), 2);
    EXPECT_EQ(s.NodeCapacity(), 2);
    EXPECT_TRUE(CheckStore(s));
}

// given is the argument passed to Initialize and stored is the count read back. The stream
// operator makes a failing case show its given value instead of raw bytes.
struct DisplayedCase {
    int32_t given;
    int32_t stored;
    friend std::ostream& operator<<(std::ostream& o, const DisplayedCase& c) { return o << c.given; }
};
class InitializeDisplayed : public ::testing::TestWithParam<DisplayedCase> {};
// Counts below two, zero and negative ones included, are raised to 2; larger ones are stored as
// they are.
TEST_P(InitializeDisplayed, ClampsToTwo) {
    SuperNodes s;
    ASSERT_TRUE(s.Initialize(5, 2, GetParam().given));
    EXPECT_EQ(s.DisplayedRowsCount(), GetParam().stored);
}
INSTANTIATE_TEST_SUITE_P(Cases, InitializeDisplayed,
                         ::testing::Values(DisplayedCase{0, 2}, DisplayedCase{1, 2}, DisplayedCase{2, 2},
                                           DisplayedCase{7, 7}, DisplayedCase{-5, 2}));

TEST(Initialize, DefaultsSizesAndHeaderOfEachKind) {
    SuperNodes s;
    // Leaving out the third argument gives 10 displayed rows. The first argument is both the
    // starting capacity and the chunk by which the tables grow.
    ASSERT_TRUE(s.Initialize(8, 3));
    EXPECT_EQ(s.DisplayedRowsCount(), 10);
    EXPECT_EQ(s.RowHeight(), 270);
    EXPECT_EQ(s.Cols(), 3);
    EXPECT_EQ(s.PreDefinedRowsCount(), 8);
    EXPECT_EQ(s.NodeCapacity(), 8);
    EXPECT_EQ(s.StandingCapacity(), 8);
    // A free main store keeps its header rows as they are: height 0.
    EXPECT_EQ(s.HeaderRow_Height(1), 0);
    EXPECT_EQ(s.AllHeaderRowsHeight(), 0);

    SuperNodes nested;
    // The key index tells the kinds of store apart, and it must be set before Initialize because
    // the header height is worked out there. A nested store takes its own row height, here 300;
    // the bottom store below, which sets none, gets 270.
    nested.SetKeyIndex(3);
    nested.SetRowHeight(300);
    ASSERT_TRUE(nested.Initialize(4, 1));
    EXPECT_EQ(nested.HeaderRow_Top(1), 0);
    EXPECT_EQ(nested.HeaderRow_Height(1), 300);
    EXPECT_EQ(nested.AllHeaderRowsHeight(), 300);

    SuperNodes bottom;
    bottom.SetKeyIndex(-1);
    ASSERT_TRUE(bottom.Initialize(4, 1));
    EXPECT_EQ(bottom.HeaderRow_Height(1), 270);

    // The main store of a control takes its header height from the control, unlike the free store
    // above, which ends up with 0.
    auto control = RecordingControl::Create();
    control->HeaderRowHeight = 330;
    ASSERT_TRUE(control->Main().Initialize(4, 1));
    EXPECT_EQ(control->Main().HeaderRow_Height(1), 330);
    EXPECT_EQ(control->Main().AllHeaderRowsHeight(), 330);
}

TEST(Initialize, DropsNodesColumnsAndHeaderButKeepsSettings) {
    SuperNodes s;
    s.SetKeyIndex(2);
    ASSERT_TRUE(s.Initialize(4, 2));
    s.SetCol(1, u"a", u"A", 1000);
    s.AddHeaderRow();
    s.MergeHeader(1, 1, 2, 2, u"M");
    for (int i = 0; i < 6; ++i)
        s.Add();
    // Three settings are changed to see which ones survive. Tree width and grid lines do, but the
    // number of bottom rows goes back to 1, so not every setting outlives a second Initialize.
    s.SetTreeWidth(4321);
    s.SetGridLines(false);
    s.SetBottomAreaCellsRowsCount(5);
    ASSERT_TRUE(s.Initialize(4, 1));
    EXPECT_EQ(s.Rows(), 0);
    EXPECT_EQ(s.StandingRows(), 0);
    EXPECT_EQ(s.Cols(), 1);
    EXPECT_EQ(s.HeaderRowsCount(), 1);
    EXPECT_EQ(s.HeaderRangesCount(), 0);
    EXPECT_EQ(s.HeaderCol_Key(1), u"");
    EXPECT_EQ(s.HeaderCell_Text(1, 1), u"");
    EXPECT_EQ(s.TreeWidth(), 4321);
    EXPECT_FALSE(s.GridLines());
    EXPECT_EQ(s.BottomAreaCellsRowsCount(), 1);
    EXPECT_TRUE(CheckStore(s));
}

TEST(Growth, NodeTablesGrowByChunks) {
    SuperNodes s;
    ASSERT_TRUE(s.Initialize(10, 2));
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(s.Add(xRelationLast), i + 1);
    // 25 nodes with a chunk of 10 need the starting 10 rows and two more chunks, which gives 30.
    // The list of visible rows grows in the same steps because every node here has a row.
    EXPECT_EQ(s.NodeCapacity(), 30);
    EXPECT_EQ(s.GetExtraNodeChunks(), 2);
    EXPECT_EQ(s.StandingCapacity(), 30);
    EXPECT_EQ(s.GetExtraStandingChunks(), 2);
    // Every cell of every row is there.
    s.SetSubItem_Text(25, 2, u"last");
    EXPECT_EQ(s.SubItem_Text(25, 2), u"last");
    // Removal keeps the capacity.
    s.Remove(1);
    EXPECT_EQ(s.NodeCapacity(), 30);
    EXPECT_TRUE(CheckStore(s));
}

// A chunk of 0 would never make room, so growth falls back to one row at a time and the capacity
// equals the number of nodes.
TEST(Growth, ChunkBelowOneGrowsOneRowAtATime) {
    SuperNodes s;
    ASSERT_TRUE(s.Initialize(0, 1));
    for (int i = 0; i < 5; ++i)
        s.Add();
    EXPECT_EQ(s.NodeCapacity(), 5);
    EXPECT_EQ(s.StandingCapacity(), 5);
}

// result is the expected return value of EnlargePredefinedRows. The name goes into the failure
// message through the stream operator.
struct EnlargeCase {
    const char* name;
    int32_t n;
    bool result;
    friend std::ostream& operator<<(std::ostream& o, const EnlargeCase& c) { return o << c.name; }
};
class Enlarge : public ::testing::TestWithParam<EnlargeCase> {};
// A new size is accepted when it is above the chunk, the node count and the number of visible
// rows. Here these are 10, 15 and 29, so 29 is refused and 30 accepted. Success leaves no extra
// chunks, because the new size covers the whole table. A refusal leaves the chunk at 10.
TEST_P(Enlarge, RefusesSizesNotAboveChunkRowsAndStandingRows) {
    // 15 nodes (chunk 10) and a nested run of 14 rows below node 2: 29 visible rows.
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    ASSERT_TRUE(s.Initialize(10, 2));
    for (int i = 0; i < 15; ++i)
        s.Add(xRelationLast, 0, u"k" + std::u16string(1, char16_t(u'a' + i)));
    // The last cell of the last node is the one most easily lost when the tables are laid out
    // again, so its text is checked after a successful call.
    s.SetSubItem_Text(15, 2, u"kept");
    ASSERT_NE(control->AddNested(2, 5, 1, 10), nullptr);
    control->ShowNested(2);
    ASSERT_EQ(s.StandingRows(), 29);
    EXPECT_EQ(s.EnlargePredefinedRows(GetParam().n), GetParam().result) << GetParam().name;
    if (GetParam().result) {
        EXPECT_EQ(s.PreDefinedRowsCount(), GetParam().n);
        EXPECT_EQ(s.NodeCapacity(), GetParam().n);
        EXPECT_EQ(s.GetExtraNodeChunks(), 0);
        EXPECT_EQ(s.SubItem_Text(15, 2), u"kept");
    } else {
        EXPECT_EQ(s.PreDefinedRowsCount(), 10);
    }
    EXPECT_TRUE(CheckStore(s, control.get()));
}
INSTANTIATE_TEST_SUITE_P(Cases, Enlarge,
                         ::testing::Values(EnlargeCase{"below the chunk", 5, false},
                                           EnlargeCase{"equal to the chunk", 10, false},
                                           EnlargeCase{"equal to Rows", 15, false},
                                           EnlargeCase{"not above StandingRows", 29, false},
                                           EnlargeCase{"larger than all", 30, true},
                                           EnlargeCase{"much larger", 100, true}));

// Nine nodes grow the tables from 4 to 12 rows, and Clear brings them back to the starting 4. The
// sort marks are reset, column 0 included, because there is no sorted order left to describe;
// column keys and header texts stay.
TEST(Clear, FreeStoreKeepsColumnsAndHeaderAndResetsSortMarks) {
    SuperNodes s;
    ASSERT_TRUE(s.Initialize(4, 2));
    s.SetCol(1, u"a", u"A", 900);
    s.SetHeaderCol_Sorted(0, 2);
    s.SetHeaderCol_Sorted(1, 1);
    for (int i = 0; i < 9; ++i)
        s.Add();
    s.SetSelectedNodeIndex(3);
    s.Clear();
    EXPECT_EQ(s.Rows(), 0);
    EXPECT_EQ(s.StandingRows(), 0);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 0);
    EXPECT_EQ(s.SelectedNode(), nullptr);
    EXPECT_EQ(s.NodeCapacity(), 4);
    EXPECT_EQ(s.HeaderCol_Sorted(0), 0);
    EXPECT_EQ(s.HeaderCol_Sorted(1), 0);
    EXPECT_EQ(s.HeaderCol_Key(1), u"a");
    EXPECT_EQ(s.HeaderCell_Text(1, 1), u"A");
    EXPECT_EQ(s.Cols(), 2);
}

TEST(Clear, MainStoreResetsTheControl) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    ASSERT_TRUE(s.Initialize(4, 1));
    s.Add();
    s.Add();
    control->TheBlocks().AddBlock(u"b", u"", u"", u"", 1, 2, 0);
    s.SetNode_Selected(2, true);
    control->ClearCalls();
    s.Clear();
    // The order of the calls is part of the check: the multi-selection first, then the search, the
    // nested regions and last the selected node. The blocks are emptied without a recorded call.
    EXPECT_THAT(control->Calls(), ElementsAre("ClearMultiSelectedArea(0)", "FindText()",
                                              "ClearSubNodesRegions()", "SetSelectedNode(none)"));
    EXPECT_EQ(control->TheBlocks().Count(), 0);
    EXPECT_EQ(s.SelectedNode(), nullptr);
}

// The main store's node stays selected while the bottom store is cleared. The one call names
// region -1, so neither the selection nor the nested regions of the control are touched.
TEST(Clear, BottomStoreLeavesTheControlsSelectionAlone) {
    auto control = RecordingControl::Create();
    control->Main().Initialize(4, 1);
    control->Main().Add();
    control->Main().SetNode_Selected(1, true);
    SuperNodes& bottom = control->SideStore(-1);
    bottom.Initialize(4, 1);
    bottom.Add();
    control->ClearCalls();
    bottom.Clear();
    EXPECT_THAT(control->Calls(), ElementsAre("ClearMultiSelectedArea(-1)"));
    EXPECT_NE(control->SelectedNode(), nullptr);
}

// The order of the two Clear calls matters: b goes first, while the selected node is in a, and
// must leave it alone. Clearing a then drops the selection as well. Each call names the cleared
// store's own key index.
TEST(Clear, NestedStoreClearsTheControlsSelectionOnlyWhenItIsTheirs) {
    auto control = RecordingControl::Create();
    SuperNodes& main = control->Main();
    main.Initialize(4, 1);
    main.Add();
    main.Add();
    SuperNodes* a = control->AddNested(1, 4, 1, 3);
    SuperNodes* b = control->AddNested(2, 4, 1, 3);
    a->Add();
    b->Add();
    a->SetNode_Selected(1, true); // the control's selected node is now in region a
    control->ClearCalls();
    b->Clear();
    EXPECT_THAT(control->Calls(),
                ElementsAre("ClearMultiSelectedArea(" + std::to_string(b->KeyIndex()) + ")"));
    control->ClearCalls();
    a->Clear();
    EXPECT_THAT(control->Calls(), ElementsAre("ClearMultiSelectedArea(" + std::to_string(a->KeyIndex()) + ")",
                                              "SetSelectedNode(none)"));
}

// Initialize drops the nested regions before the multi-selection, while Clear does it the other
// way round, and it makes no search call. Selecting by SetSelectedNodeIndex is enough to set this
// off.
TEST(Initialize, WithASelectedNodeResetsTheControl) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 1);
    s.Add();
    s.SetSelectedNodeIndex(1);
    control->ClearCalls();
    ASSERT_TRUE(s.Initialize(4, 1));
    EXPECT_THAT(control->Calls(),
                ElementsAre("ClearSubNodesRegions()", "ClearMultiSelectedArea(0)", "SetSelectedNode(none)"));
    control->ClearCalls();
    ASSERT_TRUE(s.Initialize(4, 1)); // no selected node: no call
    EXPECT_TRUE(control->Calls().empty());
}

TEST(BlankRecords, DefaultsComeFromTheFirstControl) {
    // The blank records are shared by all stores, and any control created earlier has already
    // changed them. Without this reset the first half would depend on which tests ran before it in
    // the same process.
    ResetBlankRecords();
    SuperNodes free;
    free.Initialize(2, 1);
    free.Add();
    EXPECT_EQ(free.Node_ForeColor(1), 0);
    EXPECT_EQ(free.Node_CheckBoxStyle(1), 0);
    EXPECT_EQ(free.Node_Alignment(1), 0);
    EXPECT_FALSE(free.Node_RootIndentOut(1));
    EXPECT_EQ(free.SubItem_CellType(1, 1), 0);
    EXPECT_EQ(free.SubItem_SubTextsDividerSymbol(1, 1), u"");

    auto control = RecordingControl::Create(); // a control writes the defaults
    // The store itself has no control, yet its second node gets the new defaults. Blank values are
    // therefore read when a node is added, not when the store is initialised.
    free.Add();
    EXPECT_EQ(free.Node_ForeColor(2), -1);
    EXPECT_EQ(free.Node_CheckBoxStyle(2), -1);
    EXPECT_EQ(free.Node_Alignment(2), -1);
    EXPECT_TRUE(free.Node_RootIndentOut(2));
    EXPECT_EQ(free.SubItem_CellType(2, 1), -1);
    EXPECT_EQ(free.SubItem_SubTextsDividerSymbol(2, 1), u"|");
    // The first node keeps what it was created with.
    EXPECT_EQ(free.Node_ForeColor(1), 0);
}

// Moving the index moves the selected mark with it, so no two nodes are marked at once.
TEST(SelectedNode, SetWithoutEventsFollowsTheIndex) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 1);
    s.Add();
    s.Add();
    control->ClearCalls();
    s.SetSelectedNodeIndex(2);
    ASSERT_NE(s.SelectedNode(), nullptr);
    EXPECT_EQ(s.SelectedNode()->Index(), 2);
    EXPECT_TRUE(s.Node_Selected(2));
    s.SetSelectedNodeIndex(1);
    EXPECT_FALSE(s.Node_Selected(2));
    EXPECT_TRUE(s.Node_Selected(1));
    // -1 is kept as the index although no node belongs to it. ClearSelectedNode sets 0 instead, so
    // code that asks whether a node is selected has to treat both values as none.
    s.SetSelectedNodeIndex(-1);
    EXPECT_EQ(s.GetSelectedNodeIndex(), -1);
    EXPECT_EQ(s.SelectedNode(), nullptr);
    EXPECT_FALSE(s.Node_Selected(1));
    s.SetSelectedNodeIndex(2);
    s.ClearSelectedNode();
    EXPECT_EQ(s.GetSelectedNodeIndex(), 0);
    EXPECT_FALSE(s.Node_Selected(2));
    EXPECT_TRUE(control->Calls().empty()); // no event, the control is not told
}

TEST(Getters, AnswerNothingOutOfRange) {
    SuperNodes s;
    s.Initialize(3, 2);
    s.Add();
    s.Add();
    EXPECT_EQ(s.Nodes(0), nullptr);
    // The capacity is 3 but there are two nodes: wrappers are handed out up to the node count,
    // while the record accessors further down reach up to the capacity.
    EXPECT_EQ(s.Nodes(3), nullptr);
    EXPECT_EQ(s.Nodes(-7), nullptr);
    ASSERT_NE(s.Nodes(2), nullptr);
    EXPECT_EQ(s.Nodes(2)->Index(), 2);
    EXPECT_NE(s.Nodes(2), s.Nodes(2)); // a new wrapper on every call
    EXPECT_EQ(s.SubItems(1, 0), nullptr);
    EXPECT_EQ(s.SubItems(1, 3), nullptr);
    EXPECT_EQ(s.SubItems(3, 1), nullptr);
    ASSERT_NE(s.SubItems(2, 2), nullptr);
    EXPECT_EQ(s.HeaderRanges(s.HeaderRangesCount() + 1), nullptr);
    EXPECT_EQ(s.HeaderRows(0), nullptr);
    EXPECT_EQ(s.HeaderRows(2), nullptr);
    EXPECT_EQ(s.HeaderCells(1, 3), nullptr);
    EXPECT_EQ(s.HeaderCols(0), nullptr);
    // Record accessors: outside the tables they read empty and write nothing.
    EXPECT_EQ(s.Node_Text(-1), u"");
    EXPECT_EQ(s.Node_Text(s.NodeCapacity() + 1), u"");
    s.SetNode_Text(-1, u"x");
    s.SetNode_Text(1000, u"x");
    EXPECT_EQ(s.SubItem_Text(-1, 1), u"");
    EXPECT_EQ(s.SubItem_Text(1, 3), u"");
    s.SetSubItem_Text(1, 99, u"x");
    EXPECT_EQ(s.HeaderCol_Width(3), 0);
    s.SetHeaderCol_Width(-2, 5);
    EXPECT_EQ(s.NodeIndexFromStandingIndex(0), 0);
    EXPECT_EQ(s.NodeIndexFromStandingIndex(3), 0);
    // A record between Count and the capacity is served like a node's.
    s.SetNode_Text(3, u"spare");
    EXPECT_EQ(s.Node_Text(3), u"spare");
    // Changes that cannot be made answer 0, which is no valid node index: a missing node, a
    // missing parent, or 7, which is not a known relation. CheckStore then confirms that the
    // refused calls and the out-of-range writes left the store consistent.
    EXPECT_EQ(s.Remove(5), 0);
    EXPECT_EQ(s.RemoveChildren(0), 0);
    EXPECT_EQ(s.Add(xRelationChild, 9), 0);
    EXPECT_EQ(s.Add(7), 0);
    EXPECT_TRUE(CheckStore(s));
}

// The store does not keep its control alive. Once the inner block ends, the parent reads as null,
// and initialising, adding, selecting and clearing must all work without a control.
TEST(ParentLink, EndedControlIsSkipped) {
    SuperNodes s;
    {
        auto control = RecordingControl::Create();
        s.SetParentTreePtr(control);
        EXPECT_NE(s.ParentRamora(), nullptr);
    }
    EXPECT_EQ(s.ParentRamora(), nullptr);
    s.Initialize(2, 1);
    s.Add();
    s.SetNode_Selected(1, true); // no control: selected without events
    s.Clear();
    EXPECT_EQ(s.Rows(), 0);
}

} // namespace
} // namespace tavorin::testing
