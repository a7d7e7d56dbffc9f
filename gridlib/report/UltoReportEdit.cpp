// The report page control's row and column commands over its active area,
// its file methods over the document's files and records, the adoption of a
// document made elsewhere and the clipped-text test of the hover tips.
#include <algorithm>

#include "gridlib/report/UltoReport.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/services/ScrollPainting.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

// Limits a 64-bit file position to the 32-bit range of the FileNumber methods below. 3,000,000,000
// comes back as 2,147,483,647, where a bare cast would wrap round to a negative position.
int32_t Position(int64_t p) {
    return static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

} // namespace

// Cell indices count from 0, so -1 in each bound and mouse field names no cell. The delete methods
// and the FileName loaders call this because the old indices may point past the end of the changed
// document or at other cells.
void UltoReport::ClearActiveArea() {
    activeFromRow_ = activeToRow_ = activeFromCol_ = activeToCol_ = -1;
    activeMouseDownRow_ = activeMouseDownCol_ = activeMouseUpRow_ = activeMouseUpCol_ = -1;
}

// Inserts as many columns as the active area spans, at its first column, and then moves the area's
// bounds right by that count. With columns 2 to 4 active, n is 3 and the bounds become 5 to 7.
void UltoReport::InsertCols() {
    if (!HaveActiveCells())
        return;
    // Both bounds are inclusive, hence the + 1: a single active column has equal bounds and gives
    // 1.
    const int32_t n = activeToCol_ - activeFromCol_ + 1;
    Pages().InsertCols(activePage_, activeRegion_, activeFromCol_, n);
    activeFromCol_ += n;
    activeToCol_ += n;
    activeMouseDownCol_ += n;
}

void UltoReport::InsertRows() {
    if (!HaveActiveCells())
        return;
    const int32_t n = activeToRow_ - activeFromRow_ + 1;
    // The insert needs the old first row, so the bounds move only after this call.
    Pages().InsertRows(activePage_, activeRegion_, activeFromRow_, n);
    activeFromRow_ += n;
    activeToRow_ += n;
    activeMouseDownRow_ += n;
}

void UltoReport::DeleteCols() {
    if (!HaveActiveCells())
        return;
    // The count is taken from the active bounds, so the area has to be cleared after the call and
    // not before it. Columns 2 to 4 give a count of 3.
    Pages().DeleteCols(activePage_, activeRegion_, activeFromCol_, activeToCol_ - activeFromCol_ + 1);
    ClearActiveArea();
}

void UltoReport::DeleteRows() {
    if (!HaveActiveCells())
        return;
    Pages().DeleteRows(activePage_, activeRegion_, activeFromRow_, activeToRow_ - activeFromRow_ + 1);
    ClearActiveArea();
}

// --- files -------------------------------------------------------------------------------------------------

void UltoReport::SavePageToFileName(int32_t lPageIndexBase0, std::u16string_view FileName) {
    Pages().SavePageToFileName(lPageIndexBase0, FileName);
}

// The active area goes before the load, so no index into the old page is left when the new content
// arrives, whatever its number of regions, rows and columns.
void UltoReport::LoadPageFromFileName(int32_t lPageIndexBase0, std::u16string_view FileName) {
    ClearActiveArea();
    Pages().LoadPageFromFileName(lPageIndexBase0, FileName);
}

void UltoReport::LoadPageFromFileName_OmitPredefinedPara(int32_t lPageIndexBase0,
                                                         std::u16string_view FileName) {
    ClearActiveArea();
    Pages().LoadPageFromFileName_OmitPredefinedPara(lPageIndexBase0, FileName);
}

void UltoReport::SavePagesToFileName(std::u16string_view FileName) {
    Pages().SavePagesToFileName(FileName);
}

void UltoReport::LoadPagesFromFileName(std::u16string_view FileName) {
    ClearActiveArea();
    Pages().LoadPagesFromFileName(FileName);
}

void UltoReport::SaveRegionToFileName(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                                      std::u16string_view FileName) {
    Pages().SaveRegionToFileName(lPageIndexBase0, lRegionIndexBase0, FileName);
}

void UltoReport::LoadRegionFromFileName(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                                        std::u16string_view FileName) {
    ClearActiveArea();
    Pages().LoadRegionFromFileName(lPageIndexBase0, lRegionIndexBase0, FileName);
}

// The record is written by the document itself; its 64-bit result passes through Position, so a
// value beyond the 32-bit range is returned as the nearest limit.
int32_t UltoReport::SavePageToFileNumber(int32_t lPageIndexBase0, int16_t FileNumber, int32_t BeginFilePos) {
    return Position(Pages().WritePageRecord(lPageIndexBase0, FileNumber, BeginFilePos));
}

int32_t UltoReport::LoadPageFromFileNumber(int32_t lPageIndexBase0, int16_t FileNumber,
                                           int32_t BeginFilePos) {
    return Position(Pages().ReadPageRecord(lPageIndexBase0, FileNumber, BeginFilePos));
}

int32_t UltoReport::SavePagesToFileNumber(int16_t FileNumber, int32_t BeginFilePos) {
    return Position(Pages().WritePagesBody(FileNumber, BeginFilePos));
}

int32_t UltoReport::LoadPagesFromFileNumber(int16_t FileNumber, int32_t BeginFilePos) {
    return Position(Pages().ReadPagesBody(FileNumber, BeginFilePos));
}

// Shares the caller's document instead of copying it: both pointers then own the same RPTPages,
// and an edit made through one shows through the other. The active area belonged to the previous
// document and is cleared first.
void UltoReport::LoadExternalPages(std::shared_ptr<RPTPages>& ExternalPages) {
    ClearActiveArea();
    pages_ = ExternalPages;
}

// --- the clipped-text test
// ------------------------------------------------------------------------------------

bool UltoReport::IsCellTextClipped(int32_t page, int32_t region, int32_t row, int32_t col,
                                   std::u16string& text) {
    // An empty cell returns false and leaves text untouched. Otherwise text receives the whole
    // cell text even when the result is false, so a caller has to look at the return value and not
    // at whether text was filled.
    RPTPages& doc = Pages();
    const std::u16string cellText = doc.Text(page, region, row, col);
    if (cellText.empty())
        return false;
    text = cellText;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetCellRect(page, region, row, col, x1, y1, x2, y2);
    // These are the margins PaintCellText uses, 30 twips at the left and top and 15 at the right
    // and bottom, so the test measures against the room the painter has. At 1/15 pixel per twip
    // they are 2 pixels and 1 pixel.
    RECT room{x1 + base::CLng(30 * pixelsPerTwipX_), y1 + base::CLng(30 * pixelsPerTwipY_),
              x2 - base::CLng(15 * pixelsPerTwipX_), y2 - base::CLng(15 * pixelsPerTwipY_)};
    HDC screen = GetDC(HWND{});
    HDC mem = CreateCompatibleDC(screen);
    RPTCell cell;
    doc.GetCellFormat(cell, page, region, row, col);
    LOGFONTA lf{};
    mdlReport::BuildCellFont(mem, cell, lf, doc.PageFontWidthScale(), zoom_, fontCharset_);
    bool clipped;
    {
        // The font is selected in a block of its own so that it leaves the memory DC before
        // DeleteDC destroys that DC.
        gdi::SelectedObject font(mem, CreateFontIndirectA(&lf));
        const auto* w = reinterpret_cast<const WCHAR*>(cellText.data());
        const int n = static_cast<int>(cellText.size());
        RECT m = room;
        if (cell.MultiLine) {
            // With DT_CALCRECT nothing is drawn; the rectangle is resized to the text instead.
            // Wrapped text grows downwards, so its bottom is compared, while a single line grows
            // to the right, so its right edge is compared.
            DrawTextW(mem, w, n, &m, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
            clipped = m.bottom > room.bottom;
        } else {
            DrawTextW(mem, w, n, &m, DT_CALCRECT | DT_SINGLELINE);
            clipped = m.right > room.right;
        }
    }
    DeleteDC(mem);
    ReleaseDC(HWND{}, screen);
    return clipped;
}

} // namespace tavorin
