// The number dialog: one number asked for under the caller's caption.
//
// The caller sets WindowCaption and Value, shows it modally and reads retOk
// and, when True, Value. The box shows Value with up to six decimals;
// "提交" takes the text without blanks at the ends and without quotation
// marks when it is a number, else says "请输入数字！" and stays open.
#pragma once

#include <string>

#include "platform/container/Form.h"

namespace quensel {
class FlatButton;
class xATextBox;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frmValue : public container::Form {
public:
    frmValue();
    std::u16string TypeName() const override { return u"frmValue"; }

    std::u16string WindowCaption;
    double Value = 0;
    bool retOk = false;

    FrameFace& FrameFace1;
    quensel::xATextBox& txt;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void Confirm();
};

} // namespace ferlan
