// Cells that hold the same fields share one record in the store: a write to
// one cell must never show in another, whichever field it writes and whether
// it makes the cell alike to its neighbours again or not.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

class SharedCells : public ::testing::Test {
protected:
    void SetUp() override { WriteBlankRecordDefaults(); }
    void TearDown() override { ResetBlankRecords(); }
};

TEST_F(SharedCells, AWriteReachesOnlyItsCell) {
    SuperNodes s;
    s.Initialize(4, 3);
    for (int i = 0; i < 3; ++i)
        s.Add();
    s.SetSubItem_ForeColor(2, 2, 255);
    s.SetSubItem_Note(3, 2, u"n");
    EXPECT_EQ(s.SubItem_ForeColor(1, 2), -1);
    EXPECT_EQ(s.SubItem_ForeColor(2, 2), 255);
    EXPECT_EQ(s.SubItem_ForeColor(3, 2), -1);
    EXPECT_EQ(s.SubItem_Note(2, 2), u"");
    EXPECT_EQ(s.SubItem_Note(3, 2), u"n");
    // Back to the blank fields: alike to its neighbours again.
    s.SetSubItem_ForeColor(2, 2, -1);
    EXPECT_TRUE(s.SubItems(2, 2)->Record() == s.SubItems(1, 2)->Record());
    s.SetSubItem_ForeColor(1, 2, 7);
    EXPECT_EQ(s.SubItem_ForeColor(2, 2), -1);
}

// Texts written several at once land where one SetSubItem_Text each puts
// them, columns and rows outside the table passed over, the other fields
// of the cells kept.
TEST_F(SharedCells, TextsWrittenAtOnceAreWhatOneWriteEachGives) {
    constexpr int32_t Cols = 4;
    SuperNodes once, each;
    for (SuperNodes* s : {&once, &each}) {
        s->Initialize(4, Cols);
        for (int i = 0; i < 3; ++i)
            s->Add();
        s->SetSubItem_ForeColor(2, 3, 255);
    }
    const std::vector<int32_t> cols{3, 1, Cols + 1, 0, -1, 2};
    const std::vector<Str> texts{u"a longer text than fits inline", u"12.5", u"x", u"zero", u"y", u""};
    for (const int32_t row : {2, 0, 4, -1}) {
        std::vector<Str> moved = texts;
        once.SetSubItemTexts(row, cols, [&moved](std::size_t k) -> Str&& { return std::move(moved[k]); });
        for (std::size_t k = 0; k < cols.size(); ++k)
            each.SetSubItem_Text(row, cols[k], texts[k]);
    }
    for (int32_t r = 0; r <= 4; ++r)
        for (int32_t c = 0; c <= Cols; ++c) {
            EXPECT_EQ(once.SubItem_Text(r, c), each.SubItem_Text(r, c)) << r << ", " << c;
            EXPECT_EQ(once.SubItem_ForeColor(r, c), each.SubItem_ForeColor(r, c)) << r << ", " << c;
            if (r >= 1 && r <= 3 && c >= 1) {
                EXPECT_TRUE(once.SubItems(r, c)->Record() == each.SubItems(r, c)->Record()) << r << ", " << c;
            }
        }
    EXPECT_EQ(once.SubItem_Text(2, 3), u"a longer text than fits inline");
    EXPECT_EQ(once.SubItem_ForeColor(2, 3), 255);
    EXPECT_EQ(once.SubItem_Text(2, 1), u"12.5");
}

// A row's cells read in place give what the accessors give: written cells,
// blank ones, rows never written and places outside the table.
TEST_F(SharedCells, ReadInPlaceGivesWhatTheAccessorsGive) {
    constexpr int32_t Cols = 3;
    SuperNodes s;
    s.Initialize(6, Cols);
    for (int i = 0; i < 4; ++i)
        s.Add();
    s.SetSubItem_Text(1, 1, u"4850.10");
    s.SetSubItem_Note(1, 2, u"约");
    s.SetSubItem_PostNote(3, 3, u"吨");
    s.SetSubItem_Checked(3, 1, true);
    s.SetSubItem_ForeColor(4, 0, 255);
    for (int32_t i = -1; i <= s.NodeCapacity() + 1; ++i) {
        const RowCellsRef cells = s.CellsAt(i);
        for (int32_t c = -1; c <= Cols + 1; ++c) {
            EXPECT_EQ(cells.Get<&CellRecord::Text>(c), s.SubItem_Text(i, c)) << i << ", " << c;
            EXPECT_EQ(cells.Get<&CellRecord::Note>(c), s.SubItem_Note(i, c)) << i << ", " << c;
            EXPECT_EQ(cells.Get<&CellRecord::PostNote>(c), s.SubItem_PostNote(i, c)) << i << ", " << c;
            EXPECT_EQ(cells.Get<&CellRecord::Checked>(c), s.SubItem_Checked(i, c)) << i << ", " << c;
            EXPECT_EQ(cells.Get<&CellRecord::ForeColor>(c), s.SubItem_ForeColor(i, c)) << i << ", " << c;
        }
    }
    EXPECT_EQ(s.CellsAt(3).Get<&CellRecord::PostNote>(3), u"吨");
    EXPECT_EQ(s.CellsAt(4).Get<&CellRecord::ForeColor>(0), 255);
}

// Random writes of single fields, whole records and whole rows, with nodes
// added and removed, checked cell by cell against plain records.
TEST_F(SharedCells, RandomWritesMatchPlainRecords) {
    constexpr int32_t Cols = 4;
    SuperNodes s;
    s.Initialize(8, Cols);
    std::vector<std::vector<CellRecord>> model(1); // row 0 unused
    std::mt19937 rng(73);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const Str texts[] = {u"", u"a", u"12.5", u"a longer text than fits inline"};
    for (int step = 0; step < 3000; ++step) {
        const int32_t rows = s.Rows();
        const int32_t op = rows == 0 ? 0 : pick(0, 9);
        const int32_t r = rows == 0 ? 0 : pick(1, rows);
        const int32_t c = pick(1, Cols);
        switch (op) {
        case 0: // a new last node: blank cells
            s.Add();
            model.emplace_back(Cols + 1, BlankCellRecord());
            break;
        case 1:
            if (rows > 1) {
                s.Remove(r);
                model.erase(model.begin() + r);
            }
            break;
        case 2:
            s.SetSubItem_Text(r, c, texts[pick(0, 3)]);
            model[r][c].Text = s.SubItem_Text(r, c);
            break;
        case 3: {
            const int32_t color = pick(-1, 1);
            s.SetSubItem_ForeColor(r, c, color);
            model[r][c].ForeColor = color;
            break;
        }
        case 4: {
            const bool bold = pick(0, 1) != 0;
            s.SetSubItem_Bold(r, c, bold);
            model[r][c].Bold = bold;
            break;
        }
        case 5: {
            const Str& note = texts[pick(0, 3)];
            s.SetSubItem_Note(r, c, note);
            model[r][c].Note = note;
            break;
        }
        case 6: { // a whole record copied from another cell
            const int32_t fromRow = pick(1, rows), fromCol = pick(1, Cols);
            CellRecord record;
            s.GetCellRecord(fromRow, fromCol, record);
            s.PutCellRecord(record, r, c);
            model[r][c] = model[fromRow][fromCol];
            break;
        }
        case 7: { // the whole row
            const int32_t color = pick(0, 2);
            s.SetNodeForeColor(r, color);
            for (int32_t k = 1; k <= Cols; ++k)
                model[r][k].ForeColor = color;
            break;
        }
        case 8:
            s.SetTextArray(r, u"t\tx\t\ty");
            model[r][1].Text = u"x";
            model[r][2].Text = u"";
            model[r][3].Text = u"y";
            break;
        default: {
            const int32_t type = pick(-1, 1);
            s.SetSubItem_CellType(r, c, type);
            model[r][c].CellType = type;
            break;
        }
        }
        ASSERT_EQ(s.Rows() + 1, static_cast<int32_t>(model.size())) << "step " << step;
        for (int32_t i = 1; i <= s.Rows(); ++i)
            for (int32_t k = 1; k <= Cols; ++k)
                ASSERT_TRUE(s.SubItems(i, k)->Record() == model[i][k])
                    << "step " << step << " (op " << op << "), cell " << i << ", " << k;
        ASSERT_TRUE(CheckStore(s)) << "step " << step;
    }
}

} // namespace
} // namespace tavorin::testing
