/*
 * Lets window timers call an object without keeping it alive. A Set function stores a weak link in
 * a slot of the window, a Start function ties a timer to a fixed procedure, and each tick resolves
 * the link afresh through Linked.
 */
#include "gridlib/services/mdlTimer.h"

#include <any>

#include "gridlib/services/SuperScrollBar.h"

namespace tavorin::mdlTimer {

namespace {

// The live object a window's link names, or null.
template <class Object>
std::shared_ptr<Object> Linked(HWND hwnd, std::string_view property) {
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    const std::any* slot = user::GetWindowSlot(hwnd, property);
    // The pointer form of any_cast gives null when the slot holds another type, so the link must
    // be stored as exactly weak_ptr<Object>.
    const auto* link = slot ? std::any_cast<std::weak_ptr<Object>>(slot) : nullptr;
    return link ? link->lock() : nullptr;
}

} // namespace

void SetScrollBarObject(HWND hwnd, std::weak_ptr<SuperScrollBar> bar) {
    user::SetWindowSlot(hwnd, ScrollBarObjectProperty, std::move(bar));
}

void RemoveScrollBarObject(HWND hwnd) {
    user::RemoveWindowSlot(hwnd, ScrollBarObjectProperty);
}

void SetRamoraObject(HWND hwnd, std::weak_ptr<AutoScrollTarget> control) {
    user::SetWindowSlot(hwnd, RamoraObjectProperty, std::move(control));
}

void RemoveRamoraObject(HWND hwnd) {
    user::RemoveWindowSlot(hwnd, RamoraObjectProperty);
}

UINT_PTR StartScrollBarTimer(HWND hwnd, UINT_PTR id, UINT interval) {
    return SetTimer(hwnd, id, interval, &ScrollBarTimerProc);
}

UINT_PTR StartRamoraTimer(HWND hwnd, UINT_PTR id, UINT interval) {
    return SetTimer(hwnd, id, interval, &RamoraTimerProc);
}

void StopTimer(HWND hwnd, UINT_PTR id) {
    KillTimer(hwnd, id);
}

void ScrollBarTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
    // The locked pointer keeps the object alive until the step returns, even if the step drops its
    // last other owner.
    if (auto bar = Linked<SuperScrollBar>(hwnd, ScrollBarObjectProperty)) {
        bar->AutoRepeatStep();
    }
}

void RamoraTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
    if (auto control = Linked<AutoScrollTarget>(hwnd, RamoraObjectProperty)) {
        control->AutoScrollStep();
    }
}

} // namespace tavorin::mdlTimer
