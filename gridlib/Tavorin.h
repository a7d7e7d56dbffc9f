// The grid library Tavorin: its classes by registered name and its
// self-registration entry points.
//
//     tavorin::Library().DllRegisterServer();   // once, at start-up
//     form.Controls().Add(u"RamoraLib.Ramora", u"Grid1", {0, 0, 6000, 4000});
//
// Classes: the tree grid "RamoraLib.Ramora"; its in-place editors
// "RamoraLib.cText", "RamoraLib.XPCombox" and "RamoraLib.xDate"; the drop-down
// button "RamoraLib.ColorDown"; the speed button "RamoraLib.xASpeButton"
// (the grid's close button). The library's own controls make their children
// of these classes by name (AddControl), registering the library on first use
// as an installed library would be.
#pragma once

#include <string_view>

#include "platform/container/Control.h"
#include "platform/container/ControlRegistry.h"

namespace tavorin {

container::ClassLibrary& Library();

// A control of one of the library's registered classes, added to `controls`
// by name; the library is registered first when the name is not known yet.
container::Control& AddControl(container::ControlCollection& controls, std::u16string_view progId,
                               std::u16string_view name, const container::Placement& at = {},
                               const container::PropertyBag* settings = nullptr);

} // namespace tavorin
