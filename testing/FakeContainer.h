// A container for tests of user controls: a form whose ambient and stored
// settings the test sets.
//
//   - SetUserMode(false) shows the controls as a designer would (Ambient
//     UserMode False); SetUIDead sets the ambient UIDead.
//   - SetScaleFactor gives the container's scale as twips per unit (1 for
//     twips, the default; 15 for pixels at 96 dpi), in which controls are
//     placed and their container units are converted.
//   - The bag map: SetStored(key, bag) gives the settings a control added
//     under that key reads (ReadProperties); without one it is new
//     (InitProperties). SaveAll() runs every control's WriteProperties into
//     the map, so that a test can read back what a control saved.
//   - PropertyChanged notices are kept as "Key.Property" in order.
//   - Events() records raises (EventRecorder.h).
// Show() makes the container visible, which shows its controls.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/container/Form.h"
#include "testing/EventRecorder.h"

namespace testsupport {

class FakeContainer : public container::Form {
public:
    FakeContainer();

    void SetUserMode(bool value) { userMode_ = value; }
    bool UserMode() const { return userMode_; }
    void SetUIDead(bool value) { uiDead_ = value; }
    void SetScaleFactor(double twipsPerUnit) { twipsPerUnit_ = twipsPerUnit; }

    void SetStored(const std::u16string& key, container::PropertyBag bag);
    // The bag stored under `key`, null when none.
    const container::PropertyBag* Stored(const std::u16string& key) const;
    void SaveAll();

    const std::vector<std::u16string>& ChangedProperties() const { return changed_; }
    void ClearChangedProperties() { changed_.clear(); }
    EventRecorder& Events() { return events_; }

    container::AmbientProperties AmbientFor(const container::Control& control) const override;
    double ContainerTwipsPerUnit(container::Axis axis) const override;
    const container::PropertyBag* StoredSettings(std::u16string_view key) const override;
    void ControlPropertyChanged(container::Control& control, std::u16string_view name) override;

private:
    bool userMode_ = true;
    bool uiDead_ = false;
    std::optional<double> twipsPerUnit_;
    std::map<std::u16string, container::PropertyBag> stored_;
    std::vector<std::u16string> changed_;
    EventRecorder events_;
};

} // namespace testsupport
