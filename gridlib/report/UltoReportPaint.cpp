// Page placement, scroll ranges and the page painters of the report page
// control: the double-buffered redraw, page frame and shadow, watermark,
// page numbers, binding line and caption, margin marks and pictures.
#include <algorithm>
#include <cmath>
#include <optional>

#include "gridlib/report/UltoReport.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

using gdi::SelectedObject;

constexpr int32_t BindingColour = 0x9E9E9E;   // RGB(158,158,158)
constexpr int32_t CaptionColour = 0x767676;   // RGB(118,118,118)
constexpr int32_t WaterMarkColour = 0xBCBCBC; // RGB(188,188,188)
// Index of the region in which PaintWaterMark centres its text.
constexpr int32_t MainRegion = 4;

// Positions go through this one conversion from fractions to whole pixels, so equal values
// computed in different painters end on the same pixel.
int32_t Px(double v) {
    return base::CLng(v);
}

HFONT MakeFont(const LOGFONTA& lf) {
    return CreateFontIndirectA(&lf);
}

// Text drawn with its own alignment, the previous one restored after.
void AlignedText(HDC dc, int32_t x, int32_t y, UINT align, std::u16string_view text) {
    const UINT old = SetTextAlign(dc, align);
    // The length is passed along, so the text needs no terminating zero.
    TextOutW(dc, x, y, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()));
    SetTextAlign(dc, old);
}

} // namespace

// Whether a shape is on the canvas at all: on the canvas of a partial redraw
// the whole canvas counts, not only the part painted, so that what a shape
// draws beside itself into that part is kept.
bool UltoReport::ShownOnCanvas(HDC dc, const RECT& r) const {
    // partCanvas_ is set only during a partial redraw; for other contexts RectVisible asks the
    // clip region. IntersectRect reports FALSE when the two rectangles share no area.
    if (dc && dc == partCanvas_) {
        RECT both{};
        return IntersectRect(&both, &r, &canvasArea_) != FALSE;
    }
    return RectVisible(dc, &r) != FALSE;
}

// On the screen a page's slot equals its index, so page k is placed k pitches below firstPageTop_.
PageFrame UltoReport::ScreenFrame(HDC dc, int32_t k) const {
    return PageFrame{dc, k, zoom_, pixelsPerTwipX_, pixelsPerTwipY_, pagesLeft_, firstPageTop_, k};
}

// --- page placement and scroll ranges ----------------------------------------------------------------------

void UltoReport::UpdateScrollBars() {
    // Decides which bars are shown and how far they go, and sets pagesLeft_ and firstPageTop_ to
    // match: centred in a direction that needs no bar, scrolled in one that does. Painting and hit
    // testing read both positions.
    RPTPages& doc = Pages();
    const int32_t n = doc.PagesCount();
    SuperScrollBars* bars = scrollBars_ && scrollBars_->CanBeUsed() ? scrollBars_.get() : nullptr;
    if (n < 1) {
        if (bars) {
            bars->SetVisible(efsHorizontal, false);
            bars->SetVisible(efsVertical, false);
        }
        return;
    }
    const float cwd = doc.PageWidth() * zoom_ + PageShadowSize + rulerOffsetX_;
    // Each page brings its shadow, and the spacing lies only between pages. Three pages of 1000
    // with a shadow of 50 and a spacing of 200 need 3150 + 400 = 3550, plus the ruler's offset.
    const float cht = (doc.PageHeight() * zoom_ + PageShadowSize) * static_cast<float>(n) +
                      PageSpacing * static_cast<float>(n - 1) + rulerOffsetY_;
    const float w = InnerWidth(), h = InnerHeight();
    // The room set aside for a bar, 18 pixels expressed in twips; at 15 twips per pixel this is
    // 270.
    const float bx = 18 / pixelsPerTwipX_, by = 18 / pixelsPerTwipY_;

    // cwd contains the ruler's offset, so the offset is added back after halving the free space.
    // For a width of 10000, cwd 6000, offset 400 and shadow 100, the page starts at 2000 + 400 +
    // 50 = 2450.
    auto centreX = [&](float a) { pagesLeft_ = (a - cwd) / 2 + rulerOffsetX_ + PageShadowSize / 2; };
    auto centreY = [&](float b) { firstPageTop_ = (b - cht) / 2 + rulerOffsetY_ + PageShadowSize / 2; };
    // Without usable bars the value counts as 0, so content that is too large is shown from its
    // beginning.
    auto value = [&](EFSScrollBarConstants bar) { return bars ? bars->Value(bar) : 0.0f; };
    auto scrollX = [&] { pagesLeft_ = rulerOffsetX_ + PageSpacing - value(efsHorizontal); };
    auto scrollY = [&] { firstPageTop_ = rulerOffsetY_ + PageSpacing - value(efsVertical); };
    // A bar is shown, hidden or given its range only when that changes: each
    // setting redraws the bars, and a repaint of the page changes neither.
    auto show = [&](bool horz, bool vert) {
        if (!bars)
            return;
        if (bars->Visible(efsHorizontal) != horz)
            bars->SetVisible(efsHorizontal, horz);
        if (bars->Visible(efsVertical) != vert)
            bars->SetVisible(efsVertical, vert);
    };
    // Compared as whole pixels' worth of rounding, since the bar holds an integer; comparing the
    // fraction itself would find a difference at each repaint.
    auto setMax = [&](EFSScrollBarConstants bar, float max) {
        if (bars && bars->Max(bar) != Px(max))
            bars->SetMax(bar, Px(max));
    };
    auto both = [&] {
        show(true, true);
        setMax(efsHorizontal, cwd - w + bx + 2 * PageSpacing);
        setMax(efsVertical, cht - h + by + 2 * PageSpacing);
        scrollX();
        scrollY();
    };

    // A bar in one direction takes room from the other. If cwd is 6000 and w is 6100, the width
    // fits at first, but a vertical bar of 270 leaves too little, so both bars are shown.
    if (w >= cwd) {
        if (cht <= h) {
            show(false, false);
            centreX(w);
            centreY(h);
        } else if (w < cwd + bx) {
            both();
        } else {
            show(false, true);
            // At this maximum the last page's shadow ends one PageSpacing above the window's lower
            // border, mirroring the gap before the first page at value 0.
            setMax(efsVertical, cht - h + 2 * PageSpacing);
            centreX(w - bx);
            scrollY();
        }
    } else if (h < cht + by) {
        // The pages are too wide, and the horizontal bar takes so much height that they no longer
        // fit in that direction either.
        both();
    } else {
        show(true, false);
        setMax(efsHorizontal, cwd - w + 2 * PageSpacing);
        scrollX();
        // Only the height left above the horizontal bar is used for centring.
        centreY(h - by);
    }
}

// --- the redraw
// ----------------------------------------------------------------------------------------------

void UltoReport::RedrawControl(bool RecalcScrollBars) {
    // Composes the control in a memory bitmap and copies it to the target in one step, so no
    // half-drawn state is seen. RecalcScrollBars is for changes of size, zoom or layout; plain
    // scrolling and selection pass false.
    HWND wnd = hWnd();
    if (!wnd)
        return;
    RECT client{};
    GetClientRect(wnd, &client);
    // At least one pixel each way: for a zero size CreateCompatibleBitmap would return a
    // monochrome bitmap.
    const int32_t w = std::max<int32_t>(client.right - client.left, 1);
    const int32_t h = std::max<int32_t>(client.bottom - client.top, 1);
    HDC target = hDC();
    HDC mem = CreateCompatibleDC(target);
    std::optional<SelectedObject> bitmap;
    bitmap.emplace(mem, CreateCompatibleBitmap(target, w, h));
    SetBkMode(mem, TRANSPARENT);
    SetBkColor(mem, static_cast<COLORREF>(mdlThemeColor::GlobalDarkColor));

    // The control's own memory context is what is painted, copied and
    // released, whatever a handler leaves in the event's argument.
    struct Release {
        HWND wnd;
        HDC target, mem;
        std::optional<SelectedObject>& bitmap;
        // Stays false until everything has been drawn. If a painter or a handler throws, nothing
        // is copied, but the memory context is still released.
        bool copy = false;
        RECT box{};
        HDC* part = nullptr;
        ~Release() {
            if (copy)
                BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top, mem, box.left,
                       box.top, SRCCOPY);
            if (part)
                *part = HDC{};
            // The bitmap's holder works on mem, so it has to end before the context is deleted.
            bitmap.reset();
            DeleteDC(mem);
        }
    } release{wnd, target, mem, bitmap};
    // Only what the target shows is composed: in a paint, the window's
    // update. What reaches into it from outside (a cell's text, a pen, a
    // page's shadow) is still drawn, clipped to it.
    release.box = RECT{0, 0, w, h};
    if (RECT shown{}; GetClipBox(target, &shown) != ERROR) {
        RECT inside{};
        IntersectRect(&inside, &shown, &release.box);
        // Only a target area smaller than the window makes this a partial redraw; otherwise
        // partCanvas_ stays unset and no clipping is applied.
        if (!EqualRect(&inside, &release.box)) {
            release.box = inside;
            IntersectClipRect(mem, inside.left, inside.top, inside.right, inside.bottom);
            partCanvas_ = mem;
            partBox_ = inside;
            canvasArea_ = RECT{0, 0, w, h};
            // Lets the destructor reset partCanvas_ on each way out. A handle left behind could
            // equal that of a later context, and ShownOnCanvas would then judge it by an old area.
            release.part = &partCanvas_;
        }
    }
    // The whole window is drawn now: a pending update is consumed.
    ValidateRect(wnd, nullptr);

    HDC handed = mem;
    bool bSuccess = false;
    Events().CustomPaintBackGroundBK(handed, client.left, client.top, client.right, client.bottom, bSuccess);
    // A handler that sets bSuccess has painted the background itself; the fill would cover its
    // work.
    if (!bSuccess) {
        const int32_t back = mdlThemeColor::Office2016Style ? mdlThemeColor::Office2016GrayColor
                                                            : mdlThemeColor::GlobalDarkColor;
        scrollpaint::Fill(mem, client, back);
    }
    // This may move the pages, so it must run before the first of them is painted.
    if (RecalcScrollBars)
        UpdateScrollBars();
    if (Pages().PagesCount() >= 1) {
        // The order is the stacking: the active area lies over the pages, the rulers over both,
        // and the border drawn last stays unbroken.
        PaintVisiblePages(mem, InnerHeight());
        if (activeRegion_ >= 0 && drawFocusRegion_)
            PaintActiveArea(mem);
        if (showPageRuler_)
            PaintRulers(mem);
    }
    scrollpaint::Outline(mem, client, mdlThemeColor::GlobalBorderColor);
    release.copy = true;
}

// Paints the pages that reach into the window and records their range. Without a vertical bar that
// is all of them, with the middle index as the centre page.
void UltoReport::PaintVisiblePages(HDC dc, float height) {
    const int32_t last = Pages().PagesCount() - 1;
    int32_t first = 0, lastShown = last, centre = last / 2;
    if (scrollBars_ && scrollBars_->CanBeUsed() && scrollBars_->Visible(efsVertical)) {
        const float pitch = PagePitch();
        // The distance scrolled past the first page's top. With a pitch of 3000, a distance of
        // 7000 and a height of 4000, the first page is 2, the last is 3 and the centre, 9000 /
        // 3000, is 3.
        const float scrolled = rulerOffsetY_ + PageSpacing - firstPageTop_;
        first = static_cast<int32_t>(std::floor(scrolled / pitch));
        lastShown = static_cast<int32_t>(std::floor((scrolled + height) / pitch));
        centre = static_cast<int32_t>(std::floor((scrolled + height / 2) / pitch));
    }
    // The gaps before the first and after the last page can give an index outside the document,
    // such as -1, so all three are held within 0 and last.
    firstVisiblePage_ = std::clamp(first, 0, last);
    lastVisiblePage_ = std::clamp(lastShown, 0, last);
    centre = std::clamp(centre, 0, last);
    // The event for an empty page comes before its painting, so what a handler puts there appears
    // in the same pass.
    for (int32_t k = firstVisiblePage_; k <= lastVisiblePage_; ++k) {
        if (Pages().Page_Empty(k))
            Events().BeforePaintEmptyPage(k);
        PaintPage(dc, k);
        if (k == centre)
            Events().ShowWindowCenterPage(k);
    }
}

// The frame fills the page's background and so has to come first; the pictures then lie over the
// content.
void UltoReport::PaintPage(HDC dc, int32_t k) {
    PaintPageFrame(dc, k);
    const PageFrame f = ScreenFrame(dc, k);
    PaintPageContent(f);
    PaintPagePictures(f);
    PaintBindingMargin(dc, k);
    // The index is shown counted from 1, so page 0 reads (1), at 5 mm from the right and bottom
    // edges.
    if (drawBasePageIndex_)
        PaintPageNumberText(f, 2, WaterMarkColour, k + 1, 5, 5, u"(", u")");
}

// Draws the page's sheet and its shadow. If the sheet is off the canvas, the shadow is left out as
// well.
void UltoReport::PaintPageFrame(HDC dc, int32_t k) {
    RPTPages& doc = Pages();
    const float pitch = PagePitch();
    const float top = (static_cast<float>(k) * pitch + firstPageTop_) * pixelsPerTwipY_;
    RECT page{Px(pagesLeft_ * pixelsPerTwipX_), Px(top),
              Px((pagesLeft_ + zoom_ * doc.PageWidth()) * pixelsPerTwipX_),
              Px(top + zoom_ * doc.PageHeight() * pixelsPerTwipY_)};
    if (!ShownOnCanvas(dc, page))
        return;
    scrollpaint::Box(dc, page, mdlThemeColor::GlobalBorderColor, doc.Page_BackColor(k));
    if (mdlThemeColor::Office2016Style)
        return;
    const int32_t sx = Px(PageShadowSize * pixelsPerTwipX_), sy = Px(PageShadowSize * pixelsPerTwipY_);
    const int32_t start = ScaleColor(mdlThemeColor::GlobalBorderColor, 168);
    const int32_t end = mdlThemeColor::GlobalDarkColor;
    // The lower and right strips begin two shadow widths in from the page's corners, which makes
    // the shadow look offset; the quad at the end joins them at the lower right corner.
    mdlFunction::GradientFillRect(dc, page.left + 2 * sx, page.bottom, page.right, page.bottom + sy, start,
                                  end, GRADIENT_FILL_RECT_V);
    mdlFunction::GradientFillRect(dc, page.right, page.top + 2 * sy, page.right + sx, page.bottom, start, end,
                                  GRADIENT_FILL_RECT_H);
    mdlFunction::GradientFillQuad(dc, RECT{page.right, page.bottom, page.right + sx, page.bottom + sy}, start,
                                  end);
}

// --- page contents
// ---------------------------------------------------------------------------------------------

void UltoReport::PaintPageContent(const PageFrame& f) {
    // With an outside data source the event's handler draws the whole content, and no watermark or
    // page number is added here.
    RPTPages& doc = Pages();
    if (pageDataSource_ != xDataSourceInsideMemory) {
        Events().PaintOutsideConnectionDataScource(f.dc, f.page, f.zoom, f.pageLeft, f.firstPageTop,
                                                   f.factorX, f.factorY, f.slot);
        return;
    }
    if (!doc.PageRecord(f.page))
        return;
    // Positions must be current before anything below reads them; this is where a ruler drag's new
    // width or height takes effect.
    if (doc.Page_LayoutChanged(f.page))
        doc.RecalcLayout(f.page);
    // Drawn before the cells, so that they lie over the watermark.
    if (!waterMarkString_.empty())
        PaintWaterMark(f);
    if (doc.Page_PageType(f.page) == xRPTPageGridRegion) {
        for (int32_t r = 0; r < doc.Page_RegionsCount(f.page); ++r)
            PaintRegionCells(f, r);
    } else {
        PaintComposingPage(f);
    }
    // This is the number stored in the page, placed 10 mm in, apart from the index that PaintPage
    // draws at 5 mm.
    if (doc.Page_DrawPageNumber(f.page))
        PaintPageNumberText(f, 2, 0, doc.Page_PageNumber(f.page), 10, 10, doc.Page_PageNumberPrefix(f.page),
                            doc.Page_PageNumberSuffix(f.page));
}

// Centres the text by taking it as 5800 by 660 page units, whatever it says and at whatever angle.
// In a region at 1200 with width 9000 it starts at (9000 - 5800) / 2 + 1200 = 2800 before zooming.
void UltoReport::PaintWaterMark(const PageFrame& f) {
    RPTPages& doc = Pages();
    // Computed from the frame's zoom and not from zoom_, so the position fits the frame that was
    // passed in.
    const float pitch = doc.PageHeight() * f.zoom + PageShadowSize + PageSpacing;
    const int32_t x = Px(
        (((doc.Region_Width(f.page, MainRegion) - 5800) / 2 + doc.Region_Left(f.page, MainRegion)) * f.zoom +
         f.pageLeft) *
        f.factorX);
    const int32_t y = Px(
        (((doc.Region_Height(f.page, MainRegion) - 660) / 2 + doc.Region_Top(f.page, MainRegion)) * f.zoom +
         f.firstPageTop + static_cast<float>(f.slot) * pitch) *
        f.factorY);
    LOGFONTA lf{};
    mdlFunction::MakeBoldLogFont(f.dc, lf, fontCharset_, waterMarkEscapement_, f.zoom);
    SelectedObject font(f.dc, MakeFont(lf));
    const COLORREF oldColour = SetTextColor(f.dc, WaterMarkColour);
    AlignedText(f.dc, x, y, TA_LEFT | TA_TOP, waterMarkString_);
    SetTextColor(f.dc, oldColour);
}

// With automatic binding the orientation decides: landscape binds at the top, any other at the
// left side.
bool UltoReport::BindingAtTop() {
    RPTPages& doc = Pages();
    return doc.BindingPosition() == xBindingPositionTop ||
           (doc.BindingPosition() == xBindingPositionAuto && doc.Orientation() == xRPTLandScape);
}

// Writes prefix, number and suffix near the page's lower edge. Alignment 1 centres, 2 aligns right
// and any other value aligns left; the offsets are millimetres from the right and lower edges.
void UltoReport::PaintPageNumberText(const PageFrame& f, int32_t Alignment, int32_t Colour, int32_t Number,
                                     float OffsetXBymm, float OffsetYBymm, std::u16string_view Prefix,
                                     std::u16string_view Suffix) {
    RPTPages& doc = Pages();
    const float mm = static_cast<float>(TwipsPerMillimetre);
    // A binding at the side narrows the band from the left, so centred text is centred in the band
    // and not on the sheet. A band from 600 to 11400 has its middle at 6000.
    const float bandLeft =
        BindingAtTop() ? doc.Page_OffsetL(f.page) : doc.BindingDistance() + doc.Page_OffsetL(f.page);
    const float bandRight = doc.PageWidth() - OffsetXBymm * mm;
    const float pitch = doc.PageHeight() * f.zoom + PageShadowSize + PageSpacing;
    const int32_t xLeft = Px((bandLeft * f.zoom + f.pageLeft) * f.factorX);
    const int32_t xRight = Px((bandRight * f.zoom + f.pageLeft) * f.factorX);
    const int32_t y = Px((static_cast<float>(f.slot) * pitch + f.firstPageTop +
                          (doc.PageHeight() - OffsetYBymm * mm) * f.zoom) *
                         f.factorY);
    LOGFONTA lf{};
    mdlReport::BuildMarginFont(f.dc, lf, fontCharset_, 1);
    SelectedObject font(f.dc, MakeFont(lf));
    const COLORREF oldColour = SetTextColor(f.dc, static_cast<COLORREF>(Colour));
    const std::u16string text = std::u16string(Prefix) + base::CStr(int64_t{Number}) + std::u16string(Suffix);
    if (Alignment == 1)
        AlignedText(f.dc, (xLeft + xRight) / 2, y, TA_CENTER | TA_TOP, text);
    else if (Alignment == 2)
        AlignedText(f.dc, xRight, y, TA_RIGHT | TA_TOP, text);
    else
        AlignedText(f.dc, xLeft, y, TA_LEFT | TA_TOP, text);
    SetTextColor(f.dc, oldColour);
}

// Draws the binding line with its caption, then, if wanted, the corner marks of the margins. The
// marks do not depend on the line: a binding of one millimetre or less drops only the line.
void UltoReport::PaintBindingMargin(HDC dc, int32_t k) {
    RPTPages& doc = Pages();
    const float T = static_cast<float>(k) * PagePitch() + firstPageTop_;
    const float binding = doc.BindingDistance();
    const bool atTop = BindingAtTop();
    if (binding > static_cast<float>(TwipsPerMillimetre)) {
        static constexpr std::u16string_view caption[3] = {u"装", u"订", u"线"};
        LOGFONTA lf{};
        mdlReport::BuildMarginFont(dc, lf, fontCharset_, zoom_);
        SelectedObject font(dc, MakeFont(lf));
        SelectedObject pen(dc, CreatePen(PS_DASHDOTDOT, 1, BindingColour));
        const COLORREF oldColour = SetTextColor(dc, CaptionColour);
        if (atTop) {
            const int32_t x1 = Px(pagesLeft_ * pixelsPerTwipX_) + 2;
            // Since x1 is already two pixels inside, taking off four ends the line two pixels
            // before the page's right edge.
            const int32_t x2 = Px(x1 + doc.PageWidth() * zoom_ * pixelsPerTwipX_) - 4;
            const int32_t y = Px((T + binding * zoom_) * pixelsPerTwipY_);
            MoveToEx(dc, x1, y, nullptr);
            LineTo(dc, x2, y);
            // Quarters of the line: at a length of 800 the three characters stand 200, 400 and 600
            // pixels from its start.
            const int32_t step = Px((x2 - x1) / 4.0);
            for (int i = 0; i < 3; ++i)
                AlignedText(dc, x1 + (i + 1) * step, y, TA_CENTER | TA_BASELINE, caption[i]);
        } else {
            const int32_t y1 = Px(T * pixelsPerTwipY_) + 2;
            const int32_t y2 = Px(y1 + doc.PageHeight() * zoom_ * pixelsPerTwipY_) - 4;
            const int32_t x = Px((binding * zoom_ + pagesLeft_) * pixelsPerTwipX_);
            MoveToEx(dc, x, y1, nullptr);
            LineTo(dc, x, y2);
            const int32_t step = Px((y2 - y1) / 4.0);
            // lfHeight can be negative, hence the absolute value. Half of it moves the characters
            // to the left of the vertical line.
            const int32_t half = std::abs(lf.lfHeight) / 2;
            for (int i = 0; i < 3; ++i)
                AlignedText(dc, x - half, y1 + (i + 1) * step, TA_CENTER | TA_BASELINE, caption[i]);
        }
        SetTextColor(dc, oldColour);
    }
    if (!drawPageMargin_)
        return;
    float l, t, r, b;
    // For composed text the right and bottom values are insets and are subtracted from the page
    // size; for other pages Page_RightMargin and Page_BottomMargin are used as positions directly.
    if (doc.Page_PageType(k) == xRPTPageComposingText) {
        l = atTop ? doc.Page_OffsetL(k) : binding + doc.Page_OffsetL(k);
        t = atTop ? doc.Page_OffsetT(k) + binding : doc.Page_OffsetT(k);
        r = doc.PageWidth() - doc.Page_OffsetR(k);
        b = doc.PageHeight() - doc.Page_OffsetB(k);
    } else {
        // Without a right margin there is no rectangle to mark.
        if (doc.Page_RightMargin(k) == 0)
            return;
        l = doc.Page_OffsetL(k);
        r = doc.Page_RightMargin(k);
        t = doc.Page_OffsetT(k);
        b = doc.Page_BottomMargin(k);
        // The binding distance moves the left side when binding is at the left and the top side
        // otherwise.
        const bool left = doc.BindingPosition() == xBindingPositionLeft ||
                          (doc.BindingPosition() == xBindingPositionAuto && doc.Orientation() == xRPTPortait);
        (left ? l : t) += binding;
    }
    const int32_t L = Px((l * zoom_ + pagesLeft_) * pixelsPerTwipX_);
    const int32_t R = Px((r * zoom_ + pagesLeft_) * pixelsPerTwipX_);
    // T is already in twips of the control, so only the distance within the page is multiplied by
    // the zoom.
    const int32_t Tp = Px((T + t * zoom_) * pixelsPerTwipY_);
    const int32_t B = Px((T + b * zoom_) * pixelsPerTwipY_);
    // Twelve pixels at full size, 6 at zoom 0.5.
    const int32_t arm = Px(12 * zoom_);
    SelectedObject pen(dc, CreatePen(PS_SOLID, 1, BindingColour));
    auto line = [dc](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    };
    // Each corner gets two arms pointing away from the content, so the marks stay outside the text
    // area.
    line(L, Tp, L - arm, Tp);
    line(L, Tp, L, Tp - arm);
    line(L, B, L - arm, B);
    line(L, B, L, B + arm);
    line(R, Tp, R + arm, Tp);
    line(R, Tp, R, Tp - arm);
    line(R, B, R + arm, B);
    line(R, B, R, B + arm);
}

// Draws the page's pictures at their own size times the zoom and their factors. Entries without
// data, without a picture or with an empty handle are skipped.
void UltoReport::PaintPagePictures(const PageFrame& f) {
    RPTPages& doc = Pages();
    const float pitch = doc.PageHeight() * f.zoom + PageShadowSize + PageSpacing;
    for (int32_t i = 0; i < doc.BMPsCount(f.page); ++i) {
        if (doc.BMP_Size(f.page, i) <= 0)
            continue;
        container::StdPicture picture = doc.BMP_Picture(f.page, i);
        if (!picture || picture->Handle() == 0)
            continue;
        const int32_t x = Px((doc.BMP_Left(f.page, i) * f.zoom + f.pageLeft) * f.factorX);
        const int32_t y =
            Px((static_cast<float>(f.slot) * pitch + f.firstPageTop + f.zoom * doc.BMP_Top(f.page, i)) *
               f.factorY);
        // A picture's size is in hundredths of a millimetre, 2540 to an inch, so a width of 2540
        // gives 96 pixels at 96 dpi.
        const int32_t ownW = base::MulDiv(picture->Width(), GetDeviceCaps(f.dc, LOGPIXELSX), 2540);
        const int32_t ownH = base::MulDiv(picture->Height(), GetDeviceCaps(f.dc, LOGPIXELSY), 2540);
        // The stored width and height are factors, and 0 stands for 1. A picture 96 pixels wide
        // with factor 2 at zoom 1.5 is drawn 288 pixels wide.
        const float sw = doc.BMP_Width(f.page, i) == 0 ? 1 : doc.BMP_Width(f.page, i);
        const float sh = doc.BMP_Height(f.page, i) == 0 ? 1 : doc.BMP_Height(f.page, i);
        // Render takes the source with its origin at the lower left, so it starts at the full
        // height and runs with a negative height; otherwise the picture would stand upside down.
        picture->Render(f.dc, x, y, Px(f.zoom * static_cast<float>(ownW) * sw),
                        Px(f.zoom * static_cast<float>(ownH) * sh), 0, picture->Height(), picture->Width(),
                        -picture->Height(), nullptr);
    }
}

} // namespace tavorin
