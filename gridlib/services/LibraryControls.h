// Controls of the grid library's registered classes made by name, as the
// library's own controls make their children (the drop-down button of the
// combo editor, the tree grid's in-place editors and close button).
//
// The library's class list and its registration stand above every folder of
// the library (gridlib/Tavorin.cpp), so the function is declared here, where
// the lowest of its callers can see it, and defined there.
#pragma once

#include <string_view>

#include "platform/container/Control.h"

namespace tavorin {

// A control of one of the library's registered classes, added to `controls`
// by name; the library is registered first when the name is not known yet,
// as an installed library would be.
container::Control& AddControl(container::ControlCollection& controls, std::u16string_view progId,
                               std::u16string_view name, const container::Placement& at = {},
                               const container::PropertyBag* settings = nullptr);

} // namespace tavorin
