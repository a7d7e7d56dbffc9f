/*
 * Holds one worksheet in memory (cell values, styles, sizes, merges, outline levels, selection and
 * page setup) and changes it through Apply and ApplyPageSetup, which branch on the call's member
 * and throw ErrorInfo for values that do not fit. A cell shows its own style if it has one, else
 * its row's, its column's or the sheet's, in that order. ModifyStyle keeps this lookup right when
 * styles on different levels cross. Values pass through SetValues to StoreValue, which reads text
 * as a number or date depending on the style in force, so a text format must be applied before the
 * values it is to protect.
 */
#include "platform/sheet/SheetModel.h"

#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sheet {

namespace {

// The longest text a cell holds.
constexpr std::size_t MaxCellText = 32767;

// Being noreturn lets callers end on a refusal without returning a value, as Get does.
[[noreturn]] void Refuse(std::u16string what) {
    throw base::ErrorInfo(ErrAutomation, std::move(what), ErrSource);
}

template <class T>
T Get(const RangeCall& call) {
    // The held type must match exactly: Get<double> refuses an int32_t. Members that take either
    // kind of number go through Number instead.
    if (const T* v = std::get_if<T>(&call.Value)) {
        return *v;
    }
    Refuse(u"The value does not suit " + MemberName(call) + u".");
}

// Whole numbers are tried first, as Get<double> would refuse them. NaN has to be caught here,
// because range checks such as `width < 0 || width > MaxColumnWidth` are both false for it.
double Number(const RangeCall& call) {
    if (const int32_t* n = std::get_if<int32_t>(&call.Value)) {
        return *n;
    }
    double d = Get<double>(call);
    if (!std::isfinite(d)) {
        Refuse(u"The value does not suit " + MemberName(call) + u".");
    }
    return d;
}

// Called before loops that visit an area cell by cell, so that an oversized area is refused before
// anything is stored.
void CheckCellCount(const Area& area) {
    if (area.CellCount() > MaxCellsPerCall) {
        Refuse(u"The range has too many cells for this call.");
    }
}

// A number the spreadsheet makes of a text entered into a cell whose format
// is not text, with the number format it gives a cell of general format
// (empty: general).
struct Entry {
    double value = 0;
    std::u16string format;
};

std::u16string Zeros(std::size_t n) {
    return std::u16string(n, u'0');
}

// A run of ASCII digits from `i`; its length.
std::size_t DigitsAt(const std::u16string& text, std::size_t i) {
    std::size_t n = 0;
    // The bound is tested before the character, so `i` may lie at or past the end, as it does
    // after a trailing comma or point; the length is then 0.
    while (i + n < text.size() && text[i + n] >= u'0' && text[i + n] <= u'9') {
        ++n;
    }
    return n;
}

// Numbers as the spreadsheet reads them in the program's locale (1033): sign,
// digits with one point, and then an exponent, or else digit grouping by
// commas in threes ("1,234.56") and a closing percent sign ("12.5%", taken as
// 0.125). No blanks and no other forms; "1,5" and " 3" stay text.
std::optional<Entry> NumericEntry(const std::u16string& text) {
    if (text.empty() || text.size() > 64) {
        return std::nullopt;
    }
    // Collects the number in the form std::from_chars reads, without grouping commas or a leading
    // plus: "-1,234.5" becomes "-1234.5".
    std::string ascii;
    std::size_t i = 0;
    if (text[i] == u'+' || text[i] == u'-') {
        // std::from_chars accepts a leading minus but no leading plus, so the plus is skipped and
        // not copied.
        if (text[i] == u'-') {
            ascii.push_back('-');
        }
        ++i;
    }
    // Copies `n` characters and moves on. The narrowing to char loses nothing because callers have
    // already matched them as digits, point, exponent letter or sign.
    auto take = [&](std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            ascii.push_back(char(text[i + k]));
        }
        i += n;
    };
    std::size_t run = DigitsAt(text, i);
    std::size_t digits = run;
    take(run);
    bool grouped = false;
    // Grouping can start only after one to three digits, so "1234,567" stops at the comma and is
    // turned down by the end check below.
    if (run >= 1 && run <= 3 && i < text.size() && text[i] == u',') {
        grouped = true;
        while (i < text.size() && text[i] == u',') {
            // Each comma needs exactly three digits after it: "1,5" finds one and "1,2345" finds
            // four, so both stay text.
            if (DigitsAt(text, i + 1) != 3) {
                return std::nullopt;
            }
            ++i;
            take(3);
            digits += 3;
        }
    }
    std::size_t decimals = 0;
    if (i < text.size() && text[i] == u'.') {
        take(1);
        decimals = DigitsAt(text, i);
        digits += decimals;
        take(decimals);
    }
    // One digit on either side of the point is enough: ".5" and "5." go on, while "-", "." and "%"
    // end here.
    if (digits == 0) {
        return std::nullopt;
    }
    bool exponent = false;
    // A grouped number takes no exponent, so "1,234e5" is left with unread characters and stays
    // text. "1e" fails for want of digits after the letter.
    if (!grouped && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        exponent = true;
        take(1);
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            take(1);
        }
        const std::size_t n = DigitsAt(text, i);
        if (n == 0) {
            return std::nullopt;
        }
        take(n);
    }
    // Left out after an exponent, since the suffix added below is itself one and a number cannot
    // have two; "1e3%" therefore stays text.
    const bool percent = !exponent && i < text.size() && text[i] == u'%';
    if (percent) {
        ++i;
        ascii += "e-2"; // the decimal read a hundredth, rounded once
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    Entry e;
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), e.value);
    // A number too large for a double, such as "1e400", comes back with an error code and stays
    // text instead of becoming infinity.
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(e.value)) {
        return std::nullopt;
    }
    // The cell shows the text as it was entered.
    const std::u16string fraction = decimals > 0 ? u"." + Zeros(decimals) : u"";
    // "1,234.50" gives "#,##0.00" and "12.5%" gives "0.0%". Plain and exponent numbers leave the
    // format empty, so StoreValue does not touch the cell's style for them.
    if (grouped) {
        e.format = u"#,##0" + fraction + (percent ? u"%" : u"");
    } else if (percent) {
        e.format = u"0" + fraction + u"%";
    }
    return e;
}

// Dates as the spreadsheet reads them whatever its locale: year, month and
// day joined by "-" or by "/" ("2024-01-05", "2024/1/5"), as the day's serial
// number of the 1900 date system, shown in the form entered.
std::optional<Entry> DateEntry(const std::u16string& text) {
    // Eight characters is the shortest form ("2024-1-5") and ten the longest ("2024-01-05"). The
    // size test also makes reading text[4] valid.
    if (text.size() < 8 || text.size() > 10 || DigitsAt(text, 0) != 4) {
        return std::nullopt;
    }
    const char16_t sep = text[4];
    if (sep != u'-' && sep != u'/') {
        return std::nullopt;
    }
    const std::size_t monthDigits = DigitsAt(text, 5);
    // Index of the first day digit, past the second separator: for "2024-1-05" the month has one
    // digit and the day starts at 7.
    const std::size_t daysAt = 5 + monthDigits + 1;
    // The bound on `daysAt` comes before the separator is read at `daysAt - 1`. Both separators
    // must be the same, so "2024-01/05" stays text.
    if (monthDigits < 1 || monthDigits > 2 || daysAt > text.size() || text[daysAt - 1] != sep) {
        return std::nullopt;
    }
    const std::size_t dayDigits = DigitsAt(text, daysAt);
    // The day must reach the end of the text, so a date followed by a time or a blank is not
    // taken.
    if (dayDigits < 1 || dayDigits > 2 || daysAt + dayDigits != text.size()) {
        return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t k = 0; k < n; ++k) {
            v = v * 10 + (text[at + k] - u'0');
        }
        return v;
    };
    const int year = number(0, 4), month = number(5, monthDigits), day = number(daysAt, dayDigits);
    // February has 29 here and common years are sorted out by the leap test. As 1900 is not a leap
    // year, "1900-02-29" stays text.
    static constexpr int MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes MonthDays; swapping these tests would read outside
    // the table for month 0 or 13.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1] ||
        (month == 2 && day == 29 && !leap)) {
        return std::nullopt;
    }
    Entry e;
    e.value = base::DateSerial(year, month, day);
    // The 1900 date system counts a 29 February 1900 that never was.
    constexpr double FirstOfMarch1900 = 61;
    // With 1 March 1900 at 61, the day before arrives as 60 and is stored as 59, which leaves 60
    // for the day that never was.
    if (e.value < FirstOfMarch1900) {
        e.value -= 1;
    }
    const std::u16string s(1, sep);
    // Follows the digits entered: "2024/1/5" gives "yyyy/m/d" and "2024-01-05" gives "yyyy-mm-dd".
    e.format = u"yyyy" + s + (monthDigits == 2 ? u"mm" : u"m") + s + (dayDigits == 2 ? u"dd" : u"d");
    return e;
}

bool KnownLineStyle(int32_t s) {
    return s == xlContinuous || s == xlLineStyleNone || s == xlDash || s == xlDot || s == xlDouble;
}

bool KnownWeight(int32_t w) {
    return w == xlHairline || w == xlThin || w == xlMedium || w == xlThick;
}

} // namespace

// --- styles --------------------------------------------------------------------

const Style& SheetModel::Inherited(int32_t row, int32_t col) const {
    // A row wins over a column. Entries without Own are passed over, since rows and columns are
    // also stored for a size or an outline level alone.
    if (auto r = rows_.find(row); r != rows_.end() && r->second.Own) {
        return *r->second.Own;
    }
    if (auto c = columns_.find(col); c != columns_.end() && c->second.Own) {
        return *c->second.Own;
    }
    return sheetStyle_;
}

// Returns a reference into the model, not a copy; a caller about to replace that style must copy
// it first.
const Style& SheetModel::Effective(int32_t row, int32_t col) const {
    if (auto it = cells_.find({row, col}); it != cells_.end() && it->second.Own) {
        return *it->second.Own;
    }
    return Inherited(row, col);
}

// Creates the cell if needed, with no style of its own, so being in cells_ does not mean that a
// cell has a value or a style.
CellData& SheetModel::EnsureCell(int32_t row, int32_t col) {
    return cells_[{row, col}];
}

// Applies `change(style, row, col)` to every style the area covers: a cell's
// (row and col set), a row's or a column's (the other one 0) or the sheet's
// (both 0). Cells that would stop showing their style when a row or column gets
// one of its own first take the style they show.
template <class F>
void SheetModel::ModifyStyle(const Area& area, F&& change) {
    // Gives the cell its own style on first use, copied from the one it shows now. This must run
    // before the row or column changes, or the copy would already contain the change.
    auto ownOf = [&](int32_t row, int32_t col) -> Style& {
        CellData& cell = EnsureCell(row, col);
        if (!cell.Own) {
            cell.Own = Inherited(row, col);
        }
        return *cell.Own;
    };
    // Changing each stored style in place is enough here: whatever has none of its own inherits
    // the changed sheet style, and styles that differ in other properties keep those differences.
    if (area.WholeSheet()) {
        change(sheetStyle_, 0, 0);
        for (auto& [c, data] : columns_) {
            if (data.Own) {
                change(*data.Own, 0, c);
            }
        }
        for (auto& [r, data] : rows_) {
            if (data.Own) {
                change(*data.Own, r, 0);
            }
        }
        for (auto& [key, cell] : cells_) {
            if (cell.Own) {
                change(*cell.Own, key.first, key.second);
            }
        }
        return;
    }
    if (area.WholeColumns()) {
        int64_t styledRows =
            std::count_if(rows_.begin(), rows_.end(), [](auto& r) { return r.second.Own.has_value(); });
        // One cell may be created per crossing, so three styled rows across B:D count as 9. The
        // check stands before any change, so a refusal leaves the styles as they were.
        if (styledRows * (area.Col2 - area.Col1 + 1) > MaxCellsPerCall) {
            Refuse(u"The range has too many cells for this call.");
        }
        // Cells where a styled row crosses the columns, and the cells already there.
        for (auto& [r, data] : rows_) {
            if (data.Own) {
                for (int32_t c = area.Col1; c <= area.Col2; ++c) {
                    ownOf(r, c);
                }
            }
        }
        // Must come before the columns change. A cell that inherited from a changed column would
        // get the change twice, and InsertIndent by 1 would raise it by 2. ownOf adds no entries
        // here, as each key already exists.
        for (auto& [key, cell] : cells_) {
            if (key.second >= area.Col1 && key.second <= area.Col2) {
                change(ownOf(key.first, key.second), key.first, key.second);
            }
        }
        for (int32_t c = area.Col1; c <= area.Col2; ++c) {
            ColumnData& data = columns_[c];
            // A column's first style starts as a copy of the sheet's, so properties the call does
            // not set look as before.
            if (!data.Own) {
                data.Own = sheetStyle_;
            }
            change(*data.Own, 0, c);
        }
        return;
    }
    if (area.WholeRows()) {
        int64_t styledCols =
            std::count_if(columns_.begin(), columns_.end(), [](auto& c) { return c.second.Own.has_value(); });
        if (styledCols * (area.Row2 - area.Row1 + 1) > MaxCellsPerCall) {
            Refuse(u"The range has too many cells for this call.");
        }
        // A row that gets its own style starts from the sheet's and hides the columns beneath it.
        // In a bold column, a font size set on the row would lose the bold if the crossing cells
        // did not first take the column's style.
        for (auto& [c, data] : columns_) {
            if (data.Own) {
                for (int32_t r = area.Row1; r <= area.Row2; ++r) {
                    ownOf(r, c);
                }
            }
        }
        // Cells are ordered by row and then column, and column numbers start at 1, so {Row1, 0}
        // sorts before the first cell of the first row. The walk ends at the first cell below the
        // area.
        for (auto it = cells_.lower_bound({area.Row1, 0}); it != cells_.end() && it->first.first <= area.Row2;
             ++it) {
            change(ownOf(it->first.first, it->first.second), it->first.first, it->first.second);
        }
        // Rows come last for the same reason as columns above: the cells must copy their inherited
        // styles before those change.
        for (int32_t r = area.Row1; r <= area.Row2; ++r) {
            RowData& data = rows_[r];
            if (!data.Own) {
                data.Own = sheetStyle_;
            }
            change(*data.Own, r, 0);
        }
        return;
    }
    // A block writes to its cells alone and leaves row and column styles untouched, at the cost of
    // one stored style per cell.
    CheckCellCount(area);
    for (int32_t r = area.Row1; r <= area.Row2; ++r) {
        for (int32_t c = area.Col1; c <= area.Col2; ++c) {
            change(ownOf(r, c), r, c);
        }
    }
}

// --- values --------------------------------------------------------------------

void SheetModel::StoreValue(int32_t row, int32_t col, const std::u16string& text) {
    // An empty text clears the value but keeps the cell's style, and creates no entry for a cell
    // that has none.
    if (text.empty()) {
        auto it = cells_.find({row, col});
        if (it != cells_.end()) {
            it->second.Type = CellData::Kind::Empty;
            it->second.Text.clear();
        }
        return;
    }
    CellData& cell = EnsureCell(row, col);
    const Style& style = Effective(row, col);
    std::optional<Entry> entry;
    // In a cell of text format "007" stays as typed; elsewhere it is read as the number 7. Dates
    // are tried only when the number reading fails.
    if (!style.IsText()) {
        entry = NumericEntry(text);
        if (!entry) {
            entry = DateEntry(text);
        }
    }
    if (entry) {
        // A cell of general format takes the format the entry implies.
        if (!entry->format.empty() && style.IsGeneral()) {
            // `style` may refer to a row's, a column's or the sheet's style, so a copy is altered
            // and given to this cell alone. A cell that already has a number format keeps it.
            Style own = style;
            own.NumberFormat = entry->format;
            cell.Own = std::move(own);
        }
        // Type decides which of Number and Text counts, so it must be set together with the field
        // it points to.
        cell.Type = CellData::Kind::Number;
        cell.Number = entry->value;
        cell.Text.clear();
    } else {
        cell.Type = CellData::Kind::Text;
        cell.Text = text;
    }
}

void SheetModel::SetValues(const Area& area, const CallValue& value) {
    // A single text is written to every cell of the area, while an array is laid out from the
    // top-left cell.
    if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
        if (text->size() > MaxCellText) {
            Refuse(u"The text is longer than a cell holds.");
        }
        CheckCellCount(area);
        for (int32_t r = area.Row1; r <= area.Row2; ++r) {
            for (int32_t c = area.Col1; c <= area.Col2; ++c) {
                StoreValue(r, c, *text);
            }
        }
        return;
    }
    const Array2D* lines = std::get_if<Array2D>(&value);
    if (!lines) {
        Refuse(u"The value does not suit Value.");
    }
    // The smaller of array and area decides: five lines into A1:C3 fill three rows, and two lines
    // leave the third as it was.
    int64_t rows = std::min<int64_t>(int64_t(lines->size()), area.Row2 - area.Row1 + 1);
    int64_t width = area.Col2 - area.Col1 + 1;
    // Checks the length of every field in the rows to be written before the first one is stored,
    // so a refusal does not leave the area half filled. Fields beyond the area's width are checked
    // too.
    for (int64_t i = 0; i < rows; ++i) {
        for (const std::u16string& field : (*lines)[std::size_t(i)]) {
            if (field.size() > MaxCellText) {
                Refuse(u"The text is longer than a cell holds.");
            }
        }
    }
    for (int64_t i = 0; i < rows; ++i) {
        const auto& line = (*lines)[std::size_t(i)];
        // Lines may differ in length. Cells to the right of a short line keep their values,
        // whereas an empty field within a line clears its cell.
        int64_t fields = std::min<int64_t>(int64_t(line.size()), width);
        for (int64_t j = 0; j < fields; ++j) {
            StoreValue(area.Row1 + int32_t(i), area.Col1 + int32_t(j), line[std::size_t(j)]);
        }
    }
}

// Gives the stored value without its number format, so a cell filled with "12.5%" yields the text
// of 0.125. Missing and cleared cells both give an empty text.
std::u16string SheetModel::ValueText(int32_t row, int32_t col) const {
    auto it = cells_.find({row, col});
    if (it == cells_.end()) {
        return {};
    }
    switch (it->second.Type) {
    case CellData::Kind::Text:
        return it->second.Text;
    case CellData::Kind::Number:
        return base::CStr(it->second.Number);
    case CellData::Kind::Empty:
        break;
    }
    return {};
}

// --- merges, outline, indent -----------------------------------------------------

void SheetModel::Merge(const Area& area) {
    if (area.WholeRows() || area.WholeColumns()) {
        Refuse(u"Whole rows or columns are not merged.");
    }
    if (area.CellCount() == 1) {
        return;
    }
    // A merge that meets merged blocks takes them in, as the spreadsheet does.
    Area merged = area;
    // Starts over after each block taken in, because erasing invalidates the iterator and the
    // larger rectangle may reach blocks already passed. Merging A1:B2 with B2:C3 present gives
    // A1:C3, which now meets C1:D1 and grows to A1:D3. Every round removes a block, so the loop
    // ends, and the blocks in merges_ stay free of overlaps.
    bool grew = true;
    while (grew) {
        grew = false;
        for (auto it = merges_.begin(); it != merges_.end(); ++it) {
            if (it->Overlaps(merged)) {
                merged = Area{std::min(merged.Row1, it->Row1), std::min(merged.Col1, it->Col1),
                              std::max(merged.Row2, it->Row2), std::max(merged.Col2, it->Col2)};
                merges_.erase(it);
                grew = true;
                break;
            }
        }
    }
    merges_.push_back(merged);
    // Only the top-left cell keeps its value.
    for (auto it = cells_.lower_bound({merged.Row1, 0}); it != cells_.end() && it->first.first <= merged.Row2;
         ++it) {
        const auto [r, c] = it->first;
        // Values are dropped but styles stay, so borders set on the covered cells are still there.
        if (c >= merged.Col1 && c <= merged.Col2 && (r != merged.Row1 || c != merged.Col1)) {
            it->second.Type = CellData::Kind::Empty;
            it->second.Text.clear();
        }
    }
}

void SheetModel::Group(const Area& area) {
    if (!area.WholeRows()) {
        Refuse(u"Only whole rows are grouped.");
    }
    // All rows are checked before any is raised: if the last one is already at the deepest level,
    // the others keep theirs.
    for (int32_t r = area.Row1; r <= area.Row2; ++r) {
        auto it = rows_.find(r);
        if (it != rows_.end() && it->second.OutlineLevel >= MaxOutlineLevel) {
            Refuse(u"The outline is as deep as the worksheet allows.");
        }
    }
    for (int32_t r = area.Row1; r <= area.Row2; ++r) {
        // May create a row entry, but one without a style, so the look of the row's cells does not
        // change.
        ++rows_[r].OutlineLevel;
    }
}

void SheetModel::InsertIndent(const Area& area, int32_t amount) {
    // For a block, every cell is tried first with the style it shows, so one cell out of range
    // refuses the call before any is indented. Level 14 plus 2 gives 16 and is refused, as is -1
    // on level 0.
    if (!area.WholeRows() && !area.WholeColumns()) {
        CheckCellCount(area);
        for (int32_t r = area.Row1; r <= area.Row2; ++r) {
            for (int32_t c = area.Col1; c <= area.Col2; ++c) {
                int32_t level = Effective(r, c).IndentLevel + amount;
                if (level < 0 || level > MaxIndentLevel) {
                    Refuse(u"The indent level must lie between 0 and 15.");
                }
            }
        }
    }
    // Adds to the level rather than setting it, so it relies on ModifyStyle visiting each style
    // once.
    ModifyStyle(area, [&](Style& s, int32_t, int32_t) {
        int32_t level = s.IndentLevel + amount;
        if (level < 0 || level > MaxIndentLevel) {
            Refuse(u"The indent level must lie between 0 and 15.");
        }
        s.IndentLevel = level;
        // An indented cell of general alignment is aligned left, as the spreadsheet does.
        if (level > 0 && s.HorizontalAlignment == 0) {
            s.HorizontalAlignment = xlHAlignLeft;
        }
    });
}

// --- calls ---------------------------------------------------------------------

void SheetModel::Apply(const Area& area, const RangeCall& call) {
    // In the formatting cases the value is read into a local before ModifyStyle runs, so a value
    // of the wrong type throws before any style is touched. Merge, Select and Group do not look at
    // the value.
    switch (call.Member) {
    case RangeMember::Value:
        SetValues(area, call.Value);
        return;
    case RangeMember::NumberFormatLocal: {
        std::u16string format = Get<std::u16string>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.NumberFormat = format; });
        return;
    }
    case RangeMember::ColumnWidth: {
        double width = Number(call);
        if (width < 0 || width > MaxColumnWidth) {
            Refuse(u"A column width lies between 0 and 255.");
        }
        // Whole rows span every column, so the width becomes the default. Columns already stored
        // have a width of their own and must be set too, or they would keep the old one.
        if (area.WholeRows()) {
            defaultWidth_ = width;
            for (auto& [c, data] : columns_) {
                data.Width = width;
            }
        } else {
            for (int32_t c = area.Col1; c <= area.Col2; ++c) {
                columns_[c].Width = width;
            }
        }
        return;
    }
    case RangeMember::RowHeight: {
        double height = Number(call);
        if (height < 0 || height > MaxRowHeight) {
            Refuse(u"A row height lies between 0 and 409.");
        }
        // The mirror case of ColumnWidth: whole columns span every row, so the default height and
        // all stored rows change.
        if (area.WholeColumns()) {
            defaultHeight_ = height;
            for (auto& [r, data] : rows_) {
                data.Height = height;
            }
        } else {
            for (int32_t r = area.Row1; r <= area.Row2; ++r) {
                rows_[r].Height = height;
            }
        }
        return;
    }
    case RangeMember::FontName: {
        std::u16string name = Get<std::u16string>(call);
        if (name.empty() || name.size() > 31) {
            Refuse(u"The font name is empty or too long.");
        }
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.FontName = name; });
        return;
    }
    case RangeMember::FontSize: {
        double size = Number(call);
        if (size < 1 || size > 409) {
            Refuse(u"A font size lies between 1 and 409.");
        }
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.FontSize = size; });
        return;
    }
    case RangeMember::FontBold: {
        bool on = Get<bool>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.Bold = on; });
        return;
    }
    case RangeMember::FontItalic: {
        bool on = Get<bool>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.Italic = on; });
        return;
    }
    case RangeMember::FontUnderline: {
        bool on = Get<bool>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.Underline = on; });
        return;
    }
    case RangeMember::FontStrikethrough: {
        bool on = Get<bool>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.Strikethrough = on; });
        return;
    }
    case RangeMember::FontColor: {
        // Keeps the low 24 bits, so 0x12ABCDEF is stored as 0xABCDEF.
        int32_t color = Get<int32_t>(call) & 0xFFFFFF;
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.FontColor = color; });
        return;
    }
    case RangeMember::HorizontalAlignment: {
        int32_t a = Get<int32_t>(call);
        if (a != xlHAlignLeft && a != xlHAlignCenter && a != xlHAlignRight && a != xlHAlignJustify &&
            a != xlGeneral) {
            Refuse(u"Unknown horizontal alignment.");
        }
        // General alignment is kept as 0, the value InsertIndent tests to decide whether an
        // indented cell must turn to left alignment.
        int32_t stored = a == xlGeneral ? 0 : a;
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.HorizontalAlignment = stored; });
        return;
    }
    case RangeMember::VerticalAlignment: {
        int32_t a = Get<int32_t>(call);
        if (a != xlVAlignTop && a != xlVAlignCenter && a != xlVAlignBottom) {
            Refuse(u"Unknown vertical alignment.");
        }
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.VerticalAlignment = a; });
        return;
    }
    case RangeMember::ShrinkToFit: {
        bool on = Get<bool>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.ShrinkToFit = on; });
        return;
    }
    case RangeMember::WrapText: {
        bool on = Get<bool>(call);
        ModifyStyle(area, [&](Style& s, int32_t, int32_t) { s.WrapText = on; });
        return;
    }
    case RangeMember::Merge:
        Merge(area);
        return;
    case RangeMember::Select:
        selection_ = area;
        return;
    case RangeMember::InsertIndent:
        InsertIndent(area, Get<int32_t>(call));
        return;
    case RangeMember::Group:
        Group(area);
        return;
    case RangeMember::BorderLineStyle:
    case RangeMember::BorderWeight:
    case RangeMember::BorderColor: {
        // This range leaves xlInsideHorizontal as the one index that reaches the default branch of
        // the switch further down.
        if (call.Index < xlEdgeLeft || call.Index > xlInsideHorizontal) {
            Refuse(u"Unknown border index.");
        }
        // ModifyStyle passes 0 for the column or row of such styles, and the edge tests below need
        // real cell positions.
        if (area.WholeRows() || area.WholeColumns()) {
            Refuse(u"Borders are drawn on blocks of cells.");
        }
        int32_t v = Get<int32_t>(call);
        if (call.Member == RangeMember::BorderLineStyle && !KnownLineStyle(v)) {
            Refuse(u"Unknown border line style.");
        }
        if (call.Member == RangeMember::BorderWeight && !KnownWeight(v)) {
            Refuse(u"Unknown border weight.");
        }
        // Changes one property of a line and leaves the others, so style, weight and colour can
        // arrive in separate calls. The default branch is the colour, the last of the three
        // members that lead here.
        auto setLine = [&](BorderLine& line) {
            switch (call.Member) {
            case RangeMember::BorderLineStyle:
                line.LineStyle = v;
                break;
            case RangeMember::BorderWeight:
                line.Weight = v;
                break;
            default:
                line.Color = v & 0xFFFFFF;
                break;
            }
            // A weight or colour given to no line draws a continuous one.
            if (call.Member != RangeMember::BorderLineStyle && line.LineStyle == xlLineStyleNone) {
                line.LineStyle = xlContinuous;
            }
        };
        const int32_t index = call.Index;
        ModifyStyle(area, [&](Style& s, int32_t r, int32_t c) {
            // Edge lines go to the outer cells of the area, inside lines to both cells that share
            // them. For xlInsideVertical on B2:D4, column B gets a right line, C both and D a left
            // one. In an area one column wide each cell is first and last, so no inside vertical
            // line is drawn.
            bool first = c == area.Col1, last = c == area.Col2, top = r == area.Row1, bottom = r == area.Row2;
            switch (index) {
            case xlEdgeLeft:
                if (first)
                    setLine(s.Left);
                break;
            case xlEdgeRight:
                if (last)
                    setLine(s.Right);
                break;
            case xlEdgeTop:
                if (top)
                    setLine(s.Top);
                break;
            case xlEdgeBottom:
                if (bottom)
                    setLine(s.Bottom);
                break;
            case xlInsideVertical:
                if (!first)
                    setLine(s.Left);
                if (!last)
                    setLine(s.Right);
                break;
            default:
                if (!top)
                    setLine(s.Top);
                if (!bottom)
                    setLine(s.Bottom);
                break;
            }
        });
        return;
    }
    }
}

void SheetModel::ApplyPageSetup(const PageSetupCall& call) {
    // Throws through Refuse, and the helpers below depend on it: flag and integer dereference
    // their pointer right after calling it for a null one.
    auto refuse = [&]() -> void { Refuse(u"The value does not suit " + MemberName(call.Member) + u"."); };
    auto points = [&]() {
        double v = 0;
        if (const double* d = std::get_if<double>(&call.Value)) {
            v = *d;
        } else if (const int32_t* n = std::get_if<int32_t>(&call.Value)) {
            v = *n;
        } else {
            refuse();
        }
        // The upper bound is 3528 points, or 49 inches at 72 points to the inch. Without the
        // finite test NaN would pass both comparisons.
        if (!std::isfinite(v) || v < 0 || v > 72.0 * 49) {
            refuse();
        }
        return v;
    };
    auto flag = [&]() {
        const bool* b = std::get_if<bool>(&call.Value);
        if (!b) {
            refuse();
        }
        return *b;
    };
    auto integer = [&]() {
        const int32_t* n = std::get_if<int32_t>(&call.Value);
        if (!n) {
            refuse();
        }
        return *n;
    };
    switch (call.Member) {
    case PageSetupMember::PrintArea: {
        const std::u16string* text = std::get_if<std::u16string>(&call.Value);
        if (!text) {
            refuse();
        }
        // Areas are gathered in a local list and moved into the page at the end, so one bad item
        // leaves the previous print areas in place. "A1:C3, E1:F9" gives two areas, the blank
        // being trimmed; an empty text gives none and so clears the setting.
        std::vector<Area> areas;
        if (!text->empty()) {
            for (const std::u16string& item : base::Split(*text, u",")) {
                Area a;
                if (!ParseAreaReference(base::Trim(item), a)) {
                    refuse();
                }
                areas.push_back(a);
            }
        }
        page_.PrintAreas = std::move(areas);
        return;
    }
    case PageSetupMember::HeaderMargin:
        // The helper throws before the assignment takes place, so a refused margin keeps its
        // former value; the other margins and the flags work the same way.
        page_.HeaderMargin = points();
        return;
    case PageSetupMember::FooterMargin:
        page_.FooterMargin = points();
        return;
    case PageSetupMember::LeftMargin:
        page_.LeftMargin = points();
        return;
    case PageSetupMember::RightMargin:
        page_.RightMargin = points();
        return;
    case PageSetupMember::TopMargin:
        page_.TopMargin = points();
        return;
    case PageSetupMember::BottomMargin:
        page_.BottomMargin = points();
        return;
    case PageSetupMember::CenterHorizontally:
        page_.CenterHorizontally = flag();
        return;
    case PageSetupMember::CenterVertically:
        page_.CenterVertically = flag();
        return;
    case PageSetupMember::PaperSize: {
        int32_t size = integer();
        if (size < 1 || size > 118) {
            refuse();
        }
        page_.PaperSize = size;
        return;
    }
    case PageSetupMember::Orientation: {
        int32_t o = integer();
        // Checked before it is stored, so page_.Orientation takes no value from a call other than
        // portrait or landscape.
        if (o != xlPortrait && o != xlLandscape) {
            refuse();
        }
        page_.Orientation = o;
        return;
    }
    }
}

} // namespace sheet
