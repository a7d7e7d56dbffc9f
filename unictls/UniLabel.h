// UniLabel: the Unicode label ("Lintavo.UniLabel").
//
// A windowed label that draws its caption with the drawing layer's text
// engine, double-buffered, in the label's font: on its back colour (the
// theme's back colour while BackColor is negative), aligned left, centred or
// right (other values draw left), on one vertically centred line or, with
// MultiLine, wrapped at word boundaries. A disabled label draws its caption in
// the system grey-text colour; "&" in the caption underlines the character
// after it, as the text engine draws prefixes. On the dark themes ("LEAD",
// "BLACK") black text becomes the theme's text colour and a white back colour
// the theme's back colour, unless UseSelfDefinedColor.
//
// Writing Caption, Alignment, ForeColor or a font attribute repaints at once;
// writing BackColor, Enabled or Font shows at the next painting (Refresh).
// A press records its button, which Click and DblClick then carry.
//
// Bag keys (WriteProperties order): "UseSelfDefinedColor" (omitted when
// False), "BackColor" (omitted when -1), "Font", "ForeColor", "Caption" (its
// UTF-8 bytes, one unit a byte: BagText.h), "Enabled", "Alignment",
// "Multiline".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/UserControl.h"
#include "unictls/FontAttributes.h"

namespace lintavo {

class UniLabel : public container::UserControl, public FontAttributes<UniLabel> {
public:
    UniLabel();

    std::u16string TypeName() const override { return u"UniLabel"; }
    const container::DispatchTable* Members() const override;

    // --- properties, in the order of the interface ---------------------------------
    // FontName ... FontStrikethru: FontAttributes.h.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) override;
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    using container::UserControl::Font;
    void SetFont(container::StdFontPtr value) override;
    // The RGB value after translation and the dark-theme rule.
    int32_t ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override;
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    // -1 (any negative value): the theme's back colour.
    int32_t BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    bool UseSelfDefinedColor() const { return useSelfDefinedColor_; }
    void SetUseSelfDefinedColor(bool value) { useSelfDefinedColor_ = value; }
    // Word-wrapped drawing; takes effect at the next painting.
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value) { multiLine_ = value; }

    // --- events, in declaration order ----------------------------------------------
    container::Event<int16_t&> Click;
    container::Event<int16_t&> DblClick;
    container::Event<int16_t&, int16_t&> MouseDown;
    container::Event<int16_t&, int16_t&> MouseMove;
    container::Event<int16_t&, int16_t&> MouseUp;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    friend class FontAttributes<UniLabel>;
    void FontAttributeChanged() { Refresh(); }
    void DrawLabel(HDC dc, const RECT& rect);

    std::u16string caption_;
    int16_t alignment_ = 0;
    bool multiLine_ = false;
    bool useSelfDefinedColor_ = false;
    bool enabled_ = true;
    int32_t foreColor_ = 0;
    int32_t backColor_ = -1;
    int16_t lastButton_ = 0;
};

} // namespace lintavo
