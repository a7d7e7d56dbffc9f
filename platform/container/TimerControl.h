// The timer control: raises Timer every Interval milliseconds while it is
// Enabled, on the window manager's clock.
//
// It is invisible at run time and takes no focus. An Interval of 0 stops it;
// changing Interval or Enabled starts the count afresh. At design time
// (ambient UserMode False) it never fires. Its settings keys are "Interval"
// (default 0) and "Enabled" (default True). Registered as "VB.Timer"; its
// TypeName is "Timer".
#pragma once

#include <cstdint>

#include "platform/container/Control.h"

namespace container {

class TimerControl : public Control {
public:
    TimerControl();
    ~TimerControl() override;

    std::u16string TypeName() const override { return u"Timer"; }

    int32_t Interval() const { return interval_; }
    // 0 .. 65535 ms; error 380 outside.
    void SetInterval(int32_t value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    Event<> Timer;

protected:
    void StartControl(const PropertyBag* settings) override;
    void SaveControl(PropertyBag& bag) override;
    void EndControl() override;
    void ControlForgotten() override { Disarm(); }

private:
    friend struct TimerTicks;
    void Arm();
    void Disarm();

    int32_t interval_ = 0;
    bool enabled_ = true;
    UINT_PTR id_ = 0;
    HWND timerWindow_;
};

} // namespace container
