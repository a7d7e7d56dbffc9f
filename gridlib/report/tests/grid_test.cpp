// Merged ranges and the row and column editing of a region, as one table of
// cases over a filled "Main" region (ReportTestSupport.h gives the text form).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/report/tests/ReportTestSupport.h"

namespace tavorin {
namespace {

using testing::RangeSpec;
// Checks how a report page's region changes when rows, columns and merged ranges are edited. Most
// of the checking is table driven: a case fills page 0, runs one act on it and compares a text
// picture of the whole region with the expected one, so texts, range indexes, heights and widths
// are held to account together. Separate tests cover what that picture does not show: which calls
// mark the page layout as changed, how a merged cell reads and writes its range, and how a region
// turns into tab and line separated text.
constexpr int32_t M = RegionMain;

// One row of the table. In the expected text a cell reads as text, colon, number and, inside a
// range, @ with the range index: "r1c2:12@0" is row 1, column 2 in range 0. Rows are parted by
// bars. A range prints as rows x columns, so "1-2x0-0" is rows 1 to 2 of column 0. The h and w
// lists hold one entry more than there are rows or columns, and nothing at all when the count is
// zero.
struct GridCase {
    const char* name;
    // Zero is allowed for both counts: one case starts from an empty region and lets the act build
    // it.
    int32_t rows;
    int32_t cols;
    // First row, first column, last row, last column, with both ends included. The position in
    // this list is the range's starting index, which the act may change: deleting range 1 of three
    // turns @2 into @1.
    std::vector<RangeSpec> ranges;
    // Must edit page 0 and region M, since that is the region rendered afterwards. The merge cases
    // also check the index that AddRange returns; it is 0 even when an older range had to be
    // dissolved first.
    std::function<void(RPTPages&)> act;
    std::string expected;
};

class GridEditing : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridEditing, LeavesTheRegionAsExpected) {
    const GridCase& c = GetParam();
    RPTPages doc;
    // The ranges go in with the filling, before the act, so a case that lists some tests an edit
    // over existing merges.
    testing::AddFilledPage(doc, c.rows, c.cols, c.ranges);
    // Clears the layout mark so that the act starts from a page whose layout counts as unchanged,
    // whatever the filling did to it.
    doc.SetPage_LayoutChanged(0, false);
    c.act(doc);
    // One string comparison covers the whole region, so an edit that moves the cells rightly but
    // forgets a height, a width or a range index still fails.
    EXPECT_EQ(testing::Render(doc, 0, M), c.expected);
}

// The region as AddFilledPage leaves it is the starting point of every case.
const GridCase GridCases[] = {
    {"Merge",
     3,
     3,
     {},
     [](RPTPages& d) { EXPECT_EQ(std::get<int32_t>(d.AddRange(0, M, 0, 0, 1, 1)), 0); },
     "r0c0:0@0 r0c1:1@0 r0c2:2 | r1c0:10@0 r1c1:11@0 r1c2:12 | r2c0:20 r2c1:21 r2c2:22 ; ranges 0-1x0-1 ; "
     "h 100 101 102 0 ; w 1000 1001 1002 0"},
    {"MergeOverlappingDissolvesFirst",
     3,
     3,
     {{0, 0, 1, 1}},
     [](RPTPages& d) { EXPECT_EQ(std::get<int32_t>(d.AddRange(0, M, 1, 1, 2, 2)), 0); },
     "r0c0:0 r0c1:1 r0c2:2 | r1c0:10 r1c1:11@0 r1c2:12@0 | r2c0:20 r2c1:21@0 r2c2:22@0 ; ranges 1-2x1-2 ; "
     "h 100 101 102 0 ; w 1000 1001 1002 0"},
    {"DeleteRangeRenumbers",
     3,
     3,
     {{0, 0, 0, 0}, {1, 0, 1, 1}, {2, 0, 2, 2}},
     [](RPTPages& d) { d.DeleteRange(0, M, 1); },
     "r0c0:0@0 r0c1:1 r0c2:2 | r1c0:10 r1c1:11 r1c2:12 | r2c0:20@1 r2c1:21@1 r2c2:22@1 ; ranges 0-0x0-0 "
     "2-2x0-2 ; h 100 101 102 0 ; w 1000 1001 1002 0"},
    {"UnmergeKeepsTheRangeBetween",
     3,
     3,
     {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 0, 2, 2}},
     [](RPTPages& d) { d.DissolveRangesInRect(0, M, 0, 0, 2, 0); },
     "r0c0:0 r0c1:1 r0c2:2 | r1c0:10 r1c1:11@0 r1c2:12 | r2c0:20 r2c1:21 r2c2:22 ; ranges 1-1x1-1 ; "
     "h 100 101 102 0 ; w 1000 1001 1002 0"},
    {"RowsCountDownClipsAndDissolves",
     5,
     2,
     {{1, 0, 4, 0}, {3, 1, 4, 1}},
     [](RPTPages& d) { d.SetRowsCount(0, M, 3); },
     "r0c0:0 r0c1:1 | r1c0:10@0 r1c1:11 | r2c0:20@0 r2c1:21 ; ranges 1-2x0-0 ; h 100 101 102 103 ; "
     "w 1000 1001 0"},
    {"RowsCountNegativeChangesNothing",
     2,
     2,
     {},
     [](RPTPages& d) { d.SetRowsCount(0, M, -1); },
     "r0c0:0 r0c1:1 | r1c0:10 r1c1:11 ; ranges ; h 100 101 0 ; w 1000 1001 0"},
    {"RowsCountZeroKeepsTheColumns",
     2,
     2,
     {{0, 0, 1, 1}},
     [](RPTPages& d) { d.SetRowsCount(0, M, 0); },
     " ; ranges ; h ; w 1000 1001 0"},
    {"RowsCountUpAddsDefaultCells",
     1,
     2,
     {},
     [](RPTPages& d) { d.SetRowsCount(0, M, 2); },
     "r0c0:0 r0c1:1 | D D ; ranges ; h 100 0 0 ; w 1000 1001 0"},
    {"ColsCountAfterRowsMakesDefaultCells",
     0,
     0,
     {},
     [](RPTPages& d) {
         // The rows come first, while the region has no columns and so no cells. Setting the
         // columns must then make cells for all four rows, 4 x 2 = 8 default ones.
         d.SetRowsCount(0, M, 4);
         d.SetColsCount(0, M, 2);
     },
     "D D | D D | D D | D D ; ranges ; h 0 0 0 0 0 ; w 0 0 0"},
    {"ColsCountDownClipsAndDissolves",
     2,
     4,
     {{0, 1, 0, 3}, {1, 2, 1, 3}},
     [](RPTPages& d) { d.SetColsCount(0, M, 2); },
     "r0c0:0 r0c1:1@0 | r1c0:10 r1c1:11 ; ranges 0-0x1-1 ; h 100 101 0 ; w 1000 1001 1002"},
    {"InsertRowsCopyRowB",
     3,
     2,
     {},
     [](RPTPages& d) { d.InsertRows(0, M, 1, 2); },
     "r0c0:0 r0c1:1 | :10 :11 | :10 :11 | r1c0:10 r1c1:11 | r2c0:20 r2c1:21 ; ranges ; h 100 101 101 101 102 "
     "; "
     "w 1000 1001 0"},
    {"InsertRowBeforeTheFirst",
     2,
     2,
     {},
     [](RPTPages& d) { d.InsertRows(0, M, 0, 1); },
     // The blank copy of cell (0, 0) is a copy of the default cell.
     "D :1 | r0c0:0 r0c1:1 | r1c0:10 r1c1:11 ; ranges ; h 100 100 101 ; w 1000 1001 0"},
    {"InsertRowInsideARangeWidensIt",
     6,
     1,
     {{2, 0, 4, 0}},
     [](RPTPages& d) { d.InsertRows(0, M, 3, 1); },
     "r0c0:0 | r1c0:10 | r2c0:20@0 | :30@0 | r3c0:30@0 | r4c0:40@0 | r5c0:50 ; ranges 2-5x0-0 ; "
     "h 100 101 102 103 103 104 105 ; w 1000 0"},
    {"InsertRowAtARangeMovesIt",
     6,
     1,
     {{2, 0, 4, 0}},
     [](RPTPages& d) { d.InsertRows(0, M, 2, 1); },
     "r0c0:0 | r1c0:10 | :20 | r2c0:20@0 | r3c0:30@0 | r4c0:40@0 | r5c0:50 ; ranges 3-5x0-0 ; "
     "h 100 101 102 102 103 104 105 ; w 1000 0"},
    {"InsertColsTakeTheFormatsAtTheirPlace",
     1,
     4,
     {},
     [](RPTPages& d) { d.InsertCols(0, M, 1, 2); },
     "r0c0:0 :1 :2 r0c1:1 r0c2:2 r0c3:3 ; ranges ; h 100 0 ; w 1000 1001 1001 1001 1002 1003"},
    {"InsertColInsideARangeWidensIt",
     2,
     3,
     {{0, 0, 1, 1}},
     [](RPTPages& d) { d.InsertCols(0, M, 1, 1); },
     "r0c0:0@0 :1@0 r0c1:1@0 r0c2:2 | r1c0:10@0 :11@0 r1c1:11@0 r1c2:12 ; ranges 0-1x0-2 ; h 100 101 0 ; "
     "w 1000 1001 1001 1002"},
    {"AppendedColumnsAreDefaultCellsWithTheLastWidth",
     2,
     2,
     {},
     [](RPTPages& d) { d.InsertCols(0, M, 2, 2); },
     "r0c0:0 r0c1:1 D D | r1c0:10 r1c1:11 D D ; ranges ; h 100 101 0 ; w 1000 1001 1001 1001"},
    {"InsertColsPastTheLastUseDefaultCells",
     1,
     2,
     {},
     [](RPTPages& d) { d.InsertCols(0, M, 1, 2); },
     "r0c0:0 :1 D r0c1:1 ; ranges ; h 100 0 ; w 1000 1001 1001 1001"},
    {"DeleteRowsDissolvesARangeInside",
     8,
     1,
     {{2, 0, 3, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 2); },
     "r0c0:0 | r1c0:10 | r4c0:40 | r5c0:50 | r6c0:60 | r7c0:70 ; ranges ; h 100 101 104 105 106 107 ; w 1000 "
     "0"},
    {"DeleteRowsMovesARangeBelow",
     8,
     1,
     {{5, 0, 6, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 2); },
     "r0c0:0 | r1c0:10 | r4c0:40 | r5c0:50@0 | r6c0:60@0 | r7c0:70 ; ranges 3-4x0-0 ; "
     "h 100 101 104 105 106 107 ; w 1000 0"},
    {"DeleteRowsShortensASpanningRange",
     8,
     1,
     {{1, 0, 6, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 2); },
     "r0c0:0 | r1c0:10@0 | r4c0:40@0 | r5c0:50@0 | r6c0:60@0 | r7c0:70 ; ranges 1-4x0-0 ; "
     "h 100 101 104 105 106 107 ; w 1000 0"},
    {"DeleteRowsAtARangeStartKeepsItsBegin",
     8,
     1,
     {{2, 0, 6, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 2); },
     "r0c0:0 | r1c0:10 | r4c0:40@0 | r5c0:50@0 | r6c0:60@0 | r7c0:70 ; ranges 2-4x0-0 ; "
     "h 100 101 104 105 106 107 ; w 1000 0"},
    {"DeleteRowsCutsARangeBeginningInside",
     8,
     1,
     {{3, 0, 6, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 2); },
     "r0c0:0 | r1c0:10 | r4c0:40@0 | r5c0:50@0 | r6c0:60@0 | r7c0:70 ; ranges 2-4x0-0 ; "
     "h 100 101 104 105 106 107 ; w 1000 0"},
    {"DeleteRowsCutsARangeEndingInside",
     6,
     2,
     {{1, 0, 2, 1}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 2); },
     "r0c0:0 r0c1:1 | r1c0:10@0 r1c1:11@0 | r4c0:40 r4c1:41 | r5c0:50 r5c1:51 ; ranges 1-1x0-1 ; "
     "h 100 101 104 105 ; w 1000 1001 0"},
    {"DeleteColsCutsARangeBeginningInside",
     1,
     6,
     {{0, 2, 0, 4}},
     [](RPTPages& d) { d.DeleteCols(0, M, 1, 2); },
     "r0c0:0 r0c3:3@0 r0c4:4@0 r0c5:5 ; ranges 0-0x1-2 ; h 100 0 ; w 1000 1003 1004 1005"},
    {"DeleteFirstRowShortensARangeFromIt",
     4,
     1,
     {{0, 0, 2, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 0, 1); },
     "r1c0:10@0 | r2c0:20@0 | r3c0:30 ; ranges 0-1x0-0 ; h 101 102 103 ; w 1000 0"},
    {"DeleteLastRow",
     4,
     2,
     {{3, 0, 3, 1}, {1, 0, 2, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 3, 1); },
     "r0c0:0 r0c1:1 | r1c0:10@0 r1c1:11 | r2c0:20@0 r2c1:21 ; ranges 1-2x0-0 ; h 100 101 102 ; w 1000 1001 "
     "0"},
    {"DeleteLastRowShortensARangeEndingThere",
     4,
     1,
     {{1, 0, 3, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 3, 1); },
     "r0c0:0 | r1c0:10@0 | r2c0:20@0 ; ranges 1-2x0-0 ; h 100 101 102 ; w 1000 0"},
    {"DeleteRowBelowARangeLeavesIt",
     4,
     1,
     {{0, 0, 1, 0}},
     [](RPTPages& d) { d.DeleteRows(0, M, 2, 1); },
     "r0c0:0@0 | r1c0:10@0 | r3c0:30 ; ranges 0-1x0-0 ; h 100 101 103 ; w 1000 0"},
    {"DeleteAllColsKeepsTheRows",
     2,
     3,
     {{0, 0, 1, 1}},
     [](RPTPages& d) { d.DeleteCols(0, M, 0, 3); },
     " ; ranges ; h 100 101 0 ; w"},
    {"DeleteAllRowsKeepsTheCols",
     2,
     3,
     {{0, 0, 1, 1}},
     [](RPTPages& d) { d.DeleteRows(0, M, 0, 2); },
     " ; ranges ; h ; w 1000 1001 1002 0"},
};

// The case name becomes the last part of the test name, so it must be unique in the table and hold
// just letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Ranges, GridEditing, ::testing::ValuesIn(GridCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tells apart the calls that change the page's layout from those that leave it: changed counts,
// heights and widths set the mark, while merging, dissolving and setting a row's top do not.
TEST(Grid, EditsMarkTheLayoutAndMergesDoNot) {
    RPTPages doc;
    testing::AddFilledPage(doc, 3, 3);
    doc.SetPage_LayoutChanged(0, false);
    doc.AddRange(0, M, 0, 0, 1, 1);
    doc.DissolveRangesInRect(0, M, 0, 0, 2, 2);
    EXPECT_FALSE(doc.Page_LayoutChanged(0));
    // The edits run in turn on the same page, so their order matters for the sizes: 3 x 3 grows to
    // 4 rows and 5 columns, then a row and a column are each added and taken away again.
    const std::function<void(RPTPages&)> edits[] = {
        [](RPTPages& d) { d.SetRowsCount(0, M, 4); },    [](RPTPages& d) { d.SetColsCount(0, M, 5); },
        [](RPTPages& d) { d.InsertRows(0, M, 0, 1); },   [](RPTPages& d) { d.DeleteRows(0, M, 0, 1); },
        [](RPTPages& d) { d.InsertCols(0, M, 0, 1); },   [](RPTPages& d) { d.DeleteCols(0, M, 0, 1); },
        [](RPTPages& d) { d.SetRowHeight(0, M, 0, 5); }, [](RPTPages& d) { d.SetColWidth(0, M, 0, 5); },
    };
    for (const auto& edit : edits) {
        // Without this reset an edit could pass on the mark left by the one before it.
        doc.SetPage_LayoutChanged(0, false);
        edit(doc);
        EXPECT_TRUE(doc.Page_LayoutChanged(0));
    }
    doc.SetPage_LayoutChanged(0, false);
    // A row's top is stored and read back as given, but is no layout change.
    doc.SetRowTop(0, M, 0, 77);
    EXPECT_FLOAT_EQ(doc.RowTop(0, M, 0), 77);
    EXPECT_FALSE(doc.Page_LayoutChanged(0));
}

// Text and SetText on a cell inside a range work on the range, whichever of its cells is named;
// the cells keep their own texts beneath it.
TEST(Grid, MergedCellReadsAndWritesTheRange) {
    RPTPages doc;
    testing::AddFilledPage(doc, 3, 3, {{0, 0, 1, 1}});
    EXPECT_EQ(doc.Text(0, M, 1, 1), u"r0c0");
    doc.SetText(0, M, 1, 1, u"merged");
    EXPECT_EQ(doc.Text(0, M, 0, 0), u"merged");
    // The record shows the cell's own text, untouched by the write that went through the same
    // cell.
    EXPECT_EQ(doc.RegionRecord(0, M)->Cells(1, 1).Text, u"r1c1");
    // The rectangle covers just one cell of the range, which is enough to dissolve the whole of
    // it. "merged" goes with the range and the cells' own texts show again.
    doc.DissolveRangesInRect(0, M, 0, 0, 0, 0);
    EXPECT_EQ(doc.Text(0, M, 0, 0), u"r0c0");
    EXPECT_EQ(doc.Text(0, M, 1, 1), u"r1c1");
}

TEST(Grid, RegionText) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.SetRowsCount(0, M, 2);
    doc.SetColsCount(0, M, 2);
    doc.SetText(0, M, 0, 0, u"a");
    doc.SetText(0, M, 0, 1, u"b");
    doc.SetText(0, M, 1, 0, u"c");
    doc.SetText(0, M, 1, 1, u"d");
    EXPECT_EQ(doc.GetRegionTextArray(0, M), u"a\tb\r\nc\td");
    EXPECT_EQ(doc.GetRegionRowTextArray(0, M, 1), u"c\td");
    // A range over the single cell (0, 1) hides its "b" behind the range's empty text. The tab
    // stays, so the columns after it would still line up.
    doc.AddRange(0, M, 0, 1, 0, 1);
    EXPECT_EQ(doc.GetRegionTextArray(0, M), u"a\t\r\nc\td");
    // With no columns left the two rows give an empty string, not a lone line break.
    doc.SetColsCount(0, M, 0);
    EXPECT_EQ(doc.GetRegionTextArray(0, M), u"");
}

} // namespace
} // namespace tavorin
