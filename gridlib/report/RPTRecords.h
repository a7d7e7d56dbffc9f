// The records of a report document: pages, regions, rows, columns, cells,
// merged ranges and pictures, with the document's enumerations.
//
// A report document (RPTPages) is an ordered list of page records. A page is
// made of region records (grids of rows and columns with one cell record per
// row and column and a list of merged ranges) and carries its page settings
// and pictures. Fields are listed in the order in which page, region and
// page-set files store them; lengths are twips (56.7 twips a millimetre) unless
// a name ends in `Bymm`. Records are values: copying a page copies its regions,
// cells, ranges and pictures.
//
// Array shapes follow the files: `Rows` and `Cols` may hold one spare entry
// after their count was set, `Cells` holds exactly RowsCount x ColsCount cells
// while both counts are above 0 (and none otherwise), stored column after
// column, and an empty vector is an array that was never sized or was released.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gridlib/nodes/Variant.h"

namespace tavorin {

// --- enumerations -----------------------------------------------------------------
enum xRPTPageTypeContants : int16_t { xRPTPageGridRegion = 0, xRPTPageComposingText = 1 };
enum xRptPageBindingPositionContants : int16_t {
    xBindingPositionAuto = 0,
    xBindingPositionLeft = 1,
    xBindingPositionTop = 2
};
enum xRPTOrientationConstants : int32_t { xRPTPortait = 1, xRPTLandScape = 2 };
enum xCellEditTypeContants : int16_t { xCellEditText = 0, xCellEditCombo = 1, xCellEditList = 2 };
enum xCellHorzAlignConstants : int16_t { xHorzLeft = 0, xHorzCenter = 1, xHorzRight = 2, xHorzJustify = 3 };
enum xCellVertAlignConstants : int16_t { xVertTop = 0, xVertCenter = 1, xVertBottom = 2 };

// Millimetres to report twips.
inline constexpr double TwipsPerMillimetre = 56.7;

// --- records --------------------------------------------------------------------------
// The fields that are a cell's own: its merged range and its text.
struct RPTCellOwn {
    int32_t RangeID = 0;
    std::u16string Text;

    bool operator==(const RPTCellOwn&) const = default;
};

// The other fields of a cell, its format and data, in file order. The cells of
// a grid that are alike in all of them share one.
struct RPTCellStyle {
    int16_t CellType = 0;
    xCellEditTypeContants EditType = xCellEditText;
    std::u16string SubTexts;
    int32_t ForeColor = 0;
    bool LeftDiagonal = false;
    bool RightDiagonal = false;
    bool RightBorderLine = false;
    bool BottomBorderLine = false;
    bool CellUnderline = false;
    xCellHorzAlignConstants HorzAlign = xHorzLeft;
    xCellVertAlignConstants VertAlign = xVertTop;
    bool MultiLine = false;
    std::u16string FontName;
    float FontSize = 0;
    bool FontUnderline = false;
    bool FontItalic = false;
    bool FontBold = false;
    bool FontStrikethru = false;
    bool ShrinkToFit = false;
    float CellFontWidthScale = 0;
    std::u16string Parameter;
    std::u16string ToolTipText;
    Variant Tag;
    int32_t TagLong = 0;
    std::u16string TagString;
    int32_t FormulaID = 0;
    std::u16string RelativeFormulaIDs;
    int32_t GradingID = 0;
    float GradingWeight = 0;
    float GradingScore = 0;
    bool Encrypted = false;

    bool operator==(const RPTCellStyle&) const = default;
};

// True when every field holds the same value bit for bit (the sign of a zero
// and the bits of a NaN count), as a file would store them.
bool Identical(const RPTCellStyle& a, const RPTCellStyle& b);
bool Identical(const Variant& a, const Variant& b);

// A cell as one value, every field at hand: the shared cell of a merged range,
// the default cell, a whole cell read from a grid.
struct RPTCellRecord : RPTCellOwn, RPTCellStyle {
    bool operator==(const RPTCellRecord&) const = default;
};

struct RPTRowRecord {
    float Height = 0;
    float Top = 0;
    bool operator==(const RPTRowRecord&) const = default;
};

struct RPTColRecord {
    float Width = 0;
    float Left = 0;
    bool operator==(const RPTColRecord&) const = default;
};

// One merged block with its shared content (`Cell.RangeID` is never read).
struct RPTRangeRecord {
    int32_t BeginRow = 0;
    int32_t BeginCol = 0;
    int32_t EndRow = 0;
    int32_t EndCol = 0;
    RPTCellRecord Cell;
    bool operator==(const RPTRangeRecord&) const = default;
};

// A cell as a grid keeps it: its range id, where its text lies in the grid's
// text buffer and which entry of the grid's style table is its style.
struct RPTGridCell {
    int32_t RangeID = 0;
    uint32_t TextAt = 0;
    uint32_t TextSize = 0;
    uint32_t Style = 0;
};

// The style table of a cell grid: its first entries are held in the grid
// itself, as most grids have only one or two styles, the rest in a vector.
class RPTStyleTable {
public:
    using Entry = std::shared_ptr<const RPTCellStyle>;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Entry& operator[](std::size_t i) const { return i < Inline ? first_[i] : more_[i - Inline]; }
    const Entry& back() const { return (*this)[size_ - 1]; }
    void push_back(Entry entry) {
        if (size_ < Inline)
            first_[size_] = std::move(entry);
        else
            more_.push_back(std::move(entry));
        ++size_;
    }
    void clear() {
        first_ = {};
        more_.clear();
        size_ = 0;
    }
    void shrink_to_fit() { more_.shrink_to_fit(); }
    void reserve(std::size_t count) {
        if (count > Inline)
            more_.reserve(count - Inline);
    }

private:
    static constexpr std::size_t Inline = 2;
    std::array<Entry, Inline> first_{};
    std::vector<Entry> more_;
    std::size_t size_ = 0;
};

// The two-dimensional cell array (row, column), the row index running fastest.
// Rows() and Cols() are the array's own bounds, which the document keeps equal
// to the region's counts while both are above 0.
//
// The cells are small fixed records: the texts of the grid lie in one buffer
// and the other fields in a table of styles, one entry shared by all the cells
// alike in them, so that a grid of cells formatted alike holds one copy of the
// format and no allocation per cell. Text spans and styles are never changed
// in place: a write gives the cell a new span or another style, and what no
// cell uses any more is dropped when it has grown as large as what is used.
// Reading a cell through operator() const gives it as a whole record (a copy);
// single fields are read and written through Field and SetField.
class RPTCellGrid {
public:
    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool Empty() const { return cells_.empty(); }
    // rows x cols cells, every one a copy of `fill`; 0 rows or columns release it.
    void Reset(int32_t rows, int32_t cols, const RPTCellRecord& fill = {});
    void Release() { Reset(0, 0); }

    // Unchecked below: 0 <= row < Rows(), 0 <= col < Cols().
    // The whole cell, a copy.
    RPTCellRecord operator()(int32_t row, int32_t col) const { return Record(Cell(row, col)); }
    // The cell's fixed record, to write its range id.
    RPTGridCell& operator()(int32_t row, int32_t col) { return cells_[Index(row, col)]; }
    const RPTGridCell& Cell(int32_t row, int32_t col) const { return cells_[Index(row, col)]; }
    RPTGridCell& Cell(int32_t row, int32_t col) { return cells_[Index(row, col)]; }
    RPTCellRecord Record(const RPTGridCell& cell) const;
    std::u16string_view Text(const RPTGridCell& cell) const {
        return std::u16string_view(texts_).substr(cell.TextAt, cell.TextSize);
    }
    const RPTCellStyle& Style(const RPTGridCell& cell) const { return *styles_[cell.Style]; }

    // One field, named by its member of RPTCellRecord (&RPTCellRecord::FontBold).
    int32_t Field(int32_t row, int32_t col, int32_t RPTCellOwn::*) const { return Cell(row, col).RangeID; }
    std::u16string Field(int32_t row, int32_t col, std::u16string RPTCellOwn::*) const {
        return std::u16string(Text(Cell(row, col)));
    }
    template <class T>
    const T& Field(int32_t row, int32_t col, T RPTCellStyle::*field) const {
        return Style(Cell(row, col)).*field;
    }
    void SetField(int32_t row, int32_t col, int32_t RPTCellOwn::*, int32_t value) {
        Cell(row, col).RangeID = value;
    }
    void SetField(int32_t row, int32_t col, std::u16string RPTCellOwn::*, const std::u16string& value);
    // The cell takes a style with the field changed: one that an alike change
    // gave another cell lately, or a new entry.
    template <class T>
    void SetField(int32_t row, int32_t col, T RPTCellStyle::*field, T value);

    // --- building (library-internal) ---
    // A cell of this grid's tables holding what `like` holds, its style
    // `style` (equal to the style fields of `like`).
    RPTGridCell MakeCell(const RPTCellRecord& like, const std::shared_ptr<const RPTCellStyle>& style);
    // The entry of `style` in the table: the same object among the latest
    // entries, or a new one.
    uint32_t HoldStyle(const std::shared_ptr<const RPTCellStyle>& style) {
        if (!styles_.empty() && styles_.back() == style)
            return static_cast<uint32_t>(styles_.size() - 1);
        return HoldOtherStyle(style);
    }
    // The text buffer, to which a reader appends the texts of the cells it
    // makes (spans past the end of a 32-bit offset throw std::length_error).
    std::u16string& TextBuffer() { return texts_; }
    static uint32_t SpanOffset(std::size_t at) {
        if (at > UINT32_MAX) [[unlikely]]
            TooLong();
        return static_cast<uint32_t>(at);
    }
    // The cells in storage order.
    std::vector<RPTGridCell>& Storage() { return cells_; }
    const std::vector<RPTGridCell>& Storage() const { return cells_; }
    // Takes `cells` (rows x cols of them, in storage order, their texts and
    // styles in this grid's tables) as the new array.
    void Adopt(int32_t rows, int32_t cols, std::vector<RPTGridCell> cells);

    // Equal bounds and cells of equal fields; how texts and styles are kept
    // does not count.
    bool operator==(const RPTCellGrid& o) const;

private:
    std::size_t Index(int32_t row, int32_t col) const {
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row);
    }
    uint32_t HoldOtherStyle(const std::shared_ptr<const RPTCellStyle>& style);
    [[noreturn]] static void TooLong();
    // A new entry, or one of the latest entries identical to `style`.
    uint32_t AddStyle(std::shared_ptr<const RPTCellStyle> style);
    // Keep only what the cells use, renumbering them; called where no cell is
    // being made, at the limits below.
    void DropUnusedStyles();
    void DropUnusedTexts();
    // The latest changes of one style field: entry `from` with the field at
    // byte `at` changed is entry `to`.
    struct StyleEdit {
        uint32_t from = 0;
        uint32_t to = 0;
        std::size_t at = SIZE_MAX;
    };
    static constexpr std::size_t RecentEdits = 4;
    template <class T>
    static std::size_t OffsetOf(T RPTCellStyle::*field);
    template <class T>
    static bool Same(const T& a, const T& b);

    int32_t rows_ = 0;
    int32_t cols_ = 0;
    std::vector<RPTGridCell> cells_;
    std::u16string texts_;
    RPTStyleTable styles_;
    // Sizes at which unused texts and styles are dropped next.
    std::size_t textsLimit_ = 4096;
    std::size_t stylesLimit_ = 64;
    std::array<StyleEdit, RecentEdits> edits_{};
    std::size_t nextEdit_ = 0;
};

struct RPTRegionRecord {
    std::u16string Key;
    int32_t RowsCount = 0;
    std::vector<RPTRowRecord> Rows;
    int32_t ColsCount = 0;
    std::vector<RPTColRecord> Cols;
    RPTCellGrid Cells;
    int32_t RangesCount = 0;
    std::vector<RPTRangeRecord> Ranges;
    int32_t ColHeaderRowsCount = 0;
    bool GridLines = false;
    int32_t GridColor = 0;
    float BorderLineWidthBymm = 0;
    float InsideLineWidthBymm = 0;
    float HorzOffset = 0;
    float Left = 0;
    float Width = 0;
    float Top = 0;
    float Height = 0;

    bool operator==(const RPTRegionRecord&) const = default;
};

// One page picture: `Width` and `Height` are scale factors (0 counts as 1),
// `Size` the byte count that makes it drawn (0 or less hides it).
struct RPTBMPRecord {
    std::u16string Key;
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    int32_t Size = 0;
    std::vector<uint8_t> Data;
    bool operator==(const RPTBMPRecord&) const = default;
};

struct RPTPageRecord {
    std::u16string DrawingCatalogValueSpe;
    int32_t DrawingAllPagesCode = 0;
    int32_t DrawingAllPagesCount = 0;
    int32_t DrawingBeginRsOrderNo = 0;
    int32_t DrawingEndRsOrderNo = 0;
    int32_t DrawingPageCode = 0;
    int32_t DrawingPageCount = 0;
    std::u16string DrawingCatalogValue;
    int32_t DrawingBeginRowBase0 = 0;
    std::u16string MainRsTableName;
    std::u16string AuxRsTableNames;
    int16_t PagingMethod = 0;
    std::u16string PagingCatalogName;
    std::u16string DrawingSourceCodes;
    std::u16string CostFileKey;
    std::u16string SegmentKey;
    std::u16string ItemKey;
    int16_t ReportType = 0;
    int16_t PageID = 0;
    std::u16string ComposingTitle;
    int32_t ComposingTitleColor = 0;
    std::u16string ComposingTitleFontName;
    float ComposingTitleFontSize = 0;
    bool ComposingTitleFontUnderline = false;
    bool ComposingTitleFontItalic = false;
    bool ComposingTitleFontBold = false;
    bool ComposingTitleFontStrikethru = false;
    std::u16string Key;
    std::u16string Parameter;
    Variant Tag;
    xRPTPageTypeContants PageType = xRPTPageGridRegion;
    std::u16string ComposingText;
    int32_t ComposingTextColor = 0;
    std::u16string ComposingCharPosCollection;
    std::u16string ComposingFontName;
    float ComposingFontSize = 0;
    bool ComposingFontUnderline = false;
    bool ComposingFontItalic = false;
    bool ComposingFontBold = false;
    bool ComposingFontStrikethru = false;
    float OffsetL = 0;
    float OffsetT = 0;
    float OffsetR = 0;
    float OffsetB = 0;
    bool Empty = false;
    bool LayoutChanged = false;
    int32_t BackColor = 0;
    int32_t RegionsCount = 0;
    std::vector<RPTRegionRecord> Regions;
    float RightMargin = 0;
    float BottomMargin = 0;
    bool DrawPageNumber = false;
    bool AutoPageNumber = false;
    int32_t PageNumber = 0;
    std::u16string PageNumberPrefix;
    std::u16string PageNumberSuffix;
    std::u16string ReservedText;
    int32_t BMPsCount = 0;
    std::vector<RPTBMPRecord> BMPs;

    bool operator==(const RPTPageRecord&) const = default;
};

// The region indices that every page the document creates has.
inline constexpr int32_t RegionTitle1 = 0, RegionTitle2 = 1, RegionTitle3 = 2, RegionHeader = 3,
                         RegionMain = 4, RegionFooter = 5, PredefinedRegionsCount = 6;

// --- RPTCellGrid templates ----------------------------------------------------------------

template <class T>
std::size_t RPTCellGrid::OffsetOf(T RPTCellStyle::*field) {
    static const RPTCellStyle probe{};
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*field)) -
                                    reinterpret_cast<const char*>(&probe));
}

template <class T>
bool RPTCellGrid::Same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    else if constexpr (std::is_same_v<T, Variant>)
        return Identical(a, b);
    else
        return a == b;
}

template <class T>
void RPTCellGrid::SetField(int32_t row, int32_t col, T RPTCellStyle::*field, T value) {
    if (Same(Style(Cell(row, col)).*field, value))
        return;
    if (styles_.size() >= stylesLimit_)
        DropUnusedStyles();
    RPTGridCell& cell = Cell(row, col);
    const std::size_t at = OffsetOf(field);
    for (const StyleEdit& edit : edits_) {
        if (edit.from == cell.Style && edit.at == at && Same((*styles_[edit.to]).*field, value)) {
            cell.Style = edit.to;
            return;
        }
    }
    auto changed = std::make_shared<RPTCellStyle>(Style(cell));
    (*changed).*field = std::move(value);
    const uint32_t to = AddStyle(std::move(changed));
    edits_[nextEdit_] = StyleEdit{cell.Style, to, at};
    nextEdit_ = (nextEdit_ + 1) % RecentEdits;
    cell.Style = to;
}

} // namespace tavorin
