// The library Lintavo: its classes by registered name and its self-registration
// entry points.
//
//     lintavo::Library().DllRegisterServer();   // once, at start-up
//     form.Controls().Add(u"Lintavo.UniTextBox", u"Text1", {0, 0, 2000, 300});
//
// Classes: the controls "Lintavo.UniTextBox" and "Lintavo.UniLabel", and the
// objects "Lintavo.clsThemeColor" and "Lintavo.cSendInput".
#pragma once

#include "platform/container/ControlRegistry.h"

namespace lintavo {

container::ClassLibrary& Library();

} // namespace lintavo
