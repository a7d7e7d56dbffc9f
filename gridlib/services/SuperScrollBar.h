// SuperScrollBar: the grid library's own scroll-bar window, with the sheet
// tabs its horizontal form can carry.
//
// A bar owns one child window of its host (the platform's owner-drawn
// "BUTTON"), one ScrollBarState (mdlScroll) and the mouse, keyboard and timer
// handling that turns clicks, drags and the wheel into a value and events. The
// window's messages reach the bar through a cHookClass; a press on an arrow or
// the track repeats on a window timer (mdlTimer) until the button goes up, and
// a press or thumb drag is watched through the thread mouse hook
// (mScrollMouseHook), so that it follows the pointer outside the bar and ends
// at a click elsewhere. The bar never changes its own value for the wheel, the
// jump buttons or keys: it reports them and the host decides.
//
// Hosts do not make bars themselves: SuperScrollBars makes a pair and hands the
// horizontal one to the tree-grid for its sheet tabs. A bar is shared-owned
// (Make), so that the timer and the mouse hook reach it through weak links; it
// deletes its window when it ends.
//
// Sheet tabs. With WithTabStyle the bar keeps a tab area from x 0 to
// TabsAreaLength at its left end, with four navigation buttons (unless
// HideTabNavigateHolder), a row of overlapping tabs from StartTabIndex on and a
// splitter grip at its right end; the scroll bar fills the rest. With
// ScrollIsNotNeeded as well the tabs take the whole bar. Tabs are numbered from
// 1; a click on a tab other than the selected one selects it and raises
// BeforeTabSelect and TabSelect (no MouseDown). Only the click raises events:
// the members that add, delete or select tabs change state and never repaint.
//
// Sections: construction and window; value and range; look and layout; the
// sheet tabs; events; library-internal members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gridlib/services/ThreadMouseHooks.h"
#include "gridlib/services/mdlScroll.h"
#include "platform/container/Event.h"
#include "platform/user/User.h"

namespace container {
class StdFont;
}

namespace tavorin {

class cHookClass;

// One sheet tab.
struct SheetTab {
    std::u16string Key; // compared without regard to case
    std::u16string Title;
    std::u16string ToolTipText;
    // Set by the last paint: false when the tab was cut to the largest width.
    bool TitleFits = false;
    std::u16string Parameter;
    std::u16string TagString;
    std::u16string TagLong; // a number, kept as its decimal text
    // Where the caption was drawn at the last paint (bar client pixels).
    RECT TitleRect{};
    std::u16string PostNote; // drawn right after the title
};

// Final: made only by Make() and destroyed as itself, so its destructor need not
// be virtual for the hook client interface it implements.
class SuperScrollBar final : public std::enable_shared_from_this<SuperScrollBar>, public ScrollMouseHookClient {
    struct Key {};

public:
    static std::shared_ptr<SuperScrollBar> Make();
    explicit SuperScrollBar(Key);
    ~SuperScrollBar();
    SuperScrollBar(const SuperScrollBar&) = delete;
    SuperScrollBar& operator=(const SuperScrollBar&) = delete;

    // --- construction and window -----------------------------------------------------------
    // Makes the hidden bar window (at 0, 0, 88 pixels long and ScrollSize
    // thick) on `parent`, links it to this bar and hooks its messages.
    void Create(HWND parent, bool bVertOriention);
    // Stops the repeat, unhooks and destroys the window; a second call finds
    // nothing to do. Also run when the bar ends.
    void Delete();
    HWND hWnd() const { return hwnd_; }
    bool Visible() const { return visible_; }
    // Shows (normal show) or hides the window when the flag changes.
    void SetVisible(bool value);
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Moves the window (the platform repaints it); no new layout.
    void SetLeft(int32_t value);
    void SetTop(int32_t value);
    // The thickness direction (a vertical bar's width, a horizontal bar's
    // height) is always ScrollSize; the bar is laid out and repainted.
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    void Move(int32_t mm_Left, int32_t mm_Top, int32_t mm_Width, int32_t mm_Height);
    // Recomputes the bounds, lays out and repaints.
    void Refresh();

    // --- value and range ---------------------------------------------------------------------
    float Max() const;
    // A new Max re-arms ScrollToEnd; below 1 it becomes 1, and a Value above it
    // is lowered to it. No event.
    void SetMax(float value);
    float Value() const { return bar_.Value; }
    // Clamps to 0 .. Max, repaints and raises Scroll (also when unchanged);
    // reaching Max raises ScrollToEnd once per Max.
    void SetValue(float value);
    float SmallChange() const { return bar_.SmallChange; }
    void SetSmallChange(float value) { bar_.SmallChange = value; }

    // --- look and layout -----------------------------------------------------------------------
    bool WithTabStyle() const { return withTabStyle_; }
    void SetWithTabStyle(bool value) { withTabStyle_ = value; }
    bool HideTabNavigateHolder() const { return hideTabNavigateHolder_; }
    void SetHideTabNavigateHolder(bool value) { hideTabNavigateHolder_ = value; }
    int32_t TabsLeftOffsetX() const { return tabsLeftOffsetX_; }
    void SetTabsLeftOffsetX(int32_t value) { tabsLeftOffsetX_ = value; }
    bool TabsDisable() const { return tabsDisable_; }
    void SetTabsDisable(bool value) { tabsDisable_ = value; }
    // The thumb is drawn only while the mouse is over the bar or pressing it.
    bool AutoHideScrollThumb() const { return autoHideScrollThumb_; }
    void SetAutoHideScrollThumb(bool value) { autoHideScrollThumb_ = value; }
    // The left button went down on the splitter grip and is still down.
    bool IsMovingSplitter() const { return isMovingSplitter_; }
    void SetIsMovingSplitter(bool value) { isMovingSplitter_ = value; }
    // Insets of the drawn bar inside the window: stored, bounds recomputed and
    // laid out (no repaint).
    int32_t OffsetX1() const { return bar_.OffsetX1; }
    int32_t OffsetY1() const { return bar_.OffsetY1; }
    int32_t OffsetX2() const { return bar_.OffsetX2; }
    int32_t OffsetY2() const { return bar_.OffsetY2; }
    void SetOffsetX1(int32_t value) { SetOffset(bar_.OffsetX1, value); }
    void SetOffsetY1(int32_t value) { SetOffset(bar_.OffsetY1, value); }
    void SetOffsetX2(int32_t value) { SetOffset(bar_.OffsetX2, value); }
    void SetOffsetY2(int32_t value) { SetOffset(bar_.OffsetY2, value); }
    // Off: the bar reports the wheel (see MouseWheel).
    bool RefuseMouseWheelMsg() const { return bar_.RefuseMouseWheelMsg; }
    void SetRefuseMouseWheelMsg(bool value) { bar_.RefuseMouseWheelMsg = value; }
    // Both lay out and repaint.
    bool HaveSpouse() const { return bar_.HaveSpouse; }
    void SetHaveSpouse(bool value);
    bool ShowMinMaxArrow() const { return bar_.ShowMinMaxArrow; }
    void SetShowMinMaxArrow(bool value);
    // Paints a picture of the bar, in its idle look, into another DC at the
    // given bounds; the bar itself is not changed.
    void DrawBarProfile(HDC destDC, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Places the window at (x1, y1, x2, y2) but clipped to start at
    // (VeryLeft, VeryTop), the drawn bar keeping its place.
    void AttachToProfile(int32_t VeryLeft, int32_t VeryTop, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The tab captions' font, held by reference: the UI font at 9 points.
    std::shared_ptr<container::StdFont> Font() const { return font_; }
    void SetFont(std::shared_ptr<container::StdFont> value);

    // --- the sheet tabs --------------------------------------------------------------------------
    // As read: a stored value below 90 gives three quarters of Width, any other
    // at most Width - 90. As written: below 90 three quarters of Width, above
    // Width - 90 that. Neither recomputes the bounds nor repaints.
    int32_t TabsAreaLength() const;
    void SetTabsAreaLength(int32_t value);
    // Stored only: the selected tab is always drawn bold, the others normal.
    bool TabBold() const { return tabBold_; }
    void SetTabBold(bool value) { tabBold_ = value; }
    // A closing line under and at the right end of the tab area.
    bool DrawScrollBarTabBottomLine() const { return drawTabBottomLine_; }
    void SetDrawScrollBarTabBottomLine(bool value) { drawTabBottomLine_ = value; }
    int32_t StartTabIndex() const { return startTabIndex_; }
    // Stores and repaints.
    void SetStartTabIndex(int32_t value);
    // The key given with the selection; empty while no tab is selected.
    std::u16string SelectedTabKey() const;
    // The first tab whose key equals `key` without regard to case becomes the
    // selection, keeping `key` as given; none matching changes nothing.
    void SetSelectedTabKey(const std::u16string& key);
    int32_t SelectedTabIndex() const { return selectedTabIndex_; }
    // Above TabsCount gives TabsCount; a tab above 0 also sets its key.
    void SetSelectedTabIndex(int32_t value);
    COLORREF SeletedBackColor() const { return seletedBackColor_; }
    void SetSeletedBackColor(COLORREF value) { seletedBackColor_ = value; }
    // The tab area takes the whole bar and no bar part is drawn.
    bool ScrollIsNotNeeded() const { return scrollIsNotNeeded_; }
    void SetScrollIsNotNeeded(bool value) { scrollIsNotNeeded_ = value; }

    int32_t TabsCount() const { return static_cast<int32_t>(tabs_.size()); }
    // Appends a tab (its other fields empty); the first one sets StartTabIndex
    // to 1. Returns its index.
    int32_t AddTab(const std::u16string& key, const std::u16string& title);
    // Inserts at `indexBefore` (2 .. TabsCount + 1; other values are taken into
    // 1 .. TabsCount + 1) a copy of the tab before it with key and title
    // replaced (at 1: a tab with its other fields empty). Returns the position.
    int32_t InsertTab(const std::u16string& key, const std::u16string& title, int32_t indexBefore);
    // Removes tab n (1 .. TabsCount; others change nothing). Selection and
    // start above the new count become the count; a selection after n keeps
    // its number and so moves to the next tab.
    void DeleteTab(int32_t n);
    int32_t GetTabIndexByTabKey(const std::u16string& key) const;
    void DeleteTabByTabKey(const std::u16string& key);
    void DeleteAllTabs();
    void DeleteSeletedTab();
    // Per-tab fields of tab n (1 .. TabsCount; outside, a get gives the empty
    // field and a let does nothing).
    std::u16string TabKey(int32_t n) const;
    void SetTabKey(int32_t n, const std::u16string& value);
    std::u16string TabTitle(int32_t n) const;
    void SetTabTitle(int32_t n, const std::u16string& value);
    std::u16string TabPostNote(int32_t n) const;
    void SetTabPostNote(int32_t n, const std::u16string& value);
    std::u16string TabToolTipText(int32_t n) const;
    void SetTabToolTipText(int32_t n, const std::u16string& value);
    std::u16string TabParameter(int32_t n) const;
    void SetTabParameter(int32_t n, const std::u16string& value);
    std::u16string TabTagString(int32_t n) const;
    void SetTabTagString(int32_t n, const std::u16string& value);
    // Throws ErrorInfo(TypeMismatch) for a tab whose number was never set.
    int32_t TabTagLong(int32_t n) const;
    void SetTabTagLong(int32_t n, int32_t value);
    // Scrolls the row so that tab n shows; no repaint at the end.
    void EnsureTabVisible(int32_t n);

    // --- events ----------------------------------------------------------------------------------
    // Value let (every time) and the end of a thumb drag.
    container::Event<float> Scroll;
    // Every pointer move of a thumb drag.
    container::Event<float> ThumbMove;
    // Value reaching Max, once per Max.
    container::Event<> ScrollToEnd;
    // The mouse entering the bar part.
    container::Event<> MouseEnter;
    container::Event<> GotFocus;
    container::Event<> LostFocus;
    container::Event<int16_t&, int16_t&> KeyDown; // key code, shift
    container::Event<int16_t&, int16_t&> KeyUp;
    // Wheel lines, positive toward the user; not with RefuseMouseWheelMsg or
    // ScrollIsNotNeeded, and of a bar with a spouse only from the vertical one.
    container::Event<int32_t> MouseWheel;
    container::Event<int32_t, int32_t, int32_t> MouseHoverOnTab; // tab index, x, y
    // Button, shift, x, y (client pixels).
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    container::Event<int32_t> BeforeTabSelect;
    container::Event<int32_t> TabSelect;
    container::Event<int32_t> RightMouseUpOnTabRegion; // selected tab index
    container::Event<int16_t> ImeStartCompositionEx;
    container::Event<int16_t&, int32_t> TabDblClick; // button, selected tab index
    container::Event<int32_t> TabStartIndexChanged;
    // A click released on the jump-to-start / jump-to-end button.
    container::Event<> ScrollMinArrowClick;
    container::Event<> ScrollMaxArrowClick;
    // On the splitter, button, x.
    container::Event<bool, int16_t&, float&> MouseOnSplitter;
    container::Event<> MouseLeave;

    // --- library-internal members -------------------------------------------------------------------
    void SetTabMaxWidth(int32_t pixels) { tabMaxWidth_ = pixels; }
    int32_t TabMaxWidth() const { return tabMaxWidth_; }
    // Thickness of the window and the drawn bar; the window keeps its size
    // until the host moves it.
    void SetScrollSize(int32_t pixels);
    int32_t ScrollSize() const { return scrollSize_; }
    // Where the first tab starts: TabsLeftOffsetX, plus 63 with the holder.
    int32_t GetTabsStartX() const;
    // Bounds = (OffsetX1 [+ TabsAreaLength with tabs], OffsetY1, Width +
    // OffsetX2, Height + OffsetY2).
    void CalcBarBounds();
    // Paints the whole window off-screen and copies it in one piece; with
    // `layoutOnly` only the tabs are laid out and nothing is shown.
    void Redraw(bool layoutOnly = false);
    void SetVisibleFlag(bool value) { visible_ = value; }
    // Store without clamping; the first raises ScrollToEnd by the once-per-Max
    // rule, the second nothing.
    void Value_NoRaiseScrollEvent(float value);
    void Value_NoEventsRaised(float value);
    // One auto-repeat tick.
    void AutoRepeatStep();
    // The caption rectangle of tab n at the last paint.
    void GetTabRect(int32_t n, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    bool TabTitleFits(int32_t n) const;
    void SetTabTitleFits(int32_t n, bool value);
    int32_t CalcTabsTotalWidth() const;
    int32_t TotalTabsWidth() const { return totalTabsWidth_; }
    int32_t GetLastStartTabIndex() const;
    // The tab under (x, y); 0 for none.
    int32_t HitTestTab(int32_t x, int32_t y) const;
    int32_t LastDrawnTab() const { return lastDrawnTab_; }
    int32_t LastDrawnTabRight() const { return lastDrawnTabRight_; }
    // Called by the thread mouse hook while a press or drag runs.
    void OnMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest);
    void OnScrollMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) override {
        OnMouseHookMessage(message, target, x, y, hitTest);
    }
    // The bar as laid out, with its hit part; read by hosts and tests.
    const ScrollBarState& BarState() const { return bar_; }
    // Auto-repeat state: 0 none, 1 first arrow, 2 second arrow, 3 track before
    // the thumb, 4 track after it.
    int16_t PressState() const { return pressState_; }
    bool Dragging() const { return dragging_; }
    UINT_PTR TimerId() const { return timerId_; }
    int32_t NavHot() const { return navHot_; }

private:
    void HookEvents();
    void SetOffset(int32_t& offset, int32_t value);
    // The m_cMT handlers.
    void OnMouseDown(int16_t button, int16_t shift, float x, float y);
    void OnMouseMove(int16_t button, int16_t shift, float x, float y);
    void OnMouseUp(int16_t button, int16_t shift, float x, float y);
    void OnDblClick(int16_t button, float x, float y);
    void OnMouseEnter(float x);
    void OnMouseLeave();
    void OnMouseHover(float x, float y);
    void OnMouseWheel(int32_t lines);
    void OnLostFocus();
    void OnCaptureLost();
    // The tab area's share of them.
    void TabMouseDown(int16_t button, int16_t shift, float x, float y);
    void TabMouseMove(int16_t button, int16_t shift, float x, float y);
    void TabMouseUp(int16_t button, float x);
    void SelectTabByClick(int32_t tab);
    // Starts an arrow or track press, or the thumb drag, for the part under the
    // point (the thumb tested first, or after the first arrow); false when the
    // point is on none of them.
    bool StartPress(int32_t x, int32_t y, bool thumbFirst);
    // Forces the thickness, moves the window, lays out and repaints.
    void Place(bool repaintWindow);
    void StartAutoRepeat();
    void StopAutoRepeat();
    // Ends a running press or drag without a value change.
    void EndPressQuietly();
    void PlaceThumbFromPointer(float x, float y);
    void RaiseScrollToEndOnce();
    bool InTabArea(int32_t x) const;
    int32_t AvailableTabsWidth() const;
    int32_t TabRowEnd() const;
    bool RowNeedsNavigation() const;
    void RecalcTotalTabsWidth() { totalTabsWidth_ = CalcTabsTotalWidth(); }
    // w(i) of every tab as the painter measures it.
    std::vector<int32_t> TabWidths() const;
    void DrawTabs(HDC dc);
    const SheetTab* TabAt(int32_t n) const;
    SheetTab* TabAt(int32_t n);

    HWND hwnd_;
    HWND parentWnd_;
    HDC windowDC_;
    std::shared_ptr<container::StdFont> font_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    int32_t defaultLength_ = 88;
    int32_t dragStartX_ = 0, dragStartY_ = 0, dragThumbLeft_ = 0, dragThumbTop_ = 0;
    bool dragging_ = false;
    float pressLimit_ = 0;
    bool timerStepped_ = false;
    UINT_PTR timerId_ = 0;
    UINT timerInterval_ = 50;
    int16_t pressState_ = 0;
    ScrollBarState bar_;
    // The tab area.
    std::vector<SheetTab> tabs_;
    int32_t startTabIndex_ = 0;
    int32_t tabMaxWidth_ = 300;
    int32_t totalTabsWidth_ = 0;
    int32_t navHot_ = 0;
    bool navPressed_ = false;
    std::u16string selectedTabKey_;
    int32_t selectedTabIndex_ = 0;
    COLORREF seletedBackColor_ = RGB(255, 255, 255);
    bool scrollIsNotNeeded_ = false;
    bool tabBold_ = false;
    bool drawTabBottomLine_ = false;
    int32_t lastDrawnTab_ = 0;
    int32_t lastDrawnTabRight_ = 0;
    int32_t tabsAreaLength_ = 0;
    bool overSplitter_ = false;
    float lastEndMax_ = 0;
    int16_t minMaxPressed_ = 0;
    int32_t scrollSize_ = 17;
    std::shared_ptr<cHookClass> m_cMT;
    user::Subclass captureWatch_;
    bool withTabStyle_ = false;
    bool hideTabNavigateHolder_ = false;
    int32_t tabsLeftOffsetX_ = 0;
    bool tabsDisable_ = false;
    bool autoHideScrollThumb_ = false;
    bool isMovingSplitter_ = false;
};

} // namespace tavorin
