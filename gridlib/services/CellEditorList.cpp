/*
 * Lends a cell editor the drop-down part of a hidden combo box. AttachList must run before the
 * other methods, because they use the stored pointers without a null test. Entries are filled and
 * read straight on the combo, sizing and opening go through mdlCellEditors, and keys travel as
 * window messages.
 */
#include "gridlib/services/CellEditorList.h"

#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"

namespace tavorin {

void CellEditorList::AttachList(container::ComboBox& combo, container::Surface& measuring) {
    combo1_ = &combo;
    measuring_ = &measuring;
    // The hidden combo is as high as its box: a list the host never sized
    // would open one row high.
    combo.DropDown = [this] {
        // heightSet_ stays false here, so the default height is measured again at each opening
        // until SetComboHeight is called.
        if (!heightSet_) {
            base::IgnoreFailure([&] { mdlCellEditors::SetListRows(*combo1_, *measuring_, DefaultListRows); });
        }
    };
}

bool CellEditorList::ListKey(int16_t KeyCode, int16_t Shift) {
    // The key given to the combo comes by the editor's key preview again.
    if (forwarding_) {
        return false;
    }
    const bool alt = (Shift & container::vbAltMask) != 0;
    // Toggle keys skip the open-list test because they must also work on a closed list. Plain Down
    // on a closed list returns false and stays with the editor.
    if (!mdlCellEditors::IsListToggleKey(KeyCode, Shift)) {
        if (alt || !mdlCellEditors::ListDropped(*combo1_)) {
            return false;
        }
        switch (KeyCode) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
        case VK_RETURN:
        case VK_ESCAPE:
            break;
        default:
            return false;
        }
    }
    forwarding_ = true;
    // Clears the flag on every way out, exceptions included; left set, it would make ListKey
    // refuse all later keys.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{forwarding_};
    // SendMessageW returns only after the combo has handled the key, so forwarding_ covers the
    // nested preview.
    SendMessageW(combo1_->ComboWindow(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(KeyCode), 0);
    return true;
}

void CellEditorList::ShowDropDownBox() {
    mdlCellEditors::DropList(*combo1_, true);
    combo1_->SetMousePointer(container::vbArrow);
    DropDowned = true;
}

void CellEditorList::HideDropDownBox() {
    // Asks the combo, not DropDowned, since the user may have closed the list already.
    if (mdlCellEditors::ListDropped(*combo1_)) {
        mdlCellEditors::DropList(*combo1_, false);
    }
    DropDowned = false;
}

void CellEditorList::SetComboHeight(int32_t VisRowNumbers) {
    heightSet_ = true;
    mdlCellEditors::SetListRows(*combo1_, *measuring_, VisRowNumbers);
}

void CellEditorList::SetComboFitWidth() {
    mdlCellEditors::FitListWidth(*combo1_, *measuring_);
}

void CellEditorList::AddItem(std::u16string_view Item, std::optional<int32_t> Index) {
    combo1_->AddItem(Item, Index);
}

void CellEditorList::RemoveItem(int32_t Index) {
    combo1_->RemoveItem(Index);
}

void CellEditorList::Clear() {
    combo1_->Clear();
}

int16_t CellEditorList::ListIndex() const {
    return static_cast<int16_t>(combo1_->ListIndex());
}

void CellEditorList::SetListIndex(int16_t value) {
    combo1_->SetListIndex(value);
}

int32_t CellEditorList::ListCount() const {
    return combo1_->ListCount();
}

std::u16string CellEditorList::List(int32_t Index) const {
    return combo1_->List(Index);
}

void CellEditorList::SetList(int32_t Index, std::u16string_view value) {
    combo1_->SetList(Index, value);
}

} // namespace tavorin
