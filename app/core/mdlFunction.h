// The application's shared routines that need no window: record keys, number
// formats and conversions, text cleaning, path pieces, sorting, the settings
// file routines, and building project tables from the model's definitions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace ferlan::mdlFunction {

// 32 upper-case hexadecimal digits; empty when no key can be made.
std::u16string NewGuidKey();
// A new key for a unit or a row; ErrorInfo when none can be made.
std::u16string NewRecordKey();

// Exactly n decimals ("0.000"); n < 0: up to six, trailing zeros dropped.
// Halves round away from zero at the last shown decimal; a final "." goes.
std::u16string FormatFixed(double number, int16_t n);
// Up to n decimals, trailing zeros dropped (six for n < 0).
std::u16string FormatTrimmed(double number, int16_t n);
// Empty when the number rounded to eight decimals is 0.
std::u16string FormatFixedOrEmpty(double number, int16_t n);
std::u16string FormatTrimmedOrEmpty(double number, int16_t n);
// FormatTrimmedOrEmpty(number, -1) with "+" before a positive value.
std::u16string FormatWithSign(double number);

// The numeric text as a 32-bit integer, halves to even; 0 when not numeric or out of range.
int32_t ToLong(std::u16string_view text);
// The numeric text as a double, else 0.
double ToDouble(std::u16string_view text);

// Blanks trimmed, then every ' and " removed; with `all` also the punctuation
// list ` ~ ! @ # $ % ^ & * - + = { [ } ] | \ : ; ' < , > . ? / ".
std::u16string StripPunctuation(std::u16string_view text, bool all);
// Removes CR and LF from the end.
void TrimTrailingNewlines(std::u16string& text);
// The name after the last folder separator and before its last "."; empty when
// the path has no separator or the name no ".". Both "\" and "/" separate.
std::u16string FileBaseName(std::u16string_view path);
void SortLongArray(std::vector<int32_t>& values, bool descending);

// The settings file (ferlan.ini). A value is at most 255 characters; the
// default comes back for a missing or empty key.
std::u16string ReadIniString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue);
void WriteIniString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
void WriteIniLong(std::u16string_view section, std::u16string_view key, int32_t value);
// A named ini file.
int32_t ReadIniInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                   int16_t defaultValue);
void WriteIniIntToFile(const std::filesystem::path& file, std::u16string_view section,
                       std::u16string_view key, int16_t value);

// Creates `table` on the working connection from the definition rows of
// `modelTable` in the model: its fields in OrderNo order, then its indexes,
// each named table + "_idx_" + index name. ErrorInfo when the model defines no
// field for it.
void CreateTableFromModel(db::Connection& modelConnection, std::u16string_view modelTable,
                          db::Connection& workConnection, std::u16string_view table);

} // namespace ferlan::mdlFunction
