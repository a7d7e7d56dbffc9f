/*
 * Works out which scroll bars a grid region needs, the range of each, and the scroll positions
 * capped to those ranges. The main decider reads a plain input struct that TakeRegion fills from
 * the node store, while the other two query the store directly. Bars take space themselves, so a
 * bar for one direction can make the other necessary; space is therefore reduced and compared
 * again before a range is computed. Ranges come last because they depend on the space that
 * remains.
 */
#include "gridlib/treegrid/ScrollLayout.h"

#include <algorithm>

#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

// Shown rows that fit in `height` twips, with one more when the remainder is at most 60 twips.
int32_t RowsBeyond(int32_t standingRows, int32_t height, int32_t rowHeight, bool addOnSmallRemainder) {
    // Division drops a partly shown row, so that row stays in the range: 10 rows of 270 in 1000
    // twips give 10 - 3 = 7. In 850 twips the remainder is 40, so the result is 7 + 1 = 8.
    int32_t maxY = standingRows - height / rowHeight;
    if (addOnSmallRemainder && height % rowHeight <= 60)
        ++maxY;
    return maxY;
}

} // namespace

// Copies only the region's part. The control and space fields keep what the caller set, and the
// copy goes stale once the store changes.
void MainScrollInput::TakeRegion(const SuperNodes& nodes) {
    HideScrollBars = nodes.HideScrollBars() != 0;
    Count = nodes.Count();
    HeaderRowsCount = nodes.HeaderRowsCount();
    AllHeaderRowsHeight = nodes.AllHeaderRowsHeight();
    StandingRows = nodes.GetStandingRowsCount();
    FixedColWidth = nodes.GetVisibleFixedColWidth();
    TreeWidth = nodes.GetVisibleTreeWidth();
    ColsWidthBeforeSplit = nodes.AllColsWidthBeforeSplit();
    ColsWidthAfterSplit = nodes.AllColsWidthAfterSplit();
    ScrollX = nodes.ScrollX();
    ScrollY = nodes.ScrollY();
}

MainScrollDecision DecideMainScroll(const MainScrollInput& in) {
    MainScrollDecision d;
    const int32_t frame = in.DrawBorder ? in.Frame : in.Frame + 2;
    // A row height of zero would otherwise divide by zero in RowsBeyond.
    const int32_t rowHeight = std::max(in.RowHeight, 1);
    int32_t aW = in.AvailableWidth;
    int32_t aH = in.AvailableHeight;
    int32_t rowsH = 0;
    int32_t contentW = 0;
    // When this test fails, neither bar is needed and both scroll positions end at 0.
    if (!in.HideScrollBars && !(in.Count == 0 && in.HeaderRowsCount == 0)) {
        aH -= in.AllHeaderRowsHeight;
        // The sheet-tab bar is always there.
        if (in.TabStyle)
            aH = base::CLng(aH - (in.ScrollSize + 1) * in.TwipsPerPixelY);
        rowsH = rowHeight * in.StandingRows;
        int32_t extra = in.ExtraWidth;
        if (extra > 0)
            extra = base::CLng(extra + 4 * in.TwipsPerPixelX);
        aW -= in.FixedColWidth;
        contentW = base::CLng(frame * in.TwipsPerPixelX + in.ColsWidthAfterSplit + in.ColsWidthBeforeSplit +
                              in.TreeWidth + extra);
        const double barW = (in.ScrollSize + 1) * in.TwipsPerPixelX;
        const double barH = (in.ScrollSize + 1) * in.TwipsPerPixelY;
        // With a right margin the vertical bar lies in the margin and takes no width from the columns.
        if (rowsH > aH) {
            // The rows overflow first, so the vertical bar may cause the horizontal one: content
            // of 4900 fits in 5000 twips, but not in the 4730 left by an 18-pixel bar at 15 twips
            // per pixel. Less height cannot undo NeedV, so it is not tested again.
            d.NeedV = true;
            if (in.RightMargin == 0)
                aW = base::CLng(aW - barW);
            d.NeedH = contentW > aW;
            if (d.NeedH && !in.TabStyle)
                aH = base::CLng(aH - barH);
        } else if (contentW > aW) {
            d.NeedH = true;
            if (!in.TabStyle)
                aH = in.PopupMenuStyle != 0 ? base::CLng(aH - in.ScrollSize * in.TwipsPerPixelY)
                                            : base::CLng(aH - barH);
            // The horizontal bar's height can push the rows over: 2700 twips of rows fit in 2800
            // but not in 2530.
            d.NeedV = rowsH > aH;
            if (d.NeedV && in.RightMargin == 0)
                aW = base::CLng(aW - barW);
        }
        // Rows that leave 60 twips or less free below the last one still get a bar.
        if (!d.NeedV && in.PopupMenuStyle == 0 && aH - rowsH <= 60)
            d.NeedV = true;
    }
    d.ScrollX = in.ScrollX;
    d.ScrollY = in.ScrollY;
    if (d.NeedH) {
        // The overflow is turned into pixels before frame, already in pixels, is added: 1500 twips
        // at 1/15 plus 2 gives 102.
        d.ScrollMaxX = base::CLng(static_cast<double>(in.FactorX) * (contentW - aW) + frame);
        d.ScrollX = std::min(d.ScrollX, d.ScrollMaxX);
    } else {
        d.ScrollX = 0;
    }
    if (d.NeedV) {
        d.ScrollMaxY = RowsBeyond(in.StandingRows, aH, rowHeight, in.PopupMenuStyle == 0);
        d.ScrollY = std::min(d.ScrollY, d.ScrollMaxY);
    } else {
        d.ScrollY = 0;
    }
    d.HorzVisible = in.TabStyle || d.NeedH;
    d.VertVisible = d.NeedV;
    return d;
}

RegionScrollDecision DecideSubNodesRegionScroll(const SuperNodes& nodes, float factorX,
                                                double twipsPerPixelX) {
    RegionScrollDecision d;
    const int32_t displayed = nodes.DisplayedRowsCount();
    const int32_t standing = nodes.GetStandingRowsCount();
    int32_t aW = nodes.Width() - nodes.GetVisibleFixedColWidth();
    const int32_t contentW =
        nodes.AllColsWidthAfterSplit() + nodes.AllColsWidthBeforeSplit() + nodes.GetVisibleTreeWidth();
    // Rows are counted here, not measured. Equality already needs a bar, with range 1; 12 standing
    // rows against 8 displayed give 5.
    if (standing >= displayed) {
        d.NeedV = true;
        aW = base::CLng(aW - 19 * twipsPerPixelX);
    }
    d.NeedH = contentW > aW;
    d.HaveSpouse = d.NeedH && d.NeedV;
    if (d.NeedH) {
        d.ScrollMaxX = base::CLng(static_cast<double>(factorX) * (contentW - aW));
        d.ScrollX = std::min(nodes.ScrollX(), d.ScrollMaxX);
    }
    if (d.NeedV) {
        d.ScrollMaxY = standing - displayed + 1;
        d.ScrollY = std::min(nodes.ScrollY(), d.ScrollMaxY);
    }
    return d;
}

RegionScrollDecision DecideSimplifiedScroll(const SuperNodes& nodes, int32_t simplifiedSize,
                                            int32_t rowHeight, double innerWidth, float factorX,
                                            double twipsPerPixelX, double twipsPerPixelY) {
    RegionScrollDecision d;
    d.KeepMaxWhenNotNeeded = true;
    rowHeight = std::max(rowHeight, 1);
    const int32_t standing = nodes.GetStandingRowsCount();
    // One row more than the bottom rows is kept free: 3000 twips with one bottom row of 270 and a
    // 300 header leave 2160.
    int32_t aH = simplifiedSize - (nodes.BottomRowsCount() + 1) * rowHeight - nodes.AllHeaderRowsHeight();
    const int32_t rowsH = standing * rowHeight;
    int32_t aW = base::CLng(innerWidth - nodes.GetVisibleFixedColWidth());
    const int32_t contentW =
        nodes.GetVisibleTreeWidth() + nodes.AllColsWidthBeforeSplit() + nodes.AllColsWidthAfterSplit();
    if (rowsH > aH) {
        d.NeedV = true;
        aW = base::CLng(aW - 18 * twipsPerPixelX);
        d.NeedH = contentW > aW;
        if (d.NeedH)
            aH = base::CLng(aH - 18 * twipsPerPixelY);
    } else if (contentW > aW) {
        d.NeedH = true;
        aH = base::CLng(aH - 18 * twipsPerPixelY);
        d.NeedV = rowsH > aH;
        if (d.NeedV)
            aW = base::CLng(aW - 18 * twipsPerPixelX);
    }
    // This runs after any height was taken for the horizontal bar, so the 60 twips are measured
    // against the final height.
    if (!d.NeedV && aH - rowsH <= 60)
        d.NeedV = true;
    if (d.NeedH) {
        d.ScrollMaxX = base::CLng(static_cast<double>(factorX) * (contentW - aW));
        d.ScrollX = std::min(nodes.ScrollX(), d.ScrollMaxX);
    }
    if (d.NeedV) {
        d.ScrollMaxY = RowsBeyond(standing, aH, rowHeight, true);
        d.ScrollY = std::min(nodes.ScrollY(), d.ScrollMaxY);
    }
    return d;
}

} // namespace tavorin
