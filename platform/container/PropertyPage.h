// Design-time property pages: small forms that edit the properties of the
// controls selected in a designer, shown in a dialog with OK, Cancel and
// Apply.
//
// A page class derives from PropertyPage, sets its size (SetPageSize, twips),
// places its controls on itself as a user control does, and overrides two
// event procedures:
//
//     void PropertyPage_SelectionChanged() override { // read the first selected control
//         target_ = dynamic_cast<Ramora*>(SelectedControls().front());
//     }
//     void PropertyPage_ApplyChanges() override { ... write back to target_ ... }
//
// The page calls SetChanged(true) when the user changed something; that makes
// Apply available. Apply (and OK, when a page is changed) runs
// PropertyPage_ApplyChanges of every changed page and clears Changed; Cancel
// closes without applying. With more than one page a row of page buttons
// chooses the page shown. ShowPropertyPages shows the dialog modally and says
// whether anything was applied.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/container/Form.h"
#include "platform/container/UserControl.h"

namespace container {

class PropertyPage : public UserControl {
public:
    PropertyPage();

    // The page's size in twips, set by the page class in its constructor.
    void SetPageSize(double Width, double Height) { Move(Left(), Top(), Width, Height); }
    // The name of the page on its button.
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value) { caption_ = value; }
    // The controls the page edits, the first being the one it shows.
    const std::vector<Control*>& SelectedControls() const { return selected_; }
    bool Changed() const { return changed_; }
    void SetChanged(bool value);

    // For the dialog: gives the page its controls (SelectionChanged), applies
    // it (ApplyChanges) and tells of changes.
    void SetSelectedControls(std::vector<Control*> controls);
    void Apply();
    std::function<void()> OnChanged;

protected:
    virtual void PropertyPage_SelectionChanged() {}
    virtual void PropertyPage_ApplyChanges() {}

private:
    std::u16string caption_;
    std::vector<Control*> selected_;
    bool changed_ = false;
};

class PropertyPageDialog : public Form {
public:
    PropertyPageDialog(std::vector<std::shared_ptr<PropertyPage>> pages, std::vector<Control*> selected);

    // What the buttons do, for drivers and tests as for the user.
    void ClickOK();
    void ClickCancel();
    void ClickApply();
    // Whether Apply is available now, and whether anything was applied.
    bool CanApply() const;
    bool Applied() const { return applied_; }
    // The page shown (0-based).
    int CurrentPage() const { return current_; }
    void ShowPage(int index);

private:
    void ApplyAll();
    void UpdateApply();

    std::vector<PropertyPage*> pages_;
    std::vector<Control*> pageButtons_;
    Control* ok_ = nullptr;
    Control* cancel_ = nullptr;
    Control* apply_ = nullptr;
    int current_ = 0;
    bool applied_ = false;
};

// Shows the pages for the selected controls as a modal dialog; true when
// changes were applied (Apply, or OK with a changed page).
bool ShowPropertyPages(std::vector<std::shared_ptr<PropertyPage>> pages, std::vector<Control*> selected,
                       Form* owner = nullptr);

} // namespace container
