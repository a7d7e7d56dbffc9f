/*
 * Runs the unit and project dialogs, passing inputs through a new form's public fields before the
 * modal Show and reading results from them afterwards. The report windows are called through
 * replaceable function entries instead, and an empty entry raises an error.
 */
#include "app/ui/ProjectDialogWindows.h"

#include <memory>

#include "app/ui/frmCCName.h"
#include "app/ui/frmCalcQuantities.h"
#include "app/ui/frmProperty.h"
#include "app/ui/frmSum.h"
#include "app/ui/frmUnits.h"
#include "platform/base/ErrorInfo.h"

namespace ferlan {

namespace {

[[noreturn]] void Missing(std::u16string_view window) {
    throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The program has no " + std::u16string(window),
                          u"ProjectDialogWindows");
}

} // namespace

bool ProjectDialogWindows::AskUnitName(std::u16string& retName) {
    auto f = std::make_shared<frmCCName>();
    f->retName = retName;
    f->Show(container::vbModal);
    if (!f->retOk)
        return false;
    retName = f->retName;
    return true;
}

// Returns whether units were changed, not whether the dialog was confirmed, so there is no cancel
// result to test.
bool ProjectDialogWindows::ManageUnits(db::Connection& DataConn, std::u16string_view CurrentCCKey) {
    auto f = std::make_shared<frmUnits>();
    f->DataConn = DataConn;
    f->CurrentCCKey = std::u16string(CurrentCCKey);
    f->Show(container::vbModal);
    return f->retChanged;
}

// The arguments are output only: their incoming values aren't shown in the dialog, and a cancel
// leaves them as they were.
bool ProjectDialogWindows::AskQuantityRatio(double& retBiLi, int32_t& retPointLength) {
    auto f = std::make_shared<frmCalcQuantities>();
    f->Show(container::vbModal);
    if (!f->retOk)
        return false;
    retBiLi = f->retBiLi;
    retPointLength = f->retPointLength;
    return true;
}

bool ProjectDialogWindows::ShowProperty(db::Connection& DataConn) {
    auto f = std::make_shared<frmProperty>();
    f->DataConn = DataConn;
    f->Show(container::vbModal);
    return f->IsDirty;
}

void ProjectDialogWindows::ShowSum(db::Connection& DataConn, std::u16string_view CCKey) {
    // The qualifier is needed because the member of the same name hides the free function.
    ferlan::ShowSum(nullptr, DataConn, CCKey);
}

void ProjectDialogWindows::ShowReportView(db::Connection& DataConn, std::u16string_view CCKey) {
    // Tested first so that the caller gets an ErrorInfo naming the window rather than
    // std::bad_function_call.
    if (!ReportViewWindow)
        Missing(u"report viewer");
    ReportViewWindow(DataConn, CCKey);
}

bool ProjectDialogWindows::ShowReportStyle(db::Connection& DataConn) {
    if (!ReportStyleWindow)
        Missing(u"report style editor");
    return ReportStyleWindow(DataConn);
}

// Report entries have to be set on this instance, since another ProjectDialogWindows would have
// its own empty ones.
ProjectDialogWindows& AppProjectDialogs() {
    static ProjectDialogWindows dialogs;
    return dialogs;
}

} // namespace ferlan
