#include "gridlib/services/CellEditorList.h"

#include "gridlib/services/mdlCellEditors.h"

namespace tavorin {

void CellEditorList::AttachList(container::ComboBox& combo, container::Surface& measuring) {
    combo1_ = &combo;
    measuring_ = &measuring;
}

void CellEditorList::ShowDropDownBox() {
    mdlCellEditors::DropList(*combo1_, true);
    combo1_->SetMousePointer(container::vbArrow);
    DropDowned = true;
}

void CellEditorList::HideDropDownBox() {
    if (mdlCellEditors::ListDropped(*combo1_)) {
        mdlCellEditors::DropList(*combo1_, false);
    }
    DropDowned = false;
}

void CellEditorList::SetComboHeight(int32_t VisRowNumbers) {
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
