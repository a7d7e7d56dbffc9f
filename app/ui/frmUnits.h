// The unit manager: every unit of the project in its order, with a "隐藏"
// check box each, renamed in the tree column, hidden or shown, moved with
// "向上移动" and "向下移动".
//
// The caller sets DataConn and CurrentCCKey, shows it modally and reads
// retChanged. The current unit's check box is disabled, so the unit the main
// window shows cannot be hidden here. Each changed row is marked (its node's
// TagLong 1; after a move every row is); "提交" writes the marked rows alone,
// name, position and hidden flag, in one transaction with bound values, and
// sets retChanged when it wrote any. A rename to a text that is empty once
// cleaned is cancelled. A failing write rolls back, shows the error box and
// the dialog stays open.
#pragma once

#include <string>

#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
} // namespace quensel
namespace tavorin {
class Ramora;
class SuperNodes;
} // namespace tavorin

namespace ferlan {

class FrameFace;

class frmUnits : public container::Form {
public:
    frmUnits();
    ~frmUnits() override;
    std::u16string TypeName() const override { return u"frmUnits"; }

    db::Connection DataConn;
    std::u16string CurrentCCKey;
    bool retChanged = false;

    FrameFace& FrameFace1;
    tavorin::Ramora& xSg;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;
    quensel::FlatButton& cmdUp;
    quensel::FlatButton& cmdDn;

    // The column of the hidden flags.
    static constexpr int32_t HiddenCol = 1;

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    tavorin::SuperNodes& Nodes();
    void SetUpGrid();
    void MoveSelection(bool up);
    void MarkAll();
    void Confirm();
};

} // namespace ferlan
