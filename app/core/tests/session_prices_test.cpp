// The information-price command, the price look-up and the import from
// spreadsheet text of a project session, over a small price database.
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ImportText.h"
#include "app/core/PriceCalc.h"
#include "app/core/mdlFunction.h"
#include "app/core/tests/SessionFixture.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Factory.h"

namespace ferlan {
namespace {

using test::PriceRow;

// The period and area most tests ask for. Tests that need a miss use another month or 重庆, which
// the price table holds as well, so a look-up ignoring either key would give a wrong price rather
// than none.
constexpr const char16_t* Period = u"2025年10月";
constexpr const char16_t* Area = u"北京";

// Answers the two price dialogs from recorded values.
struct FakePriceDialogs : PriceDialogs {
    std::optional<std::pair<std::u16string, std::u16string>> choice; // none cancels
    std::optional<std::u16string> clipboard;                         // none cancels
    // The period and area the session passed in, one entry per call. It is filled before the
    // cancel check, so a cancelled call leaves an entry too.
    std::vector<std::pair<std::u16string, std::u16string>> presets;
    bool AskInfoPrice(db::Connection&, std::u16string& retPeriod, std::u16string& retArea) override {
        presets.emplace_back(retPeriod, retArea);
        if (!choice)
            return false;
        // The two parameters serve both ways: they arrive holding the preset and leave holding the
        // choice. On cancel they keep what the caller put in.
        retPeriod = choice->first;
        retArea = choice->second;
        return true;
    }
    bool AskImport(std::u16string& retClipboardText) override {
        if (!clipboard)
            return false;
        retClipboardText = *clipboard;
        return true;
    }
};

// Code 101 has a price in 北京 (15) and one without area (35); 102 only one
// without area (1.5); 103 one in 北京 (7.5); 104 only one in 重庆; 105 none.
// Another period prices 101 and 104 differently.
db::Connection SmallPrices() {
    // The database lives in memory and belongs to this connection, so each test gets its own
    // table, and it lasts as long as the session keeps the connection.
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", u"");
    conn.Execute(u"CREATE TABLE Prices (Period text, Area text, DH integer, Title text, Unit text, Brand text, "
                 u"MinPrice real, MaxPrice real)");
    conn.Execute(u"CREATE INDEX Prices_idx_Lookup ON Prices (Period, Area, DH)");
    // The look-ups expect the middle of min and max: 10 and 20 give 15, 30 and 40 give 35. The
    // last row has the middle 2.00075, which shows rounding at the third decimal.
    const struct {
        const char16_t *period, *area;
        int dh;
        double min, max;
    } rows[] = {{Period, Area, 101, 10, 20},   {Period, u"", 101, 30, 40},   {Period, u"", 102, 1, 2},
                {Period, Area, 103, 7, 8},     {Period, u"重庆", 104, 50, 60}, {u"2025年11月", Area, 101, 1, 1},
                {u"2025年11月", Area, 104, 2, 2.0015}};
    for (const auto& r : rows)
        conn.Execute(u"INSERT INTO Prices (Period, Area, DH, MinPrice, MaxPrice) VALUES (?, ?, ?, ?, ?)",
                     {r.period, r.area, r.dh, r.min, r.max});
    return conn;
}

// Gives the session the small price table and scripted dialogs. Tests drive a command through the
// session, then compare the stored rows, the grid and the fake window.
class SessionPricesTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Session().SetInfoPriceConnection(SmallPrices());
        // The session gets the address of the member, so a test can set a choice or a clipboard
        // text later and the next command sees it.
        Session().SetPriceDialogs(&dialogs_);
        // The band of 5 percent must be stored before rows are recomputed, as the results depend
        // on it.
        Conn().Execute(u"UPDATE CCMain SET CCPercent=5");
    }
    // Six rows with information prices 9 already set: codes 101 .. 104, the
    // no-code row and a row whose code was never set.
    void SixRows() {
        // After the key come quantity, budget price, current price, way of provision and code. R6
        // gives no code at all, unlike R5, whose -666666 is a stored value that stands for no
        // code.
        AddRows({{u"R1", 2, 10, 11, u"", 101}, {u"R2", 3, 1, 1, u"甲供", 102}, {u"R3", 1, 7, 7, u"", 103},
                 {u"R4", 1, 9, 9, u"", 104}, {u"R5", 1, 9, 9, u"", -666666}, {u"R6", 1, 9, 9, u""}});
        // The 9 tells three outcomes apart: a found price replaces it, a cleared one becomes 0,
        // and an untouched row keeps 9.
        Conn().Execute(u"UPDATE CCPrices SET StdInfoPrice=9, CurrentInfoPrice=9");
        // Fills the grid from the rows just written; tests that read cells or count nodes need it
        // in step with the store.
        Show();
    }
    // StdInfoPrice, CurrentInfoPrice, CurrentPrice of a row.
    std::vector<double> PricesOf(const std::u16string& key) {
        // Read from the store and not from the grid, so a check on these values says nothing about
        // what is displayed.
        return {Stored(key, u"StdInfoPrice").AsDouble(), Stored(key, u"CurrentInfoPrice").AsDouble(),
                Stored(key, u"CurrentPrice").AsDouble()};
    }
    int64_t RowCount() { return Conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices").AsLong(); }

    FakePriceDialogs dialogs_;
};

using ::testing::ElementsAre;

TEST_F(SessionPricesTest, AreaPriceWinsAndCodesWithoutPriceLoseTheirInformationPrices) {
    SixRows();
    // Called directly, without the command around it, so no dialog takes part here.
    Session().ApplyInfoPrices(Period, Area);
    // All three prices become 15, the middle of 10 and 20. The current price follows the
    // information price when one is found.
    EXPECT_THAT(PricesOf(u"R1"), ElementsAre(15, 15, 15)); // the area's price, not 35
    EXPECT_THAT(PricesOf(u"R2"), ElementsAre(1.5, 1.5, 1.5));
    EXPECT_THAT(PricesOf(u"R3"), ElementsAre(7.5, 7.5, 7.5));
    // With no price found the two information prices go to 0, but the current price keeps its own
    // 9, so a missing price never wipes what the user pays.
    EXPECT_THAT(PricesOf(u"R4"), ElementsAre(0, 0, 9)); // priced only in another area
    EXPECT_THAT(PricesOf(u"R5"), ElementsAre(0, 0, 9)); // no code
    EXPECT_THAT(PricesOf(u"R6"), ElementsAre(9, 9, 9)); // a code never set is not compared
    // The look-up of single codes gives the same prices.
    for (const char16_t* key : {u"R1", u"R2", u"R3", u"R4", u"R5"})
        EXPECT_EQ(Session().GetInfoPrice(Period, Area, static_cast<int32_t>(Stored(key, u"DH").AsLong())),
                  Stored(key, u"StdInfoPrice").AsDouble())
            << std::string(key, key + 2);
    // 重庆 has a price for code 104 but none for 101, so the fallback is decided per code: the
    // middle of 30 and 40 is 35.
    EXPECT_EQ(Session().GetInfoPrice(Period, u"重庆", 101), 35); // no area price: the one without area
    EXPECT_EQ(Session().GetInfoPrice(Period, Area, 105), 0);
    // Rounded to three decimals by the database.
    EXPECT_EQ(Session().GetInfoPrice(u"2025年11月", Area, 104), 2.001);
}

TEST_F(SessionPricesTest, NothingIsClearedWhenThePeriodAndAreaGiveNoPrice) {
    SixRows();
    // The second period holds quotation marks and words of SQL. It has to be compared as plain
    // text, which makes it just another period without prices.
    for (const std::u16string& period : {std::u16string(u"2099年01月"), std::u16string(Period) + u"' OR '1'='1"}) {
        Session().ApplyInfoPrices(period, Area);
        // R5 lost its prices in the test before, where the period had some; here it keeps 9. The
        // third value is compared with itself, so this line checks the information prices alone.
        for (const char16_t* key : {u"R1", u"R2", u"R5"})
            EXPECT_THAT(PricesOf(key), ElementsAre(9, 9, PricesOf(key)[2]));
        EXPECT_EQ(Session().GetInfoPrice(period, Area, 101), 0);
    }
    // Code 103 has no price without area, so a miss shows as 0. Code 101 would fall back to 35 and
    // hide whether the area matched.
    EXPECT_EQ(Session().GetInfoPrice(Period, u"北京' OR ''='", 103), 0);
    EXPECT_EQ(Stored(u"R1", u"CurrentPrice").AsDouble(), 11);
}

TEST_F(SessionPricesTest, EmptyPeriodOrAreaCostsNoQuery) {
    // Replaces the price table with a connection that was never opened. The throw at the end
    // proves that a query fails on it, so the two zeros before must come without one.
    Session().SetInfoPriceConnection(db::Connection()); // a query would fail
    EXPECT_EQ(Session().GetInfoPrice(u"", Area, 101), 0);
    // An empty area means that none is set. It does not ask for the rows stored without area, or
    // 101 would give 35 here.
    EXPECT_EQ(Session().GetInfoPrice(Period, u"", 101), 0);
    EXPECT_THROW(Session().GetInfoPrice(Period, Area, 101), base::ErrorInfo);
}

TEST_F(SessionPricesTest, InformationPriceCommandStoresChoiceRecomputesAndSurvivesSaving) {
    SixRows();
    // The stored pair differs from the answer given below, so the test can tell what the dialog
    // was offered from what it returned.
    Conn().Execute(u"UPDATE CCMain SET CCInfoPricePeriod='2025年11月', CCInfoPriceArea='重庆'");
    dialogs_.choice = {{Period, Area}};
    Session().SetInfoPriceProc();
    // The command reports a failure in a box instead of throwing, so this check comes first;
    // otherwise a failure would appear as a puzzling wrong value further down.
    ASSERT_THAT(window_.ErrorTitles(), ElementsAre());
    EXPECT_THAT(dialogs_.presets, ElementsAre(std::pair<std::u16string, std::u16string>(u"2025年11月", u"重庆")));
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
    EXPECT_EQ(window_.values.InfoPrice, u"信息价：2025年10月,北京");
    // R1: Q 2, B 10, C 15: +50% beyond the band of 5.
    EXPECT_EQ(Cell(Row(u"R1"), u"CurrentPrice"), u"15");
    // From 10 to 15 is 5 more on 10, which is 50 percent.
    EXPECT_EQ(Stored(u"R1", u"Percent").AsDouble(), 50);
    // Quantity times price difference, without regard to the band: 2 * (15 - 10) = 10.
    EXPECT_EQ(Stored(u"R1", u"CalcDelta").AsDouble(), 10);
    const double bill = Unit(u"BillTotal0").AsDouble() + Unit(u"BillTotal1").AsDouble();
    // Keeps the comparison after reopening from passing with 0 on both sides.
    EXPECT_GT(bill, 0);

    const std::u16string file = Project(u"prices.tc");
    store_->Save(file);
    // A second store reads the file back, so the values below come from what was saved and not
    // from the first store's open database.
    ProjectStore reopened(model_, u"qaph5827");
    bool upgraded = false;
    reopened.OpenFile(file, upgraded);
    db::Connection& again = reopened.DataConn();
    EXPECT_EQ(again.ExecuteScalar(u"SELECT CCInfoPricePeriod || ',' || CCInfoPriceArea FROM CCMain").AsText(),
              u"2025年10月,北京");
    EXPECT_EQ(again.ExecuteScalar(u"SELECT CurrentPrice FROM CCPrices WHERE RecordKey='R1'").AsDouble(), 15);
    EXPECT_EQ(again.ExecuteScalar(u"SELECT Percent FROM CCPrices WHERE RecordKey='R1'").AsDouble(), 50);
    // A cleared price has to survive as well: R4 started at 9, so 0 shows that the saved file
    // holds the state after the command.
    EXPECT_EQ(again.ExecuteScalar(u"SELECT StdInfoPrice FROM CCPrices WHERE RecordKey='R4'").AsDouble(), 0);
    EXPECT_EQ(again.ExecuteScalar(u"SELECT BillTotal0 + BillTotal1 FROM CCMain").AsDouble(), bill);
}

TEST_F(SessionPricesTest, CancelledOrFailedInformationPriceCommandChangesNothing) {
    SixRows();
    // No choice has been set yet, so the fake dialog answers false.
    Session().SetInfoPriceProc(); // cancelled
    EXPECT_FALSE(Session().IsDirty());
    EXPECT_EQ(Unit(u"CCInfoPricePeriod").AsText(), u"");

    // A write that fails half-way: everything goes back, the grid shows what is stored.
    Conn().Execute(u"CREATE TRIGGER Fail BEFORE UPDATE OF CurrentPrice ON CCPrices WHEN NEW.DH=103 "
                   u"BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    dialogs_.choice = {{Period, Area}};
    // Written to the grid alone. If the failed command did not refill the grid, this text would
    // still stand in the cell at the end.
    Nodes().SetSubItem_Text(Row(u"R1"), Col(u"CurrentPrice"), u"stale");
    Session().SetInfoPriceProc();
    EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain SetInfoPriceProc]"));
    // A transaction left open would swallow the writes of later commands, so the depth must be
    // back at 0.
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_FALSE(Session().IsDirty());
    EXPECT_EQ(Unit(u"CCInfoPricePeriod").AsText(), u"");
    EXPECT_THAT(PricesOf(u"R1"), ElementsAre(9, 9, 11));
    EXPECT_EQ(Cell(Row(u"R1"), u"CurrentPrice"), u"11");
}

TEST_F(SessionPricesTest, ImportAppendsCleanedRowsWithTheirPrices) {
    SixRows();
    Conn().Execute(u"UPDATE CCMain SET CCInfoPricePeriod=?, CCInfoPriceArea=?", {Period, Area});
    // Three lines, an empty one between them, two empty lines at the end; the
    // second line lacks its fourth cell, the third has it empty.
    dialogs_.clipboard = u" 101 \t钢\"材'%;\tt\t甲供\t1,234.5\t2\t10\t0\t12\r\n\r\n"
                         u"102\t砂\r\n"
                         u"-\t石\tm3\t\tabc\t1\t5\t5\t6\t99\r\n\r\n\r\n";
    Session().ImportProc();
    ASSERT_THAT(window_.ErrorTitles(), ElementsAre());
    ASSERT_EQ(Nodes().Count(), 9);
    // The six rows from the fixture hold the numbers 1 to 6, so the condition picks the imported
    // ones. The key stands last, as the loop joins the first 14 columns and uses the 15th to find
    // the grid row.
    db::Recordset rs = Conn().OpenRecordset(
        u"SELECT SortedNo, DH, Title, Unit, ProvideMethod, AllQuantities, Quantities, BudgetPrice, StdInfoPrice, "
        u"CurrentInfoPrice, CurrentPrice, CCInfoPricePeriod, Percent, CalcDelta, RecordKey FROM CCPrices "
        u"WHERE SortedNo > 6 ORDER BY SortedNo");
    std::vector<std::u16string> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::u16string line;
        for (int i = 0; i < 14; ++i)
            line += rs.Item(i).Value().AsText() + u"|";
        rows.push_back(line);
        // The grid row holds the stored row.
        const int32_t node = Row(rs.Item(14).Value().AsText());
        ASSERT_GT(node, 6);
        EXPECT_EQ(Nodes().Node_Text(node), rs.Item(2).Value().AsText());
    }
    // In row 7 the standard price 15 is looked up while the information price 0 is the cell's own;
    // 10 to 12 gives 20 percent and 2 * 2 = 4. Row 8 lacks the fourth cell and gets 自购, but row 9
    // has it empty and stays empty.
    EXPECT_THAT(rows, ElementsAre(u"7|101|钢材%;|t|甲供|0|2|10|15|0|12|2025年10月|20|4|",
                                  u"8|102|砂||自购|0|0|0|1.5|0|0|2025年10月|0|0|",
                                  u"9|0|石|m3||0|1|5|0|5|6|2025年10月|20|1|"));
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
    EXPECT_GT(Unit(u"BillTotal0").AsDouble(), 0); // the totals include the new rows
}

TEST_F(SessionPricesTest, ImportWithoutTextOrWithAFailedWriteChangesNothing) {
    SixRows();
    dialogs_.clipboard = u"";
    Session().ImportProc();
    ASSERT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(window_.shown[0].prompt, u"未能在电子表格剪贴板上发现有效内容！");
    EXPECT_EQ(window_.shown[0].icon, IconStyle::Information);
    // Line breaks alone are not an empty clipboard: no row results and no message either. The
    // count of boxes further down stays at 1 for this run and the cancelled one together.
    dialogs_.clipboard = u"\r\n\r\n";
    Session().ImportProc();
    dialogs_.clipboard.reset(); // cancelled
    Session().ImportProc();
    EXPECT_EQ(window_.shown.size(), 1u);
    EXPECT_FALSE(Session().IsDirty());

    Conn().Execute(u"CREATE TRIGGER Fail BEFORE INSERT ON CCPrices WHEN NEW.Title='boom' "
                   u"BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The first line is fine and the second is refused, so a row that could be stored must
    // disappear with the one that could not.
    dialogs_.clipboard = u"101\tok\r\n102\tboom\r\n";
    Session().ImportProc();
    EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain ImportProc]"));
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(Nodes().Count(), 6);
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_FALSE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
}

// More lines than one statement writes: every row stored in line order with
// the values the reader gives and its price, each shown by the grid row with
// its key; a failure in a later statement takes every row away again.
TEST_F(SessionPricesTest, ImportOfManyLinesStoresEveryRowInOrderAndFailsWhole) {
    SixRows();
    Conn().Execute(u"UPDATE CCMain SET CCInfoPricePeriod=?, CCInfoPriceArea=?", {Period, Area});
    std::u16string text;
    // Every seventh title, from the first on, ends in a quotation mark that cleaning removes.
    // Codes run through 101 to 105, so lines with an area price, a fallback price and no price are
    // mixed within one statement.
    for (int i = 0; i < 107; ++i)
        text += base::CStr(static_cast<int64_t>(101 + i % 5)) + u"\t材料" + base::CStr(static_cast<int64_t>(i)) +
                (i % 7 ? u"" : u"\"") + u"\tt\t" + (i % 2 ? u"自购" : u"外购") + u"\t" +
                base::CStr(static_cast<int64_t>(i)) + u"\t" + base::CStr(1 + i * 0.5) + u"\t10\t\t" +
                base::CStr(static_cast<int64_t>(11 + i % 3)) + u"\r\n";
    // The reader supplies the expected values, so this test covers storing and showing; the reader
    // has its own tests below.
    const std::vector<ImportRow> lines = ReadImportText(text);
    ASSERT_EQ(lines.size(), 107u);
    dialogs_.clipboard = text;
    Session().ImportProc();
    ASSERT_THAT(window_.ErrorTitles(), ElementsAre());
    ASSERT_EQ(RowCount(), 6 + 107);
    ASSERT_EQ(Nodes().Count(), 6 + 107);
    db::Recordset rs = Conn().OpenRecordset(
        u"SELECT RecordKey, SortedNo, DH, Title, ProvideMethod, AllQuantities, Quantities, CurrentPrice, "
        u"StdInfoPrice, CCKey, CCInfoPricePeriod, CCInfoPriceArea, Percent FROM CCPrices WHERE SortedNo > 6 "
        u"ORDER BY SortedNo");
    std::vector<std::u16string> keys;
    for (std::size_t i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
        // Stops before the index runs past the lines if more rows were stored than were read.
        ASSERT_LT(i, lines.size());
        const ImportRow& line = lines[i];
        const std::u16string key = rs.Item(0).Value().AsText();
        EXPECT_EQ(key.size(), 32u) << i;
        keys.push_back(key);
        EXPECT_EQ(rs.Item(1).Value().AsLong(), static_cast<int64_t>(7 + i));
        EXPECT_EQ(rs.Item(2).Value().AsLong(), line.DH) << i;
        EXPECT_EQ(rs.Item(3).Value().AsText(), line.Title) << i;
        EXPECT_EQ(rs.Item(4).Value().AsText(), line.ProvideMethod) << i;
        EXPECT_EQ(rs.Item(5).Value().AsDouble(), line.AllQuantities) << i;
        EXPECT_EQ(rs.Item(6).Value().AsDouble(), line.Quantities) << i;
        EXPECT_EQ(rs.Item(7).Value().AsDouble(), line.CurrentPrice) << i;
        // The import finds its prices for many rows at once; the look-up of a single code must
        // agree, including the 0 for codes 104 and 105.
        EXPECT_EQ(rs.Item(8).Value().AsDouble(), Session().GetInfoPrice(Period, Area, line.DH)) << i;
        EXPECT_EQ(rs.Item(9).Value().AsText(), unit_);
        EXPECT_EQ(rs.Item(10).Value().AsText(), Period);
        EXPECT_EQ(rs.Item(11).Value().AsText(), Area);
        // The first line shows the sum: budget price 10, current price 11, so 10 percent.
        EXPECT_EQ(rs.Item(12).Value().AsDouble(),
                  ComputePriceRow({line.Quantities, line.BudgetPrice, line.CurrentPrice}, 5).Percent)
            << i;
        // The grid's row in the same place shows the stored row.
        const int32_t node = static_cast<int32_t>(7 + i);
        EXPECT_EQ(Nodes().Node_Key(node), key) << i;
        EXPECT_EQ(Nodes().Node_Text(node), line.Title) << i;
    }
    EXPECT_EQ(keys.size(), lines.size());
    // std::unique compares neighbours only, so equal keys have to be brought together first. If it
    // returns the end, no key occurs twice.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());

    // The 80th line fails after the first 50 rows were written.
    Conn().Execute(u"CREATE TRIGGER Fail BEFORE INSERT ON CCPrices WHEN NEW.Title='材料79' "
                   u"BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The clipboard still holds the same text, so this is a second import on top of the first, and
    // its rows alone must go.
    Session().ImportProc();
    EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain ImportProc]"));
    EXPECT_EQ(RowCount(), 6 + 107);
    EXPECT_EQ(Nodes().Count(), 6 + 107);
    EXPECT_EQ(Conn().TransactionDepth(), 0);
}

// An import passed on in several batches: the grid shows what the unit's load
// shows for the stored rows, row by row and cell by cell; a failure in the
// last batch, after the grid filled the batches before it, takes every row away.
TEST_F(SessionPricesTest, ImportInSeveralBatchesShowsWhatTheLoadShows) {
    SixRows();
    Conn().Execute(u"UPDATE CCMain SET CCInfoPricePeriod=?, CCInfoPriceArea=?", {Period, Area});
    constexpr int Lines = 1234;
    std::u16string text;
    for (int i = 0; i < Lines; ++i)
        text += (i % 97 == 5 ? std::u16string(u"\r\n") : std::u16string()) +
                base::CStr(static_cast<int64_t>(101 + i % 6)) + u"\t材料" +
                base::CStr(static_cast<int64_t>(i)) + u"\tt\t" + (i % 3 ? u"自购" : u"外购") + u"\t" +
                base::CStr(static_cast<int64_t>(i % 11)) + u"\t" + base::CStr(1 + i * 0.25) + u"\t" +
                base::CStr(static_cast<int64_t>(10 + i % 4)) + u"\t\t" +
                base::CStr(static_cast<int64_t>(9 + i % 7)) + u"\r\n";
    dialogs_.clipboard = text;
    Session().ImportProc();
    ASSERT_THAT(window_.ErrorTitles(), ElementsAre());
    ASSERT_EQ(RowCount(), 6 + Lines);
    // Turns each grid row into one text: key, title, order number, then for each column its text,
    // a ! for the alert mark and its colour. Nodes and columns count from 1.
    const auto shown = [&] {
        std::vector<std::u16string> rows;
        for (int32_t i = 1; i <= Nodes().Count(); ++i) {
            std::u16string row = Nodes().Node_Key(i) + u"|" + Nodes().Node_Text(i) + u"|" +
                                 base::CStr(static_cast<int64_t>(Nodes().Node_OrderNo(i)));
            for (int32_t c = 1; c <= Nodes().Cols(); ++c)
                row += u"|" + Nodes().SubItem_Text(i, c) + (Nodes().SubItem_AlertMark(i, c) ? u"!" : u"") +
                       base::CStr(static_cast<int64_t>(Nodes().SubItem_ForeColor(i, c)));
            rows.push_back(row);
        }
        return rows;
    };
    // Taken before the load, because the load fills the same grid anew and the import's own result
    // would be gone.
    const std::vector<std::u16string> imported = shown();
    ASSERT_EQ(imported.size(), static_cast<std::size_t>(6 + Lines));
    EXPECT_TRUE(Session().IsDirty());
    Session().LoadPriceRows();
    const std::vector<std::u16string> loaded = shown();
    ASSERT_EQ(loaded.size(), imported.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        ASSERT_EQ(imported[i], loaded[i]) << "row " << i + 1;

    Conn().Execute(u"CREATE TRIGGER Fail BEFORE INSERT ON CCPrices WHEN NEW.Title='材料1200' "
                   u"BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    Session().ImportProc();
    EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain ImportProc]"));
    EXPECT_EQ(RowCount(), 6 + Lines);
    // Compares keys, texts and colours, not just the count, so leftover or reordered rows from the
    // batches already shown would be noticed.
    EXPECT_EQ(shown(), loaded);
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
}

// Random cells against the plain reading of a cell: cleaned first, then read
// as a number.
TEST(ImportTextNumbersTest, CellsReadAsTheirCleanedText) {
    // Chosen to form awkward numbers such as 1e5, -.5 or 1'2, where the order of cleaning and
    // reading decides the value.
    const std::u16string pieces[] = {u"1", u"23", u".", u"-", u"+", u" ",
                                     u"'", u"\"", u"e", u"5", u"x", u"0"};
    // The fixed seed makes a failing round come back on the next run.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps by definition. The higher bits are used because the low bits
        // of such a generator repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int round = 0; round < 2000; ++round) {
        std::u16string cells[9], line;
        for (int c = 0; c < 9; ++c) {
            for (uint32_t n = next() % 5; n > 0; --n)
                cells[c] += pieces[next() % std::size(pieces)];
            line += (c ? u"\t" : u"") + cells[c];
        }
        const std::vector<ImportRow> rows = ReadImportText(line);
        // None of the pieces holds a line break, and the eight tabs keep the line from being empty
        // even if all nine cells are, so exactly one row must come out.
        ASSERT_EQ(rows.size(), 1u) << round;
        const ImportRow& r = rows[0];
        // The plain way that the reader has to match: clean the whole cell, then convert it.
        const auto plain = [&](int c) { return mdlFunction::ToDouble(mdlFunction::StripPunctuation(cells[c], false)); };
        const std::string shown = base::Utf16ToUtf8(line);
        EXPECT_EQ(r.DH, mdlFunction::ToLong(mdlFunction::StripPunctuation(cells[0], false))) << shown;
        EXPECT_EQ(r.AllQuantities, plain(4)) << shown;
        EXPECT_EQ(r.Quantities, plain(5)) << shown;
        EXPECT_EQ(r.BudgetPrice, plain(6)) << shown;
        EXPECT_EQ(r.CurrentInfoPrice, plain(7)) << shown;
        EXPECT_EQ(r.CurrentPrice, plain(8)) << shown;
    }
}

// One text and the rows it must give, used for both reading at once and reading in parts. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores and must be
// unique.
struct ReadCase {
    const char* name;
    std::u16string text;
    // Line, DH, ProvideMethod and CurrentPrice of each row.
    std::vector<std::u16string> rows;
};

class ImportTextTest : public ::testing::TestWithParam<ReadCase> {};

std::u16string Shown(const ImportRow& r) {
    return base::CStr(static_cast<int64_t>(r.Line)) + u"|" + base::CStr(static_cast<int64_t>(r.DH)) + u"|" +
           r.ProvideMethod + u"|" + base::CStr(r.CurrentPrice);
}

TEST_P(ImportTextTest, Rows) {
    std::vector<std::u16string> rows;
    for (const ImportRow& r : ReadImportText(GetParam().text))
        rows.push_back(Shown(r));
    EXPECT_EQ(rows, GetParam().rows);
}

// Read a part at a time, with every size of part: the same rows, then the end.
TEST_P(ImportTextTest, RowsReadInParts) {
    // Goes from single rows to one more than there are, so it meets parts that divide the rows
    // evenly, leave a rest or are never filled.
    for (std::size_t most = 1; most <= GetParam().rows.size() + 1; ++most) {
        ImportTextReader reader(GetParam().text);
        // The total is known before the first part is read.
        EXPECT_EQ(reader.Rows(), GetParam().rows.size());
        std::vector<ImportRow> read;
        std::size_t parts = 0;
        // Read appends to the vector, and true promises a full part. With 4 rows and parts of 3,
        // the first call gives 3 and true; the second adds the last row and returns false, so rows
        // may arrive with the false.
        while (reader.Read(read, most))
            ASSERT_EQ(read.size(), ++parts * most) << most;
        std::vector<std::u16string> rows;
        for (const ImportRow& r : read)
            rows.push_back(Shown(r));
        EXPECT_EQ(rows, GetParam().rows) << most;
        // Asking again after the end must stay false and add nothing.
        EXPECT_FALSE(reader.Read(read, most));
        EXPECT_EQ(read.size(), rows.size());
    }
}

const ReadCase kReadCases[] = {
    {"OnlyBreaks", u"\r\n\n\r", {}},
    {"FirstLineEmpty", u"\r\n7", {u"1|7|自购|0"}},
    {"ProvideMethods",
     u"1\t\t\t自购\r\n2\t\t\tx\r\n3\t\t\t \"\r\n4\t\t\t甲供",
     {u"0|1|自购|0", u"1|2|甲供|0", u"2|3||0", u"3|4|甲供|0"}},
    {"TenCells", u"5\ta\tb\tc\t1\t2\t3\t4\t5.5\t6", {u"0|5|甲供|5.5"}},
    {"Codes",
     u"-\r\n－\r\nx1\r\n2.5\r\n-7",
     {u"0|0|自购|0", u"1|0|自购|0", u"2|0|自购|0", u"3|2|自购|0", u"4|-7|自购|0"}},
    {"LoneLineFeedsStayInTheLine", u"8\n9\t\t\t\t\t\t\t\t3", {u"0|0||3"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImportTextTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored text is one line, whatever breaks a cell holds: a spreadsheet's
// quoted multi-line cell, or a CR and LF kept apart by a quotation mark.
TEST(ImportTextTextsTest, LineBreaksInsideACellBecomeOneSpace) {
    // In the first case the quotation mark keeps CR and LF from ending the line; once it is
    // dropped the pair becomes one space. Breaks at either end of a cell vanish with the blanks
    // around them, so the unit t keeps no trailing space.
    const struct {
        std::u16string line, title, unit;
    } cases[] = {
        {u"1001\t螺纹钢\r\"\n钢\tt", u"螺纹钢 钢", u"t"},
        {u"1001\t\"螺纹钢\nHRB400\"\t\"t\n\"", u"螺纹钢 HRB400", u"t"},
        {u"1\t a \n\n\r b \t\r\"\n", u"a b", u""},
        {u"1\t\"\n x \r\"\t\n", u"x", u""},
    };
    for (const auto& c : cases) {
        const std::vector<ImportRow> rows = ReadImportText(c.line);
        // One row shows that the break stayed inside its cell; it also has to hold before the
        // first row is accessed.
        ASSERT_EQ(rows.size(), 1u) << base::Utf16ToUtf8(c.line);
        EXPECT_EQ(rows[0].Title, c.title) << base::Utf16ToUtf8(c.line);
        EXPECT_EQ(rows[0].Unit, c.unit) << base::Utf16ToUtf8(c.line);
    }
}

} // namespace
} // namespace ferlan
