// SuperScrollBars: the pair of scroll bars through which the library's
// controls get theirs.
//
// One horizontal and one vertical SuperScrollBar on the same host window,
// created, placed, shown and configured together. The pair keeps which bars
// are shown and tells each bar whether its partner is shown, so that the two
// leave the corner square free and only one of them reports the wheel (the
// vertical one when it is shown). It re-raises the bars' scrolling, mouse, key
// and focus events as its own with the bar they came from first; the tab
// events are not re-raised: a host that carries sheet tabs subscribes to
// HorzScrollBar() itself (the pair's own handlers are connected sinks, so the
// host's handlers of that bar stay free).
//
//   SuperScrollBars bars;
//   bars.Create(hostWnd);
//   bars.Scroll = [&](EFSScrollBarConstants& bar, float& value) { ... };
//   bars.SetMax(efsVertical, rows);
//   bars.SetVisible(efsVertical, true);
//   bars.AttachToParent(0, 0, 0, 0);   // after every resize of the host
//
// Members that name a bar do nothing (or answer the default) before Create.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gridlib/services/SuperScrollBar.h"
#include "platform/container/Event.h"
#include "platform/user/User.h"

namespace tavorin {

enum EFSScrollBarConstants : int32_t { efsHorizontal = 0, efsVertical = 1 };
// Which of a pair's bars show their min/max arrows (the grid's and the
// report's ScrollBarMinMaxButtonStyle).
enum xScrollBarMinMaxButtonConstants : int32_t {
    xScrollBarMinMaxButtonNone = 0,
    xScrollBarMinMaxButtonHorz = 1,
    xScrollBarMinMaxButtonVert = 2,
    xScrollBarMinMaxButtonBoth = 3
};

class SuperScrollBars {
public:
    SuperScrollBars() = default;
    ~SuperScrollBars();
    SuperScrollBars(const SuperScrollBars&) = delete;
    SuperScrollBars& operator=(const SuperScrollBars&) = delete;

    // True when both bars exist.
    bool CanBeUsed() const { return hBar_ && vBar_; }
    // Refresh of each shown bar, the vertical one first.
    void Refresh();
    // Delete of the horizontal bar, then of the vertical one.
    void Delete();
    // Makes both bars on the host window, hidden.
    void Create(HWND parenthWnd);
    HWND ParentWnd() const { return parentWnd_; }

    bool Visible(EFSScrollBarConstants eBar) const;
    // Shows or hides the bar; both bars learn whether the other is shown, and
    // (unless RefuseMouseWheelMsg) the wheel goes to the vertical bar when it
    // is shown, else to the horizontal one when it is shown, else to neither.
    void SetVisible(EFSScrollBarConstants eBar, bool value);
    bool ShowMinMaxArrow(EFSScrollBarConstants eBar) const;
    void SetShowMinMaxArrow(EFSScrollBarConstants eBar, bool value);
    // The number last given (the bar itself lays out with at least 1).
    int32_t SmallChange(EFSScrollBarConstants eBar) const;
    void SetSmallChange(EFSScrollBarConstants eBar, int32_t value);
    int32_t Max(EFSScrollBarConstants eBar) const;
    void SetMax(EFSScrollBarConstants eBar, int32_t value);
    float Value(EFSScrollBarConstants eBar) const;
    // Through the bar's rules, so Scroll is raised.
    void SetValue(EFSScrollBarConstants eBar, float value);
    bool RefuseMouseWheelMsg() const { return refuseMouseWheelMsg_; }
    void SetRefuseMouseWheelMsg(bool value);
    // Places the bars along the bottom and the right edge of the host's client
    // area, inset by the offsets; both reach the bottom right corner.
    void AttachToParent(int32_t lLeftOffset, int32_t lTopOffset, int32_t lRightOffset, int32_t lBottomOffset);
    bool WithTabStyle() const { return withTabStyle_; }
    // Passed to the horizontal bar, whose bounds are recomputed (no layout or
    // repaint until the host refreshes).
    void SetWithTabStyle(bool value);
    // The horizontal bar's tab font.
    std::shared_ptr<container::StdFont> Font() const;
    void SetFont(std::shared_ptr<container::StdFont> value);
    HWND hWnd(EFSScrollBarConstants eBar) const;
    bool HideTabNavigateHolder() const { return hideTabNavigateHolder_; }
    void SetHideTabNavigateHolder(bool value);
    int32_t TabsLeftOffsetX() const { return tabsLeftOffsetX_; }
    void SetTabsLeftOffsetX(int32_t value);
    bool TabsDisable() const { return tabsDisable_; }
    void SetTabsDisable(bool value);
    bool AutoHideScrollThumb() const { return autoHideScrollThumb_; }
    void SetAutoHideScrollThumb(bool value);

    // --- library-internal members ----------------------------------------------------------
    void SetTabMaxWidth(int32_t pixels);
    int32_t GetScrollSize() const { return scrollSize_; }
    // Values of 16 or less become 17; the host places the bars again after.
    void SetScrollSize(int32_t pixels);
    // The bar's members of the same names; any eBar other than efsHorizontal
    // chooses the vertical bar.
    void Value_NoRaiseScrollEvent(EFSScrollBarConstants eBar, float value);
    void Value_NoEventsRaised(EFSScrollBarConstants eBar, float value);
    std::shared_ptr<SuperScrollBar> HorzScrollBar() const { return hBar_; }
    std::shared_ptr<SuperScrollBar> VertScrollBar() const { return vBar_; }

    // --- events, by number; every argument by reference -----------------------------------
    container::Event<EFSScrollBarConstants&, float&> Scroll;
    container::Event<EFSScrollBarConstants&> ScrollToEnd;
    container::Event<EFSScrollBarConstants&, float&> ThumbMove;
    container::Event<EFSScrollBarConstants&> GotFocus;
    container::Event<EFSScrollBarConstants&> LostFocus;
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&> KeyDown;
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&> KeyUp;
    container::Event<EFSScrollBarConstants&> MouseHover; // never raised
    container::Event<EFSScrollBarConstants&> MouseEnter;
    container::Event<EFSScrollBarConstants&, int32_t&> MouseWheel;
    container::Event<> ImeStartComposition; // never raised
    container::Event<EFSScrollBarConstants&> ScrollMinArrowClick;
    container::Event<EFSScrollBarConstants&> ScrollMaxArrowClick;
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&, float&, float&> MouseMove;
    // From either bar, without saying which.
    container::Event<int16_t&> ImeStartCompositionEx;
    container::Event<EFSScrollBarConstants&, int16_t&, int16_t&, float&, float&> MouseUp;

private:
    SuperScrollBar* Bar(EFSScrollBarConstants eBar) const;
    void Relay(SuperScrollBar& bar, EFSScrollBarConstants which);

    HWND parentWnd_;
    int32_t horzSmallChange_ = 0, vertSmallChange_ = 0;
    int32_t horzMax_ = 0, vertMax_ = 0;
    bool horzVisible_ = false, vertVisible_ = false;
    bool refuseMouseWheelMsg_ = false;
    bool withTabStyle_ = false, hideTabNavigateHolder_ = false, tabsDisable_ = false;
    int32_t tabsLeftOffsetX_ = 0;
    bool autoHideScrollThumb_ = false;
    int32_t scrollSize_ = 17;
    std::shared_ptr<SuperScrollBar> hBar_;
    std::shared_ptr<SuperScrollBar> vBar_;
    // Declared after the bars, so that they leave before the bars may end.
    std::vector<container::Connection> relays_;
};

} // namespace tavorin
