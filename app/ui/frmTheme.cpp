/*
 * Lets the user pick one of two styles, with chosen_ as the only working state. Form_Load sets it
 * from the current style, a click on an option changes it, and Confirm applies and stores it.
 */
#include "app/ui/frmTheme.h"

#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/frm.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/xAOption.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace ferlan {

frmTheme::frmTheme()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      opt0(Controls().AddIndexed<quensel::xAOption>(u"opt", 0, {1620, 840, 1095, 315})),
      opt1(Controls().AddIndexed<quensel::xAOption>(u"opt", 1, {3360, 840, 1095, 315})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {3000, 2300, 1275, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {4500, 2300, 1275, 375})) {
    SetCaption(u"界面风格");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 6108, 2940);
    opt0.SetCaption(u"淡蓝清新");
    opt1.SetCaption(u"墨铅护眼");
    for (quensel::xAOption* o : {&opt0, &opt1}) {
        // Each option gets a font object of its own, so a later change to one would not reach the
        // other.
        auto font = std::make_shared<container::StdFont>();
        font->SetName(u"宋体");
        font->SetSize(9);
        o->SetFont(font);
        o->SetShowFocusRect(false);
    }
    // A click just records the number. Since nothing is applied before Confirm, cancelling has
    // nothing to undo.
    opt0.Click = [this] { chosen_ = 0; };
    opt1.Click = [this] { chosen_ = 1; };
    cmdOk.SetCaption(u"确定");
    cmdCancel.SetCaption(u"取消");
    SetDialogButtonLook(cmdOk);
    SetDialogButtonLook(cmdCancel);
    cmdOk.Click = [this] { Confirm(); };
    cmdCancel.Click = [this] { Unload(); };
}

void frmTheme::Form_Load() {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    // The colours are taken at load time, so the options match the theme in force when the dialog
    // opens.
    for (quensel::xAOption* o : {&opt0, &opt1}) {
        o->SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));
        o->SetForeColor(static_cast<OLE_COLOR>(theme.WindowForeColor));
    }
    chosen_ = mdlMain::ThemeStyle();
    opt0.SetValue(chosen_ == 0);
    opt1.SetValue(chosen_ == 1);
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmTheme::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

void frmTheme::Confirm() {
    // The style is applied and retOk set before the write. A write error therefore leaves the new
    // style in use for this run, and the dialog closes either way.
    mdlMain::ApplyTheme(chosen_);
    retOk = true;
    try {
        mdlFunction::WriteIniIntToFile(mdlMain::ThemeFilePath(), u"Theme", u"ThemeStyle",
                                       static_cast<int16_t>(chosen_));
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmTheme cmdOk_Click");
    }
    Unload();
}

} // namespace ferlan
