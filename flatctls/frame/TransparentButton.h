// TransparentButton: the caption button of the window frame, a windowless
// button without a background of its own.
//
// Its normal look is a white glyph (close, maximise, restore, minimise, menu)
// or a picture with a caption over whatever its container shows behind it.
// When the pointer comes over it, it draws its hover look (a coloured
// background under the glyph) straight onto the container's window, starts its
// 50 ms timer "tm" and checks on each tick whether the pointer has left its
// HitRect (edges included); then it stops the timer, repaints its normal look
// and processes the pending messages. A left press draws the pressed look;
// the release raises Click only while the timer still runs, so a press, a move
// out and a release give none.
//
// The hover and pressed colours follow the theme in force when Style is set.
// Not registered: the window frame places it by class.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"
#include "platform/container/Picture.h"

namespace container {
class TimerControl;
}

namespace quensel {

enum xButtonStyleContants : int16_t { xNormal = 0, xClose = 1, xMax = 2, xRestore = 3, xMin = 4, xMenu = 5 };
enum TextAlignConstants : int32_t { Top = 33, Bottom = 41, Left = 36, Right = 38, Center = 37 };

class TransparentButton : public SuiteControl {
public:
    TransparentButton();
    std::u16string TypeName() const override { return u"TransparentButton"; }

    // Plain members.
    std::u16string FontName = u"华文细黑";
    bool FontBold = true;
    bool FontUnderline = false;
    float FontSize = 12;
    bool Selected = false;
    bool Navigated = false;
    std::u16string Key;
    std::u16string Parameter;
    bool Silent = false;
    bool DrawBorder = false;

    // The control's rectangle in its container's client pixels and the
    // container units per pixel, both from the last resize.
    RECT HitRect{};
    int32_t ContainerScale = 0;
    int32_t HoverBackColor = 0;
    int32_t PressedBackColor = 0;
    int32_t NormalTextColor = 0;
    int32_t PressedTextColor = 0;

    int16_t Style() const { return style_; }
    // Stores and takes the hover and pressed colours of the theme in force.
    void SetStyle(int16_t value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    container::StdPicture HoverPicture() const { return hoverPicture_; }
    void SetHoverPicture(container::StdPicture value) { hoverPicture_ = std::move(value); }
    void SetEnabled(bool value) override;
    int32_t TextAlign() const { return textAlign_; }
    void SetTextAlign(int32_t value);
    int32_t Padding() const { return padding_; }
    void SetPadding(int32_t value);
    container::StdPicture Picture() const { return picture_; }
    void SetPicture(container::StdPicture value);

    container::TimerControl& tm() const { return *tm_; }

    container::Event<> Click;
    container::Event<> MouseDown;
    container::Event<> DblClick;
    container::Event<> MouseMove;

    // Draws the glyph of `style` in `rect` (white), as every look does.
    static void DrawGlyph(HDC dc, RECT rect, int16_t style);

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;

private:
    void Geometry();
    void Tick();
    void Press();
    // Draws a look on the container's window.
    void DrawOnContainer(int32_t backColour, int32_t textColour);
    void DrawState(HDC dc, RECT rect, int32_t backColour, int32_t textColour, bool bar);
    void DrawBackground(HDC dc, RECT rect, int32_t colour, bool glyph, bool gradient) const;
    void DrawPictureAndCaption(HDC dc, RECT rect, int32_t textColour, bool bar);
    void ApplyAutoSize();

    int16_t style_ = 0;
    bool autoSize_ = false;
    std::u16string caption_;
    container::StdPicture hoverPicture_;
    int32_t textAlign_ = Center;
    int32_t padding_ = 0;
    container::StdPicture picture_;
    container::TimerControl* tm_ = nullptr;
};

} // namespace quensel
