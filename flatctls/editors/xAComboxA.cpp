/*
 * Adds to the shared combo code a search button and the host's say in a choice: RefuseChoice shows
 * the host the chosen text through BeforeClick and reports whether it was refused.
 */
#include "flatctls/editors/xAComboxA.h"

#include "flatctls/editors/ColorDown.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "platform/controls/Controls.h"

namespace quensel {

xAComboxA::xAComboxA() : ComboCore(ComboDifferences{}) {}

xAComboxA::~xAComboxA() = default;

void xAComboxA::UserControl_Initialize() {
    ComboCore::UserControl_Initialize();
    btnSearch_->Click = [this] {
        // A failure to take the focus is ignored, so the event is raised all the same.
        base::IgnoreFailure([&] { SetFocus(); });
        SearchButtonClick();
    };
}

void xAComboxA::SetSearchButton(bool value) {
    searchButton_ = value;
    btnSearch_->SetVisible(value);
    btnSearch_->ZOrder();
    Layout();
    PropertyChanged(u"SearchButton");
}

void xAComboxA::SetHighLightIndex(int32_t lIndex) {
    SendMessageW(Combo1().hWnd(), CB_SETCURSEL, static_cast<WPARAM>(lIndex), 0);
}

bool xAComboxA::RefuseChoice(std::u16string& s) {
    BeforeClick(s);
    // BeforeClick takes s by reference, so this tests the host's answer, matched exactly.
    return s == u"{CANCEL}";
}

} // namespace quensel
