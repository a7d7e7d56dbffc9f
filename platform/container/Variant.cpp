#include "platform/container/Variant.h"

#include <cmath>

#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/container/Object.h"

namespace container {

namespace {

constexpr int32_t InvalidUseOfNull = 94;

// Being noreturn lets a lambda or function with a result type end in this call without a return
// statement.
[[noreturn]] void Mismatch() {
    throw base::ErrorInfo(base::Err::TypeMismatch, u"Type mismatch");
}
[[noreturn]] void NullUse() {
    throw base::ErrorInfo(InvalidUseOfNull, u"Invalid use of Null");
}
[[noreturn]] void Overflow() {
    throw base::ErrorInfo(base::Err::Overflow, u"Overflow");
}

// Joins several lambdas into one visitor for std::visit. An exact parameter type beats the const
// auto& catch-all, and the catch-all beats a numeric conversion. An alternative added to data_
// without its own lambda therefore lands in the catch-all instead of passing as, say, a double.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

// The tag is what separates Null from Empty. IsEmpty and IsNull test positions 0 and 1 in data_,
// so the order of its first two alternatives must stay.
Variant Variant::Null() {
    Variant v;
    v.data_ = NullTag{};
    return v;
}

// Fonts, pictures and other objects all reach the catch-all, so a pointer set to Nothing still
// reports Object.
VarType Variant::Type() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return VarType::Empty; },
                          [](const NullTag&) { return VarType::Null; },
                          [](bool) { return VarType::Boolean; },
                          [](int16_t) { return VarType::Integer; },
                          [](int32_t) { return VarType::Long; },
                          [](uint8_t) { return VarType::Byte; },
                          [](float) { return VarType::Single; },
                          [](double) { return VarType::Double; },
                          [](const Date&) { return VarType::Date; },
                          [](const std::u16string&) { return VarType::String; },
                          [](const ByteArray&) { return VarType::ByteArray; },
                          [](const auto&) { return VarType::Object; },
                      },
                      data_);
}

bool Variant::IsNumeric() const {
    switch (Type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return true;
    case VarType::String:
        return base::IsNumeric(std::get<std::u16string>(data_));
    default:
        return false;
    }
}

// Has no catch-all, because the three pointer kinds need different names. A null pointer answers
// "Nothing" here even though Type() says Object.
std::u16string Variant::TypeName() const {
    return std::visit(
        Overloaded{
            [](const std::monostate&) -> std::u16string { return u"Empty"; },
            [](const NullTag&) -> std::u16string { return u"Null"; },
            [](bool) -> std::u16string { return u"Boolean"; },
            [](int16_t) -> std::u16string { return u"Integer"; },
            [](int32_t) -> std::u16string { return u"Long"; },
            [](uint8_t) -> std::u16string { return u"Byte"; },
            [](float) -> std::u16string { return u"Single"; },
            [](double) -> std::u16string { return u"Double"; },
            [](const Date&) -> std::u16string { return u"Date"; },
            [](const std::u16string&) -> std::u16string { return u"String"; },
            [](const ByteArray&) -> std::u16string { return u"Byte()"; },
            [](const StdFontPtr& f) -> std::u16string { return f ? u"StdFont" : u"Nothing"; },
            [](const StdPicture& p) -> std::u16string { return p ? u"Picture" : u"Nothing"; },
            [](const std::shared_ptr<Object>& o) -> std::u16string { return o ? o->TypeName() : u"Nothing"; },
        },
        data_);
}

double Variant::ToDouble() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) -> double { return 0; },
                          [](const NullTag&) -> double { NullUse(); },
                          [](bool b) -> double { return b ? -1 : 0; },
                          [](int16_t v) -> double { return v; },
                          [](int32_t v) -> double { return v; },
                          [](uint8_t v) -> double { return v; },
                          [](float v) -> double { return v; },
                          [](double v) -> double { return v; },
                          [](const Date& d) -> double { return d.Value; },
                          [](const std::u16string& s) -> double {
                              // Text that does not parse is an error 13, unlike Empty, which gives
                              // 0.
                              std::optional<double> n = base::ParseNumber(s);
                              if (!n) {
                                  Mismatch();
                              }
                              return *n;
                          },
                          [](const auto&) -> double { Mismatch(); },
                      },
                      data_);
}

bool Variant::ToBoolean() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return false; },
                          [](const NullTag&) -> bool { NullUse(); },
                          [](bool b) { return b; },
                          [](int16_t v) { return v != 0; },
                          [](int32_t v) { return v != 0; },
                          [](uint8_t v) { return v != 0; },
                          [](float v) { return v != 0; },
                          [](double v) { return v != 0; },
                          [](const Date& d) { return d.Value != 0; },
                          [](const std::u16string& s) { return base::CBool(s); },
                          [](const auto&) -> bool { Mismatch(); },
                      },
                      data_);
}

// Integers go through the double, which holds every value they come from exactly.
int16_t Variant::ToInteger() const {
    return base::CInt(ToDouble());
}

int32_t Variant::ToLong() const {
    return base::CLng(ToDouble());
}

uint8_t Variant::ToByte() const {
    if (const uint8_t* v = std::get_if<uint8_t>(&data_)) {
        return *v;
    }
    double d = ToDouble();
    // NaN compares false with both bounds below, so without this test it would reach the cast,
    // whose result would be undefined.
    if (std::isnan(d)) {
        Overflow();
    }
    double r = base::RoundHalfEven(d);
    // The range is checked after rounding: 254.5 rounds to 254 and passes, 255.5 rounds to 256 and
    // overflows, and -0.5 rounds to zero and passes.
    if (r < 0 || r > 255) {
        Overflow();
    }
    return static_cast<uint8_t>(r);
}

float Variant::ToSingle() const {
    if (const float* v = std::get_if<float>(&data_)) {
        return *v;
    }
    double d = ToDouble();
    // Only finite values can overflow; infinities and NaN exist as floats too and pass through
    // unchanged.
    if (std::isfinite(d) && std::fabs(d) > 3.402823466e38) {
        Overflow();
    }
    return static_cast<float>(d);
}

Date Variant::ToDate() const {
    if (const Date* d = std::get_if<Date>(&data_)) {
        return *d;
    }
    // Text is tried as a date first and only then as a plain count of days, so text that both
    // parsers accept is taken as a date.
    if (const std::u16string* s = std::get_if<std::u16string>(&data_)) {
        if (std::optional<double> d = base::ParseDate(*s)) {
            return Date{*d};
        }
        if (std::optional<double> n = base::ParseNumber(*s)) {
            return Date{*n};
        }
        Mismatch();
    }
    // The number is the day count itself: Integer 2 becomes 1900-01-01, and Empty becomes day 0,
    // 1899-12-30.
    return Date{ToDouble()};
}

std::u16string Variant::ToString() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) -> std::u16string { return {}; },
                          [](const NullTag&) -> std::u16string { NullUse(); },
                          [](bool b) -> std::u16string { return b ? u"True" : u"False"; },
                          [](int16_t v) -> std::u16string { return base::CStr(int64_t{v}); },
                          [](int32_t v) -> std::u16string { return base::CStr(int64_t{v}); },
                          [](uint8_t v) -> std::u16string { return base::CStr(int64_t{v}); },
                          [](float v) -> std::u16string { return base::CStrSingle(v); },
                          [](double v) -> std::u16string { return base::CStr(v); },
                          [](const Date& d) -> std::u16string {
                              base::DateParts p = base::FromAutomationDate(d.Value);
                              std::u16string text = base::FormatIsoDate(d.Value);
                              // The time is added only when it is not midnight. 1.5 gives
                              // "1899-12-31 12:00:00", while 1.0 gives just "1899-12-31".
                              if (p.Hour || p.Minute || p.Second) {
                                  // Pads to two digits, 7 becoming "07"; it holds for 0 to 99.
                                  auto two = [](int n) {
                                      return std::u16string{static_cast<char16_t>(u'0' + n / 10),
                                                            static_cast<char16_t>(u'0' + n % 10)};
                                  };
                                  text += u" " + two(p.Hour) + u":" + two(p.Minute) + u":" + two(p.Second);
                              }
                              return text;
                          },
                          [](const std::u16string& s) -> std::u16string { return s; },
                          [](const ByteArray& b) -> std::u16string {
                              std::u16string s;
                              // Takes two bytes per character, low byte first. An odd last byte
                              // gets a zero high byte, so 41 00 42 (hex) reads as "AB".
                              for (std::size_t i = 0; i < b.size(); i += 2) {
                                  uint16_t lo = b[i];
                                  uint16_t hi = i + 1 < b.size() ? b[i + 1] : 0;
                                  s.push_back(static_cast<char16_t>(lo | (hi << 8)));
                              }
                              return s;
                          },
                          [](const auto&) -> std::u16string { Mismatch(); },
                      },
                      data_);
}

ByteArray Variant::ToByteArray() const {
    if (const ByteArray* b = std::get_if<ByteArray>(&data_)) {
        return *b;
    }
    if (IsEmpty()) {
        return {};
    }
    if (const std::u16string* s = std::get_if<std::u16string>(&data_)) {
        ByteArray out;
        out.reserve(s->size() * 2);
        // Mirrors the pairing in ToString, so text turned into bytes and back is unchanged.
        for (char16_t c : *s) {
            out.push_back(static_cast<uint8_t>(c & 0xFF));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        return out;
    }
    Mismatch();
}

// An object of kind T, or Nothing for Empty and for any object set to Nothing.
template <class T>
T Variant::ObjectAs() const {
    // A stored T is returned as it is, even when it is null.
    if (const T* v = std::get_if<T>(&data_)) {
        return *v;
    }
    bool nothing = IsEmpty();
    std::visit(
        [&](const auto& held) {
            using H = std::decay_t<decltype(held)>;
            // The test is compiled only for the pointer kinds. Strings have no operator!, and a
            // number 0 or False would otherwise pass for Nothing.
            if constexpr (std::is_same_v<H, StdFontPtr> || std::is_same_v<H, StdPicture> ||
                          std::is_same_v<H, std::shared_ptr<Object>>) {
                nothing = nothing || !held;
            }
        },
        data_);
    // A live object of another kind fails here: a font asked for as a picture is an error 13, but
    // a font set to Nothing gives a null picture.
    if (!nothing) {
        Mismatch();
    }
    return nullptr;
}

StdFontPtr Variant::ToFont() const {
    return ObjectAs<StdFontPtr>();
}

StdPicture Variant::ToPicture() const {
    return ObjectAs<StdPicture>();
}

std::shared_ptr<Object> Variant::ToObject() const {
    return ObjectAs<std::shared_ptr<Object>>();
}

bool SameFont(const StdFont* a, const StdFont* b) {
    // Two null fonts are the same; a null one never equals a live one.
    if (!a || !b) {
        return a == b;
    }
    return a->Name() == b->Name() && a->Size() == b->Size() && a->Weight() == b->Weight() &&
           a->Charset() == b->Charset() && a->Italic() == b->Italic() && a->Underline() == b->Underline() &&
           a->Strikethrough() == b->Strikethrough();
}

bool operator==(const Variant& a, const Variant& b) {
    // Different types are never equal, so Integer 1 and Long 1 differ. Matching positions also
    // guarantee that the std::get below finds a font.
    if (a.data_.index() != b.data_.index()) {
        return false;
    }
    // Fonts need their own branch because comparing data_ would compare the pointers, and two
    // separate fonts with equal attributes would differ.
    if (const StdFontPtr* f = std::get_if<StdFontPtr>(&a.data_)) {
        return SameFont(f->get(), std::get<StdFontPtr>(b.data_).get());
    }
    return a.data_ == b.data_;
}

} // namespace container
