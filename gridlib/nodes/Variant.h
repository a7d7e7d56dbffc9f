// The loosely typed value that nodes, columns and report cells and pages keep
// for their callers (`Tag`, `ImageIndex`, a column's `Parameter`).
//
// A value is empty, null, a 16-bit or 32-bit integer, a double, a date, a
// boolean, a text, a single, a currency amount or a byte: the kinds that the
// report files store. The node store and the report document only copy it; the
// few places that read it ask whether it is numeric and turn it into text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tavorin {

struct VariantNull {
    bool operator==(const VariantNull&) const = default;
};
// An automation date (days from 1899-12-30) held in a variant.
struct VariantDate {
    double Value = 0;
    bool operator==(const VariantDate&) const = default;
};

// A currency amount: a 64-bit integer counting ten-thousandths.
struct VariantCurrency {
    int64_t Value = 0;
    bool operator==(const VariantCurrency&) const = default;
};

using Variant = std::variant<std::monostate, VariantNull, int16_t, int32_t, double, VariantDate, bool,
                             std::u16string, float, VariantCurrency, uint8_t>;

bool IsEmpty(const Variant& v);
// True for the integer, floating, currency, date and boolean kinds.
bool IsNumericVariant(const Variant& v);
double VariantToDouble(const Variant& v);
// Text form: numbers in the general number form, booleans "True"/"False",
// empty and null as empty text.
std::u16string VariantToText(const Variant& v);

} // namespace tavorin
