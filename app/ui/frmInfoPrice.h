// The period and area dialog of the information-price command ("信息价"):
// the periods of the price database newest first, its areas in the order of
// their pinyin, each chosen from its list.
//
// The caller sets InfoPriceConn, presets retPeriod and retArea with the
// unit's last choice, shows it modally and reads retOk and, when True,
// retPeriod and retArea. "提交" refuses an empty period with "请选择价格时期！"
// and an empty area with "请选择所属地域！" and stays open.
#pragma once

#include <string>

#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
class xAComboxA;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frmInfoPrice : public container::Form {
public:
    frmInfoPrice();
    std::u16string TypeName() const override { return u"frmInfoPrice"; }

    db::Connection InfoPriceConn;
    std::u16string retPeriod;
    std::u16string retArea;
    bool retOk = false;

    FrameFace& FrameFace1;
    quensel::xAComboxA& cboPeriod;
    quensel::xAComboxA& cboArea;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void Confirm();
};

} // namespace ferlan
