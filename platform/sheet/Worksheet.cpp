/*
 * Turns calls on the small range, font, border and page set-up values into single requests to a
 * worksheet. A worksheet hands out a range after checking any coordinates it is given, counted
 * from 1; the range, and a font or border taken from it, then carries a pointer to that worksheet
 * and a copy of the area. Their setters pack a member tag and a value into one call for the
 * worksheet's virtual `Apply` or `ApplyPageSetup`, so the effect depends on the implementation.
 * The values do not own the worksheet, which has to outlive them.
 */
#include "platform/sheet/Worksheet.h"

#include "platform/base/ErrorInfo.h"

#include <algorithm>
#include <utility>

namespace sheet {

namespace {

// Throws, so a check that calls it needs no return of its own, and no range is built after a
// refusal.
[[noreturn]] void Refuse(const char16_t* what) {
    throw base::ErrorInfo(ErrAutomation, what, ErrSource);
}

} // namespace

// --- Worksheet -----------------------------------------------------------------

Range Worksheet::Cells() {
    // Both corners of an area are inclusive, so the whole sheet ends at MaxRows and MaxColumns
    // themselves and a single cell has two equal corners.
    return sheet::Range(*this, Area{1, 1, MaxRows, MaxColumns});
}

Range Worksheet::Cells(int32_t row, int32_t column) {
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns) {
        Refuse(u"The cell lies outside the worksheet.");
    }
    return sheet::Range(*this, Area{row, column, row, column});
}

Range Worksheet::Rows(int32_t row) {
    if (row < 1 || row > MaxRows) {
        Refuse(u"The row lies outside the worksheet.");
    }
    return sheet::Range(*this, Area{row, 1, row, MaxColumns});
}

Range Worksheet::Columns(int32_t column) {
    if (column < 1 || column > MaxColumns) {
        Refuse(u"The column lies outside the worksheet.");
    }
    return sheet::Range(*this, Area{1, column, MaxRows, column});
}

Range Worksheet::Range(const sheet::Range& cell1, const sheet::Range& cell2) {
    // Worksheets are compared by address: a range of another worksheet is refused even when its
    // coordinates would fit on this one.
    if (&cell1.Sheet() != this || &cell2.Sheet() != this) {
        Refuse(u"The cells of a range must lie on its worksheet.");
    }
    const Area& a = cell1.Where();
    const Area& b = cell2.Where();
    // The arguments may come in either order and may be blocks themselves; the result is the
    // smallest block holding both. Cells (5, 2) and (1, 4) give rows 1 to 5 and columns 2 to 4.
    return sheet::Range(*this, Area{std::min(a.Row1, b.Row1), std::min(a.Col1, b.Col1),
                                    std::max(a.Row2, b.Row2), std::max(a.Col2, b.Col2)});
}

PageSetup Worksheet::PageSetup() {
    return sheet::PageSetup(*this);
}

// --- Range ---------------------------------------------------------------------

Range Range::Resize(int32_t rows, int32_t columns) const {
    // The room left is counted from the top-left cell, itself included: from row 3, at most
    // MaxRows - 2 rows fit. Comparing this way, before anything is added, keeps a huge argument
    // from overflowing the sums below.
    if (rows < 1 || columns < 1 || rows > MaxRows - area_.Row1 + 1 || columns > MaxColumns - area_.Col1 + 1) {
        Refuse(u"The resized range does not fit on the worksheet.");
    }
    // The old size is dropped and only the top-left cell stays. Corners are inclusive, hence the -
    // 1: 3 rows and 4 columns from row 2, column 5 end at row 4, column 8.
    return sheet::Range(*sheet_,
                        Area{area_.Row1, area_.Col1, area_.Row1 + rows - 1, area_.Col1 + columns - 1});
}

// The one way from a range's members to the worksheet. The last field of the RangeCall is the
// border index, 0 here because a range has none to give. Members without a value, such as Merge,
// leave `value` at its default.
void Range::Call(RangeMember member, CallValue value) const {
    sheet_->Apply(area_, RangeCall{member, std::move(value), 0});
}

void Range::SetValue(std::u16string_view text) const {
    // The view is copied into a string, so the call does not depend on how long the caller's
    // buffer lives.
    Call(RangeMember::Value, std::u16string(text));
}
void Range::SetValue(const Array2D& lines) const {
    Call(RangeMember::Value, lines);
}
void Range::SetNumberFormatLocal(std::u16string_view format) const {
    Call(RangeMember::NumberFormatLocal, std::u16string(format));
}
void Range::SetColumnWidth(double characters) const {
    Call(RangeMember::ColumnWidth, characters);
}
void Range::SetRowHeight(double points) const {
    Call(RangeMember::RowHeight, points);
}
void Range::SetHorizontalAlignment(int32_t alignment) const {
    Call(RangeMember::HorizontalAlignment, alignment);
}
void Range::SetVerticalAlignment(int32_t alignment) const {
    Call(RangeMember::VerticalAlignment, alignment);
}
void Range::SetShrinkToFit(bool on) const {
    Call(RangeMember::ShrinkToFit, on);
}
void Range::SetWrapText(bool on) const {
    Call(RangeMember::WrapText, on);
}
void Range::Merge() const {
    Call(RangeMember::Merge);
}
void Range::Select() const {
    Call(RangeMember::Select);
}
void Range::InsertIndent(int32_t amount) const {
    Call(RangeMember::InsertIndent, amount);
}
void Range::Group() const {
    Call(RangeMember::Group);
}

// --- Font and Border -------------------------------------------------------------

void Font::SetName(std::u16string_view name) const {
    // A font builds its calls itself, for the whole area of the range it was taken from.
    sheet_->Apply(area_, RangeCall{RangeMember::FontName, std::u16string(name), 0});
}
void Font::SetSize(double points) const {
    sheet_->Apply(area_, RangeCall{RangeMember::FontSize, points, 0});
}
void Font::SetBold(bool on) const {
    sheet_->Apply(area_, RangeCall{RangeMember::FontBold, on, 0});
}
void Font::SetItalic(bool on) const {
    sheet_->Apply(area_, RangeCall{RangeMember::FontItalic, on, 0});
}
void Font::SetUnderline(bool on) const {
    sheet_->Apply(area_, RangeCall{RangeMember::FontUnderline, on, 0});
}
void Font::SetStrikethrough(bool on) const {
    sheet_->Apply(area_, RangeCall{RangeMember::FontStrikethrough, on, 0});
}
void Font::SetColor(int32_t color) const {
    sheet_->Apply(area_, RangeCall{RangeMember::FontColor, color, 0});
}

void Border::SetLineStyle(int32_t style) const {
    // The index travels with the call because the area alone does not tell which of its borders is
    // meant. It is passed on unchecked.
    sheet_->Apply(area_, RangeCall{RangeMember::BorderLineStyle, style, index_});
}
void Border::SetWeight(int32_t weight) const {
    sheet_->Apply(area_, RangeCall{RangeMember::BorderWeight, weight, index_});
}
void Border::SetColor(int32_t color) const {
    sheet_->Apply(area_, RangeCall{RangeMember::BorderColor, color, index_});
}

// --- PageSetup -------------------------------------------------------------------

void PageSetup::SetPrintArea(std::u16string_view areas) const {
    // Page set-up belongs to the whole worksheet, so these calls carry no area. The list of areas
    // goes on as text, unparsed.
    sheet_->ApplyPageSetup({PageSetupMember::PrintArea, std::u16string(areas)});
}
void PageSetup::SetHeaderMargin(double points) const {
    sheet_->ApplyPageSetup({PageSetupMember::HeaderMargin, points});
}
void PageSetup::SetFooterMargin(double points) const {
    sheet_->ApplyPageSetup({PageSetupMember::FooterMargin, points});
}
void PageSetup::SetLeftMargin(double points) const {
    sheet_->ApplyPageSetup({PageSetupMember::LeftMargin, points});
}
void PageSetup::SetRightMargin(double points) const {
    sheet_->ApplyPageSetup({PageSetupMember::RightMargin, points});
}
void PageSetup::SetTopMargin(double points) const {
    sheet_->ApplyPageSetup({PageSetupMember::TopMargin, points});
}
void PageSetup::SetBottomMargin(double points) const {
    sheet_->ApplyPageSetup({PageSetupMember::BottomMargin, points});
}
void PageSetup::SetCenterHorizontally(bool on) const {
    sheet_->ApplyPageSetup({PageSetupMember::CenterHorizontally, on});
}
void PageSetup::SetCenterVertically(bool on) const {
    sheet_->ApplyPageSetup({PageSetupMember::CenterVertically, on});
}
void PageSetup::SetPaperSize(int32_t size) const {
    sheet_->ApplyPageSetup({PageSetupMember::PaperSize, size});
}
void PageSetup::SetOrientation(int32_t orientation) const {
    sheet_->ApplyPageSetup({PageSetupMember::Orientation, orientation});
}

} // namespace sheet
