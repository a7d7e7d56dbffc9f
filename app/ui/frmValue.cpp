/*
 * Carries one number from the caller into a text box and back: Form_Load shows the fields the
 * caller has set, and Confirm alone writes the result.
 */
#include "app/ui/frmValue.h"

#include "app/core/mdlFunction.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xATextBox.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace ferlan {

frmValue::frmValue()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txt(Controls().Add<quensel::xATextBox>(u"txt", {1020, 840, 2055, 465})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {1500, 2400, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {2700, 2400, 1095, 375})) {
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 4104, 3024);
    auto font = std::make_shared<container::StdFont>();
    font->SetName(u"宋体");
    font->SetSize(9);
    txt.SetFont(font);
    txt.SetmaxLength(16);
    txt.SetTip(u"");
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
}

// WindowCaption and Value are read once here, so they must be set before the dialog is shown.
void frmValue::Form_Load() {
    SetCaption(WindowCaption);
    txt.SetText(mdlFunction::FormatFixed(Value, -1));
    txt.SetAlignment(1);
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmValue::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

void frmValue::Confirm() {
    const std::optional<double> number = TypedNumber(txt.Text());
    // A refused text leaves Value and retOk as they were.
    if (!number) {
        ShowNotice(u"请输入数字！", this);
        return;
    }
    // Both results are set before Unload, because the caller reads them once the modal call
    // returns.
    Value = *number;
    retOk = true;
    Unload();
}

} // namespace ferlan
