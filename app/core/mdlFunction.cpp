/*
 * Collects small helpers for keys, number texts, string trimming, settings files and the creation
 * of tables from a model. The formatting functions build on each other: the variants that may
 * return an empty text first test for zero at eight decimals, then pass the number to the plain
 * ones. Text that is no number converts to 0 instead of raising an error. Settings go to the
 * application's settings file unless the function takes a file, and a failed write throws.
 * CreateTableFromModel reads a table's description from one database and builds the table with its
 * indexes in another.
 */
#include "app/core/mdlFunction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "app/core/mdlMain.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Guid.h"
#include "platform/base/IniFile.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"

namespace ferlan::mdlFunction {

namespace {

// The grid's numbers: formatted for every cell shown, so the pattern is not
// made each time.
constexpr std::u16string_view GridPattern = u"0.######";

// Needs `n` at 0 or above: a negative value would turn into a huge length in the cast. Both
// callers handle negative counts before they come here. With n = 2 the digit '0' gives "0.00" and
// '#' gives "0.##".
std::u16string DecimalsPattern(int16_t n, char16_t digit) {
    return u"0." + std::u16string(static_cast<std::size_t>(n), digit);
}

// Decides when a number is shown as nothing. 0.000000004 rounds to 0 at eight decimals and counts
// as zero; 0.000000006 rounds to 0.00000001 and does not.
bool IsZeroAtEightDecimals(double number) {
    // Past 1E-8 the value rounds to at least 1E-8 whatever the tie rule: only
    // the values near zero need the rounding itself.
    if (std::fabs(number) > 1e-8)
        return false;
    return base::RoundHalfEven(number, 8) == 0;
}

// Turns the false of a failed write into an exception, so a setting that was not saved cannot go
// unnoticed.
void WriteOrFail(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                 const std::filesystem::path& file) {
    if (!base::WritePrivateProfileString(section, key, value, file))
        throw base::ErrorInfo(base::Err::PathFileAccessError, u"Cannot write the settings file",
                              u"mdlFunction");
}

} // namespace

std::u16string NewGuidKey() {
    return base::NewGuidKey();
}

// For callers that store the key in a record: an empty key from NewGuidKey becomes an error here
// instead of a row without a usable key.
std::u16string NewRecordKey() {
    std::u16string key = NewGuidKey();
    if (key.empty())
        throw base::ErrorInfo(base::Err::OutOfMemory, u"No new key can be made", u"mdlFunction");
    return key;
}

std::u16string FormatFixed(double number, int16_t n) {
    // "0.######" for n < 0: up to six decimals, trailing zeros dropped.
    if (n < 0)
        return base::Format(number, GridPattern);
    return base::Format(number, DecimalsPattern(n, u'0'));
}

// Differs from FormatFixed only for n >= 0, where '#' places drop trailing zeros: 1.5 with n = 2
// gives "1.5" here and "1.50" there.
std::u16string FormatTrimmed(double number, int16_t n) {
    if (n < 0)
        return base::Format(number, GridPattern);
    return base::Format(number, DecimalsPattern(n, u'#'));
}

// Emptiness is judged at eight decimals, not at `n`: 0.004 with n = 2 is not zero and comes out as
// "0.00", while an exact 0 gives an empty text.
std::u16string FormatFixedOrEmpty(double number, int16_t n) {
    return IsZeroAtEightDecimals(number) ? std::u16string() : FormatFixed(number, n);
}

std::u16string FormatTrimmedOrEmpty(double number, int16_t n) {
    return IsZeroAtEightDecimals(number) ? std::u16string() : FormatTrimmed(number, n);
}

std::u16string FormatWithSign(double number) {
    std::u16string text = FormatTrimmedOrEmpty(number, -1);
    // A negative number brings its own minus sign, and an empty text stays empty, so zero never
    // shows as a lone plus: 1.5 gives "+1.5", 0 gives "".
    if (!text.empty() && number > 0)
        text.insert(text.begin(), u'+');
    return text;
}

int32_t ToLong(std::u16string_view text) {
    // Parsed once: the numeric test is the parse itself.
    const std::optional<double> number = base::ParseNumber(text);
    if (!number)
        return 0;
    // CLng throws for a number it cannot hold as a 32-bit integer; such a text gives 0, the same
    // as one that is no number.
    try {
        return base::CLng(*number);
    } catch (const base::ErrorInfo&) {
        return 0;
    }
}

double ToDouble(std::u16string_view text) {
    return base::ParseNumber(text).value_or(0);
}

// Quotes, single and double, go in either mode; the other marks go only with `all`. The text a'b-c
// becomes ab-c without `all` and abc with it. Blanks are trimmed before the marks are removed, so
// a blank that stood inside a leading quote stays.
std::u16string StripPunctuation(std::u16string_view text, bool all) {
    static constexpr std::u16string_view Punctuation = u"`~!@#$%^&*-+={[}]|\\:;'<,>.?/\"";
    std::u16string out = base::Trim(text);
    std::erase_if(out, [all](char16_t c) {
        if (c == u'\'' || c == u'"')
            return true;
        return all && Punctuation.find(c) != std::u16string_view::npos;
    });
    return out;
}

void TrimTrailingNewlines(std::u16string& text) {
    // Only the size of the returned view is used, so it does not matter that the view points into
    // the string being resized.
    text.resize(WithoutTrailingNewlines(text).size());
}

// Removes CR and LF in any mix and number, from the end only. The result points into the caller's
// text and is valid only as long as that text is.
std::u16string_view WithoutTrailingNewlines(std::u16string_view text) {
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
        text.remove_suffix(1);
    return text;
}

// Needs both a separator and a dot after it, otherwise the result is empty: "C:\docs\a.b.txt"
// gives "a.b", but a bare "a.txt" gives "". Only the last dot ends the name.
std::u16string FileBaseName(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    if (slash == std::u16string_view::npos)
        return {};
    const std::u16string_view name = path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos)
        return {};
    return std::u16string(name.substr(0, dot));
}

void SortLongArray(std::vector<int32_t>& values, bool descending) {
    if (descending)
        std::sort(values.begin(), values.end(), std::greater<>());
    else
        std::sort(values.begin(), values.end());
}

std::u16string ReadIniString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue) {
    return base::GetPrivateProfileString(section, key, defaultValue, mdlMain::SettingsFilePath());
}

void WriteIniString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    WriteOrFail(section, key, value, mdlMain::SettingsFilePath());
}

void WriteIniLong(std::u16string_view section, std::u16string_view key, int32_t value) {
    WriteOrFail(section, key, base::CStr(static_cast<int64_t>(value)), mdlMain::SettingsFilePath());
}

int32_t ReadIniInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                   int16_t defaultValue) {
    return base::GetPrivateProfileInt(section, key, defaultValue, file);
}

void WriteIniIntToFile(const std::filesystem::path& file, std::u16string_view section,
                       std::u16string_view key, int16_t value) {
    WriteOrFail(section, key, base::CStr(static_cast<int64_t>(value)), file);
}

// The model table holds one row per column or index, told apart by FieldOrIndex and put in
// sequence by OrderNo. Field rows become one CREATE TABLE statement; each index row becomes a
// CREATE INDEX, run afterwards because the table must exist by then. The model is only read; the
// work connection gets the changes.
void CreateTableFromModel(db::Connection& modelConnection, std::u16string_view modelTable,
                          db::Connection& workConnection, std::u16string_view table) {
    // The model table's name comes from the program's own list; it is checked
    // and quoted all the same.
    if (!modelConnection.TableExists(modelTable))
        throw base::ErrorInfo(db::Err::Sql, u"The model has no table " + std::u16string(modelTable),
                              u"CreateTableFromModel");
    const std::u16string model = db::QuoteIdentifier(modelTable);
    const std::u16string target = db::QuoteIdentifier(table);

    db::Recordset fields = modelConnection.OpenRecordset(u"SELECT Title, SqliteType FROM " + model +
                                                         u" WHERE FieldOrIndex='Field' ORDER BY OrderNo");
    // Without this check the statement would have an empty column list and fail with a less
    // telling syntax error.
    if (fields.Eof())
        throw base::ErrorInfo(db::Err::Sql, u"The model defines no field for " + std::u16string(table),
                              u"CreateTableFromModel");
    std::u16string sql = u"CREATE TABLE " + target + u" (";
    for (bool first = true; !fields.Eof(); fields.MoveNext(), first = false) {
        if (!first)
            sql += u", ";
        // Title is quoted as a name, while SqliteType is inserted as it stands because it is SQL
        // text. Rows (ID, INTEGER) and (Name, TEXT) give the two columns ID INTEGER and Name TEXT,
        // in that order.
        sql += db::QuoteIdentifier(fields.Item(0).Value().AsText()) + u" " + fields.Item(1).Value().AsText();
    }
    sql += u")";
    workConnection.Execute(sql);

    db::Recordset indexes = modelConnection.OpenRecordset(u"SELECT Title, SqliteType FROM " + model +
                                                          u" WHERE FieldOrIndex='Index' ORDER BY OrderNo");
    for (; !indexes.Eof(); indexes.MoveNext()) {
        // Index names share one namespace within an SQLite database, so the table's name goes in
        // front: Title "Key" for table "Unit" gives "Unit_idx_Key". For an index row SqliteType
        // holds the column list that goes between the parentheses.
        const std::u16string name = std::u16string(table) + u"_idx_" + indexes.Item(0).Value().AsText();
        workConnection.Execute(u"CREATE INDEX " + db::QuoteIdentifier(name) + u" ON " + target + u" (" +
                               indexes.Item(1).Value().AsText() + u")");
    }
}

} // namespace ferlan::mdlFunction
