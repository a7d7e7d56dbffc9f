// Number conversions with the system's rounding rules.
//
// Integer conversions round halves to even and fail with Overflow; `Int` is the
// floor. Parsing is in the C locale whatever the process locale is. `CStr` is
// the general number form (15 significant digits, "1E+16"); `Format` handles the
// digit patterns used across the program ("0.00", "0.######", "0000年" ...),
// rounding halves away from zero at the last digit shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Halves to even at n decimals (n may be 0). Values are decided on their
// shortest decimal text, so 0.125 -> 0.12 and 0.375 -> 0.38.
double RoundHalfEven(double value, int decimals = 0);
// Halves away from zero at n decimals.
double RoundHalfAway(double value, int decimals = 0);
// Both decided on the shortest decimal text in every case, the rule the two
// above follow (they take a shorter way where the value is clearly no tie).
double RoundOnDecimalText(double value, int decimals, bool halvesAway);

// To a 32-bit or 16-bit integer with halves to even; ErrorInfo(Overflow) out of range or NaN.
int32_t CLng(double value);
int16_t CInt(double value);
// Floor and truncation.
double Int(double value);
double Fix(double value);

// a * b / c rounded to nearest (halves away from zero), -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// General number form of a double: up to 15 significant digits, '.' as separator,
// exponent from 1E+15 up and below 1E-4 ("1E+16", "-1.5E-07").
std::u16string CStr(double value);
// Shortest text of a single that reads back to it (7 significant digits at most).
std::u16string CStrSingle(float value);
std::u16string CStr(int64_t value);

// Numeric test and parse: optional blanks, sign, digits with one '.', exponent.
// "", "1,5" and "abc" are not numeric. Also accepts "&H" hexadecimal.
bool IsNumeric(std::u16string_view text);
std::optional<double> ParseNumber(std::u16string_view text);
// Parse or ErrorInfo(TypeMismatch).
double CDbl(std::u16string_view text);
// Parse or 0 (the lenient `Val`: reads the longest numeric prefix, blanks skipped).
double Val(std::u16string_view text);
// "True"/"False" in any case, or a number (non-zero is true); ErrorInfo(TypeMismatch) otherwise.
bool CBool(std::u16string_view text);

// Formats with a digit pattern: integer part of '0's (minimum digits) and '#',
// an optional '.' followed by '0's (fixed) and '#'s (optional), and literal text
// before or after. A trailing "." is dropped. Halves round away from zero.
std::u16string Format(double value, std::u16string_view pattern);
// The same, always placing the digits of the value's shortest decimal text
// (rounded where the pattern takes fewer decimals): the rule `Format` follows,
// which takes a shorter way for values of no more decimals than it shows.
std::u16string FormatOnDecimalText(double value, std::u16string_view pattern);

} // namespace base
