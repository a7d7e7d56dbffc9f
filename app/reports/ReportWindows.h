// The report windows as the main window's project dialogs: the preview
// (commands 8801, 8802) and the report definition window (8803) open over the
// project's working database and the program's model database. The program
// installs them once, after the application's own dialogs.
#pragma once

namespace ferlan {

void InstallReportWindows();

} // namespace ferlan
