// ColorDown: the small drop-arrow button of the combo-box cell editor.
//
// A user control that paints a downward arrow over a two-part vertical
// gradient in the colours of the grid library's theme (mdlThemeColor's dark
// and border colours), in three looks: normal (State 0), pressed (1, and any
// value other than 0 and -1) and hot (-1, the pointer over it). Every State
// write repaints at once.
//
// The mouse: a left press makes it pressed and then raises Click; a move with
// the left button held keeps it pressed; a move without it makes it hot while
// the pointer is inside the control (edges included), capturing the mouse so
// that it sees the move that leaves, and normal once the pointer is outside,
// releasing the capture; a left release makes it normal. Other buttons do
// nothing.
//
// Bag key: "BackColor" (white), the colour of the window before the first
// painting covers it. Reading or initialising the properties recomputes the
// theme palette first.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/UserControl.h"

namespace tavorin {

class ColorDown : public container::UserControl {
public:
    ColorDown();

    std::u16string TypeName() const override { return u"ColorDown"; }

    // Stores the value, colours the window with it and tells the container.
    OLE_COLOR BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    // 0 normal, 1 pressed, -1 hot; any other value looks pressed.
    int16_t State() const { return state_; }
    void SetState(int16_t value);

    // Raised by a left press, after State became 1.
    container::Event<> Click;

    // Paints the button for its State into the client rectangle of `dc`.
    void DrawButton(HDC dc, const RECT& client) const;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    OLE_COLOR backColor_ = 0xFFFFFF;
    int16_t state_ = 0;
};

} // namespace tavorin
