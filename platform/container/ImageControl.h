// The image control: a windowless control that shows a picture on its
// container's surface, at the picture's own size (the control takes that
// size) or, with Stretch, scaled to the control.
//
// It takes no focus; where it lies it takes the mouse, raising its events with
// X and Y in twips. BorderStyle 1 frames it with a one-pixel line. Settings
// keys: "Picture", "Stretch" (False), "BorderStyle" (0). Registered as
// "VB.Image"; its class is ImageControl, its TypeName "Image".
#pragma once

#include <cstdint>

#include "platform/container/UserControl.h"

namespace container {

class ImageControl : public UserControl {
public:
    ImageControl();

    std::u16string TypeName() const override { return u"Image"; }

    void SetPicture(StdPicture value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t value);

    Event<> Click;
    Event<> DblClick;
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseMove;
    Event<int16_t, int16_t, float, float> MouseUp;

protected:
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;
    void UserControl_Click() override { Click(); }
    void UserControl_DblClick() override { DblClick(); }
    void UserControl_MouseDown(int16_t b, int16_t s, float x, float y) override { MouseDown(b, s, x, y); }
    void UserControl_MouseMove(int16_t b, int16_t s, float x, float y) override { MouseMove(b, s, x, y); }
    void UserControl_MouseUp(int16_t b, int16_t s, float x, float y) override { MouseUp(b, s, x, y); }

private:
    void FitToPicture();

    bool stretch_ = false;
    int16_t borderStyle_ = 0;
};

} // namespace container
