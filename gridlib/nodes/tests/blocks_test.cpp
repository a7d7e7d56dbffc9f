// Row blocks: adding, finding, removing, and following inserted and removed rows.
#include <gtest/gtest.h>

#include "gridlib/nodes/Blocks.h"

namespace tavorin::testing {
namespace {

// The last argument of AddBlock is the position to insert before, with 0 meaning at the end, and
// the result is the new block's index. Putting k0 in front moves K1 from 1 to 2 and k2 from 2 to
// 3, which the later lookups rely on.
TEST(Blocks, AddFindAndRemove) {
    Blocks b;
    EXPECT_EQ(b.AddBlock(u"K1", u"one", u"P", u"", 1, 2, 0), 1);
    EXPECT_EQ(b.AddBlock(u"k2", u"two", u"", u"", 3, 4, 0), 2);
    EXPECT_EQ(b.AddBlock(u"k0", u"zero", u"", u"", 0, 0, 1), 1); // in front
    EXPECT_EQ(b.Key(2), u"K1");
    EXPECT_EQ(b.AddBlock(u"k3", u"", u"", u"", 9, 9, 4), 4);  // Before = new Count appends
    EXPECT_EQ(b.AddBlock(u"k9", u"", u"", u"", 9, 9, 99), 5); // past the end appends
    // Block 4 is k3, added without any formatting, so these are the defaults.
    EXPECT_FALSE(b.FontBold(4));
    EXPECT_EQ(b.BackColor(4), -1);
    EXPECT_EQ(b.ForeColor(4), 0);
    // Lookups by key and by parameter ignore case, and 0 means not found.
    EXPECT_EQ(b.GetBlockIndexByKey(u"k1"), 2);
    EXPECT_EQ(b.GetBlockIndexByParameter(u"p"), 2);
    EXPECT_EQ(b.GetBlockIndexByKey(u"none"), 0);
    // This makes six blocks; removing the key in either case takes two of them, leaving four.
    b.AddBlock(u"K2", u"", u"", u"", 5, 5, 0);
    b.RemoveByKey(u"K2"); // both blocks with that key
    EXPECT_EQ(b.GetBlockIndexByKey(u"k2"), 0);
    EXPECT_EQ(b.Count(), 4);
    b.RemoveByKey(u"absent");
    EXPECT_EQ(b.Count(), 4);
    EXPECT_EQ(b.Key(0), u""); // the spare record is not a block
    b.SetKey(99, u"x");
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    // Numbering starts again at 1 after a clear.
    EXPECT_EQ(b.AddBlock(u"a", u"", u"", u"", 1, 1, 0), 1);
}

// Shared by the insert and the remove cases: the block's rows before the operation and those
// expected after it.
struct RowsCase {
    int32_t begin, end;
    int32_t wantBegin, wantEnd; // 0, 0: the block is gone
    // Lets gtest print the block's rows when a case fails.
    friend std::ostream& operator<<(std::ostream& o, const RowsCase& c) {
        return o << c.begin << ".." << c.end;
    }
};

class AddRows : public ::testing::TestWithParam<RowsCase> {};
// A block wholly after row 5 moves by three, 6..9 to 9..12. One that contains row 5 grows, 2..5 to
// 2..8, even when row 5 is its last. One that ends before it stays as it is.
TEST_P(AddRows, ThreeRowsAfterRowFive) {
    Blocks b;
    b.AddBlock(u"k", u"", u"", u"", GetParam().begin, GetParam().end, 0);
    b.UpdateByAddOperation(5, 3);
    EXPECT_EQ(b.BeginRow(1), GetParam().wantBegin);
    EXPECT_EQ(b.EndRow(1), GetParam().wantEnd);
    // Inserting no rows must leave the block where the first insert put it.
    b.UpdateByAddOperation(5, 0);
    EXPECT_EQ(b.BeginRow(1), GetParam().wantBegin);
}
INSTANTIATE_TEST_SUITE_P(Cases, AddRows,
                         ::testing::Values(RowsCase{2, 5, 2, 8}, RowsCase{6, 9, 9, 12}, RowsCase{5, 5, 5, 8},
                                           RowsCase{1, 4, 1, 4}));

TEST(Blocks, AddBeforeTheFirstRowMovesEveryBlock) {
    Blocks b;
    b.AddBlock(u"k", u"", u"", u"", 1, 3, 0);
    b.UpdateByAddOperation(0, 2);
    EXPECT_EQ(b.BeginRow(1), 3);
    EXPECT_EQ(b.EndRow(1), 5);
}

class RemoveRows : public ::testing::TestWithParam<RowsCase> {};
// Three rows go. A block behind them moves up, 8..10 to 5..7, and one around them shrinks, 3..9 to
// 3..6. A block 6..10 loses rows 6 and 7, and its remaining three rows land on 5..7.
TEST_P(RemoveRows, RowsFiveToSeven) {
    Blocks b;
    b.AddBlock(u"k", u"", u"", u"", GetParam().begin, GetParam().end, 0);
    b.UpdateByRemoveOperation(5, 7);
    // A block left without rows is removed itself, so there is no block 1 to read and the test
    // ends here.
    if (GetParam().wantBegin == 0) {
        EXPECT_EQ(b.Count(), 0);
        return;
    }
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b.BeginRow(1), GetParam().wantBegin);
    EXPECT_EQ(b.EndRow(1), GetParam().wantEnd);
}
INSTANTIATE_TEST_SUITE_P(Cases, RemoveRows,
                         ::testing::Values(RowsCase{5, 7, 0, 0}, RowsCase{6, 6, 0, 0}, RowsCase{8, 10, 5, 7},
                                           RowsCase{3, 9, 3, 6}, RowsCase{3, 7, 3, 4}, RowsCase{1, 4, 1, 4},
                                           // partly overlapping: only rows the block had remain
                                           RowsCase{6, 10, 5, 7}, RowsCase{3, 6, 3, 4},
                                           RowsCase{5, 9, 5, 6}));

} // namespace
} // namespace tavorin::testing
