/*
 * Adapts one tree-grid control to the two interfaces a project session works with, and relays the
 * control's events back to that session. Connect stores one connection per event in relays_; the
 * relays turn node pointers into row indexes and convert units and enum types before they call the
 * session. In the other direction the methods mostly forward to grid_, adding a conversion or a
 * selection rule where the two sides differ. The relays hold a bare session pointer, so Disconnect
 * has to run before a connected session goes away.
 */
#include "app/ui/UnitGrid.h"

#include <algorithm>

#include "app/core/ProjectSession.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/Dispatch.h"

namespace ferlan {

using tavorin::Str;
using tavorin::SuperNode;
using tavorin::SuperNodes;

// Only a reference is kept, so the control has to outlive this object. No event is relayed until
// Connect runs.
UnitGrid::UnitGrid(tavorin::Ramora& grid) : grid_(grid) {}

void UnitGrid::Disconnect() {
    relays_.clear();
}

void UnitGrid::Connect(ProjectSession& session) {
    // Dropping the earlier relays first keeps a second Connect from delivering each event twice.
    relays_.clear();
    // The lambdas copy this pointer. It stays usable after Connect returns but does not keep the
    // session alive.
    ProjectSession* s = &session;
    tavorin::RamoraEvents& ev = grid_.Events();
    relays_.push_back(ev.TabSelect.Connect([s](int32_t lTabIndex) { s->TabSelect(lTabIndex); }));
    // Cancel and retInitTextBoxPrefix are passed on by reference, so what the session writes into
    // them travels back to the grid.
    relays_.push_back(ev.BeforeSubItemEditted.Connect(
        [s](SuperNodes*& region, std::shared_ptr<SuperNode>& node, Str ColKey, int32_t ColIndex, bool& Cancel,
            Str& retInitTextBoxPrefix) {
            // The session addresses a row by region and index. When either object is missing the
            // event is dropped and Cancel keeps the value it came with.
            if (region && node)
                s->BeforeSubItemEditted(*region, node->Index(), ColKey, ColIndex, Cancel, retInitTextBoxPrefix);
        }));
    relays_.push_back(ev.SubItemTextChange.Connect([s](SuperNodes*& region, std::shared_ptr<SuperNode>& node,
                                                       Str ColKey, int32_t ColIndex, Str& sText, bool& Cancel) {
        if (region && node)
            s->SubItemTextChange(*region, node->Index(), ColKey, ColIndex, sText, Cancel);
    }));
    relays_.push_back(ev.NodeTextChange.Connect(
        [s](SuperNodes*& region, std::shared_ptr<SuperNode>& node, Str& sText, bool& Cancel) {
            if (region && node)
                s->NodeTextChange(*region, node->Index(), sText, Cancel);
        }));
    relays_.push_back(
        ev.KeyDown.Connect([s](int16_t& KeyCode, int16_t& Shift) { s->KeyDown(KeyCode, Shift); }));
    // The node and column indexes go through unchecked; only a missing region stops this relay.
    relays_.push_back(ev.MouseUp.Connect([s](SuperNodes* region, int16_t& Button, int16_t& Shift, float& X,
                                             float& Y, int32_t curNodeIndex, int32_t curColIndex) {
        if (region)
            s->MouseUp(*region, Button, Shift, X, Y, curNodeIndex, curColIndex);
    }));
    relays_.push_back(ev.TabDblClick.Connect([s](int16_t& Button, int32_t lTabIndex) { s->TabDblClick(Button, lTabIndex); }));
    relays_.push_back(ev.RightMouseUpOnTabRegion.Connect(
        [s](int32_t lSelectedTabIndex) { s->RightMouseUpOnTabRegion(lSelectedTabIndex); }));
    // The bar measures its tab area in pixels; the project keeps it in twips.
    relays_.push_back(ev.TabsAreaLengthChange.Connect([s](int32_t lLength) {
        // At 15 twips per pixel, a length of 200 pixels reaches the session as 3000.
        s->TabsAreaLengthChange(base::CLng(base::PixelsToTwips(lLength, base::Axis::X)));
    }));
    relays_.push_back(ev.ColWidthResized.Connect([s](SuperNodes* region, Str ColKey, int32_t ColIndex,
                                                     int32_t oldColWidth, int32_t newColWidth) {
        if (region)
            s->ColWidthResized(*region, ColKey, ColIndex, oldColWidth, newColWidth);
    }));
    // A row moved alone comes as the single-row events; it is stored as a
    // block of one, so what the grid shows moved is what the project keeps.
    relays_.push_back(ev.BeforeManualMoveNode.Connect(
        [s](SuperNodes* region, std::shared_ptr<SuperNode> node, tavorin::xNodeMoveDirectionConstants Direction,
            bool& Cancel) {
            // The node's index serves as both ends of the block: row 5 alone is announced as 5 to
            // 5.
            if (region && node)
                s->BeforeManualMoveMultiNodes(*region, node->Index(), node->Index(), static_cast<int32_t>(Direction),
                                              Cancel);
        }));
    relays_.push_back(ev.AfterManualMoveNode.Connect(
        [s](SuperNodes* region, int32_t NodeIndexBeforeMove, int32_t NodeIndexAfterMove,
            tavorin::xNodeMoveDirectionConstants Direction) {
            // Row 5 moved to position 6 arrives as source 5 to 5 and destination 6 to 6.
            if (region)
                s->AfterManualMoveMultiNodes(*region, NodeIndexBeforeMove, NodeIndexBeforeMove, NodeIndexAfterMove,
                                             NodeIndexAfterMove, static_cast<int32_t>(Direction));
        }));
    relays_.push_back(ev.BeforeManualMoveMultiNodes.Connect(
        [s](SuperNodes* region, int32_t FromNodeIndex, int32_t ToNodeIndex,
            tavorin::xNodeMoveDirectionConstants Direction, bool& Cancel) {
            if (region)
                s->BeforeManualMoveMultiNodes(*region, FromNodeIndex, ToNodeIndex, static_cast<int32_t>(Direction),
                                              Cancel);
        }));
    relays_.push_back(ev.AfterManualMoveMultiNodes.Connect(
        [s](SuperNodes* region, int32_t SourFromNodeIndex, int32_t SourToNodeIndex, int32_t DestFromNodeIndex,
            int32_t DestToNodeIndex, tavorin::xNodeMoveDirectionConstants Direction) {
            if (region)
                s->AfterManualMoveMultiNodes(*region, SourFromNodeIndex, SourToNodeIndex, DestFromNodeIndex,
                                             DestToNodeIndex, static_cast<int32_t>(Direction));
        }));
    // This event is handled here and not by the session, so the lambda captures this. The
    // connection sits in relays_ and so goes away with the object it points to.
    relays_.push_back(ev.SubItemButtonClick.Connect(
        [this](SuperNodes* region, std::shared_ptr<SuperNode> node, Str, int32_t ColIndex) {
            if (region && node)
                OpenCellList(*region, std::move(node), ColIndex);
        }));
}

// Opens the cell's combo editor and drops its list; a cell with another edit type is left alone.
void UnitGrid::OpenCellList(SuperNodes& region, std::shared_ptr<SuperNode> node, int32_t ColIndex) {
    int32_t editType = region.SubItem_EditType(node->Index(), ColIndex);
    // A cell answering -1 has no edit type of its own, so the column header's type decides.
    if (editType == -1)
        editType = region.HeaderCol_EditType(ColIndex);
    if (editType != tavorin::xEditCombo)
        return;
    tavorin::XPCombox& editor = grid_.cCbo();
    // The list drops only if the edit started and the combo is showing. The node is moved into the
    // call, so its index has to be read before this point.
    if (grid_.StartEdit(&region, std::move(node), ColIndex, u"", false, false, 1) && editor.Visible())
        editor.ShowDropDownBox();
}

// --- MainGrid ---------------------------------------------------------------------------------------

SuperNodes& UnitGrid::MainNodes() {
    return *grid_.MainNodes();
}

void UnitGrid::Refresh() {
    grid_.Refresh();
}

std::vector<int32_t> UnitGrid::SelectedNodes() {
    int32_t region = 0;
    std::vector<int32_t> rows;
    // The call writes the region number into its argument, so region means something only once the
    // loop header has been evaluated. That is why the region test follows the loop.
    for (const std::shared_ptr<SuperNode>& node : grid_.SelectedNodes(region))
        rows.push_back(node->Index());
    // Row indexes count within their region, so rows of another region would be mistaken for main
    // rows. Rows 3 and 4 selected in region 2 give an empty list.
    if (region != 0)
        rows.clear();
    return rows;
}

int32_t UnitGrid::ActiveColIndex() {
    return grid_.ActiveColIndex();
}

std::u16string UnitGrid::ClipboardText() {
    return tavorin::mdlDeclare::GetClipboardObject()->GetText();
}

bool UnitGrid::Paste() {
    // The call by name hands back a general value, which is reduced to a plain success flag here.
    return container::CallByName(grid_, u"Paste", container::VbMethod).ToBoolean();
}

void UnitGrid::RemoveSelectedNodes() {
    grid_.RemoveSelectedNodes();
}

void UnitGrid::SetMainNodesFlexibleColWidth() {
    grid_.SetMainNodesFlexibleColWidth();
}

// --- UnitTabs ---------------------------------------------------------------------------------------

int32_t UnitGrid::TabsCount() {
    return grid_.TabsCount();
}

int32_t UnitGrid::AddTab(std::u16string_view Key, std::u16string_view Title) {
    return grid_.AddTab(Str(Key), Str(Title));
}

void UnitGrid::DeleteAllTabs() {
    grid_.DeleteAllTabs();
}

std::u16string UnitGrid::TabKey(int32_t lTabIndex) {
    return grid_.TabKey(lTabIndex);
}

// The selected tab stays selected when a tab goes in before it (the bar keeps
// the selected position, the session expects the selected unit).
int32_t UnitGrid::InsertTab(int32_t lTabIndex, std::u16string_view Key, std::u16string_view Title) {
    // Read before the insertion, because afterwards the same position can hold a different tab.
    const int32_t selected = grid_.SelectedTabIndex();
    // Positions start at 1, and one past the count appends. With three tabs, 0 becomes 1 and 9
    // becomes 4.
    const int32_t at = std::clamp(lTabIndex, 1, grid_.TabsCount() + 1);
    const int32_t index = grid_.InsertTab(Str(Key), Str(Title), at);
    // With tab 2 selected, inserting at 2 pushes it to 3 and the selection follows; inserting at 3
    // changes nothing. A selected index of 0 is below every valid position, so it stays as it is.
    if (selected >= at)
        grid_.SetSelectedTabIndex(selected + 1);
    return index;
}

void UnitGrid::DeleteSeletedTab() {
    grid_.DeleteSeletedTab();
}

std::u16string UnitGrid::SelectedTabTitle() {
    return grid_.SelectedTabTitle();
}

void UnitGrid::SetTabTitle(int32_t lTabIndex, std::u16string_view Title) {
    grid_.SetTabTitle(lTabIndex, Str(Title));
}

int32_t UnitGrid::SelectedTabIndex() {
    return grid_.SelectedTabIndex();
}

void UnitGrid::SetSelectedTabIndex(int32_t lTabIndex) {
    grid_.SetSelectedTabIndex(lTabIndex);
}

std::u16string UnitGrid::SelectedTabKey() {
    return grid_.SelectedTabKey();
}

void UnitGrid::SetSelectedTabKey(std::u16string_view key) {
    grid_.SetSelectedTabKey(Str(key));
}

void UnitGrid::SetTabsAreaLength(int32_t length) {
    // The reverse of the conversion in the TabsAreaLengthChange relay: at 15 twips per pixel, 3000
    // goes to the grid as 200.
    grid_.SetTabsAreaLength(grid_.GetSizeXByPixels(length));
}

void UnitGrid::EnsureTabVisible(int32_t lTabIndex) {
    grid_.EnsureTabVisible(lTabIndex);
}

void UnitGrid::RecalcMainScrollBarLayout() {
    grid_.RecalcMainScrollBarLayout();
}

} // namespace ferlan
