// xOnOff: the suite's on/off switch: a two-state switch picture with an
// optional caption and an optional prompt word beside it ("开"/"关" or
// "是"/"否"), on a plain or a button-like face. A left press and a release on
// the switch picture within 6 pixels of the press ask the host through
// BeforeClick (Cancel keeps everything as it was), then Value flips and Click
// follows. The switch has no keyboard handling.
//
// Each paint composes the whole face anew in a memory DC and copies it to the
// window in one block; nothing is cached between paints. The public data
// members change nothing on screen until Refresh or the next paint; the
// properties paint at once. The surface measures in twips (the mouse
// coordinates arrive in twips); drawing is in pixels of the client area.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace quensel {

enum class xOnOffConstants : int32_t { xOff = 0, xOn = 1 };
enum class xSwitchIconSize : int32_t {
    xSwitchIcon12 = 0,
    xSwitchIcon16 = 1,
    xSwitchIcon20 = 2,
    xSwitchRoundIcon12 = 3,
    xSwitchRoundIcon16 = 4,
    xSwitchRoundIcon20 = 5,
};
enum class xOnOffPromptConstants : int32_t { xOnOff = 0, xYesNo = 1 };

class xOnOff : public SuiteControl {
public:
    xOnOff();

    // Plain data members: no paint, no notice to the container.
    std::u16string Caption;
    std::u16string Parameter;
    std::u16string FontName = u"宋体";
    // Used as RGB values as they stand.
    int32_t BackColor = 0;
    int32_t ForeColor = 0;
    bool FontBold = false;
    bool FontUnderline = false;
    float FontSize = 9;
    bool ButtonStyle = false;

    container::Event<> Click;
    container::Event<bool&> BeforeClick;

    void Refresh() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) override;
    // Any value but 0 is on.
    xOnOffConstants Value() const { return value_; }
    void SetValue(xOnOffConstants value);
    xSwitchIconSize SwithcIconSize() const { return iconSize_; }
    void SetSwithcIconSize(xSwitchIconSize value);
    int16_t RightAlignment() const { return rightAlignment_; }
    void SetRightAlignment(int16_t value);
    bool ShowOnOffPrompt() const { return showPrompt_; }
    void SetShowOnOffPrompt(bool value);
    xOnOffPromptConstants OnOffPromptMode() const { return promptMode_; }
    void SetOnOffPromptMode(xOnOffPromptConstants value);

    // Where the last paint put the switch picture (pixels).
    const RECT& SwitchRect() const { return switchRect_; }

    std::u16string TypeName() const override { return u"xOnOff"; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override { DrawSwitch(hDC()); }
    void UserControl_Resize() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    void DrawSwitch(HDC target);
    static bool PointInRect(const RECT& r, int32_t x, int32_t y);

    xOnOffConstants value_ = xOnOffConstants::xOff;
    bool enabled_ = true;
    int16_t rightAlignment_ = 0;
    xSwitchIconSize iconSize_ = xSwitchIconSize::xSwitchIcon20;
    bool showPrompt_ = false;
    xOnOffPromptConstants promptMode_ = xOnOffPromptConstants::xOnOff;
    bool mouseDown_ = false;
    float downX_ = -8, downY_ = -8;
    RECT switchRect_{};
};

} // namespace quensel
