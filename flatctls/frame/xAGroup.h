// xAGroup: the suite's group box, a container for the controls placed inside
// it that paints behind them a caption over a themed box border, a horizontal
// divider line with a caption, or only its background. The host puts a
// control inside it by adding the control with the group as its container
// (container::Placement::Container); the control stays the host's.
//
// Setters store the value (and report the persisted ones to the container)
// but do not repaint: a change shows at the next paint, a change of ClipCorner
// at the next resize. At run time the window's four corner pixels are cut off
// while ClipCorner is True; every resize ends with the Resize event. A loaded
// group keeps the font it starts with (宋体, 9 points; the stored "Font" is
// written but not read), with the suite's default face at run time.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace quensel {

enum class xStyleConstant : int32_t { xNormal = 0, xDivider = 1 };

class xAGroup : public SuiteControl {
public:
    xAGroup();

    container::Event<> Click;
    container::Event<> Resize;

    // Plain stored values.
    int32_t CaptionOffset() const { return captionOffset_; }
    void SetCaptionOffset(int32_t value) { captionOffset_ = value; }
    bool NoBorderShadeLine() const { return noBorderShadeLine_; }
    void SetNoBorderShadeLine(bool value) { noBorderShadeLine_ = value; }
    const std::u16string& Parameter() const { return parameter_; }
    void SetParameter(std::u16string_view value) { parameter_ = value; }
    bool NoBoder() const { return noBoder_; }
    void SetNoBoder(bool value) { noBoder_ = value; }
    // Negative: the border colour comes from the theme.
    int32_t DefinedBorderColor() const { return definedBorderColor_; }
    void SetDefinedBorderColor(int32_t value) { definedBorderColor_ = value; }

    // Reported to the container.
    xStyleConstant Style() const { return style_; }
    void SetStyle(xStyleConstant value) { Let(style_, value, u"Style"); }
    void SetForeColor(OLE_COLOR value) override;
    void SetFont(container::StdFontPtr value) override;
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value) { Let(caption_, value, u"Caption"); }
    // Also the background colour of the window.
    void SetBackColor(OLE_COLOR value) override;
    bool ClipCorner() const { return clipCorner_; }
    void SetClipCorner(bool value) { Let(clipCorner_, value, u"ClipCorner"); }

    std::u16string TypeName() const override { return u"xAGroup"; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override;
    void UserControl_Click() override { Click(); }

private:
    void ApplyCornerRegion();

    std::u16string caption_;
    int32_t captionOffset_ = 3;
    xStyleConstant style_ = xStyleConstant::xNormal;
    bool noBorderShadeLine_ = false;
    bool noBoder_ = false;
    int32_t definedBorderColor_ = -1;
    bool clipCorner_ = true;
    std::u16string parameter_;
};

} // namespace quensel
