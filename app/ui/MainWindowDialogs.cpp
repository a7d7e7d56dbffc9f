/*
 * Keeps one process-wide table of callbacks through which the main window opens other windows. The
 * first AppDialogs call builds it with just the platform's file dialogs; InstallAppDialogs then
 * overwrites those two and fills the other entries in the same object. Callers holding the
 * reference therefore see the new entries.
 */
#include "app/ui/MainWindowDialogs.h"

#include <memory>

#include "app/core/mdlFunction.h"
#include "app/ui/ProjectDialogWindows.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmInfoPrices.h"
#include "app/ui/frmTheme.h"
#include "app/ui/mdlWindows.h"
#include "gridlib/treegrid/Ramora.h"

namespace ferlan {

namespace {

MainWindowDialogs MakeDefaults() {
    MainWindowDialogs d;
    d.GetOpenFileName = [](HWND owner, const controls::FileDialogOptions& options) {
        return controls::ShowFileDialog(owner, controls::FileDialogKind::Open, options).Path;
    };
    d.GetSaveFileName = [](HWND owner, const controls::FileDialogOptions& options) {
        return controls::ShowFileDialog(owner, controls::FileDialogKind::Save, options).Path;
    };
    return d;
}

} // namespace

MainWindowDialogs& AppDialogs() {
    static MainWindowDialogs dialogs = MakeDefaults();
    return dialogs;
}

// Assigns its entries unconditionally, so a replacement of one of them has to be made after this
// call or it is lost.
void InstallAppDialogs() {
    MainWindowDialogs& d = AppDialogs();
    d.ShowAbout = [](frmMain& owner) { ShowAbout(&owner); };
    d.ShowSplash = [] { ShowSplash(); };
    d.CloseSplash = [] { CloseSplash(); };
    d.SetWindowIcons = [](frmMain& window) { mdlWindows::SetWindowIcons(window.hWnd(), u"MAIN", false); };
    d.ShowTheme = [](frmMain& owner) {
        // The shared pointer keeps the dialog alive after the modal Show returns, so that retOk
        // can still be read.
        auto dialog = std::make_shared<frmTheme>();
        dialog->Show(container::vbModal, &owner);
        return dialog->retOk;
    };
    d.AskNumber = [](frmMain& owner, std::u16string_view caption, double preset, double& result) {
        return owner.WindowMessages::AskNumber(caption, preset, result);
    };
    // The owner window is ignored, and of the options just the filter is passed on; other settings
    // a caller makes have no effect here.
    d.GetOpenFileName = [](HWND, const controls::FileDialogOptions& options) {
        return mdlWindows::GetOpenFileName(options.Filter);
    };
    d.GetSaveFileName = [](HWND, const controls::FileDialogOptions& options) {
        return mdlWindows::GetSaveFileName(options.Filter, options.FileName, options.DefaultExt);
    };
    // The unit and project dialogs, and the export of the current unit's rows
    // with its progress in the window's status line.
    d.UnitDialogs = &AppProjectDialogs();
    d.ExportProc = [](frmMain& window) {
        mdlFunction::ExportSuperNodes2Excel(*window.xSg().MainNodes(), u"调差核算表", window, &window);
    };
    // The information-price browser, modeless.
    d.ShowInfoPricesProc = [](frmMain&) { ShowInfoPrices(); };
}

} // namespace ferlan
