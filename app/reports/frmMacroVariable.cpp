/*
 * Fills a grid with the model's macro markers and their descriptions and copies a row's marker to
 * the clipboard when its link is used. The constructor places the controls and connects the grid's
 * remark event to a member handler; loading then sets up the columns and adds the rows. The
 * handler takes the marker from the row's own tree text, so what is copied is what the grid shows.
 * The clipboard routine reports success as a bool, and that alone picks which notice appears.
 */
#include "app/reports/frmMacroVariable.h"

#include "app/core/MessageService.h"
#include "app/core/mdlMain.h"
#include "app/reports/mdlReport.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace ferlan {

namespace {

constexpr double DialogWidth = 10212;
constexpr double DialogHeight = 6096;

// The grid's design settings as the window places it.
container::PropertyBag GridSettings() {
    container::PropertyBag bag;
    auto font = std::make_shared<container::StdFont>();
    font->SetName(u"宋体");
    font->SetSize(9);
    bag.WriteProperty(u"Font", container::Variant(font));
    bag.WriteProperty(u"AlertMarkColor", container::Variant(int32_t{255}));
    bag.WriteProperty(u"MaximizedToParent", container::Variant(true));
    bag.WriteProperty(u"AutoAddSubNodes", container::Variant(true));
    bag.WriteProperty(u"FlatMode", container::Variant(true));
    bag.WriteProperty(u"DrawBorder", container::Variant(false));
    return bag;
}

// The collection creates the grid by registered name and returns a plain Control; the reference
// cast throws std::bad_cast if that name yields another class. The height leaves 900 twips free at
// the bottom for the button.
tavorin::Ramora& AddGrid(container::ControlCollection& controls) {
    const container::PropertyBag settings = GridSettings();
    container::Control& control =
        controls.Add(u"RamoraLib.Ramora", u"xSg", {0, 0, DialogWidth, DialogHeight - 900}, &settings);
    return dynamic_cast<tavorin::Ramora&>(control);
}

} // namespace

// Any exception from the clipboard object counts as a failed copy. The text is read back and
// compared, so a write that fails without throwing also gives false.
bool CopyTextToClipboard(std::u16string_view text) {
    try {
        const std::shared_ptr<tavorin::ClipboardObject> clipboard = tavorin::mdlDeclare::GetClipboardObject();
        clipboard->Clear();
        clipboard->SetText(text);
        return clipboard->GetText() == text;
    } catch (...) {
        return false;
    }
}

frmMacroVariable::frmMacroVariable(db::Connection model, MessageService& messages)
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")), xSg(AddGrid(Controls())),
      cmdClose(Controls().Add<quensel::FlatButton>(u"cmdClose", {8877, 5451, 1095, 375})),
      model_(std::move(model)), messages_(messages) {
    SetCaption(u"宏变量");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, DialogWidth, DialogHeight);
    cmdClose.SetCaption(u"返回");
    SetDialogButtonLook(cmdClose);
    cmdClose.Click = [this] { Unload(); };
    // The event has seven arguments; the lambda passes on the five the handler takes.
    relays_.push_back(xSg.Events().MouseUpInNodeRemarksRegion.Connect(
        [this](tavorin::SuperNodes* region, std::shared_ptr<tavorin::SuperNode> node, int16_t& Button,
               int16_t&, std::u16string Remark, int16_t, std::u16string RemarkFlag) {
            xSg_MouseUpInNodeRemarksRegion(region, node, Button, Remark, RemarkFlag);
        }));
}

frmMacroVariable::~frmMacroVariable() = default;

// The columns come before the rows, because each row writes its description into column 1.
void frmMacroVariable::Form_Load() {
    xSg.SetDrawMainNodeRemarkTextsOnlyOnHighLight(true);
    tavorin::SuperNodes& nodes = *xSg.MainNodes();
    nodes.SetAutoFillOrderNosAtFixedCol(1);
    nodes.SetFixedColTitle(u"序号");
    nodes.SetFixedColWidth(480);
    nodes.SetTreeTitle(u"宏变量名称");
    nodes.SetTreeWidth(3000);
    nodes.Initialize(10, 1, 10);
    nodes.SetCol(1, u"Desc", u"说明", 1380);
    nodes.SetFlexibleColIndex(1);
    for (const mdlReport::MacroRow& row : mdlReport::ReadMacros(model_, true)) {
        // Add returns the new row's index, which the next two calls need to reach the same row.
        const int32_t n = nodes.Add(tavorin::xRelationLast, 0, u"", row.Macro);
        nodes.SetSubItem_Text(n, 1, row.Desc);
        nodes.AddNodeFormattedRemark(n, u"复制", 0, u"复制", 1);
    }
    nodes.RecalcLayout();
    xSg.Refresh();
    // Ends the hourglass that the report windows set before they open this one.
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmMacroVariable::Form_Resize() {
    ApplyDialogLayout(*this, &cmdClose, nullptr, &xSg);
}

void frmMacroVariable::xSg_MouseUpInNodeRemarksRegion(tavorin::SuperNodes* NodesRegion,
                                                      const std::shared_ptr<tavorin::SuperNode>& Node,
                                                      int16_t, const std::u16string&, const std::u16string&) {
    // The mouse button and the remark are not looked at: a row has just one link, so any release
    // on it copies.
    if (!NodesRegion || !Node)
        return;
    const std::u16string macro = NodesRegion->Node_Text(Node->Index());
    if (CopyTextToClipboard(macro))
        messages_.ShowMessage(u"成功复制“" + macro + u"”！", IconStyle::Information, ButtonStyle::Ok,
                              u"提示消息");
    else
        messages_.ShowMessage(u"复制失败！", IconStyle::Information, ButtonStyle::Ok, u"提示消息");
}

} // namespace ferlan
