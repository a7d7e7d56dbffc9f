// The control's geometry for its present state, the public rectangle methods,
// the scroll layout of its regions, the placing of the main scroll bars, the
// row capacities and the sideways scroll that brings a column into view.
#include <algorithm>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"

namespace tavorin {

// Each call copies the present factors, margins and sizes into a new geometry. Take a fresh one
// after any of these change, because an earlier result still holds the old numbers.
TreeGridGeometry Ramora::Geometry() const {
    GeometryContext c;
    c.FactorX = factorX_;
    c.FactorY = factorY_;
    c.TwipsPerPixelX = TwipsPerPixelX();
    c.TwipsPerPixelY = TwipsPerPixelY();
    c.RowHeight = rowHeight_;
    c.LeftMargin = props_.LeftMargin;
    c.RightMargin = props_.RightMargin;
    c.SimplifiedSubNodesMode = props_.SimplifiedSubNodesMode;
    c.SimplifiedSubNodesSize = vars_.SimplifiedSubNodesSize;
    c.BottomNodesWidthStyle = vars_.BottomNodesWidthStyle;
    c.InnerWidth = InnerWidth();
    c.RightNodesAreaWidth = GetRightNodesAreaWidth();
    c.ScrollSize = scrollSize_;
    c.AutoAddSubNodes = props_.AutoAddSubNodes;
    c.Editable = props_.Editable;
    // The device context is fetched only when a measurement asks for it, and is null while there
    // is no window. The lambda holds a bare pointer to the control, so it must not outlive the
    // control.
    c.MeasureDC = [self = const_cast<Ramora*>(this)] { return self->hWnd() ? self->hDC() : HDC{}; };
    return TreeGridGeometry(c);
}

// The result runs from 0 to 2: a control with a border gives 2, or 1 when maximized to its parent,
// and a missing border takes one off either figure.
int32_t Ramora::FrameWidth() const {
    return (props_.MaximizedToParent ? 1 : 2) - (props_.DrawBorder ? 0 : 1);
}

// --- public rectangles ------------------------------------------------------------------------

void Ramora::GetHeaderRowTop(SuperNodes& sNodes, int32_t lRow, int32_t& Y) const {
    // This and the rectangle methods below build a new geometry for each call, so they answer for
    // the state at that moment. A caller that needs many rectangles can take one Geometry() and
    // ask it directly, as EnsureColVisible does.
    Geometry().GetHeaderRowTop(sNodes, lRow, Y);
}

void Ramora::GetHeaderRowBottom(SuperNodes& sNodes, int32_t lRow, int32_t& Y) const {
    Geometry().GetHeaderRowBottom(sNodes, lRow, Y);
}

void Ramora::GetHeaderCellRect(SuperNodes& sNodes, const HeaderCell& mCell, int32_t& x1, int32_t& y1,
                               int32_t& X2, int32_t& Y2) const {
    Geometry().GetHeaderCellRect(sNodes, mCell, x1, y1, X2, Y2);
}

void Ramora::GetHeaderRangeRect(SuperNodes& sNodes, const HeaderRange& mRange, int32_t& x1, int32_t& y1,
                                int32_t& X2, int32_t& Y2) const {
    Geometry().GetHeaderRangeRect(sNodes, mRange, x1, y1, X2, Y2);
}

void Ramora::GetNodeTextBoxRect(SuperNodes& sNodes, int32_t lNodeIndex, int32_t& x1, int32_t& y1, int32_t& X2,
                                int32_t& Y2) const {
    Geometry().GetNodeTextBoxRect(sNodes, lNodeIndex, x1, y1, X2, Y2);
}

void Ramora::GetSubItemRect(SuperNodes& sNodes, int32_t lRow, int32_t lCol, int32_t& x1, int32_t& y1,
                            int32_t& X2, int32_t& Y2) const {
    Geometry().GetSubItemRect(sNodes, lRow, lCol, x1, y1, X2, Y2);
}

void Ramora::GetRect(SuperNodes& sNodes, int32_t lNodeIndex, int32_t lCol, int32_t& x1, int32_t& y1,
                     int32_t& X2, int32_t& Y2) const {
    Geometry().GetRect(sNodes, lNodeIndex, lCol, x1, y1, X2, Y2);
}

void Ramora::GetNodesBottomRect(SuperNodes& sNodes, int32_t& x1, int32_t& y1, int32_t& X2,
                                int32_t& Y2) const {
    Geometry().GetNodesBottomRect(sNodes, x1, y1, X2, Y2);
}

void Ramora::GetNodesHeaderRect(SuperNodes& sNodes, int32_t& x1, int32_t& y1, int32_t& X2,
                                int32_t& Y2) const {
    Geometry().GetNodesHeaderRect(sNodes, x1, y1, X2, Y2);
}

void Ramora::GetVisibleColsRange(HDC dc, SuperNodes& nodes, bool frozenPart, int32_t& firstCol,
                                 int32_t& lastCol, bool& treeColVisible) const {
    Geometry().GetVisibleColsRange(dc, nodes, frozenPart, firstCol, lastCol, treeColVisible);
}

// --- the main scroll bars' place ----------------------------------------------------------------------

void Ramora::RecalcMainScrollBarLayout() {
    // Places the bars even when nothing has changed, whereas FollowMainScrollBarLayout first
    // compares with the last place. Both do nothing until the pair of bars exists.
    if (!mainBars_.Pair)
        return;
    if (const std::optional<MainBarPlace> place = MainScrollBarPlace())
        PlaceMainScrollBars(*place);
}

void Ramora::FollowMainScrollBarLayout() {
    if (!mainBars_.Pair)
        return;
    const std::optional<MainBarPlace> place = MainScrollBarPlace();
    // The comparison spares a new attachment on each scroll range calculation. An empty place,
    // which means the calculation failed, also leaves the bars alone.
    if (place && place != mainBars_.Place)
        PlaceMainScrollBars(*place);
}

void Ramora::PlaceMainScrollBars(const MainBarPlace& place) {
    mainBars_.Pair->AttachToParent(place.Left, place.Top, place.Right, place.Bottom);
    // Remembered only after the bars are attached, so that if attaching throws, the old place
    // stays on record and the next comparison still sees a difference.
    mainBars_.Place = place;
}

std::optional<Ramora::MainBarPlace> Ramora::MainScrollBarPlace() {
    // Only base::ErrorInfo is turned into an empty result; other exceptions go on to the caller.
    try {
        const int32_t hlm = GetSizeXByPixels(vars_.HorzScrollLeftMargin);
        const int32_t hrm = GetSizeXByPixels(vars_.HorzScrollRightMargin);
        const int32_t vox = GetSizeXByPixels(vars_.VertScrollOffsetX);
        const int32_t rw = GetSizeXByPixels(GetRightNodesAreaWidth());
        const int32_t vtm = GetSizeYByPixels(vars_.VertScrollTopMargin);
        const int32_t vbm = GetSizeYByPixels(vars_.VertScrollBottomMargin);
        const int32_t hoy = GetSizeYByPixels(vars_.HorzScrollOffsetY);
        const int32_t bh = GetSizeYByPixels(GetBottomNodesAreaHeight());
        const int32_t b = FrameWidth();
        const bool simplifiedShown =
            props_.SimplifiedSubNodesMode != 0 && SimplifiedSubNodes() && props_.SimplifiedSubNodesVisible;
        if (simplifiedShown)
            GetSimplifiedSubNodesAreaHeight();
        // The four figures are distances inward from the client edges, not coordinates. A larger
        // right or bottom value therefore makes the bars end sooner.
        const int32_t left = b + hlm;
        const int32_t right = hrm + vox + b + rw;
        int32_t bottom = vbm + b + hoy + bh;
        // The bars end above the simplified area.
        if (simplifiedShown)
            bottom =
                base::CLng(static_cast<double>(factorY_) * vars_.SimplifiedSubNodesSize + vbm + b + hoy + bh);
        int32_t top = b + vtm;
        if (props_.TopMargin <= 0 && props_.RightMargin <= 0) {
            // The vertical bar starts just below the header rows.
            const int32_t d =
                mainNodes_->DrawHeaderTopGridLine() != 0
                    ? 0
                    : base::CLng(static_cast<double>(factorY_) * mainNodes_->AllHeaderRowsHeight());
            // With a frame of 2, no top margin and scaled header rows of 40, the bar starts at 41.
            // When the header's top grid line is drawn, d is 0 and it starts at 1.
            top = b + vtm + d - 1;
        }
        RECT client{};
        GetClientRect(hWnd(), &client);
        // The client size is not passed on to AttachToParent. It is kept so that resizing the
        // window makes the place differ and the bars are attached again, even when the four
        // distances are unchanged.
        return MainBarPlace{left, top, right, bottom, client.right - client.left, client.bottom - client.top};
    } catch (const base::ErrorInfo&) {
        // The layout is left as it was.
        return std::nullopt;
    }
}

// --- scroll ranges --------------------------------------------------------------------------------------

void Ramora::RecalcMainNodesScrollRange(SuperNodes& nodes, int32_t availableWidth, int32_t availableHeight,
                                        int32_t extraWidth) {
    // The work has three steps: collect the input, let DecideMainScroll settle everything, then
    // write the decision to both the region and the bars. The two hold separate copies of maximum
    // and visibility, so a change to one side needs its match on the other. The bars must already
    // exist.
    SuperScrollBars& bars = Bars();
    MainScrollInput in;
    in.TakeRegion(nodes);
    in.Frame = FrameWidth();
    in.DrawBorder = props_.DrawBorder;
    in.TabStyle = props_.TabStyle;
    in.ScrollSize = scrollSize_;
    in.RowHeight = rowHeight_;
    in.RightMargin = props_.RightMargin;
    in.PopupMenuStyle = props_.PopupMenuStyle;
    in.FactorX = factorX_;
    in.TwipsPerPixelX = TwipsPerPixelX();
    in.TwipsPerPixelY = TwipsPerPixelY();
    in.AvailableWidth = availableWidth;
    in.AvailableHeight = availableHeight;
    in.ExtraWidth = extraWidth;
    const MainScrollDecision d = DecideMainScroll(in);

    nodes.SetScrollVisibleX(d.NeedH);
    nodes.SetScrollVisibleY(d.NeedV);
    if (d.NeedH) {
        // Takes back the mark that an earlier pass may have set in tab style, when there was
        // nothing to scroll.
        mainBars_.Horz->SetScrollIsNotNeeded(false);
        nodes.SetScrollMaxX(d.ScrollMaxX);
        bars.SetMax(efsHorizontal, d.ScrollMaxX);
    } else {
        // The sheet-tab bar stays and learns that it has nothing to scroll.
        if (props_.TabStyle)
            mainBars_.Horz->SetScrollIsNotNeeded(true);
        // Only the bar is put back to 0 here, through the setter that raises no scroll event. The
        // region's own offset comes from the decision just below, and the old maximum stays in
        // both places.
        bars.Value_NoRaiseScrollEvent(efsHorizontal, 0);
    }
    nodes.SetScrollX(d.ScrollX);
    if (d.NeedV) {
        nodes.SetScrollMaxY(d.ScrollMaxY);
        bars.SetMax(efsVertical, d.ScrollMaxY);
    } else {
        bars.Value_NoRaiseScrollEvent(efsVertical, 0);
    }
    nodes.SetScrollY(d.ScrollY);
    // Visibility is decided apart from need: in tab style the horizontal bar can remain on show
    // although NeedH is false.
    bars.SetVisible(efsHorizontal, d.HorzVisible);
    bars.SetVisible(efsVertical, d.VertVisible);
    // Header rows, row heights or the simplified area may have changed since
    // the bars were last placed.
    FollowMainScrollBarLayout();
}

namespace {

// A maximum is written unless its axis needs no scrolling and KeepMaxWhenNotNeeded is set; in that
// case the region keeps its former maximum. The visibility flags and offsets are written
// regardless. The two axes are judged separately.
void ApplyRegionScroll(SuperNodes& nodes, const RegionScrollDecision& d) {
    nodes.SetScrollVisibleX(d.NeedH);
    nodes.SetScrollVisibleY(d.NeedV);
    if (d.NeedH || !d.KeepMaxWhenNotNeeded)
        nodes.SetScrollMaxX(d.ScrollMaxX);
    if (d.NeedV || !d.KeepMaxWhenNotNeeded)
        nodes.SetScrollMaxY(d.ScrollMaxY);
    nodes.SetScrollX(d.ScrollX);
    nodes.SetScrollY(d.ScrollY);
}

} // namespace

// A nested region gets its scroll state only in its own fields; the main bars are not touched.
// HaveSpouse is stored here and not in ApplyRegionScroll, because the simplified variant below
// leaves that flag as it is.
void Ramora::RecalcSubNodesRegionScrollRange(SuperNodes& nodes) {
    const RegionScrollDecision d = DecideSubNodesRegionScroll(nodes, factorX_, TwipsPerPixelX());
    ApplyRegionScroll(nodes, d);
    nodes.SetScrollBarsHaveSpouse(d.HaveSpouse);
}

void Ramora::RecalcSimplifiedSubNodesScrollRange(SuperNodes& nodes) {
    ApplyRegionScroll(nodes,
                      DecideSimplifiedScroll(nodes, vars_.SimplifiedSubNodesSize, rowHeight_, InnerWidth(),
                                             factorX_, TwipsPerPixelX(), TwipsPerPixelY()));
}

// --- row capacity
// -------------------------------------------------------------------------------------------

namespace {

// Heights are in twips. With a height of 6000, a header of 300 and rows of 300, 5700 / 300 + 1
// gives 20 rows. In tab style, a scroll size of 16 at 15 twips per pixel takes off 17 * 15 = 255,
// and 5445 / 300 + 1 gives 19.
int32_t RowsIn(double height, int32_t headerHeight, bool tabStyle, int32_t scrollSize, double twipsPerPixelY,
               int32_t rowHeight) {
    int32_t h = base::CLng(height) - headerHeight;
    if (tabStyle)
        h = base::CLng(h - (scrollSize + 1) * twipsPerPixelY);
    // The added one counts the row that may be cut off at the bottom edge. The lower limit of 1
    // keeps a row height of zero from dividing by zero.
    return h / std::max(rowHeight, 1) + 1;
}

} // namespace

int32_t Ramora::WindowContainerRowsCount() const {
    return RowsIn(InnerHeight(), mainNodes_->AllHeaderRowsHeight(), props_.TabStyle, scrollSize_,
                  TwipsPerPixelY(), rowHeight_);
}

int32_t Ramora::ScreenContainerRowsCount() const {
    // Measured against the whole screen, so the count does not depend on the present size of the
    // window.
    return RowsIn(container::Screen.Height(), mainNodes_->AllHeaderRowsHeight(), props_.TabStyle, scrollSize_,
                  TwipsPerPixelY(), rowHeight_);
}

// --- bringing a column into view
// -------------------------------------------------------------------------------

int32_t Ramora::ScrollIntoLimits(int32_t& l, int32_t& r, int32_t ll, int32_t rl, bool leftFirst) {
    // The result is what the caller adds to the scroll offset: positive moves the columns left,
    // negative moves them right, and 0 means no scrolling. With leftFirst, a column whose left
    // edge lies within the limits stays put even if its right edge is cut off.
    int32_t by = 0;
    if (leftFirst) {
        if (l < ll) {
            by = l - ll - 2;
        } else if (l > rl) {
            by = r - rl;
            // A column wider than the space cannot show both edges, so the left one wins. With
            // limits 50 and 300 and a column from 320 to 620, the first step is 320 and would put
            // l at 0; adding -50 gives 270, and the column starts exactly at 50.
            l = l + rl - r;
            if (l < ll)
                by += l - ll;
        }
    } else {
        if (r > rl) {
            by = r - rl;
        } else if (r < ll) {
            by = l - ll;
            // The mirror case, where the right edge wins. With limits 50 and 300 and a column from
            // -400 to -100, the first step is -450 and would put r at 350; adding 50 gives -400,
            // and the column ends at 300.
            r = r + ll - l;
            if (r > rl)
                by += r - rl;
        }
    }
    return by;
}

// Works in up to two passes. The first shifts the main region's offset for any column, nested or
// not; the second, for nested regions only, narrows the limits to the region itself and shifts
// that region's own offset.
bool Ramora::EnsureColVisible(SuperNodes& sNodes, int32_t lColIndex, bool bLeftBorderMustBeVisible,
                              int32_t& retRightBorder) {
    const TreeGridGeometry geometry = Geometry();
    int32_t l = 0, r = 0;
    // Column -1 is the fixed column and 0 the tree column. A lower index gets no rectangle, and
    // both edges stay 0.
    if (lColIndex == -1)
        geometry.GetFixedColLeftRight(sNodes, l, r);
    else if (lColIndex == 0)
        geometry.GetTreeColLeftRight(sNodes, l, r);
    else if (lColIndex > 0)
        geometry.GetColLeftRight(sNodes, lColIndex, l, r);
    RECT client{};
    GetClientRect(hWnd(), &client);
    const double fx = factorX_;
    const bool nested = sNodes.KeyIndex() > 0;
    const bool simplified = props_.SimplifiedSubNodesMode != 0;
    // The left limit starts after the fixed column that covers the window's left side. That is the
    // nested region's own in simplified mode, and the main region's otherwise.
    const SuperNodes& fixedOwner = nested && simplified ? sNodes : *mainNodes_;
    int32_t ll = base::CLng(fx * fixedOwner.GetVisibleFixedColWidth() + client.left);
    if (sNodes.FixedColIndex() >= 0) {
        // Only columns past the frozen part must also clear its width. With FixedColIndex 0 and
        // three split columns, column 4 is beyond and column 3 is not; with FixedColIndex 2,
        // beyond starts at column 3.
        const bool beyond = sNodes.FixedColIndex() == 0 && sNodes.SplittedCols() > 0
                                ? lColIndex > sNodes.SplittedCols()
                                : lColIndex > sNodes.FixedColIndex();
        if (beyond)
            ll = base::CLng(
                fx * (static_cast<double>(sNodes.GetVisibleFixedColWidth()) + sNodes.GetFrozenColsWidth()) +
                client.left);
    }
    int32_t rl = base::CLng(client.right - fx * props_.RightMargin);
    // While the vertical bar shows, the room it takes is not available to columns.
    if (mainBars_.Pair && mainBars_.Pair->Visible(efsVertical))
        rl -= scrollSize_ + 1;

    bool scrolled = false;
    if (const int32_t by = ScrollIntoLimits(l, r, ll, rl, bLeftBorderMustBeVisible); by != 0) {
        mainNodes_->SetScrollX(mainNodes_->ScrollX() + by);
        // The bar is given the same offset as the region so the two agree, through the setter that
        // raises no scroll event.
        if (mainBars_.Pair)
            mainBars_.Pair->Value_NoRaiseScrollEvent(efsHorizontal,
                                                     static_cast<float>(mainNodes_->ScrollX()));
        scrolled = true;
    }
    if (nested) {
        scrolled = false;
        const int32_t leftBound =
            base::CLng(fx * (static_cast<double>(sNodes.Left()) + sNodes.GetVisibleFixedColWidth()));
        // In simplified mode the right bound comes from the inner width less both margins;
        // otherwise it is the region's own left edge plus its width.
        int32_t rightBound =
            simplified
                ? base::CLng(fx * (InnerWidth() + sNodes.Left() - props_.LeftMargin - props_.RightMargin))
                : base::CLng(fx * (static_cast<double>(sNodes.Left()) + sNodes.Width()));
        if (sNodes.ScrollVisibleY())
            rightBound -= 18;
        // The second pass is needed only if the nested region is narrower than the window limits
        // on at least one side. With ll at 20 and leftBound at 60, the limit moves to 60 and the
        // column is tested again.
        bool changed = false;
        if (leftBound > ll) {
            ll = leftBound;
            changed = true;
        }
        if (rightBound < rl) {
            rl = rightBound;
            changed = true;
        }
        if (changed) {
            if (const int32_t by = ScrollIntoLimits(l, r, ll, rl, bLeftBorderMustBeVisible); by != 0) {
                sNodes.SetScrollX(sNodes.ScrollX() + by);
                scrolled = true;
            }
        }
    }
    // The caller gets the right limit finally used, narrowed by the nested region where that
    // applied, even when nothing had to scroll.
    retRightBorder = rl;
    if (scrolled)
        Refresh();
    return scrolled;
}

} // namespace tavorin
