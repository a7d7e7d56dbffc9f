// The text viewer: a read-only text under the caller's caption ("说明" when
// none is given), in a sizable window with a "关闭" button.
#pragma once

#include <string>

#include "platform/container/Form.h"

namespace container {
class TextBox;
}
namespace quensel {
class FlatButton;
}

namespace ferlan {

class FrameFace;

class frmTips : public container::Form {
public:
    frmTips();
    std::u16string TypeName() const override { return u"frmTips"; }

    std::u16string Tips;
    std::u16string WindowCaption;

    FrameFace& FrameFace1;
    container::TextBox& txt;
    quensel::FlatButton& cmdCancel;

protected:
    void Form_Load() override;
    void Form_Resize() override;
};

} // namespace ferlan
