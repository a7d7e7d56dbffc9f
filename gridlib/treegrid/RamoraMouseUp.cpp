// The pointer while a button is held and its release: the feedback of the
// drag that the press started (the header selection and the cell area that
// follow the pointer, the column edge line drawn in XOR, the stopping point of
// a held track press) and, on release, the drag's completion: the column's new
// width within its minimum, the end of the auto-repeat, the MouseUp event of a
// cell area or of a plain release. Also the number series of an auto-complete.
#include <algorithm>
#include <cstdint>

#include "gridlib/treegrid/Ramora.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/Surface.h"

namespace tavorin {

namespace {

// At 96 dpi a pixel is 15 twips, so the fixed column stops at 16 pixels and the tree column at 40.
constexpr int32_t FixedColMinWidth = 240;  // twips
constexpr int32_t TreeColMinWidth = 600;   // twips
// A pointer closer than this to the header's lower edge or to the bottom of the rows makes
// CellAreaMove scroll.
constexpr int32_t ScrollEdgeBand = 60;     // twips

} // namespace

// Finds the last run of digits, wherever it stands, adds Increment and pads the result with zeros
// to the run's old width; the text around the run is kept. "A009b" with 1 reads 9, sums to 10 and
// has width 3, so it becomes "A010b". Text without a digit comes back unchanged.
Str Ramora::IncrementTrailingNumber(const Str& Text, int32_t Increment) {
    std::size_t end = Text.size();
    while (end > 0 && !(Text[end - 1] >= u'0' && Text[end - 1] <= u'9'))
        --end;
    if (end == 0)
        return Text;
    std::size_t begin = end;
    while (begin > 0 && Text[begin - 1] >= u'0' && Text[begin - 1] <= u'9')
        --begin;
    // The run is read as a 32-bit number: longer runs keep their low 32 bits, the sum wraps.
    uint32_t run = 0;
    for (std::size_t i = begin; i < end; ++i)
        run = run * 10u + static_cast<uint32_t>(Text[i] - u'0');
    const int32_t value = static_cast<int32_t>(run + static_cast<uint32_t>(Increment));
    // Widened to 64 bits before the negation, which would overflow in 32 bits for the smallest
    // value.
    const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    std::u16string digits;
    for (int64_t m = magnitude; m > 0; m /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + m % 10));
    const std::size_t width = end - begin;
    // A sum of 0 leaves the loop with no digits, and this padding supplies them: "A1" with -1
    // gives "A0". The width is only a minimum: "A99" with 1 grows to "A100".
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), u'0');
    // The sign goes on after the padding and does not count in the width: "A05" with -7 becomes
    // "A-02".
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return Text.substr(0, begin) + digits + Text.substr(end);
}

// --- the drag feedback --------------------------------------------------------------------------------------

void Ramora::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    try {
        if (cornerDrag_.Active) {
            FocusCornerMove(X, Y);
            return;
        }
        if (autoRepeat_.Code != 0) {
            UpdateAutoRepeatLimit(X, Y);
            return;
        }
        if (thumbDrag_.Bar == 1 || thumbDrag_.Bar == 2) {
            ThumbMove(X, Y);
            return;
        }
        if (vars_.IsHeaderMouseSelMoving && Button == 1) {
            HeaderSelectionMove(X);
            return;
        }
        // The return stands outside the button test: while the drag is marked active, a move with
        // another button state changes nothing and does not fall through to the hover handling.
        if (press_.CellAreaSelecting) {
            if (Button == 1)
                CellAreaMove(X, Y);
            return;
        }
        if (colResize_.Active) {
            if (Button == 1)
                ColResizeMove(X);
            return;
        }
        if (regionDrag_.Resizing || regionDrag_.Moving) {
            SetMousePointer(container::vbDefault);
            if (Button == 1 && regionDrag_.Resizing)
                SubNodesResizeMove(X, Y);
            else if (Button == 1)
                SubNodesDragMove(X);
            return;
        }
        if (edit_.Kind > 0)
            return;
        if (HandPanMove(Button, X, Y))
            return;
        HoverPass(Button, Shift, X, Y);
    } catch (...) {
        // A failure ends the handling; what was set before stays.
        base::TraceIgnoredFailure();
    }
}

// In the simplified mode a nested region is measured by the common area height less one row
// instead of its own Height. ColResizeMove and ColResizeRelease both take the lower end of the
// edge line from here; with different heights the second XOR draw would not cover the first.
int32_t Ramora::DragAreaHeight(const SuperNodes& region) {
    return region.KeyIndex() > 0 && props_.SimplifiedSubNodesMode != 0
               ? GetSimplifiedSubNodesAreaHeight() - rowHeight_
               : region.Height();
}

void Ramora::HeaderSelectionMove(float X) {
    SuperNodes* region = HeaderMouseMovingNodes();
    if (!region)
        return;
    const int32_t col = GetColIndexByX(*region, base::CLng(X));
    // Results below 1 are not header columns, so the selection keeps the last column it reached.
    if (col < 1)
        return;
    int32_t rightBorder = 0;
    EnsureColVisible(*region, col, true, rightBorder);
    vars_.HeaderMouseMoveUpColIndex = col;
    InputRedraw(false, true);
}

// Moves the far end of the cell area to the pointer; the start stays where it was. MouseUpDispatch
// later reports the row and column stored here.
void Ramora::CellAreaMove(float X, float Y) {
    SuperNodes* region = multiSelectedNodes_.Get();
    if (!region)
        return;
    const int32_t x = base::CLng(X), y = base::CLng(Y);
    if (region->MultiSelectedOnlyColumns()) {
        // A selection of whole columns has no row extent: the far row is pinned to the start row
        // and the scrolling below is skipped.
        multiSelectedToStandingIndex_ = multiSelectedFromStandingIndex_;
        multiSelectedToColIndex_ = GetColIndexByX(*region, x);
        InputRedraw(false, true);
        return;
    }
    const int32_t s = GetStandingIndexByY(*region, y);
    // Off the rows nothing changes: the area keeps its last row and column, and nothing scrolls.
    if (s < 1 || s > region->GetStandingRowsCount())
        return;
    const int32_t h = DragAreaHeight(*region);
    const int32_t bottomBand = region->KeyIndex() > 0 ? rowHeight_ * region->BottomRowsCount() : 0;
    const int32_t headerHeight = region->AllHeaderRowsHeight();
    multiSelectedToStandingIndex_ = s;
    int32_t scrollY = region->ScrollY();
    bool scroll = false;
    // The top band is tested first, so in a region too low to keep the bands apart it wins.
    if (y < region->Top() + headerHeight + ScrollEdgeBand) {
        scrollY = s - 1;
        scroll = true;
    } else if (y > region->Top() + h - bottomBand - ScrollEdgeBand) {
        // A nested region supplies its displayed row count, while the main region's is worked out
        // from the height left under the header. With s = 12 and 10 rows, both give 12 - 10 + 1 =
        // 3. The rowHeight_ test avoids a division by zero.
        scrollY = region->KeyIndex() != MainNodesKeyIndex
                      ? s - region->DisplayedRowsCount() + 1
                      : s - (rowHeight_ > 0 ? (h - headerHeight) / rowHeight_ : 0) + 1;
        scroll = true;
    }
    if (scroll && region->KeyIndex() != MainNodesKeyIndex) {
        // The inner max keeps the upper bound at 0 or more, since std::clamp requires that it not
        // lie below the lower one.
        if (region->ScrollVisibleY())
            region->SetScrollY(std::clamp(scrollY, 0, std::max(0, region->ScrollMaxY())));
    } else if (scroll && mainBars_.Pair && mainBars_.Pair->Visible(efsVertical)) {
        // The main region's offset is held by both the store and the scroll bar, so both get the
        // same clamped value.
        const int32_t value = std::clamp(scrollY, 0, std::max(0, mainBars_.Pair->Max(efsVertical)));
        region->SetScrollY(value);
        mainBars_.Pair->Value_NoRaiseScrollEvent(efsVertical, value);
    }
    multiSelectedToColIndex_ = GetColIndexByX(*region, x);
    InputRedraw(false, true);
}

// Moves only the edge line; the width itself changes in ColResizeRelease. Drawing a line twice in
// XOR restores the pixels, so the old line is drawn once more before the new one.
void Ramora::ColResizeMove(float X) {
    SuperNodes* region = colResize_.Region.Get();
    if (!region)
        return;
    SetMousePointer(container::vbSizeWE);
    const int32_t top = base::CLng(static_cast<double>(factorY_) * region->Top());
    const int32_t bottom = base::CLng(static_cast<double>(factorY_) * (region->Top() + DragAreaHeight(*region)));
    if (!hWnd()) {
        colResize_.LineX = base::CLng(X);
        return;
    }
    // A paint in between leaves the copy mode on the window's DC: the line is drawn in XOR again.
    SetROP2(hDC(), R2_XORPEN);
    // LineX must still hold the old position here: storing the new one first would leave the old
    // line on the screen.
    DrawColResizeLine(hDC(), base::CLng(static_cast<double>(factorX_) * colResize_.LineX), top, bottom);
    colResize_.LineX = base::CLng(X);
    if (hWnd())
        DrawColResizeLine(hDC(), base::CLng(static_cast<double>(factorX_) * colResize_.LineX), top, bottom);
}

// --- the release ----------------------------------------------------------------------------------------------

void Ramora::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    try {
        MouseUpDispatch(Button, Shift, X, Y);
    } catch (...) {
        // A failure ends the handling; what was set before stays.
        base::TraceIgnoredFailure();
    }
}

// The first gesture that claims the release ends the handling, so the hit test and the general
// MouseUp event at the end are reached only by a plain release.
void Ramora::MouseUpDispatch(int16_t& Button, int16_t& Shift, float& X, float& Y) {
    vars_.MouseUpX = base::CLng(X);
    vars_.MouseUpY = base::CLng(Y);
    // The tree title's mark loses its pressed look; the click that follows opens its list.
    const bool titleMarkPressed = PressedTreeTitleArrowKeyIndex() != -1;
    SetPressedTreeTitleArrowKeyIndex(-1);
    if (titleMarkPressed)
        InputRedraw(false, true);
    // The factors bring the pointer to the units of the corner rectangle, whose right and bottom
    // edges count as outside.
    const int32_t px = base::CLng(static_cast<double>(X) * factorX_);
    const int32_t py = base::CLng(static_cast<double>(Y) * factorY_);
    const RECT& corner = paint_.FocusRectCornerRect;
    const bool inCorner = px >= corner.left && px < corner.right && py >= corner.top && py < corner.bottom;
    if (TabRightRelease())
        return;
    if (cornerDrag_.Active) {
        FocusCornerRelease(Button);
        return;
    }
    if (press_.CellAreaSelecting) {
        // Cleared before the tests, so a drag that ends without an event is over as well.
        press_.CellAreaSelecting = false;
        SuperNodes* region = multiSelectedNodes_.Get();
        if (multiSelectedToStandingIndex_ < 1 || inCorner || !region)
            return;
        // Names the row and column the drag last stored, without a new hit test at the release
        // point.
        Events().MouseUp(region, Button, Shift, X, Y,
                         region->NodeIndexFromStandingIndex(multiSelectedToStandingIndex_), multiSelectedToColIndex_);
        return;
    }
    if (thumbDrag_.Bar == 1 || thumbDrag_.Bar == 2) {
        ThumbRelease(X, Y);
        return;
    }
    if (EndAutoRepeat())
        return;
    if (colResize_.Active) {
        ColResizeRelease(X);
        return;
    }
    if (regionDrag_.Resizing) {
        SubNodesResizeRelease();
        return;
    }
    if (regionDrag_.Moving) {
        SubNodesDragRelease();
        return;
    }
    // A plain release.
    EndHandPan();
    if (paint_.BottomCellPressed) {
        // The button or tab lets go; its click follows.
        paint_.BottomCellPressed = false;
        InputRedraw(false, true);
        return;
    }
    int32_t key = RamoraNoIndex, node = RamoraNoIndex, col = RamoraNoIndex, standing = RamoraNoIndex,
            headerRow = 0;
    bool inBottomArea = false;
    GetNodesPara(base::CLng(X), base::CLng(Y), key, node, col, standing, inBottomArea, headerRow);
    // A release over nothing leaves the last release's place as it was.
    if (node == RamoraNoIndex && col == RamoraNoIndex && standing == RamoraNoIndex) {
        ClearPressedRemarkMarks();
        return;
    }
    vars_.MouseUpNodesKeyIndex = key;
    vars_.MouseUpNodeIndex = node;
    vars_.MouseUpColIndex = col;
    SuperNodes* region = GetNodesByKeyIndex(key);
    // When this takes the release, neither the clearing of the marks below nor the MouseUp event
    // follows.
    if (NodeRemarkRelease(region, key, node, col, Button, Shift))
        return;
    ClearPressedRemarkMarks();
    // A release on the focus frame's corner handle is no MouseUp.
    if (inCorner)
        return;
    Events().MouseUp(region, Button, Shift, X, Y, node, col);
}

void Ramora::ColResizeRelease(float X) {
    // Cleared before the region is looked up, so the drag ends even when its store is gone.
    colResize_.Active = false;
    SuperNodes* region = colResize_.Region.Get();
    if (!region)
        return;
    if (hWnd()) {
        SetROP2(hDC(), R2_XORPEN);
        const int32_t top = base::CLng(static_cast<double>(factorY_) * region->Top());
        const int32_t bottom =
            base::CLng(static_cast<double>(factorY_) * (region->Top() + DragAreaHeight(*region)));
        // LineX is where the line was last drawn, so this XOR draw removes it before the layout
        // changes.
        DrawColResizeLine(hDC(), base::CLng(static_cast<double>(factorX_) * colResize_.LineX), top, bottom);
    }
    SetMousePointer(container::vbDefault);
    // Without this, later pen drawing on the same DC would still be combined in XOR.
    if (hWnd())
        SetROP2(hDC(), R2_COPYPEN);
    // Measured from the press, not from the last position of the line.
    const int32_t delta = base::CLng(X) - colResize_.StartX;
    const int32_t col = colResize_.ColIndex;
    colResize_.Region = StoreRef();
    const bool topLevel = region->KeyIndex() < 1;
    auto shiftNested = [&] {
        if (!topLevel || !subNodesRegions_)
            return;
        for (const auto& nested : subNodesRegions_->NewEnum())
            nested->SetRegionOriginX(nested->RegionOriginX() + delta);
    };
    // Must run after the new width is set, because it reads the region's widths back. The margin
    // is 19 pixels turned into layout units: with a factorX_ of 1/15 it is 285.
    auto raiseNestedEdge = [&] {
        if (topLevel)
            return;
        const int32_t width = region->FixedColWidth() + region->TreeWidth() + region->AllColsWidthBeforeSplit() +
                              region->AllColsWidthAfterSplit();
        UpdateSubNodesRegionsMaxRight(region->RegionOriginX() + width +
                                      base::CLng(19.0 / static_cast<double>(factorX_)));
    };
    int32_t oldWidth = 0, newWidth = 0;
    Str key;
    if (col == -1) {
        oldWidth = region->FixedColWidth();
        // A width of 300 dragged by -100 would be 200 and stops at 240.
        newWidth = std::max(FixedColMinWidth, oldWidth + delta);
        region->SetFixedColWidth(newWidth);
        region->RecalcColsLayout();
        shiftNested();
        if (topLevel && subNodesRegions_ && subNodesRegions_->Count() > 0 && subNodesRegions_->MaxRight() > 0)
            subNodesRegions_->SetMaxRight(std::max(0, subNodesRegions_->MaxRight() + delta));
        raiseNestedEdge();
    } else if (col == 0) {
        oldWidth = region->TreeWidth();
        // The larger of the two minimums holds: a width of 1000 dragged by -700 would be 300, and
        // with a TreeMinWidth of 450 it stops at 600.
        newWidth = std::max({region->TreeMinWidth(), TreeColMinWidth, oldWidth + delta});
        region->SetTreeWidth(newWidth);
        region->RecalcColsLayout();
        shiftNested();
        raiseNestedEdge();
    } else {
        // Without such a column the drag ends with no width set and no event.
        if (!region->HeaderCols(col))
            return;
        oldWidth = region->HeaderCol_Width(col);
        newWidth = std::max(region->HeaderCol_MinWidth(col), oldWidth + delta);
        region->SetHeaderCol_Width(col, newWidth);
        region->RecalcColsLayout();
        key = region->HeaderCol_Key(col);
        if (col <= region->SplittedCols())
            shiftNested();
        raiseNestedEdge();
    }
    // The key stays empty for the fixed column (-1) and the tree column (0), so col tells them
    // apart. The event also comes when the old and new widths are equal.
    Events().ColWidthResized(region, key, col, oldWidth, newWidth);
    InputRedraw(col >= 1, false);
}

} // namespace tavorin
