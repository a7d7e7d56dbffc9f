// The unit name dialog: one unit name asked for, when a unit is added or
// renamed.
//
// The caller sets retName (empty for a new unit), shows it modally and reads
// retOk and, when True, retName. "提交" takes the text without blanks at its
// ends and without quotation marks; an empty result says "名称不能为空！" and
// the dialog stays open.
#pragma once

#include <string>

#include "platform/container/Form.h"

namespace quensel {
class FlatButton;
class xATextBox;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frmCCName : public container::Form {
public:
    frmCCName();
    std::u16string TypeName() const override { return u"frmCCName"; }

    std::u16string retName;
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
