// Tabs ("通用"): the design-time property page of the tab control. It steps
// through the tabs with a scroll bar, shows the caption and the stored width
// of the tab shown for editing, and adds a tab at the end ("添加") or removes
// the last one ("删除"). Adding and deleting change the control at once;
// caption and width edits reach it when the page is applied, when another
// tab is shown, or when a tab is added.
//
//   container::ShowPropertyPages({std::make_shared<Tabs>()}, {&tabControl});
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/PropertyPage.h"

namespace container {
class TextBox;
}

namespace quensel {

class FlatButton;
class xATab;

namespace tabpage {
class StepBar;
}

class Tabs : public container::PropertyPage {
public:
    Tabs();
    ~Tabs() override;

    // --- what the user does, also for drivers and tests ------------------------------
    void ClickAdd();
    void ClickDelete();
    // The scroll bar, as the user moves it (1 .. the number of tabs).
    int32_t ScrollValue() const;
    void SetScrollValue(int32_t value);
    int32_t ScrollMax() const;
    container::TextBox& IndexBox() { return *txtIndex_; }
    container::TextBox& CaptionBox() { return *txtCaption_; }
    container::TextBox& WidthBox() { return *txtWidth_; }
    bool DeleteEnabled() const;
    // The tab shown for editing (0 at first).
    int32_t IndexShown() const { return shown_; }

protected:
    void UserControl_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    void ShowTab(int32_t value);

    xATab* target_ = nullptr;
    int32_t shown_ = 0;
    bool loading_ = false;
    container::TextBox* txtIndex_ = nullptr;
    tabpage::StepBar* hsb_ = nullptr;
    FlatButton* cmdAddTab_ = nullptr;
    FlatButton* cmdDelete_ = nullptr;
    container::TextBox* txtCaption_ = nullptr;
    container::TextBox* txtWidth_ = nullptr;
};

} // namespace quensel
