// xASpeButton: the small tool-bar button of the flat-control suite and the
// grid library's own copy of it (the tree grid's close button), a tab-like
// face with a soft vertical gradient, a rounded frame and a warm gradient while the pointer is
// over it, while it is pressed or while it is checked, an optional 16 × 16
// icon and a caption.
//
// The button repaints completely (double-buffered) on every mouse event it
// handles; setters other than Enabled do not repaint (the host calls
// ForceRefresh). It keeps at least 16 pixels of height and 8 of width, and its
// window is a rounded rectangle. Click comes from the container's click after
// a left press; NoFocus makes the button ignore the mouse altogether. Colours
// are OLE colours (system colours translated before use).
//
// Both copies share members, property-bag keys, mouse handling, sizes and
// gradients (SpeButtonBase); they differ in the palette, the default font, the
// frame of the warm faces, the two lines of the normal face and whether the
// caption takes the font's weight and italic (SpeButtonLook).
#pragma once

#include <cstdint>
#include <string>

#include "gridlib/services/SuiteControl.h"
#include "platform/container/Picture.h"

namespace tavorin {

// Whose look a speed button paints with: the flat-control suite's palette and
// themed frame, or the grid library's palette, own frame and plain caption.
enum class SpeButtonLook { Suite, Grid };

class SpeButtonBase : public SuiteControl {
public:
    ~SpeButtonBase() override;

    container::Event<> Click;

    // Repaints now.
    void ForceRefresh() { Repaint(); }
    // Font is the surface's font (Font / SetFont).
    void SetFont(container::StdFontPtr value) override;
    OLE_COLOR CheckedColor1() const { return checkedColor1_; }
    void SetCheckedColor1(OLE_COLOR value) { Let(checkedColor1_, value, u"CheckedColor1"); }
    OLE_COLOR CheckedColor2() const { return checkedColor2_; }
    void SetCheckedColor2(OLE_COLOR value) { Let(checkedColor2_, value, u"CheckedColor2"); }
    OLE_COLOR MouseOverColor1() const { return mouseOverColor1_; }
    void SetMouseOverColor1(OLE_COLOR value) { Let(mouseOverColor1_, value, u"MouseOverColor1"); }
    OLE_COLOR MouseOverColor2() const { return mouseOverColor2_; }
    void SetMouseOverColor2(OLE_COLOR value) { Let(mouseOverColor2_, value, u"MouseOverColor2"); }
    OLE_COLOR ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override { Let(foreColor_, value, u"ForeColor"); }
    bool Checked() const { return checked_; }
    void SetChecked(bool value) { Let(checked_, value, u"Checked"); }
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value) { Let(caption_, value, u"Caption"); }
    const container::StdPicture& Icon() const { return icon_; }
    void SetIcon(container::StdPicture value) { Let(icon_, std::move(value), u"Icon"); }
    bool NoFocus() const { return noFocus_; }
    void SetNoFocus(bool value) { Let(noFocus_, value, u"NoFocus"); }
    // Enables or disables the window and repaints.
    void SetEnabled(bool value) override;
    bool DrawTabBottomBorder() const { return drawTabBottomBorder_; }
    void SetDrawTabBottomBorder(bool value) { Let(drawTabBottomBorder_, value, u"DrawTabBottomBorder"); }
    bool FlatStyle() const { return flatStyle_; }
    void SetFlatStyle(bool value) { Let(flatStyle_, value, u"FlatStyle"); }

    // The pointer over the button (or the left button held after a press on it),
    // and the left button held with the pointer inside.
    bool Active() const { return active_; }
    bool PressedInside() const { return pressedInside_; }

    std::u16string TypeName() const override { return u"xASpeButton"; }

protected:
    explicit SpeButtonBase(SpeButtonLook look);

    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override { Repaint(); }
    void UserControl_Resize() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_Click() override;
    void UserControl_Terminate() override;

private:
    void Repaint();
    void DrawFace(HDC dc, RECT face);
    void DrawContent(HDC dc, const RECT& face);
    bool Within(float X, float Y) const;
    void TakeBackColor();
    container::StdFontPtr DefaultFont() const;
    void DrawWarmFrame(HDC dc, const RECT& face) const;

    const SpeButtonLook look_;

    std::u16string caption_;
    bool checked_ = false;
    container::StdPicture icon_;
    OLE_COLOR checkedColor1_ = RGB(255, 195, 115);
    OLE_COLOR checkedColor2_ = RGB(255, 138, 66);
    OLE_COLOR mouseOverColor1_ = RGB(255, 243, 206);
    OLE_COLOR mouseOverColor2_ = RGB(255, 219, 165);
    OLE_COLOR foreColor_ = RGB(0, 0, 0);
    bool noFocus_ = false;
    bool drawTabBottomBorder_ = false;
    bool flatStyle_ = false;

    bool active_ = false;
    bool pressedInside_ = false;
    bool clickArmed_ = false;
    double scaleWidth_ = 0;
    double scaleHeight_ = 0;
};

// The grid library's copy, registered as "RamoraLib.xASpeButton".
class xASpeButton : public SpeButtonBase {
public:
    xASpeButton() : SpeButtonBase(SpeButtonLook::Grid) {}
};

} // namespace tavorin
