// RPTPages: the report document of the grid library.
//
// A document without a window holds an ordered list of pages that the report
// page control shows, edits, prints and exports and that the application
// fills. A page is a grid page made of regions, or a composed-text page; every
// page the document creates starts with the six predefined regions "Title1",
// "Title2", "Title3", "Header", "Main" and "Footer" (indices 0 to 5), and more
// regions can be appended. A region is a grid of rows and columns with one cell
// per row and column and a list of merged ranges: a cell inside a range reads
// and writes the range's shared cell. Pages carry page settings and pictures,
// and the document stores pages, regions and whole page sets in binary files.
//
// Indices are 0-based and checked everywhere: an out-of-range read gives the
// empty answer (0, empty text, False, an empty variant or no picture), an
// out-of-range write or operation changes nothing (an operation that gives an
// index then gives -1, a record operation on a file position 0).
//
// Sections: the document and its pages; regions; merged ranges, rows and
// columns; cell properties; page and region properties and the layout;
// pictures; files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/report/RPTCell.h"
#include "gridlib/report/RPTRecords.h"
#include "platform/container/Picture.h"

namespace base {
class ByteReader;
}

namespace pixmora {
class cPixImageEx;
}

namespace tavorin {

// The image object of the grid library.
using cPixImage = pixmora::cPixImageEx;

class RPTPages {
public:
    RPTPages();

    // --- the document and its pages ------------------------------------------------
    float PageWidth() const { return doc_.PageWidth; }
    void SetPageWidth(float value) { doc_.PageWidth = value; }
    float PageHeight() const { return doc_.PageHeight; }
    void SetPageHeight(float value) { doc_.PageHeight = value; }
    float PageFontWidthScale() const { return doc_.PageFontWidthScale; }
    void SetPageFontWidthScale(float value) { doc_.PageFontWidthScale = value; }
    float ComposingTextLineSpan() const { return doc_.ComposingTextLineSpan; }
    void SetComposingTextLineSpan(float value) { doc_.ComposingTextLineSpan = value; }
    float BindingDistance() const { return doc_.BindingDistance; }
    void SetBindingDistance(float value) { doc_.BindingDistance = value; }
    xRptPageBindingPositionContants BindingPosition() const { return doc_.BindingPosition; }
    void SetBindingPosition(xRptPageBindingPositionContants value) { doc_.BindingPosition = value; }
    int16_t ReportID() const { return doc_.ReportID; }
    void SetReportID(int16_t value) { doc_.ReportID = value; }
    int32_t PagesCount() const { return doc_.PagesCount; }
    int32_t PredefinedPagesCount() const { return doc_.PredefinedPagesCount; }

    // PagesCount 0, `lPredefinedPagesCount` empty page slots reserved (none for 0
    // or less); false when they cannot be had.
    bool Initialize(int32_t lPredefinedPagesCount);
    // PagesCount 0; the reserved slots become empty again.
    void Clear();
    // Removes one page (an empty variant always).
    Variant DeletePage(int32_t lPageIndexBase0);
    // A new page after `lAfterPageIndexBase0` (-1 before the first, below -1
    // last), a copy of the default page with the six predefined regions.
    int32_t AddNewPage(xRPTPageTypeContants xPageType, std::u16string_view sKey, bool bEmpty,
                       int32_t lAfterPageIndexBase0);
    // `lInsertedPagesCount` new pages at once; the index of the first.
    int32_t InsertMultiPages(int32_t lInsertedPagesCount, xRPTPageTypeContants xPageType, bool bEmpty,
                             int32_t lAfterPageIndexBase0);

    // Library-internal: the page slots (at and above PagesCount they are no
    // pages) and the records, for painting and tests.
    int32_t PageSlotsCount() const { return static_cast<int32_t>(doc_.PageRecords.size()); }
    const RPTPageRecord* PageRecord(int32_t lPageIndexBase0) const;
    const RPTPageRecord* PageSlot(int32_t slot) const;
    const RPTRegionRecord* RegionRecord(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const;

    // --- regions -----------------------------------------------------------------------
    // Appends a region; with rows and columns above 0 its cells are copies of the
    // default cell and its rows and columns have the sizes given.
    int32_t AddNewRegion(int32_t lPageIndexBase0, std::u16string_view sRegionKey, bool bGridLines,
                         float thisLeft, float thisTop, int32_t thisRowsCount, int32_t thisColsCount,
                         float defRowHeightByTwips, float defColWidthByTwips);
    // Library-internal: the page's regions become the six predefined ones.
    void CreatePredefinedRegions(int32_t lPageIndexBase0);
    // The fixed index of a predefined key (any letter case), 0 for any other.
    static int32_t GetRegionIndexByKey(std::u16string_view sRegionKey);

    // --- merged ranges, rows and columns ------------------------------------------------------
    // Merges the block (dissolving every range it touches); the new range id as
    // a 32-bit integer, or an empty variant for a block outside the grid.
    Variant AddRange(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lBeginRow, int32_t lBeginCol,
                     int32_t lEndRow, int32_t lEndCol);
    int32_t RangesCount(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const;
    int32_t Range_BeginRow(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRangeID) const;
    int32_t Range_BeginCol(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRangeID) const;
    int32_t Range_EndRow(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRangeID) const;
    int32_t Range_EndCol(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRangeID) const;
    // The cell's own range id, -1 when not merged.
    int32_t RangeID(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol) const;
    // Library-internal: deletes every range with a cell in the rectangle, and one range.
    void DissolveRangesInRect(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lBeginRow,
                              int32_t lBeginCol, int32_t lEndRow, int32_t lEndCol);
    Variant DeleteRange(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRangeID);

    int32_t RowsCount(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const;
    void SetRowsCount(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t value);
    int32_t ColsCount(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const;
    void SetColsCount(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t value);
    void InsertRows(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t beforeRow,
                    int32_t lInsertedRows);
    void DeleteRows(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lBeginRow,
                    int32_t lDeletedRows);
    void InsertCols(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t beforeCol,
                    int32_t lInsertedCols);
    void DeleteCols(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lBeginCol,
                    int32_t lDeletedCols);

    float RowHeight(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow) const;
    void SetRowHeight(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, float value);
    float ColWidth(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lCol) const;
    void SetColWidth(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lCol, float value);
    float RowTop(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow) const;
    float ColLeft(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lCol) const;
    // Library-internal: these do not mark the layout as changed.
    void SetRowTop(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, float value);
    void SetColLeft(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lCol, float value);

    // The row's cell texts joined by TAB (merged cells give ""), and all rows
    // joined by CR LF.
    std::u16string GetRegionRowTextArray(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                                         int32_t lRowIndexBase0) const;
    std::u16string GetRegionTextArray(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const;

    // --- cell properties --------------------------------------------------------------------------
    // A cell of a merged range reads and writes the range's shared cell.
#define RPT_CELL_PROPERTY(type, name)                                                                        \
    type name(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol) const {        \
        return CellField(lPageIndexBase0, lRegionIndexBase0, lRow, lCol, &RPTCellRecord::name);              \
    }                                                                                                        \
    void Set##name(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol,           \
                   type value) {                                                                             \
        SetCellField(lPageIndexBase0, lRegionIndexBase0, lRow, lCol, &RPTCellRecord::name, std::move(value)); \
    }
#include "gridlib/report/RPTCellProperties.inc"
#undef RPT_CELL_PROPERTY

    // The region addressed by its predefined key (GetRegionIndexByKey).
    std::u16string TextByRegionKey(int32_t lPageIndexBase0, std::u16string_view sRegionKey, int32_t lRow,
                                   int32_t lCol) const;
    void SetTextByRegionKey(int32_t lPageIndexBase0, std::u16string_view sRegionKey, int32_t lRow,
                            int32_t lCol, std::u16string value);
    std::u16string ParameterByRegionKey(int32_t lPageIndexBase0, std::u16string_view sRegionKey, int32_t lRow,
                                        int32_t lCol) const;
    void SetParameterByRegionKey(int32_t lPageIndexBase0, std::u16string_view sRegionKey, int32_t lRow,
                                 int32_t lCol, std::u16string value);

    // Library-internal snapshots for painting and editing (a merged cell shows
    // its range); out of range the snapshot is left as it is.
    void GetCellFormat(RPTCell& snapshot, int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow,
                       int32_t lCol) const;
    void GetComposingTextFormat(RPTCell& snapshot, int32_t lPageIndexBase0) const;
    void GetComposingTitleFormat(RPTCell& snapshot, int32_t lPageIndexBase0) const;

    // --- page and region properties and the layout ----------------------------------------------------
#define RPT_PAGE_RO(type, name)                                                                              \
    type Page_##name(int32_t lPageIndexBase0) const {                                                        \
        const RPTPageRecord* p = PageRecord(lPageIndexBase0);                                                \
        return p ? p->name : type{};                                                                         \
    }
#define RPT_PAGE_RW(type, name)                                                                              \
    RPT_PAGE_RO(type, name)                                                                                  \
    void SetPage_##name(int32_t lPageIndexBase0, type value) {                                               \
        if (RPTPageRecord* p = Page(lPageIndexBase0))                                                        \
            p->name = std::move(value);                                                                      \
    }
#define RPT_PAGE_LAYOUT(type, name)                                                                          \
    RPT_PAGE_RO(type, name)                                                                                  \
    void SetPage_##name(int32_t lPageIndexBase0, type value) {                                               \
        if (RPTPageRecord* p = Page(lPageIndexBase0)) {                                                      \
            p->name = value;                                                                                 \
            p->LayoutChanged = true;                                                                         \
        }                                                                                                    \
    }
#include "gridlib/report/RPTPageProperties.inc"
#undef RPT_PAGE_LAYOUT
#undef RPT_PAGE_RW
#undef RPT_PAGE_RO

#define RPT_REGION_RO(type, name)                                                                            \
    type Region_##name(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const {                           \
        const RPTRegionRecord* r = RegionRecord(lPageIndexBase0, lRegionIndexBase0);                         \
        return r ? r->name : type{};                                                                         \
    }
#define RPT_REGION_RW(type, name)                                                                            \
    RPT_REGION_RO(type, name)                                                                                \
    void SetRegion_##name(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, type value) {                  \
        if (RPTRegionRecord* r = Region(lPageIndexBase0, lRegionIndexBase0))                                 \
            r->name = std::move(value);                                                                      \
    }
#include "gridlib/report/RPTRegionProperties.inc"
#undef RPT_REGION_RW
#undef RPT_REGION_RO

    // Places every region, column and row of the page and clears LayoutChanged.
    void RecalcLayout(int32_t lPageIndexBase0);
    // Places the columns of one region only.
    void RecalcColsLayout(int32_t lPageIndexBase0, int32_t lRegionIndexBase0);
    // Landscape when the page is at least as wide as high; a change swaps the
    // page size and marks every page.
    xRPTOrientationConstants Orientation() const;
    void SetOrientation(xRPTOrientationConstants value);

    // --- pictures -----------------------------------------------------------------------------------
    int32_t BMPsCount(int32_t lPageIndexBase0) const;
#define RPT_BMP_PROPERTY(type, name)                                                                         \
    type BMP_##name(int32_t lPageIndexBase0, int32_t lBMPIndexBase0) const {                                 \
        const RPTBMPRecord* b = BMP(lPageIndexBase0, lBMPIndexBase0);                                        \
        return b ? b->name : type{};                                                                         \
    }                                                                                                        \
    void SetBMP_##name(int32_t lPageIndexBase0, int32_t lBMPIndexBase0, type value) {                        \
        if (RPTBMPRecord* b = BMP(lPageIndexBase0, lBMPIndexBase0))                                          \
            b->name = std::move(value);                                                                      \
    }
    RPT_BMP_PROPERTY(float, Left)
    RPT_BMP_PROPERTY(float, Top)
    RPT_BMP_PROPERTY(float, Width)
    RPT_BMP_PROPERTY(float, Height)
    RPT_BMP_PROPERTY(int32_t, Size)
    RPT_BMP_PROPERTY(std::u16string, Key)
#undef RPT_BMP_PROPERTY
    // A new picture object made from the stored bytes; the library's "PLUS"
    // picture when they are no picture; nothing out of range.
    container::StdPicture BMP_Picture(int32_t lPageIndexBase0, int32_t lBMPIndexBase0) const;
    // Appends a picture in the picture object's persisted form. The new entry is
    // counted first: when the picture gives no bytes the error is raised and
    // the page keeps an empty entry of Size 0.
    void AddBMP(int32_t lPageIndexBase0, float lLeft, float lTop, const container::StdPicture& cPicture);
    void ClearBMPs(int32_t lPageIndexBase0);
    // Appends the image as a JPEG (quality 100 over white), drawn at its own
    // size; the index of the new picture. An image without a bitmap raises an
    // error after the empty entry was counted.
    int32_t AddDIB(int32_t lPageIndexBase0, float lLeft, float lTop, cPixImage& cDIB);
    // As AddDIB, scaled down to fit the height of the cell (at most
    // `MaxDIBHeightBymm` when above 0) and centred in it vertically; the page's
    // layout must be current.
    int32_t AddDIB2Cell(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol,
                        cPixImage& cDIB, float MaxDIBHeightBymm);
    int32_t AddImageFile2Cell(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol,
                              std::u16string_view FileName, float MaxDIBHeightBymm);
    int32_t AddStream2Cell(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol,
                           std::span<const uint8_t> byteStream, float MaxDIBHeightBymm);

    // --- files ----------------------------------------------------------------------------------------
    // Loads and saves by file name. A save is written to a temporary file in the
    // target's folder and renamed over the target, so that a failed save leaves
    // the old file; a text longer than 65,535 bytes fails it before anything is
    // written. A load checks the signature (another kind of file is ignored),
    // reads the whole record, checks it and only then replaces the target; a
    // damaged file raises an error and changes nothing.
    void SavePageToFileName(int32_t lPageIndexBase0, std::u16string_view FileName);
    void LoadPageFromFileName(int32_t lPageIndexBase0, std::u16string_view FileName);
    void SaveRegionToFileName(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                              std::u16string_view FileName);
    // Keeps the region's key and recomputes the page layout.
    void LoadRegionFromFileName(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                                std::u16string_view FileName);
    void SavePagesToFileName(std::u16string_view FileName);
    void LoadPagesFromFileName(std::u16string_view FileName);
    // A page load that keeps the page's identity, offsets and data-binding fields.
    void LoadPageFromFileName_OmitPredefinedPara(int32_t lPageIndexBase0, std::u16string_view FileName);

    // Library-internal record operations on a file opened by number
    // (platform/base/BinaryFile.h) at a 1-based position; each gives the
    // position after its record.
    int64_t WritePageRecord(int32_t lPageIndexBase0, int32_t fileNumber, int64_t position) const;
    int64_t ReadPageRecord(int32_t lPageIndexBase0, int32_t fileNumber, int64_t position);
    int64_t WriteRegionRecord(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t fileNumber,
                              int64_t position) const;
    // 0 when reading failed; the region is then left as it was.
    int64_t ReadRegionRecord(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t fileNumber,
                             int64_t position);
    int64_t ReadPageLayoutOnly(int32_t lPageIndexBase0, int32_t fileNumber, int64_t position);
    int64_t WritePagesBody(int32_t fileNumber, int64_t position) const;
    int64_t ReadPagesBody(int32_t fileNumber, int64_t position);

    // Library-internal: the loads over the bytes of a whole file (signature
    // included), as the loads by name read them.
    void LoadPageFromBytes(int32_t lPageIndexBase0, std::span<const uint8_t> file, bool layoutOnly = false);
    void LoadRegionFromBytes(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                             std::span<const uint8_t> file);
    void LoadPagesFromBytes(std::span<const uint8_t> file);
    // The bytes that the saves by name write.
    std::vector<uint8_t> PageFileBytes(int32_t lPageIndexBase0) const;
    std::vector<uint8_t> RegionFileBytes(int32_t lPageIndexBase0, int32_t lRegionIndexBase0) const;
    std::vector<uint8_t> PagesFileBytes() const;

private:
    // The document's settings and page slots: one value, so that a page-set
    // load can build a new one and swap it in whole.
    struct Document {
        float PageWidth = 16839.9f;
        float PageHeight = 11907.0f;
        float PageFontWidthScale = 1.0f;
        float ComposingTextLineSpan = 0.5f;
        float BindingDistance = 567.0f;
        xRptPageBindingPositionContants BindingPosition = xBindingPositionAuto;
        int16_t ReportID = 0;
        int32_t PagesCount = 0;
        int32_t PredefinedPagesCount = 0;
        std::vector<RPTPageRecord> PageRecords;
    };

    RPTPageRecord* Page(int32_t p);
    RPTRegionRecord* Region(int32_t p, int32_t r);
    // Where the fields of a cell are: the shared cell of its merged range, or
    // the cell in its region's grid; neither out of range.
    struct CellTarget {
        RPTCellRecord* Range = nullptr;
        RPTCellGrid* Grid = nullptr;
        int32_t Row = 0;
        int32_t Col = 0;
    };
    CellTarget TargetCell(int32_t p, int32_t r, int32_t row, int32_t col);
    template <class T, class Part>
    T CellField(int32_t p, int32_t r, int32_t row, int32_t col, T Part::*field) const {
        const CellTarget t = const_cast<RPTPages*>(this)->TargetCell(p, r, row, col);
        if (t.Range)
            return static_cast<const Part&>(*t.Range).*field;
        return t.Grid ? t.Grid->Field(t.Row, t.Col, field) : T{};
    }
    template <class T, class Part>
    void SetCellField(int32_t p, int32_t r, int32_t row, int32_t col, T Part::*field, T value) {
        const CellTarget t = TargetCell(p, r, row, col);
        if (t.Range)
            static_cast<Part&>(*t.Range).*field = std::move(value);
        else if (t.Grid)
            t.Grid->SetField(t.Row, t.Col, field, std::move(value));
    }
    const RPTBMPRecord* BMP(int32_t p, int32_t i) const;
    RPTBMPRecord* BMP(int32_t p, int32_t i);
    // Marks the page of a region operation.
    void MarkLayout(int32_t p);
    // Counts and grows the pages of an insertion; the first new index, or -1.
    int32_t MakeRoomForPages(int32_t count, int32_t lAfterPageIndexBase0);
    int64_t ReadPageAt(int32_t p, int32_t fileNumber, int64_t position, bool layoutOnly);
    void ReadPageInto(int32_t p, std::span<const uint8_t> bytes, std::size_t offset, bool layoutOnly,
                      std::size_t* end);
    void ReadRegionInto(int32_t p, int32_t r, std::span<const uint8_t> bytes, std::size_t offset,
                        std::size_t* end);
    void ReadPagesInto(std::span<const uint8_t> bytes, std::size_t offset, std::size_t* end);
    // A page-set file's settings into `fresh`; the number of page records that follow.
    static std::size_t ReadPagesHead(base::ByteReader& in, Document& fresh);
    // The page-set file (or its body) in parts, each handed to `write`.
    void WritePagesFile(bool signature, const std::function<void(const std::vector<uint8_t>&)>& write) const;
    // The position after `bodyBytes` written at `position` of the file.
    static int64_t PutRecord(int32_t fileNumber, int64_t position, const std::vector<uint8_t>& bodyBytes);

    Document doc_;
};

} // namespace tavorin
