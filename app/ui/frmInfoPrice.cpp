/*
 * Offers the distinct periods and areas of the Prices table in two lists and returns the chosen
 * pair. Form_Load reads both through the caller's connection, which must therefore be set before
 * the dialog is shown, and then puts in the preset texts. A database error is reported and the
 * dialog still opens with what was filled until then. Confirm demands both texts before it sets
 * retOk.
 */
#include "app/ui/frmInfoPrice.h"

#include "app/ui/FrameFace.h"
#include "app/ui/frm.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAComboxA.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Screen.h"
#include "platform/db/Recordset.h"

namespace ferlan {

namespace {

// Appends the first column of each row in the query's order; the list is not emptied first.
void FillList(quensel::xAComboxA& list, db::Connection& conn, std::u16string_view sql) {
    for (db::Recordset rs = conn.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        list.AddItem(rs.Item(0).Value().AsText());
}

} // namespace

frmInfoPrice::frmInfoPrice()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      cboPeriod(Controls().Add<quensel::xAComboxA>(u"cboPeriod", {900, 540, 3300, 465})),
      cboArea(Controls().Add<quensel::xAComboxA>(u"cboArea", {900, 1140, 3300, 465})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {2010, 2400, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {3165, 2400, 1095, 375})) {
    SetCaption(u"信息价");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 5100, 3036);
    cboPeriod.SetStyle(quensel::DropdownList);
    cboPeriod.SetTip(u"价格时期 ");
    cboArea.SetStyle(quensel::DropdownList);
    cboArea.SetTip(u"所属地域 ");
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
}

void frmInfoPrice::Form_Load() {
    try {
        FillList(cboPeriod, InfoPriceConn, u"SELECT DISTINCT Period FROM Prices ORDER BY Period DESC");
        cboPeriod.SetText(retPeriod);
        // Rows with an empty or NULL area give no entry. PinYin is a named collation that the
        // connection must know, otherwise the statement fails and the handler below reports it.
        FillList(cboArea, InfoPriceConn,
                 u"SELECT DISTINCT Area FROM Prices WHERE LENGTH(Area)>0 ORDER BY Area Collate PinYin");
        cboArea.SetText(retArea);
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmInfoPrice Form_Load");
    }
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmInfoPrice::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

void frmInfoPrice::Confirm() {
    retPeriod = cboPeriod.Text();
    if (retPeriod.empty()) {
        ShowNotice(u"请选择价格时期！", this);
        return;
    }
    retArea = cboArea.Text();
    // retPeriod is already overwritten when the area is refused, so retOk alone tells a complete
    // choice.
    if (retArea.empty()) {
        ShowNotice(u"请选择所属地域！", this);
        return;
    }
    retOk = true;
    Unload();
}

} // namespace ferlan
