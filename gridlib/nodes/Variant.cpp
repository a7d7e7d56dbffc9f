/*
 * Tells the kinds of a Variant apart and converts its value to a double or to text. Each
 * conversion tries the alternatives one by one, and std::get_if matches the exact type only, so
 * the order of the tests does not affect the result. Kinds without a branch fall through to 0 or
 * to empty text.
 */
#include "gridlib/nodes/Variant.h"

#include "platform/base/Numbers.h"

namespace tavorin {

// Null is a separate alternative, so it does not count as empty.
bool IsEmpty(const Variant& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Text is not numeric here even if it holds digits, although VariantToDouble still converts it.
bool IsNumericVariant(const Variant& v) {
    return std::holds_alternative<int16_t>(v) || std::holds_alternative<int32_t>(v) ||
           std::holds_alternative<double>(v) || std::holds_alternative<VariantDate>(v) ||
           std::holds_alternative<bool>(v) || std::holds_alternative<float>(v) ||
           std::holds_alternative<VariantCurrency>(v) || std::holds_alternative<uint8_t>(v);
}

double VariantToDouble(const Variant& v) {
    if (auto p = std::get_if<int16_t>(&v))
        return *p;
    if (auto p = std::get_if<int32_t>(&v))
        return *p;
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<VariantDate>(&v))
        return p->Value;
    // True becomes -1, the automation value, not 1.
    if (auto p = std::get_if<bool>(&v))
        return *p ? -1.0 : 0.0;
    if (auto p = std::get_if<float>(&v))
        return *p;
    // The stored integer counts ten-thousandths: 12345 becomes 1.2345.
    if (auto p = std::get_if<VariantCurrency>(&v))
        return static_cast<double>(p->Value) / 10000.0;
    if (auto p = std::get_if<uint8_t>(&v))
        return *p;
    if (auto p = std::get_if<std::u16string>(&v))
        return base::Val(*p);
    return 0;
}

std::u16string VariantToText(const Variant& v) {
    if (auto p = std::get_if<std::u16string>(&v))
        return *p;
    if (auto p = std::get_if<bool>(&v))
        return *p ? u"True" : u"False";
    if (auto p = std::get_if<int16_t>(&v))
        return base::CStr(static_cast<int64_t>(*p));
    if (auto p = std::get_if<int32_t>(&v))
        return base::CStr(static_cast<int64_t>(*p));
    if (auto p = std::get_if<double>(&v))
        return base::CStr(*p);
    if (auto p = std::get_if<VariantDate>(&v))
        return base::CStr(p->Value);
    if (auto p = std::get_if<float>(&v))
        return base::CStrSingle(*p);
    if (auto p = std::get_if<VariantCurrency>(&v))
        return base::CStr(static_cast<double>(p->Value) / 10000.0);
    if (auto p = std::get_if<uint8_t>(&v))
        return base::CStr(static_cast<int64_t>(*p));
    return {};
}

} // namespace tavorin
