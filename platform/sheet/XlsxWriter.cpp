// Writes the workbook model through libxlsxwriter.
#include "platform/sheet/XlsxApplication.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sheet {

namespace {

// Joins `what` and the library's own text for `error`. Callers that only got a null pointer back
// choose the code themselves.
[[noreturn]] void Fail(const std::u16string& what, lxw_error error) {
    throw base::ErrorInfo(base::Err::PathFileAccessError,
                          what + u": " + base::Utf8ToUtf16(lxw_strerror(error)), ErrSource);
}

// The result is a temporary; callers use its `c_str()` within the same expression, where it is
// still alive.
std::string Utf8(const std::u16string& text) {
    return base::Utf16ToUtf8(text);
}

// 0x00BBGGRR to libxlsxwriter's RGB, where 0 would mean "no colour".
lxw_color_t Rgb(int32_t bgr) {
    uint32_t v = uint32_t(bgr);
    // Red and blue change places and green stays: 0x00FF8000 becomes 0x000080FF. Bits above the
    // lowest 24 are dropped.
    uint32_t rgb = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// Folds line style and weight into the single style the library takes. Weight matters only for
// continuous and dashed lines: a continuous line of a weight not listed is thin. A line style not
// listed gives no border.
uint8_t BorderStyle(const BorderLine& line) {
    const int32_t w = line.Weight;
    switch (line.LineStyle) {
    case xlContinuous:
        return w == xlHairline ? LXW_BORDER_HAIR
               : w == xlMedium ? LXW_BORDER_MEDIUM
               : w == xlThick  ? LXW_BORDER_THICK
                               : LXW_BORDER_THIN;
    case xlDash:
        return w == xlMedium || w == xlThick ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case xlDot:
        return LXW_BORDER_DOTTED;
    case xlDouble:
        return LXW_BORDER_DOUBLE;
    default:
        return LXW_BORDER_NONE;
    }
}

// One libxlsxwriter format per distinct style; the workbook owns them.
class Formats {
public:
    // Holds the workbook without owning it, so it must not be used once the workbook is closed.
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* Get(const Style& s) {
        // A null format means the library's default, so the default style needs no entry; callers
        // pass the null on as it is.
        if (s == Style{}) {
            return nullptr;
        }
        // Looked up by the value of the style, so equal styles from different cells, rows or
        // worksheets share one format.
        auto it = formats_.find(s);
        if (it != formats_.end()) {
            return it->second;
        }
        lxw_format* f = workbook_add_format(wb_);
        if (!f) {
            Fail(u"The workbook could not be written", LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
        if (!s.FontName.empty()) {
            format_set_font_name(f, Utf8(s.FontName).c_str());
        }
        format_set_font_size(f, s.FontSize);
        if (s.Bold)
            format_set_bold(f);
        if (s.Italic)
            format_set_italic(f);
        if (s.Underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.Strikethrough)
            format_set_font_strikeout(f);
        // The colour is optional, so black that was set differs from no colour at all.
        if (s.FontColor)
            format_set_font_color(f, Rgb(*s.FontColor));
        if (!s.IsGeneral()) {
            format_set_num_format(f, Utf8(s.NumberFormat).c_str());
        }
        // The library keeps horizontal and vertical alignment apart although one function sets
        // both, so the second switch does not undo the first. Values without a case leave the
        // library's default.
        switch (s.HorizontalAlignment) {
        case xlHAlignLeft:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case xlHAlignCenter:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case xlHAlignRight:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case xlHAlignJustify:
            format_set_align(f, LXW_ALIGN_JUSTIFY);
            break;
        default:
            break;
        }
        switch (s.VerticalAlignment) {
        case xlVAlignTop:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case xlVAlignCenter:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        default:
            break; // bottom is the default
        }
        if (s.ShrinkToFit)
            format_set_shrink(f);
        if (s.WrapText)
            format_set_text_wrap(f);
        if (s.IndentLevel > 0)
            format_set_indent(f, uint8_t(s.IndentLevel));
        // The side's two setters are passed in, so the four sides share one rule: colour is set
        // only together with a visible line style.
        auto border = [&](const BorderLine& line, auto setStyle, auto setColor) {
            uint8_t style = BorderStyle(line);
            if (style != LXW_BORDER_NONE) {
                setStyle(f, style);
                if (line.Color)
                    setColor(f, Rgb(*line.Color));
            }
        };
        border(s.Left, format_set_left, format_set_left_color);
        border(s.Right, format_set_right, format_set_right_color);
        border(s.Top, format_set_top, format_set_top_color);
        border(s.Bottom, format_set_bottom, format_set_bottom_color);
        // Stored only once all properties are set, so a later `Get` finds the finished format.
        formats_.emplace(s, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    std::map<Style, lxw_format*> formats_;
};

// For library calls that return a code: passes silently on success and throws otherwise, which
// ends the writing of the workbook.
void Check(lxw_error error, const char16_t* what) {
    if (error != LXW_NO_ERROR) {
        Fail(what, error);
    }
}

// Columns as disjoint spans of equal width, style, visibility.
void WriteColumns(lxw_worksheet* ws, const SheetModel& m, Formats& formats) {
    struct Col {
        double width;
        const Style* style;
        bool hidden;
        bool operator==(const Col& o) const {
            // Styles are compared by address first and then by value, so neighbours with separate
            // but equal styles join one span. A styled column does not match an unstyled one.
            return width == o.width && hidden == o.hidden &&
                   (style == o.style || (style && o.style && *style == *o.style));
        }
    };
    const double defaultWidth = m.DefaultColumnWidth().value_or(LXW_DEF_COL_WIDTH);
    const bool sheetStyled = !(m.SheetStyle() == Style{});
    // A sheet-wide style or width also has to reach the columns that have no entry in the model.
    const bool sheetWide = sheetStyled || m.DefaultColumnWidth().has_value();
    auto describe = [&](int32_t c) {
        // Starts from the sheet's defaults and replaces only what the column sets for itself.
        Col col{defaultWidth, sheetStyled ? &m.SheetStyle() : nullptr, false};
        if (auto it = m.Columns().find(c); it != m.Columns().end()) {
            if (it->second.Width)
                col.width = *it->second.Width;
            if (it->second.Own)
                col.style = &*it->second.Own;
        }
        // Width 0 means hidden. The column is written with the normal width and the hidden flag,
        // so it has a usable width when shown again.
        if (col.width == 0) {
            col.hidden = true;
            col.width = LXW_DEF_COL_WIDTH;
        }
        return col;
    };
    auto write = [&](int32_t first, int32_t last, const Col& col) {
        // A span that equals the library's defaults needs no entry in the file.
        if (!col.style && !col.hidden && col.width == LXW_DEF_COL_WIDTH) {
            return;
        }
        lxw_row_col_options opt{};
        opt.hidden = col.hidden;
        // The library counts from 0, so columns 2 to 4 go out as 1 to 3.
        Check(worksheet_set_column_opt(ws, lxw_col_t(first - 1), lxw_col_t(last - 1), col.width,
                                       col.style ? formats.Get(*col.style) : nullptr, &opt),
              u"A column could not be written");
    };
    // The keys are in order, so the last one is the highest column with an entry; 0 means there is
    // none and skips the loop.
    const int32_t described = m.Columns().empty() ? 0 : m.Columns().rbegin()->first;
    int32_t start = 1;
    while (start <= described) {
        Col col = describe(start);
        int32_t end = start;
        // Extends the span while the next column is alike. With width 12 set on columns 2 and 5
        // only, the spans are 1, 2, 3 to 4, and 5.
        while (end < described && describe(end + 1) == col) {
            ++end;
        }
        write(start, end, col);
        start = end + 1;
    }
    // The columns after the last described one are all alike.
    if (sheetWide && described < MaxColumns) {
        write(described + 1, MaxColumns, describe(described + 1));
    }
}

// A print area of several areas whose formula is longer than libxlsxwriter's
// defined names hold; it is put into the written workbook afterwards.
struct LongPrintArea {
    // Counts from 0 in the order the worksheets are added to the file. Both the local sheet id and
    // the name of the sheet's XML member are derived from it, so that order must not change in
    // between.
    std::size_t SheetIndex;
    std::string Formula; // without the leading "="
};

// A number whose text libxlsxwriter rounds to another number ("%.16G" gives
// -1.797693134862316E+308 for the lowest double, which reads as minus
// infinity): its cell gets the shortest text that reads back to it.
struct ExactNumber {
    std::size_t SheetIndex;
    // Row and column count from 0, as the library takes them, unlike the model's.
    lxw_row_t Row;
    lxw_col_t Col;
    std::string Text;
};

// The shortest text of `value` that reads back to it, when libxlsxwriter's
// own text does not.
std::optional<std::string> ExactNumberText(double value) {
    // Infinity and NaN have no decimal text that could be put in place.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    char own[64];
    std::snprintf(own, sizeof own, "%.16G", value);
    // Repeats the library's formatting and reads it back. 0.5 survives and needs nothing; 0.1 +
    // 0.2 prints as 0.3, which is a different double, so its text becomes 0.30000000000000004.
    if (std::strtod(own, nullptr) == value) {
        return std::nullopt;
    }
    char shortest[64];
    // Without a format argument `to_chars` gives the shortest text that reads back exactly, and it
    // ignores the locale.
    const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, value);
    if (ec != std::errc()) {
        return std::nullopt;
    }
    std::string text(shortest, end);
    // Exponents get a capital E, like those the library writes with %G.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c == 'e' ? 'E' : c; });
    return text;
}

// One print area goes through the worksheet; several need the defined name,
// which libxlsxwriter cannot make for some sheet names ("a!b"): those print
// the block that holds all the areas. A list too long for libxlsxwriter goes
// to `tooLong`.
void WritePrintAreas(lxw_workbook* wb, lxw_worksheet* ws, std::size_t sheetIndex, const std::u16string& name,
                     const std::vector<Area>& areas, std::vector<LongPrintArea>& tooLong) {
    if (areas.empty()) {
        return;
    }
    // The block around all areas serves two cases: a single area, which it equals, and the
    // fallback when the defined name is refused.
    Area all = areas[0];
    for (const Area& a : areas) {
        all = Area{std::min(all.Row1, a.Row1), std::min(all.Col1, a.Col1), std::max(all.Row2, a.Row2),
                   std::max(all.Col2, a.Col2)};
    }
    if (areas.size() > 1) {
        // Inside a quoted sheet name an apostrophe is doubled: It's becomes 'It''s'.
        const std::u16string quoted = u"'" + base::Replace(name, u"'", u"''") + u"'";
        std::u16string formula = u"=";
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const Area& a = areas[i];
            if (i)
                formula += u",";
            // Rows 1 to 20 of columns 1 to 3 on the worksheet Data give 'Data'!$A$1:$C$20; commas
            // join several such parts.
            formula += quoted + u"!$" + ColumnLetters(a.Col1) + u"$" +
                       base::Utf8ToUtf16(std::to_string(a.Row1)) + u":$" + ColumnLetters(a.Col2) + u"$" +
                       base::Utf8ToUtf16(std::to_string(a.Row2));
        }
        const std::string text = Utf8(formula.substr(1));
        // The length is counted in UTF-8 bytes, so names outside ASCII reach the limit with fewer
        // characters.
        if (text.size() >= LXW_DEFINED_NAME_LENGTH) {
            tooLong.push_back(LongPrintArea{sheetIndex, text});
            // Nothing is set on the worksheet here, as the name added later would otherwise be a
            // second print area for it.
            return;
        }
        // The name part takes the sheet name as it is, between apostrophes.
        if (workbook_define_name(wb, Utf8(u"'" + name + u"'!_xlnm.Print_Area").c_str(),
                                 Utf8(formula).c_str()) == LXW_NO_ERROR) {
            return;
        }
    }
    // Reached with one area, or with several after a refused name. In that case A1:B2 and D5:E6
    // print as A1:E6, with the cells between them.
    Check(worksheet_print_area(ws, lxw_row_t(all.Row1 - 1), lxw_col_t(all.Col1 - 1), lxw_row_t(all.Row2 - 1),
                               lxw_col_t(all.Col2 - 1)),
          u"The print area could not be written");
}

// Writes one worksheet from its model, turning 1-based coordinates into the library's 0-based
// ones. What the library cannot express, long print areas and exact numbers, is added to `tooLong`
// and `exact`, because it can be put in only after the workbook is closed.
void WriteSheet(lxw_workbook* wb, lxw_worksheet* ws, std::size_t sheetIndex, const XlsxWorksheet& sheet,
                Formats& formats, std::vector<LongPrintArea>& tooLong, std::vector<ExactNumber>& exact) {
    const SheetModel& m = sheet.Model();
    WriteColumns(ws, m, formats);
    if (m.DefaultRowHeight()) {
        double h = *m.DefaultRowHeight();
        // A default height of 0 hides the rows that have no settings of their own; as with
        // columns, a normal height goes with the flag.
        worksheet_set_default_row(ws, h == 0 ? LXW_DEF_ROW_HEIGHT : h, h == 0);
    }
    for (const auto& [r, row] : m.Rows()) {
        // An entry with no height, style or outline level says nothing that the sheet's defaults
        // do not.
        if (!row.Height && !row.Own && row.OutlineLevel == 0) {
            continue;
        }
        // The call below always sets a height, so a row with only a style or an outline level has
        // to be given the sheet's default again. A height of 0 hides the row.
        double height = row.Height.value_or(m.DefaultRowHeight().value_or(LXW_DEF_ROW_HEIGHT));
        lxw_row_col_options opt{};
        opt.hidden = height == 0;
        opt.level = uint8_t(row.OutlineLevel);
        Check(worksheet_set_row_opt(ws, lxw_row_t(r - 1), height == 0 ? LXW_DEF_ROW_HEIGHT : height,
                                    row.Own ? formats.Get(*row.Own) : nullptr, &opt),
              u"A row could not be written");
    }
    // Merged blocks first: libxlsxwriter fills them with blanks, the cells follow.
    for (const Area& a : m.Merges()) {
        // The whole block takes the style in effect at its top-left cell.
        Check(worksheet_merge_range(ws, lxw_row_t(a.Row1 - 1), lxw_col_t(a.Col1 - 1), lxw_row_t(a.Row2 - 1),
                                    lxw_col_t(a.Col2 - 1), "", formats.Get(m.Effective(a.Row1, a.Col1))),
              u"A merged block could not be written");
    }
    for (const auto& [key, cell] : m.Cells()) {
        const auto [r, c] = key;
        const Style& style = m.Effective(r, c);
        lxw_format* f = formats.Get(style);
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        switch (cell.Type) {
        case CellData::Kind::Text:
            Check(worksheet_write_string(ws, row, col, Utf8(cell.Text).c_str(), f),
                  u"A cell could not be written");
            break;
        case CellData::Kind::Number:
            Check(worksheet_write_number(ws, row, col, cell.Number, f), u"A cell could not be written");
            // The rounded number is written all the same: `WriteExactNumbers` later needs the
            // cell's value element to replace its text.
            if (std::optional<std::string> text = ExactNumberText(cell.Number)) {
                exact.push_back(ExactNumber{sheetIndex, row, col, std::move(*text)});
            }
            break;
        case CellData::Kind::Empty:
            // An empty cell is written only when its own style makes it look different from what
            // it inherits; this keeps needless blanks out of the file.
            if (cell.Own && !(style == m.Inherited(r, c))) {
                Check(worksheet_write_blank(ws, row, col, f), u"A cell could not be written");
            }
            break;
        }
    }
    // Page set-up; margins go in inches.
    const PageSetupData& p = m.Page();
    // 72 points make an inch, so 36 points become 0.5.
    worksheet_set_margins(ws, p.LeftMargin / 72.0, p.RightMargin / 72.0, p.TopMargin / 72.0,
                          p.BottomMargin / 72.0);
    // Set directly on the worksheet structure, since no header or footer text is written along
    // with these margins.
    ws->margin_header = p.HeaderMargin / 72.0;
    ws->margin_footer = p.FooterMargin / 72.0;
    if (p.CenterHorizontally)
        worksheet_center_horizontally(ws);
    if (p.CenterVertically)
        worksheet_center_vertically(ws);
    // Zero or less leaves the library's default paper.
    if (p.PaperSize > 0)
        worksheet_set_paper(ws, uint8_t(p.PaperSize));
    if (p.Orientation == xlLandscape)
        worksheet_set_landscape(ws);
    WritePrintAreas(wb, ws, sheetIndex, sheet.Name(), p.PrintAreas, tooLong);
    // Selection and frozen panes.
    Area sel = m.Selection();
    // A selection of whole rows or columns is not written, and the worksheet then opens with the
    // library's default selection.
    if (!sel.WholeRows() && !sel.WholeColumns()) {
        worksheet_set_selection(ws, lxw_row_t(sel.Row1 - 1), lxw_col_t(sel.Col1 - 1), lxw_row_t(sel.Row2 - 1),
                                lxw_col_t(sel.Col2 - 1));
    }
    if (auto frozen = m.Frozen()) {
        // No - 1 here: the number of frozen rows is also the 0-based index of the first row that
        // scrolls. 3 rows and 2 columns put the split at the top left of C4.
        worksheet_freeze_panes(ws, lxw_row_t(frozen->first), lxw_col_t(frozen->second));
    }
}

// Escapes for text between tags, where quotes may stay as they are. Each input character is looked
// at once, so an ampersand that the escaping adds is not escaped again.
std::string EscapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Rewrites one member of the written workbook through `edit`, which gets the
// member's text and may call `fail`.
void EditMember(const std::string& file, const char* member, const std::u16string& failed,
                const std::function<void(std::string&, const std::function<void(const char*)>&)>& edit) {
    // Always throws, so the code after each check can rely on it having passed. `failed` says what
    // was being done and `detail` why it did not work.
    const std::function<void(const char*)> fail = [&](const char* detail) {
        throw base::ErrorInfo(base::Err::PathFileAccessError, failed + u": " + base::Utf8ToUtf16(detail),
                              ErrSource);
    };
    int error = 0;
    // Gives up the archive without saving when a check or `edit` throws, so the file keeps its
    // earlier content.
    struct Discard {
        zip_t* z;
        ~Discard() {
            if (z) {
                zip_discard(z);
            }
        }
    } za{zip_open(file.c_str(), 0, &error)};
    if (!za.z) {
        fail("the workbook could not be opened");
    }
    zip_stat_t st;
    zip_stat_init(&st);
    zip_int64_t index = zip_name_locate(za.z, member, 0);
    // The size must be known, since it sets the length of the buffer that takes the whole member.
    if (index < 0 || zip_stat_index(za.z, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        fail(zip_strerror(za.z));
    }
    std::string xml(std::size_t(st.size), '\0');
    zip_file_t* f = zip_fopen_index(za.z, zip_uint64_t(index), 0);
    if (!f) {
        fail(zip_strerror(za.z));
    }
    zip_int64_t got = xml.empty() ? 0 : zip_fread(f, xml.data(), xml.size());
    zip_fclose(f);
    // A short read fails as well; otherwise the rest of the buffer would go back into the workbook
    // as zero bytes.
    if (got < 0 || zip_uint64_t(got) != st.size) {
        fail("the workbook could not be read");
    }
    // All editing has to be done before the source is made: the source points into the buffer of
    // `xml`, and growing the string could move it.
    edit(xml, fail);
    // The buffer is read at zip_close and outlives it.
    zip_source_t* source = zip_source_buffer(za.z, xml.data(), xml.size(), 0);
    if (!source) {
        fail(zip_strerror(za.z));
    }
    if (zip_file_replace(za.z, zip_uint64_t(index), source, 0) != 0) {
        // The archive takes over the source only when the replacement succeeds, so on failure it
        // has to be freed here.
        zip_source_free(source);
        fail(zip_strerror(za.z));
    }
    // The changes are written at this point. If that fails the archive stays open and `Discard`
    // releases it; after success it is gone, so the pointer is cleared.
    if (zip_close(za.z) != 0) {
        fail(zip_strerror(za.z));
    }
    za.z = nullptr;
}

// Adds the long print areas to the defined names of the written workbook.
void AddLongPrintAreas(const std::string& file, const std::vector<LongPrintArea>& areas) {
    EditMember(file, "xl/workbook.xml", u"The print areas could not be written",
               [&](std::string& xml, const std::function<void(const char*)>& fail) {
                   std::string names;
                   for (const LongPrintArea& a : areas) {
                       // The local sheet id ties the name to its worksheet. The formula contains
                       // the sheet name, which may hold characters that XML reserves.
                       names += "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"" +
                                std::to_string(a.SheetIndex) + "\">" + EscapeXml(a.Formula) + "</definedName>";
                   }
                   // Joins the list the library wrote for other names, if there is one. Otherwise
                   // a new list goes in front of the calculation settings, because the workbook
                   // schema fixes the order of these elements.
                   if (std::size_t end = xml.find("</definedNames>"); end != std::string::npos) {
                       xml.insert(end, names);
                   } else if (std::size_t calc = xml.find("<calcPr"); calc != std::string::npos) {
                       xml.insert(calc, "<definedNames>" + names + "</definedNames>");
                   } else {
                       fail("the workbook has no place for defined names");
                   }
               });
}

// Gives the number cells whose text libxlsxwriter rounded their shortest text.
void WriteExactNumbers(const std::string& file, const std::vector<ExactNumber>& numbers) {
    // Grouped by worksheet, so each member is unpacked and replaced once however many numbers it
    // holds. The pointers refer to `numbers`, which outlives the map.
    std::map<std::size_t, std::vector<const ExactNumber*>> bySheet;
    for (const ExactNumber& n : numbers) {
        bySheet[n.SheetIndex].push_back(&n);
    }
    for (const auto& entry : bySheet) {
        const std::vector<const ExactNumber*>& cells = entry.second;
        // The members are numbered from 1, so sheet index 0 is sheet1.xml.
        const std::string member = "xl/worksheets/sheet" + std::to_string(entry.first + 1) + ".xml";
        EditMember(file, member.c_str(), u"The numbers could not be written",
                   [&](std::string& xml, const std::function<void(const char*)>& fail) {
                       for (const ExactNumber* n : cells) {
                           char ref[LXW_MAX_CELL_NAME_LENGTH];
                           lxw_rowcol_to_cell(ref, n->Row, n->Col);
                           // The closing quote belongs to the search text, so looking for A1 does
                           // not stop at A10.
                           const std::string open = std::string("<c r=\"") + ref + "\"";
                           std::size_t at = xml.find(open);
                           // A real match is followed by a space, when more attributes come, or by
                           // the end of the tag.
                           while (at != std::string::npos && xml[at + open.size()] != ' ' &&
                                  xml[at + open.size()] != '>') {
                               at = xml.find(open, at + 1);
                           }
                           // "Not found" is handed from step to step, so a missing cell, start tag
                           // or end tag all end in the one check below.
                           const std::size_t v = at == std::string::npos ? at : xml.find("<v>", at);
                           const std::size_t e = v == std::string::npos ? v : xml.find("</v>", v);
                           if (e == std::string::npos) {
                               fail("a number cell is missing");
                           }
                           // Replaces only what stands between the tags: with the start tag at 100
                           // and the end tag at 106, the 3 characters from 103. Later positions
                           // shift, which does no harm because each number is searched for from
                           // the beginning.
                           xml.replace(v + 3, e - v - 3, n->Text);
                       }
                   });
    }
}

// Frees the workbook when an exception leaves `WriteXlsx` early. Closing also writes a file, but
// only the temporary one.
struct WorkbookCloser {
    lxw_workbook* wb;
    ~WorkbookCloser() {
        if (wb) {
            workbook_close(wb);
        }
    }
};

} // namespace

void WriteXlsx(const XlsxWorkbook& book, const std::filesystem::path& target) {
    // Written into a temporary file beside the target, which replaces the
    // target only when the workbook is whole.
    base::ReplaceFile(target, [&](base::ReplacementFile& file) {
        const std::string temp = file.Path().string();
        WorkbookCloser closer{workbook_new(temp.c_str())};
        if (!closer.wb) {
            Fail(u"The workbook could not be written", LXW_ERROR_CREATING_XLSX_FILE);
        }
        // Shared by all worksheets, and declared after `closer` so that it goes away before the
        // workbook that owns the formats.
        Formats formats(closer.wb);
        std::vector<LongPrintArea> longPrintAreas;
        std::vector<ExactNumber> exactNumbers;
        std::size_t sheetIndex = 0;
        for (const auto& sheet : book.Sheets()) {
            lxw_worksheet* ws = workbook_add_worksheet(closer.wb, Utf8(sheet->Name()).c_str());
            if (!ws) {
                Fail(u"The worksheet " + sheet->Name() + u" could not be written",
                     LXW_ERROR_SHEETNAME_ALREADY_USED);
            }
            // The index goes up once per worksheet added, which keeps it equal to the worksheet's
            // position in the file.
            WriteSheet(closer.wb, ws, sheetIndex++, *sheet, formats, longPrintAreas, exactNumbers);
            if (sheet.get() == book.ActiveSheet()) {
                worksheet_activate(ws);
            }
        }
        lxw_error closed = workbook_close(closer.wb);
        // `workbook_close` frees the workbook even when it reports an error. The pointer is
        // cleared before `Check` can throw, or `closer` would close it a second time.
        closer.wb = nullptr;
        Check(closed, u"The workbook could not be written");
        // Both corrections open the finished archive, so they have to follow the close. They still
        // work on the temporary file, and a failure in either leaves the target as it was.
        if (!longPrintAreas.empty()) {
            AddLongPrintAreas(temp, longPrintAreas);
        }
        if (!exactNumbers.empty()) {
            WriteExactNumbers(temp, exactNumbers);
        }
    });
}

} // namespace sheet
