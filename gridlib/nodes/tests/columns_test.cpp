// Columns: layout, frozen part, display positions, SetCol, list items,
// fitting widths with the fixed-width measurer, region widths, lookups by key,
// and column insertion and deletion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// Columns 1 .. 4 of widths 1000, 1200, 900, 800 and a tree of 3000.
void FourColumns(SuperNodes& s, int32_t cols = 4) {
    s.SetKeyIndex(1); // header layout without a control
    // Arrays for the columns must exist before SetCol, which changes nothing for a column out of
    // range.
    s.Initialize(4, cols);
    const int32_t widths[] = {1000, 1200, 900, 800};
    // The double bound keeps the loop inside the four widths when the store has more columns, and
    // inside the store when it has fewer.
    for (int32_t c = 1; c <= 4 && c <= cols; ++c)
        s.SetCol(c, u"c" + std::u16string(1, char16_t(u'0' + c)),
                 u"C" + std::u16string(1, char16_t(u'0' + c)), widths[c - 1]);
}

TEST(Layout, ExampleWithTwoSplitColumns) {
    SuperNodes s;
    FourColumns(s);
    s.SetSplittedCols(2);
    s.RecalcLayout();
    // The tree stands between columns 2 and 3, so column 3 begins at 1000 + 1200 + 3000 = 5200 and
    // column 4 at 5200 + 900 = 6100.
    EXPECT_EQ(s.HeaderCol_Left(1), 0);
    EXPECT_EQ(s.HeaderCol_Left(2), 1000);
    EXPECT_EQ(s.HeaderCol_Left(3), 5200);
    EXPECT_EQ(s.HeaderCol_Left(4), 6100);
    // Each sum covers the columns on one side of the tree: 1000 + 1200 before it, 900 + 800 after
    // it. The tree's own width is in neither.
    EXPECT_EQ(s.AllColsWidthBeforeSplit(), 2200);
    EXPECT_EQ(s.AllColsWidthAfterSplit(), 1700);
    s.SetHeaderCol_Visible(3, false);
    EXPECT_EQ(s.HeaderCol_Left(3), 5200); // properties do not relayout
    s.RecalcLayout();
    EXPECT_EQ(s.HeaderCol_Left(3), HiddenColumnLeft);
    // With column 3 hidden, column 4 moves up to the place directly after the tree.
    EXPECT_EQ(s.HeaderCol_Left(4), 5200);
    EXPECT_EQ(s.ExactWidth(), 2200 + 800 + 3000); // a free store has no extra
    s.SetTreeVisible(false);
    s.RecalcLayout();
    // A hidden tree takes no width, so column 4 follows the 2200 of the split columns.
    EXPECT_EQ(s.HeaderCol_Left(4), 2200);
}

// One frozen-part case: the split, the column up to which the part is frozen, and the expected
// width, tree state and column states. The stream operator gives a failing case a readable name.
struct FrozenCase {
    int32_t split, fixedIndex;
    int32_t width;
    bool tree;
    std::vector<bool> cols; // columns 1 .. 4
    friend std::ostream& operator<<(std::ostream& o, const FrozenCase& c) {
        return o << "split " << c.split << " fixed " << c.fixedIndex;
    }
};
class Frozen : public ::testing::TestWithParam<FrozenCase> {};
TEST_P(Frozen, Part) {
    const FrozenCase& c = GetParam();
    SuperNodes s;
    FourColumns(s);
    s.SetSplittedCols(c.split);
    s.SetFixedColIndex(c.fixedIndex);
    s.RecalcLayout();
    EXPECT_EQ(s.GetFrozenColsWidth(), c.width);
    EXPECT_EQ(s.IsTreeColFrozen(), c.tree);
    // Column 0 stands for the tree, so both queries must agree.
    EXPECT_EQ(s.IsColFrozen(0), c.tree);
    std::vector<bool> cols;
    for (int32_t n = 1; n <= 4; ++n)
        cols.push_back(s.IsColFrozen(n));
    EXPECT_EQ(cols, c.cols);
}
// Freezing goes by display order up to the fixed column. With split 2, index 0 is the tree and
// takes columns 1 and 2 along: 1000 + 1200 + 3000 = 5200, whereas index 1 stops at column 1. Index
// -1 freezes nothing, and 9, past the last column, freezes everything: 3000 + 3900 = 6900.
INSTANTIATE_TEST_SUITE_P(Cases, Frozen,
                         ::testing::Values(FrozenCase{2, -1, 0, false, {false, false, false, false}},
                                           FrozenCase{2, 0, 5200, true, {true, true, false, false}},
                                           FrozenCase{2, 1, 1000, false, {true, false, false, false}},
                                           FrozenCase{2, 3, 6100, true, {true, true, true, false}},
                                           FrozenCase{0, 0, 3000, true, {false, false, false, false}},
                                           FrozenCase{0, 2, 5200, true, {true, true, false, false}},
                                           FrozenCase{0, 9, 6900, true, {true, true, true, true}}));

// Maps a zero-based display position to a column number for a given split.
struct ConvertCase {
    int32_t split, position, column;
    friend std::ostream& operator<<(std::ostream& o, const ConvertCase& c) {
        return o << c.split << ":" << c.position;
    }
};
class ConvertPosition : public ::testing::TestWithParam<ConvertCase> {};
TEST_P(ConvertPosition, ToColumnNumber) {
    SuperNodes s;
    s.Initialize(2, 5);
    s.SetSplittedCols(GetParam().split);
    EXPECT_EQ(s.ConvertAsRealColIndex(GetParam().position), GetParam().column);
}
// With split 2 the order is 1, 2, tree, 3, 4, 5, so position 0 is column 1, position 2 is the tree
// (0), and from 3 on position and column agree. Position -1 stays -1. Positions beyond either end
// give -8, as does a split that is negative or greater than the five columns.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertPosition,
                         ::testing::Values(ConvertCase{2, -2, -8}, ConvertCase{2, -1, -1},
                                           ConvertCase{2, 0, 1}, ConvertCase{2, 1, 2}, ConvertCase{2, 2, 0},
                                           ConvertCase{2, 3, 3}, ConvertCase{2, 5, 5}, ConvertCase{2, 6, -8},
                                           ConvertCase{0, -1, -1}, ConvertCase{0, 0, 0}, ConvertCase{0, 3, 3},
                                           ConvertCase{0, 5, 5}, ConvertCase{6, 1, -8},
                                           ConvertCase{-1, 1, -8}));

TEST(SetCol, WritesTheColumnAndItsHeaderCells) {
    SuperNodes s;
    s.SetKeyIndex(1);
    s.Initialize(2, 3);
    s.AddHeaderRow();
    // The sub texts, the tag and the merged range are set before SetCol so that the checks can
    // tell what it leaves alone.
    s.SetHeaderCol_SubTexts(1, u"x|y");
    s.SetHeaderCol_TagLong(1, 9);
    s.MergeHeader(1, 2, 2, 2, u"range");
    s.SetCol(1, u"k", u"Title", 100, 100, xColCheckBox, xAlignRight, xEditText, true, true, 20, 255);
    // Width and minimum width are both 100: the width is stored as given, but the minimum is
    // raised to 240. The 300 passed for column 2 below is kept.
    EXPECT_EQ(s.HeaderCol_Width(1), 100);
    EXPECT_EQ(s.HeaderCol_MinWidth(1), 240);
    EXPECT_EQ(s.HeaderCol_ColType(1), xColCheckBox);
    EXPECT_EQ(s.HeaderCol_MaxLength(1), 20);
    EXPECT_EQ(s.HeaderCol_BackColorBG(1), 255);
    EXPECT_EQ(s.HeaderCol_WordBreak(1), -1);
    EXPECT_TRUE(s.HeaderCol_AutoPopupDropDownWindow(1));
    EXPECT_EQ(s.HeaderCol_SubTextsDividerSymbol(1), u"|");
    EXPECT_EQ(s.HeaderCol_SubTexts(1), u"x|y"); // kept
    EXPECT_EQ(s.HeaderCol_TagLong(1), 9);
    // The title goes into the column's cell in both header rows.
    EXPECT_EQ(s.HeaderCell_Text(1, 1), u"Title");
    EXPECT_EQ(s.HeaderCell_Text(2, 1), u"Title");
    s.SetCol(2, u"k2", u"Two", 500, 300);
    EXPECT_EQ(s.HeaderCol_MinWidth(2), 300);
    EXPECT_EQ(s.HeaderCell_Text(1, 2), u"range"); // the range covers it
    EXPECT_EQ(s.HeaderCell_RangeID(1, 2), 1);
    EXPECT_EQ(s.SetCol(9, u"x", u"x", 1), 0); // out of range changes nothing
}

TEST(SetCol, NestedRegionReportsItsRightEdge) {
    auto control = RecordingControl::Create();
    control->Main().Initialize(2, 1);
    // The main store needs a node, since node 1 is to own the nested region.
    control->Main().Add();
    SuperNodes* nested = control->AddNested(1, 2, 2, 2);
    nested->SetRegionOriginX(1000);
    nested->SetFixedColWidth(400);
    // Drops the calls recorded during setup, so that the list below holds only what SetCol causes.
    control->ClearCalls();
    nested->SetCol(1, u"a", u"A", 700);
    // 1000 + 3000 + 700 + 0 + 400 + 20 pixels (300 twips)
    EXPECT_THAT(control->Calls(), ElementsAre("UpdateSubNodesRegionsMaxRight(5400)"));
}

TEST(ListItems, SplitAtTheDivider) {
    SuperNodes s;
    s.Initialize(1, 2);
    // The trailing divider opens a third, empty item at index 2. Index 3 is outside the list but
    // reads as empty text too, so the text alone does not tell them apart.
    s.SetHeaderCol_SubTexts(1, u"ab|cd|");
    EXPECT_EQ(s.GetColListTextByListIndex(1, 0), u"ab");
    EXPECT_EQ(s.GetColListTextByListIndex(1, 1), u"cd");
    EXPECT_EQ(s.GetColListTextByListIndex(1, 2), u"");
    EXPECT_EQ(s.GetColListTextByListIndex(1, 3), u"");
    EXPECT_EQ(s.GetColListTextByListIndex(1, -1), u"");
    // Looking up an item by its text ignores case, unlike the lookup of columns by key.
    EXPECT_EQ(s.GetColListIndexByListText(1, u"AB"), 0);
    EXPECT_EQ(s.GetColListIndexByListText(1, u"zz"), -1);
    // With ";" as the column's own divider, "|" is ordinary text and "a|b" stays one item.
    s.SetHeaderCol_SubTexts(2, u"a|b;c");
    s.SetHeaderCol_SubTextsDividerSymbol(2, u";");
    EXPECT_EQ(s.GetColListTextByListIndex(2, 0), u"a|b");
    EXPECT_EQ(s.GetColListIndexByListText(2, u"C"), 1);
    EXPECT_EQ(s.GetColListIndexByListText(3, u"a"), -1);
    SuperNodes empty;
    empty.Initialize(1, 1);
    // A column without sub texts has no items at all, so even the empty text is not found.
    EXPECT_EQ(empty.GetColListIndexByListText(1, u""), -1);
}

TEST(Fitting, TreeAndColumnWidthsFromTheMeasurer) {
    auto control = RecordingControl::Create(); // 7 pixels a unit, 8 in bold; 15 twips a pixel
    SuperNodes& s = control->Main();
    s.Initialize(4, 2);
    // With no rows to measure the call returns 0 and leaves the tree at its width of 3000.
    EXPECT_EQ(s.SetTreeFitableWidth(false, false), 0); // no rows
    EXPECT_EQ(s.TreeWidth(), 3000);
    s.Add(xRelationLast, 0, u"", u"abcdef", int16_t{1});     // icon: 6 x 7 + 18 = 60
    int32_t child = s.Add(xRelationChild, 1, u"", u"abcde"); // level 2: 5 x 7 + 18 = 53
    s.SetNode_Note(child, u"12");                            // 7 x 7 + 18 = 67
    // The widest node decides. The child needs 67 pixels with its note against 60 for node 1, so
    // the result is 67 x 15 + 60 = 1065 twips, which is also stored as the tree width.
    EXPECT_EQ(s.SetTreeFitableWidth(false, false), 67 * 15 + 60);
    EXPECT_EQ(s.TreeWidth(), 67 * 15 + 60);
    // The second argument measures in bold: 7 units of 8 pixels plus 18 make 74 pixels, or 1170
    // twips.
    EXPECT_EQ(s.SetTreeFitableWidth(false, true), (7 * 8 + 18) * 15 + 60);
    // The third field between the "!" marks holds the 25 characters that count once the first
    // argument is true: 25 x 7 + 18 = 193 pixels, more than either node text needs.
    s.SetNode_BottomElements(1, u"x!y!a much longer description||z");
    EXPECT_EQ(s.SetTreeFitableWidth(true, true), (25 * 7 + 18) * 15 + 60);
    s.SetCheckBoxStyle(1); // every node with a check box style gets 18 more
    // The first argument is false again, so the long description no longer counts and the child is
    // the widest at 85 pixels.
    EXPECT_EQ(s.SetTreeFitableWidth(false, false), (67 + 18) * 15 + 60);

    s.SetSubItem_Text(1, 2, u"abc");
    s.SetSubItem_PostNote(2, 2, u"abcd");
    // Node 2's post note of four units beats node 1's text of three, so the column becomes 4 x 7 x
    // 15 + 60 = 480 twips wide.
    EXPECT_EQ(s.SetColFitableWidth(&s, 2), 4 * 7 * 15 + 60);
    EXPECT_EQ(s.HeaderCol_Width(2), 4 * 7 * 15 + 60);

    // Without a control both fitting calls return 0, even though the store has a row.
    SuperNodes free;
    free.Initialize(2, 1);
    free.Add();
    EXPECT_EQ(free.SetColFitableWidth(&free, 1), 0);
    EXPECT_EQ(free.SetTreeFitableWidth(false, false), 0);
}

TEST(RegionWidth, ExtraForTheScrollBarAndTheScreen) {
    auto control = RecordingControl::Create();
    SuperNodes& main = control->Main();
    main.Initialize(2, 1);
    main.SetCol(1, u"a", u"A", 1000);
    main.SetFixedColWidth(500);
    // Column, tree and fixed column give 4500 twips, and the main store adds 18 pixels, or 270
    // twips: 4770 in all.
    EXPECT_EQ(main.ExactWidth(), 1000 + 3000 + 500 + 18 * 15);
    control->WidthFitScreen = 2000;
    EXPECT_EQ(main.WidthFitScreen(), 2000);
    main.Add();
    SuperNodes* nested = control->AddNested(1, 2, 1, 2);
    nested->SetCol(1, u"a", u"A", 1000);
    // A nested region adds 19 pixels instead of 18. No fixed column width is set here, so the sum
    // is 4000 + 285.
    EXPECT_EQ(nested->ExactWidth(), 1000 + 3000 + 19 * 15);
    SuperNodes free;
    EXPECT_EQ(free.WidthFitScreen(), 0);
}

TEST(Lookups, ColumnsByKeyAreExact) {
    SuperNodes s;
    s.Initialize(2, 4);
    // Columns 1 and 3 share a key on purpose: the lookups differ in which of the two they return.
    s.SetHeaderCol_Key(1, u"Price");
    s.SetHeaderCol_Key(3, u"Price");
    s.SetHeaderCol_TagString(3, u"t");
    EXPECT_EQ(s.GetColIndexByColKey(u"Price"), 1);
    EXPECT_EQ(s.GetColIndexByColKey(u"price"), 0);
    // The second argument is the column where the search starts, so 2 skips the first match and 4
    // skips both.
    EXPECT_EQ(s.GetColIndexByColKey(u"Price", 2), 3);
    EXPECT_EQ(s.GetColIndexByColKey(u"Price", 4), 0);
    // An empty key is searched like any other and matches the first column without a key, here 2.
    EXPECT_EQ(s.GetColIndexByColKey(u""), 2);
    EXPECT_EQ(s.GetColIndexRev(u"Price"), 3);
    // The tag string must match as well, which singles out column 3.
    EXPECT_EQ(s.GetColIndex2(u"Price", u"t"), 3);
    EXPECT_EQ(s.GetColKey(3), u"Price");
    EXPECT_EQ(s.GetColKey(5), u"");
    s.Add();
    // Access by key goes to the first match, column 1. Only the variant that also takes the tag
    // reaches column 3 below.
    s.SetSubItemTextEx(1, u"Price", u"12.5");
    EXPECT_EQ(s.SubItem_Text(1, 1), u"12.5");
    EXPECT_EQ(s.SubItemText(1, u"Price"), u"12.5");
    s.SetSubItemText2(1, u"Price", u"t", u"9");
    EXPECT_EQ(s.SubItem_Text(1, 3), u"9");
    s.SetSubItemChecked(1, u"Price", true);
    EXPECT_TRUE(s.SubItemChecked(1, u"Price"));
    s.SetSubItemTextEx(1, u"none", u"x"); // no column: nothing
    EXPECT_EQ(s.SubItemTextEx(1, u"none"), u"");
    EXPECT_FALSE(s.SubItemChecked(1, u"none"));
    s.SetSubItemTextEx(5, u"Price", u"x"); // no node: nothing
    EXPECT_EQ(s.SubItemTextEx(5, u"Price"), u"");
}

TEST(Navigation, VisibleColumnsInDisplayOrder) {
    SuperNodes s;
    s.Initialize(1, 5);
    for (int32_t c = 1; c <= 5; ++c)
        s.SetHeaderCol_Visible(c, c != 2 && c != 4);
    // The display order is 1, 2, tree, 3, 4, 5, with 2 and 4 hidden.
    s.SetSplittedCols(2);
    EXPECT_EQ(s.GetLastVisibleColBeforeSplit(), 1);
    EXPECT_EQ(s.GetFirstVisibleColAfterSplit(), 3);
    EXPECT_EQ(s.GetPrevVisibleCol(1), NoColumn);
    // The tree takes part in the navigation as column 0: it is the right neighbour of column 1 and
    // the left neighbour of column 3. NoColumn marks the ends, so a caller must not read 0 as
    // "none".
    EXPECT_EQ(s.GetNextVisibleCol(1), 0);
    EXPECT_EQ(s.GetPrevVisibleCol(3), 0);
    EXPECT_EQ(s.GetNextVisibleCol(3), 5);
    EXPECT_EQ(s.GetPrevVisibleCol(5), 3);
    EXPECT_EQ(s.GetNextVisibleCol(5), NoColumn);
}

// --- insertion and deletion ----------------------------------------------------------------

// Eight columns with header texts H1 .. H8, two header rows, two nodes with
// cell texts r.c, and the given merged ranges over both rows.
void EightColumns(SuperNodes& s, std::vector<std::pair<int32_t, int32_t>> ranges) {
    s.SetKeyIndex(1);
    s.Initialize(2, 8);
    for (int32_t c = 1; c <= 8; ++c) {
        std::u16string n(1, char16_t(u'0' + c));
        // Each column has a width of its own, so a left edge computed later shows which column
        // stands before it.
        s.SetCol(c, u"k" + n, u"H" + n, 100 * c);
    }
    // Two rows are added to the one a store starts with. The ranges cover rows 1 and 2, and row 3
    // keeps its plain titles.
    s.AddHeaderRow();
    s.AddHeaderRow();
    s.Add();
    s.Add();
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t c = 1; c <= 8; ++c)
            s.SetSubItem_Text(
                r, c, std::u16string(1, char16_t(u'0' + r)) + u"." + std::u16string(1, char16_t(u'0' + c)));
    for (auto [b, e] : ranges)
        s.MergeHeader(1, b, 2, e, u"R");
}

// Begin and end columns in range id order, so a test also sees how the ids are renumbered when a
// range disappears.
std::vector<std::pair<int32_t, int32_t>> Ranges(const SuperNodes& s) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 1; i <= s.HeaderRangesCount(); ++i)
        out.push_back({s.HeaderRange_BeginCol(i), s.HeaderRange_EndCol(i)});
    return out;
}

TEST(DeleteCols, ExampleKeepsRangesToTheirSurvivingColumns) {
    SuperNodes s;
    EightColumns(s, {{3, 4}, {2, 6}, {4, 7}});
    // Columns 3 and 4 go, and with them the whole range 3..4. Of 2..6 the columns 2, 5 and 6
    // survive as 2..4; of 4..7 the columns 5, 6 and 7 survive as 3..5. The remaining ranges move
    // up to ids 1 and 2, and the header cells must carry the new ids.
    s.DeleteCols(3, 2);
    EXPECT_EQ(s.Cols(), 6);
    EXPECT_THAT(Ranges(s), ElementsAre(std::pair{2, 4}, std::pair{3, 5}));
    EXPECT_EQ(s.HeaderCell_RangeID(1, 2), 1);
    EXPECT_EQ(s.HeaderCell_RangeID(2, 5), 2);
    EXPECT_EQ(s.HeaderCell_RangeID(2, 6), 0);
    EXPECT_EQ(s.HeaderCol_Key(3), u"k5");
    EXPECT_EQ(s.SubItem_Text(2, 3), u"2.5");
    EXPECT_EQ(s.HeaderCell_Text(3, 3), u"H5");                 // a third header row, more rows than nodes
    EXPECT_EQ(s.HeaderCol_Left(3), s.HeaderCol_Left(2) + 200); // relaid out
    // A node added after the deletion must get blank cells up to the new last column, 6.
    EXPECT_EQ(s.Add(), 3);
    EXPECT_EQ(s.SubItem_CellType(3, 6), BlankCellRecord().CellType);
    EXPECT_TRUE(CheckStore(s));
}

struct DeleteCase {
    int32_t begin, count;
    int32_t cols;
    friend std::ostream& operator<<(std::ostream& o, const DeleteCase& c) {
        return o << c.begin << "+" << c.count;
    }
};
class DeleteColsCount : public ::testing::TestWithParam<DeleteCase> {};
TEST_P(DeleteColsCount, OnEightColumns) {
    SuperNodes s;
    EightColumns(s, {{1, 2}});
    // Sorting is set on the tree, column 0, which no deletion removes. It must still be reset once
    // the last column is gone.
    s.SetHeaderCol_Sorted(0, 2);
    s.DeleteCols(GetParam().begin, GetParam().count);
    EXPECT_EQ(s.Cols(), GetParam().cols);
    if (s.Cols() == 0) {
        EXPECT_EQ(s.HeaderRangesCount(), 0);
        EXPECT_EQ(s.HeaderCol_Sorted(0), 0);
        // A store without columns still takes nodes.
        EXPECT_EQ(s.Add(), 3);
    }
}
// A count of 0 deletes from the begin column to the end: 4+0 leaves three columns and 1+0 none.
// Begin columns 0 and 9 lie outside and change nothing. A count that runs past the end is cut, so
// 7+5 removes only columns 7 and 8.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteColsCount,
                         ::testing::Values(DeleteCase{4, 0, 3}, DeleteCase{9, 1, 8}, DeleteCase{0, 1, 8},
                                           DeleteCase{1, 0, 0}, DeleteCase{7, 5, 6}, DeleteCase{1, 8, 0}));

struct InsertCase {
    bool after;
    int32_t location, count;
    int32_t begin, end; // the range
    int32_t wantBegin, wantEnd;
    friend std::ostream& operator<<(std::ostream& o, const InsertCase& c) {
        return o << (c.after ? "after " : "before ") << c.location << " range " << c.begin << ".." << c.end;
    }
};
class InsertCols : public ::testing::TestWithParam<InsertCase> {};
TEST_P(InsertCols, MoveOrGrowRanges) {
    const InsertCase& c = GetParam();
    SuperNodes s;
    EightColumns(s, {{c.begin, c.end}});
    if (c.after)
        s.InsertColsAfter(c.location, c.count);
    else
        s.InsertColsBefore(c.location, c.count);
    EXPECT_EQ(s.Cols(), 8 + c.count);
    EXPECT_THAT(Ranges(s), ElementsAre(std::pair{c.wantBegin, c.wantEnd}));
    // The cells of a grown range must carry its id too, including those in the inserted columns.
    for (int32_t col = c.wantBegin; col <= c.wantEnd; ++col)
        EXPECT_EQ(s.HeaderCell_RangeID(2, col), 1) << col;
}
// Inserting after column 3 stretches a range that ends there, 2..3 to 2..5, and moves one that
// starts behind it, 4..6 to 6..8. Inserting before column 3 stretches a range that begins there,
// 3..4 to 3..6, but not 1..2, which ends just in front. Location 9 lies past the eight columns and
// leaves the range alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertCols,
    ::testing::Values(InsertCase{true, 3, 2, 2, 3, 2, 5}, InsertCase{true, 3, 2, 4, 6, 6, 8},
                      InsertCase{true, 3, 2, 1, 2, 1, 2}, InsertCase{false, 3, 2, 3, 4, 3, 6},
                      InsertCase{false, 3, 2, 1, 2, 1, 2}, InsertCase{false, 9, 1, 2, 3, 2, 3}));

TEST(InsertCols, NewColumnsAreBlankAndOldOnesMove) {
    SuperNodes s;
    EightColumns(s, {});
    // Location 0 puts the new column in front of all the others.
    s.InsertColsAfter(0, 1);
    EXPECT_EQ(s.HeaderCol_Key(2), u"k1");
    EXPECT_EQ(s.SubItem_Text(1, 2), u"1.1");
    EXPECT_EQ(s.HeaderCol_Key(1), u"");
    // An inserted column starts hidden and without width, so it does not show until it is set up.
    EXPECT_FALSE(s.HeaderCol_Visible(1));
    EXPECT_EQ(s.HeaderCol_Width(1), 0);
    EXPECT_EQ(s.HeaderCell_Text(1, 1), u"");
    EXPECT_TRUE(s.SubItems(1, 1)->Record() == BlankCellRecord());
    // After the first insertion k4 is at 5, so two columns before 5 move it to 7, while k3 stays
    // at 4.
    s.InsertColsBefore(5, 2);
    EXPECT_EQ(s.HeaderCol_Key(7), u"k4");
    EXPECT_EQ(s.SubItem_Text(2, 7), u"2.4");
    EXPECT_TRUE(s.SubItems(2, 5)->Record() == BlankCellRecord());
    EXPECT_EQ(s.HeaderCol_Key(4), u"k3");
    s.InsertColsBefore(12, 1); // past the end appends
    EXPECT_EQ(s.Cols(), 12);
    s.AddCols(2);
    EXPECT_EQ(s.Cols(), 14);
    EXPECT_TRUE(s.SubItems(2, 14)->Record() == BlankCellRecord());
    EXPECT_EQ(s.Add(), 3);
    // The old column 8 has moved by 1 and then by 2, to 11. The columns appended at the end do not
    // move it.
    EXPECT_EQ(s.SubItem_Text(2, 11), u"2.8");
    EXPECT_TRUE(CheckStore(s));
}

} // namespace
} // namespace tavorin::testing
