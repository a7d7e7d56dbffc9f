// The unit summary ("调差汇总"): the stored totals of one unit (its CCMain
// row) split into the self-bought ("自购") and the owner-supplied ("甲供")
// materials, each with the computed difference, the part within the band
// that is not billed, the billed difference, its tax and the billed subtotal,
// and a totals row over both; "导出到Excel" exports the table.
//
// The caller sets DataConn and CCKey and shows it modally; nothing comes
// back. A key that names no unit shows both rows blank.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
}
namespace tavorin {
class Ramora;
class SuperNodes;
} // namespace tavorin

namespace ferlan {

class FrameFace;
class MessageService;

class frmSum : public container::Form {
public:
    frmSum();
    ~frmSum() override;
    std::u16string TypeName() const override { return u"frmSum"; }

    db::Connection DataConn;
    std::u16string CCKey;

    FrameFace& FrameFace1;
    tavorin::Ramora& xSg;
    quensel::FlatButton& cmdExcel;
    quensel::FlatButton& cmdCancel;

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    // The boxes over the dialog; the pointer is the screen's, there is no status line.
    std::unique_ptr<MessageService> messages_;
};

// Shows the summary of the unit modally over `owner`.
void ShowSum(container::Form* owner, db::Connection& DataConn, std::u16string_view CCKey);

} // namespace ferlan
