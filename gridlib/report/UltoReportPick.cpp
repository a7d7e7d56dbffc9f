// Picking on the report page control: the page, region, row and column under
// a point, the pixel rectangle of a cell, the active area (widened so that
// it never cuts a merged range) and its XOR-drawn selection frame.
#include <algorithm>
#include <cmath>

#include "gridlib/report/UltoReport.h"
#include "gridlib/services/ScrollPainting.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

using gdi::SelectedObject;

// XORed with the page colour before use. On a page of colour c the brush is c ^ Tint, so a
// background pixel becomes c ^ c ^ Tint, which is exactly Tint.
constexpr int32_t Tint = 0xEACAB6; // RGB(182,202,234)

} // namespace

// Takes y in twips, in the same space as firstPageTop_. A page owns the whole band of one pitch,
// so with a pitch of 1000 and a top of 0, y = 2500 gives page 2, and any y past the last band is
// clamped to the last page. Returns -1 when there are no pages; a y more than a pitch above the
// first page also gives a negative number, which HitTestRegion turns into -1.
int32_t UltoReport::HitTestPage(float y) {
    RPTPages& doc = Pages();
    if (doc.PagesCount() <= 0)
        return -1;
    const int32_t pitch = base::CLng(PagePitch());
    // The pitch is the divisor below, so a pitch that converts to zero has to leave here.
    if (pitch <= 0)
        return 0;
    const int32_t page = base::CLng(y - firstPageTop_) / pitch;
    return std::min(page, doc.PagesCount() - 1);
}

int32_t UltoReport::HitTestRegion(int32_t page, float x, float y) {
    RPTPages& doc = Pages();
    if (page < 0)
        return -1;
    const float pageTop = PagePitch() * static_cast<float>(page) + firstPageTop_;
    for (int32_t i = 0; i < doc.Page_RegionsCount(page); ++i) {
        const float top = doc.Region_Top(page, i) * zoom_ + pageTop;
        const float bottom = (doc.Region_Top(page, i) + doc.Region_Height(page, i)) * zoom_ + pageTop;
        const float left = doc.Region_Left(page, i) * zoom_ + pagesLeft_;
        const float right = (doc.Region_Left(page, i) + doc.Region_Width(page, i)) * zoom_ + pagesLeft_;
        // Edges are inclusive here, unlike in HitTestRow and HitTestCol, so a point on an edge
        // shared by two regions goes to the one with the lower index.
        if (top <= y && y <= bottom && left <= x && x <= right)
            return i;
    }
    return -1;
}

// The flag tells a real hit from a fallback index. Both comparisons are strict, so a point exactly
// on a row boundary hits no row. A miss gives row 0 at or above the region's top and the last row
// otherwise, which is -1 if the region has no rows.
UltoReport::Hit UltoReport::HitTestRow(int32_t page, int32_t region, float y) {
    RPTPages& doc = Pages();
    const float pageTop = PagePitch() * static_cast<float>(page) + firstPageTop_;
    const int32_t rows = doc.Region_RowsCount(page, region);
    for (int32_t i = 0; i < rows; ++i) {
        const float top = doc.RowTop(page, region, i) * zoom_ + pageTop;
        const float bottom = top + doc.RowHeight(page, region, i) * zoom_;
        if (top < y && y < bottom)
            return {true, i};
    }
    return {false, y <= doc.Region_Top(page, region) * zoom_ + pageTop ? 0 : rows - 1};
}

UltoReport::Hit UltoReport::HitTestCol(int32_t page, int32_t region, float x) {
    RPTPages& doc = Pages();
    const int32_t cols = doc.Region_ColsCount(page, region);
    for (int32_t i = 0; i < cols; ++i) {
        const float left = doc.ColLeft(page, region, i) * zoom_ + pagesLeft_;
        const float right = left + doc.ColWidth(page, region, i) * zoom_;
        if (left < x && x < right)
            return {true, i};
    }
    return {false, x <= doc.Region_Left(page, region) * zoom_ + pagesLeft_ ? 0 : cols - 1};
}

// A cell inside a merged range yields the rectangle of the whole range, so two cells of one range
// give equal rectangles. The indices are not checked here; callers must pass cells that exist. The
// extra 1 on the right and bottom suits the exclusive edges of a RECT, and GetCellRect leaves it
// out.
RECT UltoReport::GetCellPixelRect(int32_t page, int32_t region, int32_t row, int32_t col) {
    RPTPages& doc = Pages();
    int32_t r0 = row, c0 = col, r1 = row, c1 = col;
    const int32_t range = doc.RangeID(page, region, row, col);
    if (range >= 0) {
        r0 = doc.Range_BeginRow(page, region, range);
        c0 = doc.Range_BeginCol(page, region, range);
        r1 = doc.Range_EndRow(page, region, range);
        c1 = doc.Range_EndCol(page, region, range);
    }
    const float fx = pixelsPerTwipX_, fy = pixelsPerTwipY_;
    return RECT{base::CLng(ColLeftPixels(page, region, c0, zoom_, fx, pagesLeft_)),
                base::CLng(RowTopPixels(page, region, r0, zoom_, fy, firstPageTop_, page)),
                base::CLng(ColRightPixels(page, region, c1, zoom_, fx, pagesLeft_) + 1),
                base::CLng(RowBottomPixels(page, region, r1, zoom_, fy, firstPageTop_, page) + 1)};
}

// The two corner cells may come in any order. Their pixel rectangles are united, the union is
// turned back into row and column indices, and the edges are then pushed outwards over merged
// ranges. Page and region are not stored, so activePage_ and activeRegion_ have to be set by the
// caller. A negative index leaves the previous area as it was.
void UltoReport::SetActiveArea(int32_t page, int32_t region, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    if (r1 < 0 || c1 < 0 || r2 < 0 || c2 < 0)
        return;
    RPTPages& doc = Pages();
    RECT u = GetCellPixelRect(page, region, r1, c1);
    // The other two corners count as well, because a merged range there can reach beyond the
    // rectangles of the two given cells.
    for (const RECT& c : {GetCellPixelRect(page, region, r2, c2), GetCellPixelRect(page, region, r1, c2),
                          GetCellPixelRect(page, region, r2, c1)}) {
        u.left = std::min(u.left, c.left);
        u.top = std::min(u.top, c.top);
        u.right = std::max(u.right, c.right);
        u.bottom = std::max(u.bottom, c.bottom);
    }
    // The probe points lie 2 pixels inside the union, since the hit tests reject points on a
    // boundary. Dividing by pixels per twip converts back to the units the hit tests expect.
    activeFromRow_ = HitTestRow(page, region, static_cast<float>(u.top + 2) / pixelsPerTwipY_).index;
    activeToRow_ = HitTestRow(page, region, static_cast<float>(u.bottom - 2) / pixelsPerTwipY_).index;
    activeFromCol_ = HitTestCol(page, region, static_cast<float>(u.left + 2) / pixelsPerTwipX_).index;
    activeToCol_ = HitTestCol(page, region, static_cast<float>(u.right - 2) / pixelsPerTwipX_).index;

    auto range = [&](int32_t row, int32_t col) { return doc.RangeID(page, region, row, col); };
    // Rows of the left and right edges, upwards and downwards.
    auto scanRows = [&](int32_t& col, bool toRight, bool downwards) {
        const int32_t first = activeFromRow_, last = activeToRow_;
        // With downwards set, the index runs from last down to first. The bounds were copied
        // beforehand and stay fixed for the whole walk.
        for (int32_t row = downwards ? last : first; downwards ? row >= first : row <= last;) {
            const int32_t id = range(row, col);
            if (id < 0) {
                row += downwards ? -1 : 1;
                continue;
            }
            col = toRight ? std::max(col, doc.Range_EndCol(page, region, id))
                          : std::min(col, doc.Range_BeginCol(page, region, id));
            // Jumps past the far end of the range, so a tall range is looked up once rather than
            // row by row.
            row =
                downwards ? doc.Range_BeginRow(page, region, id) - 1 : doc.Range_EndRow(page, region, id) + 1;
        }
    };
    // The same walk along a horizontal edge, with rows and columns exchanged.
    auto scanCols = [&](int32_t& row, bool toBottom, bool downwards) {
        const int32_t first = activeFromCol_, last = activeToCol_;
        for (int32_t col = downwards ? last : first; downwards ? col >= first : col <= last;) {
            const int32_t id = range(row, col);
            if (id < 0) {
                col += downwards ? -1 : 1;
                continue;
            }
            row = toBottom ? std::max(row, doc.Range_EndRow(page, region, id))
                           : std::min(row, doc.Range_BeginRow(page, region, id));
            col =
                downwards ? doc.Range_BeginCol(page, region, id) - 1 : doc.Range_EndCol(page, region, id) + 1;
        }
    };
    // The second pass in the opposite direction matters: rows visited before the column moved were
    // tested at the old column, and the reverse walk tests them at the new one. The column scans
    // come after the row scans so that they cover the widened span of columns.
    scanRows(activeFromCol_, false, false);
    scanRows(activeToCol_, true, false);
    scanRows(activeFromCol_, false, true);
    scanRows(activeToCol_, true, true);
    scanCols(activeFromRow_, false, false);
    scanCols(activeToRow_, true, false);
    scanCols(activeFromRow_, false, true);
    scanCols(activeToRow_, true, true);
}

void UltoReport::SetActiveCorners(int32_t downRow, int32_t downCol, int32_t upRow, int32_t upCol) {
    activeMouseDownRow_ = downRow;
    activeMouseDownCol_ = downCol;
    activeMouseUpRow_ = upRow;
    activeMouseUpCol_ = upCol;
}

// The bounds may be given in either order: 5 is between 8 and 2. Both ends count as inside.
bool UltoReport::IsBetween(int32_t value, int32_t bound1, int32_t bound2) {
    return std::min(bound1, bound2) <= value && value <= std::max(bound1, bound2);
}

// Codes 0 to 3 name the corners clockwise from the top left. Negative codes mean the anchor is as
// wide as the area: -1 if it fills it, -3 if they share the bottom but not the top, -2 if the
// bottoms differ. Edges are compared for exact equality, so both rectangles must come from
// GetCellPixelRect and still be unshrunk.
int16_t UltoReport::GetAnchorCorner(const RECT& area, const RECT& anchor) {
    if (anchor.left == area.left) {
        if (anchor.right == area.right) {
            if (anchor.bottom == area.bottom)
                return anchor.top == area.top ? -1 : -3;
            return -2;
        }
        return anchor.top == area.top ? 0 : 3;
    }
    return anchor.top == area.top ? 1 : 2;
}

bool UltoReport::HaveActiveCells() const {
    return activePage_ >= 0 && activeRegion_ >= 0 && activeFromRow_ >= 0 && activeToRow_ >= 0 &&
           activeFromCol_ >= 0 && activeToCol_ >= 0 && activeMouseDownRow_ >= 0 && activeMouseDownCol_ >= 0 &&
           activeMouseUpRow_ >= 0 && activeMouseUpCol_ >= 0;
}

// In a region without rows or columns the corners become -1. SetActiveArea then returns without a
// change, but the stored corners make HaveActiveCells false, so no selection is painted.
void UltoReport::SelectAll() {
    if (activePage_ < 0 || activeRegion_ < 0)
        return;
    RPTPages& doc = Pages();
    const int32_t rows = doc.Region_RowsCount(activePage_, activeRegion_);
    const int32_t cols = doc.Region_ColsCount(activePage_, activeRegion_);
    SetActiveCorners(0, 0, rows - 1, cols - 1);
    SetActiveArea(activePage_, activeRegion_, 0, 0, rows - 1, cols - 1);
}

void UltoReport::GetCellRect(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol,
                             int32_t& x1, int32_t& y1, int32_t& X2, int32_t& Y2) {
    RPTPages& doc = Pages();
    // The region record is tested first, so the row and column counts are asked only of a region
    // that exists. A failed test reports four zeros.
    if (!doc.RegionRecord(lPageIndexBase0, lRegionIndexBase0) ||
        !IsBetween(lRow, 0, doc.Region_RowsCount(lPageIndexBase0, lRegionIndexBase0) - 1) ||
        !IsBetween(lCol, 0, doc.Region_ColsCount(lPageIndexBase0, lRegionIndexBase0) - 1)) {
        x1 = y1 = X2 = Y2 = 0;
        return;
    }
    int32_t r0 = lRow, c0 = lCol, r1 = lRow, c1 = lCol;
    const int32_t id = doc.RangeID(lPageIndexBase0, lRegionIndexBase0, lRow, lCol);
    if (id >= 0) {
        r0 = doc.Range_BeginRow(lPageIndexBase0, lRegionIndexBase0, id);
        c0 = doc.Range_BeginCol(lPageIndexBase0, lRegionIndexBase0, id);
        r1 = doc.Range_EndRow(lPageIndexBase0, lRegionIndexBase0, id);
        c1 = doc.Range_EndCol(lPageIndexBase0, lRegionIndexBase0, id);
    }
    x1 =
        base::CLng(ColLeftPixels(lPageIndexBase0, lRegionIndexBase0, c0, zoom_, pixelsPerTwipX_, pagesLeft_));
    y1 = base::CLng(RowTopPixels(lPageIndexBase0, lRegionIndexBase0, r0, zoom_, pixelsPerTwipY_,
                                 firstPageTop_, lPageIndexBase0));
    X2 = base::CLng(
        ColRightPixels(lPageIndexBase0, lRegionIndexBase0, c1, zoom_, pixelsPerTwipX_, pagesLeft_));
    Y2 = base::CLng(RowBottomPixels(lPageIndexBase0, lRegionIndexBase0, r1, zoom_, pixelsPerTwipY_,
                                    firstPageTop_, lPageIndexBase0));
}

void UltoReport::EnsurePageVisible(int32_t lPageIndexBase0) {
    if (!scrollBars_ || !scrollBars_->CanBeUsed() || !scrollBars_->Visible(efsVertical))
        return;
    // The scroll value is the page index times the height of one page step. If zoomed height,
    // shadow and spacing add up to 1100, page 2 scrolls to 2200.
    scrollBars_->SetValue(efsVertical, static_cast<float>(base::CLng(
                                           (Pages().PageHeight() * zoom_ + PageShadowSize + PageSpacing) *
                                           static_cast<float>(lPageIndexBase0))));
}

// Painting uses XOR throughout, so a second call with the same state on the same pixels takes the
// selection away again. A change to the active cells, zoom or scroll position between the two
// calls would leave traces.
void UltoReport::PaintActiveArea(HDC dc) {
    RPTPages& doc = Pages();
    if (!HaveActiveCells() || doc.Page_PageType(activePage_) != xRPTPageGridRegion ||
        !doc.RegionRecord(activePage_, activeRegion_))
        return;
    RECT anchor = GetCellPixelRect(activePage_, activeRegion_, activeMouseDownRow_, activeMouseDownCol_);
    RECT area = GetCellPixelRect(activePage_, activeRegion_, activeFromRow_, activeFromCol_);
    const RECT to = GetCellPixelRect(activePage_, activeRegion_, activeToRow_, activeToCol_);
    area = RECT{std::min(area.left, to.left), std::min(area.top, to.top), std::max(area.right, to.right),
                std::max(area.bottom, to.bottom)};
    // Keeps the three colour bytes only. Drawn in XOR with this pen, a background pixel becomes c
    // ^ c = 0, so the frame is black on any page colour.
    const int32_t c = doc.Page_BackColor(activePage_) & 0xFFFFFF;
    const int oldRop = SetROP2(dc, R2_XORPEN);
    {
        SelectedObject pen(dc, CreatePen(PS_SOLID, 3, static_cast<COLORREF>(c)));
        SelectedObject brush(dc, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
        Rectangle(dc, area.left, area.top, area.right, area.bottom);
    }
    {
        SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(c)));
        SelectedObject brush(dc, CreateSolidBrush(static_cast<COLORREF>(c)));
        const LONG R = area.right, B = area.bottom;
        // The first two blocks XOR the end of the thick frame away at the bottom right corner, and
        // the third draws the solid 5 by 5 handle there. Their overlaps are deliberate, as a pixel
        // covered twice returns to its former colour.
        Rectangle(dc, R - 2, B - 4, R + 1, B - 2);
        Rectangle(dc, R - 4, B - 2, R + 1, B + 1);
        Rectangle(dc, R - 3, B - 3, R + 2, B + 2);
    }
    // Sides of the anchor that lie on the area's border move in by 2 pixels, as the area itself
    // does below. The corner has to be found before the area shrinks, or the edges would no longer
    // compare equal.
    switch (GetAnchorCorner(area, anchor)) {
    case 0:
        anchor.left += 2, anchor.top += 2;
        break;
    case 1:
        anchor.right -= 2, anchor.top += 2;
        break;
    case 2:
        anchor.right -= 2, anchor.bottom -= 2;
        break;
    case 3:
        anchor.left += 2, anchor.bottom -= 2;
        break;
    case -3:
        anchor.left += 2, anchor.right -= 2, anchor.bottom -= 2;
        break;
    case -2:
        anchor.left += 2, anchor.top += 2, anchor.right -= 2;
        break;
    default:
        anchor.left += 2, anchor.top += 2, anchor.right -= 2, anchor.bottom -= 2;
        break;
    }
    area.left += 2, area.top += 2, area.right -= 2, area.bottom -= 2;
    {
        SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(c ^ 0xFFFFFF)));
        SelectedObject brush(dc, CreateSolidBrush(static_cast<COLORREF>(c ^ Tint)));
        Rectangle(dc, area.left, area.top, area.right, area.bottom);
        // Filling the anchor a second time with the same XOR brush cancels the tint, so the cell
        // where the selection began keeps its own background.
        Rectangle(dc, anchor.left, anchor.top, anchor.right, anchor.bottom);
    }
    // The context belongs to the caller, and a leftover XOR mode would spoil whatever is drawn
    // next.
    SetROP2(dc, oldRop);
}

} // namespace tavorin
