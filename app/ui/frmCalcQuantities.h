// The quantity ratio dialog ("计算数量"): a percentage of the total quantity
// (an editable list of 10 … 100, "100" at first) and the number of decimals
// to keep (a list of 0 … 6, "3" at first).
//
// The caller shows it modally and reads retOk, retBiLi and retPointLength.
// "提交" refuses a percentage that is no number with "比例请输入数字！";
// values outside 10 … 100 are taken as typed, and decimals that are no
// number count as 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/Form.h"

namespace quensel {
class FlatButton;
class xAComboxA;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frmCalcQuantities : public container::Form {
public:
    frmCalcQuantities();
    std::u16string TypeName() const override { return u"frmCalcQuantities"; }

    double retBiLi = 0;
    int32_t retPointLength = 0;
    bool retOk = false;

    FrameFace& FrameFace1;
    quensel::xAComboxA& txt;
    quensel::xAComboxA& cbo;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void Confirm();
};

} // namespace ferlan
