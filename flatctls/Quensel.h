// Quensel, the flat-control suite: its registered classes and the library's
// self-registration entry points.
//
//     quensel::Library().DllRegisterServer();   // once, at start-up
//
// Hosts then create the suite's controls by name ("Quensel.FlatButton",
// "Quensel.xASpeButton", "Quensel.xAGroup") or place them by class, and reach
// the theme class as "Quensel.clsThemeColor".
//
// Also registered:
// - the image class "Quensel.cPixImage";
// - the choices "Quensel.xACheckBox", "Quensel.xAOption", "Quensel.xOnOff";
// - the containers "Quensel.xAFrame", "Quensel.xATab", "Quensel.acPopupClient";
// - the editors "Quensel.xATextBoxA", "Quensel.xAUDTextBox", "Quensel.xADate",
//   "Quensel.xAMultiTextBox", "Quensel.xAContainer", "Quensel.xAComboxA" and
//   the Unicode "Quensel.xATextBox" and "Quensel.xACombox";
// - the progress bars "Quensel.xAProgressBar", "Quensel.ThinProgressBar", the
//   status line "Quensel.RecordStatus", the splitter bars
//   "Quensel.xAHorzSplitbar" and "Quensel.xAVertSplitbar";
// - the hook control "Quensel.WinMsgHook" and the animated picture
//   "Quensel.ucAniGIF";
// - the window frame "Quensel.FlatWindowFrame".
#pragma once

#include "platform/container/ControlRegistry.h"

namespace quensel {

container::ClassLibrary& Library();

} // namespace quensel
