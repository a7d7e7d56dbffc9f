// The number and date parsers on any text, as UTF-16 units and as UTF-8: a
// text is numeric exactly when it parses, CDbl gives what the parse gives, Val
// reads a plain number as the parse does, a number's general form parses back
// to it (to 15 digits), and a date read from text is a date whose ISO form
// reads back as its day.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

using fuzzsupport::Require;

namespace {

bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Digits, signs, points and exponents only: a text Val reads whole.
bool Plain(std::u16string_view text) {
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E'))
            return false;
    return true;
}

void CheckNumber(std::u16string_view text) {
    const std::optional<double> parsed = base::ParseNumber(text);
    Require(base::IsNumeric(text) == parsed.has_value(), "a text is numeric exactly when it parses");
    const double lenient = base::Val(text);
    if (!parsed) {
        bool refused = false;
        try {
            base::CDbl(text);
        } catch (const base::ErrorInfo& e) {
            refused = e.Number() == base::Err::TypeMismatch;
        }
        Require(refused, "CDbl refuses a text that does not parse with a type mismatch");
        return;
    }
    Require(Same(base::CDbl(text), *parsed), "CDbl gives what the parse gives");
    if (Plain(text))
        Require(Same(lenient, *parsed), "Val reads a plain number as the parse does");
    if (std::isfinite(*parsed)) {
        const std::optional<double> back = base::ParseNumber(base::CStr(*parsed));
        Require(back.has_value(), "a number's general form parses");
        Require(std::fabs(*back - *parsed) <= std::fabs(*parsed) * 1e-14, "a number's general form keeps it");
    }
}

void CheckDate(std::u16string_view text) {
    const std::optional<double> date = base::ParseDate(text);
    if (!date)
        return;
    base::DateParts parts;
    try {
        parts = base::FromAutomationDate(*date);
    } catch (const base::ErrorInfo&) {
        Require(false, "a date read from text lies in the range of dates");
    }
    const std::optional<double> day = base::ParseDate(base::FormatIsoDate(*date));
    Require(day.has_value() && *day == base::DateSerial(parts.Year, parts.Month, parts.Day),
            "a date's ISO form reads back as its day");
}

void Check(std::u16string_view text) {
    CheckNumber(text);
    CheckDate(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Check(fuzzsupport::Utf16Of({data, size}));
    Check(base::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
