// The unit tabs, the grid's columns and rows, the status values and the
// row-adding command of a project session.
#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/PriceCalc.h"
#include "app/core/PriceRowFiller.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/SessionFixture.h"
#include "platform/base/ErrorInfo.h"
#include "platform/gdi/Color.h"

namespace ferlan {
namespace {

using test::PriceRow;
using ::testing::ElementsAre;

class SessionRowsTest : public test::SessionTest {
protected:
    // A second and a third unit; the third one hidden.
    void AddUnits() {
        Conn().Execute(u"UPDATE CCMain SET SortedNo=2");
        Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo) VALUES ('U1', '一标', 1)");
        Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, Hidden) VALUES ('U3', '隐藏', 3, 1)");
    }
    std::vector<std::u16string> TabKeys() {
        std::vector<std::u16string> keys;
        for (const auto& t : window_.tabs)
            keys.push_back(t.key);
        return keys;
    }
};

TEST_F(SessionRowsTest, TabsAreTheVisibleUnitsWithTheStoredCurrentOneSelected) {
    AddUnits();
    Conn().Execute(u"UPDATE CCInfos SET AllTabsLength=4321, CurrentCCKey=?", {base::LCase(unit_)});
    Session().LoadCCTabs();
    EXPECT_THAT(TabKeys(), ElementsAre(u"U1", unit_));
    EXPECT_EQ(window_.tabs[0].title, u"一标");
    EXPECT_EQ(window_.tabsAreaLength, 4321);
    EXPECT_EQ(Session().GetCurrentCCKey(), unit_); // the stored key matches without regard to case

    // A stored current unit that is hidden or gone opens on the first visible one.
    for (const char16_t* stored : {u"U3", u"gone"}) {
        Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {stored});
        Session().LoadCCTabs();
        EXPECT_EQ(window_.selectedTab, 1);
        EXPECT_EQ(Session().GetCurrentCCKey(), u"U1");
    }
}

TEST_F(SessionRowsTest, ColumnsComeFromTheLayoutListWithTheUnitsWidthsAndColours) {
    Conn().Execute(u"INSERT INTO CCLayouts (CCKey, ColKey, Width, BackColorBK) VALUES (?, 'Unit', 1500, 255)",
                   {unit_});
    Conn().Execute(u"INSERT INTO CCLayouts (CCKey, ColKey, Width) VALUES (?, 'DH', 0)", {unit_});
    Conn().Execute(u"INSERT INTO CCLayouts (CCKey, ColKey, Width) VALUES (?, 'Title', 4000)", {unit_});
    Conn().Execute(u"INSERT INTO CCLayouts (CCKey, ColKey, Width) VALUES ('other', 'BudgetPrice', 9999)");
    Show();
    tavorin::SuperNodes& n = Nodes();
    ASSERT_EQ(n.Cols(), 14);
    EXPECT_EQ(n.HeaderCol_Key(1), u"DH");
    EXPECT_EQ(n.HeaderCol_Key(14), u"BillDelta");
    EXPECT_EQ(n.FixedColTitle(), u"序号");
    EXPECT_EQ(n.TreeTitle(), u"名称");
    EXPECT_EQ(n.TreeWidth(), 4000);                          // the unit's own width
    EXPECT_EQ(n.HeaderCol_Width(Col(u"DH")), 1000);          // a stored 0 is the default
    EXPECT_EQ(n.HeaderCol_Width(Col(u"Unit")), 1500);        // a stored width wins
    EXPECT_EQ(n.HeaderCol_Width(Col(u"BudgetPrice")), 1100); // another unit's width is not this one's
    EXPECT_TRUE(n.HeaderCol_DrawRibbon(Col(u"Unit")));
    EXPECT_EQ(n.HeaderCol_RibbonBackColor(Col(u"Unit")), 255);
    EXPECT_FALSE(n.HeaderCol_DrawRibbon(Col(u"DH")));
    EXPECT_EQ(n.HeaderCol_RibbonBackColor(Col(u"DH")), -1);
    EXPECT_FALSE(n.HeaderCol_Visible(Col(u"StdInfoPrice"))); // visibility from the layout list alone
    EXPECT_EQ(window_.flexibleWidths, 1);

    // The grouped columns stand under their group's title in the upper header
    // row; every other column's title spans both rows.
    ASSERT_EQ(n.HeaderRowsCount(), 2);
    struct Range {
        std::u16string text;
        int32_t beginRow, beginCol, endRow, endCol;
        bool operator==(const Range&) const = default;
    };
    std::vector<Range> ranges;
    for (int32_t i = 1; i <= n.HeaderRangesCount(); ++i)
        ranges.push_back({n.HeaderRange_Text(i), n.HeaderRange_BeginRow(i), n.HeaderRange_BeginCol(i),
                          n.HeaderRange_EndRow(i), n.HeaderRange_EndCol(i)});
    const std::vector<Range> expected = {
        {u"代号", 1, 1, 2, 1},      {u"类别", 1, 2, 2, 2},        {u"单位", 1, 3, 2, 3},
        {u"供应方式", 1, 4, 2, 4},  {u"涨跌幅(%)", 1, 11, 2, 11}, {u"数量", 1, 5, 1, 6},
        {u"单价(元)", 1, 7, 1, 10}, {u"价差(元)", 1, 12, 1, 14},
    };
    EXPECT_EQ(ranges, expected);
    EXPECT_EQ(n.HeaderCell_Text(2, 7), u"预算价");
}

// What each cell of a row shows, with the unit's band 5.
struct FillCase {
    const char* name;
    const char16_t* column;
    db::Value value;
    const char16_t* text;
    int32_t foreColor; // of the cell and of the cell right of it; 0 when not looked at
};
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

const int32_t Red = RGB(255, 0, 0);
const FillCase kFillCases[] = {
    {"no_code", u"DH", NoCodeDH, u"-", 0},
    {"code", u"DH", 1001, u"1001", 0},
    {"code_missing_is_empty", u"DH", db::Value(), u"", 0},
    {"tiny_quantity_is_empty", u"Quantities", 0.0000000049, u"", 0},
    {"trailing_zeros_drop", u"Quantities", 2.5000000, u"2.5", 0},
    {"six_decimals_at_most", u"BudgetPrice", 1.23456789, u"1.234568", 0},
    {"zero_price_is_empty", u"BudgetPrice", 0.0, u"", 0},
    {"text_of_the_unit", u"Unit", u"t", u"t", 0},
    {"plus_infinity_red", u"Percent", PercentPlusInfinity, u"+∞", Red},
    {"minus_infinity_red", u"Percent", PercentMinusInfinity, u"-∞", Red},
    {"zero_percent_empty", u"Percent", 0.0, u"", -1},
    {"at_band_default_colour", u"Percent", 5.0, u"+5", -1},
    {"above_band_red", u"Percent", 5.01, u"+5.01", Red},
    {"below_band_red", u"Percent", -7.5, u"-7.5", Red},
    {"inside_band_negative", u"Percent", -4.0, u"-4", -1},
    {"numeric_text_is_a_number", u"CalcDelta", u"12.50", u"12.5", 0},
    {"text_that_is_no_number_shows", u"BillDelta", u"n/a", u"n/a", 0},
};

class FillPriceNodeTest : public SessionRowsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillPriceNodeTest, ShowsTheStoredValue) {
    const FillCase& c = GetParam();
    Conn().Execute(u"UPDATE CCMain SET CCPercent=5");
    AddRows({{u"R", 1.0, 1.0, 1.0, u""}});
    Conn().Execute(u"UPDATE CCPrices SET " + std::u16string(c.column) + u"=?", {c.value});
    Show();
    EXPECT_EQ(Cell(1, c.column), c.text);
    if (c.foreColor != 0) {
        EXPECT_EQ(Nodes().SubItem_ForeColor(1, Col(c.column)), c.foreColor);
        EXPECT_EQ(Nodes().SubItem_ForeColor(1, Col(c.column) + 1), c.foreColor);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, FillPriceNodeTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows read on the worker come in their order, the reading's failure after
// the rows read before it; a reader left early stops its worker.
TEST(BatchReaderTest, GivesTheRowsInOrderThenTheFailure) {
    int next = 0;
    std::vector<int> got;
    int32_t error = 0;
    try {
        session::BatchReader<int> reader([&next](std::vector<int>& batch) {
            if (next >= 2000)
                throw base::ErrorInfo(base::Err::OutOfMemory, u"the reading failed", u"test");
            while (batch.size() < session::BatchReader<int>::BatchRows && next < 2000)
                batch.push_back(next++);
            return true;
        });
        std::vector<int> batch;
        while (reader.Next(batch))
            got.insert(got.end(), batch.begin(), batch.end());
    } catch (const base::ErrorInfo& e) {
        error = e.Number();
    }
    EXPECT_EQ(error, base::Err::OutOfMemory);
    ASSERT_EQ(got.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(got[static_cast<std::size_t>(i)], i);

    std::atomic<int> batches = 0;
    {
        session::BatchReader<int> endless([&batches](std::vector<int>& batch) {
            batch.assign(session::BatchReader<int>::BatchRows, 1);
            ++batches;
            return true;
        });
        std::vector<int> batch;
        ASSERT_TRUE(endless.Next(batch));
    }
    EXPECT_GE(batches, 1); // and the reader's end came back
}

// The rows of the batches the taker took are freed on the worker, not on the
// taker's thread, the last batch's too.
TEST(BatchReaderTest, FreesTheTakenRowsOnItsWorker) {
    struct Freed {
        std::mutex lock;
        std::vector<std::thread::id> on;
    } freed;
    // A row that notes the thread it is freed on (a moved-from row notes nothing).
    struct Row {
        Freed* freed = nullptr;
        explicit Row(Freed* f) : freed(f) {}
        Row(Row&& o) noexcept : freed(std::exchange(o.freed, nullptr)) {}
        Row& operator=(Row&& o) noexcept {
            std::swap(freed, o.freed);
            return *this;
        }
        ~Row() {
            if (freed) {
                std::lock_guard lock(freed->lock);
                freed->on.push_back(std::this_thread::get_id());
            }
        }
    };
    int taken = 0;
    {
        int made = 0;
        session::BatchReader<Row> reader([&](std::vector<Row>& batch) {
            while (batch.size() < 100 && made < 1000) {
                batch.emplace_back(&freed);
                ++made;
            }
            return made < 1000;
        });
        std::vector<Row> batch;
        while (reader.Next(batch))
            taken += static_cast<int>(batch.size());
    }
    EXPECT_EQ(taken, 1000);
    ASSERT_EQ(freed.on.size(), 1000u);
    for (const std::thread::id& id : freed.on)
        ASSERT_NE(id, std::this_thread::get_id());
}

// The grid's number texts written straight from the scaled value are those of
// their definition, over ties and their neighbours at the sixth decimal, the
// edges of the range the straight way takes, negatives, prices, products of
// prices and a spread of pseudo-random values.
TEST(GridNumberTextTest, IsTheTextOfItsDefinition) {
    std::vector<double> values = {0.0, -0.0, 1e-8, -1e-8, 1e-9, 1e-7, -1e-7, 4e-7, 5e-7, 6e-7, 0.5, 1.5,
                                  999999999.9999994, 999999999.9999996, 1e9, -1e9, 1e10, 123456.789,
                                  0.1, 0.2, 0.3, 2.675, 1.005, 1e300, -1e300};
    for (double edge : {1e-8, 1e9, 5e-7, 1e-6}) {
        double up = edge, down = edge;
        for (int i = 0; i < 4; ++i) {
            up = std::nextafter(up, 1e300);
            down = std::nextafter(down, 0.0);
            values.insert(values.end(), {up, down, -up, -down});
        }
    }
    for (int k = 0; k < 2000; ++k) {
        const double tie = (k * 2 + 1) / 2e6 + k % 7 * 1000;
        values.insert(values.end(), {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
    }
    uint64_t state = 0x2545F4914F6CDD1Du;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        const int exponent = static_cast<int>((state >> 3) % 24) - 10;
        const double v = unit * std::pow(10.0, exponent);
        const double price = std::round(v * 100) / 100;
        values.insert(values.end(), {(state & 1) ? -v : v, price, price * 1.08, (1 + i % 97) * (price * 1.08 - price)});
    }
    for (double v : values)
        ASSERT_EQ(session::GridNumberText(v), mdlFunction::FormatFixedOrEmpty(v, -1)) << testing::PrintToString(v);
}

// A percentage's text is the signed text of its definition: ties at the sixth
// decimal and their neighbours, zeros, the infinity markers, the edges of the
// short way, computed percentages and a spread of pseudo-random values.
TEST(GridNumberTextTest, SignedTextIsTheTextOfItsDefinition) {
    std::vector<double> values = {0.0, -0.0, 1e-9, -1e-9, 5e-9, 1e-8, 0.005, -0.005, 12.5, -12.5, 88888888.0,
                                  -88888888.0, 999999999.9999996, 1e9, -1e9, 1e300, -1e300};
    for (int k = 0; k < 2000; ++k) {
        const double tie = (k * 2 + 1) / 2e6 + k % 7 * 10;
        values.insert(values.end(), {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
    }
    uint64_t state = 0x2545F4914F6CDD1Du;
    for (int i = 0; i < 50000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        const double budget = 1 + unit * 5000;
        const double v = unit * std::pow(10.0, static_cast<int>((state >> 3) % 20) - 8);
        values.insert(values.end(), {(state & 1) ? -v : v, ComputePriceRow({1, budget, budget * (0.5 + unit)}, 5).Percent});
    }
    for (double v : values)
        ASSERT_EQ(session::SignedGridNumberText(v), mdlFunction::FormatWithSign(v)) << testing::PrintToString(v);
}

// The values a paste sums in place of the grid's texts of them: each that
// GridTextReadsBack names reads back from its text bit for bit. Money values
// (two decimals, as every stored result is) of every size up to the limit and
// beyond, computed results, and values it must not name.
TEST(GridNumberTextTest, TheValuesNamedAsReadingBackReadBack) {
    std::vector<double> values = {0.0, 0.01, -0.01, 0.05, 1.1, 2.675, 99999999.99, -99999999.99, 12345678.91};
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const int64_t k = static_cast<int64_t>(state >> 11) % static_cast<int64_t>(std::pow(10.0, 1 + i % 12));
        const double money = static_cast<double>((state & 1) ? -k : k) / 100;
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        const PriceResults r = ComputePriceRow({1 + i % 50 * 0.25, 10 + unit * 1000, 10 + unit * 1100}, 5);
        values.insert(values.end(), {money, std::nextafter(money, 1e300), AsStoredNumber(r.CalcDelta),
                                     AsStoredNumber(r.CtrlDelta), AsStoredNumber(r.BillDelta)});
    }
    int named = 0;
    for (double v : values) {
        if (!session::GridTextReadsBack(v))
            continue;
        ++named;
        ASSERT_EQ(mdlFunction::ToDouble(session::GridNumberText(v)), v) << testing::PrintToString(v);
    }
    EXPECT_GT(named, 300000);
    for (double v : {0.0, 0.01, -0.01, 1.1, 99999999.99, -12345678.91})
        EXPECT_TRUE(session::GridTextReadsBack(v)) << v;
    for (double v : {-0.0, 0.005, 1.0 / 3, 1e8, -1e8, 123456789.12, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")})
        EXPECT_FALSE(session::GridTextReadsBack(v)) << v;
}

// A unit of several batches of rows (read and worked out beside the store's
// thread) of every kind of value shows, row by row and cell by cell, what the
// plain fill of one record set row gives.
TEST_F(SessionRowsTest, ManyRowsShowWhatTheRowByRowFillShows) {
    Conn().Execute(u"UPDATE CCMain SET CCPercent=5");
    Conn().Execute(
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
        u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, OrderNo, DH, DHClass, Title, Unit, ProvideMethod, "
        u"AllQuantities, Quantities, BudgetPrice, CurrentInfoPrice, CurrentPrice, Percent, CalcDelta, CtrlDelta, "
        u"BillDelta, BackcolorBK) SELECT ?, 'R' || i, 1300 - i / 3, i % 3, "
        u"CASE i % 7 WHEN 0 THEN -666666 WHEN 1 THEN NULL ELSE 1000000 + i END, "
        u"CASE i % 3 WHEN 0 THEN '材料' ELSE '' END, '材料' || i, 't', CASE i % 2 WHEN 0 THEN '自购' ELSE '甲供' END, "
        u"i / 7.0, CASE i % 11 WHEN 0 THEN 'n/a' WHEN 1 THEN '12.50' ELSE i * 0.001 END, 100 + i % 13, "
        u"CASE i % 5 WHEN 0 THEN 100 + i % 13 ELSE 0 END, (100 + i % 13) * 1.08, "
        u"CASE i % 9 WHEN 0 THEN 88888888 WHEN 1 THEN -88888888 WHEN 2 THEN 0 ELSE (i % 200 - 100) / 7.0 END, "
        u"i * 1.0000001, -i / 3.0, CASE i % 4 WHEN 0 THEN 0 ELSE 1e-9 * i END, "
        u"CASE i % 6 WHEN 0 THEN 65280 ELSE -1 END FROM n",
        {unit_});
    Show();
    tavorin::SuperNodes& n = Nodes();
    ASSERT_EQ(n.Count(), 1300);
    db::Recordset plain = Conn().OpenRecordset(u"SELECT * FROM CCPrices ORDER BY SortedNo, OrderNo");
    const int32_t extra = n.Add(tavorin::xRelationLast, 0, u"", u"");
    for (int32_t r = 1; !plain.Eof(); plain.MoveNext(), ++r) {
        ProjectSession::FillPriceNode(plain, n, extra, 5);
        const std::string at = "row " + std::to_string(r);
        ASSERT_EQ(n.Node_Key(r), n.Node_Key(extra)) << at;
        EXPECT_EQ(n.Node_Text(r), n.Node_Text(extra)) << at;
        EXPECT_EQ(n.Node_OrderNo(r), n.Node_OrderNo(extra)) << at;
        EXPECT_EQ(n.Node_DrawRibbon(r), n.Node_DrawRibbon(extra)) << at;
        EXPECT_EQ(n.Node_RibbonBackColor(r), n.Node_RibbonBackColor(extra)) << at;
        for (int32_t c = 1; c <= n.Cols(); ++c) {
            EXPECT_EQ(n.SubItem_Text(r, c), n.SubItem_Text(extra, c)) << at << " column " << c;
            EXPECT_EQ(n.SubItem_ForeColor(r, c), n.SubItem_ForeColor(extra, c)) << at << " column " << c;
            EXPECT_EQ(n.SubItem_AlertMark(r, c), n.SubItem_AlertMark(extra, c)) << at << " column " << c;
        }
    }
}

// A large unit shown while its file is opened is read in slices side by side
// (from readers of the file's pages): the grid shows, row by row and cell by
// cell, what one reading of the project gives, rows alike in both order keys
// included, across the slices' bounds.
TEST_F(SessionRowsTest, ALargeUnitShownAsItsFileOpensShowsWhatOneReadingShows) {
    Conn().Execute(u"UPDATE CCMain SET CCPercent=5");
    Conn().Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9001) "
                   u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, OrderNo, DH, Title, Unit, "
                   u"ProvideMethod, Quantities, "
                   u"BudgetPrice, CurrentInfoPrice, CurrentPrice, Percent, CalcDelta, BackcolorBK) "
                   u"SELECT ?, 'R' || (20000 - i), i % 700, (i % 3) / 2, 1000000 + i, '材料' || i, 't', "
                   u"'自购', i / 7.0, "
                   u"100 + i % 13, CASE i % 5 WHEN 0 THEN 100 + i % 13 ELSE 0 END, (100 + i % 13) * 1.08, "
                   u"(i % 200 - 100) / 7.0, i * 1.0000001, CASE i % 6 WHEN 0 THEN 65280 ELSE -1 END FROM n",
                   {unit_});
    AddRows({{u"other", 1.0, 1.0, 1.0, u""}}, u"another unit");
    const std::u16string path = test::FolderTest::Project(u"large.tc");
    store_->Save(path);
    bool upgraded = false;
    std::size_t readers = 0;
    store_->OpenFile(path, upgraded, [&] {
        readers = store_->ReadersOfOpenedFile(1).size();
        Show();
    });
    ASSERT_EQ(readers, 1u);
    tavorin::SuperNodes& n = Nodes();
    ASSERT_EQ(n.Count(), 9001);
    struct Row {
        std::u16string key, text;
        int32_t orderNo;
        bool ribbon;
        std::vector<std::u16string> cells;
        std::vector<int32_t> colours;
        std::vector<bool> marks;
        bool operator==(const Row&) const = default;
    };
    const auto rows = [&] {
        std::vector<Row> all;
        for (int32_t r = 1; r <= n.Count(); ++r) {
            Row row{n.Node_Key(r), n.Node_Text(r), n.Node_OrderNo(r), n.Node_DrawRibbon(r), {}, {}, {}};
            for (int32_t c = 1; c <= n.Cols(); ++c) {
                row.cells.push_back(n.SubItem_Text(r, c));
                row.colours.push_back(n.SubItem_ForeColor(r, c));
                row.marks.push_back(n.SubItem_AlertMark(r, c));
            }
            all.push_back(std::move(row));
        }
        return all;
    };
    const std::vector<Row> sliced = rows();
    Show(); // no file being opened: one statement on the store's database
    const std::vector<Row> once = rows();
    ASSERT_EQ(sliced.size(), once.size());
    for (std::size_t r = 0; r < once.size(); ++r)
        ASSERT_TRUE(sliced[r] == once[r]) << "row " << r + 1 << ": " << base::Utf16ToUtf8(sliced[r].key)
                                          << " against " << base::Utf16ToUtf8(once[r].key);
    // Rows alike in both keys come as they were stored.
    EXPECT_EQ(once[0].key, u"R19300");
    EXPECT_EQ(once[1].key, u"R17900");
    EXPECT_EQ(once[2].key, u"R17200");
}

TEST_F(SessionRowsTest, RowsComeInTheirOrderWithKeyTitleOrderAndRibbon) {
    AddRows({{u"B", 1.0, 1.0, 1.0, u"", 7, u"第二"}, {u"A", 1.0, 1.0, 1.0, u"", 8, u"第一"}});
    Conn().Execute(u"UPDATE CCPrices SET SortedNo=5, OrderNo=2, BackcolorBK=65280 WHERE RecordKey='B'");
    Conn().Execute(u"UPDATE CCPrices SET SortedNo=5, OrderNo=1, CurrentInfoPrice=1 WHERE RecordKey='A'");
    AddRows({{u"other", 1.0, 1.0, 1.0, u""}}, u"another unit");
    Show();
    ASSERT_EQ(Nodes().Count(), 2);
    EXPECT_EQ(Nodes().Node_Key(1), u"A");
    EXPECT_EQ(Nodes().Node_Text(1), u"第一");
    EXPECT_EQ(Nodes().Node_OrderNo(1), 5);
    EXPECT_FALSE(Nodes().Node_DrawRibbon(1));
    EXPECT_EQ(Nodes().Node_RibbonBackColor(1), -1);
    EXPECT_TRUE(Nodes().Node_DrawRibbon(2));
    EXPECT_EQ(Nodes().Node_RibbonBackColor(2), 65280);
    // The alert mark follows a current price that differs from the information price.
    EXPECT_FALSE(Nodes().SubItem_AlertMark(1, Col(u"CurrentPrice")));
    EXPECT_TRUE(Nodes().SubItem_AlertMark(2, Col(u"CurrentPrice")));
}

TEST_F(SessionRowsTest, SelectingATabShowsThatUnitWithoutMarkingTheProject) {
    AddUnits();
    AddRows({{u"A", 1.0, 1.0, 1.0, u""}});
    AddRows({{u"U1a", 1.0, 1.0, 1.0, u""}, {u"U1b", 1.0, 1.0, 1.0, u""}}, u"U1");
    Conn().Execute(u"UPDATE CCMain SET CCPercent=3 WHERE CCKey='U1'");
    Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey='U1'");
    Show();
    ASSERT_EQ(Session().GetCurrentCCKey(), u"U1");
    EXPECT_EQ(Nodes().Count(), 2);
    window_.ClickTab(2);
    EXPECT_EQ(Nodes().Count(), 1);
    EXPECT_EQ(Nodes().Node_Key(1), u"A");
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CurrentCCKey FROM CCInfos").AsText(), unit_);
    EXPECT_EQ(window_.values.Percent, u"控制涨幅：±0%");
    window_.ClickTab(1);
    EXPECT_EQ(window_.values.Percent, u"控制涨幅：±3%");
    EXPECT_FALSE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
}

TEST_F(SessionRowsTest, StatusValuesShowTheUnitsTotals) {
    Conn().Execute(
        u"UPDATE CCMain SET CCTaxRate=9, CCTax0=12.3, CCTax1=0.2, BillTotal0=1000, BillTotal1=234.5, "
        u"CCPercent=5");
    Show();
    EXPECT_EQ(window_.values, (StatusValues{u"税金(9%)：12.5元", u"调差总价：1234.5元", u"控制涨幅：±5%",
                                            u"信息价：<未设置>"}));
    Conn().Execute(
        u"UPDATE CCMain SET CCTaxRate=12.5, CCInfoPricePeriod='2024年3月', CCInfoPriceArea='北京'");
    Session().SetValueProc();
    EXPECT_EQ(window_.values.Tax, u"税金(12.5%)：12.5元");
    EXPECT_EQ(window_.values.InfoPrice, u"信息价：2024年3月,北京");
}

TEST_F(SessionRowsTest, AddingRowsAppendsNumberedEmptyRowsInOneStep) {
    AddRows({{u"A", 1.0, 1.0, 1.0, u""}});
    Conn().Execute(u"UPDATE CCPrices SET SortedNo=10");
    Show();
    window_.number = 2.5; // halves to even: 2 rows
    Session().AddRowsProc();
    window_.number = 1.0;
    Session().AddRowsProc();
    ASSERT_EQ(Nodes().Count(), 4);
    EXPECT_EQ(Nodes().Node_OrderNo(2), 11);
    EXPECT_EQ(Nodes().Node_OrderNo(4), 13);
    EXPECT_EQ(Nodes().GetSelectedNodeIndex(), 4); // the first row of the last batch
    db::Recordset rows = Conn().OpenRecordset(u"SELECT RecordKey, SortedNo, BudgetPrice FROM CCPrices "
                                              u"WHERE CCKey=? ORDER BY SortedNo",
                                              {unit_});
    for (int32_t i = 1; i <= 4; ++i, rows.MoveNext()) {
        ASSERT_FALSE(rows.Eof());
        EXPECT_EQ(rows.Item(0).Value().AsText(), Nodes().Node_Key(i));
        EXPECT_EQ(rows.Item(1).Value().AsLong(), Nodes().Node_OrderNo(i));
    }
    EXPECT_EQ(Nodes().Node_Key(2).size(), 32u);
    EXPECT_TRUE(Session().IsDirty());

    // Cancelling the dialog or answering 0 adds nothing.
    Session().SetIsDirty(false);
    for (std::optional<double> answer : {std::optional<double>(), std::optional<double>(0.0)}) {
        window_.number = answer;
        Session().AddRowsProc();
    }
    EXPECT_EQ(Nodes().Count(), 4);
    EXPECT_FALSE(Session().IsDirty());
}

// A failing insert rolls the batch back and shows the stored rows again.
TEST_F(SessionRowsTest, AFailedBatchLeavesNoRowsBehind) {
    AddRows({{u"A", 1.0, 1.0, 1.0, u""}});
    Show();
    Conn().Execute(u"CREATE TRIGGER full BEFORE INSERT ON CCPrices WHEN (SELECT COUNT(*) FROM CCPrices) >= 3 "
                   u"BEGIN SELECT RAISE(ABORT, 'no room'); END");
    window_.number = 5;
    Session().AddRowsProc();
    EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[frmMain AddRowsProc]"));
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices").AsLong(), 1);
    EXPECT_EQ(Nodes().Count(), 1);
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
}

TEST_F(SessionRowsTest, RefreshRecomputesEveryRowOrOnlyRefillsTheGrid) {
    Conn().Execute(u"UPDATE CCMain SET CCPercent=5");
    AddRows({{u"A", 10.0, 100.0, 112.0, u""}, {u"B", 2.0, 0.0, 3.0, u""}});
    Show();
    EXPECT_EQ(Cell(1, u"Percent"), u"");
    Conn().Execute(u"UPDATE CCPrices SET Unit='kg'");
    Session().RefreshProc(true);
    EXPECT_EQ(Cell(1, u"Unit"), u"kg");
    EXPECT_EQ(Stored(u"A", u"BillDelta").AsDouble(), 0); // nothing written
    Session().RefreshProc();
    EXPECT_EQ(Cell(1, u"Percent"), u"+12");
    EXPECT_EQ(Cell(1, u"BillDelta"), u"70");
    EXPECT_EQ(Cell(2, u"Percent"), u"+∞");
    EXPECT_EQ(Stored(u"B", u"BillDelta").AsDouble(), 6);
}

TEST(MessageServiceTest, TheErrorBoxNamesNumberDescriptionAndModule) {
    test::FakeWindow w;
    w.pointer = MousePointer::Busy;
    w.ShowError(base::ErrorInfo(-2147221504, u"坏了", u"db.Connection"), u"frmMain SaveProc");
    ASSERT_EQ(w.shown.size(), 1u);
    EXPECT_EQ(w.shown[0].title, u"Error[frmMain SaveProc]");
    EXPECT_EQ(w.shown[0].prompt, u"代码： -2147221504\r\n描述： 坏了\r\n模块： db.Connection");
    EXPECT_EQ(w.shown[0].icon, IconStyle::Alert);
    EXPECT_EQ(w.shown[0].buttons, ButtonStyle::Ok);
    EXPECT_EQ(w.pointer, MousePointer::Normal);
}

// A box that could not be shown (it answers nothing) leaves the error on standard error, in one line.
TEST(MessageServiceTest, AnErrorWhoseBoxCannotBeShownGoesToStandardError) {
    for (const bool shown : {false, true}) {
        test::FakeWindow w;
        w.answers.push_back(shown ? MessageResult::First : int16_t{0});
        testing::internal::CaptureStderr();
        w.ShowError(base::ErrorInfo(13, u"文件已损坏", u"ProjectStore"), u"frmMain OpenProc");
        const std::string written = testing::internal::GetCapturedStderr();
        if (shown) {
            EXPECT_EQ(written, "");
            continue;
        }
        EXPECT_EQ(written,
                  "ferlan: Error[frmMain OpenProc]: 代码： 13; 描述： 文件已损坏; 模块： ProjectStore\n");
    }
}

} // namespace
} // namespace ferlan
