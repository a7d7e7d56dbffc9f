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

#include "platform/container/IntrinsicControl.h"

namespace container {

class ImageControl : public IntrinsicControl {
public:
    ImageControl();

    std::u16string TypeName() const override { return u"Image"; }

    void SetPicture(StdPicture value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t value);

protected:
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;

private:
    void FitToPicture();

    bool stretch_ = false;
    int16_t borderStyle_ = 0;
};

} // namespace container
