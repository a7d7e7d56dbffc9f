/*
 * Converts numbers between doubles, integers and text. Rounding to decimals and pattern formatting
 * settle ties on the shortest digits that read back to the double, not on its binary value: the
 * value is split into a Decimal, rounded there, then read back or written out. Both try a quicker
 * arithmetic way first and fall back to the digits when it cannot settle the result, so the two
 * ways must agree. Text parsing runs through ParseNumber, which reports failure as an empty
 * optional; CDbl turns that into an exception and Val into a retry on shorter text.
 */
#include "platform/base/Numbers.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace base {

namespace {

// A finite double as decimal digits: value = 0.D1D2D3... x 10^point, sign apart.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros; empty means zero
    // Places the point relative to the first digit: 12.5 is "125" with point 2, and 0.05 is "5"
    // with point -1.
    int point = 0;
};

// Takes the shortest scientific text that reads back to the value and pulls it apart. The value
// must be finite, as the text of an infinity or NaN has no exponent to find; callers return early
// for those.
Decimal ToShortestDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string_view s(buffer, static_cast<std::size_t>(r.ptr - buffer));
    std::size_t e = s.find('e');
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so a '+' has to be skipped by hand.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    for (char c : s.substr(0, e)) {
        if (c != '.') {
            d.digits.push_back(c);
        }
    }
    // Scientific text has one digit before the point and Decimal has none, hence the extra one:
    // 1.25e+01 becomes "125" with point 2.
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    // Zero arrives as the single digit '0', which the loop above removes; its point is then set to
    // 0 so that zero has one form.
    if (d.digits.empty()) {
        d.point = 0;
    }
    return d;
}

enum class Ties { Even, Away };

// Rounds the decimal to n digits after the point.
void RoundDecimal(Decimal& d, int decimals, Ties ties) {
    // The number of leading digits that survive. For 12.345 at 2 decimals the point is 2, so keep
    // is 4 and the second '5' decides the rounding.
    int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) {
        return;
    }
    // The first digit lies at least one place beyond the deciding one, so the value is under a
    // tenth of the last kept unit and rounds to zero: 0.004 at 1 decimal has keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    char next = d.digits[static_cast<std::size_t>(keep)];
    bool restNonZero =
        d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
    bool up;
    if (next > '5' || (next == '5' && restNonZero)) {
        up = true;
    } else if (next < '5') {
        up = false;
    } else if (ties == Ties::Away) {
        up = true;
    } else {
        // With no digit kept, the digit before the tie counts as 0, which is even, so 0.5 at 0
        // decimals goes down to 0.
        int last = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] - '0' : 0;
        up = (last % 2) == 1;
    }
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // The carry runs left through nines. 9.96 at 1 decimal keeps "99", which turns to "00",
        // gets a '1' in front and moves the point from 1 to 2, giving 10. With keep 0 the loop is
        // skipped and the '1' alone is inserted, so 0.6 becomes 1.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.point += 1;
        } else {
            d.digits[static_cast<std::size_t>(i)] += 1;
        }
    }
    // Trailing zeros go again, because the digit count is compared with the wanted decimals and
    // decides how many fraction digits are written.
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.point = 0;
    }
}

// Builds text such as "0.125e2" and lets std::from_chars pick the nearest double, so there is one
// rounding from decimal to binary and no error from multiplying by powers.
double FromDecimal(const Decimal& d) {
    if (d.digits.empty()) {
        return d.negative ? -0.0 : 0.0;
    }
    std::string s = "0." + d.digits + "e" + std::to_string(d.point);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return d.negative ? -v : v;
}

double RoundOnText(double value, int decimals, Ties ties) {
    if (!std::isfinite(value)) {
        return value;
    }
    Decimal d = ToShortestDecimal(value);
    RoundDecimal(d, decimals, ties);
    double r = FromDecimal(d);
    // Minus zero compares equal to 0 and is replaced by plain zero, so -0.4 at 0 decimals does not
    // come back with a sign.
    return r == 0 ? 0.0 : r;
}

// Each of these powers is exactly representable as a double, which the single correctly rounded
// division in RoundWith relies on.
constexpr double kPowersOfTen[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The same result without the text where the scaled value is clearly not a
// tie. The shortest text and the scaled double differ by less than 1.5 units
// in the last place of the scaled value, so outside 8 units of a half both
// round the same way; the integer then divided by the exact power of ten is
// the double nearest the rounded decimal, which is what reading its text gives.
double RoundWith(double value, int decimals, Ties ties) {
    // Other counts go to the text way, which also takes negative ones: 1250 at -2 decimals keeps
    // "12" and ties, giving 1200 for Even and 1300 for Away.
    if (decimals >= 0 && decimals < static_cast<int>(std::size(kPowersOfTen))) {
        const double scale = kPowersOfTen[decimals];
        const double y = value * scale;
        // Below 2^50 the integer part, the half and the integers around it are exact.
        if (std::fabs(y) < 1125899906842624.0) {
            // Working on the magnitude lets one floor serve both signs. 2.675 at 2 decimals scales
            // to about 267.5, within the margin of roughly 4.8E-13 around the half, so it is left
            // to the text, where the tie rounds to 2.68.
            const double magnitude = std::fabs(y);
            const double fraction = magnitude - std::floor(magnitude);
            const double margin = 8 * magnitude * std::numeric_limits<double>::epsilon();
            if (std::fabs(fraction - 0.5) > margin) {
                const double r = (fraction < 0.5 ? std::floor(magnitude) : std::floor(magnitude) + 1) / scale;
                return r == 0 ? 0.0 : (value < 0 ? -r : r);
            }
        }
    }
    return RoundOnText(value, decimals, ties);
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

template <class T>
T ToIntegerHalfEven(double value) {
    // NaN needs its own test, since both range comparisons below are false for it and the cast
    // would then be undefined.
    if (std::isnan(value)) {
        throw ErrorInfo(Err::Overflow, u"Overflow");
    }
    double r = std::nearbyint(value); // the default rounding mode ties to even
    // The range is tested after rounding: for 16 bits 32767.4 passes as 32767, 32767.5 becomes
    // 32768 and throws, and -32768.5 ties to the even -32768 and passes.
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max())) {
        throw ErrorInfo(Err::Overflow, u"Overflow");
    }
    return static_cast<T>(r);
}

// The digit string of a rounded decimal with the point placed; at least
// `minInt` integer digits and at least `minFrac` fraction digits.
std::string PlaceDigits(const Decimal& d, int minInt, int minFrac) {
    // The sign is not written here; the caller puts it in front.
    std::string intPart;
    std::string fracPart;
    int n = static_cast<int>(d.digits.size());
    // A point beyond the digits is filled with zeros: "12" with point 4 gives 1200.
    for (int i = 0; i < d.point; ++i) {
        intPart.push_back(i < n ? d.digits[static_cast<std::size_t>(i)] : '0');
    }
    // A negative point yields the zeros after the decimal point: "5" with point -1 gives the
    // fraction "05".
    for (int i = d.point; i < n; ++i) {
        fracPart.push_back(i < 0 ? '0' : d.digits[static_cast<std::size_t>(i)]);
    }
    while (static_cast<int>(intPart.size()) < minInt) {
        intPart.insert(intPart.begin(), '0');
    }
    while (static_cast<int>(fracPart.size()) < minFrac) {
        fracPart.push_back('0');
    }
    return fracPart.empty() ? intPart : intPart + "." + fracPart;
}

} // namespace

double RoundHalfEven(double value, int decimals) {
    return RoundWith(value, decimals, Ties::Even);
}

double RoundHalfAway(double value, int decimals) {
    return RoundWith(value, decimals, Ties::Away);
}

double RoundOnDecimalText(double value, int decimals, bool halvesAway) {
    return RoundOnText(value, decimals, halvesAway ? Ties::Away : Ties::Even);
}

int32_t CLng(double value) {
    return ToIntegerHalfEven<int32_t>(value);
}

int16_t CInt(double value) {
    return ToIntegerHalfEven<int16_t>(value);
}

// Goes toward minus infinity, so -1.5 gives -2 where Fix gives -1.
double Int(double value) {
    return std::floor(value);
}

double Fix(double value) {
    return std::trunc(value);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) {
        return -1;
    }
    // Widening before the multiplication keeps the product of two int32 values exact.
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = p / c;
    int64_t rem = p % c;
    // Division truncates toward zero, so q moves one step outward when twice the remainder reaches
    // the divisor: 7 * 1 / 2 has q 3 and remainder 1, and becomes 4. Widening c before negating it
    // keeps its lowest value from overflowing.
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= (c < 0 ? -static_cast<int64_t>(c) : c)) {
        // The direction comes from the operands, since a q of 0 has lost the sign: 1 * -1 / 2 must
        // become -1.
        q += ((p < 0) != (c < 0)) ? -1 : 1;
    }
    // A quotient outside 32 bits also returns -1, so a caller cannot tell -1 as a result from a
    // failure by the value alone.
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) {
        return -1;
    }
    return static_cast<int32_t>(q);
}

namespace {

// Rounds to the given number of significant digits, then chooses between fixed and exponent
// notation.
std::u16string GeneralForm(double value, int significant, int maxFixedExponent) {
    if (std::isnan(value)) {
        return u"NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? u"-Infinity" : u"Infinity";
    }
    if (value == 0) {
        return u"0";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
    std::string s(buffer);
    std::size_t e = s.find('e');
    // The exponent is read after snprintf has rounded, so a carry counts: 999999999999999.9 at 15
    // digits becomes 1E+15 and takes the exponent form.
    int exponent = std::atoi(s.c_str() + e + 1);
    Decimal d;
    d.negative = s[0] == '-';
    // Copying digits alone drops the sign and whatever decimal mark the process locale gives
    // snprintf.
    for (char c : s.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            d.digits.push_back(c);
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    d.point = exponent + 1;
    std::string out = d.negative ? "-" : "";
    // With 15 digits, 0.0001 has exponent -4 and stays fixed, while 0.00001 is written "1E-05".
    // The exponent has at least two digits and grows to three when needed.
    if (exponent >= maxFixedExponent || exponent < -4) {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) {
            out += "." + d.digits.substr(1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        out += exp;
    } else {
        out += PlaceDigits(d, 1, 0);
    }
    return Utf8ToUtf16(out);
}

} // namespace

std::u16string CStr(double value) {
    // Fifteen digits hide binary noise, so 0.1 + 0.2 prints as "0.3"; the text may therefore read
    // back to a slightly different double.
    return GeneralForm(value, 15, 15);
}

std::u16string CStrSingle(float value) {
    // Widening is exact but exposes digits a single does not hold: 0.1f is about 0.100000001490116
    // as a double, and seven digits bring it back to "0.1".
    return GeneralForm(static_cast<double>(value), 7, 7);
}

std::u16string CStr(int64_t value) {
    return Utf8ToUtf16(std::to_string(value));
}

// The whole text between the outer blanks has to be a number, and failure is an empty result, not
// an exception. The accepted characters are copied to a plain string, with the sign held apart
// until the end.
std::optional<double> ParseNumber(std::u16string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsBlank(text[b])) {
        ++b;
    }
    while (e > b && IsBlank(text[e - 1])) {
        --e;
    }
    std::u16string_view t = text.substr(b, e - b);
    if (t.empty()) {
        return std::nullopt;
    }
    // Also takes "&O" octal. A prefix with nothing after it falls through to the decimal branch,
    // which rejects it at '&'.
    if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
        int radix = (t[1] == u'H' || t[1] == u'h') ? 16 : 8;
        std::string digits = Utf16ToUtf8(t.substr(2));
        uint64_t v = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, radix);
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        // Hexadecimal literals of up to 16 bits are 16-bit integers, else 32-bit, as typed literals are.
        if (v <= 0xFFFF) {
            // The narrowing keeps the bit pattern, so "&HFFFF" is -1 while "&H10000" is 65536;
            // likewise "&HFFFFFFFF" is -1 through the 32-bit cast below.
            return static_cast<double>(static_cast<int16_t>(v));
        }
        return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    std::string s;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        i = 1;
    }
    bool digitsSeen = false;
    bool pointSeen = false;
    for (; i < t.size(); ++i) {
        char16_t c = t[i];
        if (c >= u'0' && c <= u'9') {
            digitsSeen = true;
            s.push_back(static_cast<char>(c));
        } else if (c == u'.' && !pointSeen) {
            pointSeen = true;
            s.push_back('.');
        } else {
            break;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (!digitsSeen) {
        return std::nullopt;
    }
    // A 'd' exponent is rewritten as 'e' for std::from_chars, so "1D3" reads as 1000.
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        s.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
            s.push_back(static_cast<char>(t[i]));
            ++i;
        }
        bool expDigits = false;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            expDigits = true;
            s.push_back(static_cast<char>(t[i]));
        }
        // An exponent mark without digits fails the whole text; Val then gets the 1 out of "1E" by
        // dropping the last character.
        if (!expDigits) {
            return std::nullopt;
        }
    }
    if (i != t.size()) {
        return std::nullopt;
    }
    if (s[0] == '.') {
        s.insert(s.begin(), '0');
    }
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A magnitude too large for a double, such as "1E999", counts as not numeric instead of
    // becoming infinity.
    if (r.ec == std::errc::result_out_of_range) {
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

bool IsNumeric(std::u16string_view text) {
    return ParseNumber(text).has_value();
}

double CDbl(std::u16string_view text) {
    std::optional<double> v = ParseNumber(text);
    if (!v) {
        throw ErrorInfo(Err::TypeMismatch, u"Type mismatch");
    }
    return *v;
}

// Blanks and line breaks go first, even between digits, so "1 234" is read as 1234.
double Val(std::u16string_view text) {
    std::u16string compact;
    for (char16_t c : text) {
        if (!IsBlank(c) && c != u'\r' && c != u'\n') {
            compact.push_back(c);
        }
    }
    // Trying the longest prefix first makes "12abc" give 12 and lets "1E5x" keep its exponent.
    // Long text without a number costs one parse per length before 0 is returned.
    for (std::size_t n = compact.size(); n > 0; --n) {
        if (std::optional<double> v = ParseNumber(std::u16string_view(compact).substr(0, n))) {
            return *v;
        }
    }
    return 0;
}

bool CBool(std::u16string_view text) {
    std::u16string t = Trim(text);
    if (EqualsNoCase(t, u"true")) {
        return true;
    }
    if (EqualsNoCase(t, u"false")) {
        return false;
    }
    // Text that is neither word must parse as a number, so an empty text throws here.
    return CDbl(t) != 0;
}

namespace {

// The pattern split into its literal prefix and suffix and its digit part.
struct DigitPattern {
    // These view the caller's pattern, which has to outlive the struct.
    std::u16string_view prefix, suffix;
    // Counts of '0' before the point, '0' after it and '#' after it: "0.00##" gives 1, 2 and 2.
    int minInt = 0, fixed = 0, optional = 0;
};

// The digit pattern's parts, or none for a pattern without digits.
std::optional<DigitPattern> SplitPattern(std::u16string_view pattern) {
    const std::size_t first = pattern.find_first_of(u"0#.");
    if (first == std::u16string_view::npos) {
        return std::nullopt;
    }
    // Only the first unbroken run of pattern characters takes digits; a later '0' is literal, so
    // "0-0" has the suffix "-0".
    std::size_t last = first;
    while (last < pattern.size() && (pattern[last] == u'0' || pattern[last] == u'#' || pattern[last] == u'.')) {
        ++last;
    }
    DigitPattern p;
    p.prefix = pattern.substr(0, first);
    p.suffix = pattern.substr(last);
    const std::u16string_view digits = pattern.substr(first, last - first);
    const std::size_t dot = digits.find(u'.');
    // A '#' before the point adds no minimum, so "#.00" writes 0.5 as ".50".
    for (char16_t c : digits.substr(0, dot)) {
        p.minInt += c == u'0';
    }
    if (dot != std::u16string_view::npos) {
        for (char16_t c : digits.substr(dot + 1)) {
            p.fixed += c == u'0';
            p.optional += c == u'#';
        }
    }
    return p;
}

constexpr uint64_t kIntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The text of a value whose shortest decimal text has no more decimals than
// the pattern takes, written from the value scaled to an integer; none when
// the value is not such a one (or too large for the way to be exact). Below
// 1E9 the doubles are closer than half of 1E-6, so one multiple of 10^-D at
// most reads back to the value: when m / 10^D does, m's digits are the
// shortest text's, trailing zeros apart.
std::optional<std::u16string> FormatScaled(double value, const DigitPattern& p) {
    const int decimals = p.fixed + p.optional;
    const double magnitude = std::fabs(value);
    if (decimals >= static_cast<int>(std::size(kIntegerPowersOfTen)) || !(magnitude < 1e9)) {
        return std::nullopt;
    }
    const uint64_t scale = kIntegerPowersOfTen[decimals];
    // The product stays within 1E15, where a double holds integers exactly. 12.5 under "0.00"
    // scales to 1250 and divides back to 12.5; 0.125 gives 12, which does not, and is left to the
    // rounding way.
    const double scaled = std::nearbyint(magnitude * static_cast<double>(scale));
    if (scaled / static_cast<double>(scale) != magnitude) {
        return std::nullopt;
    }
    const uint64_t m = static_cast<uint64_t>(scaled);
    uint64_t whole = m / scale;
    uint64_t fraction = m % scale;
    int fracDigits = decimals;
    // Drops trailing zeros so that only the pattern's fixed places bring them back: the 50 of
    // 12.50 shrinks to 5 and is padded again at the end.
    while (fracDigits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --fracDigits;
    }
    char16_t wholeText[20];
    int wholeDigits = 0;
    // Digits come out lowest first and are written in reverse below; a whole part of 0 gives none
    // and leaves the zeros to minInt.
    for (; whole > 0; whole /= 10) {
        wholeText[wholeDigits++] = static_cast<char16_t>(u'0' + whole % 10);
    }
    const int fracCount = std::max(fracDigits, p.fixed);
    const int padInt = std::max(p.minInt - wholeDigits, 0);
    std::u16string out;
    out.reserve(p.prefix.size() + p.suffix.size() + 2 + static_cast<std::size_t>(padInt + wholeDigits + fracCount));
    out.append(p.prefix);
    // The sign follows the prefix, so "(0)" writes -5 as "(-5)".
    if (value != 0 && std::signbit(value)) {
        out.push_back(u'-');
    }
    out.append(static_cast<std::size_t>(padInt), u'0');
    for (int i = wholeDigits - 1; i >= 0; --i) {
        out.push_back(wholeText[i]);
    }
    if (fracCount > 0) {
        out.push_back(u'.');
        for (int i = fracDigits - 1; i >= 0; --i) {
            // Reading by place keeps leading zeros: 1.05 has fraction 5 with two digits and is
            // written as "05".
            out.push_back(static_cast<char16_t>(u'0' + (fraction / kIntegerPowersOfTen[i]) % 10));
        }
        out.append(static_cast<std::size_t>(fracCount - fracDigits), u'0');
    }
    out.append(p.suffix);
    return out;
}

} // namespace

// Values that are not finite and patterns without digits skip the integer way and are settled in
// FormatOnDecimalText.
std::u16string Format(double value, std::u16string_view pattern) {
    if (std::isfinite(value)) {
        if (const std::optional<DigitPattern> p = SplitPattern(pattern)) {
            if (std::optional<std::u16string> text = FormatScaled(value, *p)) {
                return std::move(*text);
            }
        }
    }
    return FormatOnDecimalText(value, pattern);
}

std::u16string FormatOnDecimalText(double value, std::u16string_view pattern) {
    // Split the pattern: literal prefix, digit part, literal suffix.
    std::size_t first = pattern.find_first_of(u"0#.");
    if (!std::isfinite(value)) {
        return CStr(value); // no digits to place: the general form names it
    }
    // A pattern without digit places is returned as it stands and the value is not shown; an empty
    // pattern gives the general form.
    if (first == std::u16string_view::npos) {
        return std::u16string(pattern.empty() ? CStr(value) : std::u16string(pattern));
    }
    std::size_t last = first;
    while (last < pattern.size() &&
           (pattern[last] == u'0' || pattern[last] == u'#' || pattern[last] == u'.')) {
        ++last;
    }
    std::u16string_view prefix = pattern.substr(0, first);
    std::u16string_view digits = pattern.substr(first, last - first);
    std::u16string_view suffix = pattern.substr(last);
    std::size_t dot = digits.find(u'.');
    std::u16string_view intPart = digits.substr(0, dot);
    std::u16string_view fracPart =
        dot == std::u16string_view::npos ? std::u16string_view() : digits.substr(dot + 1);
    int minInt = 0;
    for (char16_t c : intPart) {
        minInt += c == u'0';
    }
    int fixed = 0;
    int optional = 0;
    for (char16_t c : fracPart) {
        if (c == u'0') {
            ++fixed;
        } else if (c == u'#') {
            ++optional;
        }
    }
    if (std::fabs(value) < 1e15) {
        // The shortest digits in fixed notation, as ToShortestDecimal gives
        // them; when they need no rounding to the pattern's decimals they are
        // placed as they stand.
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
        const std::string_view t(buffer, static_cast<std::size_t>(r.ptr - buffer));
        const std::size_t point = t.find('.');
        std::string_view whole = t.substr(0, point);
        const std::string_view fraction = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
        // A tiny value such as 1E-300 does not fit the buffer in fixed notation; r.ec then reports
        // it and the rounding way below takes over.
        if (r.ec == std::errc() && static_cast<int>(fraction.size()) <= fixed + optional) {
            if (whole == "0") {
                whole = {}; // no integer digits: the pattern's minimum alone
            }
            const std::size_t fracCount = std::max(fraction.size(), static_cast<std::size_t>(fixed));
            const std::size_t padInt =
                static_cast<std::size_t>(std::max(minInt - static_cast<int>(whole.size()), 0));
            std::u16string out;
            out.reserve(prefix.size() + suffix.size() + 2 + padInt + whole.size() + fracCount);
            out.append(prefix);
            if (value != 0 && std::signbit(value)) {
                out.push_back(u'-');
            }
            out.append(padInt, u'0');
            for (char c : whole) {
                out.push_back(static_cast<char16_t>(c));
            }
            if (fracCount > 0) {
                out.push_back(u'.');
                for (char c : fraction) {
                    out.push_back(static_cast<char16_t>(c));
                }
                out.append(fracCount - fraction.size(), u'0');
            }
            out.append(suffix);
            return out;
        }
    }
    Decimal d = ToShortestDecimal(value);
    // 1.005 under "0.00" has the digits "1005" and ties at the last one, giving 1.01, although the
    // double itself lies just below 1.005.
    RoundDecimal(d, fixed + optional, Ties::Away);
    // Taken after rounding, so -0.004 under "0.00" has no digits left and prints "0.00" without a
    // sign.
    bool negative = d.negative && !d.digits.empty();
    // The digits with the point placed, as PlaceDigits does, written straight
    // into the text: integer digits (at least minInt), then the fraction
    // digits (at least `fixed`), without a point when there are none.
    const int n = static_cast<int>(d.digits.size());
    const int intDigits = std::max(d.point, 0);
    // A negative point lengthens the fraction by its leading zeros: 0.05 has one digit and point
    // -1, so two places.
    const int fracDigits = std::max(n - d.point, 0);
    const int padInt = std::max(minInt - intDigits, 0);
    const int fracCount = std::max(fracDigits, fixed);
    std::u16string out;
    out.reserve(prefix.size() + suffix.size() + 2 + static_cast<std::size_t>(padInt + intDigits + fracCount));
    out.append(prefix);
    if (negative) {
        out.push_back(u'-');
    }
    out.append(static_cast<std::size_t>(padInt), u'0');
    for (int i = 0; i < intDigits; ++i) {
        out.push_back(i < n ? static_cast<char16_t>(d.digits[static_cast<std::size_t>(i)]) : u'0');
    }
    if (fracCount > 0) {
        out.push_back(u'.');
        for (int i = d.point; i < n; ++i) {
            out.push_back(i < 0 ? u'0' : static_cast<char16_t>(d.digits[static_cast<std::size_t>(i)]));
        }
        out.append(static_cast<std::size_t>(fracCount - fracDigits), u'0');
    }
    out.append(suffix);
    return out;
}

} // namespace base
