// The application's shared routines that need no window: record keys, number
// formats and conversions, text cleaning, path pieces, sorting, the settings
// file routines, and building project tables from the model's definitions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}
namespace sheet {
class Application;
}
namespace tavorin {
class SuperNodes;
}
namespace ferlan {
class MessageService;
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
// The text without the CR and LF at its end, as a view of it.
std::u16string_view WithoutTrailingNewlines(std::u16string_view text);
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

// --- a grid's store as a whole (GridExport.cpp) ----------------------------------------
// The whole store's text with its header texts, TAB between cells and CR LF
// between rows, put on the clipboard; false (clipboard untouched) for an empty text.
bool CopyGridTextToClipboard(tavorin::SuperNodes& nodes);

// Starts the spreadsheet application an export writes into; null or a throw
// when none can be started. The default starts sheet::XlsxApplication.
using SpreadsheetStarter = std::function<std::shared_ptr<sheet::Application>()>;

// The store into a new workbook whose first sheet is named with the first 31
// characters of `sheetName`; the workbook is written to a file and opened with
// the desktop's default program when there is a display. Progress goes to the
// status line of `statusWindow` when given; `messages` shows the pointer and
// the boxes. When no spreadsheet application starts or the workbook cannot be
// written, the store's text goes to the clipboard and a message says so; any
// other failure shows the error box "mdlFuntion ExportSuperNodes2Excel".
// Traps everything.
void ExportSuperNodes2Excel(tavorin::SuperNodes& nodes, std::u16string_view sheetName, MessageService& messages,
                            MessageService* statusWindow, const SpreadsheetStarter& start = {});

// Adds the row "以上合计" (key "All") at the end of the store with the sums of
// the listed columns ("1,2,3", blanks ignored; empty: every column) over the
// top-level rows; an earlier totals row in the last place is replaced first.
void AddTotalsRow(tavorin::SuperNodes& nodes, std::u16string_view columnList);

} // namespace ferlan::mdlFunction
