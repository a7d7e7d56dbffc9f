// The pad grid's layout, the two scroll bars that scroll it, the
// double-buffered paint of the whole frame, the design-time frame and the
// caption routine of the command-button painter.
#include <algorithm>

#include "gridlib/pad/ClientBuffer.h"
#include "gridlib/pad/CommonButtonPainter.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/PaintTools.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin {

namespace {


} // namespace

// --- layout -----------------------------------------------------------------------------------------

void UltoPad::CalcLayout() {
    // The layout is worked out in twips: first the columns and rows, then which bars are needed,
    // and last originX_ and originY_, the top left corner of pad 1. PaintAll places the pads it
    // draws from that origin.
    const int32_t n = Pads().Count();
    SuperScrollBars* bars = scrollBars_.get();
    // With no scroll bars object these helpers do nothing and the value reads as 0, so the layout
    // comes out unscrolled.
    auto show = [bars](EFSScrollBarConstants bar, bool visible) {
        if (bars)
            bars->SetVisible(bar, visible);
    };
    auto setMax = [bars](EFSScrollBarConstants bar, double max) {
        if (bars)
            bars->SetMax(bar, base::CLng(max));
    };
    auto value = [bars](EFSScrollBarConstants bar) {
        return bars ? static_cast<double>(bars->Value(bar)) : 0.0;
    };
    if (n < 1) {
        show(efsHorizontal, false);
        show(efsVertical, false);
        // Zero rows also stops the row loop in PaintAll, which caps its visible rows at gridRows_.
        // The origin keeps its earlier value.
        gridCols_ = 0;
        gridRows_ = 0;
        return;
    }
    // Both bars are taken as 18 pixels thick, turned into twips here: at 1/15 pixel per twip that
    // is 270.
    const double vbw = 18.0 / pixelsPerTwipX_;
    const int32_t hbh = base::CLng(18.0 / pixelsPerTwipY_);
    const int32_t availW = ClientWidthTwips() - 2 * horzEdgeGap_ - leftMargin_ - rightMargin_;
    const int32_t availH = ClientHeightTwips() - 2 * vertEdgeGap_ - topMargin_ - bottomMargin_;
    // The division ignores the gaps and rounds to nearest, so it can give one column too many.
    // With availW 10800, padWidth_ 3000 and padGap_ 150 it gives 4, which needs 12450 twips, so
    // the check below goes back to 3 columns and 9300 twips. At least one column is kept, and no
    // more than there are pads.
    gridCols_ = padWidth_ > 0 ? base::CLng(static_cast<double>(availW) / padWidth_) : 1;
    gridCols_ = std::min(std::max(gridCols_, 1), n);
    int32_t contentW = gridCols_ * padWidth_ + (gridCols_ - 1) * padGap_;
    if (contentW > availW && gridCols_ > 1) {
        --gridCols_;
        contentW = gridCols_ * padWidth_ + (gridCols_ - 1) * padGap_;
    }
    // Rounds up, so a partly filled last row counts: 7 pads in 3 columns make 3 rows. The height
    // has a gap above the first row and below the last, while contentW counts only the gaps
    // between columns.
    gridRows_ = (n + gridCols_ - 1) / gridCols_;
    const int32_t contentH = gridRows_ * padHeight_ + (gridRows_ + 1) * padGap_;
    const double unit = scrollUnit_;
    const int32_t scrolledX = horzEdgeGap_ + padGap_ + leftMargin_;
    const int32_t topY = topMargin_ + padGap_ + vertEdgeGap_;

    // The maximum is set first: it pulls the bar's value down, and the origin
    // follows the value the bar then holds.
    auto bothBars = [&] {
        show(efsHorizontal, true);
        show(efsVertical, true);
        // Each bar takes room from the other axis, so its thickness is added to the distance to
        // scroll. Dividing by the unit turns twips into bar steps, and the origin multiplies by
        // the same unit to get back.
        setMax(efsHorizontal, (contentW - availW + vbw + 2 * padGap_) / unit);
        setMax(efsVertical, (contentH - availH + hbh) / unit);
        originX_ = base::CLng(scrolledX - value(efsHorizontal) * unit);
        originY_ = base::CLng(topY - value(efsVertical) * unit);
    };
    const float contentHWithBar = static_cast<float>(contentH + hbh);
    // The columns do not fit, so the horizontal bar is certain. The vertical one joins it if the
    // rows overflow the height left above that bar.
    if (availW < contentW) {
        if (contentHWithBar > static_cast<float>(availH)) {
            bothBars();
        } else {
            show(efsHorizontal, true);
            show(efsVertical, false);
            setMax(efsHorizontal, (contentW - availW + 2 * padGap_) / unit);
            originX_ = base::CLng(scrolledX - value(efsHorizontal) * unit);
            originY_ = topY;
        }
    } else if (static_cast<float>(availW) < static_cast<float>(contentW + vbw)) {
        // The columns fit, but not beside a vertical bar. If the rows overflow, the vertical bar
        // therefore brings the horizontal one with it; otherwise neither shows and the pads are
        // centred.
        if (availH < contentH) {
            bothBars();
        } else {
            show(efsHorizontal, false);
            show(efsVertical, false);
            originX_ = base::CLng((availW - contentW) / 2.0 + horzEdgeGap_ + leftMargin_);
            originY_ = topY;
        }
    } else if (availH < contentH) {
        show(efsHorizontal, false);
        show(efsVertical, true);
        // At this maximum the last row ends one padGap_ above the bottom margin, because topY and
        // contentH both include the outer gaps.
        setMax(efsVertical, (contentH - availH) / unit);
        // Centred in the width that the vertical bar leaves free.
        originX_ = base::CLng((availW - contentW - vbw) / 2.0 + horzEdgeGap_ + leftMargin_);
        originY_ = base::CLng(topY - value(efsVertical) * unit);
    } else {
        show(efsHorizontal, false);
        show(efsVertical, false);
        originX_ = base::CLng((availW - contentW) / 2.0 + horzEdgeGap_ + leftMargin_);
        originY_ = topY;
    }
}

container::Variant UltoPad::ScreenContainerPadsCount() const {
    const double w = container::Screen.Width(), h = container::Screen.Height();
    const int32_t across = padWidth_ != 0 ? std::max<int32_t>(1, base::CInt(w / padWidth_)) : 1;
    const int32_t rowStep = padGap_ + padHeight_;
    // The added row stands for one cut off by the screen's edge: a height of 16200 with a row step
    // of 2000 gives 8 + 1 = 9. Both counts are at least 1, also for a zero pad size.
    const int32_t down = std::max<int32_t>(1, (rowStep != 0 ? static_cast<int32_t>(h) / rowStep : 0) + 1);
    return container::Variant(across * down);
}

// --- scrolling -------------------------------------------------------------------------------------------

void UltoPad::ScrollTo(EFSScrollBarConstants eBar) {
    if (!scrollBars_)
        return;
    // Must match the origin formulas of CalcLayout, or the pads would jump at the next full
    // layout. Scrolling changes neither columns nor rows, so the repaint skips the layout.
    const double v = scrollBars_->Value(eBar) * static_cast<double>(scrollUnit_);
    if (eBar == efsVertical)
        originY_ = base::CLng(vertEdgeGap_ + topMargin_ + padGap_ - v);
    else
        originX_ = base::CLng(horzEdgeGap_ + leftMargin_ + padGap_ - v);
    PaintAll(false);
}

void UltoPad::ConnectScrollBars() {
    // scrollBars_ must be set before this is called; it is used here without a null check. The
    // handlers capture this object.
    SuperScrollBars& bars = *scrollBars_;
    connections_.push_back(
        bars.Scroll.Connect([this](EFSScrollBarConstants& bar, float&) { ScrollTo(bar); }));
    connections_.push_back(
        bars.ThumbMove.Connect([this](EFSScrollBarConstants& bar, float&) { ScrollTo(bar); }));
    connections_.push_back(bars.MouseWheel.Connect([this](EFSScrollBarConstants&, int32_t& lines) {
        // The wheel moves the vertical bar when it shows and turns to the horizontal one only
        // without it. With neither visible the turn is ignored.
        EFSScrollBarConstants axis;
        if (scrollBars_->Visible(efsVertical))
            axis = efsVertical;
        else if (scrollBars_->Visible(efsHorizontal))
            axis = efsHorizontal;
        else
            return;
        // The Value setter raises Scroll, which moves the origin and repaints;
        // the frame does that itself when the value does not change.
        const float before = scrollBars_->Value(axis);
        scrollBars_->SetValue(axis, before + static_cast<float>(lines * scrollBars_->SmallChange(axis)));
        if (scrollBars_->Value(axis) == before)
            ScrollTo(axis);
    }));
    connections_.push_back(bars.ScrollToEnd.Connect([this](EFSScrollBarConstants& bar) {
        // The event gets a copy, so what its handler writes there does not reach the bars' own
        // argument.
        EFSScrollBarConstants b = bar;
        Events().ScrollToEnd(b);
    }));
}

void UltoPad::MoveFirst(EFSScrollBarConstants eBar) {
    if (!scrollBars_ || !scrollBars_->Visible(eBar))
        return;
    const float before = scrollBars_->Value(eBar);
    scrollBars_->SetValue(eBar, 0);
    // A bar already at 0 raises no Scroll when set to 0 again, so the repaint is asked for
    // directly.
    if (before == 0)
        ScrollTo(eBar);
}

void UltoPad::MoveLast(EFSScrollBarConstants eBar) {
    if (!scrollBars_ || !scrollBars_->Visible(eBar))
        return;
    const float before = scrollBars_->Value(eBar);
    scrollBars_->SetValue(eBar, static_cast<float>(scrollBars_->Max(eBar)));
    // Compared with the value read back, not with Max, so the direct repaint runs exactly when the
    // setter left the bar where it was.
    if (before == scrollBars_->Value(eBar))
        ScrollTo(eBar);
}

void UltoPad::ScrollToEnd() {
    // Unlike MoveLast, this neither moves the origin nor repaints; the new position shows once
    // CalcLayout reads the bar's value again.
    if (scrollBars_ && scrollBars_->Visible(efsVertical))
        scrollBars_->Value_NoRaiseScrollEvent(efsVertical, static_cast<float>(scrollBars_->Max(efsVertical)));
}

// --- the paint cycle ---------------------------------------------------------------------------------------

void UltoPad::PaintAll(bool bRecalc) {
    HWND wnd = hWnd();
    if (!wnd)
        return;
    // Everything below is drawn into this buffer, from back to front: background, pads, border,
    // command buttons. Present at the end brings the finished image to the window.
    const ClientBuffer buffer(wnd, hDC());
    HDC mem = buffer.dc();
    const RECT client = buffer.client();
    SetBkMode(mem, TRANSPARENT);
    int32_t back = mdlThemeColor::GlobalLightColor;
    if (mdlThemeColor::Office2016Style)
        back = mdlThemeColor::Office2016GrayColor;
    else if (gdi::ThemeOf(mdlThemeColor::ThemeName).Is(gdi::ThemeId::Black))
        back = LightenColor(mdlThemeColor::GlobalLightColor, 68);
    SetBkColor(mem, static_cast<COLORREF>(back));
    // Clears the pending update region before any event is raised, so an area that a handler
    // invalidates during the paint still gets its own later paint.
    ValidateRect(wnd, nullptr);

    // Handlers are given this copy, set again before later events, so the painter's own drawing
    // stays on mem whatever they leave in it.
    HDC dc = mem;
    const int32_t L = client.left, T = client.top, Rt = client.right, B = client.bottom;
    if (backgroundPicture_ && backgroundPicture_->Handle() != 0) {
        backgroundPicture_->Render(mem, L, T, buffer.Width(), buffer.Height(), 0, backgroundPicture_->Height(),
                                   backgroundPicture_->Width(), -backgroundPicture_->Height());
    } else {
        // A handler that sets success to true has painted the background itself, and the plain
        // fill is skipped. The event is raised only when there is no background picture.
        bool success = false;
        Events().CustomPaintBackGroundBK(dc, L, T, Rt, B, success);
        if (!success) {
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(back));
            FillRect(mem, &client, brush);
            DeleteObject(brush);
        }
    }
    dc = mem;
    Events().AfterPaintBackGroundBK(dc, L, T, Rt, B);
    if (bRecalc)
        CalcLayout();

    const int32_t rowStep = padHeight_ + padGap_;
    if (rowStep != 0) {
        // With originY_ -5000, a row step of 2000 and a client height of 8500, the first row is
        // 5000 / 2000 + 1 = 3 and the last 13500 / 2000 + 1 = 7. A positive origin gives 1 or
        // less, which the limits below bring to 1.
        firstVisibleRow_ = (-originY_) / rowStep + 1;
        lastVisibleRow_ = base::CLng(ClientHeightTwips() - originY_) / rowStep + 1;
    } else {
        firstVisibleRow_ = lastVisibleRow_ = 1;
    }
    firstVisibleRow_ = std::min(std::max(firstVisibleRow_, 1), gridRows_);
    lastVisibleRow_ = std::min(std::max(lastVisibleRow_, 1), gridRows_);
    tavorin::Pads& pads = Pads();
    for (int32_t r = firstVisibleRow_; r >= 1 && r <= lastVisibleRow_; ++r) {
        for (int32_t c = 1; c <= gridCols_; ++c) {
            // Pads are numbered from 1, row by row: column 2 of row 3 in a grid of 4 columns is
            // pad 10. The last row may run past the count, hence the test.
            const int32_t u = c + (r - 1) * gridCols_;
            if (u > pads.Count())
                continue;
            // Positions are written only for pads in the visible rows; the others keep what an
            // earlier paint stored. PaintPad reads them back from the record, so they must be set
            // before it runs.
            pads.SetLeft(u, (padWidth_ + padGap_) * (c - 1) + originX_);
            pads.SetTop(u, (padHeight_ + padGap_) * (r - 1) + originY_);
            Events().BeforePaintPad(u);
            PaintPad(mem, u);
        }
    }
    dc = mem;
    Events().AfterPaintAllPads(dc, L, T, Rt, B);

    if (drawBorder_) {
        SelectedPen pen(mem, mdlThemeColor::GlobalBorderColor);
        // The hollow brush keeps Rectangle from filling over the pads already drawn.
        HGDIOBJ oldBrush = SelectObject(mem, GetStockObject(HOLLOW_BRUSH));
        Rectangle(mem, L, T, Rt, B);
        SelectObject(mem, oldBrush);
    }
    tavorin::CommonButtons& buttons = CommonButtons();
    for (int32_t i = 1; i <= buttons.Count(); ++i)
        DrawCommonButton(mem, i, L, Rt, T, B);

    buffer.Present();
}

void UltoPad::PaintDesignFrame() {
    HWND wnd = hWnd();
    if (!wnd)
        return;
    RECT rc{};
    // The design-time frame goes straight to the window's own DC, with no buffer, layout or
    // events.
    GetClientRect(wnd, &rc);
    DrawDesignFrame(hDC(), rc);
}

void UltoPad::DrawButtonCaption(HDC dc, std::u16string_view text, RECT rect) const {
    DrawButtonCaptionText(dc, text, rect);
}

} // namespace tavorin
