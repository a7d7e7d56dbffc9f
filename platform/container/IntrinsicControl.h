// The base of the container's own controls (picture box, image): a user
// control that raises its mouse input to its host as events, X and Y in the
// control's scale.
#pragma once

#include <cstdint>

#include "platform/container/UserControl.h"

namespace container {

class IntrinsicControl : public UserControl {
public:
    Event<> Click;
    Event<> DblClick;
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseMove;
    Event<int16_t, int16_t, float, float> MouseUp;

protected:
    void UserControl_Click() override { Click(); }
    void UserControl_DblClick() override { DblClick(); }
    void UserControl_MouseDown(int16_t b, int16_t s, float x, float y) override { MouseDown(b, s, x, y); }
    void UserControl_MouseMove(int16_t b, int16_t s, float x, float y) override { MouseMove(b, s, x, y); }
    void UserControl_MouseUp(int16_t b, int16_t s, float x, float y) override { MouseUp(b, s, x, y); }
};

} // namespace container
