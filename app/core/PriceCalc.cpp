#include "app/core/PriceCalc.h"

#include <cmath>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Recordset.h"

namespace ferlan {

namespace {

// Two decimals, halves to even; a negative zero is stored as 0.
double Round2(double value) {
    return base::RoundHalfEven(value, 2) + 0.0;
}

} // namespace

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
        r.Percent = Round2(((C - B) / B) * 100);
        r.Outside = std::fabs(K) < std::fabs(r.Percent);
    }
    r.CalcDelta = Round2((C - B) * Q);
    if (r.Outside) {
        const double s = C > B ? 1.0 : -1.0;
        r.CtrlDelta = Round2(((B * K) * s / 100) * Q);
        r.BillDelta = Round2(r.CalcDelta - r.CtrlDelta);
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

namespace {

// The value as the general number form would write it (15 significant digits).
double AsStored(double value) {
    return base::CDbl(base::CStr(value));
}

} // namespace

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
                 {AsStored(r.Percent), AsStored(r.CalcDelta), AsStored(r.CtrlDelta), AsStored(r.BillDelta),
                  rs.Item(0).Value()});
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

} // namespace ferlan
