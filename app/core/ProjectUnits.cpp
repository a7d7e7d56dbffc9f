// The unit commands, the per-unit column layouts and the unit settings
// commands of ProjectSession.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/ProjectSession.h"
#include "app/core/ProjectStore.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Callbacks.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PreparedStatement.h"

namespace ferlan {

using session::NoticeTitle;
using session::NumberOf;
using session::Source;
using session::ToLongOrZero;
using session::Trapped;
using tavorin::SuperNodes;

namespace {

// The table's columns, quoted, without the named ones; joined with ", ".
std::u16string ColumnsExcept(db::Connection& conn, std::u16string_view table,
                             std::initializer_list<std::u16string_view> excluded) {
    // Each name is preceded by a comma and a blank, so the result can be appended straight after a
    // fixed column list. With CCKey and CCName excluded from CCKey, CCName, CCPercent it holds a
    // comma and the quoted CCPercent; when nothing is left it is empty and the statement stays
    // valid.
    std::u16string out;
    for (const std::u16string& name : conn.TableColumns(table)) {
        bool skip = false;
        // Compared without case because SQLite column names ignore case as well.
        for (std::u16string_view e : excluded)
            skip = skip || base::EqualsNoCase(name, e);
        if (skip)
            continue;
        out += u", " + db::QuoteIdentifier(name);
    }
    return out;
}

// The SQL function that gives every copied row its new key:
// FerlanNewRecordKey(old key) returns a new key and remembers which old key
// it replaced.
constexpr const char16_t* NewKeyFunction = u"FerlanNewRecordKey";

// Registered on the connection by CopyCCProc, run by its INSERT into CCPrices, and read afterwards
// to move the grid's nodes to the new keys.
class NewKeys : public db::iFunction {
public:
    std::unordered_map<std::u16string, std::u16string> copies; // old key -> new key
    // Once false, the map no longer covers every copied row, so CopyCCProc loads the grid again
    // instead of rekeying it.
    bool unique = true;                                        // no old key came twice

    std::u16string DefinedNames() override { return NewKeyFunction; }
    // Runs for each price row the INSERT selects. An error result makes the whole statement fail,
    // so no row is stored with an empty key.
    void Callback(int, int, db::UDF& udf) override {
        std::u16string key = mdlFunction::NewGuidKey();
        if (key.empty()) {
            udf.SetResultError(u"No new key can be made");
            return;
        }
        // The result is set before the key is moved into the map. A row with a repeated old key
        // still gets its own new key; just the bookkeeping stops.
        udf.SetResultText(key);
        if (unique && !copies.emplace(udf.ArgText(1), std::move(key)).second)
            unique = false;
    }
};

} // namespace

// Runs a command under the error trap and, when the trap reports failure, reloads the unit. A
// Transaction declared inside the command has gone out of scope by then, so the reload reads what
// the database really holds, not what the grid had already been changed to.
void ProjectSession::Command(std::u16string_view label, const std::function<void()>& command) {
    if (!Trapped(messages_, label, command))
        ReloadCurrentUnit();
}

// Raises instead of dereferencing a null pointer. The commands here call it inside Command or
// Trapped, so a window without dialogs ends as a trapped error.
ProjectDialogs& ProjectSession::Dialogs() {
    if (!dialogs_)
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The window offers no dialogs", Source);
    return *dialogs_;
}

// ---------------------------------------------------------------- unit layouts

int32_t ProjectSession::LayoutVisible(std::u16string_view CCKey, std::u16string_view ColKey) {
    // A unit without a row for the column, or with a null in it, shows the column (1). If a column
    // has several rows, the lowest rowid counts, the same one SetLayoutValue updates.
    const db::Value own = DataConn().ExecuteScalar(
        u"SELECT Visible FROM CCLayouts WHERE CCKey=? AND ColKey=? ORDER BY rowid LIMIT 1",
        {db::Value(CCKey), db::Value(ColKey)});
    return own.IsNull() ? 1 : ToLongOrZero(own);
}

// Changes one value of a unit's column layout, creating the row first when there is none. Setting
// the width 120 on a column without a row leaves Width 120, Visible 1 and BackColorBK -1. The
// transaction keeps the insert and the update together, so a failed update leaves no row of bare
// defaults.
void ProjectSession::SetLayoutValue(std::u16string_view CCKey, std::u16string_view ColKey,
                                    std::u16string_view column, int32_t value) {
    db::Connection& conn = DataConn();
    db::Transaction transaction(conn);
    db::Value row =
        conn.ExecuteScalar(u"SELECT rowid FROM CCLayouts WHERE CCKey=? AND ColKey=? ORDER BY rowid LIMIT 1",
                           {db::Value(CCKey), db::Value(ColKey)});
    if (row.IsNull()) {
        conn.Execute(
            u"INSERT INTO CCLayouts (CCKey, ColKey, Width, Visible, BackColorBK) VALUES (?, ?, 0, 1, -1)",
            {db::Value(CCKey), db::Value(ColKey)});
        // Has to follow the INSERT directly on the same connection, as another insert would change
        // the value.
        row = conn.ExecuteScalar(u"SELECT last_insert_rowid()");
    }
    // A column name cannot be bound as a parameter, so it becomes part of the SQL text and goes
    // through CheckedColumn first.
    conn.Execute(u"UPDATE CCLayouts SET " + CheckedColumn(u"CCLayouts", column) + u"=? WHERE rowid=?",
                 {value, row});
    transaction.Commit();
}

void ProjectSession::SetLayoutWidth(std::u16string_view CCKey, std::u16string_view ColKey,
                                    int32_t vNewWidth) {
    SetLayoutValue(CCKey, ColKey, u"Width", vNewWidth);
}

void ProjectSession::SetLayoutVisible(std::u16string_view CCKey, std::u16string_view ColKey,
                                      int32_t vNewVisible) {
    SetLayoutValue(CCKey, ColKey, u"Visible", vNewVisible);
}

void ProjectSession::SetLayoutBackColorBK(std::u16string_view CCKey, std::u16string_view ColKey,
                                          int32_t vNewBackColorBK) {
    SetLayoutValue(CCKey, ColKey, u"BackColorBK", vNewBackColorBK);
}

// ---------------------------------------------------------------- units

std::u16string ProjectSession::AskUnitName(std::u16string_view preset) {
    messages_.SetMousePointer(MousePointer::Busy);
    std::u16string name(preset);
    const bool ok = Dialogs().AskUnitName(name);
    messages_.SetMousePointer(MousePointer::Normal);
    // Cancelling and a name with nothing left after stripping both give an empty string, which the
    // callers take as "do nothing".
    return ok ? mdlFunction::StripPunctuation(name, false) : std::u16string();
}

// Hidden units are counted too, so a new unit is placed behind them and does not share a position
// with one that is shown again later.
int32_t ProjectSession::MaxUnitSortedNo() {
    return ToLongOrZero(DataConn().ExecuteScalar(u"SELECT MAX(SortedNo) FROM CCMain"));
}

// Asks for a name, then stores the unit, adds its tab and shows it. The commit comes after
// ShowUnit, so a unit that cannot be shown is not kept.
void ProjectSession::AddCCProc() {
    Command(u"AddCCProc", [&] {
        const std::u16string name = AskUnitName(u"");
        if (name.empty())
            return;
        messages_.SetMousePointer(MousePointer::Busy);
        const std::u16string key = mdlFunction::NewRecordKey();
        // Begun after the dialog has closed, so no transaction stays open while the user types.
        db::Transaction transaction(DataConn());
        DataConn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo) VALUES (?, ?, ?)",
                           {key, name, MaxUnitSortedNo() + 1});
        tabs_.AddTab(key, name);
        tabs_.SetSelectedTabKey(key);
        ShowUnit(key);
        transaction.Commit();
        tabs_.EnsureTabVisible(tabs_.SelectedTabIndex());
        grid_.Refresh();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// Deletes the current unit with its prices and layout after a confirmation. The limit counts tabs,
// that is visible units: with one tab left the command refuses even if hidden units exist.
void ProjectSession::DelCCProc() {
    Command(u"DelCCProc", [&] {
        if (tabs_.TabsCount() < 2) {
            messages_.ShowMessage(u"不能继续删除，至少要保留一个单元！", IconStyle::Information,
                                  ButtonStyle::Ok, NoticeTitle);
            return;
        }
        const std::u16string key = GetCurrentCCKey();
        if (key.empty())
            return;
        if (messages_.ShowMessage(u"是否确定要删除当前单元“" + tabs_.SelectedTabTitle() + u"”？",
                                  IconStyle::Question, ButtonStyle::YesNo,
                                  NoticeTitle) != MessageResult::First)
            return;
        messages_.SetMousePointer(MousePointer::Busy);
        db::Transaction transaction(DataConn());
        for (const char16_t* table : {u"CCPrices", u"CCLayouts", u"CCMain"})
            DataConn().Execute(u"DELETE FROM " + std::u16string(table) + u" WHERE CCKey=?", {key});
        // The tab goes first, so that SelectedTabKey names the unit that takes its place and
        // ShowUnit loads that one.
        tabs_.DeleteSeletedTab();
        ShowUnit(tabs_.SelectedTabKey());
        transaction.Commit();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// Copies the current unit and its price rows directly behind it. Where possible the loaded grid is
// kept and its nodes are given the copy's keys, which saves reading the same rows again; otherwise
// the copy is loaded through ShowUnit.
void ProjectSession::CopyCCProc() {
    Command(u"CopyCCProc", [&] {
        const std::u16string source = GetCurrentCCKey();
        if (source.empty())
            return;
        messages_.SetMousePointer(MousePointer::Busy);
        db::Connection& conn = DataConn();
        const std::u16string key = mdlFunction::NewRecordKey();
        // Shared with the connection, so the key pairs collected during the INSERT can still be
        // read here afterwards.
        const auto newKeys = std::make_shared<NewKeys>();
        conn.AddUserFunctions(newKeys);
        db::Transaction transaction(conn);
        const db::Recordset unit = conn.OpenRecordset(
            u"SELECT rowid, SortedNo, CCName FROM CCMain WHERE CCKey=? ORDER BY rowid LIMIT 1", {source});
        if (unit.Eof())
            throw base::ErrorInfo(db::Err::NoCurrentRow, u"The current unit is not stored", Source);
        // A unit without a position counts as the first.
        const int32_t sortedNo = ToLongOrZero(unit.Item(1).Value());
        const std::u16string name = unit.Item(2).Value().AsText() + u" 副本";
        // Makes room before the insert. With units at 1, 2 and 3, copying the second moves 3 to 4
        // and the copy takes 3; done after the insert, this would move the copy as well.
        conn.Execute(u"UPDATE CCMain SET SortedNo=SortedNo+1 WHERE SortedNo>?", {sortedNo});
        // The same list serves the INSERT and the SELECT, so the columns pair up whatever the
        // table holds. OrderNo is in neither and is filled by the table itself.
        const std::u16string unitColumns =
            ColumnsExcept(conn, u"CCMain", {u"CCKey", u"SortedNo", u"OrderNo", u"CCName"});
        // Selecting by rowid copies exactly one row, even if the unit key occurs twice.
        conn.Execute(u"INSERT INTO CCMain (CCKey, SortedNo, CCName" + unitColumns + u") SELECT ?, ?, ?" +
                         unitColumns + u" FROM CCMain WHERE rowid=?",
                     {key, sortedNo + 1, name, unit.Item(0).Value()});

        // The rows under new keys, in the order they were stored; the layout
        // is not copied, the copy starts with the default one.
        const std::u16string priceColumns =
            ColumnsExcept(conn, u"CCPrices", {u"OrderNo", u"CCKey", u"RecordKey"});
        // The first parameter is the copy's unit key, the second the source's. The new rows carry
        // a different CCKey, so they do not match the condition themselves.
        conn.Execute(u"INSERT INTO CCPrices (CCKey, RecordKey" + priceColumns + u") SELECT ?, " +
                         NewKeyFunction + u"(RecordKey)" + priceColumns + u" FROM CCPrices WHERE CCKey=?",
                     {key, source});

        // The grid shows the source's rows, which the copy's are under new
        // keys: the nodes take the new keys and the copy's (default) column
        // layout. A grid that does not show exactly the source's rows is
        // loaded again.
        const bool rekeyed = newKeys->unique && RekeyShownRows(newKeys->copies);
        newKeys->copies.clear();

        // Tab positions start at 1. With three tabs and the second selected the copy becomes the
        // third; with the last one selected, or none, it is appended.
        const int32_t selected = tabs_.SelectedTabIndex();
        if (selected >= 1 && selected < tabs_.TabsCount())
            tabs_.InsertTab(selected + 1, key, name);
        else
            tabs_.AddTab(key, name);
        tabs_.RecalcMainScrollBarLayout();
        tabs_.SetSelectedTabKey(key);
        // The rows are already in the grid, so what is left is to record the current unit and
        // apply its columns and values. This comes after the tab selection, as in the other
        // branch.
        if (rekeyed) {
            SaveCurrentCCKey(key);
            ApplyColumnLayout(key);
            SetValueProc();
        } else {
            ShowUnit(key);
        }
        transaction.Commit();
        tabs_.EnsureTabVisible(tabs_.SelectedTabIndex());
        grid_.Refresh();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// Gives the nodes the new keys of their rows, or returns false with no node changed. All lookups
// come before the first change, because a grid with half its keys replaced would belong to neither
// unit. With A to X and B to Y, nodes B, A become Y, X; a third node fails the count check. An
// empty unit matches an empty map and returns true.
bool ProjectSession::RekeyShownRows(const std::unordered_map<std::u16string, std::u16string>& copies) {
    SuperNodes& nodes = grid_.MainNodes();
    if (static_cast<std::size_t>(nodes.Count()) != copies.size())
        return false;
    // Pointers into the map's values, valid because the map is constant and outlives this call.
    std::vector<const std::u16string*> keys;
    keys.reserve(copies.size());
    for (int32_t n = 1; n <= nodes.Count(); ++n) {
        const auto it = copies.find(nodes.Node_Key(n));
        if (it == copies.end())
            return false;
        keys.push_back(&it->second);
    }
    // Every row has its node: the counts are equal and the old keys distinct.
    for (int32_t n = 1; n <= nodes.Count(); ++n)
        nodes.SetNode_Key(n, *keys[static_cast<std::size_t>(n - 1)]);
    return true;
}

// Applies a unit's widths and column colours to the loaded grid without touching its rows. The
// model's base_Layouts lists the columns; the unit's values come from LayoutWidth and
// LayoutBackColorBK.
void ProjectSession::ApplyColumnLayout(std::u16string_view CCKey) {
    SuperNodes& nodes = grid_.MainNodes();
    db::Recordset layout =
        store_.ModelConnection().OpenRecordset(u"SELECT Key, ColIndex FROM base_Layouts ORDER BY OrderNo");
    for (; !layout.Eof(); layout.MoveNext()) {
        const std::u16string key = layout.Item(0).Value().AsText();
        const int32_t colIndex = ToLongOrZero(layout.Item(1).Value());
        // ColIndex -1 is the fixed column and 0 the tree. For other values the position is looked
        // up by key, since ColIndex need not be the place in this grid; a column the grid lacks is
        // skipped.
        if (colIndex == -1) {
            nodes.SetFixedColWidth(LayoutWidth(CCKey, key));
        } else if (colIndex == 0) {
            nodes.SetTreeWidth(LayoutWidth(CCKey, key));
        } else if (const int32_t i = nodes.GetColIndexByColKey(key, 1); i >= 1) {
            nodes.SetHeaderCol_Width(i, LayoutWidth(CCKey, key));
            const int32_t color = LayoutBackColorBK(CCKey, key);
            // A negative colour means no ribbon and is passed on as -1.
            nodes.SetHeaderCol_DrawRibbon(i, color >= 0);
            nodes.SetHeaderCol_RibbonBackColor(i, color >= 0 ? color : -1);
        }
    }
    // Runs after the loop, when the other widths are final.
    grid_.SetMainNodesFlexibleColWidth();
}

void ProjectSession::RenameCCProc() {
    Command(u"RenameCCProc", [&] {
        const std::u16string key = GetCurrentCCKey();
        if (key.empty())
            return;
        const std::u16string name = AskUnitName(tabs_.SelectedTabTitle());
        if (name.empty())
            return;
        // A single statement needs no transaction of its own. The tab takes the new title
        // afterwards, so a failed update leaves the old one showing.
        DataConn().Execute(u"UPDATE CCMain SET CCName=? WHERE CCKey=?", {name, key});
        tabs_.SetTabTitle(tabs_.SelectedTabIndex(), name);
        isDirty_ = true;
        tabs_.RecalcMainScrollBarLayout();
    });
}

// Sets a flag and removes the tab; the unit's prices and layout stay stored. One tab must remain,
// so that there is a unit to show.
void ProjectSession::HideCCProc() {
    Command(u"HideCCProc", [&] {
        const std::u16string key = GetCurrentCCKey();
        if (key.empty())
            return;
        if (tabs_.TabsCount() < 2) {
            messages_.ShowMessage(u"至少要保留一个可见单元，不能继续操作！", IconStyle::Information,
                                  ButtonStyle::Ok, NoticeTitle);
            return;
        }
        db::Transaction transaction(DataConn());
        DataConn().Execute(u"UPDATE CCMain SET Hidden=1 WHERE CCKey=?", {key});
        tabs_.DeleteSeletedTab();
        ShowUnit(tabs_.SelectedTabKey());
        transaction.Commit();
        grid_.Refresh();
        isDirty_ = true;
    });
}

void ProjectSession::ManageUnitsProc() {
    messages_.SetMousePointer(MousePointer::Busy);
    Command(u"ManageUnitsProc", [&] {
        // Spans the dialog, which works on this connection, and the reload after it: if either
        // raises, the manager's changes are not committed.
        db::Transaction transaction(DataConn());
        const bool changed = Dialogs().ManageUnits(DataConn(), GetCurrentCCKey());
        messages_.SetMousePointer(MousePointer::Normal);
        if (changed) {
            // The manager may have hidden the unit the grid shows: the grid
            // follows the tab that is selected now.
            LoadCCTabs();
            ShowUnit(GetCurrentCCKey());
        }
        transaction.Commit();
        if (changed) {
            grid_.Refresh();
            isDirty_ = true;
        }
    });
}

// The arguments are not used; the current unit is renamed.
void ProjectSession::TabDblClick(int16_t, int32_t) {
    RenameCCProc();
}

void ProjectSession::RightMouseUpOnTabRegion(int32_t) {
    messages_.ShowContextMenu(ContextMenu::UnitManage);
}

// Trapped rather than Command: a failure to store this length does not reload the unit.
void ProjectSession::TabsAreaLengthChange(int32_t lLength) {
    Trapped(messages_, u"frmMain xSg_TabsAreaLengthChange", [&] {
        DataConn().Execute(u"UPDATE CCInfos SET AllTabsLength=?", {lLength});
        isDirty_ = true;
    });
}

// The first resize of a column in a unit creates its layout row through SetLayoutValue.
void ProjectSession::ColWidthResized(SuperNodes&, std::u16string_view ColKey, int32_t, int32_t,
                                     int32_t newColWidth) {
    Trapped(messages_, u"frmMain xSg_ColWidthResized", [&] {
        SetLayoutWidth(GetCurrentCCKey(), ColKey, newColWidth);
        isDirty_ = true;
    });
}

// ---------------------------------------------------------------- unit settings

bool ProjectSession::StoreUnitNumber(std::u16string_view caption, std::u16string_view column) {
    // Asks for a number, offering the stored one or 0, and stores it for the current unit. False
    // means nothing was written: no unit, a cancelled dialog or a value that is not finite. After
    // true the pointer is left busy, and the caller resets it when its recalculation is done.
    const std::u16string key = GetCurrentCCKey();
    if (key.empty())
        return false;
    double value = 0;
    if (!messages_.AskNumber(caption, NumberOf(GetCCValue(key, column)).value_or(0), value) ||
        !std::isfinite(value))
        return false;
    messages_.SetMousePointer(MousePointer::Busy);
    // The sign is dropped: -5 is stored as 5.
    SetCCValue(key, column, std::fabs(value));
    return true;
}

void ProjectSession::SetCCPercentProc() {
    Command(u"frmMain SetCCPercentProc", [&] {
        // Covers the new value and the recalculation, so they are committed together. Leaving
        // early ends it with nothing written.
        db::Transaction transaction(DataConn());
        if (!StoreUnitNumber(u"控制涨幅(%)", u"CCPercent"))
            return;
        RefreshProc(false);
        CalcCCTotals(); // shows the status values again
        transaction.Commit();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

void ProjectSession::SetCCTaxProc() {
    Command(u"SetCCTaxProc", [&] {
        db::Transaction transaction(DataConn());
        if (!StoreUnitNumber(u"税率(%)", u"CCTaxRate"))
            return;
        // Unlike the percentage, a new tax rate runs just the totals, without RefreshProc.
        CalcCCTotals();
        transaction.Commit();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// Colours the selected rows in the database and in the grid; a negative colour switches the ribbon
// off.
void ProjectSession::SetRowBackColorBKProc(int32_t color) {
    messages_.SetMousePointer(MousePointer::Busy);
    Command(u"SetRowBackColorBKProc", [&] {
        const std::vector<int32_t> selected = grid_.SelectedNodes();
        if (!selected.empty()) {
            SuperNodes& nodes = grid_.MainNodes();
            db::Transaction transaction(DataConn());
            // Prepared once and run per row. The condition names no unit, so record keys must
            // differ between units, which is one reason CopyCCProc gives copied rows new keys.
            db::PreparedStatement update =
                DataConn().PrepareStatement(u"UPDATE CCPrices SET BackcolorBK=? WHERE RecordKey=?");
            for (int32_t index : selected) {
                update.Execute({color, nodes.Node_Key(index)});
                nodes.SetNode_DrawRibbon(index, color >= 0);
                nodes.SetNode_RibbonBackColor(index, color);
            }
            transaction.Commit();
            grid_.Refresh();
            isDirty_ = true;
        }
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// Sets Quantities to a percentage of AllQuantities, for the selected rows or for all. With ratio
// 25 and two decimals, 10.5 gives 2.625, which half-even rounding stores as 2.62.
void ProjectSession::CalcQuantitiesProc(bool selectedOnly) {
    Command(u"CalcQuantitiesProc", [&] {
        double ratio = 100;
        int32_t decimals = 3;
        messages_.SetMousePointer(MousePointer::Busy);
        const bool ok = Dialogs().AskQuantityRatio(ratio, decimals);
        messages_.SetMousePointer(MousePointer::Normal);
        if (!ok || !std::isfinite(ratio))
            return;
        // Limits what the dialog returned: -1 becomes 0 and 20 becomes 15.
        decimals = std::clamp(decimals, 0, 15);
        messages_.SetMousePointer(MousePointer::Busy);
        SuperNodes& nodes = grid_.MainNodes();
        const int32_t all = nodes.GetColIndexByColKey(u"AllQuantities", 1);
        const int32_t quantities = nodes.GetColIndexByColKey(u"Quantities", 1);
        // Both columns must be in the grid, as one is read and the other written there; checked
        // before any row changes.
        if (all < 1 || quantities < 1)
            throw base::ErrorInfo(db::Err::UnknownField, u"The grid shows no quantities", Source);
        std::vector<int32_t> targets;
        if (selectedOnly) {
            targets = grid_.SelectedNodes();
        } else {
            for (int32_t i = 1; i <= nodes.Count(); ++i)
                targets.push_back(i);
        }
        db::Transaction transaction(DataConn());
        if (!targets.empty()) {
            // Read once, because all the rows belong to the current unit; the totals likewise
            // follow once after the loop.
            const double band = CurrentBand(GetCurrentCCKey());
            for (int32_t row : targets) {
                // From the text the cell shows, not the stored number.
                const double total = mdlFunction::ToDouble(nodes.SubItem_Text(row, all));
                std::u16string text = base::CStr(base::RoundHalfEven(ratio * total / 100, decimals));
                WriteCell(nodes, row, u"Quantities", quantities, text, band);
            }
            CalcCCTotals();
        }
        transaction.Commit();
        grid_.Refresh();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// Passes the data without a transaction and does not mark the project as changed. The pointer is
// reset after Trapped returns, so also when the dialog failed.
void ProjectSession::ShowSumProc() {
    messages_.SetMousePointer(MousePointer::Busy);
    Trapped(messages_, u"ShowSumProc", [&] { Dialogs().ShowSum(DataConn(), GetCurrentCCKey()); });
    messages_.SetMousePointer(MousePointer::Normal);
}

// Shared frame for dialogs that edit project data: their writes and the commit form one
// transaction, and an exception from the dialog skips the commit. The result of show decides just
// whether the project counts as changed; the commit happens either way.
void ProjectSession::RunProjectDialog(std::u16string_view label, const std::function<bool()>& show) {
    messages_.SetMousePointer(MousePointer::Busy);
    Command(label, [&] {
        db::Transaction transaction(DataConn());
        const bool changed = show();
        transaction.Commit();
        if (changed)
            isDirty_ = true;
    });
    messages_.SetMousePointer(MousePointer::Normal);
}

void ProjectSession::PropertyProc() {
    RunProjectDialog(u"PropertyProc", [&] { return Dialogs().ShowProperty(DataConn()); });
}

// Takes the unit from the caller, so the reports need not be those of the current unit.
void ProjectSession::ShowReportsProc(std::u16string_view CCKey) {
    messages_.SetMousePointer(MousePointer::Busy);
    Trapped(messages_, u"ShowReportsProc", [&] { Dialogs().ShowReportView(DataConn(), CCKey); });
    messages_.SetMousePointer(MousePointer::Normal);
}

void ProjectSession::ReportStyleProc() {
    RunProjectDialog(u"ReportStyleProc", [&] { return Dialogs().ShowReportStyle(DataConn()); });
}

} // namespace ferlan
