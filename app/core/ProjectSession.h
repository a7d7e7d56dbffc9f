// The application logic of one open project, without a window.
//
// A session joins what a main window works with: the project store (the
// working database), the grid's main node store and the few grid methods the
// commands call (MainGrid), the unit tabs (UnitTabs), the window's messages
// and status bar (MessageService), and the `IsDirty` flag. The main window
// owns one session, hands it the grid's events and routes its commands to it;
// tests drive a session directly through stand-ins of the three interfaces.
//
// The grid shows one unit at a time: its sheet tabs are the visible units, its
// columns come from the model's layout list with the unit's own widths and
// header colours, its rows are the unit's price rows in their order. Every
// edit recomputes its row and the unit's totals and taxes, which the status
// bar shows. Every text value reaches the database as a bound value; column
// names come from the program's lists and the layout list and are checked
// against the table before they enter a statement.
//
// Commands that trap their failures show the error box labelled with the
// command's name. A command's writes form one transaction: committed when the
// command completes, rolled back on a failure, after which the tabs and the
// rows of the current unit are read again so that the grid shows what is
// stored. A typed cell is such a command; so is a paste as a whole: its cells
// are taken as the grid hands them over and written row by row once the block
// is complete, each row read, recomputed and stored once, the unit's totals
// once at the end; the first cell that fails refuses the whole block with one
// box naming that cell.
//
// The unit commands add, copy, rename, hide and delete units, keeping the
// tabs in step with the visible units and CurrentCCKey with the selected tab;
// the unit settings commands change a unit's band, tax rate, row colours and
// quantities and bring the computed values up to date. The dialogs they open
// come through ProjectDialogs.
//
// Sections: state; support procedures; unit layouts; tabs, columns and rows;
// computation; grid events; row commands; units; unit settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/core/MainGrid.h"
#include "app/core/MessageService.h"
#include "app/core/PriceDialogs.h"
#include "app/core/ProjectDialogs.h"
#include "app/core/UnitTabs.h"
#include "platform/db/Connection.h"

namespace tavorin {
class SuperNodes;
}

namespace ferlan {

class ProjectStore;

// `xNodeMoveDirectionConstants` of the grid's row moves.
enum xNodeMoveDirectionConstants : int32_t {
    xMoveLeftward = 0,
    xMoveRightward = 1,
    xMoveUpward = 2,
    xMoveDownward = 3
};

// How a typed or pasted cell text is taken: the text to store, or refused.
struct CellEdit {
    bool Refused = false;
    std::u16string Text;
    bool Numeric = false; // a number column: the cell shows the number's short form
};

class ProjectSession {
public:
    ProjectSession(ProjectStore& store, MainGrid& grid, UnitTabs& tabs, MessageService& messages);
    ~ProjectSession();

    // --- state ---------------------------------------------------------------
    db::Connection& DataConn();
    ProjectStore& Store() { return store_; }
    tavorin::SuperNodes& MainNodes() { return grid_.MainNodes(); }
    // The project has changes that were not saved.
    bool IsDirty() const { return isDirty_; }
    void SetIsDirty(bool value) { isDirty_ = value; }
    // The dialogs the unit and project commands open; without them those
    // commands fail with an error box.
    void SetDialogs(ProjectDialogs* dialogs) { dialogs_ = dialogs; }

    // --- support procedures ----------------------------------------------------
    // The current unit: the key of the selected tab.
    std::u16string GetCurrentCCKey();
    // Remembers the current unit in the project (CCInfos.CurrentCCKey).
    void SaveCurrentCCKey(std::u16string_view CCKey);
    // The named column of the unit's CCMain row; NULL when there is no row.
    db::Value GetCCValue(std::u16string_view CCKey, std::u16string_view column);
    // Sets the named column of the unit's CCMain row; a number is written as
    // its general number form reads back.
    void SetCCValue(std::u16string_view CCKey, std::u16string_view column, const db::Value& value);
    // The same for the CCPrices row with that RecordKey.
    void SetPriceValue(std::u16string_view RecordKey, std::u16string_view column, const db::Value& value);
    // Shows the current unit's four status values again.
    void SetValueProc();
    // The status values of a unit from its CCMain row (all columns).
    static StatusValues StatusValuesFor(const db::Recordset& unitRow);

    // --- unit layouts ------------------------------------------------------------
    // The unit's stored width of the column when above 0, else the layout
    // list's default width.
    int32_t LayoutWidth(std::u16string_view CCKey, std::u16string_view ColKey);
    // The unit's stored header colour of the column, -1 for none.
    int32_t LayoutBackColorBK(std::u16string_view CCKey, std::u16string_view ColKey);
    // The unit's visibility flag of the column; 1 when it has none stored.
    int32_t LayoutVisible(std::u16string_view CCKey, std::u16string_view ColKey);
    // The setters store the one value in the unit's row of the column, made
    // with the defaults (width 0, visible 1, no colour) when there is none.
    void SetLayoutWidth(std::u16string_view CCKey, std::u16string_view ColKey, int32_t vNewWidth);
    void SetLayoutVisible(std::u16string_view CCKey, std::u16string_view ColKey, int32_t vNewVisible);
    void SetLayoutBackColorBK(std::u16string_view CCKey, std::u16string_view ColKey, int32_t vNewBackColorBK);

    // --- tabs, columns and rows ----------------------------------------------------
    // Rebuilds the tabs from the visible units and selects the stored current
    // unit (the first tab when it is hidden or gone).
    void LoadCCTabs();
    // Sets up the main store and its columns for the unit.
    void BuildMainGridColumns(std::u16string_view CCKey);
    // Refills every row of the current unit.
    void LoadPriceRows();
    // Sets node `index` and its cells from the current record of a CCPrices
    // record set; `band` is the unit's CCPercent.
    static void FillPriceNode(const db::Recordset& record, tavorin::SuperNodes& nodes, int32_t index,
                              double band);
    // The largest SortedNo of the current unit's rows; 0 without rows.
    int32_t MaxPriceSortedNo();
    // "Add": appends the number of empty rows the user asks for.
    void AddRowsProc();
    // The user selected a tab: it becomes the current unit and is shown.
    void TabSelect(int32_t lTabIndex);

    // --- computation -----------------------------------------------------------------
    void CalcPriceRow(std::u16string_view RecordKey, double band);
    // Recomputes and stores the current unit's totals and taxes from the
    // grid's texts, then shows the status values. Where `known(node, results)`
    // gives a row's three differences (the values its last three cells show,
    // which their texts read back as), they are summed in place of the texts.
    void CalcCCTotals(const std::function<bool(int32_t node, double (&results)[3])>& known = {});
    // The unit's sums CalcCCTotals stores, by group (0: bought by the
    // contractor, 1: provided), worked out from the grid's rows alone.
    struct CCSums {
        double calc[2] = {0, 0}, lump[2] = {0, 0}, bill[2] = {0, 0};
    };
    static CCSums SumCCTotals(const tavorin::SuperNodes& nodes,
                              const std::function<bool(int32_t node, double (&results)[3])>& known);
    // Stores the sums, the taxes taken from them, and shows the status values.
    void StoreCCTotals(const CCSums& sums);
    // Recomputes every row of the current unit (unless DontCalcCC) and
    // refills the grid rows from the stored rows. Totals and IsDirty are the
    // caller's.
    void RefreshProc(bool DontCalcCC = false);

    // --- grid events --------------------------------------------------------------------
    // How a cleaned cell text of the column is taken (the column key compared
    // without regard to case).
    static CellEdit MapCellText(std::u16string_view ColKey, std::u16string_view cleanedText);
    // The four computed columns refuse editing.
    void BeforeSubItemEditted(tavorin::SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                              int32_t ColIndex, bool& Cancel, std::u16string& retInitTextBoxPrefix);
    // A committed cell: cleaned, mapped, written, the row and the unit
    // recomputed; a pasted one is cleaned and kept for the paste's block.
    // Always ends with Cancel set.
    void SubItemTextChange(tavorin::SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                           int32_t ColIndex, std::u16string& sText, bool& Cancel);
    // A row title: cleaned and written.
    void NodeTextChange(tavorin::SuperNodes& NodesRegion, int32_t Node, std::u16string& sText, bool& Cancel);
    // Ctrl+V alone pastes through PasteProc (KeyCode becomes 0).
    void KeyDown(int16_t& KeyCode, int16_t Shift);
    // The right button over the grid with a selected row shows the row menu.
    void MouseUp(tavorin::SuperNodes& NodesRegion, int16_t Button, int16_t Shift, float X, float Y,
                 int32_t curNodeIndex, int32_t curColIndex);
    // Rows may move up and down, never change level.
    void BeforeManualMoveMultiNodes(tavorin::SuperNodes& NodesRegion, int32_t FromNodeIndex,
                                    int32_t ToNodeIndex, int32_t Direction, bool& Cancel);
    void AfterManualMoveMultiNodes(tavorin::SuperNodes& NodesRegion, int32_t SourFromNodeIndex,
                                   int32_t SourToNodeIndex, int32_t DestFromNodeIndex,
                                   int32_t DestToNodeIndex, int32_t Direction);

    // --- row commands ------------------------------------------------------------------
    void PasteProc();
    // Inserts as many empty rows as are selected above the first selected one.
    void InsertRowsProc();
    // Deletes the selected rows after the user confirmed.
    void DeleteRowsProc();
    // Numbers the unit's rows 1 .. n in display order.
    void RenumberRowsProc();

    // --- units ---------------------------------------------------------------------------
    // Asks for a unit name with a preset: the cleaned name, empty when the
    // user cancelled or left it empty.
    std::u16string AskUnitName(std::u16string_view preset);
    // The largest SortedNo of the units; 0 without one.
    int32_t MaxUnitSortedNo();
    // A new empty unit after every other one, shown as the last tab.
    void AddCCProc();
    // Deletes the current unit with its rows and layout after the user
    // confirmed; the last visible unit is never deleted.
    void DelCCProc();
    // A copy of the current unit and its rows under new keys, named
    // "<name> 副本", placed directly after it and shown.
    void CopyCCProc();
    void RenameCCProc();
    // Hides the current unit; the last visible unit is never hidden.
    void HideCCProc();
    // The unit manager; the tabs are read again when it changed the units.
    void ManageUnitsProc();
    // Tab events of the grid.
    void TabDblClick(int16_t Button, int32_t lTabIndex);
    void RightMouseUpOnTabRegion(int32_t lSelectedTabIndex);
    void TabsAreaLengthChange(int32_t lLength);
    void ColWidthResized(tavorin::SuperNodes& NodesRegion, std::u16string_view ColKey, int32_t ColIndex,
                         int32_t oldColWidth, int32_t newColWidth);

    // --- unit settings -----------------------------------------------------------------------
    // The current unit's band: asked, stored without sign, every row and the
    // totals recomputed.
    void SetCCPercentProc();
    // The current unit's tax rate: asked, stored without sign, the totals recomputed.
    void SetCCTaxProc();
    // The selected rows' colour; -1 for none.
    void SetRowBackColorBKProc(int32_t color);
    // Quantities as a percentage of the total quantities, over the selected
    // rows or all rows, rounded to the asked decimals with halves to even.
    void CalcQuantitiesProc(bool selectedOnly);
    void ShowSumProc();
    void PropertyProc();
    // The report viewer for the unit, or for all reports with an empty key.
    void ShowReportsProc(std::u16string_view CCKey);
    void ReportStyleProc();

    // --- information prices and import ---------------------------------------------------
    // The information-price database the price commands read (start-up's
    // connection); without it they fail with an error box.
    void SetInfoPriceConnection(db::Connection InfoPriceConn) { infoPrices_ = std::move(InfoPriceConn); }
    // The dialogs of the price commands; without them those commands fail
    // with an error box.
    void SetPriceDialogs(PriceDialogs* dialogs) { priceDialogs_ = dialogs; }
    // "Information prices": the unit's period and area asked, stored, their
    // prices written into the unit's rows, every row and the totals
    // recomputed, in one transaction.
    void SetInfoPriceProc();
    // Writes the prices of the period and area into the current unit's rows
    // by code; a price of the area wins over the one without area. When any
    // code was priced, the rows whose code got none lose their information
    // prices (not their current price).
    void ApplyInfoPrices(std::u16string_view period, std::u16string_view area);
    // The price of one code for the period and area (the area's price before
    // the one without area); 0 when there is none or the period or area is
    // empty.
    double GetInfoPrice(std::u16string_view period, std::u16string_view area, int32_t code);
    // "Import": the rows of the spreadsheet text the import dialog took,
    // appended to the current unit with their information prices and
    // computed, written in one step.
    void ImportProc();

private:
    // The column's name as the table declares it; raises when it has none.
    std::u16string CheckedColumn(std::u16string_view table, std::u16string_view column);
    double CurrentBand(std::u16string_view CCKey);
    void RefillPriceNode(tavorin::SuperNodes& nodes, int32_t index, std::u16string_view RecordKey,
                         double band);
    // Makes the unit current and shows its columns, rows and status values.
    void ShowUnit(std::u16string_view CCKey);
    ProjectDialogs& Dialogs();
    // After a copy: when the grid's nodes are exactly the copied rows (old
    // key -> new key), they take the new keys; false when they are not.
    bool RekeyShownRows(const std::unordered_map<std::u16string, std::u16string>& copies);
    // The unit's widths and header colours on the columns the grid has.
    void ApplyColumnLayout(std::u16string_view CCKey);
    void SetLayoutValue(std::u16string_view CCKey, std::u16string_view ColKey, std::u16string_view column,
                        int32_t value);
    // Runs a command procedure: a failure is shown with the label, and the
    // tabs and the current unit are read again.
    void Command(std::u16string_view label, const std::function<void()>& command);
    // Runs a dialog that may change the project in one transaction; its
    // answer says whether it did.
    void RunProjectDialog(std::u16string_view label, const std::function<bool()>& show);
    // Asks for a number and stores it without sign in the current unit's column.
    bool StoreUnitNumber(std::u16string_view caption, std::u16string_view column);
    // After a failed command: the tabs and the current unit as stored.
    void ReloadCurrentUnit() noexcept;
    // A cell's cleaned text mapped and stored, its row recomputed and
    // refilled; the unit's totals are the caller's.
    void WriteCell(tavorin::SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                   int32_t ColIndex, std::u16string& sText, double band);
    void RenumberRows();

    ProjectStore& store_;
    MainGrid& grid_;
    UnitTabs& tabs_;
    MessageService& messages_;
    bool isDirty_ = false;
    ProjectDialogs* dialogs_ = nullptr;
    // A paste in progress (ProjectPaste.cpp): the unit's band and the cells
    // the grid handed over, written as one block once the grid is done.
    struct Pasting;
    std::unique_ptr<Pasting> pasting_;
    // A cell of the paste in progress: its text cleaned and handed back, the
    // cell kept for the block.
    void PastedCell(tavorin::SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                    int32_t ColIndex, std::u16string& sText);
    // The price commands' database and dialogs.
    db::Connection infoPrices_;
    PriceDialogs* priceDialogs_ = nullptr;
};

} // namespace ferlan
