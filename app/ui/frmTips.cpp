/*
 * Shows a caller's text in a locked multi-line box. Tips and WindowCaption are read once, in
 * Form_Load, so they must be set before the form is shown.
 */
#include "app/ui/frmTips.h"

#include "app/core/mdlMain.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "platform/container/Screen.h"
#include "platform/container/TextBox.h"

namespace ferlan {

frmTips::frmTips()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txt(Controls().Add<container::TextBox>(u"txt", {0, 0, 10560, 5916})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {9225, 6171, 1095, 375})) {
    SetCaption(u"说明");
    SetBorderStyle(container::vbSizable);
    SetMinButton(true);
    SetMaxButton(true);
    SetShowInTaskbar(true);
    SetStartUpPosition(container::vbStartUpScreen);
    SetDialogClientSize(*this, 10560, 6816);
    // Locked rather than disabled, so the text can't be edited but can still be selected and
    // copied.
    txt.SetMultiLine(true);
    txt.SetBorderStyle(0);
    txt.SetLocked(true);
    txt.SetScrollBars(0);
    txt.SetText(u"");
    cmdCancel.SetCaption(u"关闭");
    SetDialogButtonLook(cmdCancel);
    cmdCancel.Click = [this] { Unload(); };
}

void frmTips::Form_Load() {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    txt.SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));
    txt.SetForeColor(static_cast<OLE_COLOR>(theme.WindowForeColor));
    txt.SetText(Tips);
    // An empty caption leaves the one set by the constructor.
    if (!WindowCaption.empty()) {
        SetCaption(WindowCaption);
    }
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmTips::Form_Resize() {
    // The null pointer stands in the place where the other dialogs pass their confirm button, as
    // this form has just the close button.
    ApplyDialogLayout(*this, &cmdCancel, nullptr, &txt);
}

} // namespace ferlan
