// The base of the suite's controls: a user control whose property setters
// store the value and report the change to the container under the
// property's name (Let), as every persisted property of the suite does.
#pragma once

#include <string_view>
#include <utility>

#include "platform/container/UserControl.h"

namespace tavorin {

class SuiteControl : public container::UserControl {
protected:
    template <class T, class V>
    void Let(T& field, V&& value, std::u16string_view name) {
        field = std::forward<V>(value);
        PropertyChanged(name);
    }
};

} // namespace tavorin
