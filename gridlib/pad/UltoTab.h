// UltoTab: a row of slanted owner-drawn tabs, 18 pixels high, with four
// navigation cells (first, previous, next, last) at its left end that scroll
// the row when the tabs do not all fit.
//
//   tab.AddTab(u"U1", u"一工区");
//   tab.AddTab(u"U2", u"二工区");
//   tab.TabSelect = [&](int32_t i) { ... };
//   tab.Refresh();
//
// Tabs count from 1; index 0 stands for no tab. An index outside 1 to
// TabsCount reads the empty answer ("" or 0) and a write or a deletion with it
// changes nothing; InsertTab outside 1 to TabsCount + 1 fails with error 9.
// The list operations do not repaint: the host calls Refresh. Geometry is in
// pixels; a tab's tool tip shows its title when the title had to be cut, and
// TabToolTipText is kept for the host only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/services/SuperToolTips.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/Event.h"
#include "platform/container/UserControl.h"

namespace tavorin {

class cHookClass;

enum xTabAlignmentConstants : int32_t {
    xTabAlignmentBottom = 0, // tabs hang from the top edge, wider at the top
    xTabAlignmentTop = 1,    // the same figures mirrored: tabs stand on the bottom edge
};

struct TabRecord {
    std::u16string Key;
    std::u16string Title;
    std::u16string ToolTipText;
    bool TitleFits = false; // written by every paint
    std::u16string Parameter;
};

class UltoTab : public container::UserControl {
public:
    UltoTab();
    ~UltoTab() override;
    UltoTab(const UltoTab&) = delete;
    UltoTab& operator=(const UltoTab&) = delete;

    std::u16string TypeName() const override { return u"UltoTab"; }
    const container::DispatchTable* Members() const override;

    // --- events
    container::Event<int32_t> TabSelect;
    container::Event<int32_t> TabStartIndexChanged;

    // --- properties
    bool TabBold() const { return tabBold_; }
    void SetTabBold(bool v) { tabBold_ = v; }
    xTabAlignmentConstants Alignment() const { return alignment_; }
    void SetAlignment(xTabAlignmentConstants v);
    int32_t StartTabIndex() const { return startTabIndex_; }
    // Stores the value as given and repaints.
    void SetStartTabIndex(int32_t v);
    std::u16string SelectedTabKey() const { return selectedTabKey_; }
    void SetSelectedTabKey(std::u16string_view key);
    int32_t SelectedTabIndex() const { return selectedTabIndex_; }
    void SetSelectedTabIndex(int32_t index);
    int32_t SeletedBackColor() const { return seletedBackColor_; }
    void SetSeletedBackColor(int32_t v) { seletedBackColor_ = v; }
    int32_t TabsCount() const { return static_cast<int32_t>(tabs_.size()); }
    int32_t MaxTabWidth() const { return maxTabWidth_; }

    // --- the list
    int32_t AddTab(std::u16string_view Key, std::u16string_view Title);
    int32_t InsertTab(std::u16string_view Key, std::u16string_view Title, int32_t lIndexBefore);
    void DeleteTab(int32_t lTabIndex);
    void DeleteAllTabs();
    void DeleteSeletedTab() { DeleteTab(selectedTabIndex_); }
    const TabRecord& Tab(int32_t lTabIndex) const;
    std::u16string TabKey(int32_t i) const { return Tab(i).Key; }
    void SetTabKey(int32_t i, std::u16string_view v);
    std::u16string TabTitle(int32_t i) const { return Tab(i).Title; }
    void SetTabTitle(int32_t i, std::u16string_view v);
    std::u16string TabToolTipText(int32_t i) const { return Tab(i).ToolTipText; }
    void SetTabToolTipText(int32_t i, std::u16string_view v);
    std::u16string TabParameter(int32_t i) const { return Tab(i).Parameter; }
    void SetTabParameter(int32_t i, std::u16string_view v);
    void EnsureTabVisible(int32_t lTabIndex);

    // --- operations and state read by the tests
    void Refresh() override { Paint(); }
    HWND hWnd() const override { return container::UserControl::hWnd(); }
    // The start index that shows the end of the row.
    int32_t LastStartTabIndex();
    int32_t TotalTabsWidth();
    int32_t HitTestTab(int32_t x, int32_t y);
    int32_t LastPaintedTab() const { return lastPaintedTab_; }
    int32_t HotNavigationButton() const { return hotButton_; }
    bool ToolTipShown() const { return tipShown_; }
    std::shared_ptr<SuperToolTips> CurrentToolTip() const { return tip_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Paint() override { Paint(); }
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    TabRecord* Writable(int32_t i);
    void Paint();
    // Width of tab i's title in the tab font on this context.
    int32_t TitleWidth(HDC dc, int32_t i) const;
    int32_t TabWidth(HDC dc, int32_t i) const;
    int32_t ComputeTotal(HDC dc) const;
    void RecalcTotal();
    void DrawTabEdges(HDC dc, int32_t i, int32_t L, int32_t R, int32_t dark, int32_t light);
    void HookHover(float X, float Y);
    void HookMove(float X, float Y);
    void HookLeave();
    void ShowTip(float X, float Y, std::u16string_view text);
    void RemoveTip();

    std::vector<TabRecord> tabs_;
    int32_t startTabIndex_ = 0;
    int32_t maxTabWidth_ = 300;
    int32_t totalTabsWidth_ = 0;
    int32_t hotButton_ = 0;
    bool buttonPressed_ = false;
    std::u16string selectedTabKey_;
    int32_t selectedTabIndex_ = 0;
    int32_t seletedBackColor_ = 0xFFFFFF;
    xTabAlignmentConstants alignment_ = xTabAlignmentBottom;
    int32_t lastPaintedTab_ = 0;
    int32_t lastPaintedExtent_ = 0;
    int32_t stripWidth_ = 0;
    bool tabBold_ = false;
    std::shared_ptr<SuperToolTips> tip_;
    bool tipShown_ = false;
    float tipX_ = 0, tipY_ = 0;
    std::shared_ptr<cHookClass> hook_;
    std::vector<container::Connection> hookConnections_;
};

// The tab strip's class for the library's registration ("Tavorin.UltoTab").
container::ClassLibrary::Class UltoTabClass();

} // namespace tavorin
