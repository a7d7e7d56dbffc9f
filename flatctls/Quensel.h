// Quensel, the flat-control suite: its registered classes and the library's
// self-registration entry points.
//
// The program calls QuenselLibrary().DllRegisterServer() once at start-up;
// hosts then create the suite's controls by name ("Quensel.FlatButton",
// "Quensel.xASpeButton", "Quensel.xAGroup") or place them by class, and reach
// the theme class as "Quensel.clsThemeColor".
//
// Also registered: the image class "Quensel.cPixImage" and the controls
// "Quensel.xACheckBox", "Quensel.xAOption", "Quensel.xOnOff" and
// "Quensel.xAFrame".
// The editors: "Quensel.xATextBoxA" and "Quensel.xAUDTextBox".
// The date editor "Quensel.xADate", the multi-line box "Quensel.xAMultiTextBox"
// and the bordered container "Quensel.xAContainer".
// The tab control "Quensel.xATab", the progress bars "Quensel.xAProgressBar"
// and "Quensel.ThinProgressBar", the status line "Quensel.RecordStatus" and
// the splitter bars "Quensel.xAHorzSplitbar" and "Quensel.xAVertSplitbar".
// The hook control "Quensel.WinMsgHook", the combo box "Quensel.xAComboxA", the
// Unicode text box "Quensel.xATextBox" and combo box "Quensel.xACombox".
#pragma once

#include "platform/container/ControlRegistry.h"

namespace quensel {

container::ClassLibrary& QuenselLibrary();

} // namespace quensel
