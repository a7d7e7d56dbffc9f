// mdlTimer: the window timers of the scroll bars' auto-repeat and of the
// tree-grid's auto-scroll.
//
// A timer belongs to a window and an id and is delivered by the thread's
// message loop. Its procedure finds the object to call through a weak link kept
// on the window under a property name: "SuperScrollBarCls:ObjectPtr" for a
// scroll bar (SuperScrollBar keeps it), "VorlaRamoraCtl:ObjectPtr" for a
// tree-grid (set with SetRamoraObject when the grid reads its properties,
// removed with RemoveRamoraObject before it ends). A tick for a window that
// has gone, carries no link or whose object has ended does nothing.
//
//   mdlTimer::SetRamoraObject(hWnd(), weak_from_this());
//   timerId = mdlTimer::StartRamoraTimer(hWnd(), 1, 30);
//   ...
//   mdlTimer::StopTimer(hWnd(), timerId);
#pragma once

#include <memory>
#include <string_view>

#include "platform/user/User.h"

namespace tavorin {

class SuperScrollBar;

// What the auto-scroll timer calls on a tree-grid at every tick; it must be
// safe to call at any tick.
class AutoScrollTarget {
public:
    virtual void AutoScrollStep() = 0;

protected:
    ~AutoScrollTarget() = default;
};

namespace mdlTimer {

inline constexpr std::string_view ScrollBarObjectProperty = "SuperScrollBarCls:ObjectPtr";
inline constexpr std::string_view RamoraObjectProperty = "VorlaRamoraCtl:ObjectPtr";

// The weak links the timer procedures follow.
void SetScrollBarObject(HWND hwnd, std::weak_ptr<SuperScrollBar> bar);
void RemoveScrollBarObject(HWND hwnd);
void SetRamoraObject(HWND hwnd, std::weak_ptr<AutoScrollTarget> control);
void RemoveRamoraObject(HWND hwnd);

// Start a timer on the window whose procedure is ScrollBarTimerProc (or
// RamoraTimerProc); the timer id, 0 on failure.
UINT_PTR StartScrollBarTimer(HWND hwnd, UINT_PTR id, UINT interval);
UINT_PTR StartRamoraTimer(HWND hwnd, UINT_PTR id, UINT interval);
void StopTimer(HWND hwnd, UINT_PTR id);

// The timer procedures: SuperScrollBar::AutoRepeatStep, resp.
// AutoScrollTarget::AutoScrollStep, of the window's linked object.
void ScrollBarTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
void RamoraTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

} // namespace mdlTimer
} // namespace tavorin
