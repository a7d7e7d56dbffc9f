/*
 * Reads a stored value as text, number or bytes, whichever the caller asks for. Each reader
 * switches on the variant's index, so the order of the alternatives in data_ is part of the
 * contract: 0 is NULL, then integer, real, text and blob. AsLong builds on AsDouble and so shares
 * its rules for blank text and its type mismatch errors.
 */
#include "platform/db/Value.h"

#include <cmath>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace db {

ValueType Value::Type() const {
    switch (data_.index()) {
    case 1:
        return ValueType::Integer;
    case 2:
        return ValueType::Real;
    case 3:
        return ValueType::Text;
    case 4:
        return ValueType::Blob;
    default:
        return ValueType::Null;
    }
}

std::u16string Value::AsText() const {
    switch (data_.index()) {
    case 1:
        return base::CStr(std::get<int64_t>(data_));
    case 2:
        return base::CStr(std::get<double>(data_));
    case 3:
        return std::get<std::u16string>(data_);
    case 4: {
        const Blob& b = std::get<Blob>(data_);
        return base::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    default:
        return {};
    }
}

double Value::AsDouble() const {
    switch (data_.index()) {
    case 1:
        return static_cast<double>(std::get<int64_t>(data_));
    case 2:
        return std::get<double>(data_);
    case 3: {
        const std::u16string& t = std::get<std::u16string>(data_);
        if (base::Trim(t).empty()) {
            return 0;
        }
        return base::CDbl(t);
    }
    case 4:
        throw base::ErrorInfo(base::Err::TypeMismatch, u"Type mismatch: a blob is not a number", u"db.Value");
    default:
        return 0;
    }
}

int64_t Value::AsLong() const {
    // Returned directly, because a double holds integers exactly only up to 2^53 and larger ones
    // could change on the way.
    if (data_.index() == 1) {
        return std::get<int64_t>(data_);
    }
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double d = base::RoundHalfEven(AsDouble());
    // The limits are -2^63, which fits, and 2^63, which is one too many, hence < below and >=
    // above. Checking first matters because casting an out-of-range double is undefined.
    if (!std::isfinite(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) {
        throw base::ErrorInfo(base::Err::Overflow, u"Overflow", u"db.Value");
    }
    return static_cast<int64_t>(d);
}

Blob Value::AsBlob() const {
    if (data_.index() == 4) {
        return std::get<Blob>(data_);
    }
    if (data_.index() == 3) {
        std::string u = base::Utf16ToUtf8(std::get<std::u16string>(data_));
        return Blob(u.begin(), u.end());
    }
    return {};
}

std::size_t Value::BlobSize() const {
    if (data_.index() == 4) {
        return std::get<Blob>(data_).size();
    }
    if (data_.index() == 3) {
        // Counts encoded bytes, not UTF-16 units: the single unit 钢 counts as 3.
        return base::Utf16ToUtf8(std::get<std::u16string>(data_)).size();
    }
    return 0;
}

} // namespace db
