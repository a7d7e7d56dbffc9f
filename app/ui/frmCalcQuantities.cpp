/*
 * Fills two lists on load and turns their texts into numbers on Confirm. The percentage has to
 * parse, otherwise the dialog stays open with its result fields untouched. The decimals come from
 * a fixed list and are converted without a check of their own, and retOk follows once both results
 * are stored.
 */
#include "app/ui/frmCalcQuantities.h"

#include "app/core/mdlFunction.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAComboxA.h"
#include "platform/base/Numbers.h"
#include "platform/container/Screen.h"

namespace ferlan {

frmCalcQuantities::frmCalcQuantities()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txt(Controls().Add<quensel::xAComboxA>(u"txt", {1200, 600, 2115, 465})),
      cbo(Controls().Add<quensel::xAComboxA>(u"cbo", {1200, 1140, 2115, 465})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {1900, 2400, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {3100, 2400, 1095, 375})) {
    SetCaption(u"计算数量");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 4560, 3036);
    txt.SetStyle(quensel::DropdownCombo);
    txt.SetText(u"100");
    txt.SetTip(u"按总数量比例(%) ");
    cbo.SetStyle(quensel::DropdownList);
    cbo.SetText(u"3");
    cbo.SetTip(u"保留小数点位数  ");
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
}

void frmCalcQuantities::Form_Load() {
    // Ten suggestions, 10, 20 … 100; the box is an editable combo, so other numbers can be typed.
    for (int i = 10; i <= 100; i += 10) {
        txt.AddItem(base::CStr(static_cast<int64_t>(i)));
    }
    for (int i = 0; i <= 6; ++i) {
        cbo.AddItem(base::CStr(static_cast<int64_t>(i)));
    }
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmCalcQuantities::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

void frmCalcQuantities::Confirm() {
    const std::optional<double> number = TypedNumber(txt.Text());
    if (!number) {
        ShowNotice(u"比例请输入数字！", this);
        return;
    }
    // Handed over as a percentage, not a fraction: a typed 50 is returned as 50.
    retBiLi = *number;
    retPointLength = mdlFunction::ToLong(cbo.Text());
    retOk = true;
    Unload();
}

} // namespace ferlan
