// The project properties dialog: the nine descriptive fields of the project
// (names, organisations, date, persons) that the reports fill in, kept in the
// one row of CCInfos.
//
// The caller sets DataConn, shows it modally and reads IsDirty. The dialog
// reads the row when it loads; "提交" writes all nine columns, each cleaned of
// blanks at its ends and of quotation marks (also when nothing was typed),
// and sets IsDirty; "取消" writes nothing. A failing write shows the error box
// and the dialog stays open with IsDirty False.
#pragma once

#include <array>
#include <string>

#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
class xATextBoxA;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frmProperty : public container::Form {
public:
    frmProperty();
    std::u16string TypeName() const override { return u"frmProperty"; }

    db::Connection DataConn;
    bool IsDirty = false;

    FrameFace& FrameFace1;
    quensel::xATextBoxA& txtProjectName;
    quensel::xATextBoxA& txtSegmentName;
    quensel::xATextBoxA& txtBZDW;
    quensel::xATextBoxA& txtSGDW;
    quensel::xATextBoxA& txtJSDW;
    quensel::xATextBoxA& txtBZDate;
    quensel::xATextBoxA& txtBZR;
    quensel::xATextBoxA& txtFHR;
    quensel::xATextBoxA& txtFZR;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

    // The boxes in the order of their columns.
    static constexpr int FieldCount = 9;
    std::array<quensel::xATextBoxA*, FieldCount> Boxes() const;
    // The CCInfos column of each box, in the same order.
    static const std::array<const char16_t*, FieldCount>& Columns();

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void Confirm();

    db::Recordset infos_;
};

} // namespace ferlan
