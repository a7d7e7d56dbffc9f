// The loosely typed value of the container: property-bag values, arguments of
// members called by name and of events connected by name.
//
// A Variant is empty, null, a Boolean (True is -1 where it becomes a number),
// an Integer (16 bits), a Long (32 bits), a Byte, a Single, a Double, a Date
// (an automation date), a String (UTF-16), a byte array, a font object, a
// picture object or another object. The conversions follow the platform's
// rules: numbers round to integers with halves to even and fail with Overflow
// (6) out of range; text converts to numbers when it is numeric in the C
// locale and to Booleans when it is "True"/"False" or numeric; anything else
// that cannot convert fails with Type mismatch (13). Font and picture objects
// are shared by reference, as the platform's objects are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/container/Picture.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/WinTypes.h"

namespace container {

class Object;

using ByteArray = std::vector<uint8_t>;
using StdFontPtr = std::shared_ptr<StdFont>;

// An automation date: days from 1899-12-30, the time of day as the fraction.
struct Date {
    double Value = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// VarType values.
enum class VarType : int16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9, // fonts, pictures and other objects
    Boolean = 11,
    Byte = 17,
    ByteArray = 8209, // vbArray + vbByte
};

class Variant {
public:
    Variant() = default; // Empty
    static Variant Null();
    Variant(bool v) : data_(v) {}
    Variant(int16_t v) : data_(v) {}
    Variant(int32_t v) : data_(v) {}
    Variant(uint8_t v) : data_(v) {}
    // An OLE colour is a Long with the same bits.
    Variant(uint32_t v) : data_(static_cast<int32_t>(v)) {}
    Variant(float v) : data_(v) {}
    Variant(double v) : data_(v) {}
    Variant(Date v) : data_(v) {}
    Variant(std::u16string v) : data_(std::move(v)) {}
    Variant(std::u16string_view v) : data_(std::u16string(v)) {}
    Variant(const char16_t* v) : data_(std::u16string(v)) {}
    Variant(ByteArray v) : data_(std::move(v)) {}
    // A null font, picture or object pointer is an object variable set to Nothing.
    Variant(StdFontPtr v) : data_(std::move(v)) {}
    Variant(StdPicture v) : data_(std::move(v)) {}
    Variant(std::shared_ptr<Object> v) : data_(std::move(v)) {}
    // No narrow text, no 64-bit integers: say which type is meant.
    Variant(const char*) = delete;
    Variant(int64_t) = delete;

    VarType Type() const;
    bool IsEmpty() const { return data_.index() == 0; }
    bool IsNull() const { return data_.index() == 1; }
    bool IsObject() const { return Type() == VarType::Object; }
    // Holds a font object or a picture object (also one set to Nothing).
    bool IsFont() const { return std::holds_alternative<StdFontPtr>(data_); }
    bool IsPicture() const { return std::holds_alternative<StdPicture>(data_); }
    // Numbers, Booleans and dates, and text that is numeric.
    bool IsNumeric() const;
    // "Integer", "String", "StdFont", "Nothing" ... as TypeName answers.
    std::u16string TypeName() const;

    // Conversions (errors 13 Type mismatch and 6 Overflow as described above).
    // Empty converts to 0, False and ""; Null to nothing but itself (error 94
    // Invalid use of Null).
    bool ToBoolean() const;
    int16_t ToInteger() const;
    int32_t ToLong() const;
    uint8_t ToByte() const;
    float ToSingle() const;
    double ToDouble() const;
    Date ToDate() const;
    // Numbers in the general number form, Booleans "True"/"False", dates
    // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss".
    std::u16string ToString() const;
    // A byte array, or the UTF-16 units of a String as bytes (low byte first).
    ByteArray ToByteArray() const;
    // Objects: the object itself, Nothing for Empty; error 13 for the rest.
    StdFontPtr ToFont() const;
    StdPicture ToPicture() const;
    std::shared_ptr<Object> ToObject() const;

    // The value converted to the type of T (the types of the constructors).
    template <class T>
    T As() const;

    // Same type and the same value; fonts compare by their attributes,
    // pictures and other objects by identity, byte arrays by content.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    template <class T>
    T ObjectAs() const;

    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    std::variant<std::monostate, NullTag, bool, int16_t, int32_t, uint8_t, float, double, Date,
                 std::u16string, ByteArray, StdFontPtr, StdPicture, std::shared_ptr<Object>>
        data_;
};

// Fonts with the same name, size, weight, charset and style.
bool SameFont(const StdFont* a, const StdFont* b);

template <>
inline bool Variant::As<bool>() const {
    return ToBoolean();
}
template <>
inline int16_t Variant::As<int16_t>() const {
    return ToInteger();
}
template <>
inline int32_t Variant::As<int32_t>() const {
    return ToLong();
}
template <>
inline uint32_t Variant::As<uint32_t>() const {
    return static_cast<uint32_t>(ToLong());
}
template <>
inline uint8_t Variant::As<uint8_t>() const {
    return ToByte();
}
template <>
inline float Variant::As<float>() const {
    return ToSingle();
}
template <>
inline double Variant::As<double>() const {
    return ToDouble();
}
template <>
inline Date Variant::As<Date>() const {
    return ToDate();
}
template <>
inline std::u16string Variant::As<std::u16string>() const {
    return ToString();
}
template <>
inline ByteArray Variant::As<ByteArray>() const {
    return ToByteArray();
}
template <>
inline StdFontPtr Variant::As<StdFontPtr>() const {
    return ToFont();
}
template <>
inline StdPicture Variant::As<StdPicture>() const {
    return ToPicture();
}
template <>
inline std::shared_ptr<Object> Variant::As<std::shared_ptr<Object>>() const {
    return ToObject();
}
template <>
inline Variant Variant::As<Variant>() const {
    return *this;
}

// Whether a value of type T travels in a Variant (event arguments connected
// by name, members called by name).
template <class T>
concept VariantValue = requires(const Variant& v) {
    {v.template As<T>()};
    {Variant(std::declval<T>())};
};

} // namespace container
