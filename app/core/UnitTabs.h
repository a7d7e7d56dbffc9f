// The sheet tabs of the main window's grid, one tab per visible unit of the
// project: the tab's key is the unit's `CCKey`, its title the unit's name.
// Tabs are numbered from 1.
//
// The main window implements this over its tree-grid's tab strip. Selecting a
// tab through `SetSelectedTabIndex` or `SetSelectedTabKey` raises no tab
// event; only the user's click does, and the window passes it on to
// `ProjectSession::TabSelect`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferlan {

class UnitTabs {
public:
    virtual ~UnitTabs() = default;

    virtual int32_t TabsCount() = 0;
    // Appends a tab and returns its index.
    virtual int32_t AddTab(std::u16string_view Key, std::u16string_view Title) = 0;
    virtual void DeleteAllTabs() = 0;
    virtual std::u16string TabKey(int32_t lTabIndex) = 0;
    // Inserts a tab before the tab at `lTabIndex` and returns its index.
    virtual int32_t InsertTab(int32_t lTabIndex, std::u16string_view Key, std::u16string_view Title) = 0;
    // Removes the selected tab; the tab that takes its place (the next one,
    // or the new last one) becomes the selected tab.
    virtual void DeleteSeletedTab() = 0;
    virtual std::u16string SelectedTabTitle() = 0;
    virtual void SetTabTitle(int32_t lTabIndex, std::u16string_view Title) = 0;
    // 0 and an empty key when no tab is selected.
    virtual int32_t SelectedTabIndex() = 0;
    virtual void SetSelectedTabIndex(int32_t lTabIndex) = 0;
    virtual std::u16string SelectedTabKey() = 0;
    // Selects the first tab whose key equals `key` without regard to case;
    // nothing changes when no tab has it.
    virtual void SetSelectedTabKey(std::u16string_view key) = 0;
    // The length of the tab area beside the horizontal scroll bar, in twips.
    virtual void SetTabsAreaLength(int32_t length) = 0;
    virtual void EnsureTabVisible(int32_t lTabIndex) = 0;
    virtual void RecalcMainScrollBarLayout() = 0;
};

} // namespace ferlan
