// The state of one worksheet of the workbook model: cells with their values and
// styles, columns, rows, merges, the selection, frozen panes and the page set-up.
//
// Styles live where the spreadsheet keeps them: on a cell, a row, a column or
// the whole sheet. A cell without a style of its own shows its row's, else its
// column's, else the sheet's. The model carries out the calls of the object
// model (XlsxApplication.h) and is read by the .xlsx writer.
#pragma once

#include "platform/sheet/SheetTypes.h"

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sheet {

struct BorderLine {
    int32_t LineStyle = xlLineStyleNone;
    int32_t Weight = xlThin;
    std::optional<int32_t> Color; // 0x00BBGGRR; none is automatic
    auto operator<=>(const BorderLine&) const = default;
};

struct Style {
    std::u16string FontName; // empty: the workbook's default font
    double FontSize = 11.0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    std::optional<int32_t> FontColor; // 0x00BBGGRR; none is automatic
    std::u16string NumberFormat;      // empty: general
    int32_t HorizontalAlignment = 0;  // 0: general
    int32_t VerticalAlignment = xlVAlignBottom;
    bool ShrinkToFit = false;
    bool WrapText = false;
    int32_t IndentLevel = 0;
    BorderLine Left, Top, Bottom, Right;
    auto operator<=>(const Style&) const = default;

    bool IsText() const { return NumberFormat == u"@"; }
    bool IsGeneral() const {
        return NumberFormat.empty() || NumberFormat == u"General" || NumberFormat == u"G/通用格式";
    }
};

struct CellData {
    enum class Kind { Empty, Text, Number };
    Kind Type = Kind::Empty;
    std::u16string Text;
    double Number = 0.0;
    std::optional<Style> Own;
};

struct ColumnData {
    std::optional<double> Width;
    std::optional<Style> Own;
};

struct RowData {
    std::optional<double> Height;
    std::optional<Style> Own;
    int32_t OutlineLevel = 0;
};

struct PageSetupData {
    std::vector<Area> PrintAreas;
    // Points; the spreadsheet's defaults.
    double HeaderMargin = 21.6;
    double FooterMargin = 21.6;
    double LeftMargin = 50.4;
    double RightMargin = 50.4;
    double TopMargin = 54.0;
    double BottomMargin = 54.0;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    int32_t PaperSize = 0; // 0: the printer's default
    int32_t Orientation = xlPortrait;
};

class SheetModel {
public:
    using CellKey = std::pair<int32_t, int32_t>; // row, column

    // Carries out a range call; throws ErrorInfo(ErrAutomation) for a refused one
    // and then changes nothing, except where a call over many cells stops on a
    // cell that refuses it. Whether a `Select` is allowed is the worksheet's to say.
    void Apply(const Area& area, const RangeCall& call);
    void ApplyPageSetup(const PageSetupCall& call);

    // The style a cell shows.
    const Style& Effective(int32_t row, int32_t col) const;
    // The style of an empty cell with no style of its own.
    const Style& Inherited(int32_t row, int32_t col) const;

    const std::map<CellKey, CellData>& Cells() const { return cells_; }
    const std::map<int32_t, ColumnData>& Columns() const { return columns_; }
    const std::map<int32_t, RowData>& Rows() const { return rows_; }
    const Style& SheetStyle() const { return sheetStyle_; }
    std::optional<double> DefaultColumnWidth() const { return defaultWidth_; }
    std::optional<double> DefaultRowHeight() const { return defaultHeight_; }
    const std::vector<Area>& Merges() const { return merges_; }
    const PageSetupData& Page() const { return page_; }
    // The cell value as text ("" for an empty cell); numbers in the general form.
    std::u16string ValueText(int32_t row, int32_t col) const;

    Area Selection() const { return selection_; }
    void SetSelection(const Area& area) { selection_ = area; }
    // Rows and columns frozen above and left; none when not frozen.
    std::optional<std::pair<int32_t, int32_t>> Frozen() const { return frozen_; }
    void SetFrozen(std::optional<std::pair<int32_t, int32_t>> frozen) { frozen_ = frozen; }

private:
    template <class F>
    void ModifyStyle(const Area& area, F&& change);
    CellData& EnsureCell(int32_t row, int32_t col);
    void SetValues(const Area& area, const CallValue& value);
    void StoreValue(int32_t row, int32_t col, const std::u16string& text);
    void Merge(const Area& area);
    void Group(const Area& area);
    void InsertIndent(const Area& area, int32_t amount);

    std::map<CellKey, CellData> cells_;
    std::map<int32_t, ColumnData> columns_;
    std::map<int32_t, RowData> rows_;
    Style sheetStyle_;
    std::optional<double> defaultWidth_;
    std::optional<double> defaultHeight_;
    std::vector<Area> merges_;
    PageSetupData page_;
    Area selection_{1, 1, 1, 1};
    std::optional<std::pair<int32_t, int32_t>> frozen_;
};

} // namespace sheet
