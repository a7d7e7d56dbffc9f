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

#include <cstdint>
#include <string>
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
struct RPTCellRecord {
    int32_t RangeID = 0;
    std::u16string Text;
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

// The two-dimensional cell array (row, column), the row index running fastest.
// Rows() and Cols() are the array's own bounds, which the document keeps equal
// to the region's counts while both are above 0.
class RPTCellGrid {
public:
    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool Empty() const { return cells_.empty(); }
    // rows x cols cells, every one a copy of `fill`; 0 rows or columns release it.
    void Reset(int32_t rows, int32_t cols, const RPTCellRecord& fill = {});
    void Release() { Reset(0, 0); }
    // Unchecked: 0 <= row < Rows(), 0 <= col < Cols().
    RPTCellRecord& operator()(int32_t row, int32_t col) {
        return cells_[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
                      static_cast<std::size_t>(row)];
    }
    const RPTCellRecord& operator()(int32_t row, int32_t col) const {
        return const_cast<RPTCellGrid&>(*this)(row, col);
    }
    // The cells in storage order.
    std::vector<RPTCellRecord>& Storage() { return cells_; }
    const std::vector<RPTCellRecord>& Storage() const { return cells_; }
    // Takes `cells` (rows x cols of them, in storage order) as the new array.
    void Adopt(int32_t rows, int32_t cols, std::vector<RPTCellRecord> cells);

    bool operator==(const RPTCellGrid&) const = default;

private:
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    std::vector<RPTCellRecord> cells_;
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

} // namespace tavorin
