/*
 * Lets the user rename, hide and reorder the units of CCMain in a grid. Form_Load makes one row
 * per unit, with CCKey as the row's key, and needs DataConn and CurrentCCKey set beforehand. Edits
 * stay in the grid: the event handlers and MoveSelection merely tag the rows they touch. Confirm
 * then writes the tagged rows in one transaction, taking name, hidden state and position from the
 * grid as it stands at that moment.
 */
#include "app/ui/frmUnits.h"

#include <memory>

#include "app/core/mdlFunction.h"
#include "app/ui/AppMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/frm.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"

namespace ferlan {

namespace {

// The tag of a row that Confirm must write; rows with another tag are skipped.
constexpr int32_t Marked = 1;

tavorin::Ramora& AddGrid(container::Form& form) {
    // Registration has to come before the grid is created by its class name. The static cast isn't
    // checked at run time and relies on that name yielding a Ramora.
    AppMain::RegisterLibraries();
    container::PropertyBag settings;
    settings.WriteProperty(u"DrawBorder", container::Variant(false));
    return static_cast<tavorin::Ramora&>(
        form.Controls().Add(u"RamoraLib.Ramora", u"xSg", {240, 240, 12912, 6576}, &settings));
}

} // namespace

frmUnits::frmUnits()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      xSg(AddGrid(*this)),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {10860, 7080, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {12060, 7080, 1095, 375})),
      cmdUp(Controls().Add<quensel::FlatButton>(u"cmdUp", {240, 7080, 1095, 375})),
      cmdDn(Controls().Add<quensel::FlatButton>(u"cmdDn", {1380, 7080, 1095, 375})) {
    SetFixedDialogStyle(*this);
    SetCaption(u"单元管理");
    SetDialogClientSize(*this, 13392, 7716);
    xSg.SetFont(DialogTextFont());
    xSg.SetFlatMode(true);
    xSg.SetDrawHighlightOnMouseMove(true);
    xSg.SetDrawBorder(false);
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
    cmdUp.SetCaption(u"向上移动");
    cmdDn.SetCaption(u"向下移动");
    SetDialogButtonLook(cmdUp);
    SetDialogButtonLook(cmdDn);
    cmdUp.Click = [this] { MoveSelection(true); };
    cmdDn.Click = [this] { MoveSelection(false); };

    // The new name is cleaned before it is judged, so a text made up only of what StripPunctuation
    // removes is refused like a blank one. An accepted name goes back through sText, and the tag
    // makes Confirm save it.
    xSg.NodeTextChange = [this](tavorin::SuperNodes*&, std::shared_ptr<tavorin::SuperNode>& node, std::u16string& sText,
                                bool& Cancel) {
        const std::u16string name = mdlFunction::StripPunctuation(sText, false);
        if (base::Trim(name).empty() || !node) {
            Cancel = true;
            return;
        }
        sText = name;
        Nodes().SetNode_TagLong(node->Index(), Marked);
    };
    // Tagging is enough here, because Confirm reads the state of the check box itself.
    xSg.SubItemChecked = [this](tavorin::SuperNodes*, std::shared_ptr<tavorin::SuperNode> node, std::u16string,
                                int32_t, bool, bool&) {
        if (node)
            Nodes().SetNode_TagLong(node->Index(), Marked);
    };
}

frmUnits::~frmUnits() = default;

tavorin::SuperNodes& frmUnits::Nodes() {
    return *xSg.MainNodes();
}

void frmUnits::SetUpGrid() {
    xSg.SetEditable(true);
    tavorin::SuperNodes& nodes = Nodes();
    nodes.SetMainNodeEditStyle(2); // editing starts on a double click
    nodes.SetSubItemsEditStyle(2);
    nodes.SetAutoFillOrderNosAtFixedCol(1);
    nodes.SetFixedColWidth(480);
    nodes.SetFixedColTitle(u"序号");
    nodes.SetTreeMinWidth(1980);
    nodes.SetTreeTitle(u"名称");
    // Form_Load doesn't catch this error, so a failure ends the load before the units are queried.
    if (!nodes.Initialize(100, 1, 10))
        throw base::ErrorInfo(base::Err::OutOfMemory, u"The grid's rows cannot be made", u"frmUnits");
    nodes.SetCol(HiddenCol, u"Hidden", u"隐藏", 1260, 0, tavorin::xColCheckBox, tavorin::xAlignCenter,
                 tavorin::xEditText, false, true, 0, -1, false, false, -1);
}

void frmUnits::Form_Load() {
    SetUpGrid();
    tavorin::SuperNodes& nodes = Nodes();
    // The sort order matters: a row's number in the grid is what Confirm writes back as SortedNo.
    db::Recordset units = DataConn.OpenRecordset(u"SELECT CCKey,CCName,Hidden FROM CCMain ORDER BY SortedNo");
    for (; !units.Eof(); units.MoveNext()) {
        const std::u16string key = units.Item(0).Value().AsText();
        const int32_t n = nodes.Add(tavorin::xRelationLast, 0, key, units.Item(1).Value().AsText());
        // The stored flag is read as text and converted; a value other than 0 counts as hidden.
        nodes.SetSubItem_Checked(n, HiddenCol, mdlFunction::ToLong(units.Item(2).Value().AsText()) != 0);
        // The unit named by CurrentCCKey can be renamed and moved, but its check box is locked so
        // that its hidden state can't be switched here.
        if (key == CurrentCCKey)
            nodes.SetSubItem_CheckBoxDisabled(n, HiddenCol, true);
    }
    xSg.SetMainNodesFlexibleColWidth();
    xSg.Refresh();
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmUnits::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk, &xSg);
    // The names take the width the other columns leave.
    xSg.SetMainNodesFlexibleColWidth();
    xSg.Refresh();
}

// A move changes the numbers of other rows too, so a single tag would not do. With A, B, C and C
// moved up, the rows become A = 1, C = 2, B = 3; tagging the whole grid makes Confirm store one
// unbroken sequence from 1.
void frmUnits::MarkAll() {
    tavorin::SuperNodes& nodes = Nodes();
    for (int32_t i = 1; i <= nodes.Count(); ++i)
        nodes.SetNode_TagLong(i, Marked);
}

void frmUnits::MoveSelection(bool up) {
    const std::shared_ptr<tavorin::SuperNode> node = xSg.SelectedNode();
    if (!node) {
        ShowNotice(u"尚未选择要移动的行！", this);
        return;
    }
    tavorin::SuperNodes& nodes = Nodes();
    const int32_t n = node->Index();
    // A neighbour index of 0 means there is none on that side. Both ends are tested before the
    // move, so a refused move changes no row and tags nothing.
    if (up && nodes.Node_PreviousIndex(n) == 0) {
        ShowNotice(u"不能继续上移！", this);
        return;
    }
    if (!up && nodes.Node_NextIndex(n) == 0) {
        ShowNotice(u"不能继续下移！", this);
        return;
    }
    if (up)
        xSg.MoveNodeUp(node);
    else
        xSg.MoveNodeDown(node);
    xSg.Refresh();
    MarkAll();
}

void frmUnits::Confirm() {
    tavorin::SuperNodes& nodes = Nodes();
    bool wrote = false;
    try {
        db::Transaction transaction(DataConn);
        // Node numbers run from 1 to Count inclusive, and i serves both as the row to read and as
        // the SortedNo to store.
        for (int32_t i = 1; i <= nodes.Count(); ++i) {
            if (nodes.Node_TagLong(i) != Marked)
                continue;
            DataConn.Execute(u"UPDATE CCMain SET CCName=?, SortedNo=?, Hidden=? WHERE CCKey=?",
                             {db::Value(nodes.Node_Text(i)), db::Value(i),
                              db::Value(nodes.SubItem_Checked(i, HiddenCol) ? 1 : 0), db::Value(nodes.Node_Key(i))});
            wrote = true;
        }
        transaction.Commit();
    } catch (const base::ErrorInfo& error) {
        // An error skips Commit, retChanged and Unload. The dialog stays open with its tags in
        // place, so confirming again tries the same rows.
        ShowErrorBox(error, u"frmUnits cmdOk_Click");
        return;
    }
    // With no tagged row the dialog still closes, but retChanged isn't set, so the caller can tell
    // that nothing was written.
    if (wrote)
        retChanged = true;
    Unload();
}

} // namespace ferlan
