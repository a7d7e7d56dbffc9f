/*
 * Opens the report definition window and hands its outcome back to the caller; requests for the
 * other dialogs go to a second set, if there is one.
 */
#include "app/reports/ReportDialogs.h"

#include "app/reports/frmReportStyle.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Screen.h"

namespace ferlan {

void ReportMessages::SetMousePointer(MousePointer pointer) {
    container::Screen.SetMousePointer(pointer == MousePointer::Busy ? container::vbHourglass
                                                                    : container::vbDefault);
}

bool ReportDialogs::ShowReportStyle(db::Connection& DataConn) {
    frmReportStyle window(model_, messages_);
    window.DataConn = DataConn;
    // Being modal, Show comes back once the window is finished, so retChanged is read after it.
    window.Show(container::vbModal);
    return window.retChanged;
}

ProjectDialogs& ReportDialogs::Rest() {
    if (!rest_)
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The window offers no dialogs", u"ReportDialogs");
    return *rest_;
}

} // namespace ferlan
