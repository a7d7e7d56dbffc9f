// xAContainer: a box with the editors' look for another control: the themed
// border of the editors (EditorFrame.h), the theme's field colour and a tip
// caption at the top left. Registered as "Quensel.xAContainer".
//
// The host puts the control inside the box (adding it with the box as its
// container, container::Placement::Container) and then calls AttachObject,
// which moves it inside the border and right of the tip. The box keeps no
// link to the object: after a resize or a new Tip the host attaches it again.
// The box has no focus highlight, no hint, no buttons and raises no events;
// with NoBorderShadeLine only the inner border line shows.
//
// Bag keys in order: "NoBorderShadeLine", "ClipCorner" (True), "Tip",
// "DrawDarkBorder".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/drawing/SuiteControl.h"

namespace container {
class Label;
}

namespace quensel {

class xAContainer : public SuiteControl {
public:
    xAContainer();
    ~xAContainer() override;

    std::u16string TypeName() const override { return u"xAContainer"; }

    // Plain values, read at the next paint or layout.
    bool NoBorderShadeLine = false;
    bool ClipCorner = true;
    bool DrawDarkBorder = false;

    const std::u16string& Tip() const { return tip_; }
    void SetTip(std::u16string_view value);
    // The colour the box fills its surface with: the theme's field colour.
    int32_t BackColorBK() const;
    // Moves the object, by its Move member, into the box: 4 pixels inside
    // the border, right of the tip. An object without Move, or a box smaller
    // than its margins, is left where it is.
    void AttachObject(container::Object* Obj);

    container::Label& lblTip() const { return *lblTip_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Show() override;
    void UserControl_Resize() override { Layout(); }
    void UserControl_Paint() override;

private:
    void Layout();
    double PixelX() const;
    double PixelY() const;

    std::u16string tip_;
    container::Label* lblTip_ = nullptr;
};

} // namespace quensel
