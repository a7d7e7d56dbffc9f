// Bringing a node into the window of its region: showing it, expanding it and
// setting the region's ScrollY (and, for a nested region shown inline, the main
// region's) so that its row stands in the window.
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"

#include <algorithm>
#include <cmath>

namespace tavorin {

namespace {
// Rounds toward negative infinity, so -30 over 270 gives -1 where integer division would give 0. A
// zero divisor, or a quotient that does not fit an int32_t, gives 0 instead of an undefined
// conversion.
int32_t FloorDiv(double a, double b) {
    if (b == 0)
        return 0;
    double q = std::floor(a / b);
    return q < -2147483648.0 || q > 2147483647.0 ? 0 : static_cast<int32_t>(q);
}
} // namespace

// Shows node n and, if scroll is set, moves this region's ScrollY just far enough for its row. The
// result is true when ScrollY was set, not when the node merely became shown.
bool SuperNodes::ScrollNodeIntoView(GridControlLink& control, int32_t n, bool reserve, bool scroll,
                                    bool placeTop) {
    // Done before any measuring, because the standing index and visible_.Count used below depend
    // on which rows are shown.
    Display(n);
    if (!scroll)
        return false;
    int32_t bar = 0;
    if (reserve) {
        float fy = control.GetFactorY();
        // Turns the scroll bar's pixels into the unit of the row height. A zero factor reserves
        // nothing.
        bar = fy != 0 ? base::CLng(control.GetScrollSizeByPixels() / static_cast<double>(fy)) : 0;
    }
    int32_t first = ScrollY() + 1;
    int32_t last;
    if (KeyIndex() == 0) {
        // Here last is one past the last row that fits whole: with 2700 of room, rows of 270 and
        // ScrollY 0, it is 10 + 1 = 11. Row 10 then needs no scrolling, while row 11 sets ScrollY
        // to 11 - 11 + 1 = 1, which shows rows 2 to 11.
        last = FloorDiv(static_cast<double>(Height()) - AllHeaderRowsHeight() - bar, rowHeight_) + first;
    } else if (control.SimplifiedSubNodesMode() == 0) {
        last = first + displayedRowsCount_ - 1;
    } else {
        // The bottom rows and one further row are taken off the area before the rows are counted.
        double avail = static_cast<double>(control.GetSimplifiedSubNodesAreaHeight()) -
                       static_cast<double>(bottomRowsCount_ + 1) * rowHeight_ - AllHeaderRowsHeight() - bar;
        last = FloorDiv(avail, rowHeight_) + first;
    }
    last = std::min(last, visible_.Count);
    int32_t s = GetStandingIndexByNodeIndex(n);
    // A row above the window becomes its first row: standing row 7 gives ScrollY 6.
    if (s < first) {
        SetScrollY(std::max(0, s - 1));
        return true;
    }
    if (s < last)
        return false;
    // placeTop counts only for the main and side regions; a nested region moves by the smallest
    // step.
    if (KeyIndex() <= 0 && placeTop) {
        SetScrollY(std::max(0, s - 1));
    } else {
        SetScrollY(std::min(s - last + first, visible_.Count));
    }
    return true;
}

void SuperNodes::ExpandNodeAndAncestors(int32_t n) {
    Display(n);
    SetNode_Expanded(n, true);
}

// Ends any editing first, then expands the owner node in the main region before the node itself.
// The result is false on every path, so it carries no information.
bool SuperNodes::EnsureNodeExpanded(int32_t n) {
    auto control = Control();
    if (!control)
        return false;
    control->NotifyEdittingDone(false, false);
    if (KeyIndex() != 0 && ParentNodeIndex() > 0) {
        if (SuperNodes* main = control->MainNodes())
            main->ExpandNodeAndAncestors(ParentNodeIndex());
    }
    ExpandNodeAndAncestors(n);
    return false;
}

// Picks the scrolling by region and mode, and finishes by handing the main region's offset to the
// control. Inline nested regions need both their own offset and the main one set.
bool SuperNodes::EnsureNodeVisible(int32_t n, bool placeTop) {
    auto control = Control();
    if (!control)
        return false;
    control->NotifyEdittingDone(false, false);
    control->RaiseEnsureVisible(*this, n);
    bool hbar = control->MainHorzScrollBarVisible();
    SuperNodes* main = control->MainNodes();
    if (!main)
        return false;
    // ScrollNodeIntoView counts the main region's rows from Height(), so the height must be
    // current first.
    main->SetHeight(control->GetMainNodesClientHeight());
    bool simplified = control->SimplifiedSubNodesMode() > 0;
    bool result = false;

    if (!simplified && KeyIndex() > 0) {
        int32_t o = ParentNodeIndex();
        bool r1 = main->ScrollNodeIntoView(*control, o, true, true, placeTop);
        main->SetNode_Expanded(o, true);
        bool r2 = ScrollNodeIntoView(*control, n, ScrollVisibleX(), true, placeTop);
        // The row of n counted in main region rows, with two rows between the owner and the first
        // nested row shown. Owner at 4, n at 3 and a nested ScrollY of 1 give 4 + 2 + 3 - 1 = 8.
        // It must follow both scrolls, since it uses the nested offset they leave.
        int32_t pos = main->GetStandingIndexByNodeIndex(o) + 2 + GetStandingIndexByNodeIndex(n) - ScrollY();
        int32_t first = main->ScrollY() + 1;
        int32_t h = ScrollVisibleX() ? rowHeight_ : 0;
        int32_t avail = main->Height() - main->AllHeaderRowsHeight() - h;
        int32_t rows = FloorDiv(avail, rowHeight_);
        // An exact fit moves the limit one row on: from first 1 and rows of 270, a room of 2700
        // gives 11 and 2800 gives 10.
        int32_t last = first + rows - 1 + (rowHeight_ > 0 && rows * rowHeight_ == avail ? 1 : 0);
        last = std::min(last, main->StandingRows());
        bool r3 = false;
        int32_t old = main->ScrollY();
        if (pos < first) {
            main->SetScrollY(std::max(0, pos - 1));
        } else if (pos >= last) {
            main->SetScrollY(std::min(first - last + pos + 1, main->StandingRows()));
        }
        // Compares offsets, so setting an unchanged value does not count as scrolling.
        r3 = main->ScrollY() != old;
        result = r1 || r2 || r3;
    } else if (!simplified && KeyIndex() < 0) {
        // The bottom and right regions have no owner node: they scroll themselves.
        result = ScrollNodeIntoView(*control, n, hbar, true, placeTop);
    } else {
        bool reserve = hbar;
        if (simplified && KeyIndex() > 0) {
            control->SetSimplifiedSubNodes(this);
            reserve = ScrollVisibleX() || hbar;
        }
        result = ScrollNodeIntoView(*control, n, reserve, true, placeTop);
        // The main region has key 0, so this call goes no deeper. Its result is dropped: the
        // returned value speaks for the nested region only.
        if (simplified && KeyIndex() > 0)
            main->EnsureNodeVisible(ParentNodeIndex(), false);
    }
    control->SetMainVertScrollValue(main->ScrollY());
    return result;
}

// Climbs from n to the topmost node of the unbroken run of hidden ancestors and returns the range
// of that node's siblings. If 5 and its parent 3 are hidden and 1 above them is visible, the range
// is that of 3. When n is visible or out of range, both outputs keep the caller's values.
void SuperNodes::GetRelativeNodeIndexsWhenEnsureVisible(int32_t n, int32_t& retStartIndex,
                                                        int32_t& retEndIndex) const {
    int32_t hidden = 0;
    for (int32_t i = n; i >= 1 && i <= records_.Count && !records_.Table[i].Visible;) {
        hidden = i;
        int32_t p = records_.Table[i].ParentIndex;
        // A parent has to stand before its child; stopping otherwise keeps the climb from looping.
        if (p >= i)
            break;
        i = p;
    }
    if (hidden == 0)
        return;
    retStartIndex = GetFirstSiblingIndex(hidden);
    retEndIndex = GetLastSiblingIndex(hidden);
}

// Fills both factors as well as returning the height. A factor of 1/15 pixel per twip turns a row
// of 270 into 18 pixels.
int32_t SuperNodes::GetRowHeightPixels(float& factorX, float& factorY) const {
    if (auto control = Control()) {
        factorX = control->GetFactorX();
        factorY = control->GetFactorY();
        return base::CLng(static_cast<double>(factorY) * rowHeight_);
    }
    // Without a control: the screen's factors and the default row of 270 twips.
    factorX = static_cast<float>(base::PixelsPerTwip(base::Axis::X));
    factorY = static_cast<float>(base::PixelsPerTwip(base::Axis::Y));
    return base::TwipsToPixels(270, base::Axis::Y);
}

} // namespace tavorin
