// The price-difference arithmetic of one price row.
//
// From a row's quantity Q, budget price B and current price C and its unit's
// band K (a percentage), `ComputePriceRow` gives the percentage change, the
// computed difference, the band's share and the billed part. Every result is
// rounded to two decimals with halves to even; a zero budget price with a
// non-zero price gives the infinity marker as percentage.
//
// `CalcPriceRow` and `CalcPriceRecord` are the two ways the program stores
// those results: by row key on a connection, or into the current record of an
// open `CCPrices` record set. `CalcUnitPrices` stores them for every row of a
// unit at once, with the same results as `CalcPriceRecord` over the unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db {
class Connection;
class Recordset;
} // namespace db

namespace ferlan {

// `Percent` of a row whose budget price is 0 and whose price is not:
// +∞ and -∞ in the grid.
inline constexpr double PercentPlusInfinity = 88888888.0;
inline constexpr double PercentMinusInfinity = -88888888.0;
// `DH` of a row without a code, shown as "-".
inline constexpr double NoCodeDH = -666666.0;

struct PriceInputs {
    double Quantities = 0;   // Q
    double BudgetPrice = 0;  // B
    double CurrentPrice = 0; // C
};

struct PriceResults {
    double Percent = 0;
    double CalcDelta = 0;
    double CtrlDelta = 0;
    double BillDelta = 0;
    bool Outside = false; // the percentage lies beyond the band
};

// A money value rounded to two decimals, halves to even, as every stored
// result and total is; a negative zero becomes 0.
double RoundMoney(double value);

// The number a stored value reads back as when it is written in the general
// number form (15 significant digits), as the program writes its results.
double AsStoredNumber(double value);

// The pure computation; `band` is the unit's `CCPercent`. ErrorInfo(Overflow)
// when a result would not be a finite number.
PriceResults ComputePriceRow(const PriceInputs& row, double band);

// Reads Q, B and C of the first `CCPrices` row with that key, computes and
// stores the four results in that row with one statement. ErrorInfo when no
// row has the key or a value is not a number.
void CalcPriceRow(db::Connection& conn, std::u16string_view RecordKey, double band);

// The same on the current record of an open, writable `CCPrices` record set:
// sets `Percent`, `CalcDelta`, `CtrlDelta`, `BillDelta` in this order; the
// caller moves on and writes the record set back.
void CalcPriceRecord(db::Recordset& rs, double band);

// The positions of the seven fields the computation uses, found once for a
// record set; a walk over many rows passes them to skip the name lookups.
struct PriceFields {
    explicit PriceFields(const db::Recordset& rs);
    int Quantities, BudgetPrice, CurrentPrice, Percent, CalcDelta, CtrlDelta, BillDelta;
};
void CalcPriceRecord(db::Recordset& rs, double band, const PriceFields& fields);

// Computes every `CCPrices` row of the unit and stores the four results of
// each, bit for bit what `CalcPriceRecord` over the unit's record set and its
// `Update` store, in one transaction through one prepared statement. When a
// row cannot be computed nothing is written and the call raises. Returns the
// number of rows.
int32_t CalcUnitPrices(db::Connection& conn, std::u16string_view CCKey, double band);

// Adds the SQL function through which `CalcUnitPrices` computes a whole unit
// in one statement; a connection without it is computed row by row, with
// the same stored results.
void AddPriceFunctions(db::Connection& conn);

} // namespace ferlan
