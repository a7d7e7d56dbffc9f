// xAMultiTextBox: the suite's multi-line text box over the platform edit, on
// the editor frame (EditorFrame.h), with the tip at its top left and the
// grey hint over an empty text. Registered as "Quensel.xAMultiTextBox".
//
// The box keeps the host's size (no fixed height, no minimum width) and has
// no small buttons; the edit fills it inside a 4-pixel margin, right of the
// tip. Enter moves the focus to the next control only when the caret stands
// at the end of the text (the line break is still added); elsewhere it only
// breaks the line, and a KeyPress handler that sets KeyAscii to 0 stops
// both. Lines typed past the bottom scroll the edit. The mouse events carry X
// and Y in twips from the corner of whichever raised them (the edit, or the
// box's surface around it). Refresh repaints the edit, not the border. A
// locked box always takes the theme's light colour.
//
// Bag keys in order: "ForeColor" (the window-text colour), "Enabled" (True),
// "Font" (ambient), "MaxLength" (0, read unclamped), "PasswordChar",
// "SelLength", "SelStart", "SelText", "Text" (the display name), "Locked",
// "NoBorderShadeLine", "ClipCorner" (True), "OmitMouseEnter", "TipTextBG",
// "Tip", "TipColor" (the system grey text), "DrawDarkBorder".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/editors/EditorFrame.h"

namespace quensel {

class xAMultiTextBox : public EditorFrame {
public:
    xAMultiTextBox();
    ~xAMultiTextBox() override;

    std::u16string TypeName() const override { return u"xAMultiTextBox"; }

    std::u16string Text() const;
    void SetText(std::u16string_view value);
    // The colour translated, black taken as the theme's text colour on the dark themes.
    void SetForeColor(OLE_COLOR value) override;
    // Repaints the edit only.
    void Refresh() override;

    // The mouse events with the point (they take the place of the frame's).
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

    void LayoutContent(double h) override;
    void Text1KeyPress(int16_t& KeyAscii) override;
};

} // namespace quensel
