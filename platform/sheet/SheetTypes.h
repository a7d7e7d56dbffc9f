// Values shared by the spreadsheet automation layer.
//
// The program drives spreadsheets through an object model shaped like the
// familiar automation one (application, workbooks, worksheets, ranges). Every
// call on a range or a page set-up travels as one small value, a `RangeCall` or
// a `PageSetupCall`, to the worksheet that carries it out, so that the workbook
// model written as .xlsx and the recording worksheet of the tests take the same
// calls. This header holds those values, the spreadsheet's constants and the
// helpers for sheet names and A1 references.
//
// Sections: limits and errors; constants; areas; calls; names and references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sheet {

// --- limits and errors -------------------------------------------------------
inline constexpr int32_t MaxRows = 1048576;
inline constexpr int32_t MaxColumns = 16384;
inline constexpr std::size_t MaxSheetNameLength = 31;
inline constexpr double MaxColumnWidth = 255.0;
inline constexpr double MaxRowHeight = 409.0;
inline constexpr int32_t MaxIndentLevel = 15;
// Outline levels of rows: 0 (not grouped) to 7, the eight levels of the outline.
inline constexpr int32_t MaxOutlineLevel = 7;
// The most cells one call may touch one by one (whole rows, columns and the whole
// sheet are formatted as such, not cell by cell).
inline constexpr int64_t MaxCellsPerCall = 4'000'000;

// The automation error a refused member raises ("application-defined or
// object-defined error").
inline constexpr int32_t ErrAutomation = 1004;
inline constexpr char16_t ErrSource[] = u"sheet";

// --- constants ---------------------------------------------------------------
// Horizontal and vertical alignment.
inline constexpr int32_t xlGeneral = 1;
inline constexpr int32_t xlHAlignLeft = -4131;
inline constexpr int32_t xlHAlignCenter = -4108;
inline constexpr int32_t xlHAlignRight = -4152;
inline constexpr int32_t xlHAlignJustify = -4130;
inline constexpr int32_t xlVAlignTop = -4160;
inline constexpr int32_t xlVAlignCenter = -4108;
inline constexpr int32_t xlVAlignBottom = -4107;
// Border indexes.
inline constexpr int32_t xlEdgeLeft = 7;
inline constexpr int32_t xlEdgeTop = 8;
inline constexpr int32_t xlEdgeBottom = 9;
inline constexpr int32_t xlEdgeRight = 10;
inline constexpr int32_t xlInsideVertical = 11;
inline constexpr int32_t xlInsideHorizontal = 12;
// Border line styles and weights.
inline constexpr int32_t xlLineStyleNone = -4142;
inline constexpr int32_t xlContinuous = 1;
inline constexpr int32_t xlDash = -4115;
inline constexpr int32_t xlDot = -4118;
inline constexpr int32_t xlDouble = -4119;
inline constexpr int32_t xlHairline = 1;
inline constexpr int32_t xlThin = 2;
inline constexpr int32_t xlMedium = -4138;
inline constexpr int32_t xlThick = 4;
// Page set-up.
inline constexpr int32_t xlPaperA4 = 9;
inline constexpr int32_t xlPortrait = 1;
inline constexpr int32_t xlLandscape = 2;

// --- areas -------------------------------------------------------------------
// A rectangle of cells, rows and columns counted from 1, both ends included.
// Whole rows span all columns, whole columns all rows.
struct Area {
    int32_t Row1 = 1;
    int32_t Col1 = 1;
    int32_t Row2 = 1;
    int32_t Col2 = 1;

    bool WholeRows() const { return Col1 == 1 && Col2 == MaxColumns; }
    bool WholeColumns() const { return Row1 == 1 && Row2 == MaxRows; }
    bool WholeSheet() const { return WholeRows() && WholeColumns(); }
    int64_t CellCount() const { return int64_t(Row2 - Row1 + 1) * int64_t(Col2 - Col1 + 1); }
    bool Contains(int32_t row, int32_t col) const {
        return row >= Row1 && row <= Row2 && col >= Col1 && col <= Col2;
    }
    bool Overlaps(const Area& o) const {
        return Row1 <= o.Row2 && o.Row1 <= Row2 && Col1 <= o.Col2 && o.Col1 <= Col2;
    }
    friend bool operator==(const Area&, const Area&) = default;
};

// --- calls -------------------------------------------------------------------
// Lines of fields, as a two-dimensional array of strings is assigned to a range.
using Array2D = std::vector<std::vector<std::u16string>>;
using CallValue = std::variant<std::monostate, bool, int32_t, double, std::u16string, Array2D>;

enum class RangeMember {
    Value,               // u16string (every cell) or Array2D (cell by cell)
    NumberFormatLocal,   // u16string
    ColumnWidth,         // double, characters
    RowHeight,           // double, points
    FontName,            // u16string
    FontSize,            // double, points
    FontBold,            // bool
    FontItalic,          // bool
    FontUnderline,       // bool
    FontStrikethrough,   // bool
    FontColor,           // int32_t, 0x00BBGGRR
    HorizontalAlignment, // int32_t, xlHAlign*
    VerticalAlignment,   // int32_t, xlVAlign*
    ShrinkToFit,         // bool
    WrapText,            // bool
    Merge,               // no value
    Select,              // no value
    InsertIndent,        // int32_t, added to the indent level
    Group,               // no value; whole rows
    BorderLineStyle,     // int32_t; Index is the border index
    BorderWeight,        // int32_t
    BorderColor,         // int32_t, 0x00BBGGRR
};

struct RangeCall {
    RangeMember Member = RangeMember::Value;
    CallValue Value;
    int32_t Index = 0;
};

enum class PageSetupMember {
    PrintArea,    // u16string: "$A$1:$H$30" areas joined by ","
    HeaderMargin, // double, points
    FooterMargin,
    LeftMargin,
    RightMargin,
    TopMargin,
    BottomMargin,
    CenterHorizontally, // bool
    CenterVertically,   // bool
    PaperSize,          // int32_t
    Orientation,        // int32_t, xlPortrait or xlLandscape
};

struct PageSetupCall {
    PageSetupMember Member = PageSetupMember::PrintArea;
    CallValue Value;
};

// Names for the calls as they read in code ("Font.Size", "Borders(7).Weight").
std::u16string MemberName(const RangeCall& call);
std::u16string MemberName(PageSetupMember member);
// A short text of a value: True/False, numbers in the general form, quoted text,
// "{rows x columns}" for an array.
std::u16string DescribeValue(const CallValue& value);

// --- names and references ----------------------------------------------------
// A worksheet name with ':', '/', '\', '?', '*', '[' and ']' removed, cut to its
// first 31 UTF-16 units (never inside a surrogate pair).
std::u16string CleanSheetName(std::u16string_view name);
// Column letters: 1 "A", 26 "Z", 27 "AA", 52 "AZ", 16384 "XFD"; "" out of range.
std::u16string ColumnLetters(int32_t column);
// "B3", "A1:C4", "C:E" for whole columns, "2:2" for whole rows, "Cells" for the sheet.
std::u16string AreaReference(const Area& area);
// Parses "$A$1:$H$30" or "A1" (dollars optional); false when malformed or out of range.
bool ParseAreaReference(std::u16string_view text, Area& area);

} // namespace sheet
