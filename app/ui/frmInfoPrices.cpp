/*
 * Browses the Prices table in two grids: a click on a period, a change of area, the show-all
 * button and a search all end in QueryPrices, which empties the right grid and fills it again.
 * Form_Load restores the search history and reads periods and areas, Search moves its text to the
 * head of the history, and Form_Unload writes the history back. Open browsers share one database
 * connection and one history section in the settings, so a browser closed later overwrites the
 * entries of one closed earlier.
 */
#include "app/ui/frmInfoPrices.h"

#include <algorithm>

#include "app/core/mdlFunction.h"
#include "app/ui/AppMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/frm.h"
#include "app/ui/mdlWindows.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"
#include "platform/db/Recordset.h"

namespace ferlan {

namespace {

// The period grid takes 5160 of the width and leaves 13476 - 5160 = 8316 for the prices; both
// grids stop 900 above the bottom, where the combo boxes and buttons stand.
constexpr double DesignWidth = 13476;
constexpr double DesignHeight = 8064;
constexpr double PeriodWidth = 5160;
constexpr int32_t HistoryKeys = 20;
constexpr std::u16string_view HistorySection = u"InfoPrices";

// Keys count from 1 and list entries from 0, so list entry 0 is kept under SearchStr1.
std::u16string HistoryKey(int32_t i) {
    return u"SearchStr" + base::Utf8ToUtf16(std::to_string(i));
}

// Both grids: read-only, flat, lit under the mouse, in 宋体 9 pt.
tavorin::Ramora& AddGrid(container::ControlCollection& controls, std::u16string_view name, double left,
                         double width) {
    // The grid is created by its class name below, which is why the libraries are registered
    // first.
    AppMain::RegisterLibraries();
    container::PropertyBag bag;
    const container::StdFontPtr font = DialogTextFont();
    bag.WriteProperty(u"Font", container::Variant(font));
    bag.WriteProperty(u"FlatMode", container::Variant(true));
    // The bag passes font and flat mode along with the creation. A control of another type under
    // this name would make the reference cast throw std::bad_cast.
    auto& grid = dynamic_cast<tavorin::Ramora&>(
        controls.Add(u"RamoraLib.Ramora", name, {left, 0, width, DesignHeight - 900}, &bag));
    grid.SetEditable(false);
    grid.SetDrawHighlightOnMouseMove(true);
    return grid;
}

quensel::xAComboxA& AddCombo(container::ControlCollection& controls, std::u16string_view name, double left,
                             double width) {
    // With a height of 375 the box ends 645 - 375 = 270 above the bottom edge of the design size.
    auto& combo = controls.Add<quensel::xAComboxA>(name, {left, DesignHeight - 645, width, 375});
    combo.Heightened = true;
    combo.SetDarkBorder(true);
    return combo;
}

// A price as the grid shows it: one number, or the range "low～high".
std::u16string PriceText(const db::Value& low, const db::Value& high) {
    // The comparison is exact: 12 and 12 give one number, 12 and 12.01 already count as a range.
    const double a = low.AsDouble(), b = high.AsDouble();
    if (a == b)
        return mdlFunction::FormatFixed(a, -1);
    return mdlFunction::FormatFixed(a, -1) + u"～" + mdlFunction::FormatFixed(b, -1);
}

} // namespace

frmInfoPrices::frmInfoPrices()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      xSg0(AddGrid(Controls(), u"xSg0", 0, PeriodWidth)),
      xSg(AddGrid(Controls(), u"xSg", PeriodWidth, DesignWidth - PeriodWidth)),
      cboArea(AddCombo(Controls(), u"cboArea", 240, 4695)),
      cboSearch(AddCombo(Controls(), u"cboSearch", PeriodWidth, 2715)),
      cmdShowAll(Controls().Add<quensel::FlatButton>(u"cmdShowAll", {10866, DesignHeight - 645, 1455, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {12141, DesignHeight - 645, 1095, 375})) {
    SetCaption(u"主要材料价格信息");
    SetBorderStyle(container::vbSizable);
    SetStartUpPosition(container::vbStartUpScreen);
    SetDialogClientSize(*this, DesignWidth, DesignHeight);
    cboArea.SetStyle(quensel::DropdownList);
    // A starting text; Form_Load selects the first area instead when the database lists any.
    cboArea.SetText(u"安徽");
    cboArea.SetTip(u"省份 ");
    cboSearch.SetStyle(quensel::DropdownCombo);
    cboSearch.SetText(u"");
    cboSearch.SetTipTextBG(u"");
    cboSearch.SetTip(u"搜索材料 ");
    cboSearch.SetHideDropDownButton(true);
    cboSearch.SetSearchButton(true);
    cmdShowAll.SetCaption(u"显示所有材料");
    cmdCancel.SetCaption(u"返回");
    SetDialogButtonLook(cmdShowAll);
    SetDialogButtonLook(cmdCancel);

    // The handler captures this, and its connection is kept in relays_, a member of the same
    // window. Choosing a period passes no search text, so an earlier filter no longer applies.
    relays_.push_back(xSg0.Events().NodeSelected.Connect(
        [this](tavorin::SuperNodes*, std::shared_ptr<tavorin::SuperNode> node, int32_t, tavorin::Str, bool) {
            QueryPrices(std::move(node), {});
        }));
    // A null node stands for the selected period. The search text stays in its box but is not
    // applied, so changing the area lists all its materials again.
    cboArea.Click = [this] { QueryPrices(nullptr, {}); };
    cmdShowAll.Click = [this] { QueryPrices(nullptr, {}); };
    cboSearch.SearchButtonClick = [this] { Search(); };
    cboSearch.KeyPress = [this](int16_t& KeyAscii) {
        // 13 is the character code of Enter.
        if (KeyAscii == 13)
            Search();
    };
    cmdCancel.Click = [this] { Unload(); };
}

frmInfoPrices::~frmInfoPrices() = default;

// Runs once, before Form_Load adds the first node to the period grid.
void frmInfoPrices::SetUpGrids() {
    tavorin::SuperNodes& periods = *xSg0.MainNodes();
    periods.SetFixedColTitle(u"序号");
    periods.SetFixedColWidth(480);
    periods.SetAutoFillOrderNosAtFixedCol(1);
    periods.SetTreeTitle(u"时期及文号");
    periods.SetTreeWidth(4980);
    periods.Initialize(200, 0, 10);

    tavorin::SuperNodes& prices = *xSg.MainNodes();
    prices.SetFixedColTitle(u"序号");
    prices.SetFixedColWidth(480);
    prices.SetAutoFillOrderNosAtFixedCol(1);
    prices.SetTreeTitle(u"材料名称");
    prices.SetTreeWidth(4980);
    prices.SetTreeMinWidth(3000);
    prices.SetSplittedCols(1); // the code left of the tree column
    prices.Initialize(3000, 4, 10);
    using namespace tavorin;
    // The column numbers 1 to 4 are the ones QueryPrices writes its sub-items to, so a moved or
    // added column has to change in both places. The material's name is not among them: it is the
    // node's own text in the tree column.
    prices.SetCol(1, u"DH", u"代号", 1980, 0, xColTextStreamNumeric, xAlignCenter, xEditLocked);
    prices.SetCol(2, u"Unit", u"单位", 1980, 0, xColTextStreamString, xAlignCenter, xEditLocked);
    prices.SetCol(3, u"Brand", u"品牌", 1980, 0, xColTextStreamString, xAlignCenter, xEditLocked);
    prices.SetCol(4, u"Price", u"价格(元)", 1980, 0, xColTextStreamNumeric, xAlignRight, xEditLocked);
}

void frmInfoPrices::Form_Load() {
    // Entries are appended in key order, which keeps the most recent on top. A gap ends the
    // reading: with SearchStr3 empty, SearchStr4 is not looked at.
    for (int32_t i = 1; i <= HistoryKeys; ++i) {
        const std::u16string entry = mdlFunction::ReadIniString(HistorySection, HistoryKey(i), u"");
        if (entry.empty())
            break;
        cboSearch.AddItem(entry);
    }
    SetUpGrids();
    try {
        db::Connection& conn = AppMain::InfoPriceConnection();
        tavorin::SuperNodes& periods = *xSg0.MainNodes();
        // The period becomes the node's text, and QueryPrices reads that text back as its filter
        // value, so it has to stay exactly as the database gives it.
        for (db::Recordset rs = conn.OpenRecordset(u"SELECT DISTINCT Period FROM Prices ORDER BY Period DESC");
             !rs.Eof(); rs.MoveNext())
            periods.Add(tavorin::xRelationLast, 0, u"", rs.Item(0).Value().AsText());
        for (db::Recordset rs = conn.OpenRecordset(
                 u"SELECT DISTINCT Area FROM Prices WHERE LENGTH(Area)>0 ORDER BY Area Collate PinYin");
             !rs.Eof(); rs.MoveNext())
            cboArea.AddItem(rs.Item(0).Value().AsText());
        // Selected without the click event, whose handler would start a price query in the middle
        // of the load.
        if (cboArea.ListCount() > 0)
            cboArea.SetListIndex_NoRaiseClickEvent(0);
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmInfoPrices Form_Load");
    }
    xSg0.Refresh();
    mdlWindows::SetWindowIcons(hWnd(), u"MAIN", false);
    SetWindowState(container::vbMaximized);
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmInfoPrices::QueryPrices(std::shared_ptr<tavorin::SuperNode> node, std::u16string_view search) {
    // With no node given and none selected there is no period to ask for, and the prices shown so
    // far stay.
    if (!node)
        node = xSg0.SelectedNode();
    if (!node)
        return;
    const std::u16string period = xSg0.MainNodes()->Node_Text(node->Index());
    const std::u16string area = cboArea.Text();
    if (area.empty())
        return;
    container::Screen.SetMousePointer(container::vbDefault);
    tavorin::SuperNodes& prices = *xSg.MainNodes();
    // Emptied after the early returns, so a call without period or area does not blank the grid.
    prices.Clear();
    try {
        std::u16string sql = u"SELECT DH, Title, Unit, Brand, MinPrice, MaxPrice FROM Prices "
                             u"WHERE Period=? AND (Area=? OR LENGTH(Area)=0)";
        if (!search.empty())
            sql += u" AND Title LIKE '*' || ? || '*'";
        // Values bind by position: period, area and, with a filter, the search text. The list must
        // match the question marks in the statement, two without a filter and three with it.
        const db::Params params =
            search.empty() ? db::Params{period, area} : db::Params{period, area, std::u16string(search)};
        sql += u" ORDER BY DH";
        for (db::Recordset rs = AppMain::InfoPriceConnection().OpenRecordset(sql, params); !rs.Eof();
             rs.MoveNext()) {
            // Fields are numbered from 0 in the order of the SELECT: field 1, the title, becomes
            // the node, fields 0, 2 and 3 go to columns 1 to 3, and fields 4 and 5 merge into the
            // price in column 4.
            const int32_t n = prices.Add(tavorin::xRelationLast, 0, u"", rs.Item(1).Value().AsText());
            prices.SetSubItem_Text(n, 1, rs.Item(0).Value().AsText());
            prices.SetSubItem_Text(n, 2, rs.Item(2).Value().AsText());
            prices.SetSubItem_Text(n, 3, rs.Item(3).Value().AsText());
            prices.SetSubItem_Text(n, 4, PriceText(rs.Item(4).Value(), rs.Item(5).Value()));
        }
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmInfoPrices QueryPrices");
    }
    // Also reached after a database error, so the grid then shows the rows read up to that point.
    xSg.Refresh();
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmInfoPrices::Search() {
    const std::u16string text = mdlFunction::StripPunctuation(cboSearch.Text(), false);
    // An empty text changes neither the history nor the prices shown.
    if (text.empty())
        return;
    const std::u16string upper = base::UCase(text);
    // An entry that differs only in case is replaced by the new spelling at the top: "Pipe"
    // searched with the list "Steel, PIPE" gives "Pipe, Steel". The loop ends at the first match,
    // so it does not go on with indexes the removal has shifted.
    for (int32_t i = 0; i < cboSearch.ListCount(); ++i)
        if (base::UCase(cboSearch.List(i)) == upper) {
            cboSearch.RemoveItem(i);
            break;
        }
    cboSearch.AddItem(text, 0);
    QueryPrices(nullptr, text);
}

void frmInfoPrices::Form_Unload(int16_t&) {
    try {
        // Writes at most 20 entries. An error is shown but does not hold the window open, as
        // Cancel is not touched.
        const int32_t count = std::min(cboSearch.ListCount(), HistoryKeys);
        for (int32_t i = 0; i < count; ++i)
            mdlFunction::WriteIniString(HistorySection, HistoryKey(i + 1), cboSearch.List(i));
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmInfoPrices Form_Unload");
    }
}

void frmInfoPrices::Form_Resize() {
    if (WindowState() == container::vbMinimized)
        return;
    try {
        // The limit at 0 keeps the height from turning negative: a client height of 700 gives 0,
        // not -200.
        const double bottom = std::max(0.0, ScaleHeight() - 900);
        xSg0.Move(0, 0, xSg0.Width(), bottom);
        // The period grid keeps its width and the price grid takes the rest, so a wider window
        // gives all its extra width to the prices.
        xSg.Move(xSg0.Width(), 0, std::max(0.0, ScaleWidth() - xSg0.Width()), bottom);
        cboArea.Move(cboArea.Left(), ScaleHeight() - 645);
        cboSearch.Move(cboSearch.Left(), ScaleHeight() - 645);
    } catch (const base::ErrorInfo&) {
        // a placement the window refuses leaves the controls where they are
    }
    ApplyDialogLayout(*this, &cmdCancel, &cmdShowAll);
}

void frmInfoPrices::RefreshProc() {
    xSg0.Refresh();
    xSg.Refresh();
    cboArea.Refresh();
    cboSearch.Refresh();
    cmdShowAll.Refresh();
    cmdCancel.Refresh();
    Refresh();
}

void ShowInfoPrices() {
    // Form_Load sets the default pointer again as its last step.
    container::Screen.SetMousePointer(container::vbHourglass);
    auto browser = std::make_shared<frmInfoPrices>();
    browser->Show(container::vbModeless);
}

void RefreshInfoPriceBrowsers() {
    // Browsers are picked from all forms by their type, so no list of open browsers has to be
    // kept.
    for (container::Form* form : container::Forms())
        if (auto* browser = dynamic_cast<frmInfoPrices*>(form))
            browser->RefreshProc();
}

} // namespace ferlan
