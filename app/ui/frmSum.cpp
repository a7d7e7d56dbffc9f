/*
 * Shows one CCMain row as a small read-only table that can be exported. ShowSum hands over the
 * connection and the key, and Form_Load sets up the columns, reads the row and adds a line for
 * each supply method and then the totals line. Totals turns the method's digit into column names,
 * so both lines share one path. The export works on the nodes that Form_Load filled, and messages_
 * serves both the export and the load errors.
 */
#include "app/ui/frmSum.h"

#include <array>
#include <memory>

#include "app/core/mdlFunction.h"
#include "app/ui/AppMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/WindowMessages.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"
#include "platform/db/Recordset.h"

namespace ferlan {

namespace {

constexpr double DialogWidth = 11232;
constexpr double DialogHeight = 6720;

tavorin::Ramora& AddGrid(container::ControlCollection& controls) {
    // The libraries are registered first because the grid is created by its class name below. Font
    // and look travel in the bag, so they are there when the control is made.
    AppMain::RegisterLibraries();
    container::PropertyBag bag;
    const container::StdFontPtr font = DialogTextFont();
    bag.WriteProperty(u"Font", container::Variant(font));
    bag.WriteProperty(u"FlatMode", container::Variant(true));
    bag.WriteProperty(u"DrawBorder", container::Variant(false));
    // The reference cast throws std::bad_cast if the name yields another kind of control. The 900
    // taken off the height leaves the strip in which the buttons stand.
    auto& grid = dynamic_cast<tavorin::Ramora&>(
        controls.Add(u"RamoraLib.Ramora", u"xSg", {0, 0, DialogWidth, DialogHeight - 900}, &bag));
    grid.SetEditable(false);
    grid.SetDrawHighlightOnMouseMove(true);
    return grid;
}

// The five columns of one supply method ("0" self-bought, "1" owner-supplied).
std::array<double, 5> Totals(const db::Recordset& unit, std::u16string_view method) {
    // The column name is the stem plus the method: BillTotal with "1" reads BillTotal1. A unit
    // that wasn't found counts as 0 in each column.
    const auto value = [&](std::u16string_view name) {
        return unit.Eof() ? 0.0 : unit.Item(std::u16string(name) + std::u16string(method)).Value().AsDouble();
    };
    const double bill = value(u"BillTotal"), tax = value(u"CCTax");
    // The subtotal isn't stored but added up here: a bill of 1000 with a tax of 90 gives 1090.
    return {value(u"CalcTotal"), value(u"LumpTotal"), bill, tax, bill + tax};
}


} // namespace

frmSum::frmSum()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")), xSg(AddGrid(Controls())),
      cmdExcel(Controls().Add<quensel::FlatButton>(u"cmdExcel", {8822, DialogHeight - 645, 1155, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {9897, DialogHeight - 645, 1095, 375})),
      messages_(std::make_unique<DialogMessages>(this)) {
    SetCaption(u"调差汇总");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, DialogWidth, DialogHeight);
    cmdExcel.SetCaption(u"导出到Excel");
    cmdCancel.SetCaption(u"关闭");
    SetDialogButtonLook(cmdExcel);
    SetDialogButtonLook(cmdCancel);
    cmdExcel.Click = [this] { mdlFunction::ExportSuperNodes2Excel(*xSg.MainNodes(), u"调差汇总", *messages_, nullptr); };
    cmdCancel.Click = [this] { Unload(); };
}

// Defined here because the header only declares MessageService, and the unique_ptr needs the
// complete type to delete it.
frmSum::~frmSum() = default;

void frmSum::Form_Load() {
    tavorin::SuperNodes& nodes = *xSg.MainNodes();
    nodes.SetFixedColTitle(u"序号");
    nodes.SetFixedColWidth(480);
    nodes.SetAutoFillOrderNosAtFixedCol(1);
    nodes.SetTreeTitle(u"类别");
    nodes.SetTreeMinWidth(1980);
    nodes.Initialize(10, 5, 10);
    using namespace tavorin;
    static constexpr std::array<std::u16string_view, 5> keys{u"CalcDelta", u"CtrlDelta", u"BillDelta",
                                                             u"BillDelta", u"BillDelta"};
    static constexpr std::array<std::u16string_view, 5> headers{u"计算价差(元)", u"不计价价差(元)",
                                                                u"应计价价差(元)", u"应计税金(元)", u"应计小计(元)"};
    // Grid columns count from 1 and the arrays from 0, hence c - 1. The cells below are addressed
    // by these same column numbers.
    for (int32_t c = 1; c <= 5; ++c)
        nodes.SetCol(c, Str(keys[static_cast<std::size_t>(c - 1)]), Str(headers[static_cast<std::size_t>(c - 1)]),
                     1580, 0, xColTextStreamNumeric, xAlignRight, xEditLocked);
    // A database error is reported and the load goes on: the dialog still opens with whatever
    // lines were added, and the refresh and the pointer reset after the block still run.
    try {
        const db::Recordset unit = DataConn.OpenRecordset(u"SELECT * FROM CCMain WHERE CCKey=?", {CCKey});
        for (const auto& [text, method] : {std::pair{u"自购", u"0"}, std::pair{u"甲供", u"1"}}) {
            // The label doubles as the node's key, which works because the two labels differ.
            const int32_t n = nodes.Add(xRelationLast, 0, text, text);
            const std::array<double, 5> values = Totals(unit, method);
            for (int32_t c = 1; c <= 5; ++c)
                nodes.SetSubItem_Text(n, c, mdlFunction::FormatFixedOrEmpty(values[static_cast<std::size_t>(c - 1)], -1));
        }
        // Must come after both method lines, since it sums columns 1 to 5 over the lines already
        // in the grid.
        mdlFunction::AddTotalsRow(nodes, u"1,2,3,4,5");
    } catch (const base::ErrorInfo& e) {
        messages_->ShowError(e, u"frmSum Form_Load");
    }
    xSg.Refresh();
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmSum::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdExcel, &xSg);
}

void ShowSum(container::Form* owner, db::Connection& DataConn, std::u16string_view CCKey) {
    // Both values are set before Show because Form_Load reads them. The shared pointer keeps the
    // form alive while the modal call runs.
    auto dialog = std::make_shared<frmSum>();
    dialog->DataConn = DataConn;
    dialog->CCKey = CCKey;
    dialog->Show(container::vbModal, owner);
}

} // namespace ferlan
