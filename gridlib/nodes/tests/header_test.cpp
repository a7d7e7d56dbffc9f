// Header rows, merged header ranges, fixed-column ranges, and the column and
// header objects that write through to their store.
#include <gtest/gtest.h>

#include "gridlib/nodes/HeaderObjects.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin::testing {
namespace {

// A nested store (header rows as high as its rows) with three columns A, B, C.
void ThreeColumns(SuperNodes& s, int32_t headerRows) {
    // With key index 1 and this row height each header row measures 300, the figure that the tops
    // and totals below are built from. A control's main store gives 270 per header row instead.
    s.SetKeyIndex(1);
    s.SetRowHeight(300);
    s.Initialize(4, 3);
    s.SetCol(1, u"a", u"A", 1000);
    s.SetCol(2, u"b", u"B", 1000);
    s.SetCol(3, u"c", u"C", 1000);
    // Initialize already leaves one header row, so the loop starts at 1: a headerRows of 3 means
    // two adds. The captions have to be set first, because an added row copies them from the row
    // above.
    for (int32_t r = 1; r < headerRows; ++r)
        s.AddHeaderRow();
}

TEST(HeaderRows, LayoutOfEachKindOfStore) {
    SuperNodes s;
    ThreeColumns(s, 1);
    EXPECT_EQ(s.HeaderRow_Top(1), 0);
    EXPECT_EQ(s.HeaderRow_Height(1), 300);
    EXPECT_EQ(s.AllHeaderRowsHeight(), 300);
    s.AddHeaderRow();
    // The second row starts where the first one ends, 0 + 300, and the total is 2 * 300.
    EXPECT_EQ(s.HeaderRow_Top(2), 300);
    EXPECT_EQ(s.HeaderRow_Height(2), 300);
    EXPECT_EQ(s.AllHeaderRowsHeight(), 600);
    EXPECT_EQ(s.HeaderCell_Text(2, 3), u"C"); // copied from the row above

    auto control = RecordingControl::Create();
    SuperNodes& main = control->Main();
    main.Initialize(2, 1);
    main.AddHeaderRow();
    main.AddHeaderRow();
    // Two adds to the row that Initialize made give three rows of 270, so the tops are 270 and 540
    // and the total is 810.
    EXPECT_EQ(main.HeaderRow_Top(2), 270);
    EXPECT_EQ(main.HeaderRow_Top(3), 540);
    EXPECT_EQ(main.AllHeaderRowsHeight(), 810);
}

TEST(HeaderRows, AddingToANestedRegionRefitsItsRowsInTheMainList) {
    auto control = RecordingControl::Create();
    SuperNodes& main = control->Main();
    main.Initialize(2, 1);
    main.Add();
    SuperNodes* nested = control->AddNested(1, 2, 1, 3);
    control->ShowNested(1);
    // The last term is the size of the nested region: displayed rows plus header rows plus bottom
    // rows, here 3 + 1 + 1 = 5. The terms before it stay the same through the whole test.
    EXPECT_EQ(main.StandingRows(), 1 + 2 + 5);
    // With false the nested store gains its header row but the main list keeps the old size. The
    // next add, with true, catches up on both rows: 3 + 3 + 1 = 7.
    nested->AddHeaderRow(false);
    EXPECT_EQ(main.StandingRows(), 1 + 2 + 5);
    nested->AddHeaderRow(true);
    EXPECT_EQ(main.StandingRows(), 1 + 2 + 7);
    nested->SetDisplayedRowsCount(10);
    EXPECT_EQ(main.StandingRows(), 1 + 2 + 14);
    // A displayed count of 0 is raised to 2, so the region needs 2 + 3 + 1 = 6 rows.
    nested->SetDisplayedRowsCount(0);
    EXPECT_EQ(nested->DisplayedRowsCount(), 2);
    EXPECT_EQ(main.StandingRows(), 1 + 2 + 6);
    // A negative count is stored as 0, which takes the one bottom row away: 2 + 3 + 0 = 5.
    nested->SetBottomRowsCount(-3);
    EXPECT_EQ(nested->BottomRowsCount(), 0);
    EXPECT_EQ(main.StandingRows(), 1 + 2 + 5);
}

TEST(MergedHeader, TextGoesThroughTheRange) {
    SuperNodes s;
    ThreeColumns(s, 2);
    // The arguments are begin row, begin column, end row, end column, and the result is the number
    // of the new range, counted from 1.
    EXPECT_EQ(s.MergeHeader(1, 2, 2, 3, u"Range"), 1);
    EXPECT_EQ(s.HeaderCell_Text(2, 3), u"Range");
    // A write to a cell inside a range lands in the range's text, and a read through
    // HeaderCell_Text returns it from there. The cell's own caption can only be seen through the
    // cell object.
    s.SetHeaderCell_Text(1, 2, u"Changed");
    EXPECT_EQ(s.HeaderRange_Text(1), u"Changed");
    EXPECT_EQ(s.HeaderCells(1, 2)->Text(), u"B"); // the cell keeps its own text
    EXPECT_EQ(s.HeaderRange_FontSize(1), -1.0f);
    EXPECT_EQ(s.MergeHeader(1, 1, 1, 1), 2); // an empty text takes the top-left cell's
    EXPECT_EQ(s.HeaderRange_Text(2), u"A");
}

TEST(MergedHeader, OverlapsLetTheLastRangeWin) {
    SuperNodes s;
    ThreeColumns(s, 2);
    // The first range covers rows 1 to 2 of columns 1 to 2, the second one row 2 of columns 2 to
    // 3, so they share just cell (2, 2). That cell changes to the second range, while the first
    // keeps its corners and its other cells.
    s.MergeHeader(1, 1, 2, 2, u"First");
    s.MergeHeader(2, 2, 2, 3, u"Second");
    EXPECT_EQ(s.HeaderCell_Text(2, 2), u"Second");
    EXPECT_EQ(s.HeaderCell_Text(1, 2), u"First");
    EXPECT_EQ(s.HeaderRange_BeginRow(1), 1);
    EXPECT_EQ(s.HeaderRange_EndCol(1), 2);
    EXPECT_EQ(s.HeaderRange_EndRow(1), 2);
    // Clearing also takes the range marks off the cells and restarts the numbering, so the next
    // merge is range 1 again.
    s.ClearMergedHeader();
    EXPECT_EQ(s.HeaderCell_RangeID(2, 2), 0);
    EXPECT_EQ(s.MergeHeader(1, 1, 1, 1, u"x"), 1);
}

TEST(MergedHeader, ThroughAllHeaderRows) {
    SuperNodes one;
    ThreeColumns(one, 1);
    // With a single header row there is nothing to merge downwards, so neither call may create a
    // range.
    one.MergeThroughHeaderRow(2);
    one.MergeAllHeaderRowByCol();
    EXPECT_EQ(one.HeaderRangesCount(), 0);

    SuperNodes s;
    ThreeColumns(s, 3);
    // Rows 1 and 2 still say "B" in this column. The merged text is taken from the lowest header
    // row, which is why reading row 1 gives "Bottom" afterwards.
    s.SetHeaderCell_Text(3, 2, u"Bottom");
    s.MergeThroughHeaderRow(2);
    EXPECT_EQ(s.HeaderRangesCount(), 1);
    EXPECT_EQ(s.HeaderCell_Text(1, 2), u"Bottom");
    EXPECT_EQ(s.HeaderRange_EndRow(1), 3);
    EXPECT_FALSE(s.HeaderRange_FontBold(1));
    // One range for each of the three columns joins the one already there: 1 + 3 = 4. Column 2
    // gets number 3, and its cells now point there instead of at range 1.
    s.MergeAllHeaderRowByCol();
    EXPECT_EQ(s.HeaderRangesCount(), 4);
    EXPECT_EQ(s.HeaderCell_RangeID(2, 2), 3);
    s.ClearAllHeader();
    EXPECT_EQ(s.HeaderRowsCount(), 0);
    EXPECT_EQ(s.HeaderRangesCount(), 0);
    EXPECT_EQ(s.AllHeaderRowsHeight(), 0);
    // The old captions went with the cleared rows, so this row has none above it to copy and
    // starts out empty.
    s.AddHeaderRow();
    EXPECT_EQ(s.HeaderCell_Text(1, 1), u"");
}

TEST(FixedColRanges, MergeAndClear) {
    SuperNodes s;
    s.Initialize(8, 1);
    for (int i = 0; i < 6; ++i)
        s.Add();
    EXPECT_EQ(s.MergeFixedCol(3, 5, u"x"), 1);
    EXPECT_EQ(s.Node_FixedColRangeID(3), 1);
    EXPECT_EQ(s.Node_FixedColRangeID(5), 1);
    // Node 5 lies in both ranges and goes to the later one. Range 1 still begins at 3, as its
    // bounds are not trimmed.
    EXPECT_EQ(s.MergeFixedCol(5, 6, u"y"), 2);
    EXPECT_EQ(s.Node_FixedColRangeID(5), 2);
    EXPECT_EQ(s.FixedColRange_Text(2), u"y");
    EXPECT_EQ(s.FixedColRange_BeginRow(1), 3);
    EXPECT_EQ(s.MergeFixedCol(5, 99, u"past the end"), 3); // claims only nodes that exist
    // After clearing, the text of a range number that no longer exists reads as empty and raises
    // no error.
    s.ClearMergedFixedCol();
    EXPECT_EQ(s.FixedColRangesCount(), 0);
    EXPECT_EQ(s.Node_FixedColRangeID(5), 0);
    EXPECT_EQ(s.FixedColRange_Text(1), u"");
}

TEST(HeaderCol, WritesThroughWithoutRelayout) {
    SuperNodes s;
    ThreeColumns(s, 1);
    int32_t left3 = s.HeaderCol_Left(3);
    auto col = s.HeaderCols(2);
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(col->Col(), 2);
    EXPECT_EQ(col->Key(), u"b");
    // The width doubles from 1000 to 2000, yet column 3 stays where it was: setters on the object
    // store the bare value, and positions are worked out again by RecalcLayout.
    col->SetWidth(2000);
    EXPECT_EQ(s.HeaderCol_Width(2), 2000);
    EXPECT_EQ(s.HeaderCol_Left(3), left3);
    col->SetAlignment(xAlignRight);
    EXPECT_EQ(s.HeaderCol_Alignment(2), xAlignRight);
    // A left edge set by hand holds only until the next RecalcLayout, which replaces the 77 with
    // the computed position.
    col->SetLeft(77);
    EXPECT_EQ(s.HeaderCol_Left(2), 77);
    s.RecalcLayout();
    EXPECT_NE(s.HeaderCol_Left(2), 77);
    // The object hands back the Variant with its number type, while the store's getter gives the
    // same value as text.
    col->SetParameter(Variant{12.5});
    EXPECT_EQ(col->Parameter(), Variant{12.5});
    EXPECT_EQ(s.HeaderCol_Parameter(2), u"12.5");
    col->SetmaxLength(40);
    EXPECT_EQ(s.HeaderCol_MaxLength(2), 40);
    auto other = s.HeaderCols(2);
    col->SetKey(u"changed");
    EXPECT_EQ(other->Key(), u"b"); // a snapshot
    EXPECT_EQ(s.HeaderCol_Key(2), u"changed");
}

TEST(HeaderObjects, CellRangeAndRowWriteTheirFields) {
    SuperNodes s;
    ThreeColumns(s, 2);
    s.MergeHeader(1, 1, 2, 1, u"Range");
    // Cell (2, 1) lies in range 1 and its own "A" was copied from row 1. SetText on the object
    // therefore changes the range's text, and a newly fetched cell object still shows "A".
    auto cell = s.HeaderCells(2, 1);
    EXPECT_EQ(cell->Text(), u"A");
    EXPECT_EQ(cell->RangeID(), 1);
    cell->SetText(u"New");
    EXPECT_EQ(s.HeaderRange_Text(1), u"New");
    EXPECT_EQ(s.HeaderCells(2, 1)->Text(), u"A");
    auto range = s.HeaderRanges(1);
    range->SetBeginCol(1);
    range->SetEndCol(3);
    EXPECT_EQ(s.HeaderRange_EndCol(1), 3);
    EXPECT_EQ(s.HeaderCell_RangeID(1, 3), 0); // corners change, cells are not re-marked
    range->SetFontSize(14.0f);
    range->SetFontBold(true);
    EXPECT_EQ(s.HeaderRange_FontSize(1), 14.0f);
    EXPECT_TRUE(s.HeaderRange_FontBold(1));
    auto row = s.HeaderRows(2);
    EXPECT_EQ(row->Top(), 300);
    // The height is kept as written until RecalcLayout sets it back to the store's row height of
    // 300.
    row->SetHeight(555);
    EXPECT_EQ(s.HeaderRow_Height(2), 555);
    s.RecalcLayout();
    EXPECT_EQ(s.HeaderRow_Height(2), 300);
}

TEST(HeaderObjects, UnboundKeepValuesAndAGoneStoreIsReported) {
    std::shared_ptr<HeaderCol> unbound;
    ColumnRecord record;
    record.Key = u"k";
    // A null pointer is passed in and the call creates the object. With no store behind it, the
    // setters change just the object's own copy.
    FillHeaderColObject(record, unbound);
    ASSERT_NE(unbound, nullptr);
    unbound->SetWidth(12);
    EXPECT_EQ(unbound->Width(), 12);
    EXPECT_EQ(unbound->Key(), u"k");
    EXPECT_EQ(unbound->ParentNodes(), nullptr);

    std::shared_ptr<HeaderCol> col;
    std::shared_ptr<HeaderRange> range;
    {
        // The inner scope destroys the store while both objects live on, which leaves their link
        // to it empty.
        SuperNodes s;
        ThreeColumns(s, 2);
        s.MergeHeader(1, 1, 2, 2);
        col = s.HeaderCols(1);
        range = s.HeaderRanges(1);
        EXPECT_EQ(col->ParentNodes(), &s);
    }
    EXPECT_EQ(col->ParentNodes(), nullptr);
    // The error does not undo the write to the object: Width is 5 afterwards although the store
    // could not be reached. An object that was never bound accepts the same call without an error.
    try {
        col->SetWidth(5);
        ADD_FAILURE() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), base::Err::ObjectRequired);
    }
    EXPECT_EQ(col->Width(), 5);
    EXPECT_THROW(range->SetText(u"x"), base::ErrorInfo);
}

} // namespace
} // namespace tavorin::testing
