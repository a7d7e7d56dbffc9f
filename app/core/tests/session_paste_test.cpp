// A paste written as one block against the same cells typed one by one: the
// stored rows field by field, the unit's totals and the grid's cells agree;
// where a typed cell fails, the paste is refused whole with a box naming that
// cell and nothing of it is kept.
#include <gmock/gmock.h>

#include "app/core/tests/SessionFixture.h"
#include "platform/base/Numbers.h"

namespace ferlan {
namespace {

using test::PriceRow;

struct PasteCase {
    const char* name;
    int32_t row;             // the first row of the block
    const char16_t* column;  // its first column
    const char16_t* clipboard;
    const char16_t* prepare = u""; // SQL run on the rows before
};
void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

const PasteCase kPasteCases[] = {
    {"one_column_of_prices", 1, u"CurrentPrice", u"112\r\n90\r\n52\r\n7\r\n1.5e2\r\n95\r\n"},
    // Quantities, BudgetPrice and StdInfoPrice, a column the rows' filler does not show.
    {"block_of_three_columns", 2, u"Quantities", u"4\t120\t0\r\n\t0\t-3\r\n2.25\t1e-3\t99.999\r\n"},
    {"refused_and_cleaned_texts", 1, u"BudgetPrice", u"abc\t'7'\r\n1,234.5\t \" 8 \"\r\n&H10\t\r\n"},
    {"codes_classes_units_and_methods", 1, u"DH",
     u"-\t钢材\t'吨'\t外购\t5\r\n12x\t设备\t\t甲供\t6\r\n－\t材料\tm3\t\t7.5\r\n"},
    // Up to the computed columns, which take nothing, and past the last column.
    {"across_the_computed_columns", 3, u"CurrentInfoPrice", u"60\t70\t1\t2\t3\t4\t5\r\n50\t50\r\n"},
    // Information prices alone: the price beside each is marked where they differ.
    {"information_prices_alone", 1, u"CurrentInfoPrice", u"100\r\n90\r\n50\r\n"},
    {"more_lines_than_rows", 5, u"CurrentPrice", u"1\r\n2\r\n3\r\n4\r\n"},
    // Nothing taken: the rows are computed and refilled all the same.
    {"only_refused_texts", 2, u"BudgetPrice", u"abc\r\n1,5\r\n"},
    // The unit shows two rows with one key: both cells write every row with the key.
    {"two_rows_with_one_key", 1, u"CurrentPrice", u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
     u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, Quantities, BudgetPrice, CurrentPrice) "
     u"SELECT CCKey, 'C', 99, 4, 40, 45 FROM CCPrices WHERE RecordKey='A'"},
    {"budget_zero_gives_infinity", 4, u"CurrentPrice", u"10\r\n"},
    {"budget_and_price_of_one_row", 1, u"BudgetPrice", u"0\t\t\t-4\r\n80\t\t\t0\r\n0.01\t\t\t123456789.125\r\n"},
    {"many_digits", 1, u"CurrentPrice",
     u"0.1000000000000000055511151231257827\r\n123456789012345678901234567890\r\n9007199254740993\r\n"
     u"1e-300\r\n4.9406564584124654e-324\r\n"},
    // Rows whose ids lie far apart are written row by row, the other unit's B among them.
    {"rows_far_apart", 1, u"CurrentPrice", u"112\r\n90\r\n52\r\n\r\n1.5e2\r\n95\r\n",
     u"UPDATE CCPrices SET rowid=rowid+1000 WHERE RecordKey='E'"},
    // Failures: the first one is the cell the box names.
    {"overflow_in_the_third_row", 1, u"CurrentPrice", u"112\r\n90\r\n1e308\r\n5\r\n1e308\r\n"},
    // The row fails after its budget price although the block's last cell
    // would leave it computable: each cell counts, as typed.
    {"overflow_after_a_cell_of_the_row", 2, u"BudgetPrice", u"5e-324\t\t\t0\r\n"},
    {"a_stored_row_that_overflows", 2, u"Unit", u"t\r\n吨\r\n", u"UPDATE CCPrices SET CurrentPrice=1e308 WHERE RecordKey='C'"},
};

class SessionPasteTest : public test::SessionTest, public ::testing::WithParamInterface<PasteCase> {
protected:
    // Six rows of the unit; B has a second row, in another unit, after its own.
    void SetUpUnit() {
        Conn().Execute(u"UPDATE CCMain SET CCPercent=5, CCTaxRate=9");
        AddRows({{u"A", 10.0, 100.0, 100.0, u"自购", 1001},
                 {u"B", 10.0, 100.0, 100.0, u"甲供", 1002},
                 {u"C", 1.0, 50.0, 50.0, u"", 1003},
                 {u"D", 2.5, 0.0, 0.0, u"自购", 1004},
                 {u"E", db::Value(), db::Value(), db::Value(), u""},
                 {u"F", 3.0, 80.0, 90.0, u"甲供", 1006}});
        AddRows({{u"B", 1.0, 2.0, 3.0, u""}}, u"OTHER");
        Show();
    }
    // Every stored row and unit, field by field with the storage class.
    std::vector<std::vector<db::Value>> Stored() {
        std::vector<std::vector<db::Value>> out;
        for (const char16_t* table : {u"CCPrices", u"CCMain"}) {
            db::Recordset rs = Conn().OpenRecordset(u"SELECT rowid, * FROM " + std::u16string(table) + u" ORDER BY rowid");
            for (; !rs.Eof(); rs.MoveNext()) {
                std::vector<db::Value> row;
                for (int i = 0; i < rs.Fields().Count(); ++i)
                    row.push_back(rs.Item(i).Value());
                out.push_back(std::move(row));
            }
        }
        return out;
    }
    // Every node and cell of the grid: key, title, texts, colours, marks.
    std::vector<std::u16string> Grid() {
        std::vector<std::u16string> out;
        for (int32_t r = 1; r <= Nodes().Count(); ++r) {
            out.push_back(Nodes().Node_Key(r) + u"|" + Nodes().Node_Text(r));
            for (int32_t c = 1; c <= Nodes().Cols(); ++c)
                out.push_back(Nodes().SubItem_Text(r, c) + u"|" +
                              base::CStr(static_cast<int64_t>(Nodes().SubItem_ForeColor(r, c))) +
                              (Nodes().SubItem_AlertMark(r, c) ? u"|!" : u""));
        }
        return out;
    }
    // The block's cells typed one by one in the paste's order; the row and
    // column of the first that fails.
    std::optional<std::pair<int32_t, std::u16string>> TypeOneByOne(const PasteCase& c) {
        std::vector<std::u16string> lines = base::Split(c.clipboard, u"\r\n");
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        std::optional<std::pair<int32_t, std::u16string>> failed;
        int32_t row = c.row;
        for (const std::u16string& line : lines) {
            if (row > Nodes().Count())
                break;
            int32_t col = Col(c.column);
            for (std::u16string cell : base::Split(line, u"\t")) {
                if (col > Nodes().Cols())
                    break;
                const std::u16string key = Nodes().HeaderCol_Key(col);
                bool cancel = false;
                std::u16string prefix;
                Session().BeforeSubItemEditted(Nodes(), row, key, col, cancel, prefix);
                if (!cancel) {
                    Session().SubItemTextChange(Nodes(), row, key, col, cell, cancel);
                    if (!failed && !window_.ErrorTitles().empty())
                        failed.emplace(row, key);
                }
                ++col;
            }
            ++row;
        }
        return failed;
    }
};

TEST_P(SessionPasteTest, TheBlockStoresAndShowsWhatTheCellsTypedOneByOneDo) {
    const PasteCase& c = GetParam();
    SetUpUnit();
    if (*c.prepare)
        Conn().Execute(c.prepare);
    Show();
    const auto storedBefore = Stored();
    const auto shownBefore = Grid();

    // The paste, inside a transaction of the test's own that is undone after.
    Conn().BeginTrans();
    window_.selection = {c.row};
    window_.activeCol = Col(c.column);
    window_.clipboard = c.clipboard;
    Session().PasteProc();
    const auto storedPasted = Stored();
    const auto shownPasted = Grid();
    const std::vector<test::FakeWindow::Shown> pasteBoxes = window_.shown;
    const bool pasteDirty = Session().IsDirty();
    EXPECT_EQ(Conn().TransactionDepth(), 1);
    Conn().RollbackTrans();
    ASSERT_EQ(Stored(), storedBefore);

    Show();
    window_.shown.clear();
    Session().SetIsDirty(false);
    const auto failed = TypeOneByOne(c);
    if (!failed) {
        EXPECT_TRUE(pasteBoxes.empty());
        EXPECT_EQ(storedPasted, Stored());
        EXPECT_EQ(shownPasted, Grid());
        EXPECT_TRUE(pasteDirty);
        return;
    }
    ASSERT_EQ(pasteBoxes.size(), 1u);
    EXPECT_EQ(pasteBoxes[0].title, u"Error[frmMain PasteProc]");
    const std::u16string named = u"(row " + base::CStr(static_cast<int64_t>(failed->first)) + u", column " +
                                 failed->second + u")";
    EXPECT_NE(pasteBoxes[0].prompt.find(named), std::u16string::npos)
        << base::Utf16ToUtf8(pasteBoxes[0].prompt) << " should name " << base::Utf16ToUtf8(named);
    EXPECT_EQ(storedPasted, storedBefore);
    EXPECT_EQ(shownPasted, shownBefore);
    EXPECT_FALSE(pasteDirty);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SessionPasteTest, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ferlan
