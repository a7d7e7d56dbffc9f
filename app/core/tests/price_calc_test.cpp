#include "app/core/PriceCalc.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>

#include "app/core/ProjectStore.h"
#include "app/core/tests/CoreFixture.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"

namespace ferlan {
namespace {

struct Case {
    const char* name;
    double Q, B, C, K;
    double P, D, T, L;
    bool outside;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    // Q 10, B 100, band 5.
    {"above_band", 10, 100, 112, 5, 12, 120, 50, 70, true},
    {"below_band", 10, 100, 90, 5, -10, -100, -50, -50, true},
    {"inside_band", 10, 100, 104, 5, 4, 40, 0, 0, false},
    {"exactly_at_band_is_inside", 10, 100, 105, 5, 5, 50, 0, 0, false},
    {"exactly_at_band_below", 10, 100, 95, 5, -5, -50, 0, 0, false},
    // Zero budget price.
    {"zero_budget_zero_price", 1, 0, 0, 5, 0, 0, 0, 0, false},
    {"zero_budget_positive_price", 2, 0, 3, 5, 88888888, 6, 0, 6, true},
    {"zero_budget_negative_price", 2, 0, -3, 5, -88888888, -6, 0, -6, true},
    // The band is compared with the rounded percentage: 1/3 is 33.33.
    {"rounded_percent_at_band", 3, 3, 4, 33.33, 33.33, 3, 0, 0, false},
    {"rounded_percent_over_band", 3, 3, 4, 33.32, 33.33, 3, 3, 0, true},
    // Halves to even at two decimals.
    {"difference_0_125_rounds_down", 0.125, 10, 11, 50, 10, 0.12, 0, 0, false},
    {"difference_0_375_rounds_up", 0.375, 10, 11, 50, 10, 0.38, 0, 0, false},
    {"shares_round_half_even", 0.125, 1, 2, 5, 100, 0.12, 0.01, 0.11, true},
    // A band of 0: every change is outside it.
    {"zero_band", 4, 50, 51, 0, 2, 4, 0, 4, true},
    {"share_of_budget_not_of_price", 10, 80, 100, 5, 25, 200, 40, 160, true},
    {"no_change", 7, 20, 20, 0, 0, 0, 0, 0, false},
    {"zero_quantity", 0, 100, 90, 5, -10, 0, 0, 0, true},
};

class PriceCalcTest : public ::testing::TestWithParam<Case> {};

TEST_P(PriceCalcTest, ComputesTheFourResults) {
    const Case& c = GetParam();
    const PriceResults r = ComputePriceRow({c.Q, c.B, c.C}, c.K);
    EXPECT_EQ(r.Percent, c.P);
    EXPECT_EQ(r.CalcDelta, c.D);
    EXPECT_EQ(r.CtrlDelta, c.T);
    EXPECT_EQ(r.BillDelta, c.L);
    EXPECT_EQ(r.Outside, c.outside);
    // Stored results are plain numbers: no negative zero reaches a cell.
    for (double v : {r.Percent, r.CalcDelta, r.CtrlDelta, r.BillDelta}) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_FALSE(v == 0 && std::signbit(v));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PriceCalcTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers that overflow a double on the way fail the computation: no infinite
// or undefined value reaches a stored result.
TEST(PriceCalcOverflowTest, ResultsBeyondTheRangeOfADoubleFail) {
    struct Overflow {
        const char* name;
        double Q, B, C, K;
    };
    const Overflow cases[] = {
        {"difference_overflows", 1e308, 100, 1e308, 5},               // D and T infinite, L undefined
        {"percent_overflows", 1, 1e-300, 1e300, 5},                   // P infinite
        {"zero_quantity_times_infinite_change", 0, -1e308, 1e308, 5}, // C - B infinite, times 0
    };
    for (const Overflow& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ComputePriceRow({c.Q, c.B, c.C}, c.K);
            ADD_FAILURE() << "no failure";
        } catch (const base::ErrorInfo& e) {
            EXPECT_EQ(e.Number(), base::Err::Overflow);
        }
    }
}

// The stored number of a value is what its 15-digit text reads back as, for
// money results (which skip the text) and for every other double alike.
TEST(AsStoredNumberTest, AgreesWithTheTextRoundTrip) {
    const auto same = [](double v) {
        const double text = base::CDbl(base::CStr(v));
        EXPECT_EQ(std::bit_cast<uint64_t>(AsStoredNumber(v)), std::bit_cast<uint64_t>(text)) << v;
    };
    const double cases[] = {0.0,    -0.0,   0.01,   -0.01,  0.1 + 0.2,         1.005,  2.675,
                            123.45, -99.99, 1e-5,   1.5e-7, 88888888.0,        -88888888.0,
                            9999999999999.99,   1e13,   -1e13 + 0.01, 1234567890123.45,
                            1e15,   1e300,  5e-324, 1.0 / 3, std::nextafter(0.07, 1.0)};
    for (double v : cases)
        same(v);
    std::mt19937_64 random(46);
    std::uniform_int_distribution<int64_t> cents(-999999999999999, 999999999999999);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        const double money = static_cast<double>(cents(random)) / 100;
        same(money);
        same(std::nextafter(money, 1e300));
        same(std::nextafter(money, -1e300));
        same(RoundMoney(any(random) * any(random)));
        same(any(random));
    }
}

// `special` on the rows `every` divides, `otherwise` on the others. Not inlined:
// g++ 12 at -O2 takes a value chosen by a condition for a variant that may be
// uninitialised (-Wmaybe-uninitialized).
[[gnu::noinline]] db::Value OnEvery(int row, int every, const db::Value& special,
                                    const db::Value& otherwise) {
    return row % every == 0 ? special : otherwise;
}

// The two entry points on a working database.
class PriceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = test::DatabaseFromSql("model.sql");
        store_.emplace(model_, u"qaph5827");
        store_->CreateNew();
        unit_ = conn().ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
    }
    db::Connection& conn() { return store_->DataConn(); }
    void AddRow(const std::u16string& key, const db::Value& q, const db::Value& b, const db::Value& c) {
        conn().Execute(u"INSERT INTO CCPrices (CCKey, RecordKey, Quantities, BudgetPrice, CurrentPrice) "
                       u"VALUES (?, ?, ?, ?, ?)",
                       {unit_, key, q, b, c});
    }
    std::vector<double> Results(const std::u16string& key) {
        db::Recordset rs = conn().OpenRecordset(
            u"SELECT Percent, CalcDelta, CtrlDelta, BillDelta FROM CCPrices WHERE RecordKey=?", {key});
        std::vector<double> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(rs.Item(i).Value().AsDouble());
        return out;
    }
    db::Connection model_;
    std::optional<ProjectStore> store_;
    std::u16string unit_;
};

TEST_F(PriceStoreTest, CalcPriceRowStoresTheResultsOfThatRowOnly) {
    AddRow(u"A'1", 10.0, 100.0, 112.0);
    AddRow(u"B", 10.0, 100.0, 90.0);
    CalcPriceRow(conn(), u"A'1", 5);
    EXPECT_EQ(Results(u"A'1"), (std::vector<double>{12, 120, 50, 70}));
    EXPECT_EQ(Results(u"B"), (std::vector<double>{0, 0, 0, 0}));
    // The values are stored as numbers.
    EXPECT_EQ(
        conn().ExecuteScalar(u"SELECT typeof(BillDelta) FROM CCPrices WHERE RecordKey=?", {u"A'1"}).AsText(),
        u"real");
}

// Rows made elsewhere may hold NULL or numeric text: NULL counts 0; text that
// is no number fails the call and changes nothing.
TEST_F(PriceStoreTest, NullCountsZeroAndTextThatIsNoNumberFails) {
    AddRow(u"N", db::Value(), db::Value(), 3.0);
    AddRow(u"T", u"2", u"0", u"-3");
    AddRow(u"X", u"abc", 1.0, 1.0);
    CalcPriceRow(conn(), u"N", 5);
    EXPECT_EQ(Results(u"N"), (std::vector<double>{88888888, 0, 0, 0}));
    CalcPriceRow(conn(), u"T", 5);
    EXPECT_EQ(Results(u"T"), (std::vector<double>{-88888888, -6, 0, -6}));
    EXPECT_THROW(CalcPriceRow(conn(), u"X", 5), base::ErrorInfo);
    EXPECT_EQ(Results(u"X"), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_THROW(CalcPriceRow(conn(), u"missing", 5), base::ErrorInfo);
    // A quantity that overflows the difference fails both entry points and writes nothing.
    AddRow(u"O", 1e308, 100.0, 1e308);
    EXPECT_THROW(CalcPriceRow(conn(), u"O", 5), base::ErrorInfo);
    db::Recordset rs = conn().OpenRecordset(u"SELECT * FROM CCPrices WHERE RecordKey=?", {u"O"});
    EXPECT_THROW(CalcPriceRecord(rs, 5), base::ErrorInfo);
    rs.Update();
    EXPECT_EQ(Results(u"O"), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE BillDelta IS NULL").AsLong(), 0);
}

TEST_F(PriceStoreTest, CalcPriceRecordSetsTheFieldsForTheCallerToWrite) {
    AddRow(u"A", 10.0, 100.0, 112.0);
    AddRow(u"B", 10.0, 100.0, 104.0);
    AddRow(u"C", 2.0, 0.0, 3.0);
    db::Recordset rs =
        conn().OpenRecordset(u"SELECT * FROM CCPrices WHERE CCKey=? ORDER BY SortedNo, OrderNo", {unit_});
    for (; !rs.Eof(); rs.MoveNext())
        CalcPriceRecord(rs, 5);
    EXPECT_EQ(Results(u"A"), (std::vector<double>{0, 0, 0, 0})); // nothing written yet
    rs.Update();
    EXPECT_EQ(Results(u"A"), (std::vector<double>{12, 120, 50, 70}));
    EXPECT_EQ(Results(u"B"), (std::vector<double>{4, 40, 0, 0}));
    EXPECT_EQ(Results(u"C"), (std::vector<double>{88888888, 6, 0, 6}));
}

// The whole unit at once stores what the record set walk and its Update
// store, bit for bit, and leaves the other units alone.
TEST_F(PriceStoreTest, CalcUnitPricesStoresWhatTheRecordSetStores) {
    std::mt19937 random(20240501);
    auto money = [&](int scale) { return static_cast<double>(random() % 200000) / scale - 300; };
    for (int i = 0; i < 400; ++i) {
        const std::u16string key = u"R" + base::CStr(static_cast<int64_t>(i));
        const double randomQ = money(1000), randomB = money(100), randomC = money(100);
        const db::Value q = OnEvery(i, 31, 0.125,                          // halves
                                    OnEvery(i, 23, db::Value(), randomQ)); // no quantity counts 0
        const db::Value b = OnEvery(i, 17, 0.0, randomB);                  // an infinite percentage, or none
        const db::Value c = OnEvery(i, 29, db::Value(u"12.5"), randomC);   // numeric text from elsewhere
        AddRow(key, q, b, c);
    }
    conn().Execute(u"INSERT INTO CCPrices (CCKey, RecordKey, Quantities, BudgetPrice, CurrentPrice) "
                   u"VALUES ('other', 'O', 1, 1, 2)");
    db::Connection viaRecordset = conn().CopyDatabase(u":memory:", u"");
    db::Connection viaUnit = conn().CopyDatabase(u":memory:", u"");
    const double band = 7.5;
    {
        db::Recordset rs = viaRecordset.OpenRecordset(
            u"SELECT * FROM CCPrices WHERE CCKey=? ORDER BY SortedNo, OrderNo", {unit_});
        for (; !rs.Eof(); rs.MoveNext())
            CalcPriceRecord(rs, band);
        rs.Update();
    }
    EXPECT_EQ(CalcUnitPrices(viaUnit, unit_, band), 400);

    auto results = [](db::Connection& c) {
        std::vector<std::pair<std::u16string, uint64_t>> out;
        db::Recordset rs =
            c.OpenRecordset(u"SELECT RecordKey, typeof(Percent), Percent, CalcDelta, CtrlDelta, "
                            u"BillDelta FROM CCPrices ORDER BY rowid");
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 2; i < 6; ++i)
                out.emplace_back(rs.Item(0).Value().AsText() + rs.Item(1).Value().AsText(),
                                 std::bit_cast<uint64_t>(rs.Item(i).Value().AsDouble()));
        return out;
    };
    const auto expected = results(viaRecordset);
    EXPECT_EQ(results(viaUnit), expected);
    EXPECT_EQ(viaUnit.ExecuteScalar(u"SELECT BillDelta FROM CCPrices WHERE RecordKey='O'").AsDouble(), 0);
    EXPECT_EQ(viaUnit.TransactionDepth(), 0);

    // A row that cannot be computed fails the call before anything is written.
    viaUnit.Execute(
        u"UPDATE CCPrices SET Quantities=1, BudgetPrice=100, CurrentPrice=200 WHERE RecordKey='R1'");
    viaUnit.Execute(u"UPDATE CCPrices SET Quantities='abc' WHERE RecordKey='R2'");
    EXPECT_THROW(CalcUnitPrices(viaUnit, unit_, band), base::ErrorInfo);
    EXPECT_NE(viaUnit.ExecuteScalar(u"SELECT Percent FROM CCPrices WHERE RecordKey='R1'").AsDouble(), 100);
}

// The one statement through the engine's function stores what the row-by-row
// way stores, bit for bit, and a row that cannot be computed still leaves the
// unit as it was, inside a caller's transaction too, with the same error.
TEST_F(PriceStoreTest, CalcUnitPricesInOneStatementStoresWhatRowByRowStores) {
    std::mt19937 random(46);
    auto money = [&](int scale) { return static_cast<double>(random() % 200000) / scale - 300; };
    for (int i = 0; i < 300; ++i) {
        const double randomQ = money(1000), randomB = money(100), randomC = money(100);
        const db::Value q = OnEvery(i, 31, 0.125, OnEvery(i, 23, db::Value(), randomQ));
        const db::Value b = OnEvery(i, 17, 0.0, randomB);
        const db::Value c = OnEvery(i, 29, db::Value(u"12.5"), OnEvery(i, 37, 7ll, randomC));
        AddRow(u"R" + base::CStr(static_cast<int64_t>(i)), q, b, c);
    }
    db::Connection rowByRow = conn().CopyDatabase(u":memory:", u"");
    db::Connection oneStatement = conn().CopyDatabase(u":memory:", u"");
    AddPriceFunctions(oneStatement);
    const double band = 7.5;
    EXPECT_EQ(CalcUnitPrices(rowByRow, unit_, band), 300);
    EXPECT_EQ(CalcUnitPrices(oneStatement, unit_, band), 300);
    const auto results = [](db::Connection& c) {
        std::vector<std::pair<std::u16string, uint64_t>> out;
        for (db::Recordset rs = c.OpenRecordset(u"SELECT RecordKey, typeof(Percent) || typeof(BillDelta), Percent, "
                                                u"CalcDelta, CtrlDelta, BillDelta FROM CCPrices ORDER BY rowid");
             !rs.Eof(); rs.MoveNext())
            for (int i = 2; i < 6; ++i)
                out.emplace_back(rs.Item(0).Value().AsText() + rs.Item(1).Value().AsText(),
                                 std::bit_cast<uint64_t>(rs.Item(i).Value().AsDouble()));
        return out;
    };
    EXPECT_EQ(results(oneStatement), results(rowByRow));

    // The failing row comes after rows that the statement has already written.
    for (db::Connection* c : {&rowByRow, &oneStatement}) {
        c->Execute(u"UPDATE CCPrices SET Quantities=1, BudgetPrice=100, CurrentPrice=200 WHERE RecordKey='R1'");
        c->Execute(u"UPDATE CCPrices SET Quantities=1e308, BudgetPrice=100, CurrentPrice=1e308 "
                   u"WHERE RecordKey='R250'");
    }
    const auto failure = [&](db::Connection& c) {
        try {
            CalcUnitPrices(c, unit_, band);
        } catch (const base::ErrorInfo& e) {
            return e.Number();
        }
        return 0;
    };
    db::Transaction outer(oneStatement);
    EXPECT_EQ(failure(oneStatement), failure(rowByRow));
    EXPECT_NE(failure(rowByRow), 0);
    EXPECT_EQ(oneStatement.TransactionDepth(), 1);
    outer.Commit();
    EXPECT_EQ(results(oneStatement), results(rowByRow));
    EXPECT_NE(oneStatement.ExecuteScalar(u"SELECT Percent FROM CCPrices WHERE RecordKey='R1'").AsDouble(), 100);
}

} // namespace
} // namespace ferlan
