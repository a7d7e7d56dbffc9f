/*
 * Overrides what a form tells its controls, so that ambient values, scale and stored settings come
 * from members the test sets. StoredSettings looks in the same map that SetStored and SaveAll
 * fill, so a bag saved under a key is what a later request for that key gets.
 */
#include "testing/FakeContainer.h"

namespace testsupport {

FakeContainer::FakeContainer() {
    SetCaption(u"Fake container");
    SetBorderStyle(container::vbBSNone);
    Move(1500, 1500, 6000, 4500);
}

void FakeContainer::SetStored(const std::u16string& key, container::PropertyBag bag) {
    stored_[key] = std::move(bag);
}

const container::PropertyBag* FakeContainer::Stored(const std::u16string& key) const {
    auto it = stored_.find(key);
    return it == stored_.end() ? nullptr : &it->second;
}

// Merges by key: a saved bag replaces the stored one, while entries whose key is not among this
// save's children stay as they were.
void FakeContainer::SaveAll() {
    container::PropertyBag all;
    SaveControls(all);
    for (const std::u16string& key : all.ChildNames()) {
        stored_[key] = *all.FindChild(key);
    }
}

container::AmbientProperties FakeContainer::AmbientFor(const container::Control& control) const {
    return container::AmbientOf(control, Font(), BackColor(), ForeColor(), userMode_, uiDead_);
}

double FakeContainer::ContainerTwipsPerUnit(container::Axis axis) const {
    return twipsPerUnit_ ? *twipsPerUnit_ : Form::ContainerTwipsPerUnit(axis);
}

const container::PropertyBag* FakeContainer::StoredSettings(std::u16string_view key) const {
    return Stored(std::u16string(key));
}

void FakeContainer::ControlPropertyChanged(container::Control& control, std::u16string_view name) {
    changed_.push_back(control.Key() + u"." + std::u16string(name));
}

} // namespace testsupport
