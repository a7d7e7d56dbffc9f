// The hit test of the tree-grid: which region, row, column and header row lie
// under a point, and the special places around and inside the regions, each
// answered by a code (RowHitCode and ColHitCode values, see GetNodesPara). Rows
// are found by arithmetic on the fixed row height and the scroll position plus
// one lookup in the standing-row list, never by scanning nodes.
#include <algorithm>
#include <cmath>

#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

namespace {

// The row codes of the hit test, every one named whether this file returns it or not.
constexpr int32_t OnHeader = -1;
constexpr int32_t BelowRows = -2;
constexpr int32_t OnBottomRows = -3;
constexpr int32_t OnGripper = -4;
[[maybe_unused]] constexpr int32_t OnBorderRow = -5;
constexpr int32_t OnHorzBar = -6;
constexpr int32_t InTopMargin = -7;
constexpr int32_t InBottomMargin = -9;

// Rounds towards minus infinity, where a plain cast would round towards zero. Half a row above the
// first row, -0.5 becomes -1 and the row formula yields 0; a cast would give 0 and so report row
// 1.
int32_t Floor(double v) {
    return static_cast<int32_t>(std::floor(v));
}

} // namespace

// Takes region and row from HitTestRegionRow, then adds the bottom-area flag and the column.
// retColIndex is written only when a region object was found, so callers set it to RamoraNoIndex
// beforehand.
void Ramora::GetNodesPara(int32_t XByTwips, int32_t YByTwips, int32_t& retNodesKeyIndex, int32_t& retNodeIndex,
                          int32_t& retColIndex, int32_t& retStandingIndex, bool& retInNodeBottomArea,
                          int32_t& retHeaderNodeIndex) {
    HitTestRegionRow(XByTwips, YByTwips, retNodesKeyIndex, retNodeIndex, retStandingIndex, retHeaderNodeIndex);
    SuperNodes* store = nullptr;
    if (retNodesKeyIndex == MainNodesKeyIndex)
        store = mainNodes_.get();
    else if (retNodesKeyIndex > 0)
        store = GetNodesByKeyIndex(retNodesKeyIndex);
    retInNodeBottomArea = false;
    if (store && retNodeIndex >= 1) {
        const int32_t h = store->Node_BottomAreaHeight(retNodeIndex);
        if (h > 0) {
            int32_t top = 0, bottom = 0;
            Geometry().GetRowTopBottomByTwips(*store, retStandingIndex, top, bottom);
            // The upper edge is left out and the lower one counts: with bottom 500 and h 100, y
            // 401 to 500 lie in the area and y 400 does not.
            retInNodeBottomArea = bottom - h < YByTwips && YByTwips <= bottom;
        }
    }
    if (store && retNodesKeyIndex >= 0)
        retColIndex = GetColIndexByX(*store, XByTwips);
}

void Ramora::hitTest(int32_t X, int32_t Y, int32_t& retNodesKeyIndex, int32_t& retNodeIndex, int32_t& retColIndex,
                     int32_t& retStandingIndex) {
    bool inBottomArea = false;
    int32_t headerRow = 0;
    GetNodesPara(X, Y, retNodesKeyIndex, retNodeIndex, retColIndex, retStandingIndex, inBottomArea, headerRow);
}

// Works in two stages: the layout first picks the region and c, the distance of y below that
// region's content top, then c is turned into a row or a code. headerRow is written only on a
// header hit, so the caller must preset it. mainNodes_ must be set.
void Ramora::HitTestRegionRow(int32_t x, int32_t y, int32_t& key, int32_t& node, int32_t& standing,
                              int32_t& headerRow) {
    key = node = standing = RamoraNoIndex;
    SuperNodes& main = *mainNodes_;
    const int32_t mainBottom = main.Top() + main.Height();
    const int32_t topMargin = props_.TopMargin;
    SuperNodes* store = nullptr;
    bool simplified = false;
    double c = 0;
    // The gripper's height is taken off, so a point on the gripper gives a small negative c and
    // falls into the OnGripper band below. With a size of 60, a point 20 under the main region
    // gives c = -40.
    auto bottomRegion = [&] {
        store = bottomNodes_.get();
        c = static_cast<double>(y) - (store ? store->GripperSize() : 0) - main.Height() - main.Top();
    };
    auto mainRegion = [&] {
        store = &main;
        c = static_cast<double>(y) - topMargin;
    };
    if (SimplifiedAreaShown() && SimplifiedSubNodes()) {
        if (y < mainBottom) {
            mainRegion();
        } else {
            store = SimplifiedSubNodes();
            simplified = true;
            // The first row height of the simplified area lies above its content, so points there
            // get a negative c and are answered as the gripper.
            c = static_cast<double>(y) - main.Top() - main.Height() - rowHeight_;
        }
    } else if (!props_.BottomNodesVisible && !props_.RightNodesVisible) {
        mainRegion();
    } else if (!props_.BottomNodesVisible) {
        // The right region alone is not told apart from the main region.
        key = MainNodesKeyIndex;
        return;
    } else if (!props_.RightNodesVisible) {
        if (y < mainBottom)
            mainRegion();
        else
            bottomRegion();
    } else if (vars_.BottomNodesWidthStyle == 0) {
        if (y >= mainBottom) {
            bottomRegion();
        } else {
            c = static_cast<double>(y) - topMargin;
            store = x < main.Left() + main.Width() ? &main : rightNodes_.get();
        }
    } else {
        c = static_cast<double>(y) - topMargin;
        store = x < main.Left() + main.Width() ? &main : rightNodes_.get();
    }
    if (!store)
        return;
    const int32_t regionKey = store->KeyIndex();
    key = regionKey;
    if (y == 0)
        return;
    // This has to come before the test for the gripper band: a point in the top margin has a
    // negative c and would otherwise be answered as OnGripper.
    if (regionKey <= 0 && !simplified) {
        if (y < topMargin) {
            node = InTopMargin;
            return;
        }
        if (y > InnerHeight() - props_.BottomMargin) {
            node = InBottomMargin;
            return;
        }
    }
    const int32_t H = store->AllHeaderRowsHeight();
    if (0 <= c && c <= H) {
        node = OnHeader;
        // A header row height of 0 or less (the host may set one) leaves every point on the first.
        headerRow = headerRowHeight_ > 0 ? Floor(c / headerRowHeight_) + 1 : 1;
        return;
    }
    if (-rowHeight_ <= c && c < 0) {
        node = OnGripper;
        return;
    }
    // ScrollY is the number of rows scrolled away above. With rowHeight_ 300, H 600, c 1000 and
    // ScrollY 5, Floor(400 / 300) = 1, so m = 1 + 1 + 5 = 7.
    const int32_t m = Floor((c - H) / rowHeight_) + 1 + store->ScrollY();
    // The band of bottom rows and the horizontal bar of the simplified area.
    auto simplifiedBands = [&]() -> bool {
        // e and e2 are the lower and upper edge of the bottom rows, counted like c. An area of
        // 3000 with rows of 300 and two bottom rows gives e = 2700 and e2 = 2100; the bar takes
        // the 18 pixels above e2. The shared edge e2 goes to the bottom rows, which are tested
        // first.
        const double e = static_cast<double>(GetSimplifiedSubNodesAreaHeight()) - rowHeight_;
        const double e2 = e - static_cast<double>(rowHeight_) * store->BottomRowsCount();
        const double s = 18 / static_cast<double>(factorY_);
        if (e2 <= c && c <= e) {
            node = OnBottomRows;
            return true;
        }
        if (store->ScrollVisibleX() && e2 - s <= c && c <= e2) {
            node = OnHorzBar;
            return true;
        }
        return false;
    };
    if (m <= 0 || m > store->GetStandingRowsCount()) {
        if (!simplified)
            node = m <= 0 ? OnHeader : BelowRows;
        else if (!simplifiedBands())
            node = BelowRows;
        return;
    }
    if (simplified || regionKey != MainNodesKeyIndex) {
        node = store->NodeIndexFromStandingIndex(m);
        standing = m;
        if (!simplified)
            return;
        // The bands are drawn over the rows' place, so they overrule a row found by arithmetic;
        // node already holds the band's code.
        if (simplifiedBands()) {
            standing = RamoraNoIndex;
            return;
        }
        if (node == 0) {
            node = BelowRows;
            standing = RamoraNoIndex;
        }
        return;
    }
    // A nested region takes up standing rows of the main list. For such a row the key names the
    // nested region, and the node value is the position inside it, counted from 1 through headers,
    // displayed rows and bottom rows.
    key = main.GetStandingRowRegionKey(m);
    node = main.NodeIndexFromStandingIndex(m);
    standing = m;
    if (key <= 0)
        return;
    SuperNodes* nested = GetNodesByKeyIndex(key);
    if (!nested) {
        key = node = standing = RamoraNoIndex;
        return;
    }
    const int32_t row = node;
    if (row <= 0)
        return; // the marker rows -4 and -5 with the main list's standing index
    standing = RamoraNoIndex;
    const int32_t headers = nested->HeaderRowsCount(), shown = nested->DisplayedRowsCount();
    if (row <= headers) {
        node = OnHeader;
    } else if (row > headers + shown) {
        node = OnBottomRows;
    } else if (nested->ScrollVisibleX() && row > headers + shown - 1) {
        node = OnHorzBar; // the bar covers the last displayed row
    } else {
        // With one header row, five displayed rows and ScrollY 3, row 4 gives s = 4 - 1 + 3 = 6,
        // while row 7 is already past the displayed rows.
        const int32_t s = row - headers + nested->ScrollY();
        if (s > nested->GetStandingRowsCount()) {
            node = BelowRows;
        } else {
            node = nested->NodeIndexFromStandingIndex(s);
            standing = s;
        }
    }
}

int32_t Ramora::GetColIndexByX(const SuperNodes& nodes, int32_t x) const {
    return Geometry().GetColIndexByX(nodes, x);
}

// Clamps instead of returning codes: a point above the first row gives 1, one below the last gives
// the row count, which is 0 for an empty list.
int32_t Ramora::GetStandingIndexByY(const SuperNodes& nodes, int32_t y) const {
    const double c = static_cast<double>(y) - nodes.Top() - nodes.AllHeaderRowsHeight();
    const int32_t m = Floor(c / rowHeight_) + 1 + nodes.ScrollY();
    if (m < 1)
        return 1;
    return std::min(m, nodes.GetStandingRowsCount());
}

void Ramora::GetBottomCellRectByTwips(const SuperNodes& subNodes, int32_t lCellIndex, int32_t& retX1,
                                      int32_t& retY1, int32_t& retX2, int32_t& retY2) {
    const int32_t h = props_.SimplifiedSubNodesMode != 0 ? GetSimplifiedSubNodesAreaHeight() - rowHeight_
                                                         : subNodes.Height();
    // Cell places are stored relative to the top of the bottom rows, which is b. Top 1000, h 4000
    // and two rows of 300 give b = 4400, so a cell with Top 300 starts at 4700.
    const int32_t b = subNodes.Top() + h - subNodes.BottomRowsCount() * rowHeight_;
    retX1 = subNodes.Left() + subNodes.BottomCell_Left(lCellIndex);
    retX2 = retX1 + subNodes.BottomCell_Width(lCellIndex);
    retY1 = b + subNodes.BottomCell_Top(lCellIndex);
    retY2 = retY1 + subNodes.BottomCell_Height(lCellIndex);
}

// Cells count from 1 and 0 means none. Both edges are inclusive, so a point on a shared edge goes
// to the cell with the lower index.
int32_t Ramora::GetBottomCellIndexByXY(const SuperNodes& nodes, int32_t x, int32_t y) {
    for (int32_t i = 1; i <= nodes.BottomCellsCount(); ++i) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        GetBottomCellRectByTwips(nodes, i, x1, y1, x2, y2);
        if (x1 <= x && x <= x2 && y1 <= y && y <= y2)
            return i;
    }
    return 0;
}

} // namespace tavorin
