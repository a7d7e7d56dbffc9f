// The value of a record-set field or of a bound statement parameter.
//
// A value is one of the engine's storage classes: NULL, a 64-bit integer, a
// double, UTF-16 text or a blob of bytes. Numbers convert to text in the general
// number form of the program and numeric text converts to numbers, so a caller
// can read a field the way it needs it. Values are plain copies: a record set
// hands them out by value and takes them back by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

using Blob = std::vector<uint8_t>;

// The numbers are the engine's type codes; `UDF::ArgType` returns the same ones
// (5 stands for NULL).
enum class ValueType { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

class Value {
public:
    Value() = default; // NULL
    Value(std::nullptr_t) {}
    Value(int v) : data_(static_cast<int64_t>(v)) {}
    Value(long v) : data_(static_cast<int64_t>(v)) {}
    Value(long long v) : data_(static_cast<int64_t>(v)) {}
    Value(unsigned v) : data_(static_cast<int64_t>(v)) {}
    Value(unsigned long v) : data_(static_cast<int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(std::u16string v) : data_(std::move(v)) {}
    Value(std::u16string_view v) : data_(std::u16string(v)) {}
    Value(const char16_t* v) : data_(std::u16string(v)) {}
    Value(Blob v) : data_(std::move(v)) {}
    // No implicit bool (True is -1 or 1 depending on the caller) and no narrow text.
    Value(bool) = delete;
    Value(const char*) = delete;

    ValueType Type() const;
    bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }

    // Text: the text itself; a number in its general form; NULL gives "";
    // a blob gives its bytes read as UTF-8.
    std::u16string AsText() const;
    // Numbers: NULL and empty text give 0; numeric text is parsed in the C
    // locale; other text or a blob raises error 13 (type mismatch).
    double AsDouble() const;
    // AsDouble rounded to an integer with halves to even (integers are exact).
    int64_t AsLong() const;
    // The text itself, without a copy; empty for the other kinds.
    std::u16string_view TextView() const {
        const std::u16string* t = std::get_if<std::u16string>(&data_);
        return t ? std::u16string_view(*t) : std::u16string_view();
    }
    // The bytes of a blob, or the UTF-8 bytes of text; NULL and numbers give none.
    Blob AsBlob() const;
    // Bytes of a blob or of text as UTF-8, 0 for NULL and numbers.
    std::size_t BlobSize() const;

    // Same storage class and same content.
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    std::variant<std::monostate, int64_t, double, std::u16string, Blob> data_;
};

// Values for the `?` placeholders of one statement, in order.
using Params = std::vector<Value>;

} // namespace db
