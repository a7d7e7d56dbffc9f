// The suite's splitter bars: xAHorzSplitbar, dragged up and down, and
// xAVertSplitbar, dragged left and right. While the left button is held the
// bar moves itself inside its container with the pointer (no bounds: it may
// leave the container) and comes to the front; on the release it reports its
// new Top (Left) in the container's units with EndMoving, and the host lays
// out the controls on both sides. A release of any other button ends the drag
// without the last move and without EndMoving.
//
// The bar paints in the theme's border colour while it is dragged; otherwise
// the host may paint it in CustomPaintBackGroundBK (setting bSuccess), else it
// takes the theme's light colour, or a light shade of the border colour with
// UseBorderAsBackColor.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace quensel {

class SplitbarBase : public SuiteControl {
public:
    // The memory DC being painted, the client rectangle in pixels, and
    // whether the host painted the bar.
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t, bool&> CustomPaintBackGroundBK;
    // The bar's new Top (vertical bar: Left) in the container's units.
    container::Event<float> EndMoving;

    // Read at the next paint.
    bool UseBorderAsBackColor = false;

    bool Dragging() const { return dragging_; }

protected:
    explicit SplitbarBase(bool vertical);
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    // Moves the bar by the pointer's distance from the press position.
    void Follow(float X, float Y);
    double Position() const;

    bool vertical_;
    bool dragging_ = false;
    float pressAt_ = 0; // twips of the bar
};

class xAHorzSplitbar : public SplitbarBase {
public:
    xAHorzSplitbar() : SplitbarBase(false) {}
    std::u16string TypeName() const override { return u"xAHorzSplitbar"; }
};

class xAVertSplitbar : public SplitbarBase {
public:
    xAVertSplitbar() : SplitbarBase(true) {}
    std::u16string TypeName() const override { return u"xAVertSplitbar"; }
};

} // namespace quensel
