// The label: a caption drawn on its container, windowless.
//
// The caption is drawn in the label's font and fore colour, word-wrapped
// inside the label (a line break also at CR LF), aligned left, right or in the
// middle; "&" underlines the next character unless UseMnemonic is False.
// BackStyle opaque fills the label with its back colour first; transparent
// leaves what lies under it. AutoSize makes the label as large as its caption
// (on one line, or wrapped at the present width with WordWrap). The label
// takes the mouse over its whole rectangle (MouseDown, MouseMove, MouseUp with
// X and Y in its scale, Click, DblClick) and shows its MousePointer there; it
// never takes the focus: its access key (the character after "&") moves the
// focus to the next control after it in tab order. Settings keys: "Caption" (the control's name for a new
// one), "Alignment" (0), "AutoSize" (False), "WordWrap" (False), "BackStyle"
// (1), "UseMnemonic" (True), "BackColor" (button face), "ForeColor" (button
// text), "Font" (ambient), "MousePointer" (0). Registered as "VB.Label".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/IntrinsicControl.h"
#include "platform/container/TextBox.h"

namespace container {

class Label : public IntrinsicControl {
public:
    Label();

    std::u16string TypeName() const override { return u"Label"; }

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool UseMnemonic() const { return useMnemonic_; }
    void SetUseMnemonic(bool value);

    void SetFont(StdFontPtr value) override;
    void SetForeColor(OLE_COLOR value) override;
    void SetBackColor(OLE_COLOR value) override;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;

private:
    UINT Format() const;
    void Fit();
    // The caption's underlined character is the label's access key.
    void TakeAccessKey();

    std::u16string caption_;
    int16_t alignment_ = vbLeftJustify;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    bool useMnemonic_ = true;
};

} // namespace container
