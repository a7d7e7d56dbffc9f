/*
 * Plugs the report preview and the report style window into the application's project dialogs as
 * callbacks. Both work on the project connection passed in, fetch the model connection when
 * called, and tie their messages to the form active at that moment.
 */
#include "app/reports/ReportWindows.h"

#include "app/reports/frmReportStyle.h"
#include "app/reports/frmReportView.h"
#include "app/ui/AppMain.h"
#include "app/ui/ProjectDialogWindows.h"
#include "app/ui/WindowMessages.h"
#include "platform/container/Screen.h"

namespace ferlan {

void InstallReportWindows() {
    ProjectDialogWindows& dialogs = AppProjectDialogs();
    dialogs.ReportViewWindow = [](db::Connection& DataConn, std::u16string_view CCKey) {
        DialogMessages messages(container::Screen.ActiveForm());
        ShowReportView(AppMain::ModelConnection(), DataConn, CCKey, messages);
    };
    dialogs.ReportStyleWindow = [](db::Connection& DataConn) {
        DialogMessages messages(container::Screen.ActiveForm());
        frmReportStyle window(AppMain::ModelConnection(), messages);
        window.DataConn = DataConn;
        window.Show(container::vbModal);
        // Read after the modal Show has returned, while the window object still exists.
        return window.retChanged;
    };
}

} // namespace ferlan
