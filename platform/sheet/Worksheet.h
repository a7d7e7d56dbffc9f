// The spreadsheet automation object model that callers use.
//
// `Application`, `Workbook`, `Worksheet` and `Window` are interfaces with two
// families of implementations: the workbook model written as .xlsx
// (XlsxApplication.h) and the recording one of the tests (RecordingSheet.h).
// `Range`, `Font`, `Border`, `PageSetup`, `Workbooks` and `Worksheets` are small
// values naming a part of a worksheet or a collection; their members turn into
// one `RangeCall` or `PageSetupCall` passed to the worksheet. A member that the
// spreadsheet refuses throws `base::ErrorInfo` (mostly `ErrAutomation`).
//
//   ws.Cells(1, 1).Resize(3, 4).SetValue(lines);
//   ws.Range(ws.Cells(1, 1), ws.Cells(2, 4)).Merge();
//   ws.Columns(2).SetColumnWidth(11.6064);
//   ws.Application().ActiveWindow().SetFreezePanes(true);
//
// Sections: interfaces; range values; page set-up; collections.
#pragma once

#include "platform/sheet/SheetTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sheet {

class Application;
class Workbook;
class Worksheet;
class Range;
class PageSetup;
class Workbooks;
class Worksheets;

// --- interfaces --------------------------------------------------------------
class Window {
public:
    virtual ~Window() = default;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool FreezePanes() const = 0;
    // True freezes the active worksheet above and left of its active cell.
    virtual void SetFreezePanes(bool freeze) = 0;
};

class Application {
public:
    virtual ~Application() = default;
    sheet::Workbooks Workbooks();
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool DisplayAlerts() const = 0;
    virtual void SetDisplayAlerts(bool on) = 0;
    virtual bool ScreenUpdating() const = 0;
    virtual void SetScreenUpdating(bool on) = 0;
    virtual Window& ActiveWindow() = 0;
    // 2.54 centimetres make an inch of 72 points.
    double CentimetersToPoints(double centimetres) const { return centimetres * 72.0 / 2.54; }

    // Implementation of the `Workbooks` collection.
    virtual Workbook& AddWorkbook() = 0;
    virtual int32_t WorkbookCount() const = 0;
    // 1-based; ErrorInfo(SubscriptOutOfRange) outside 1 .. count.
    virtual Workbook& WorkbookItem(int32_t index) = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    sheet::Worksheets Worksheets();
    virtual sheet::Application& Application() = 0;

    // Implementation of the `Worksheets` collection.
    virtual int32_t WorksheetCount() const = 0;
    // 1-based; ErrorInfo(SubscriptOutOfRange) outside 1 .. count.
    virtual Worksheet& WorksheetItem(int32_t index) = 0;
    // A new worksheet after `after` (a worksheet of this workbook), or last when null.
    virtual Worksheet& AddWorksheet(const Worksheet* after) = 0;
};

class Worksheet {
public:
    virtual ~Worksheet() = default;

    virtual std::u16string Name() const = 0;
    // Names the sheet with `CleanSheetName` of the text; an empty result, a name
    // starting or ending with an apostrophe or one that another worksheet of the
    // workbook has (letter case ignored) is refused and the old name stays.
    virtual void SetName(std::u16string_view name) = 0;
    // Makes this the active worksheet and its workbook the active one.
    virtual void Activate() = 0;
    virtual sheet::Application& Application() = 0;
    virtual sheet::Workbook& Parent() = 0;

    // Carries out one call on an area of this worksheet.
    virtual void Apply(const Area& area, const RangeCall& call) = 0;
    virtual void ApplyPageSetup(const PageSetupCall& call) = 0;

    // The whole sheet, one cell, one row, one column, the block between two
    // cells. Rows and columns out of range raise ErrAutomation.
    sheet::Range Cells();
    sheet::Range Cells(int32_t row, int32_t column);
    sheet::Range Rows(int32_t row);
    sheet::Range Columns(int32_t column);
    sheet::Range Range(const sheet::Range& cell1, const sheet::Range& cell2);
    sheet::PageSetup PageSetup();
};

// --- range values ------------------------------------------------------------
class Font {
public:
    Font(Worksheet& sheet, Area area) : sheet_(&sheet), area_(area) {}
    void SetName(std::u16string_view name) const;
    void SetSize(double points) const;
    void SetBold(bool on) const;
    void SetItalic(bool on) const;
    void SetUnderline(bool on) const;
    void SetStrikethrough(bool on) const;
    // 0x00BBGGRR.
    void SetColor(int32_t color) const;

private:
    Worksheet* sheet_;
    Area area_;
};

class Border {
public:
    Border(Worksheet& sheet, Area area, int32_t index) : sheet_(&sheet), area_(area), index_(index) {}
    void SetLineStyle(int32_t style) const;
    void SetWeight(int32_t weight) const;
    void SetColor(int32_t color) const;

private:
    Worksheet* sheet_;
    Area area_;
    int32_t index_;
};

class Range {
public:
    Range(Worksheet& sheet, Area area) : sheet_(&sheet), area_(area) {}

    Worksheet& Sheet() const { return *sheet_; }
    const Area& Where() const { return area_; }
    // The block of `rows` x `columns` cells from this range's top-left cell.
    sheet::Range Resize(int32_t rows, int32_t columns) const;

    void SetValue(std::u16string_view text) const;
    // Line i, field j goes to the cell i rows down and j columns right of the
    // top-left cell; cells of the range beyond the array are left alone.
    void SetValue(const Array2D& lines) const;
    void SetNumberFormatLocal(std::u16string_view format) const;
    void SetColumnWidth(double characters) const;
    void SetRowHeight(double points) const;
    sheet::Font Font() const { return sheet::Font(*sheet_, area_); }
    void SetHorizontalAlignment(int32_t alignment) const;
    void SetVerticalAlignment(int32_t alignment) const;
    void SetShrinkToFit(bool on) const;
    void SetWrapText(bool on) const;
    void Merge() const;
    void Select() const;
    void InsertIndent(int32_t amount) const;
    void Group() const;
    sheet::Border Borders(int32_t index) const { return sheet::Border(*sheet_, area_, index); }

private:
    void Call(RangeMember member, CallValue value = {}) const;

    Worksheet* sheet_;
    Area area_;
};

// --- page set-up ---------------------------------------------------------------
// Margins are in points (`Application::CentimetersToPoints`).
class PageSetup {
public:
    explicit PageSetup(Worksheet& sheet) : sheet_(&sheet) {}
    void SetPrintArea(std::u16string_view areas) const;
    void SetHeaderMargin(double points) const;
    void SetFooterMargin(double points) const;
    void SetLeftMargin(double points) const;
    void SetRightMargin(double points) const;
    void SetTopMargin(double points) const;
    void SetBottomMargin(double points) const;
    void SetCenterHorizontally(bool on) const;
    void SetCenterVertically(bool on) const;
    void SetPaperSize(int32_t size) const;
    void SetOrientation(int32_t orientation) const;

private:
    Worksheet* sheet_;
};

// --- collections ---------------------------------------------------------------
class Workbooks {
public:
    explicit Workbooks(Application& app) : app_(&app) {}
    Workbook& Add() const { return app_->AddWorkbook(); }
    int32_t Count() const { return app_->WorkbookCount(); }
    Workbook& Item(int32_t index) const { return app_->WorkbookItem(index); }

private:
    Application* app_;
};

class Worksheets {
public:
    explicit Worksheets(Workbook& book) : book_(&book) {}
    int32_t Count() const { return book_->WorksheetCount(); }
    Worksheet& Item(int32_t index) const { return book_->WorksheetItem(index); }
    Worksheet& Add(const Worksheet* after = nullptr) const { return book_->AddWorksheet(after); }

private:
    Workbook* book_;
};

inline Workbooks Application::Workbooks() {
    return sheet::Workbooks(*this);
}
inline Worksheets Workbook::Worksheets() {
    return sheet::Worksheets(*this);
}

} // namespace sheet
