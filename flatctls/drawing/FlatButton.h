// FlatButton: the suite's command button, borderless and double-buffered,
// painted in one of nine colour styles with hover and pressed colours, an
// optional icon left of, right of or instead of the caption, a Selected look
// with an underline, and a check state for the style xBlueCheck.
//
// Assigning Style sets the colours, the font size, Navigated and the face
// name from the style table and the current theme, so a loaded button paints
// in its style's colours whatever colours were stored; Refresh assigns the
// style again, which makes the colours follow a theme set since. Click comes
// from the release of a left press inside the button (a release outside
// gives none) and from the button's access key (the letter after the first
// single ampersand of the caption); as its form's Default or Cancel button,
// Enter or Esc click it, and the default button is drawn with a wider frame.
// The window has its four corner pixels cut off. Colours are RGB values.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"
#include "platform/container/Picture.h"

namespace quensel {

enum class xFlatButtonStyleContants : int32_t {
    xGreenButton = 0,
    xBlueButton = 1,
    xBigGreen = 2,
    xGrayNavi = 3,
    xBlueCheck = 4,
    xBluemini = 5,
    xWhiteButton = 6,
    xOffice2010Blue = 7,
    xLeadButton = 8,
};

class FlatButton : public SuiteControl {
public:
    FlatButton();

    container::Event<> Click;
    container::Event<> LeftMouseButtonDown;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    const std::u16string& FontName() const { return fontName_; }
    void SetFontName(std::u16string_view value) { Let(fontName_, value, u"FontName"); }
    OLE_COLOR BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override { Let(backColor_, value, u"BackColor"); }
    OLE_COLOR BackColorBK() const { return backColorBK_; }
    void SetBackColorBK(OLE_COLOR value) { Let(backColorBK_, value, u"BackColorBK"); }
    OLE_COLOR ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override { Let(foreColor_, value, u"ForeColor"); }
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool value) { Let(fontBold_, value, u"FontBold"); }
    bool FontUnderline() const { return fontUnderline_; }
    void SetFontUnderline(bool value) { Let(fontUnderline_, value, u"FontUnderline"); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float value) { Let(fontSize_, value, u"FontSize"); }
    OLE_COLOR MouseOverBackColor() const { return mouseOverBackColor_; }
    void SetMouseOverBackColor(OLE_COLOR value) { Let(mouseOverBackColor_, value, u"MouseOverBackColor"); }
    OLE_COLOR MouseOverForeColor() const { return mouseOverForeColor_; }
    void SetMouseOverForeColor(OLE_COLOR value) { Let(mouseOverForeColor_, value, u"MouseOverForeColor"); }
    bool Selected() const { return selected_; }
    void SetSelected(bool value) { Let(selected_, value, u"Selected"); }
    bool Checked() const { return checked_; }
    void SetChecked(bool value) { Let(checked_, value, u"Checked"); }
    bool Navigated() const { return navigated_; }
    void SetNavigated(bool value) { Let(navigated_, value, u"Navigated"); }
    const std::u16string& Key() const { return key_; }
    void SetKey(std::u16string_view value) { Let(key_, value, u"Key"); }
    bool IconRightAlign() const { return iconRightAlign_; }
    void SetIconRightAlign(bool value) { Let(iconRightAlign_, value, u"IconRightAlign"); }
    // An icon picture; any other picture draws nothing. Setting it does not repaint.
    const container::StdPicture& Icon() const { return icon_; }
    void SetIcon(container::StdPicture value) { Let(icon_, std::move(value), u"Icon"); }
    xFlatButtonStyleContants Style() const { return style_; }
    // Stores the style and sets the colours, FontSize, Navigated and FontName
    // from the style table (a value outside 0 - 8 changes only what the theme
    // BLACK and the face name rule set). Does not repaint.
    void SetStyle(xFlatButtonStyleContants value);
    // Stores the value, enables or disables the window and repaints.
    void SetEnabled(bool value) override;
    // Assigns the current Style again and repaints.
    void Refresh() override;

    // The interaction state: the pointer over the button, the left button held on it.
    bool Hover() const { return hover_; }
    bool Pressed() const { return pressed_; }

    std::u16string TypeName() const override { return u"FlatButton"; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override { DrawButton(); }
    void UserControl_Resize() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    // Click comes from the release (UserControl_MouseUp), not from the container's click.
    void UserControl_Click() override {}
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_AmbientChanged(std::u16string_view PropertyName) override;

private:
    void DrawButton();
    bool Within(float X, float Y) const;

    std::u16string caption_;
    std::u16string fontName_ = u"华文细黑";
    OLE_COLOR backColor_ = RGB(0, 194, 73);
    OLE_COLOR backColorBK_ = RGB(255, 255, 255);
    OLE_COLOR foreColor_ = RGB(255, 255, 255);
    OLE_COLOR mouseOverBackColor_ = RGB(0, 194, 73);
    OLE_COLOR mouseOverForeColor_ = RGB(255, 255, 255);
    float fontSize_ = 13;
    bool fontBold_ = true;
    bool fontUnderline_ = false;
    bool selected_ = false;
    bool checked_ = false;
    bool navigated_ = false;
    std::u16string key_;
    bool iconRightAlign_ = false;
    container::StdPicture icon_;
    xFlatButtonStyleContants style_ = xFlatButtonStyleContants::xBlueButton;

    bool hover_ = false;
    bool pressed_ = false;
};

} // namespace quensel
