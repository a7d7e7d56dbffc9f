// The report page control's commands: merging the active area, drawing a
// page on a printer, centring and fitting a page's content, the fit zooms,
// the anchored zoom and the vertical scroll commands. None repaints; the
// host calls Refresh.
#include <algorithm>
#include <cmath>

#include "gridlib/report/UltoReport.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

// The region index under which the document is asked for the page's main grid.
constexpr int32_t Main = 4;
// In twips. A column or row that takes up the free room has to come out longer than this; exactly
// 60 is refused as well.
constexpr float MinimumLength = 60;
constexpr float MinZoom = 0.25f, MaxZoom = 4.0f;

float Hundredths(float value) {
    return std::floor(value * 100) / 100;
}

} // namespace

// The scroll bar object may be absent. The commands below rely on this test before they use
// scrollBars_ and do not check the pointer again.
bool UltoReport::VerticalBarShown() const {
    return scrollBars_ && scrollBars_->CanBeUsed() && scrollBars_->Visible(efsVertical);
}

bool UltoReport::HorizontalBarShown() const {
    return scrollBars_ && scrollBars_->CanBeUsed() && scrollBars_->Visible(efsHorizontal);
}

// --- merging ----------------------------------------------------------------------------------------------

int32_t UltoReport::Merge() {
    if (!HaveActiveCells())
        return 0;
    const Variant id = Pages().AddRange(activePage_, activeRegion_, activeFromRow_, activeFromCol_,
                                        activeToRow_, activeToCol_);
    // The document answers with a variant. An integer in it is the result; any other content gives
    // 0, as does a call without active cells.
    const int32_t* value = std::get_if<int32_t>(&id);
    return value ? *value : 0;
}

void UltoReport::DisMerge() {
    if (HaveActiveCells())
        Pages().DissolveRangesInRect(activePage_, activeRegion_, activeFromRow_, activeFromCol_, activeToRow_,
                                     activeToCol_);
}

// --- printing
// -----------------------------------------------------------------------------------------------

void UltoReport::PrintReport(HDC& destDC, int32_t lPageIndexBase0, float ZoomFactor) {
    const HDC dc = destDC;
    // A printer's origin is the corner of its printable area, not of the paper. These offsets, in
    // device pixels, lead from one to the other.
    const float px = static_cast<float>(GetDeviceCaps(dc, PHYSICALOFFSETX));
    const float py = static_cast<float>(GetDeviceCaps(dc, PHYSICALOFFSETY));
    // Pixels per twip, at 1440 twips an inch: 600 dpi gives about 0.417.
    const float factorX = static_cast<float>(GetDeviceCaps(dc, LOGPIXELSX)) / 1440;
    const float factorY = static_cast<float>(GetDeviceCaps(dc, LOGPIXELSY)) / 1440;
    // A device context that reports no resolution would bring a division by zero below, so nothing
    // is drawn.
    if (factorX <= 0 || factorY <= 0)
        return;
    // The page origin is moved back by the unprintable strip, so that positions count from the
    // paper's edge: 100 pixels at 600 dpi are 240 twips, and the frame starts at -240.
    const PageFrame f{dc, lPageIndexBase0, ZoomFactor, factorX, factorY, -px / factorX, -py / factorY, 0};
    PaintPageContent(f);
    // Pictures come after the content and so are drawn over it.
    PaintPagePictures(f);
}

// --- centring and fitting
// -------------------------------------------------------------------------------------

void UltoReport::MakePageVertCenterAlign(int32_t lPageIndexBase0) {
    RPTPages& doc = Pages();
    if (!doc.PageRecord(lPageIndexBase0))
        return;
    // The old offset is added back because a bottom edge measured from the top of the page
    // includes it. With page height 2000, bottom 1200 and offset 200 the result is (2000 - 1200 +
    // 200) / 2 = 500, half of what content 1000 high leaves free.
    doc.SetPage_OffsetT(
        lPageIndexBase0,
        (doc.PageHeight() - doc.Page_BottomMargin(lPageIndexBase0) + doc.Page_OffsetT(lPageIndexBase0)) / 2);
    doc.SetPage_LayoutChanged(lPageIndexBase0, true);
}

void UltoReport::MakePageHorzCenterAlign(int32_t lPageIndexBase0) {
    RPTPages& doc = Pages();
    if (!doc.PageRecord(lPageIndexBase0))
        return;
    doc.SetPage_OffsetL(
        lPageIndexBase0,
        (doc.PageWidth() - doc.Page_RightMargin(lPageIndexBase0) + doc.Page_OffsetL(lPageIndexBase0)) / 2);
    doc.SetPage_LayoutChanged(lPageIndexBase0, true);
}

bool UltoReport::CompensatedOffSetL(int32_t p, float LeftMarginBymm, float RightMarginBymm,
                                    bool ReverseOrder) {
    RPTPages& doc = Pages();
    const int32_t n = doc.Region_ColsCount(p, Main);
    if (n <= 0)
        return false;
    // Automatic binding counts as left binding on a portrait page. With any other binding the
    // distance takes nothing from the width.
    const bool left = doc.BindingPosition() == xBindingPositionLeft ||
                      (doc.BindingPosition() == xBindingPositionAuto && doc.Orientation() == xRPTPortait);
    const float binding = left ? doc.BindingDistance() : 0;
    const float mm = static_cast<float>(TwipsPerMillimetre);
    doc.SetPage_OffsetL(p, LeftMarginBymm * mm);
    int32_t widest = 0;
    float width = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = ReverseOrder ? n - 1 - i : i;
        // Strictly greater, so among equally wide columns the first one visited is kept.
        // ReverseOrder visits from the right and therefore picks the last of them.
        if (doc.ColWidth(p, Main, c) > width) {
            width = doc.ColWidth(p, Main, c);
            widest = c;
        }
    }
    // The widest column takes all the room left over, or gives up what is missing. Page 12000,
    // region 9000, margins 2000 and no binding leave 1000, so a column of 3000 becomes 4000.
    const float w =
        (doc.PageWidth() - doc.Region_Width(p, Main) - (LeftMarginBymm + RightMarginBymm) * mm - binding) +
        doc.ColWidth(p, Main, widest);
    // Too little would remain for the column, so the widths stay as they were.
    if (w <= MinimumLength)
        return false;
    doc.SetColWidth(p, Main, widest, w);
    doc.SetPage_LayoutChanged(p, true);
    return true;
}

bool UltoReport::CompensatedOffsetT(int32_t p, float TopMarginBymm, float BottomMarginBymm,
                                    bool ReverseOrder) {
    RPTPages& doc = Pages();
    const int32_t n = doc.Region_RowsCount(p, Main);
    if (n <= 0)
        return false;
    const float mm = static_cast<float>(TwipsPerMillimetre);
    const float bottomMargin = doc.Page_BottomMargin(p);
    doc.SetPage_OffsetT(p, TopMarginBymm * mm);
    int32_t tallest = 0;
    float height = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = ReverseOrder ? n - 1 - i : i;
        // When no row is higher than 0, row 0 stays the choice in either order.
        if (doc.RowHeight(p, Main, r) > height) {
            height = doc.RowHeight(p, Main, r);
            tallest = r;
        }
    }
    const float h =
        (doc.PageHeight() - bottomMargin - BottomMarginBymm * mm) + doc.RowHeight(p, Main, tallest);
    if (h <= MinimumLength)
        return false;
    doc.SetRowHeight(p, Main, tallest, h);
    doc.SetPage_LayoutChanged(p, true);
    return true;
}

// --- fit zooms
// ---------------------------------------------------------------------------------------------------- A
// document of page size 0 has no fit: the zooms raise the division error.

namespace {

float Divide(float a, float b) {
    // Tested by hand because a float division by zero would give infinity or NaN instead of an
    // error.
    if (b == 0)
        throw base::ErrorInfo(11, u"Division by zero", u"UltoReport");
    return a / b;
}

} // namespace

float UltoReport::FitHeightZoom() {
    return Hundredths(
        Divide(InnerHeight() - rulerOffsetY_ - PageShadowSize - PageSpacing, Pages().PageHeight()));
}

float UltoReport::FitWidthZoom() {
    return Hundredths(Divide(InnerWidth() - rulerOffsetX_ - PageShadowSize, Pages().PageWidth()));
}

float UltoReport::FitPageZoom() {
    const float width =
        Hundredths(Divide(InnerWidth() - rulerOffsetX_ - PageShadowSize - PageSpacing, Pages().PageWidth()));
    // Height and width both have to fit, so the smaller zoom decides.
    return std::min(FitHeightZoom(), width);
}

void UltoReport::ZoomFitHeight() {
    SetPageZoom(FitHeightZoom(), static_cast<float>(Width() / 2), static_cast<float>(Height() / 2));
}

void UltoReport::ZoomFitWidth() {
    float inner = InnerWidth();
    // A landscape page gives up 18 pixels of the width, turned into twips; at 15 twips a pixel
    // that is 270.
    if (Pages().Orientation() == xRPTLandScape)
        inner -= 18 / pixelsPerTwipX_;
    const float zoom = Hundredths(Divide(inner - rulerOffsetX_ - PageShadowSize, Pages().PageWidth()));
    SetPageZoom(zoom, static_cast<float>(Width() / 2), static_cast<float>(Height() / 2));
}

void UltoReport::ZoomFitPage() {
    SetPageZoom(FitPageZoom(), static_cast<float>(Width() / 2), static_cast<float>(Height() / 2));
}

// --- zoom and scrolling
// -------------------------------------------------------------------------------------------

void UltoReport::SetPageZoom(float sZoom, float BaseX, float BaseY) {
    sZoom = std::clamp(sZoom, MinZoom, MaxZoom);
    // The relative change of scale. From zoom 1 to 1.5 it is 0.5: a point 400 twips from the
    // page's left edge moves 200 further away, and scrolling by those 200 keeps it under BaseX. An
    // old zoom of 0 gives no shift.
    const float r = zoom_ != 0 ? sZoom / zoom_ - 1 : 0;
    // Without a bar the position is worked back from where the pages stand, so that a bar
    // appearing only at the new zoom starts from the same view.
    const float hv = HorizontalBarShown() ? scrollBars_->Value(efsHorizontal) : PageSpacing - pagesLeft_;
    const float oldPitch = PagePitch();
    int32_t k = 0;
    float vo;
    if (VerticalBarShown()) {
        // The page under BaseY is the anchor, and a negative hit counts as the first page. vo is
        // the scroll position relative to the start of that page.
        k = std::max(HitTestPage(BaseY), 0);
        vo = scrollBars_->Value(efsVertical) - oldPitch * static_cast<float>(k);
    } else {
        vo = PageSpacing - firstPageTop_;
    }
    const float dx = r * (BaseX - rulerOffsetX_ - pagesLeft_);
    // Only the distance within page k is scaled here. The shift of the pages before it comes in
    // below, through the new pitch times k.
    const float dy = r * (BaseY - rulerOffsetY_ - firstPageTop_ - oldPitch * static_cast<float>(k));
    // The values above need the old zoom; the bar update and the second reading of PagePitch need
    // the new one. The assignment has to stay between them.
    zoom_ = sZoom;
    UpdateScrollBars();
    // Both callers first test that the bar is shown, which also means that scrollBars_ is not
    // null. The value is read back after it is set, and one outside the range is pulled to Max or
    // 0.
    auto place = [&](EFSScrollBarConstants bar, float value) {
        scrollBars_->Value_NoRaiseScrollEvent(bar, value);
        if (scrollBars_->Value(bar) > static_cast<float>(scrollBars_->Max(bar)))
            scrollBars_->SetValue(bar, static_cast<float>(scrollBars_->Max(bar)));
        else if (scrollBars_->Value(bar) < 0)
            scrollBars_->SetValue(bar, 0);
    };
    // Asked again, since the update may have shown or hidden a bar.
    if (HorizontalBarShown())
        place(efsHorizontal, hv + dx);
    if (VerticalBarShown())
        place(efsVertical, PagePitch() * static_cast<float>(k) + vo + dy);
    // The placement follows the values now held.
    UpdateScrollBars();
}

void UltoReport::ScrollPageBy(float sign) {
    if (!VerticalBarShown())
        return;
    float view = InnerHeight();
    if (HorizontalBarShown())
        view -= 18 / pixelsPerTwipY_;
    const float d = view - PageSpacing - rulerOffsetY_;
    const float p = PagePitch();
    // A page that fits the view moves by one pitch, and a taller one by the height of the view, so
    // that nothing is skipped. With a view of 3000, a pitch of 2400 gives 2400 and a pitch of 5000
    // gives 3000.
    const float step = p < d ? p : d;
    // In a view too low for the ruler and the spacing the step would be negative and would scroll
    // the wrong way.
    if (step > 0)
        scrollBars_->SetValue(efsVertical, scrollBars_->Value(efsVertical) + sign * step);
}

void UltoReport::ScrollPageDn() {
    ScrollPageBy(1);
}

void UltoReport::ScrollPageUp() {
    ScrollPageBy(-1);
}

void UltoReport::ScrollHome() {
    if (VerticalBarShown())
        scrollBars_->SetValue(efsVertical, 0);
}

void UltoReport::ScrollEnd() {
    if (VerticalBarShown())
        scrollBars_->SetValue(efsVertical, static_cast<float>(scrollBars_->Max(efsVertical)));
}

} // namespace tavorin
