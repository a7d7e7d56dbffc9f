// The report page control's rulers: a horizontal one with the columns and a
// vertical one with the rows of the active region of the active page,
// numbered from 1, the active area's labels highlighted and the page margins
// shaded; and the dashed guide lines of a ruler drag, drawn in XOR mode on
// the window's context so that drawing one twice removes it.
#include <algorithm>
#include <string>

#include "platform/gdi/SelectedObject.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

using Selected = gdi::SelectedObject;

constexpr int32_t Highlight = 0x69BDFF; // RGB(255,189,105)
constexpr int32_t TickColour = 0x949494; // RGB(148,148,148)
constexpr int32_t LabelColour = 0x606060; // RGB(96,96,96)
// Region index the rulers fall back on when no region is active.
constexpr int32_t MainRegion = 4;

// Skips empty and inverted rectangles, which occur when a region starts at the page edge or the
// window is smaller than the ruler.
void FillIfAny(HDC dc, RECT r, int32_t colour) {
    if (r.right > r.left && r.bottom > r.top)
        scrollpaint::Fill(dc, r, colour);
}

// LineTo leaves out its end point, so a tick from 8 to 14 covers pixels 8 to 13.
void Tick(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

} // namespace

// Not a pure paint routine: it may change activePage_ and activeRegion_, which the selection code
// also reads. Positions are computed in twips with zoom and scroll offset included, and turned
// into pixels only when drawn.
void UltoReport::PaintRulers(HDC hdc) {
    RPTPages& doc = Pages();
    // In these two browse styles the rulers follow the first visible page instead of the page last
    // made active.
    if (pageBrowseStyle_ == xPageBrowseHandMove || pageBrowseStyle_ == xPageBrowseMouseClickZoom) {
        activePage_ = firstVisiblePage_;
        if (activeRegion_ < 0)
            activeRegion_ = MainRegion;
    }
    RECT client{};
    GetClientRect(hWnd(), &client);
    const int32_t light = mdlThemeColor::GlobalLightColor, dark = mdlThemeColor::GlobalDarkColor;
    FillIfAny(hdc, RECT{1, 1, client.right, 21}, light);
    const int32_t page = activePage_;
    const float pageTop = PagePitch() * static_cast<float>(page) + firstPageTop_;
    FillIfAny(hdc, RECT{1, 1, 21, client.bottom}, light);
    // The page index is checked before the page type is asked for, since activePage_ can be
    // negative or beyond the last page.
    const bool shown = page >= 0 && page < doc.PagesCount() && doc.Page_PageType(page) == xRPTPageGridRegion;
    if (shown) {
        if (activeRegion_ < 0)
            activeRegion_ = MainRegion;
        const int32_t region = activeRegion_;
        if (doc.RegionRecord(page, region)) {
            const float fx = pixelsPerTwipX_, fy = pixelsPerTwipY_;
            auto px = [fx](float twips) { return base::CLng(twips * fx); };
            auto py = [fy](float twips) { return base::CLng(twips * fy); };
            const UINT oldColour = SetTextColor(hdc, LabelColour);
            const int oldMode = SetBkMode(hdc, TRANSPARENT);
            // One highlight brush serves both rulers. FillRect takes it as an argument and it is
            // never selected into the context, so the destructor can delete it when the block
            // ends.
            struct Brush {
                HBRUSH brush = CreateSolidBrush(Highlight);
                ~Brush() { DeleteObject(brush); }
            } highlight;
            Selected pen(hdc, CreatePen(PS_SOLID, 1, TickColour));

            // The horizontal ruler.
            const float regionLeft = doc.Region_Left(page, region) * zoom_ + pagesLeft_;
            const float regionRight = regionLeft + doc.Region_Width(page, region) * zoom_;
            const float pageRight = doc.PageWidth() * zoom_ + pagesLeft_;
            FillIfAny(hdc, RECT{px(pagesLeft_), 6, px(regionLeft), 16}, dark);
            FillIfAny(hdc, RECT{px(regionRight), 6, px(pageRight), 16}, dark);
            const RECT spanX{px(regionLeft), 6,
                             px(regionLeft + (doc.Region_Width(page, region) +
                                              doc.Region_HorzOffset(page, region)) *
                                                 zoom_),
                             16};
            // Nothing is drawn for a span scrolled wholly out of the window or without width,
            // which also saves creating the font.
            if (spanX.right > 0 && spanX.left < client.right && spanX.right > spanX.left) {
                FillIfAny(hdc, spanX, doc.Page_BackColor(page) & 0xFFFFFF);
                LOGFONTA lf{};
                mdlReport::BuildRulerFont(hdc, lf, fontCharset_, false);
                Selected font(hdc, CreateFontIndirectA(&lf));
                const int32_t cols = doc.Region_ColsCount(page, region);
                for (int32_t i = 0; i < cols; ++i) {
                    const float left = doc.ColLeft(page, region, i) * zoom_ + pagesLeft_;
                    const int32_t x = px(left);
                    Tick(hdc, x, 8, x, 14);
                    // Starts one pixel after the tick so that the highlight does not cover it. For
                    // a column from 100 to 150 the tick is at 100 and the fill covers 101 to 149,
                    // leaving 150 to the next tick.
                    RECT cell{x + 1, 6, px(left + doc.ColWidth(page, region, i) * zoom_), 16};
                    if (activeFromCol_ <= i && i <= activeToCol_)
                        FillRect(hdc, &cell, highlight.brush);
                    const std::u16string label = base::CStr(int64_t{i + 1});
                    DrawTextW(hdc, reinterpret_cast<const WCHAR*>(label.c_str()), static_cast<int>(label.size()),
                              &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                }
                // The loop draws left edges only, so the right edge of the last column needs its
                // own tick. The guard keeps cols - 1 from becoming -1.
                if (cols > 0) {
                    const int32_t x = px((doc.ColLeft(page, region, cols - 1) + doc.ColWidth(page, region, cols - 1)) *
                                             zoom_ +
                                         pagesLeft_);
                    Tick(hdc, x, 8, x, 14);
                }
            }

            // The vertical ruler.
            const float regionTop = doc.Region_Top(page, region) * zoom_ + pageTop;
            const float regionBottom = regionTop + doc.Region_Height(page, region) * zoom_;
            const float pageBottom = doc.PageHeight() * zoom_ + pageTop;
            FillIfAny(hdc, RECT{6, py(pageTop), 16, py(regionTop)}, dark);
            FillIfAny(hdc, RECT{6, py(regionBottom), 16, py(pageBottom)}, dark);
            const RECT spanY{6, py(regionTop), 16, py(regionBottom)};
            if (spanY.bottom > 0 && spanY.top < client.bottom && spanY.bottom > spanY.top) {
                FillIfAny(hdc, spanY, doc.Page_BackColor(page) & 0xFFFFFF);
                LOGFONTA lf{};
                mdlReport::BuildRulerFont(hdc, lf, fontCharset_, true);
                Selected font(hdc, CreateFontIndirectA(&lf));
                // TA_UPDATECP makes TextOutW ignore its coordinates and write at the current
                // position, which is why the loop passes 0, 0 and calls MoveToEx first.
                const UINT oldAlign = SetTextAlign(hdc, TA_BASELINE | TA_CENTER | TA_UPDATECP);
                const int32_t rows = doc.Region_RowsCount(page, region);
                for (int32_t j = 0; j < rows; ++j) {
                    const float top = doc.RowTop(page, region, j) * zoom_ + pageTop;
                    const int32_t y = py(top);
                    Tick(hdc, 8, y, 14, y);
                    RECT cell{6, y + 1, 16, py(top + doc.RowHeight(page, region, j) * zoom_)};
                    if (activeFromRow_ <= j && j <= activeToRow_)
                        FillRect(hdc, &cell, highlight.brush);
                    const std::u16string label = base::CStr(int64_t{j + 1});
                    // Has to follow Tick, which moves the current position too. TA_CENTER centres
                    // the label on this point: with y = 40 and a cell bottom of 61, the middle is
                    // 40 + (61 - 41) / 2 = 50.
                    MoveToEx(hdc, 14, y + (cell.bottom - cell.top) / 2, nullptr);
                    TextOutW(hdc, 0, 0, reinterpret_cast<const WCHAR*>(label.c_str()),
                             static_cast<int>(label.size()));
                }
                if (rows > 0) {
                    const int32_t y = py((doc.RowTop(page, region, rows - 1) + doc.RowHeight(page, region, rows - 1)) *
                                             zoom_ +
                                         pageTop);
                    Tick(hdc, 8, y, 14, y);
                }
                // Alignment is restored here because ordinary TextOutW calls on this context would
                // otherwise ignore their coordinates.
                SetTextAlign(hdc, oldAlign);
            }
            SetBkMode(hdc, oldMode);
            SetTextColor(hdc, oldColour);
        }
    }
    // Painted last, so that it covers ticks and labels of a scrolled page that ran into the corner
    // where the two rulers meet.
    FillIfAny(hdc, RECT{1, 1, 21, 21}, light);
}

// Takes x and height in twips. No drawing mode is set here, so XOR must already be selected in
// hdc, and erasing needs the same x, height and colour as the first call. The pen stays 1 wide
// because GDI draws dashed styles only at that width.
void UltoReport::DrawColDragLine(HDC hdc, float x, float height) {
    Selected pen(hdc, CreatePen(PS_DASHDOTDOT, 1, static_cast<COLORREF>(dragLineColor_)));
    const int32_t px = base::CLng(x * pixelsPerTwipX_);
    MoveToEx(hdc, px, 0, nullptr);
    LineTo(hdc, px, base::CLng(height * pixelsPerTwipY_));
}

// Row counterpart of DrawColDragLine, with the same demands on the caller: the line runs from the
// left edge of the context to width, at height y.
void UltoReport::DrawRowDragLine(HDC hdc, float width, float y) {
    Selected pen(hdc, CreatePen(PS_DASHDOTDOT, 1, static_cast<COLORREF>(dragLineColor_)));
    const int32_t py = base::CLng(y * pixelsPerTwipY_);
    MoveToEx(hdc, 0, py, nullptr);
    LineTo(hdc, base::CLng(width * pixelsPerTwipX_), py);
}

} // namespace tavorin
