// The macro list window: one row per macro of the model's base_Macros in
// OrderNo order (the marker in the tree column, its description in "说明"),
// numbered in the fixed column, each with the remark link "复制" that puts
// the marker on the clipboard. A fixed modal dialog with a "返回" button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Event.h"
#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
}
namespace tavorin {
class Ramora;
class SuperNodes;
class SuperNode;
} // namespace tavorin

namespace ferlan {

class FrameFace;
class MessageService;

class frmMacroVariable : public container::Form {
public:
    // `model` is the model database; `messages` shows the window's notices.
    frmMacroVariable(db::Connection model, MessageService& messages);
    ~frmMacroVariable() override;
    std::u16string TypeName() const override { return u"frmMacroVariable"; }

    FrameFace& FrameFace1;
    tavorin::Ramora& xSg; // made by its registered name "RamoraLib.Ramora"
    quensel::FlatButton& cmdClose;

    // The grid's remark event: the link of a row puts the row's macro on the
    // clipboard and says so ("成功复制“…”！", or "复制失败！").
    void xSg_MouseUpInNodeRemarksRegion(tavorin::SuperNodes* NodesRegion,
                                        const std::shared_ptr<tavorin::SuperNode>& Node, int16_t Button,
                                        const std::u16string& Remark, const std::u16string& RemarkFlag);

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    db::Connection model_;
    MessageService& messages_;
    std::vector<container::Connection> relays_;
};

// Puts the text on the library's clipboard object; false when it could not be
// written (it then does not read back the same).
bool CopyTextToClipboard(std::u16string_view text);

} // namespace ferlan
