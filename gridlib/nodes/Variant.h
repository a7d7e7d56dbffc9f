// The loosely typed value that nodes and columns keep for their callers
// (`Tag`, `ImageIndex`, a column's `Parameter`).
//
// A value is empty, null, a 16-bit or 32-bit integer, a double, a date, a
// boolean or a text. The node store only copies it; the few places that read it
// ask whether it is numeric and turn it into text.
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

using Variant =
    std::variant<std::monostate, VariantNull, int16_t, int32_t, double, VariantDate, bool, std::u16string>;

bool IsEmpty(const Variant& v);
// True for the integer, double, date and boolean kinds.
bool IsNumericVariant(const Variant& v);
double VariantToDouble(const Variant& v);
// Text form: numbers in the general number form, booleans "True"/"False",
// empty and null as empty text.
std::u16string VariantToText(const Variant& v);

} // namespace tavorin
