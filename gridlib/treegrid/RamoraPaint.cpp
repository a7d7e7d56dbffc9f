// The tree-grid's paint pipeline: the container's Paint, the master redraw
// that places the regions, raises the paint events and composes the client
// area off screen before one copy to the window, the NodeUpdateBatch pass, the
// frozen part's clearing, the design-time frame, the window's row range of a
// region and the font record for measuring.
//
// A redraw asked for while one runs (a host handler of a paint event calling
// Refresh, or the window invalidated meanwhile) is not run inside it: it is
// run once after it, and what is asked during that one is answered by it.
// Every object a redraw makes is released, and the window's update region
// validated, on every way out, also when a handler or a painter fails.
#include <algorithm>
#include <memory>

#include "gridlib/services/ErrorBox.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/controls/UiService.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Recording.h"
#include "platform/gdi/SelectedObject.h"

namespace tavorin {

using namespace paintdetail;

namespace {

// True when a region has frozen columns and is scrolled sideways. Its rows and header are then
// painted in two passes, the scrolled part first and the frozen part over it. At ScrollX 0 one
// pass is enough, since no column has moved under the frozen ones.
bool FrozenLayout(const SuperNodes& nodes) {
    return nodes.FixedColIndex() >= 0 && nodes.ScrollVisibleX() && nodes.ScrollX() > 0;
}

// The off-screen image of one redraw: a memory DC with a bitmap of the client's size.
class OffscreenImage {
public:
    // The bitmap is made compatible with the given DC, not with dc_: a new memory DC holds a
    // one-pixel monochrome bitmap, and one compatible with it would be monochrome too. dc_ is
    // declared before bitmap_, so it exists when the bitmap is selected into it.
    OffscreenImage(HDC compatible, int32_t width, int32_t height)
        : dc_(CreateCompatibleDC(compatible)),
          bitmap_(dc_, CreateCompatibleBitmap(compatible, width, height)) {}
    // Restore is called here and not left to the destructor of bitmap_, because members are
    // destroyed after this body has run, when dc_ is already deleted.
    ~OffscreenImage() {
        bitmap_.Restore();
        DeleteDC(dc_);
    }
    OffscreenImage(const OffscreenImage&) = delete;
    OffscreenImage& operator=(const OffscreenImage&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    gdi::SelectedObject bitmap_;
};

// A window DC for the final copy.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    // A DC from GetDC goes back through ReleaseDC with the same window, never through DeleteDC.
    ~WindowDC() { ReleaseDC(wnd_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

// Fills `r` cut to the client rectangle when anything of it is left.
void FillInClient(HDC dc, RECT r, const RECT& client, int32_t colour) {
    // IntersectRect returns zero when the two do not overlap, so a rectangle wholly outside the
    // client, or an empty one, paints nothing. RectVisible then drops what lies outside the
    // clipping of the DC.
    RECT cut{};
    if (IntersectRect(&cut, &r, &client) && RectVisible(dc, &cut))
        scrollpaint::Fill(dc, cut, colour);
}

} // namespace

// --- Paint -------------------------------------------------------------------------------------------

void Ramora::UserControl_Paint() {
    try {
        // The control's own defined colour wins over the theme's. A global value of 0 or less
        // means the theme sets none and the property stays. The chosen colour is written into the
        // property itself, so it remains there after the theme value is gone.
        if (vars_.UseDefinedGridColor)
            props_.GridColor = vars_.DefinedGridColor;
        else if (mdlThemeColor::GlobalGridColor > 0)
            props_.GridColor = mdlThemeColor::GlobalGridColor;
        if (mdlThemeColor::GlobalMultiSelectedBackColor > 0)
            props_.MultiSelectedBackColor = mdlThemeColor::GlobalMultiSelectedBackColor;
        if (Ambient().UIDead())
            return;
        // At design time the watermark and the frame go straight to the control's DC. No region is
        // laid out, no off-screen image is made and no paint event is raised.
        if (!Ambient().UserMode()) {
            if (!props_.WaterMarkString.empty()) {
                // Written as a negated comparison so that a NaN is caught along with zero and
                // negative factors. The corrected value is stored back in the property.
                if (!(props_.WaterMarkZoomFactor > 0))
                    props_.WaterMarkZoomFactor = 1;
                RamoraPainter painter(*this, hDC());
                painter.DrawWaterMark(0, 0, base::CLng(ScaleWidth() * factorX_),
                                      base::CLng(ScaleHeight() * factorY_), props_.WaterMarkZoomFactor,
                                      props_.WaterMarkString);
            }
            DrawThemedFrame();
            return;
        }
        if (!shown_)
            return;
        // Only RedrawPending is set, so the later run computes a new scroll layout only if a
        // DrawAllNodesObjects call asked for one meanwhile. BeginPaint is not raised for this
        // paint.
        if (paint_.RedrawDepth > 0) {
            // Painted once the running redraw is over.
            paint_.RedrawPending = true;
            return;
        }
        // Raised while RedrawDepth is still 0, so a handler that asks for a redraw here gets a
        // complete one at once, before the redraw below.
        BeginPaint();
        DrawAllNodesObjects(true, false);
    } catch (const base::ErrorInfo& e) {
        ShowPaintError(e.Number(), e.Description(), e.Source());
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, from which bad_alloc derives;
        // otherwise the out-of-memory number would be lost.
        ShowPaintError(base::Err::OutOfMemory, u"Out of memory", u"Ramora");
    } catch (const std::exception& e) {
        ShowPaintError(base::Err::InvalidProcedureCall, base::Utf8ToUtf16(e.what()), u"Ramora");
    }
}

void Ramora::ShowPaintError(int32_t number, const std::u16string& description, const std::u16string& source) {
    // A paint that fails again while the box is up (the box lets the window
    // paint) is the same failure: one box, one OutOfMemory.
    if (paint_.ShowingPaintError)
        return;
    paint_.ShowingPaintError = true;
    // Clears the flag on every way out, also when the box or OutOfMemory throws. Left set, it
    // would silence every later paint error.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{paint_.ShowingPaintError};
    ShowErrorBox(hWnd(), u"Errer Code:UserControl_Paint", u"绘制部件时发生异常(Paint)！", number, description,
                 source);
    // Called for each kind of paint failure, not just for lack of memory, and while the flag is
    // still set, so a paint failing during this call shows no second box.
    OutOfMemory();
}

// Draws two nested rings clockwise, each side stopping short of the corners, and four single
// pixels where the rings turn. For a client of 100 by 50 the outer top line is given (1,0) to
// (98,0), the corner pixels are (1,1), (98,1), (98,48) and (1,48), and the outermost corner points
// stay untouched, which makes the frame look rounded.
void Ramora::DrawThemedFrame() {
    using namespace mdlThemeColor;
    HWND wnd = hWnd();
    if (!wnd)
        return;
    RECT c{};
    GetClientRect(wnd, &c);
    HDC dc = hDC();
    const int32_t L = c.left, T = c.top, Rr = c.right, B = c.bottom;
    const int32_t outer = ShiftColorXP(GlobalBorderColor, 138);
    scrollpaint::Line(dc, L + 1, T, Rr - 2, T, outer);
    scrollpaint::Line(dc, Rr - 1, T + 1, Rr - 1, B - 2, outer);
    scrollpaint::Line(dc, Rr - 2, B - 1, L + 1, B - 1, outer);
    scrollpaint::Line(dc, L, B - 2, L, T + 1, outer);
    const int32_t corner = ScaleColor(GlobalLightColor2, 198);
    for (const POINT p :
         {POINT{L + 1, T + 1}, POINT{Rr - 2, T + 1}, POINT{Rr - 2, B - 2}, POINT{L + 1, B - 2}})
        scrollpaint::Pixel(dc, p.x, p.y, corner);
    scrollpaint::Line(dc, L + 2, T + 1, Rr - 3, T + 1, GlobalBorderColor);
    scrollpaint::Line(dc, Rr - 2, T + 2, Rr - 2, B - 3, GlobalBorderColor);
    scrollpaint::Line(dc, Rr - 3, B - 2, L + 2, B - 2, GlobalBorderColor);
    scrollpaint::Line(dc, L + 1, B - 3, L + 1, T + 2, GlobalBorderColor);
}

// --- the master redraw ---------------------------------------------------------------------------

void Ramora::DrawAllNodesObjects(bool RecalcScrollLayout, bool KeepScrollBarLayout) {
    RamoraPaintState& s = paint_;
    // Requests made during a redraw are merged into one. A single call asking for a new scroll
    // layout is enough to get it, and a single call not keeping the bars' layout is enough to drop
    // it: (false, true) followed by (true, false) gives recalc true and keep false. The resting
    // values false and true therefore change nothing in the merge.
    if (s.RedrawDepth > 0) {
        s.RedrawPending = true;
        s.PendingRecalc = s.PendingRecalc || RecalcScrollLayout;
        s.PendingKeep = s.PendingKeep && KeepScrollBarLayout;
        return;
    }
    // A redraw validates the whole window, so one that comes while a paint is
    // pending (the window resized or uncovered, the paint not yet delivered)
    // takes that paint's place and does its work: the scroll layout anew.
    if (!RecalcScrollLayout && shown_)
        if (HWND wnd = hWnd(); wnd && GetUpdateRect(wnd, nullptr, FALSE))
            RecalcScrollLayout = true;
    ++s.RedrawDepth;
    press_.Redrawn = true;
    // Restores the resting state on every way out. Requests made during the second run set the
    // pending fields again and are dropped here, which limits one call to two runs at most.
    struct Depth {
        RamoraPaintState& s;
        ~Depth() {
            --s.RedrawDepth;
            s.RedrawPending = false;
            s.PendingRecalc = false;
            s.PendingKeep = true;
        }
    } depth{s};
    s.RedrawPending = false;
    s.PendingRecalc = false;
    s.PendingKeep = true;
    Redraw(RecalcScrollLayout, KeepScrollBarLayout);
    // The window invalidated during the redraw asks for one too.
    if (HWND wnd = hWnd(); wnd && GetUpdateRect(wnd, nullptr, FALSE))
        s.RedrawPending = true;
    if (s.RedrawPending) {
        // Copied before the second run, because handlers called in it may write these fields
        // again. If only the invalidated window asked, they still hold false and true, and the
        // second run reuses the scroll layout.
        const bool recalc = s.PendingRecalc, keep = s.PendingKeep;
        s.RedrawPending = false;
        Redraw(recalc, keep);
        // Whatever was invalidated during the second run counts as painted; otherwise a handler
        // that invalidates the window each time would keep it repainting forever. The handle is
        // read again because a handler may have ended the window.
        if (HWND wnd = hWnd())
            ValidateRect(wnd, nullptr);
    }
}

// Runs one complete redraw. Compose returns with its image and window DC released, so a handler of
// EndPaint finds the finished picture in the window. Without a window or a main region no event is
// raised, yet the redraw still counts as done.
void Ramora::Redraw(bool recalcScrollLayout, bool keepScrollBarLayout) {
    // 1: the back colour of this redraw.
    SetBackColor(static_cast<OLE_COLOR>(BackColorBK()));
    // 2: nothing to draw on without a window (nor once the stores have ended).
    HWND wnd = hWnd();
    if (!wnd || !mainNodes_) {
        paint_.Redrawn = true;
        return;
    }
    RECT client{};
    GetClientRect(wnd, &client);

    // 3 to 19: composed off screen; EndPaint once the image is gone.
    Compose(recalcScrollLayout, keepScrollBarLayout, client);
    EndPaint();
    // 20.
    paint_.Redrawn = true;
}

// Paints in layers, where the order of the steps decides what covers what: main rows, simplified
// rows, nested areas, margins, and last the fixed columns, headers and borders. Handlers run in
// between and may replace regions, so the simplified region is fetched again after such points
// instead of being kept.
void Ramora::Compose(bool recalcScrollLayout, bool keepScrollBarLayout, const RECT& client) {
    using namespace mdlThemeColor;
    HWND wnd = hWnd();
    const int32_t back = BackColorBK();
    const int32_t cw = client.right - client.left, ch = client.bottom - client.top;
    const double fx = factorX_, fy = factorY_;

    // 3: the off-screen image; the window's pending update is taken as painted.
    WindowDC windowDC(wnd);
    // The size is at least 1 by 1, since a zero width or height would yield a monochrome bitmap.
    // The image is declared after the window DC and so is destroyed before it.
    OffscreenImage image(windowDC.dc(), std::max(cw, 1), std::max(ch, 1));
    HDC dc = image.dc();
    if (paint_.OffscreenRecording)
        gdi::AttachRecording(dc, paint_.OffscreenRecording);
    // Validating at the start and not at the end lets DrawAllNodesObjects tell afterwards whether
    // the window was invalidated during the redraw: any update region found then is new.
    ValidateRect(wnd, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, static_cast<COLORREF>(back));
    scrollpaint::Fill(dc, client, back);

    // 4: the font record.
    const container::StdFontPtr font = Font() ? Font() : UIFont(nullptr);
    mdlFunction::StdFontToLogFont(dc, *font, paint_.LogFont);
    paint_.NormalFontHeight = paint_.LogFont.lfHeight;
    // Converts points to device units by the vertical resolution of the image's DC, so the height
    // follows the DPI in force.
    paint_.FormulaFontHeight = gdi::FontHeightOfPoints(props_.FormulaFontSize, GetDeviceCaps(dc, LOGPIXELSY));

    // 5: the nested areas of this redraw.
    paint_.RelativeNodesAbouts.Clear();
    simplified_.Drawn = false;

    // 6: the main region's rectangle.
    const std::shared_ptr<SuperNodes> mainHold = mainNodes_;
    // mainHold shares ownership for the whole method, so this reference stays valid even if a
    // handler replaces mainNodes_.
    SuperNodes& main = *mainHold;
    // The frame takes 2 pixels, or 1 when maximized to the parent. At 96 DPI 2 pixels are 30
    // twips: with ScaleHeight 6000, TopMargin 150 and neither bottom margin nor bottom area, Top
    // becomes 180 and Height 5820, so the region ends exactly at 6000.
    const double frame = ScaleY(props_.MaximizedToParent ? 1 : 2, container::vbPixels, container::vbTwips);
    main.SetLeft(base::CLng(props_.LeftMargin));
    main.SetWidth(
        base::CLng(ScaleWidth() - props_.LeftMargin - props_.RightMargin - GetRightNodesAreaWidth()));
    main.SetTop(base::CLng(frame));
    main.SetHeight(base::CLng(ScaleHeight() - frame));
    main.SetTop(main.Top() + props_.TopMargin);
    main.SetHeight(main.Height() - props_.TopMargin - props_.BottomMargin - GetBottomNodesAreaHeight());
    const int32_t columnsWidth = main.GetVisibleFixedColWidth() + main.GetVisibleTreeWidth() +
                                 main.AllColsWidthBeforeSplit() + main.AllColsWidthAfterSplit();
    // Made visible anew in each redraw, because the next step may have hidden the region in an
    // earlier one.
    main.SetVisible(true);

    // 7: the simplified area.
    SuperNodes* simplified = nullptr;
    int32_t simplifiedSize = 0;
    if (props_.SimplifiedSubNodesMode != 0 && SimplifiedSubNodes() && props_.SimplifiedSubNodesVisible) {
        simplified = SimplifiedSubNodes();
        simplifiedSize = GetSimplifiedSubNodesAreaHeight();
        simplified->SetLeft(main.Left());
        // The area goes below the main region if that still leaves room for more than the main
        // header. With main Top 30, Height 6000, size 1500 and rows of 300, the simplified Top is
        // 4830 and the main region ends at 4530; the row between them is the caption bar of step
        // 18. Top must be set first, as it is worked out from the main height before it shrinks.
        if (main.AllHeaderRowsHeight() < main.Height() - simplifiedSize) {
            simplified->SetTop(main.Top() + main.Height() - simplifiedSize + rowHeight_);
            main.SetHeight(main.Height() - simplifiedSize);
        } else {
            // Without room for both, the main region gives way. The simplified region starts at 0,
            // so its caption bar, one row above, falls outside the client.
            main.SetVisible(false);
            simplified->SetTop(0);
        }
        simplified_.Drawn = true;
    }

    // 8-9: the scroll layout and the NodeUpdateBatch passes.
    if (main.Visible()) {
        if (recalcScrollLayout && BarsUsable()) {
            // Nested areas may reach further right than the main columns, and the scroll range
            // grows by the excess. With MaxRight 9000 and columns of 7500 it is 1500; when they
            // are narrower it is 0.
            const int32_t maxRight = subNodesRegions_ ? subNodesRegions_->MaxRight() : 0;
            RecalcMainNodesScrollRange(main,
                                       base::CLng(ScaleWidth() - props_.LeftMargin - props_.RightMargin),
                                       base::CLng(ScaleHeight() - props_.TopMargin - props_.BottomMargin -
                                                  (simplified_.Drawn ? simplifiedSize : 0)),
                                       std::max(maxRight - columnsWidth, 0));
        }
        // This comes after the scroll layout, because the rows in the window depend on the scroll
        // position, and before any painting, so that what a handler changes shows in this redraw.
        RaiseNodeUpdateBatch(main);
    }
    if (simplified_.Drawn) {
        // Fetched again, since a handler called for the main region may have replaced or removed
        // the simplified one.
        if (SuperNodes* now = SimplifiedSubNodes())
            RaiseNodeUpdateBatch(*now);
    }

    RamoraPainter painter(*this, dc);

    // 10: the watermark, under everything after it.
    if (!props_.WaterMarkString.empty()) {
        if (!(props_.WaterMarkZoomFactor > 0))
            props_.WaterMarkZoomFactor = 1;
        painter.DrawWaterMark(0, 0, base::CLng(ScaleWidth() * fx), base::CLng(ScaleHeight() * fy),
                              props_.WaterMarkZoomFactor, props_.WaterMarkString);
    }

    // 11-12: the main region's rows.
    paint_.FocusRectCornerRect = RECT{};
    if (main.Visible()) {
        painter.DrawNodes(main, false);
        // The first pass also paints scrolled cells where the frozen columns belong. That strip is
        // cleared and the frozen part painted on top; without the clearing both would show through
        // each other.
        if (FrozenLayout(main)) {
            ClearFrozenPart(main, dc, back);
            painter.DrawNodes(main, true);
        }
    } else if (BarsUsable()) {
        // A hidden main region must not leave its scroll bars standing over the simplified area.
        mainBars_.Pair->SetVisible(efsHorizontal, false);
        mainBars_.Pair->SetVisible(efsVertical, false);
    }

    // 13: the simplified region's rows and its own bars.
    simplified = simplified_.Drawn ? SimplifiedSubNodes() : nullptr;
    if (simplified) {
        SuperNodes* given = simplified;
        // The handler may put another region, or none, into the variable. The change is handed to
        // the control and the region read back, so the steps below work with what the control
        // really holds.
        BeforePaintSimplifiedSubNodes(given);
        if (given != simplified)
            LetSimplifiedSubNodes(given);
        simplified = SimplifiedSubNodes();
    }
    if (simplified) {
        SuperNodes& sub = *simplified;
        RecalcSimplifiedSubNodesScrollRange(sub);
        // The saved position is applied in each redraw, cut to the range just computed: with 900
        // saved and a maximum of 600 the region stands at 600, and this step leaves the saved 900
        // alone, to be used when the range grows again.
        if (sub.ScrollVisibleX())
            sub.SetScrollX(std::min(simplified_.ScrollX, sub.ScrollMaxX()));
        painter.DrawNodes(sub, false);
        if (FrozenLayout(sub) && SimplifiedSubNodes() == &sub) {
            ClearFrozenPart(sub, dc, back);
            painter.DrawNodes(sub, true);
        }
        // Checked again, because the region may have been exchanged while its rows were painted;
        // the bars are placed only for the one still in use.
        if (SimplifiedSubNodes() == &sub) {
            const double right = static_cast<double>(ScaleWidth()) - props_.RightMargin;
            // The line above the bottom rows. The area begins one row above Top, at its caption
            // bar, hence the extra row: with Top 4830, size 1500, rows of 300 and one bottom row
            // it is 4830 + 1500 - 600 = 5730.
            const double barLine = static_cast<double>(sub.Top()) + simplifiedSize -
                                   static_cast<double>(rowHeight_) * (sub.BottomRowsCount() + 1);
            if (sub.ScrollVisibleY()) {
                // Bars are 17 pixels thick and end one pixel inside the edge: with the right edge
                // at pixel 800 the bar spans 782 to 799. When both bars show, each is shortened by
                // 17 so that they do not overlap.
                const int32_t l = base::CLng(right * fx - 18);
                sub.SetVertScrollBarRectLeft(l);
                sub.SetVertScrollBarRectRight(l + 17);
                sub.SetVertScrollBarRectTop(
                    base::CLng((static_cast<double>(sub.Top()) + sub.AllHeaderRowsHeight()) * fy));
                sub.SetVertScrollBarRectBottom(base::CLng(barLine * fy - 1) -
                                               (sub.ScrollVisibleX() ? 17 : 0));
                sub.DrawVertScrollBar(dc.value, false, false);
            }
            if (sub.ScrollVisibleX()) {
                const int32_t t = base::CLng(barLine * fy - 18);
                const int32_t r = base::CLng(right * fx - 1) - (sub.ScrollVisibleY() ? 17 : 0);
                sub.SetHorzScrollBarRectLeft(
                    base::CLng((static_cast<double>(sub.Left()) + sub.GetVisibleFixedColWidth()) * fx + 1));
                sub.SetHorzScrollBarRectRight(r);
                sub.SetHorzScrollBarRectTop(t);
                sub.SetHorzScrollBarRectBottom(t + 17);
                sub.DrawHorzScrollBar(dc.value, false, false);
                // Fills the square where the two bars meet; both gradient colours are the back
                // colour, so it comes out plain.
                if (sub.ScrollVisibleY())
                    VGradient(dc, r + 1, t + 1, r + 17, t + 17, back, back);
            }
        }
    }

    // 14: the nested areas, first pass: place, clear and paint the rows.
    struct Placed {
        // Shared ownership keeps the region and its placement alive until the second pass, even if
        // a handler removes the region in between.
        std::shared_ptr<cRelativeNodesAbout> about;
        std::shared_ptr<SuperNodes> region;
    };
    std::vector<Placed> placed;
    for (const std::shared_ptr<cRelativeNodesAbout>& about : paint_.RelativeNodesAbouts.NewEnum()) {
        std::shared_ptr<SuperNodes> region =
            subNodesRegions_ ? subNodesRegions_->Item(about->KeyIndex) : nullptr;
        if (!region)
            continue;
        SuperNodes& nested = *region;
        nested.SetLeft(about->Left);
        nested.SetTop(about->Top);
        const int32_t fixedW = nested.GetVisibleFixedColWidth(), treeW = nested.GetVisibleTreeWidth();
        // A width below 1 means none was set, and the natural width is taken. It is then raised to
        // a minimum: at 96 DPI, with fixed column 300, tree 1200, 1500 before the split and
        // nothing after, the natural width is 285 + 3000 = 3285 and the minimum 3960, so 3960 is
        // used.
        if (nested.Width() < 1)
            nested.SetWidth(base::CLng(ScaleX(19, container::vbPixels, container::vbTwips)) + fixedW + treeW +
                            nested.AllColsWidthBeforeSplit() + nested.AllColsWidthAfterSplit());
        const int32_t least = fixedW + nested.AllColsWidthBeforeSplit() + treeW + 960;
        if (nested.Width() < least)
            nested.SetWidth(least);
        // Counts only the region's own rows. The clearing below reaches one row further at the top
        // and at the bottom, as the caption and the surrounding space lie outside this height.
        nested.SetHeight((nested.DisplayedRowsCount() + nested.HeaderRowsCount() + nested.BottomRowsCount()) *
                         rowHeight_);
        FillInClient(
            dc,
            RECT{base::CLng(nested.Left() * fx),
                 base::CLng((static_cast<double>(nested.Top()) - rowHeight_) * fy),
                 base::CLng((static_cast<double>(nested.Left()) + nested.Width()) * fx),
                 base::CLng((static_cast<double>(nested.Top()) + nested.Height() + rowHeight_) * fy - 1)},
            client, back);
        RecalcSubNodesRegionScrollRange(nested);
        painter.DrawNodes(nested, false);
        if (FrozenLayout(nested)) {
            ClearFrozenPart(nested, dc, back);
            painter.DrawNodes(nested, true);
        }
        painter.DrawRegionCaption(nested, false);
        placed.push_back({about, region});
    }

    // 15: the nested areas, second pass: bars, fixed column, header, bottom area, sides, lines, frames.
    if (paint_.RelativeNodesAbouts.Count() > 0) {
        // Without a selected node the key is 0, the main region's key, so no nested region is
        // taken for the selected one.
        const int32_t selectedKey = selectedNode_ ? selectedNode_->ParentNodesKeyIndex() : 0;
        // A second loop is needed so that the rows of every nested area are down before the first
        // bar or header; in a single loop the rows of a later area could cover the bars of an
        // earlier one.
        for (const Placed& p : placed) {
            SuperNodes& nested = *p.region;
            const double L = nested.Left(), T = nested.Top(), W = nested.Width(), H = nested.Height();
            const double bottomLine = T + H - static_cast<double>(rowHeight_) * nested.BottomRowsCount();
            if (nested.ScrollVisibleY()) {
                const int32_t l = base::CLng((L + W) * fx - 18);
                int32_t t = base::CLng((T + nested.AllHeaderRowsHeight()) * fy);
                int32_t b = base::CLng(bottomLine * fy - 1);
                // An end far outside the client is pulled in to 20 pixels beyond the edge, more
                // than the bar's thickness of 17, which keeps the bar short and its ends out of
                // sight. With a client of 0 to 600, -500 becomes -20 and 3000 becomes 620.
                if (t < client.top)
                    t = client.top - 20;
                if (b > client.bottom)
                    b = client.bottom + 20;
                nested.SetVertScrollBarRectLeft(l);
                nested.SetVertScrollBarRectRight(l + 17);
                nested.SetVertScrollBarRectTop(t);
                nested.SetVertScrollBarRectBottom(b);
                // The rectangle is stored in any case; the bar is drawn only if it overlaps the
                // client across its width.
                if (client.left < l + 17 && l < client.right)
                    nested.DrawVertScrollBar(
                        dc.value, nested.KeyIndex() != selectedKey && nested.VertScrollBarHitPart() == 0,
                        keepScrollBarLayout);
            }
            if (nested.ScrollVisibleX()) {
                int32_t l = base::CLng((L + nested.GetVisibleFixedColWidth()) * fx + 1);
                int32_t r = base::CLng((L + W) * fx - 1);
                if (l < client.left)
                    l = client.left - 20;
                if (r > client.right)
                    r = client.right + 20;
                const int32_t t = base::CLng(bottomLine * fy - 18);
                nested.SetHorzScrollBarRectLeft(l);
                nested.SetHorzScrollBarRectRight(r);
                nested.SetHorzScrollBarRectTop(t);
                nested.SetHorzScrollBarRectBottom(t + 17);
                if (t < client.bottom && client.top < t + 17)
                    nested.DrawHorzScrollBar(
                        dc.value, nested.KeyIndex() != selectedKey && nested.HorzScrollBarHitPart() == 0,
                        keepScrollBarLayout);
            }
            painter.DrawFixedCol(nested, client);
            painter.DrawNodesHeader(nested, false);
            if (FrozenLayout(nested))
                painter.DrawNodesHeader(nested, true);
            painter.DrawBottomArea(nested);
            const int32_t top = base::CLng((T - rowHeight_) * fy),
                          bottom = base::CLng((T + H + rowHeight_) * fy - 1);
            // Clears what the main rows left beside the nested area: on the left from the main
            // fixed column, on the right up to the main region's edge. The tree lines, border and
            // pointer lie partly in these strips and must be drawn afterwards.
            const int32_t leftStart =
                base::CLng((static_cast<double>(main.Left()) + main.GetVisibleFixedColWidth()) * fx);
            const int32_t leftEnd = base::CLng(L * fx);
            if (leftStart < leftEnd)
                FillInClient(dc, RECT{leftStart, top, leftEnd, bottom}, client, back);
            const int32_t rightStart = base::CLng((L + W) * fx);
            const int32_t rightEnd = base::CLng((static_cast<double>(main.Left()) + main.Width()) * fx);
            if (rightStart < rightEnd)
                FillInClient(dc, RECT{rightStart, top, rightEnd, bottom}, client, back);
            painter.DrawSubNodesAreaTreeLines(p.about->ParentNodeIndex, p.about->subNodesAreaTop,
                                              p.about->subNodesAreaBottom, base::CLng(L * fx),
                                              base::CLng((L + W) * fx + 4));
            painter.PaintBorder(nested);
            painter.DrawSubNodesRegionPointer(nested);
        }
    }

    // 16: the margins.
    const int32_t lm = props_.LeftMargin, tm = props_.TopMargin, rm = props_.RightMargin,
                  bm = props_.BottomMargin;
    // Covers whatever the earlier steps painted into the margins, and so comes after the nested
    // areas. A margin of 0 has no strip, and with UseDefinedHighLightColor no margin is covered.
    if ((lm > 0 || tm > 0 || rm > 0 || bm > 0) && !props_.UseDefinedHighLightColor) {
        if (lm > 0)
            FillInClient(dc, RECT{client.left, client.top, base::CLng(lm * fx), client.bottom}, client, back);
        if (tm > 0)
            FillInClient(dc, RECT{client.left, client.top, client.right, base::CLng(tm * fy)}, client, back);
        if (rm > 0)
            FillInClient(dc,
                         RECT{client.right - base::CLng(rm * fx), client.top, client.right, client.bottom},
                         client, back);
        if (bm > 0)
            FillInClient(dc,
                         RECT{client.left, client.bottom - base::CLng(bm * fy), client.right, client.bottom},
                         client, back);
    }

    // 17: the main region's fixed column, header and border.
    const RECT clip{base::CLng(lm * fx) + client.left, base::CLng(tm * fy) + client.top,
                    client.right - base::CLng(rm * fx), client.bottom - base::CLng(bm * fy)};
    // Painted this late so that rows and nested areas scrolled under the main header or fixed
    // column disappear beneath them.
    if (main.Visible()) {
        painter.DrawFixedCol(main, clip);
        painter.DrawNodesHeader(main, false);
        if (FrozenLayout(main))
            painter.DrawNodesHeader(main, true);
        if (props_.DrawBorder)
            painter.PaintBorder(main);
    }

    // 18: the simplified area's fixed column, header, bottom area, border and caption bar.
    if (simplified_.Drawn) {
        if (SuperNodes* sub = SimplifiedSubNodes()) {
            painter.DrawFixedCol(*sub, clip);
            painter.DrawNodesHeader(*sub, false);
            if (FrozenLayout(*sub))
                painter.DrawNodesHeader(*sub, true);
            painter.DrawBottomArea(*sub);
            painter.PaintBorder(*sub);
            const RECT bar{0, base::CLng((static_cast<double>(sub->Top()) - rowHeight_) * fy),
                           base::CLng(ScaleWidth() * fx), base::CLng(sub->Top() * fy)};
            scrollpaint::Box(dc, bar, GlobalBorderColor, HeaderColor());
            painter.DrawRegionCaption(*sub, true);
        }
    }

    // 19: one copy to the window.
    BitBlt(windowDC.dc(), client.left, client.top, cw, ch, dc, 0, 0, SRCCOPY);
    // Detached while the DC still exists; the image deletes it on return.
    if (paint_.OffscreenRecording)
        gdi::AttachRecording(dc, nullptr);
}

// --- the NodeUpdateBatch pass and the window's rows ------------------------------------------------

namespace {

// First and last standing index of a region's window; `toControlBottom` takes
// the main region down to the control's bottom edge instead of its own.
void WindowRows(Ramora& g, SuperNodes& nodes, bool toControlBottom, int32_t& first, int32_t& last) {
    int32_t y = nodes.ScrollY();
    // The clamped value is written back, so asking for the rows can move the region's scroll
    // position. The outer max also handles a negative maximum. ScrollY 12 with a maximum of 8
    // becomes 8, and the first row is 9, as rows count from 1.
    y = std::max(std::min(y, nodes.ScrollMaxY()), 0);
    nodes.SetScrollY(y);
    // At least 1, since it is a divisor below.
    const int32_t rowHeight = std::max(g.RowHeight(), 1);
    first = y + 1;
    const int32_t key = nodes.KeyIndex();
    if (key > 0 && g.SimplifiedSubNodesMode() != 0 && g.SimplifiedSubNodes() &&
        g.SimplifiedSubNodesVisible()) {
        // Rows that fit between the headers and bottom rows of the simplified area: size 1500,
        // rows of 300, one bottom row and a header of 300 give 900 / 300 = 3, so last is first +
        // 3.
        const int32_t size = g.GetSimplifiedSubNodesAreaHeight();
        last =
            first + static_cast<int32_t>(base::Int((static_cast<double>(size) -
                                                    nodes.BottomRowsCount() * static_cast<double>(rowHeight) -
                                                    nodes.AllHeaderRowsHeight()) /
                                                   rowHeight));
    } else if (key > 0) {
        // Starts from all displayed rows and takes off those hidden under the main header and
        // below the control. With a main header of 600, a nested header of 300, Top -900 and rows
        // of 300, first moves on by 1200 / 300 = 4. An overhang of 700 below removes 2 rows; the
        // partly visible one stays.
        last = first + nodes.DisplayedRowsCount() - 1;
        const SuperNodes& main = *g.MainNodes();
        if (nodes.Top() + nodes.AllHeaderRowsHeight() < main.AllHeaderRowsHeight())
            first += (main.AllHeaderRowsHeight() - nodes.AllHeaderRowsHeight() - nodes.Top()) / rowHeight;
        const int32_t over = base::CLng(nodes.Top() + nodes.Height() - g.ScaleHeight());
        if (over > 0)
            last -= over / rowHeight;
    } else {
        // The quotient is added to first, so one row more than fits is included, for the one cut
        // off at the bottom: 6000 high with a header of 300 and rows of 300 gives first + 19,
        // twenty rows.
        const double height = toControlBottom ? g.ScaleHeight() : nodes.Height();
        last = first + static_cast<int32_t>(base::Int((height - nodes.AllHeaderRowsHeight()) / rowHeight));
    }
    // For an empty region last is 0 while first is at least 1, so a loop from first to last does
    // not run.
    last = std::min(last, nodes.GetStandingRowsCount());
}

} // namespace

// Measures the main region by its own height, not down to the control's edge. Callers must accept
// a last below first, which means no rows, and that the scroll position may be clamped.
void Ramora::GetNodesWindowStartEndStandingIndex(SuperNodes& nodes, int32_t& first, int32_t& last) {
    WindowRows(*this, nodes, false, first, last);
}

void Ramora::RaiseNodeUpdateBatch(SuperNodes& region) {
    int32_t first = 0, last = 0;
    WindowRows(*this, region, true, first, last);
    // Keys are collected, not indexes, because a handler that adds or removes nodes would shift
    // the indexes of those still to come.
    std::vector<Str> keys;
    for (int32_t k = first; k <= last; ++k) {
        // Rows with a region key belong to a nested area and are no nodes of this region.
        if (region.GetStandingRowRegionKey(k) != 0)
            continue;
        const int32_t node = region.NodeIndexFromStandingIndex(k);
        if (node > 0 && region.Node_Update(node))
            keys.push_back(region.Node_Key(node));
    }
    // The scan is complete before the first event; a handler may end the region.
    const StoreRef ref = region.Ref();
    for (const Str& key : keys) {
        // Resolved anew before each event: once a handler has ended the region this gives null,
        // and the remaining keys are dropped.
        SuperNodes* now = ref.Get();
        if (!now)
            return;
        NodeUpdateBatch(now, key);
    }
}

// Clears from the region's left edge across the fixed and the frozen columns over its whole
// height. With Left 0, a fixed column of 600 and frozen columns of 2400, at 15 twips per pixel,
// the strip is 200 pixels wide.
void Ramora::ClearFrozenPart(SuperNodes& region, HDC dc, int32_t colour) {
    const double fx = factorX_, fy = factorY_;
    const RECT r{base::CLng(region.Left() * fx), base::CLng(region.Top() * fy),
                 base::CLng((static_cast<double>(region.Left()) + region.GetVisibleFixedColWidth() +
                             region.GetFrozenColsWidth()) *
                            fx),
                 base::CLng((static_cast<double>(region.Top()) + region.Height()) * fy - 1)};
    scrollpaint::Fill(dc, r, colour);
}

void Ramora::GetLogFontAndHDC(LOGFONTA& logFont, HDC& dc) {
    dc = hDC();
    // A height of 0 marks a record not yet made, as before the first redraw; it is then built on
    // the control's own DC. Otherwise the record of the last redraw is returned, so a font changed
    // since then is not looked at here.
    if (paint_.LogFont.lfHeight == 0) {
        const container::StdFontPtr font = Font() ? Font() : UIFont(nullptr);
        mdlFunction::StdFontToLogFont(dc, *font, paint_.LogFont);
    }
    logFont = paint_.LogFont;
}

} // namespace tavorin
