/*
 * Takes one name through a round trip: loading copies retName into the text box, and Confirm
 * writes the cleaned text back into retName. A refused text has overwritten retName by then, so
 * retOk, set after the blank test, is what tells the caller that the name counts. Fonts, buttons
 * and layout come from the shared dialog helpers.
 */
#include "app/ui/frmCCName.h"

#include <memory>

#include "app/core/mdlFunction.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xATextBox.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"

namespace ferlan {

frmCCName::frmCCName()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txt(Controls().Add<quensel::xATextBox>(u"txt", {660, 660, 4575, 465})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {3180, 1980, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {4380, 1980, 1095, 375})) {
    SetFixedDialogStyle(*this);
    SetCaption(u"单元名称");
    SetDialogClientSize(*this, 5868, 2676);
    txt.SetFont(DialogTextFont());
    txt.SetmaxLength(300);
    txt.SetTip(u"单元名称 ");
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
}

void frmCCName::Form_Load() {
    // The preset is read once, here, so the caller has to set retName before showing the window.
    txt.SetText(retName);
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmCCName::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

void frmCCName::Confirm() {
    retName = mdlFunction::StripPunctuation(txt.Text(), false);
    // Quotation marks around blanks leave blanks: that is no name either.
    if (base::Trim(retName).empty()) {
        ShowNotice(u"名称不能为空！", this);
        return;
    }
    retOk = true;
    Unload();
}

} // namespace ferlan
