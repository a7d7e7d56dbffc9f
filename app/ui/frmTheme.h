// The theme dialog ("界面风格"): "淡蓝清新" (the light style, 0) or
// "墨铅护眼" (the dark style, 1).
//
// It opens with the current ThemeStyle chosen (a stored value other than 0
// or 1 sets neither option, and confirming without a click keeps it).
// "确定" makes the chosen style current, writes it as [Theme] ThemeStyle to
// the theme settings file and sets retOk; a file that cannot be written is
// reported in the error box and the answer stands. "取消" changes nothing.
// The caller applies the theme to the open windows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/Form.h"

namespace quensel {
class FlatButton;
class xAOption;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frmTheme : public container::Form {
public:
    frmTheme();
    std::u16string TypeName() const override { return u"frmTheme"; }

    bool retOk = false;

    FrameFace& FrameFace1;
    quensel::xAOption& opt0;
    quensel::xAOption& opt1;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

    // The style chosen so far.
    int32_t ChosenStyle() const { return chosen_; }

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void Confirm();

    int32_t chosen_ = 0;
};

} // namespace ferlan
