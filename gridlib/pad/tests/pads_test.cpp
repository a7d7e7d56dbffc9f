// The pad records: inserting, deleting, lookups, pad buttons, the cell table
// and the index rules (an index outside its range reads empty and writes nothing).
#include <gtest/gtest.h>

#include "gridlib/pad/Pads.h"

namespace tavorin::testing {
namespace {

// Lists the keys in index order, from 1 to Count, so one comparison checks both which pads are
// there and the order they stand in.
std::vector<std::u16string> Keys(const Pads& p) {
    std::vector<std::u16string> keys;
    for (int32_t i = 1; i <= p.Count(); ++i)
        keys.push_back(p.PadKey(i));
    return keys;
}

// Three pads at indices 1 to 3, each with its key as its title; a Before of 0 appends. The
// collection is returned by value, so a test may change it freely.
Pads Abc() {
    Pads p;
    for (const char16_t* k : {u"A", u"B", u"C"})
        p.AddPad(k, k, u"", u"", u"", 0);
    return p;
}

TEST(PadsCollection, AddPadInsertsBeforeAndAppendsAndANewPadIsEmpty) {
    Pads p;
    EXPECT_EQ(p.GetPadIndexByPadKey(u"A"), 0);
    EXPECT_EQ(p.AddPad(u"A", u"标题", u"副", u"描述", u"状态", 0), 1);
    EXPECT_EQ(p.Title(1), u"标题");
    EXPECT_EQ(p.BottomStatus(1), u"状态");
    EXPECT_EQ(p.IconIndex(1), 0);
    EXPECT_FALSE(p.Disable(1));
    EXPECT_EQ(p.ButtonsCount(1), 0);
    EXPECT_EQ(p.RowsCount(1), 0);
    EXPECT_FALSE(p.Picture(1));
    Pads q = Abc();
    // N goes in before pad 1 and takes index 1; A, B and C move up by one.
    EXPECT_EQ(q.AddPad(u"N", u"", u"", u"", u"", 1), 1);
    EXPECT_EQ(Keys(q), (std::vector<std::u16string>{u"N", u"A", u"B", u"C"}));
    EXPECT_EQ(q.AddPad(u"E", u"", u"", u"", u"", 5), 5) << "Before = Count + 1 appends";
    EXPECT_EQ(q.AddPad(u"F", u"", u"", u"", u"", 99), 6) << "a Before beyond the new Count appends";
}

TEST(PadsCollection, DeleteAndLookups) {
    Pads p = Abc();
    p.AddPad(u"a", u"", u"", u"", u"", 0);
    EXPECT_EQ(p.GetPadIndexByPadKey(u"a"), 4) << "pad keys are case-sensitive";
    // Deleting closes the gap: B, C and a now stand at 1 to 3, which puts index 4 past the end for
    // the call below.
    p.DeletePad(1);
    EXPECT_EQ(Keys(p), (std::vector<std::u16string>{u"B", u"C", u"a"}));
    p.DeletePad(0);
    p.DeletePad(4);
    EXPECT_EQ(p.Count(), 3) << "no pad at 0 or past the end";
    p.DeleteAll();
    EXPECT_EQ(p.Count(), 0);
}

TEST(PadsCollection, ButtonsAreZeroBasedAndKeysIgnoreCase) {
    Pads p = Abc();
    const bool common = false;
    EXPECT_EQ(p.AddButton(1, u"Cancel", u"取消", u"", 0, 300, 600, 270, u"", common, -1, -1, 0), 0);
    EXPECT_EQ(p.AddButton(1, u"ok", u"确定", u"", 700, 300, 600, 270, u"", common, -1, -1, 0), 1);
    EXPECT_EQ(p.AddButton(1, u"x", u"", u"", 0, 0, 0, 0, u"", common, -1, -1, 0), 2);
    EXPECT_EQ(p.GetButtonIndexByKey(1, u"OK"), 1);
    EXPECT_EQ(p.GetButtonIndexByKey(1, u"none"), 0);
    EXPECT_EQ(p.ButtonCaption(1, 1), u"确定");
    EXPECT_FALSE(p.ButtonDisable(1, 1));
    p.ClearButtons(1);
    // Clearing starts the numbering again, so the next button of pad 1 gets index 0.
    EXPECT_EQ(p.AddButton(1, u"y", u"", u"", 0, 0, 0, 0, u"", common, -1, -1, 0), 0);
    // No pad 9: nothing is added, nothing read.
    EXPECT_EQ(p.AddButton(9, u"z", u"", u"", 0, 0, 0, 0, u"", common, -1, -1, 0), -1);
    // Pad 1 holds just button 0 here. The write to index 5 must not lengthen the list, so the
    // count stays 1.
    EXPECT_EQ(p.ButtonKey(1, 5), u"");
    p.SetButtonKey(1, 5, u"w");
    EXPECT_EQ(p.ButtonsCount(1), 1);
}

TEST(PadsCollection, CellTable) {
    Pads p = Abc();
    // The arguments are pad, rows and columns. Rows and columns count from 0, so the last cell of
    // this 2 by 3 table is (1, 2).
    p.InitializePadCells(2, 2, 3);
    EXPECT_EQ(p.RowsCount(2), 2);
    EXPECT_EQ(p.ColsCount(2), 3);
    EXPECT_EQ(p.CellText(2, 1, 2), u"");
    EXPECT_FALSE(p.CellBold(2, 1, 2));
    EXPECT_EQ(p.CellColor(2, 1, 2), -1);
    EXPECT_EQ(p.CellAlignment(2, 1, 2), 1);
    p.SetCellText(2, 1, 2, u"末");
    // Row 2 is one past the last row, so the text is dropped.
    p.SetCellText(2, 2, 0, u"outside");
    EXPECT_EQ(p.CellText(2, 1, 2), u"末");
    EXPECT_EQ(p.CellText(2, 2, 0), u"");
    p.InitializePadCells(3, 3, 1);
    for (int r = 0; r < 3; ++r)
        p.SetRowHeight(3, r, r == 2 ? 450 : 300);
    // A row's top is the sum of the heights above it: 0, 300, 300 + 300 = 600. The 450 of the last
    // row moves no top.
    p.CalcPadCellsCoordinate(3);
    EXPECT_EQ(p.RowTop(3, 0), 0);
    EXPECT_EQ(p.RowTop(3, 1), 300);
    EXPECT_EQ(p.RowTop(3, 2), 600);
    // Without rows there is no table: the column count reads 0 too, although 5 were asked for.
    p.InitializePadCells(2, 0, 5);
    EXPECT_EQ(p.RowsCount(2), 0);
    EXPECT_EQ(p.ColsCount(2), 0);
}

} // namespace
} // namespace tavorin::testing
