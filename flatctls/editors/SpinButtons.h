// The spin control of the suite's numeric editors, created by the editors
// themselves (never by name): XPUpDown stacks an Up half above a Down half
// and turns their clicks into UpClick and DownClick.
//
// Each half paints a themed face with its chevron, hot while the pointer is
// over it (it captures the mouse then, and lets go once the pointer leaves)
// and pressed while the left button holds it. A left press starts the
// auto-repeat: Click every 200 ms on the window manager's clock while the
// button is held, wherever the pointer is, and one more Click on the release.
// Other buttons do nothing. The halves never take the keyboard focus and
// store no settings; the smallest half is 180 × 120 twips.
//
// Up.BaseColor writes the light colour of the whole suite (the next control
// placed or loaded recomputes it from the theme).
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace container {
class TimerControl;
}

namespace quensel {

// What the two halves share; `up` chooses the chevron.
class SpinHalf : public SuiteControl {
public:
    // -1 hot, 0 normal, 1 pressed (any other value looks pressed); a let repaints.
    int16_t State() const { return state_; }
    void SetState(int16_t value);

    container::Event<> Click;

    // Paints the half into a DC whose client rectangle is `client`.
    void DrawHalf(HDC dc, RECT client) const;
    container::TimerControl& Timer1() const { return *timer1_; }

protected:
    explicit SpinHalf(bool up);
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_Show() override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    bool up_;
    int16_t state_ = 0;
    container::TimerControl* timer1_ = nullptr;
};

class Up : public SpinHalf {
public:
    Up() : SpinHalf(true) {}
    std::u16string TypeName() const override { return u"Up"; }

    // The suite's light colour; a let changes it for every control and repaints this one.
    int32_t BaseColor() const;
    void SetBaseColor(int32_t value);
};

class Down : public SpinHalf {
public:
    Down() : SpinHalf(false) {}
    std::u16string TypeName() const override { return u"Down"; }
};

class XPUpDown : public SuiteControl {
public:
    XPUpDown();
    std::u16string TypeName() const override { return u"XPUpDown"; }

    // Stored only.
    float DownIncreament = 1;
    float UpIncreament = 1;

    // Repaints the lower half, then the upper one.
    void Refresh() override;
    // A disabled spin passes no mouse input to its halves.
    void SetEnabled(bool value) override;

    container::Event<> DownClick;
    container::Event<> UpClick;

    class Up& Up1() const { return *up1_; }
    class Down& Down1() const { return *down1_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;

private:
    class Up* up1_ = nullptr;
    class Down* down1_ = nullptr;
};

} // namespace quensel
