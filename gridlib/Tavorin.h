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

#include "gridlib/services/LibraryControls.h"
#include "platform/container/ControlRegistry.h"

namespace tavorin {

container::ClassLibrary& Library();

} // namespace tavorin
