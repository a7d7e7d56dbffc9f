/*
 * Raises the Timer event from window timers set on the runtime's services window. SetInterval,
 * SetEnabled and StartControl store their values and go through Arm, which drops a running timer
 * and starts another under a new id. Tick finds the control by that id in a per-thread map, so a
 * control must leave the map before it goes away, which Disarm sees to.
 */
#include "platform/container/TimerControl.h"

#include <unordered_map>

#include "platform/base/ErrorInfo.h"
#include "platform/container/ContainerRuntime.h"

namespace container {

struct TimerTicks {
    static thread_local std::unordered_map<UINT_PTR, TimerControl*> running;
    static thread_local UINT_PTR nextId;

    static void Tick(HWND, UINT, UINT_PTR id, DWORD) {
        // A tick still queued when its timer was killed finds no entry here and does nothing; ids
        // are counted up, not reused, so it can't reach a later timer.
        auto it = running.find(id);
        if (it == running.end()) {
            return;
        }
        TimerControl* t = it->second;
        TimerControl::BusyScope busy(*t); // a protected member, reached as TimerControl's friend
        t->Timer();
    }
};

thread_local std::unordered_map<UINT_PTR, TimerControl*> TimerTicks::running;
thread_local UINT_PTR TimerTicks::nextId = 0x5100;

TimerControl::TimerControl() {
    SetTraits(ControlTraits::InvisibleAtRuntime | ControlTraits::CannotGetFocus | ControlTraits::Windowless);
}

TimerControl::~TimerControl() {
    Disarm();
}

void TimerControl::SetInterval(int32_t value) {
    // 65535 passes; 65536 throws before interval_ changes, so a refused value leaves the running
    // timer alone.
    if (value < 0 || value > 65535) {
        throw base::ErrorInfo(380, u"Invalid property value");
    }
    interval_ = value;
    Arm();
}

void TimerControl::SetEnabled(bool value) {
    enabled_ = value;
    Arm();
}

void TimerControl::StartControl(const PropertyBag* settings) {
    if (settings) {
        interval_ = settings->ReadProperty(u"Interval", 0);
        enabled_ = settings->ReadProperty(u"Enabled", true);
    }
    Arm();
}

void TimerControl::SaveControl(PropertyBag& bag) {
    bag.WriteProperty(u"Interval", interval_, 0);
    bag.WriteProperty(u"Enabled", enabled_, true);
}

void TimerControl::EndControl() {
    Disarm();
}

void TimerControl::Arm() {
    Disarm();
    // The site is checked before Container() is used: values set earlier are only stored, and
    // StartControl arms the timer.
    if (!enabled_ || interval_ <= 0 || !IsSited() || IsTerminated() ||
        !Container()->AmbientFor(*this).UserMode()) {
        return;
    }
    timerWindow_ = runtime::ServicesWindow();
    id_ = TimerTicks::nextId++;
    if (!SetTimer(timerWindow_, id_, static_cast<UINT>(interval_), &TimerTicks::Tick)) {
        id_ = 0;
        return;
    }
    TimerTicks::running[id_] = this;
}

void TimerControl::Disarm() {
    if (!id_) {
        return;
    }
    TimerTicks::running.erase(id_);
    KillTimer(timerWindow_, id_);
    id_ = 0;
}

} // namespace container
