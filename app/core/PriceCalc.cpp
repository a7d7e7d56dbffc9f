#include "app/core/PriceCalc.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <cmath>
#include <vector>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/db/Callbacks.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"

namespace ferlan {

double RoundMoney(double value) {
    return base::RoundHalfEven(value, 2) + 0.0;
}

PriceResults ComputePriceRow(const PriceInputs& row, double band) {
    const double Q = row.Quantities;
    const double B = row.BudgetPrice;
    const double C = row.CurrentPrice;
    const double K = band;
    PriceResults r;
    if (B == 0) {
        if (C == 0) {
            r.Percent = 0;
            r.Outside = false;
        } else {
            r.Percent = C > 0 ? PercentPlusInfinity : PercentMinusInfinity;
            r.Outside = true;
        }
    } else {
        r.Percent = RoundMoney(((C - B) / B) * 100);
        r.Outside = std::fabs(K) < std::fabs(r.Percent);
    }
    r.CalcDelta = RoundMoney((C - B) * Q);
    if (r.Outside) {
        const double s = C > B ? 1.0 : -1.0;
        r.CtrlDelta = RoundMoney(((B * K) * s / 100) * Q);
        r.BillDelta = RoundMoney(r.CalcDelta - r.CtrlDelta);
    } else {
        r.CtrlDelta = 0;
        r.BillDelta = 0;
    }
    // Values beyond the range of a double overflow on the way (an infinite or
    // undefined result): the call fails rather than store a result that is no number.
    for (double v : {r.Percent, r.CalcDelta, r.CtrlDelta, r.BillDelta})
        if (!std::isfinite(v))
            throw base::ErrorInfo(base::Err::Overflow, u"Overflow", u"CalcPriceRow");
    return r;
}

double AsStoredNumber(double value) {
    // A value that is the double nearest to k / 100 for |k| < 10^15 (every
    // rounded money result) has a 15-digit text of exactly k / 100, which
    // reads back as the value itself: no text is needed for it.
    if (std::fabs(value) < 1e13) {
        const double k = std::nearbyint(value * 100);
        if (k / 100 == value && (value != 0 || !std::signbit(value)))
            return value;
    }
    return base::CDbl(base::CStr(value));
}

void CalcPriceRow(db::Connection& conn, std::u16string_view RecordKey, double band) {
    db::Recordset rs = conn.OpenRecordset(
        u"SELECT rowid, Quantities, BudgetPrice, CurrentPrice FROM CCPrices WHERE RecordKey=? LIMIT 1",
        {db::Value(RecordKey)});
    if (rs.Eof())
        throw base::ErrorInfo(db::Err::NoCurrentRow, u"No price row has this key", u"CalcPriceRow");
    const PriceInputs in{rs.Item(1).Value().AsDouble(), rs.Item(2).Value().AsDouble(),
                         rs.Item(3).Value().AsDouble()};
    const PriceResults r = ComputePriceRow(in, band);
    conn.Execute(u"UPDATE CCPrices SET Percent=?, CalcDelta=?, CtrlDelta=?, BillDelta=? WHERE rowid=?",
                 {AsStoredNumber(r.Percent), AsStoredNumber(r.CalcDelta), AsStoredNumber(r.CtrlDelta),
                  AsStoredNumber(r.BillDelta), rs.Item(0).Value()});
}

PriceFields::PriceFields(const db::Recordset& rs)
    : Quantities(rs.Item(u"Quantities").Index()), BudgetPrice(rs.Item(u"BudgetPrice").Index()),
      CurrentPrice(rs.Item(u"CurrentPrice").Index()), Percent(rs.Item(u"Percent").Index()),
      CalcDelta(rs.Item(u"CalcDelta").Index()), CtrlDelta(rs.Item(u"CtrlDelta").Index()),
      BillDelta(rs.Item(u"BillDelta").Index()) {}

void CalcPriceRecord(db::Recordset& rs, double band) {
    CalcPriceRecord(rs, band, PriceFields(rs));
}

void CalcPriceRecord(db::Recordset& rs, double band, const PriceFields& f) {
    const PriceInputs in{rs.Item(f.Quantities).Value().AsDouble(), rs.Item(f.BudgetPrice).Value().AsDouble(),
                         rs.Item(f.CurrentPrice).Value().AsDouble()};
    const PriceResults r = ComputePriceRow(in, band);
    rs.Item(f.Percent).SetValue(r.Percent);
    rs.Item(f.CalcDelta).SetValue(r.CalcDelta);
    rs.Item(f.CtrlDelta).SetValue(r.CtrlDelta);
    rs.Item(f.BillDelta).SetValue(r.BillDelta);
}

namespace {

constexpr const char16_t* PriceResultName = u"FerlanPriceResult";

// The statement that stores every row's results at once, through the SQL
// function below, when the connection has it.
const std::u16string UnitPricesSql = std::u16string(u"UPDATE CCPrices SET ") + u"Percent=" + PriceResultName +
                                     u"(0, Quantities, BudgetPrice, CurrentPrice, ?1), CalcDelta=" +
                                     PriceResultName +
                                     u"(1, Quantities, BudgetPrice, CurrentPrice, ?1), CtrlDelta=" +
                                     PriceResultName +
                                     u"(2, Quantities, BudgetPrice, CurrentPrice, ?1), BillDelta=" +
                                     PriceResultName + u"(3, Quantities, BudgetPrice, CurrentPrice, ?1) "
                                                       u"WHERE CCKey=?2";

// FerlanPriceResult(which, Q, B, C, band): result `which` of ComputePriceRow
// (0 Percent, 1 CalcDelta, 2 CtrlDelta, 3 BillDelta) for the row's values
// read as a record set reads them. The engine asks for the four results of a
// row one after the other, so the row is computed once for them. A row that
// cannot be computed fails the statement.
class PriceResultFunction final : public db::iFunction {
public:
    std::u16string DefinedNames() override { return PriceResultName; }
    void Callback(int, int ParamCount, db::UDF& udf) override {
        if (ParamCount != 5) {
            udf.SetResultError(u"FerlanPriceResult takes five values");
            return;
        }
        const PriceInputs in{udf.ArgValue(2).AsDouble(), udf.ArgValue(3).AsDouble(), udf.ArgValue(4).AsDouble()};
        const double band = udf.ArgValue(5).AsDouble();
        const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
        if (!last_ || bits(in.Quantities) != bits(lastIn_.Quantities) ||
            bits(in.BudgetPrice) != bits(lastIn_.BudgetPrice) ||
            bits(in.CurrentPrice) != bits(lastIn_.CurrentPrice) || bits(band) != bits(lastBand_)) {
            last_.reset();
            const PriceResults r = ComputePriceRow(in, band);
            lastIn_ = in;
            lastBand_ = band;
            last_ = r;
        }
        const double results[] = {last_->Percent, last_->CalcDelta, last_->CtrlDelta, last_->BillDelta};
        const int64_t which = udf.ArgValue(1).AsLong();
        if (which < 0 || which > 3)
            udf.SetResultError(u"FerlanPriceResult has four results");
        else
            udf.SetResultDouble(results[which]);
    }

private:
    std::optional<PriceResults> last_;
    PriceInputs lastIn_;
    double lastBand_ = 0;
};

// The unit's rows read, computed and written one statement per row: the
// results bit for bit those of the one statement, and the error of a row
// that cannot be computed raised before anything is written.
int32_t CalcUnitPricesRowByRow(db::Connection& conn, std::u16string_view CCKey, double band) {
    struct Computed {
        int64_t rowid;
        PriceResults results;
    };
    // Every row is computed before anything is written, so a row that fails
    // leaves the unit as it was.
    std::vector<Computed> rows;
    {
        db::PreparedStatement read = conn.PrepareStatement(
            u"SELECT rowid, Quantities, BudgetPrice, CurrentPrice FROM CCPrices WHERE CCKey=?");
        read.Bind(1, db::Value(CCKey));
        while (read.Step()) {
            const PriceInputs in{read.Column(1).AsDouble(), read.Column(2).AsDouble(),
                                 read.Column(3).AsDouble()};
            rows.push_back({read.Column(0).AsLong(), ComputePriceRow(in, band)});
        }
    }
    // In table order the updates walk the table's pages one after the other.
    std::sort(rows.begin(), rows.end(),
              [](const Computed& a, const Computed& b) { return a.rowid < b.rowid; });
    db::Transaction transaction(conn);
    db::PreparedStatement write = conn.PrepareStatement(
        u"UPDATE CCPrices SET Percent=?, CalcDelta=?, CtrlDelta=?, BillDelta=? WHERE rowid=?");
    for (const Computed& row : rows) {
        write.Bind(1, row.results.Percent);
        write.Bind(2, row.results.CalcDelta);
        write.Bind(3, row.results.CtrlDelta);
        write.Bind(4, row.results.BillDelta);
        write.Bind(5, static_cast<long long>(row.rowid));
        write.Execute();
    }
    transaction.Commit();
    return static_cast<int32_t>(rows.size());
}

} // namespace

void AddPriceFunctions(db::Connection& conn) {
    conn.AddUserFunctions(std::make_shared<PriceResultFunction>());
}

int32_t CalcUnitPrices(db::Connection& conn, std::u16string_view CCKey, double band) {
    // One statement computes and writes every row inside the engine. It is
    // all or nothing: when a row cannot be computed it writes nothing, and
    // the row-by-row way then raises that row's error. A connection without
    // the function takes the row-by-row way from the start.
    std::optional<db::PreparedStatement> update;
    try {
        update.emplace(conn.PrepareStatement(UnitPricesSql));
    } catch (const base::ErrorInfo&) {
        return CalcUnitPricesRowByRow(conn, CCKey, band);
    }
    int64_t changed = 0;
    try {
        db::Transaction transaction(conn);
        changed = update->Execute({band, CCKey});
        transaction.Commit();
    } catch (const base::ErrorInfo&) {
        return CalcUnitPricesRowByRow(conn, CCKey, band);
    }
    return static_cast<int32_t>(changed);
}

} // namespace ferlan
