// The report page control's input: the mouse per browse style (selection,
// ruler drags, hand move, click zoom), the keys (scrolling, moving and
// extending the active area, Delete, copy and paste, typing that opens an
// editor), the hook object's hover, leave, wheel and input-method events and
// the scroll bars' events.
//
// The control's own mouse positions are twips of the control; those of the
// hook object are pixels of its client area.
#include <algorithm>
#include <cmath>

#include "gridlib/pad/CommonButtonPainter.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

constexpr float EdgeCatch = 45;   // twips either side of a column's or row's far edge
// Both limits are whole steps away from 1.0, so stepping lands on them exactly: three steps down
// from 1.0 give 0.25 and twelve steps up give 4.0.
constexpr float ZoomStep = 0.25f; // click zoom
constexpr float MinZoom = 0.25f, MaxZoom = 4.0f;
constexpr int32_t OpenHand = 102, GrabbingHand = 103, ZoomIn = 104, ZoomOut = 105, Magnifier = 106;
// Compared with == against the whole shift state, so Ctrl+Shift counts as neither of the two.
constexpr int16_t ShiftAlone = container::vbShiftMask, CtrlAlone = container::vbCtrlMask;

// The codes from KeyPageUp to KeyDown run without a gap from 33 to 40; the bars' KeyDown handler
// in ConnectInput relies on that with a single range test.
constexpr int16_t KeyPageUp = 33, KeyPageDown = 34, KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyUp = 38,
                  KeyRight = 39, KeyDown = 40, KeyDelete = 46, KeyC = 67, KeyV = 86;

} // namespace

// --- pointers --------------------------------------------------------------------------------------

void UltoReport::SetPointer(int16_t pointer) {
    // The pointer is set only when it differs, because UserControl_MouseMove comes through here on
    // nearly each movement.
    if (MousePointer() != pointer)
        SetMousePointer(pointer);
}

void UltoReport::SetBrowseCursor(int32_t id) {
    SetLibraryCursor(*this, id);
}

// --- the control's mouse events (twips) -------------------------------------------------------------

bool UltoReport::ActivePageAndRegion() {
    // Guards the calls that ask the document about the active page and region. The two index tests
    // come first, so RegionRecord is not asked about -1.
    return activePage_ >= 0 && activeRegion_ >= 0 && Pages().RegionRecord(activePage_, activeRegion_) &&
           Pages().Page_PageType(activePage_) == xRPTPageGridRegion;
}

// Returns the column whose right edge lies under X, or -1. Call it only after ActivePageAndRegion
// has returned true. The distance is measured after zooming, so the catch is equally wide at any
// zoom: a column at 1000 with width 800, zoom 1.5 and pagesLeft_ 300 has its edge at 3000 and is
// caught strictly between 2955 and 3045. Where columns are narrower than the catch, the lowest
// index wins.
int32_t UltoReport::CaughtColEdge(float X) {
    RPTPages& doc = Pages();
    const int32_t cols = doc.Region_ColsCount(activePage_, activeRegion_);
    for (int32_t i = 0; i < cols; ++i) {
        const float edge =
            (doc.ColLeft(activePage_, activeRegion_, i) + doc.ColWidth(activePage_, activeRegion_, i)) * zoom_ +
            pagesLeft_;
        if (std::fabs(X - edge) < EdgeCatch)
            return i;
    }
    return -1;
}

// The counterpart for a row's bottom edge. Rows are measured from the top of their own page, so
// the page's place, activePage_ pitches below firstPageTop_, is added first.
int32_t UltoReport::CaughtRowEdge(float Y) {
    RPTPages& doc = Pages();
    const float pageTop = firstPageTop_ + static_cast<float>(activePage_) * PagePitch();
    const int32_t rows = doc.Region_RowsCount(activePage_, activeRegion_);
    for (int32_t i = 0; i < rows; ++i) {
        const float edge =
            (doc.RowTop(activePage_, activeRegion_, i) + doc.RowHeight(activePage_, activeRegion_, i)) * zoom_ +
            pageTop;
        if (std::fabs(Y - edge) < EdgeCatch)
            return i;
    }
    return -1;
}

// Settles the tooltip and a running edit, raises the event, then lets the browse style, the two
// ruler bands and finally the cells take the press, in that order. The first one that takes it
// returns.
void UltoReport::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    if (toolTipShown_)
        HideCellToolTip();
    NotifyEdittingDone(false);
    if (hWnd())
        ::SetFocus(hWnd());
    // Kept because UserControl_DblClick gets no button of its own, and because KeyPressCore opens
    // an editor only if the last press was a left one.
    lastMouseButton_ = Button;
    mouseDownX_ = base::CLng(X);
    mouseDownY_ = base::CLng(Y);
    {
        // The handler receives copies, so whatever it writes into its arguments does not change
        // the Button, X and Y used below.
        int16_t b = Button, s = Shift;
        float x = X, y = Y;
        Events().MouseDown(b, s, x, y);
    }
    SuperScrollBars* bars = scrollBars_ && scrollBars_->CanBeUsed() ? scrollBars_.get() : nullptr;
    switch (pageBrowseStyle_) {
    case xPageBrowseHandMove:
        // With neither bar visible there is nothing to scroll, so no hand move starts and
        // handMoving_ stays as it was.
        if (Button == container::vbLeftButton && bars &&
            (bars->Visible(efsHorizontal) || bars->Visible(efsVertical))) {
            SetBrowseCursor(GrabbingHand);
            handMoving_ = true;
            if (bars->Visible(efsHorizontal)) {
                // The pointer and the bar value at the press are the fixed base from which
                // UserControl_MouseMove computes each new value.
                handStartX_ = base::CLng(X);
                handStartHValue_ = base::CLng(bars->Value(efsHorizontal));
            }
            if (bars->Visible(efsVertical)) {
                handStartY_ = base::CLng(Y);
                handStartVValue_ = base::CLng(bars->Value(efsVertical));
            }
        }
        return;
    case xPageBrowseMouseClickZoom:
        // The cursor announces what the release will do: at a zoom limit UserControl_MouseUp does
        // not zoom, so the plain magnifier is shown instead.
        if (Button == container::vbLeftButton && zoom_ < MaxZoom)
            SetBrowseCursor(ZoomIn);
        else if (Button == container::vbRightButton && zoom_ > MinZoom)
            SetBrowseCursor(ZoomOut);
        else
            SetBrowseCursor(Magnifier);
        return;
    default:
        break;
    }
    // A press in a ruler band ends here whether or not it catches an edge, so it cannot change the
    // selection.
    if (InHorzRulerBand(Y)) {
        if (!canDragRuler_ || Button != container::vbLeftButton || !ActivePageAndRegion())
            return;
        const int32_t i = CaughtColEdge(X);
        if (i < 0)
            return;
        RPTPages& doc = Pages();
        SetPointer(container::vbSizeWE);
        // The drag starts at the edge itself, not at the pointer, which may be up to 45 twips
        // beside it. The width computed on release therefore puts the edge where the pointer is
        // let go.
        colDragStartX_ = colDragLineX_ = base::CLng(
            (doc.ColLeft(activePage_, activeRegion_, i) + doc.ColWidth(activePage_, activeRegion_, i)) * zoom_ +
            pagesLeft_);
        HDC dc = hDC();
        // In XOR mode a line drawn a second time at the same place erases itself.
        // UserControl_MouseMove and UserControl_MouseUp draw without setting the mode again, and
        // the release puts R2_COPYPEN back.
        SetROP2(dc, R2_XORPEN);
        DrawColDragLine(dc, static_cast<float>(colDragLineX_), InnerHeight());
        colDragging_ = true;
        colDragIndex_ = i;
        return;
    }
    if (InVertRulerBand(X, Y)) {
        if (!canDragRuler_ || Button != container::vbLeftButton || !ActivePageAndRegion())
            return;
        const int32_t i = CaughtRowEdge(Y);
        if (i < 0)
            return;
        RPTPages& doc = Pages();
        SetPointer(container::vbSizeNS);
        // The same steps as for a column, except that the edge's position also needs the top of
        // the active page.
        const float pageTop = firstPageTop_ + static_cast<float>(activePage_) * PagePitch();
        rowDragStartY_ = rowDragLineY_ = base::CLng(
            (doc.RowTop(activePage_, activeRegion_, i) + doc.RowHeight(activePage_, activeRegion_, i)) * zoom_ +
            pageTop);
        HDC dc = hDC();
        SetROP2(dc, R2_XORPEN);
        DrawRowDragLine(dc, InnerWidth(), static_cast<float>(rowDragLineY_));
        rowDragging_ = true;
        rowDragIndex_ = i;
        return;
    }
    SelectAt(Button, X, Y);
}

// Makes the page, region and cell under a press the active ones. A left press begins a new
// selection; another button does so only over a different region or outside the present area.
// ActivePageSelected is raised in each of these cases, also when nothing changed.
void UltoReport::SelectAt(int16_t Button, float X, float Y) {
    RPTPages& doc = Pages();
    const int32_t page = HitTestPage(Y);
    activePage_ = page;
    const int32_t region = HitTestRegion(page, X, Y);
    // A coordinate that hits no row or no column gives -1 for that part alone, so row and col can
    // be valid independently of each other.
    auto cellUnder = [&](int32_t rg, int32_t& row, int32_t& col) {
        const Hit r = HitTestRow(page, rg, Y), c = HitTestCol(page, rg, X);
        row = r.found ? r.index : -1;
        col = c.found ? c.index : -1;
    };
    // A press beside the pages clears the active cells. The frame around them is the only thing
    // that can look different, so a redraw is needed only if it is drawn at all.
    if (page < 0) {
        activeFromRow_ = activeToRow_ = activeFromCol_ = activeToCol_ = -1;
        if (drawFocusRegion_)
            RedrawControl(false);
    } else if (Button == container::vbLeftButton || (region != -1 && region != activeRegion_)) {
        // A left press outside the regions stores -1 here, which leaves no region active. Other
        // buttons get here only with a region that was actually hit.
        activeRegion_ = region;
        activeFromRow_ = activeToRow_ = activeFromCol_ = activeToCol_ = -1;
        if (region >= 0 && doc.Page_PageType(page) == xRPTPageGridRegion) {
            int32_t row = -1, col = -1;
            cellUnder(region, row, col);
            SetActiveCorners(row, col, row, col);
            SetActiveArea(page, region, row, col, row, col);
        }
        RedrawControl(false);
    } else if (activeRegion_ >= 0 && doc.RegionRecord(page, activeRegion_)) {
        int32_t row = -1, col = -1;
        cellUnder(activeRegion_, row, col);
        // A right press inside the area keeps it whole. With rows 2 to 5 active, a press on row 3
        // in an active column changes nothing, while one on row 7 makes that single cell the area.
        if (!IsBetween(row, activeFromRow_, activeToRow_) || !IsBetween(col, activeFromCol_, activeToCol_)) {
            SetActiveCorners(row, col, row, col);
            SetActiveArea(page, activeRegion_, row, col, row, col);
            if (drawFocusRegion_)
                RedrawControl(false);
        }
    }
    // The region passed is the one under the pointer; it can be -1 while activeRegion_ still holds
    // the earlier region.
    Events().ActivePageSelected(activePage_, region);
}

void UltoReport::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    SuperScrollBars* bars = scrollBars_ && scrollBars_->CanBeUsed() ? scrollBars_.get() : nullptr;
    switch (pageBrowseStyle_) {
    case xPageBrowseHandMove:
        if (Button == container::vbLeftButton && handMoving_) {
            SetBrowseCursor(GrabbingHand);
            // The value is computed from the start of the move, not from the last position, so
            // rounding does not add up. With a start value of 500 and a press at 1200, a pointer
            // now at 1000 gives 700: the page follows the hand 200 twips to the left.
            if (bars && bars->Visible(efsHorizontal))
                bars->SetValue(efsHorizontal, static_cast<float>(handStartHValue_ + handStartX_) - X);
            if (bars && bars->Visible(efsVertical))
                bars->SetValue(efsVertical, static_cast<float>(handStartVValue_ + handStartY_) - Y);
        } else {
            SetBrowseCursor(OpenHand);
        }
        return;
    case xPageBrowseMouseClickZoom:
        SetBrowseCursor(Button == container::vbLeftButton    ? ZoomIn
                        : Button == container::vbRightButton ? ZoomOut
                                                             : Magnifier);
        return;
    default:
        break;
    }
    // A running drag is handled before the ruler bands are tested, so it goes on when the pointer
    // leaves the ruler.
    if (colDragging_ && Button == container::vbLeftButton) {
        SetPointer(container::vbSizeWE);
        HDC dc = hDC();
        // The first call erases the line at its old place and the second draws the new one. The
        // old position must still be in colDragLineX_ for the first call, or a stray line stays on
        // the screen.
        DrawColDragLine(dc, static_cast<float>(colDragLineX_), InnerHeight());
        colDragLineX_ = base::CLng(X);
        DrawColDragLine(dc, static_cast<float>(colDragLineX_), InnerHeight());
        return;
    }
    if (rowDragging_ && Button == container::vbLeftButton) {
        SetPointer(container::vbSizeNS);
        HDC dc = hDC();
        DrawRowDragLine(dc, InnerWidth(), static_cast<float>(rowDragLineY_));
        rowDragLineY_ = base::CLng(Y);
        DrawRowDragLine(dc, InnerWidth(), static_cast<float>(rowDragLineY_));
        return;
    }
    if (InHorzRulerBand(Y)) {
        // The same conditions as in UserControl_MouseDown, apart from the button, so the sizing
        // pointer appears exactly where a left press would catch an edge.
        const bool caught = canDragRuler_ && ActivePageAndRegion() && CaughtColEdge(X) >= 0;
        SetPointer(caught ? container::vbSizeWE : container::vbArrow);
        return;
    }
    if (InVertRulerBand(X, Y)) {
        const bool caught = canDragRuler_ && ActivePageAndRegion() && CaughtRowEdge(Y) >= 0;
        SetPointer(caught ? container::vbSizeNS : container::vbArrow);
        return;
    }
    RPTPages& doc = Pages();
    const int32_t page = HitTestPage(Y);
    const int32_t region = HitTestRegion(page, X, Y);
    if (page < 0 || region < 0) {
        SetPointer(container::vbArrow);
        return;
    }
    const float pageTop = firstPageTop_ + static_cast<float>(page) * PagePitch();
    const float left = doc.Region_Left(page, region) * zoom_ + pagesLeft_;
    const float top = doc.Region_Top(page, region) * zoom_ + pageTop;
    // The region's rectangle in twips of the control: page units times the zoom, plus the page's
    // origin. All four borders count as inside.
    const bool inside = left <= X && X <= left + doc.Region_Width(page, region) * zoom_ && top <= Y &&
                        Y <= top + doc.Region_Height(page, region) * zoom_;
    SetPointer(inside ? container::vbDefault : container::vbArrow);
    // The selection grows in the region that was pressed, not in the one now under the pointer,
    // which may belong to another page.
    if (Button == container::vbLeftButton && ActivePageAndRegion())
        ExtendSelectionTo(X, Y);
}

// Moves the free corner of the selection to the cell at X, Y while the corner where the press
// happened stays fixed. The caller has made sure that the active page and region exist and form a
// grid.
void UltoReport::ExtendSelectionTo(float X, float Y) {
    RPTPages& doc = Pages();
    const int32_t page = activePage_, region = activeRegion_;
    const int32_t rows = doc.Region_RowsCount(page, region), cols = doc.Region_ColsCount(page, region);
    if (rows < 1 || cols < 1)
        return;
    // Beyond the region the first or last row or column; on a grid line the
    // corner stays where it is.
    const float pageTop = firstPageTop_ + static_cast<float>(page) * PagePitch();
    const float top = doc.Region_Top(page, region) * zoom_ + pageTop;
    const float bottom = top + doc.Region_Height(page, region) * zoom_;
    const float left = doc.Region_Left(page, region) * zoom_ + pagesLeft_;
    const float right = left + doc.Region_Width(page, region) * zoom_;
    const Hit r = HitTestRow(page, region, Y), c = HitTestCol(page, region, X);
    // In a region of 10 rows reaching from 1000 to 4000, a Y of 900 gives row 0 and 4200 gives row
    // 9; a Y of 2500 that hits no row keeps the present one.
    const int32_t row = r.found ? r.index : Y <= top ? 0 : Y >= bottom ? rows - 1 : activeMouseUpRow_;
    const int32_t col = c.found ? c.index : X <= left ? 0 : X >= right ? cols - 1 : activeMouseUpCol_;
    // Movements within one cell stop here; otherwise each of them would repaint the whole control.
    if (row == activeMouseUpRow_ && col == activeMouseUpCol_)
        return;
    SetActiveCorners(activeMouseDownRow_, activeMouseDownCol_, row, col);
    SetActiveArea(page, region, activeMouseDownRow_, activeMouseDownCol_, row, col);
    if (drawFocusRegion_)
        RedrawControl(false);
}

// Finishes what the press began: a hand move, a zoom step or a ruler drag. The MouseUp event is
// raised only when none of these took the release.
void UltoReport::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    switch (pageBrowseStyle_) {
    case xPageBrowseHandMove:
        if (Button == container::vbLeftButton) {
            SetBrowseCursor(OpenHand);
            handMoving_ = false;
        }
        return;
    case xPageBrowseMouseClickZoom: {
        SetBrowseCursor(Magnifier);
        float zoom;
        // The limits are tested before the step is taken: a left click at 3.75 still goes to 4.0,
        // and the next one returns without a redraw.
        if (Button == container::vbLeftButton && zoom_ < MaxZoom)
            zoom = zoom_ + ZoomStep;
        else if (Button == container::vbRightButton && zoom_ > MinZoom)
            zoom = zoom_ - ZoomStep;
        else
            return;
        SetPageZoom(zoom, X, Y);
        // The pages have a new size on the screen, so the bars and their ranges must be worked out
        // again.
        RedrawControl(true);
        return;
    }
    default:
        break;
    }
    RPTPages& doc = Pages();
    if (colDragging_) {
        // Cleared before the checks below, so that a return without a change also ends the drag.
        colDragging_ = false;
        HDC dc = hDC();
        // Drawing the line once more erases it; this has to happen while the XOR mode is still
        // set.
        DrawColDragLine(dc, static_cast<float>(colDragLineX_), InnerHeight());
        SetROP2(dc, R2_COPYPEN);
        SetPointer(container::vbArrow);
        const float d = X - static_cast<float>(colDragStartX_);
        // A distance of 10 twips or less counts as a click on the edge and leaves the width alone.
        if (std::fabs(d) <= 10 || colDragIndex_ < 0 || !ActivePageAndRegion())
            return;
        // The distance is in zoomed twips, the width in page twips, hence the division. At zoom 2
        // a width of 1000 dragged by 300 becomes 1150; dragged by -2500 it would be -250 and is
        // held at 60.
        const float width = std::max(d / zoom_ + doc.ColWidth(activePage_, activeRegion_, colDragIndex_), 60.0f);
        doc.SetColWidth(activePage_, activeRegion_, colDragIndex_, width);
        // This flag makes PaintPageContent recompute the layout, so it must be set before the
        // redraw. The event follows last, when the new width has been stored.
        doc.SetPage_LayoutChanged(activePage_, true);
        RedrawControl(true);
        Events().EndHorzRulerDragging(colDragIndex_);
        return;
    }
    // The same sequence for a row, measured on Y from the row's bottom edge and with the same
    // smallest size of 60.
    if (rowDragging_) {
        rowDragging_ = false;
        HDC dc = hDC();
        DrawRowDragLine(dc, InnerWidth(), static_cast<float>(rowDragLineY_));
        SetROP2(dc, R2_COPYPEN);
        SetPointer(container::vbArrow);
        const float d = Y - static_cast<float>(rowDragStartY_);
        if (std::fabs(d) <= 10 || rowDragIndex_ < 0 || !ActivePageAndRegion())
            return;
        const float height =
            std::max(d / zoom_ + doc.RowHeight(activePage_, activeRegion_, rowDragIndex_), 60.0f);
        doc.SetRowHeight(activePage_, activeRegion_, rowDragIndex_, height);
        doc.SetPage_LayoutChanged(activePage_, true);
        RedrawControl(true);
        Events().EndVertRulerDragging(rowDragIndex_);
        return;
    }
    mouseUpX_ = base::CLng(X);
    mouseUpY_ = base::CLng(Y);
    int16_t b = Button, s = Shift;
    float x = X, y = Y;
    Events().MouseUp(b, s, x, y);
}

// Opens an editor on the first active cell. The DblClick event is raised only if no editor was
// opened: the control is not editable, the button was not the left one, no cells are active or
// BeginCellEdit returned false.
void UltoReport::UserControl_DblClick() {
    try {
        if (pageBrowseStyle_ == xPageBrowseHandMove || pageBrowseStyle_ == xPageBrowseMouseClickZoom)
            return;
        bool started = false;
        if (editable_ && lastMouseButton_ == container::vbLeftButton && HaveActiveCells())
            started = BeginCellEdit(activePage_, activeRegion_, activeFromRow_, activeFromCol_, u"", false);
        if (!started)
            Events().DblClick(lastMouseButton_);
    } catch (const base::ErrorInfo& e) {
        // An ErrorInfo is shown with its own number and source; any other standard exception is
        // shown with the fixed number 5.
        ShowError(u"部件发生异常！", u"Errer Code:UserControl_DblClick", e.Number(), e.Description(), e.Source());
    } catch (const std::exception& e) {
        ShowError(u"部件发生异常！", u"Errer Code:UserControl_DblClick", 5, base::Utf8ToUtf16(e.what()),
                  u"UltoReport");
    }
}

// --- keys -----------------------------------------------------------------------------------------------

void UltoReport::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    // KeyDownCore takes its arguments by value, so the caller's KeyCode and Shift come back
    // unchanged. The scroll bars' key events enter through the same core.
    base::IgnoreFailure([&] { KeyDownCore(KeyCode, Shift); });
}

void UltoReport::UserControl_KeyPress(int16_t& KeyAscii) {
    base::IgnoreFailure([&] { KeyPressCore(KeyAscii); });
}

// The paging keys, Home and End scroll in all browse styles. Arrows scroll in the hand and zoom
// styles and move the active area in the others, while Delete and paste also require an editable
// control.
void UltoReport::KeyDownCore(int16_t KeyCode, int16_t Shift) {
    const bool normal = pageBrowseStyle_ != xPageBrowseHandMove && pageBrowseStyle_ != xPageBrowseMouseClickZoom;
    RPTPages& doc = Pages();
    switch (KeyCode) {
    case KeyPageUp:
        ScrollPageUp();
        return;
    case KeyPageDown:
        ScrollPageDn();
        return;
    case KeyEnd:
        ScrollEnd();
        return;
    case KeyHome:
        ScrollHome();
        return;
    case KeyLeft:
    case KeyUp:
    case KeyRight:
    case KeyDown:
        if (!normal) {
            const EFSScrollBarConstants bar =
                KeyCode == KeyLeft || KeyCode == KeyRight ? efsHorizontal : efsVertical;
            // One small change per key press, towards lower values for Left and Up. A direction
            // whose bar is hidden ignores the key.
            if (scrollBars_ && scrollBars_->CanBeUsed() && scrollBars_->Visible(bar)) {
                const float sign = KeyCode == KeyLeft || KeyCode == KeyUp ? -1.0f : 1.0f;
                scrollBars_->SetValue(
                    bar, scrollBars_->Value(bar) + sign * static_cast<float>(scrollBars_->SmallChange(bar)));
            }
        } else if (HaveActiveCells()) {
            // Only Shift by itself extends the area; with Ctrl+Shift an arrow moves it as if no
            // key were held.
            MoveActiveArea(KeyCode, Shift == ShiftAlone);
            RedrawControl(false);
        }
        return;
    case KeyDelete: {
        if (!normal || !editable_ || !HaveActiveCells())
            return;
        // The handler is asked once for the whole area and before any cell changes, so a cancel
        // leaves all texts in place.
        bool cancel = false;
        Events().ClearText(activePage_, activeRegion_, doc.Region_Key(activePage_, activeRegion_), activeFromRow_,
                           activeFromCol_, activeToRow_, activeToCol_, cancel);
        if (cancel)
            return;
        // Both ends are included, so rows 2 to 4 clear three rows. The loops need the from values
        // not to exceed the to values.
        for (int32_t r = activeFromRow_; r <= activeToRow_; ++r)
            for (int32_t c = activeFromCol_; c <= activeToCol_; ++c)
                doc.SetText(activePage_, activeRegion_, r, c, u"");
        RedrawControl(false);
        return;
    }
    case KeyC:
        // Only the first cell of the area is copied. This works in the browse styles and without
        // editing too, and an empty cell leaves the clipboard as it was.
        if (Shift == CtrlAlone && HaveActiveCells()) {
            const std::u16string text = doc.Text(activePage_, activeRegion_, activeFromRow_, activeFromCol_);
            if (!text.empty()) {
                auto clipboard = mdlDeclare::GetClipboardObject();
                clipboard->Clear();
                clipboard->SetText(text);
            }
        }
        return;
    case KeyV:
        // Pasted text goes into an editor on the first active cell, as a typed character does, and
        // is not spread over the area.
        if (Shift == CtrlAlone && normal && editable_ && HaveActiveCells()) {
            const std::u16string text = mdlDeclare::GetClipboardObject()->GetText();
            if (!text.empty())
                BeginCellEdit(activePage_, activeRegion_, activeFromRow_, activeFromCol_, text, true);
        }
        return;
    default:
        return;
    }
}

// Moves or extends the active area by one cell, and leaves it unchanged when it already touches
// that side of the region. It expects from values no greater than the to values, and active cells
// that exist.
void UltoReport::MoveActiveArea(int16_t KeyCode, bool extend) {
    RPTPages& doc = Pages();
    const int32_t rows = doc.Region_RowsCount(activePage_, activeRegion_);
    const int32_t cols = doc.Region_ColsCount(activePage_, activeRegion_);
    const int32_t fr = activeFromRow_, fc = activeFromCol_, tr = activeToRow_, tc = activeToCol_;
    // Anchor and corner; with Shift the area grows on the arrow's side.
    struct Corners {
        int32_t r0, c0, r1, c1;
    } a{};
    switch (KeyCode) {
    case KeyDown:
        if (tr >= rows - 1)
            return;
        // With rows 2 to 4 and columns 1 to 3 active, Down alone selects the single cell at row 5,
        // column 1; with Shift the area becomes rows 2 to 5 with its columns kept.
        a = extend ? Corners{fr, fc, tr + 1, tc} : Corners{tr + 1, fc, tr + 1, fc};
        break;
    case KeyUp:
        if (fr <= 0)
            return;
        a = extend ? Corners{fr - 1, fc, tr, tc} : Corners{fr - 1, fc, fr - 1, fc};
        break;
    case KeyRight:
        if (tc >= cols - 1)
            return;
        a = extend ? Corners{fr, fc, tr, tc + 1} : Corners{fr, tc + 1, fr, tc + 1};
        break;
    case KeyLeft:
        if (fc <= 0)
            return;
        a = extend ? Corners{fr, fc - 1, tr, tc} : Corners{fr, fc - 1, fr, fc - 1};
        break;
    default:
        return;
    }
    SetActiveCorners(a.r0, a.c0, a.r1, a.c1);
    SetActiveArea(activePage_, activeRegion_, a.r0, a.c0, a.r1, a.c1);
}

// Handles a typed character from the keyboard, the hook object's input method or a scroll bar.
// Enter moves down; printable characters open an editor.
void UltoReport::KeyPressCore(int16_t KeyAscii) {
    if (!HaveActiveCells())
        return;
    const bool normal = pageBrowseStyle_ != xPageBrowseHandMove && pageBrowseStyle_ != xPageBrowseMouseClickZoom;
    if (!normal)
        return;
    // Enter goes to the cell below the area, in its first column, and does not need an editable
    // control. On the last row it does nothing.
    if (KeyAscii == 13) {
        if (activeToRow_ < Pages().Region_RowsCount(activePage_, activeRegion_) - 1) {
            const int32_t row = activeToRow_ + 1, col = activeFromCol_;
            SetActiveCorners(row, col, row, col);
            SetActiveArea(activePage_, activeRegion_, row, col, row, col);
            RedrawControl(false);
        }
        return;
    }
    // Codes 32 to 126 are the printable ASCII characters; control codes such as Backspace or
    // Escape open no editor.
    if (KeyAscii < 32 || KeyAscii > 126 || !editable_ || lastMouseButton_ != container::vbLeftButton)
        return;
    // A space opens the editor in the way a double click does. Other characters are handed over as
    // the text, with the same last argument as a paste.
    if (KeyAscii == 32)
        BeginCellEdit(activePage_, activeRegion_, activeFromRow_, activeFromCol_, u"", false);
    else
        BeginCellEdit(activePage_, activeRegion_, activeFromRow_, activeFromCol_,
                      std::u16string(1, static_cast<char16_t>(KeyAscii)), true);
}

// --- the hook object's and the bars' events ---------------------------------------------------------------

void UltoReport::ConnectInput() {
    // The hook object's handlers are assigned and replace earlier ones, while those of the bars
    // are added to connections_; a second call would make each bar event run twice. The handlers
    // hold this, so none may fire after the control is gone.
    if (m_cMT) {
        m_cMT->ImeStartCompositionEx = [this](int16_t key) {
            base::IgnoreFailure([&] { KeyPressCore(key); });
        };
        m_cMT->MouseHover = [this](int16_t& button, int16_t& shift, float& x, float& y) {
            if (!displayToolTipWindow_ || toolTipShown_ || button != 0 || shift != 0)
                return;
            base::IgnoreFailure([&] { HoverAt(x, y); });
        };
        m_cMT->MouseMove = [this](int16_t&, int16_t&, float& x, float& y) {
            // The cell rectangle is in client pixels like the hook's positions, so no conversion
            // is needed. PtInRect leaves out the right and bottom borders.
            const POINT p{base::CLng(x), base::CLng(y)};
            if (toolTipShown_ && !PtInRect(&toolTipCellRect_, p))
                HideCellToolTip();
        };
        m_cMT->MouseLeave = [this] {
            if (toolTipShown_)
                HideCellToolTip();
        };
        m_cMT->MouseWheel = [this](int32_t lines) {
            NotifyEdittingDone(false);
            if (!scrollBars_ || !scrollBars_->CanBeUsed())
                return;
            // The vertical bar has priority, and the horizontal one is used only while the
            // vertical is hidden. With a value of 400, a small change of 20 and -3 lines, the new
            // value is 340.
            for (EFSScrollBarConstants bar : {efsVertical, efsHorizontal})
                if (scrollBars_->Visible(bar)) {
                    scrollBars_->SetValue(bar, scrollBars_->Value(bar) + static_cast<float>(lines) *
                                                                         static_cast<float>(scrollBars_->SmallChange(bar)));
                    return;
                }
        };
    }
    if (!scrollBars_)
        return;
    // Both events share one handler, so the pages already move while the thumb is being dragged.
    auto moved = [this](EFSScrollBarConstants& bar, float& value) { OnBarScroll(bar, value); };
    connections_.push_back(scrollBars_->Scroll.Connect(moved));
    connections_.push_back(scrollBars_->ThumbMove.Connect(moved));
    connections_.push_back(scrollBars_->ScrollMaxArrowClick.Connect([this](EFSScrollBarConstants& bar) {
        scrollBars_->SetValue(bar, static_cast<float>(scrollBars_->Max(bar)));
    }));
    connections_.push_back(scrollBars_->ScrollMinArrowClick.Connect(
        [this](EFSScrollBarConstants& bar) { scrollBars_->SetValue(bar, 0); }));
    // A key typed on a bar: the scrolling keys as on the control, any other
    // key code as a typed character.
    connections_.push_back(
        scrollBars_->KeyDown.Connect([this](EFSScrollBarConstants&, int16_t& keyCode, int16_t& shift) {
            const int16_t key = keyCode, sh = shift;
            if (key >= KeyPageUp && key <= KeyDown)
                base::IgnoreFailure([&] { KeyDownCore(key, sh); });
            else
                base::IgnoreFailure([&] { KeyPressCore(key); });
        }));
    connections_.push_back(scrollBars_->ImeStartCompositionEx.Connect([this](int16_t& keyCode) {
        const int16_t key = keyCode;
        base::IgnoreFailure([&] { KeyPressCore(key); });
    }));
    connections_.push_back(
        scrollBars_->MouseEnter.Connect([this](EFSScrollBarConstants&) { SetPointer(container::vbArrow); }));
}

// Moves the pages to a bar's new value. The edit and the tooltip are ended first, since they
// belong to a cell that is about to move.
void UltoReport::OnBarScroll(EFSScrollBarConstants bar, float value) {
    NotifyEdittingDone(false);
    if (toolTipShown_)
        HideCellToolTip();
    // These formulas must agree with scrollX and scrollY in UpdateScrollBars, or the pages would
    // jump at the next recalculation. At value 0 the first page starts one PageSpacing below the
    // ruler.
    if (bar == efsVertical)
        firstPageTop_ = rulerOffsetY_ + PageSpacing - value;
    else
        pagesLeft_ = PageSpacing + rulerOffsetX_ - value;
    RedrawControl(false);
}

void UltoReport::HoverAt(float X, float Y) {
    // The hit tests work in twips. At 96 dpi there are 15 twips to a pixel, so pixel 100 becomes
    // 1500.
    const float tx = X / pixelsPerTwipX_, ty = Y / pixelsPerTwipY_;
    const int32_t page = HitTestPage(ty);
    if (page < 0)
        return;
    const int32_t region = HitTestRegion(page, tx, ty);
    if (region < 0 || Pages().Page_PageType(page) != xRPTPageGridRegion)
        return;
    const Hit row = HitTestRow(page, region, ty), col = HitTestCol(page, region, tx);
    if (!row.found || !col.found)
        return;
    const int32_t px = base::CLng(X), py = base::CLng(Y);
    // The sources are tried in a fixed order: the cell's own tip, then the event's handler, then
    // the full text of a cell that is cut off.
    const std::u16string tip = Pages().ToolTipText(page, region, row.index, col.index);
    if (!tip.empty()) {
        ShowToolTipText(0, 0, 0, 0, px, py, u"", tip, u"", 0);
        return;
    }
    Events().MouseHoverOnCell(page, container::Variant(region), row.index, col.index);
    // The handler may have shown a tooltip of its own, which the clipped text must not replace.
    if (toolTipShown_)
        return;
    std::u16string text;
    if (IsCellTextClipped(page, region, row.index, col.index, text))
        ShowToolTipText(0, 0, 0, 0, px, py, u"", text, u"", 0);
}

} // namespace tavorin
