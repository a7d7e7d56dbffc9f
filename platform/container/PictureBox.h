// The picture box: a windowed surface that shows a picture at its top-left
// corner over its back colour, draws what its host draws on it (AutoRedraw
// keeps it), and may hold other controls.
//
// Pictures of every format of PictureLoading.h (PNG through the image
// library where it is linked). With AutoSize the box takes the picture's size
// (plus its border). BorderStyle 0 is none, 1 a one-pixel frame. Its events
// are raised to the host with the box's own scale for X and Y. Settings keys:
// "Picture", "AutoSize" (False), "BorderStyle" (1), "BackColor", "AutoRedraw"
// (False), "ScaleMode" (twips). Registered as "VB.PictureBox".
#pragma once

#include <cstdint>

#include "platform/container/IntrinsicControl.h"

namespace container {

class PictureBox : public IntrinsicControl {
public:
    PictureBox();

    std::u16string TypeName() const override { return u"PictureBox"; }

    void SetPicture(StdPicture value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t value);

    Event<int16_t&, int16_t&> KeyDown;
    Event<int16_t&> KeyPress;
    Event<int16_t&, int16_t&> KeyUp;
    Event<> Paint;
    Event<> Resize;

protected:
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Paint() override { Paint(); }
    void UserControl_Resize() override { Resize(); }
    void UserControl_KeyDown(int16_t& k, int16_t& s) override { KeyDown(k, s); }
    void UserControl_KeyPress(int16_t& k) override { KeyPress(k); }
    void UserControl_KeyUp(int16_t& k, int16_t& s) override { KeyUp(k, s); }
    DWORD ControlWindowStyle() const override { return borderStyle_ == 1 ? WS_BORDER : 0; }

private:
    void FitToPicture();

    bool autoSize_ = false;
    int16_t borderStyle_ = 1;
};

} // namespace container
