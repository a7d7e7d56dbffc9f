// Editing the grid of a project session: the cell-edit mapping, the
// recomputation of the row and the unit's totals, paste, and the row
// commands insert, move and delete.
#include <gmock/gmock.h>

#include "app/core/tests/SessionFixture.h"
#include "platform/base/Numbers.h"

namespace ferlan {
namespace {

using test::PriceRow;
using ::testing::Each;
using ::testing::ElementsAre;

class SessionEditTest : public test::SessionTest {
protected:
    // Band 5, tax rate 9: a row bought by the contractor, one supplied by the
    // owner and one without a supply method.
    void SetUpUnit() {
        Conn().Execute(u"UPDATE CCMain SET CCPercent=5, CCTaxRate=9");
        AddRows({{u"A", 10.0, 100.0, 100.0, u"自购", 1001},
                 {u"B", 10.0, 100.0, 100.0, u"甲供", 1002},
                 {u"C", 1.0, 50.0, 50.0, u"", 1003}});
        Show();
    }
    std::vector<std::u16string> Keys() {
        std::vector<std::u16string> keys;
        for (int32_t i = 1; i <= Nodes().Count(); ++i)
            keys.push_back(Nodes().Node_Key(i));
        return keys;
    }
    // The unit's rows as stored, in SortedNo order: key and SortedNo.
    std::vector<std::pair<std::u16string, int64_t>> StoredOrder() {
        std::vector<std::pair<std::u16string, int64_t>> out;
        db::Recordset rs = Conn().OpenRecordset(
            u"SELECT RecordKey, SortedNo FROM CCPrices WHERE CCKey=? ORDER BY SortedNo", {unit_});
        for (; !rs.Eof(); rs.MoveNext())
            out.emplace_back(rs.Item(0).Value().AsText(), rs.Item(1).Value().AsLong());
        return out;
    }
};

// One typed text: what reaches the table (its text and storage class), what
// the cell shows afterwards and what goes back to the grid as the cleaned text.
struct EditCase {
    const char* name;
    const char16_t* column;
    const char16_t* typed;
    const char16_t* stored;
    const char16_t* storedType;
    const char16_t* cell;
    const char16_t* cleaned;
};
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

const EditCase kEditCases[] = {
    {"code_dash_is_no_code", u"DH", u"-", u"-666666", u"integer", u"-", u"-"},
    {"code_full_width_dash", u"DH", u"－", u"-666666", u"integer", u"-", u"－"},
    {"code_cleaned_of_quotes", u"DH", u" 12'34\" ", u"1234", u"integer", u"1234", u"1234"},
    {"code_letters_refused", u"DH", u"abc", u"1001", u"integer", u"1001", u"abc"},
    // A code the column cannot hold as typed is refused, not stored rounded.
    {"code_of_twenty_digits_refused", u"DH", u"99999999999999999999", u"1001", u"integer", u"1001",
     u"99999999999999999999"},
    {"code_beyond_the_integers_refused", u"DH", u"9223372036854775808", u"1001", u"integer", u"1001",
     u"9223372036854775808"},
    {"code_of_seventeen_digits_refused", u"DH", u"1.2345678901234567", u"1001", u"integer", u"1001",
     u"1.2345678901234567"},
    {"code_of_sixteen_digits_refused", u"DH", u"1234567890123456", u"1001", u"integer", u"1001",
     u"1234567890123456"},
    {"code_of_fifteen_digits_kept", u"DH", u"123456789012345", u"123456789012345", u"integer",
     u"123456789012345", u"123456789012345"},
    {"unit_as_typed", u"Unit", u"'吨'", u"吨", u"text", u"吨", u"吨"},
    {"class_other_text_is_freight", u"DHClass", u"钢材", u"运杂费", u"text", u"运杂费", u"钢材"},
    {"class_equipment_stays", u"DHClass", u"设备", u"设备", u"text", u"设备", u"设备"},
    {"class_cleared", u"DHClass", u"  ", u"", u"text", u"", u""},
    {"method_other_text_is_own_purchase", u"ProvideMethod", u"外购", u"自购", u"text", u"自购", u"外购"},
    {"method_owner_supplied_stays", u"ProvideMethod", u"甲供", u"甲供", u"text", u"甲供", u"甲供"},
    {"price_cleared_is_zero", u"BudgetPrice", u"", u"0", u"real", u"", u""},
    {"price_with_blanks", u"BudgetPrice", u" 120.50 ", u"120.5", u"real", u"120.5", u"120.50"},
    {"price_exponent", u"CurrentPrice", u"1.5e2", u"150", u"real", u"150", u"1.5e2"},
    // Grouping, a currency word and hexadecimal are not plain numbers: refused.
    {"price_grouped_with_yuan_refused", u"BudgetPrice", u"1,234.5元", u"100", u"real", u"100", u"1,234.5元"},
    {"price_grouped_refused", u"BudgetPrice", u"1,234.5", u"100", u"real", u"100", u"1,234.5"},
    {"price_hexadecimal_refused", u"BudgetPrice", u"&H10", u"100", u"real", u"100", u"&H10"},
    {"quantity_letters_refused", u"Quantities", u"十", u"10", u"real", u"10", u"十"},
    // A computed column takes nothing even when the edit reaches it.
    {"percent_refused", u"Percent", u"50", u"0", u"real", u"", u"50"},
    {"bill_refused_any_case", u"billdelta", u"50", u"0", u"real", u"", u"50"},
};

class CellEditTest : public SessionEditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CellEditTest, TheCleanedTextIsMappedStoredAndShown) {
    const EditCase& c = GetParam();
    SetUpUnit();
    const std::u16string cleaned = Type(u"A", c.column, c.typed);
    EXPECT_EQ(cleaned, c.cleaned);
    const db::Value v = Stored(u"A", c.column);
    EXPECT_EQ(v.AsText(), c.stored);
    EXPECT_EQ(Conn()
                  .ExecuteScalar(u"SELECT typeof(" + std::u16string(c.column) +
                                 u") FROM CCPrices "
                                 u"WHERE RecordKey='A'")
                  .AsText(),
              c.storedType);
    EXPECT_EQ(Cell(1, c.column), c.cell);
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_TRUE(window_.ErrorTitles().empty());
}

INSTANTIATE_TEST_SUITE_P(Columns, CellEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionEditTest, ComputedColumnsRefuseTheEditorBeforeItOpens) {
    SetUpUnit();
    for (const char16_t* key :
         {u"Percent", u"CalcDelta", u"ctrldelta", u"BILLDELTA", u"BudgetPrice", u"DH"}) {
        bool cancel = false;
        std::u16string prefix;
        Session().BeforeSubItemEditted(Nodes(), 1, key, Col(key), cancel, prefix);
        const bool computed = !base::EqualsNoCase(key, u"BudgetPrice") && !base::EqualsNoCase(key, u"DH");
        EXPECT_EQ(cancel, computed) << base::Utf16ToUtf8(key);
    }
}

TEST_F(SessionEditTest, AnEditRecomputesItsRowAndTheUnitTotals) {
    SetUpUnit();
    Type(u"A", u"CurrentPrice", u"112"); // P 12, D 120, T 50, L 70: bought by the contractor
    Type(u"B", u"CurrentPrice", u"90");  // P -10, D -100, T -50, L -50: supplied by the owner
    Type(u"C", u"CurrentPrice", u"52");  // P 4 inside the band: D 2, nothing billed
    EXPECT_EQ(Cell(1, u"Percent"), u"+12");
    EXPECT_EQ(Cell(1, u"CalcDelta"), u"120");
    EXPECT_EQ(Cell(1, u"CtrlDelta"), u"50");
    EXPECT_EQ(Cell(1, u"BillDelta"), u"70");
    EXPECT_EQ(Cell(2, u"Percent"), u"-10");
    EXPECT_EQ(Cell(3, u"BillDelta"), u"");
    EXPECT_EQ(Stored(u"A", u"BillDelta").AsDouble(), 70);

    EXPECT_EQ(Unit(u"CalcTotal0").AsDouble(), 122);
    EXPECT_EQ(Unit(u"LumpTotal0").AsDouble(), 50);
    EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 70);
    EXPECT_EQ(Unit(u"CalcTotal1").AsDouble(), -100);
    EXPECT_EQ(Unit(u"LumpTotal1").AsDouble(), -50);
    EXPECT_EQ(Unit(u"BillTotal1").AsDouble(), -50);
    EXPECT_EQ(Unit(u"CCTax0").AsDouble(), 6.3);
    EXPECT_EQ(Unit(u"CCTax1").AsDouble(), -4.5);
    EXPECT_EQ(window_.values.Tax, u"税金(9%)：1.8元");
    EXPECT_EQ(window_.values.Value, u"调差总价：20元");

    // A refused edit still shows the stored row and totals.
    Type(u"A", u"CurrentPrice", u"abc");
    EXPECT_EQ(Cell(1, u"CurrentPrice"), u"112");
    EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 70);
}

// A typed title is cleaned and stored; the grid shows the cleaned text itself.
TEST_F(SessionEditTest, ATitleIsStoredWithoutQuotationMarks) {
    SetUpUnit();
    EXPECT_FALSE(window_.CommitTitle(1, u" 螺纹钢 'Ⅲ' \"型\" "));
    EXPECT_EQ(Nodes().Node_Text(1), u"螺纹钢 Ⅲ 型");
    EXPECT_EQ(Stored(u"A", u"Title").AsText(), u"螺纹钢 Ⅲ 型");
    EXPECT_TRUE(Session().IsDirty());
}

TEST_F(SessionEditTest, PasteOfABlockRecomputesTheRowsAndTheTotalsInOneTransaction) {
    SetUpUnit();
    window_.selection = {1};
    window_.activeCol = Col(u"CurrentInfoPrice"); // then CurrentPrice, then Percent (skipped)
    window_.clipboard = u"110\t112\t99\r\n95\t90\t1\r\n";
    int16_t key = 86;
    Session().KeyDown(key, 2);
    EXPECT_EQ(key, 0);

    EXPECT_EQ(Stored(u"A", u"CurrentInfoPrice").AsDouble(), 110);
    EXPECT_EQ(Stored(u"B", u"CurrentPrice").AsDouble(), 90);
    EXPECT_EQ(Stored(u"A", u"Percent").AsDouble(), 12);
    EXPECT_EQ(Stored(u"B", u"Percent").AsDouble(), -10);
    EXPECT_EQ(Cell(1, u"BillDelta"), u"70");
    EXPECT_EQ(Cell(2, u"BillDelta"), u"-50");
    EXPECT_TRUE(Nodes().SubItem_AlertMark(1, Col(u"CurrentPrice")));
    EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 70);
    EXPECT_EQ(Unit(u"BillTotal1").AsDouble(), -50);
    EXPECT_EQ(window_.values.Value, u"调差总价：20元");
    // Four cells taken, every one inside the paste's transaction, which ended.
    EXPECT_THAT(window_.depthsDuringPaste, ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_THAT(window_.statusTexts, ElementsAre(u"正在粘贴并进行计算, 请耐心等候...", u"就绪"));
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
}

// A value whose row overflows is not kept: the edit is rolled back whole, the
// row and the totals show what is stored, and the project is not changed.
TEST_F(SessionEditTest, AnEditThatOverflowsIsRolledBackWhole) {
    SetUpUnit();
    Type(u"A", u"CurrentPrice", u"112");
    Session().SetIsDirty(false);
    for (const auto& [column, typed] : {std::pair{u"CurrentPrice", u"1e308"}, std::pair{u"BudgetPrice", u"5e-324"}}) {
        SCOPED_TRACE(base::Utf16ToUtf8(typed));
        window_.shown.clear();
        window_.values = {};
        Type(u"A", column, typed);
        EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain xSg_SubItemTextChange]"));
        EXPECT_EQ(Stored(u"A", u"CurrentPrice").AsDouble(), 112);
        EXPECT_EQ(Stored(u"A", u"BudgetPrice").AsDouble(), 100);
        EXPECT_EQ(Stored(u"A", u"BillDelta").AsDouble(), 70);
        EXPECT_EQ(Cell(1, std::u16string(column)), std::u16string(column) == u"CurrentPrice" ? u"112" : u"100");
        EXPECT_EQ(Cell(1, u"BillDelta"), u"70");
        EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 70);
        EXPECT_EQ(window_.values.Value, u"调差总价：70元");
        EXPECT_NE(window_.shown[0].prompt.find(u"代码： 6"), std::u16string::npos);
        EXPECT_EQ(Conn().TransactionDepth(), 0);
        EXPECT_FALSE(Session().IsDirty());
    }
}

// A block with a cell whose row overflows is refused whole, with one box that
// names the cell; the rows before it keep their stored values too.
TEST_F(SessionEditTest, APasteWithACellThatOverflowsIsRefusedWhole) {
    SetUpUnit();
    std::vector<PriceRow> more;
    for (int i = 0; i < 50; ++i)
        more.push_back({u"M" + base::CStr(static_cast<int64_t>(i)), 10.0, 100.0, 100.0, u"自购"});
    AddRows(more);
    Show();
    window_.selection = {1};
    window_.activeCol = Col(u"CurrentPrice");
    window_.clipboard = u"112\r\n90\r\n";
    for (int i = 0; i < 51; ++i)
        window_.clipboard += u"1e308\r\n";
    Session().PasteProc();
    ASSERT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain PasteProc]"));
    EXPECT_NE(window_.shown[0].prompt.find(u"row 3, column CurrentPrice"), std::u16string::npos)
        << base::Utf16ToUtf8(window_.shown[0].prompt);
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT count(*) FROM CCPrices WHERE CurrentPrice<>BudgetPrice").AsLong(), 0);
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT count(*) FROM CCPrices WHERE Percent<>0").AsLong(), 0);
    EXPECT_EQ(Cell(1, u"CurrentPrice"), u"100");
    EXPECT_EQ(Cell(3, u"CurrentPrice"), u"50");
    EXPECT_EQ(Cell(4, u"CurrentPrice"), u"100");
    EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 0);
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_FALSE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
    EXPECT_EQ(window_.statusTexts.back(), u"就绪");
}

TEST_F(SessionEditTest, PasteNeedsASelectedRowAnActiveColumnAndAText) {
    SetUpUnit();
    window_.clipboard = u"1";
    window_.activeCol = Col(u"BudgetPrice");
    Session().PasteProc(); // no row selected
    window_.selection = {1};
    window_.activeCol = -1;
    Session().PasteProc(); // no active column
    EXPECT_TRUE(window_.shown.empty());
    window_.activeCol = Col(u"BudgetPrice");
    window_.clipboard.clear();
    Session().PasteProc();
    ASSERT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(window_.shown[0].prompt, u"未发现可粘贴内容！");
    EXPECT_EQ(window_.shown[0].title, u"提示消息");
    EXPECT_FALSE(Session().IsDirty());
    // Only Ctrl+V alone pastes.
    for (int16_t shift : {3, 6}) {
        int16_t key = 86;
        Session().KeyDown(key, shift);
        EXPECT_EQ(key, 86);
    }
    EXPECT_EQ(window_.shown.size(), 1u);
}

TEST_F(SessionEditTest, InsertAndMoveNumberTheRowsOneToNInDisplayOrder) {
    SetUpUnit();
    Conn().Execute(u"UPDATE CCPrices SET SortedNo=SortedNo*10"); // gaps, as deletes leave them
    window_.selection = {2, 3};
    Session().InsertRowsProc();
    ASSERT_EQ(Nodes().Count(), 5);
    EXPECT_EQ(Keys()[0], u"A");
    EXPECT_EQ(Keys()[3], u"B");
    EXPECT_EQ(Keys()[4], u"C");
    const std::u16string inserted = Keys()[1];
    EXPECT_EQ(Stored(inserted, u"CCKey").AsText(), unit_);
    EXPECT_EQ(Cell(2, u"BudgetPrice"), u"");
    std::vector<std::pair<std::u16string, int64_t>> expected;
    for (int32_t i = 1; i <= 5; ++i) {
        expected.emplace_back(Keys()[static_cast<std::size_t>(i - 1)], i);
        EXPECT_EQ(Nodes().Node_OrderNo(i), i);
    }
    EXPECT_EQ(StoredOrder(), expected);
    EXPECT_TRUE(Session().IsDirty());

    // Rows may not change level; moved up or down, the unit is numbered anew.
    for (int32_t direction : {xMoveLeftward, xMoveRightward, xMoveUpward, xMoveDownward}) {
        bool cancel = false;
        Session().BeforeManualMoveMultiNodes(Nodes(), 5, 5, direction, cancel);
        EXPECT_EQ(cancel, direction == xMoveLeftward || direction == xMoveRightward);
    }
    Nodes().MoveNodesUp(5, 5); // the grid moves C above B
    Session().AfterManualMoveMultiNodes(Nodes(), 5, 5, 4, 4, xMoveUpward);
    EXPECT_EQ(Keys()[3], u"C");
    EXPECT_EQ(StoredOrder()[3], (std::pair<std::u16string, int64_t>{u"C", 4}));
    EXPECT_EQ(StoredOrder()[4], (std::pair<std::u16string, int64_t>{u"B", 5}));
    EXPECT_EQ(Nodes().Node_OrderNo(4), 4);
}

// Keys go into the statement as bound values: a quote in a key deletes that
// row and no other.
TEST_F(SessionEditTest, DeletingARowWhoseKeyHoldsAQuoteIsSafe) {
    SetUpUnit();
    const std::u16string tricky = u"x') OR ('1'='1";
    AddRows({{tricky, 1.0, 10.0, 20.0, u"自购"}});
    Show();
    Type(tricky, u"CurrentPrice", u"20"); // bills 9.5 into the totals
    EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 9.5);
    window_.selection = {Row(tricky)};
    window_.answers = {MessageResult::Second}; // "No" changes nothing
    Session().SetIsDirty(false);
    Session().DeleteRowsProc();
    EXPECT_EQ(Nodes().Count(), 4);
    EXPECT_FALSE(Session().IsDirty());

    window_.answers = {MessageResult::First};
    Session().DeleteRowsProc();
    EXPECT_EQ(window_.shown.back().prompt, u"是否确定要删除？");
    EXPECT_EQ(window_.shown.back().buttons, ButtonStyle::YesNo);
    EXPECT_THAT(Keys(), ElementsAre(u"A", u"B", u"C"));
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices").AsLong(), 3);
    EXPECT_EQ(Unit(u"BillTotal0").AsDouble(), 0); // the totals without it
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_TRUE(window_.ErrorTitles().empty());
}

// Every row of the grid as its cells' texts, and the unit's totals.
std::vector<std::u16string> GridTexts(tavorin::SuperNodes& nodes) {
    std::vector<std::u16string> out;
    for (int32_t r = 1; r <= nodes.Count(); ++r) {
        std::u16string line = nodes.Node_Key(r) + u"|" + nodes.Node_Text(r) + u"|" +
                              base::CStr(static_cast<int64_t>(nodes.Node_OrderNo(r)));
        for (int32_t c = 1; c <= nodes.Cols(); ++c)
            line += u"|" + nodes.SubItem_Text(r, c);
        out.push_back(line);
    }
    return out;
}

TEST_F(SessionEditTest, AfterEditsSaveAndReopenGiveTheSameRowsAndTotals) {
    SetUpUnit();
    Type(u"A", u"CurrentPrice", u"112");
    Type(u"B", u"CurrentPrice", u"90");
    window_.selection = {2};
    Session().InsertRowsProc();
    window_.CommitTitle(2, u"新'行");
    const std::vector<std::u16string> rows = GridTexts(Nodes());
    const StatusValues values = window_.values;
    const std::u16string file = Project(u"一标.tc");
    store_->Save(file);

    ProjectStore reopened(model_, u"qaph5827");
    bool upgraded = false;
    reopened.OpenFile(file, upgraded);
    test::FakeWindow other;
    ProjectSession again(reopened, other, other, other);
    other.session = &again;
    again.LoadCCTabs();
    again.BuildMainGridColumns(again.GetCurrentCCKey());
    again.LoadPriceRows();
    again.SetValueProc();
    EXPECT_EQ(GridTexts(other.nodes), rows);
    EXPECT_EQ(other.values, values);
    EXPECT_EQ(other.values.Value, u"调差总价：20元");
    // Recomputing the totals from the reopened grid changes nothing.
    again.CalcCCTotals();
    EXPECT_EQ(other.values, values);
    EXPECT_FALSE(again.IsDirty());
}

} // namespace
} // namespace ferlan
