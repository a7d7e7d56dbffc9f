// The main window's grid: a tree-grid control seen by a project session as
// its grid (MainGrid) and its unit tabs (UnitTabs), with the grid's events
// handed to the session.
//
// Make it over the control, make the session over it, then Connect the
// session: a click on a sheet tab shows that unit (TabSelect), an edit opened
// or committed in a cell or a row title goes through the session, which
// writes and recomputes (BeforeSubItemEditted, SubItemTextChange,
// NodeTextChange), and the keys, mouse releases and moves of rows reach its
// commands. The button of a combo cell opens the cell's editor with its list
// dropped. Selecting a tab from the session raises no tab event.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/MainGrid.h"
#include "app/core/UnitTabs.h"
#include "platform/container/Event.h"

namespace tavorin {
class Ramora;
class SuperNode;
class SuperNodes;
}

namespace ferlan {

class ProjectSession;

class UnitGrid : public MainGrid, public UnitTabs {
public:
    explicit UnitGrid(tavorin::Ramora& grid);
    UnitGrid(const UnitGrid&) = delete;
    UnitGrid& operator=(const UnitGrid&) = delete;

    tavorin::Ramora& Grid() { return grid_; }
    // Hands the grid's events to `session` from now on (replacing an earlier one).
    void Connect(ProjectSession& session);
    void Disconnect();

    // --- MainGrid -------------------------------------------------------------------
    tavorin::SuperNodes& MainNodes() override;
    void Refresh() override;
    // The selected rows when they lie in the main region.
    std::vector<int32_t> SelectedNodes() override;
    int32_t ActiveColIndex() override;
    // The text the grid's paste reads: the grid library's clipboard.
    std::u16string ClipboardText() override;
    // The grid's own Paste, called by name.
    bool Paste() override;
    void RemoveSelectedNodes() override;
    void SetMainNodesFlexibleColWidth() override;

    // --- UnitTabs -------------------------------------------------------------------
    int32_t TabsCount() override;
    int32_t AddTab(std::u16string_view Key, std::u16string_view Title) override;
    void DeleteAllTabs() override;
    std::u16string TabKey(int32_t lTabIndex) override;
    int32_t InsertTab(int32_t lTabIndex, std::u16string_view Key, std::u16string_view Title) override;
    void DeleteSeletedTab() override;
    std::u16string SelectedTabTitle() override;
    void SetTabTitle(int32_t lTabIndex, std::u16string_view Title) override;
    int32_t SelectedTabIndex() override;
    void SetSelectedTabIndex(int32_t lTabIndex) override;
    std::u16string SelectedTabKey() override;
    void SetSelectedTabKey(std::u16string_view key) override;
    // Twips, given to the grid in pixels.
    void SetTabsAreaLength(int32_t length) override;
    void EnsureTabVisible(int32_t lTabIndex) override;
    void RecalcMainScrollBarLayout() override;

private:
    void OpenCellList(tavorin::SuperNodes& region, std::shared_ptr<tavorin::SuperNode> node, int32_t ColIndex);

    tavorin::Ramora& grid_;
    std::vector<container::Connection> relays_;
};

} // namespace ferlan
