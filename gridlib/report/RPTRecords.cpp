/*
 * Keeps the cells of a report grid as small records that point into one text buffer and one style
 * table, and compares styles and variants bit for bit. Building a cell appends its text and looks
 * for its style among the latest table entries; changing a text appends a new span and leaves the
 * old one behind. Once a table reaches its limit, the next change first rebuilds it from what the
 * cells still use. Offsets and style numbers therefore mean something only within their own grid,
 * and only until such a rebuild.
 */
#include "gridlib/report/RPTRecords.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

namespace tavorin {

// The equal index guarantees that `std::get` finds the same type in `b` and cannot throw.
bool Identical(const Variant& a, const Variant& b) {
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, float>)
                return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
            else if constexpr (std::is_same_v<T, double>)
                return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
            else if constexpr (std::is_same_v<T, VariantDate>)
                return std::bit_cast<uint64_t>(x.Value) == std::bit_cast<uint64_t>(y.Value);
            else
                return x == y;
        },
        a);
}

// AddStyle shares an entry on the strength of this test, so a field added to RPTCellStyle must be
// added here too; otherwise a cell could be given a style that differs in it.
bool Identical(const RPTCellStyle& a, const RPTCellStyle& b) {
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    return a.CellType == b.CellType && a.EditType == b.EditType && a.SubTexts == b.SubTexts &&
           a.ForeColor == b.ForeColor && a.LeftDiagonal == b.LeftDiagonal && a.RightDiagonal == b.RightDiagonal &&
           a.RightBorderLine == b.RightBorderLine && a.BottomBorderLine == b.BottomBorderLine &&
           a.CellUnderline == b.CellUnderline && a.HorzAlign == b.HorzAlign && a.VertAlign == b.VertAlign &&
           a.MultiLine == b.MultiLine && a.FontName == b.FontName && bits(a.FontSize) == bits(b.FontSize) &&
           a.FontUnderline == b.FontUnderline && a.FontItalic == b.FontItalic && a.FontBold == b.FontBold &&
           a.FontStrikethru == b.FontStrikethru && a.ShrinkToFit == b.ShrinkToFit &&
           bits(a.CellFontWidthScale) == bits(b.CellFontWidthScale) && a.Parameter == b.Parameter &&
           a.ToolTipText == b.ToolTipText && Identical(a.Tag, b.Tag) && a.TagLong == b.TagLong &&
           a.TagString == b.TagString && a.FormulaID == b.FormulaID &&
           a.RelativeFormulaIDs == b.RelativeFormulaIDs && a.GradingID == b.GradingID &&
           bits(a.GradingWeight) == bits(b.GradingWeight) && bits(a.GradingScore) == bits(b.GradingScore) &&
           a.Encrypted == b.Encrypted;
}

// The text and style of `fill` are stored once, and all the cells point to the same span and
// entry.
void RPTCellGrid::Reset(int32_t rows, int32_t cols, const RPTCellRecord& fill) {
    cells_.clear();
    texts_.clear();
    styles_.clear();
    // Remembered edits hold style numbers of the table just cleared, so they have to go with it.
    edits_ = {};
    if (rows <= 0 || cols <= 0) {
        cells_.shrink_to_fit();
        texts_.shrink_to_fit();
        styles_.shrink_to_fit();
        rows_ = cols_ = 0;
        return;
    }
    rows_ = rows;
    cols_ = cols;
    const RPTGridCell cell = MakeCell(fill, std::make_shared<const RPTCellStyle>(fill));
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), cell);
}

// The cells must already refer to this grid's tables, and their number is taken on trust. With
// nothing to adopt, Release also drops the texts and styles gathered for them.
void RPTCellGrid::Adopt(int32_t rows, int32_t cols, std::vector<RPTGridCell> cells) {
    if (rows <= 0 || cols <= 0 || cells.empty()) {
        Release();
        return;
    }
    rows_ = rows;
    cols_ = cols;
    cells_ = std::move(cells);
}

RPTCellRecord RPTCellGrid::Record(const RPTGridCell& cell) const {
    RPTCellRecord r;
    r.RangeID = cell.RangeID;
    r.Text = Text(cell);
    static_cast<RPTCellStyle&>(r) = Style(cell);
    return r;
}

void RPTCellGrid::TooLong() {
    throw std::length_error("the texts of a report region are too long");
}

RPTGridCell RPTCellGrid::MakeCell(const RPTCellRecord& like, const std::shared_ptr<const RPTCellStyle>& style) {
    RPTGridCell cell;
    cell.RangeID = like.RangeID;
    cell.TextAt = SpanOffset(texts_.size());
    cell.TextSize = SpanOffset(like.Text.size());
    // Called only for its check that the end of the span fits 32 bits, before the buffer grows.
    SpanOffset(texts_.size() + like.Text.size());
    texts_ += like.Text;
    cell.Style = HoldStyle(style);
    return cell;
}

// Compares pointers, not contents, and only among the last four entries: with 10 entries it looks
// at 9 down to 6. An older duplicate is simply stored again, which keeps the cost per cell
// constant.
uint32_t RPTCellGrid::HoldOtherStyle(const std::shared_ptr<const RPTCellStyle>& style) {
    const std::size_t n = styles_.size();
    for (std::size_t i = n; i > 0 && i + 4 > n; --i) {
        if (styles_[i - 1] == style)
            return static_cast<uint32_t>(i - 1);
    }
    styles_.push_back(style);
    return SpanOffset(n);
}

// Unlike HoldOtherStyle this compares contents, since a changed style arrives as a new object.
uint32_t RPTCellGrid::AddStyle(std::shared_ptr<const RPTCellStyle> style) {
    const std::size_t n = styles_.size();
    for (std::size_t i = n; i > 0 && i + 4 > n; --i) {
        if (Identical(*styles_[i - 1], *style))
            return static_cast<uint32_t>(i - 1);
    }
    styles_.push_back(std::move(style));
    return SpanOffset(n);
}

void RPTCellGrid::SetField(int32_t row, int32_t col, std::u16string RPTCellOwn::*, const std::u16string& value) {
    // Compaction comes first, because it moves every span; offsets taken before it would be stale.
    if (texts_.size() >= textsLimit_)
        DropUnusedTexts();
    RPTGridCell& cell = Cell(row, col);
    if (Text(cell) == value)
        return;
    if (value.empty()) {
        // An empty text needs no room in the buffer, so the span is just zeroed.
        cell.TextAt = cell.TextSize = 0;
        return;
    }
    const uint32_t at = SpanOffset(texts_.size());
    const uint32_t size = SpanOffset(value.size());
    SpanOffset(texts_.size() + value.size());
    texts_ += value;
    cell.TextAt = at;
    cell.TextSize = size;
}

// Copies the texts in cell order into a new buffer. Cells that shared a span each get a copy of
// their own.
void RPTCellGrid::DropUnusedTexts() {
    std::u16string kept;
    for (RPTGridCell& cell : cells_) {
        const std::u16string_view text = Text(cell);
        cell.TextAt = SpanOffset(kept.size());
        kept += text;
    }
    texts_ = std::move(kept);
    // Doubling keeps compaction rare: 3000 units kept give a limit of 6000, while 1000 give the
    // minimum of 4096.
    textsLimit_ = std::max<std::size_t>(4096, 2 * texts_.size());
}

void RPTCellGrid::DropUnusedStyles() {
    std::vector<uint32_t> renumbered(styles_.size(), UINT32_MAX);
    RPTStyleTable kept;
    for (RPTGridCell& cell : cells_) {
        uint32_t& to = renumbered[cell.Style];
        // The first cell to use a style moves it to the new table; later cells with the same old
        // number take the number noted then.
        if (to == UINT32_MAX) {
            to = static_cast<uint32_t>(kept.size());
            kept.push_back(styles_[cell.Style]);
        }
        cell.Style = to;
    }
    styles_ = std::move(kept);
    // The remembered edits name old style numbers and would now lead to wrong entries.
    edits_ = {};
    stylesLimit_ = std::max<std::size_t>(64, 2 * styles_.size());
}

bool RPTCellGrid::operator==(const RPTCellGrid& o) const {
    if (rows_ != o.rows_ || cols_ != o.cols_ || cells_.size() != o.cells_.size())
        return false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const RPTGridCell& a = cells_[i];
        const RPTGridCell& b = o.cells_[i];
        if (a.RangeID != b.RangeID || Text(a) != o.Text(b))
            return false;
        // Style numbers of two grids cannot be compared, so the objects are: a shared one counts
        // as equal at once, others are compared field by field.
        if (styles_[a.Style] != o.styles_[b.Style] && !(Style(a) == o.Style(b)))
            return false;
    }
    return true;
}

} // namespace tavorin
