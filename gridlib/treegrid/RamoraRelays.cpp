// The relays of the main scroll bars and the sheet tabs: a scroll or thumb
// move scrolls the main region, moves an open editor and repaints; the arrows
// to the start and the end jump there; keys typed on a bar reach the
// control's key handling; mouse, splitter and tab events become the
// control's events. Also the container's focus events.
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"

namespace tavorin {

namespace {

constexpr int16_t PointerSizeWE = container::vbSizeWE;

// True for the codes that the KeyDown relay treats as commands: 37 to 40, 114, 115, 118 and 119.
// For example, 38 goes to UserControl_KeyDown, while 65 is false here and goes on to
// UserControl_KeyPress.
bool GoesToKeyDown(int16_t KeyCode) {
    return (KeyCode >= 37 && KeyCode <= 40) || KeyCode == 114 || KeyCode == 115 || KeyCode == 118 ||
           KeyCode == 119;
}

} // namespace

// Clearing the list first means that a second call replaces the relays instead of doubling them.
// With either bar missing the list stays empty. The lambdas hold a bare this pointer, so the
// connections must not outlive the control.
void Ramora::ConnectScrollBarRelays() {
    mainBars_.Relays.clear();
    if (!mainBars_.Pair || !mainBars_.Horz)
        return;
    SuperScrollBars& bars = *mainBars_.Pair;
    SuperScrollBar& horz = *mainBars_.Horz;
    auto add = [this](container::Connection c) { mainBars_.Relays.push_back(std::move(c)); };

    // Scroll and ThumbMove share one handler, so the region already follows while the thumb is
    // being dragged.
    add(bars.Scroll.Connect([this](EFSScrollBarConstants& eBar, float& lValue) { OnMainBarScroll(eBar, lValue); }));
    add(bars.ThumbMove.Connect(
        [this](EFSScrollBarConstants& eBar, float& lValue) { OnMainBarScroll(eBar, lValue); }));
    add(bars.ScrollToEnd.Connect([this](EFSScrollBarConstants& eBar) { ScrollToEnd(eBar); }));
    add(bars.ScrollMinArrowClick.Connect([this](EFSScrollBarConstants& eBar) { OnMainBarMinArrow(eBar); }));
    add(bars.ScrollMaxArrowClick.Connect([this](EFSScrollBarConstants& eBar) { OnMainBarMaxArrow(eBar); }));
    add(bars.MouseDown.Connect([this](EFSScrollBarConstants& eBar, int16_t& Button, int16_t& Shift, float& X,
                                      float& Y) { ScrollBarMouseDown(eBar, Button, Shift, X, Y); }));
    add(bars.MouseMove.Connect([this](EFSScrollBarConstants& eBar, int16_t& Button, int16_t& Shift, float& X,
                                      float& Y) { ScrollBarMouseMove(eBar, Button, Shift, X, Y); }));
    add(bars.MouseUp.Connect(
        [this](EFSScrollBarConstants& eBar, int16_t& Button, int16_t& Shift, float& X, float& Y) {
            // The focus goes to the control's own window before ScrollBarMouseUp runs, so that a
            // focus change made during that call is not undone here.
            if (HWND w = hWnd())
                ::SetFocus(w);
            ScrollBarMouseUp(eBar, Button, Shift, X, Y);
        }));
    add(bars.KeyDown.Connect([this](EFSScrollBarConstants&, int16_t& KeyCode, int16_t& Shift) {
        if (GoesToKeyDown(KeyCode)) {
            UserControl_KeyDown(KeyCode, Shift);
        } else {
            // The key code is handed on as the typed character.
            int16_t KeyAscii = KeyCode;
            // A local is passed here, so nothing done to the character reaches the bar's KeyCode.
            // On the other branch KeyCode itself is handed over.
            UserControl_KeyPress(KeyAscii);
        }
    }));
    add(bars.KeyUp.Connect(
        [this](EFSScrollBarConstants&, int16_t& KeyCode, int16_t& Shift) { UserControl_KeyUp(KeyCode, Shift); }));
    add(bars.MouseEnter.Connect([this](EFSScrollBarConstants&) {
        // A nested-region resize cannot go on over a bar; the bar shows its own pointer.
        regionDrag_.Resizing = false;
        // Emptied together with the flag, so that no region stays named as the one being resized.
        regionDrag_.ResizeRegion = StoreRef();
        SetMousePointer(container::vbDefault);
    }));
    add(bars.ImeStartCompositionEx.Connect([this](int16_t& KeyCode) { HookImeStartComposition(KeyCode); }));

    add(horz.MouseLeave.Connect([] { container::Screen.SetMousePointer(container::vbDefault); }));
    add(horz.MouseOnSplitter.Connect(
        [this](bool IsOnSplitter, int16_t& Button, float& X) { OnTabSplitter(IsOnSplitter, Button, X); }));
    // Shared by press and move. It takes the four arguments only to fit those events and reads
    // none of them. A tip must be gone before OnMouseHoverOnTab will show the next one.
    auto dropTip = [this](int16_t&, int16_t&, float&, float&) {
        if (props_.TabStyle && hover_.TipWindow)
            CloseToolTip();
    };
    add(horz.MouseDown.Connect(dropTip));
    add(horz.MouseMove.Connect(dropTip));
    add(horz.MouseHoverOnTab.Connect(
        [this](int32_t lTabIndex, int32_t X, int32_t) { OnMouseHoverOnTab(lTabIndex, X); }));
    add(horz.RightMouseUpOnTabRegion.Connect([this](int32_t lSelectedTabIndex) {
        // The tip goes first, so that it does not stay on top of whatever the host opens for the
        // click.
        if (props_.TabStyle && hover_.TipWindow)
            CloseToolTip();
        RightMouseUpOnTabRegion(lSelectedTabIndex);
    }));
    add(horz.TabDblClick.Connect(
        [this](int16_t& Button, int32_t lSelectedTabIndex) { TabDblClick(Button, lSelectedTabIndex); }));
    add(horz.BeforeTabSelect.Connect([this](int32_t lTabIndex) { BeforeTabSelect(lTabIndex); }));
    add(horz.TabSelect.Connect([this](int32_t lTabIndex) { TabSelect(lTabIndex); }));
    add(horz.TabStartIndexChanged.Connect([this](int32_t lStartIndex) { TabStartIndexChanged(lStartIndex); }));
}

// The order matters: the region takes the new value, the editor is moved, the control is
// repainted, and ScrollVert or ScrollHorz comes last, when everything already stands at the new
// place. An eBar that names neither bar closes the tip and changes nothing else.
void Ramora::OnMainBarScroll(EFSScrollBarConstants& eBar, float& lValue) {
    CloseToolTip();
    const int32_t value = base::CLng(lValue);
    if (eBar == efsVertical)
        mainNodes_->SetScrollY(value);
    else if (eBar == efsHorizontal)
        mainNodes_->SetScrollX(value);
    else
        return;
    // Needs the scroll value set above, and comes before the repaint so that editor and cells move
    // together.
    MoveVisibleEditorWithScroll();
    DrawAllNodesObjects(false, false);
    if (eBar == efsVertical)
        ScrollVert(mainNodes_.get(), value);
    else
        ScrollHorz(mainNodes_.get(), value);
}

// Any eBar other than efsHorizontal counts as vertical. It is tested after
// BeforeScrollMinArrowClick has received it, so the value it holds after that call decides which
// way to jump.
void Ramora::OnMainBarMinArrow(EFSScrollBarConstants& eBar) {
    container::Screen.SetMousePointer(container::vbHourglass);
    BeforeScrollMinArrowClick(eBar);
    if (eBar != efsHorizontal) {
        // Set without the Scroll event, because that event would run OnMainBarScroll and bring a
        // second repaint and a second ScrollVert for the same jump.
        mainBars_.Pair->Value_NoRaiseScrollEvent(efsVertical, 0);
        mainNodes_->SetScrollY(0);
        ScrollVert(mainNodes_.get(), 0);
    } else {
        mainBars_.Pair->Value_NoRaiseScrollEvent(efsHorizontal, 0);
        mainNodes_->SetScrollX(0);
        ScrollHorz(mainNodes_.get(), 0);
    }
    // One repaint serves both branches. It follows ScrollVert or ScrollHorz, so that changes made
    // during those calls show in the same redraw.
    DrawAllNodesObjects(false, false);
    container::Screen.SetMousePointer(container::vbDefault);
}

void Ramora::OnMainBarMaxArrow(EFSScrollBarConstants& eBar) {
    container::Screen.SetMousePointer(container::vbHourglass);
    BeforeScrollMaxArrowClick(eBar);
    if (eBar != efsHorizontal) {
        // Read only after BeforeScrollMaxArrowClick, so that a range changed during that call is
        // the one jumped to.
        const int32_t m = mainNodes_->ScrollMaxY();
        mainBars_.Pair->Value_NoRaiseScrollEvent(efsVertical, static_cast<float>(m));
        mainNodes_->SetScrollY(m);
        ScrollVert(mainNodes_.get(), m);
        // The bar is put at m a second time, so that it ends there even if ScrollVert moved it.
        mainBars_.Pair->Value_NoEventsRaised(efsVertical, static_cast<float>(m));
    } else {
        const int32_t m = mainNodes_->ScrollMaxX();
        mainBars_.Pair->Value_NoRaiseScrollEvent(efsHorizontal, static_cast<float>(m));
        mainNodes_->SetScrollX(m);
        ScrollHorz(mainNodes_.get(), m);
        mainBars_.Pair->Value_NoEventsRaised(efsHorizontal, static_cast<float>(m));
    }
    DrawAllNodesObjects(false, false);
    container::Screen.SetMousePointer(container::vbDefault);
}

// The pointer shape is set on every call, but the tab area is resized only while the pointer is on
// the splitter with button 1 alone reported.
void Ramora::OnTabSplitter(bool IsOnSplitter, int16_t Button, float X) {
    container::Screen.SetMousePointer(IsOnSplitter ? PointerSizeWE : container::vbDefault);
    if (!IsOnSplitter || Button != 1 || !mainBars_.Horz)
        return;
    mainBars_.Horz->SetTabsAreaLength(base::CLng(X));
    mainBars_.Horz->Refresh();
    // Reports the length read back from the bar rather than X, so the event carries what the bar
    // really holds.
    TabsAreaLengthChange(mainBars_.Horz->TabsAreaLength());
}

// Looks for a tip in three steps: the tab's own tip text, then whatever MouseHoveOnTab decides,
// then the tab's title if it does not fit on the tab. While a tip is showing it does nothing, so
// the tip is not rebuilt on each hover.
void Ramora::OnMouseHoverOnTab(int32_t lTabIndex, int32_t X) {
    if (!props_.TabStyle || hover_.TipShowing || !mainBars_.Horz)
        return;
    SuperScrollBar& bar = *mainBars_.Horz;
    // The tip's lower right corner goes above the bar, over the hovered tab.
    const int32_t x = base::CLng(static_cast<double>(GetSizeXByPixels(vars_.HorzScrollLeftMargin)) + X + 1);
    // The sum is in pixels: factorY_ turns twips into pixels. With an inner height of 6000 twips,
    // a factor of 1/15, a bar of 17 pixels and 300 twips of margin and bottom area, y is 400 - 17
    // - 20 = 363.
    double y = InnerHeight() * factorY_ - bar.Height() -
               GetSizeYByPixels(vars_.VertScrollBottomMargin + GetBottomNodesAreaHeight());
    // In mode 1 the visible simplified area lifts the tip further, by its own size and one row.
    if (props_.SimplifiedSubNodesMode == 1 && SimplifiedSubNodes() && props_.SimplifiedSubNodesVisible)
        y -= static_cast<double>(RowHeight() + vars_.SimplifiedSubNodesSize) * factorY_;
    RECT trigger{};
    bar.GetTabRect(lTabIndex, trigger.left, trigger.top, trigger.right, trigger.bottom);
    // ShowToolTips gets the tab's rectangle in screen coordinates. Both corners are converted from
    // the bar's client area; without a window the rectangle stays as GetTabRect gave it.
    if (HWND h = bar.hWnd()) {
        POINT corners[2] = {{trigger.left, trigger.top}, {trigger.right, trigger.bottom}};
        ClientToScreen(h, &corners[0]);
        ClientToScreen(h, &corners[1]);
        trigger = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    auto show = [&](const Str& title, const Str& text, int32_t atX, int32_t atY) {
        ShowToolTips(trigger.left, trigger.top, trigger.right, trigger.bottom, atX, atY,
                     xToolTipsStyleConstants::xToolTipsStyleText, title, text, u"", container::Variant(int32_t{0}),
                     props_.ToolTipsWindowMaxWidth, false, 0, true, false, true);
    };
    const Str tip = bar.TabToolTipText(lTabIndex);
    if (!tip.empty()) {
        show(bar.TabTitle(lTabIndex), tip, x, base::CLng(y));
        return;
    }
    // These are starting values that MouseHoveOnTab may change: a moved point is used for the
    // title tip below, and a flag set to true suppresses that tip.
    int32_t XByPixels = x, YByPixels = base::CLng(y);
    bool bShowToolTipWindow = false;
    MouseHoveOnTab(bar.TabKey(lTabIndex), lTabIndex, XByPixels, YByPixels, bShowToolTipWindow);
    if (!bShowToolTipWindow && !bar.TabTitleFits(lTabIndex))
        show(u"", bar.TabTitle(lTabIndex), XByPixels, YByPixels);
}

void Ramora::UserControl_EnterFocus() {
    EnterFocus();
}

void Ramora::UserControl_ExitFocus() {
    CloseToolTip();
    // The border is repainted before ExitFocus is raised, and only when both properties are set.
    if (props_.TwinklingBorder && props_.MaximizedToParent)
        DrawAllNodesObjects(false, true);
    ExitFocus();
}

} // namespace tavorin
