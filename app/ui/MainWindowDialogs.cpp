#include "app/ui/MainWindowDialogs.h"

#include <memory>

#include "app/ui/frmAbout.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmInfoPrices.h"
#include "app/ui/frmTheme.h"
#include "app/ui/mdlWindows.h"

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

void InstallAppDialogs() {
    MainWindowDialogs& d = AppDialogs();
    d.ShowAbout = [](frmMain& owner) { ShowAbout(&owner); };
    d.ShowSplash = [] { ShowSplash(); };
    d.CloseSplash = [] { CloseSplash(); };
    d.SetWindowIcons = [](frmMain& window) { mdlWindows::SetWindowIcons(window.hWnd(), u"MAIN", false); };
    d.ShowTheme = [](frmMain& owner) {
        auto dialog = std::make_shared<frmTheme>();
        dialog->Show(container::vbModal, &owner);
        return dialog->retOk;
    };
    d.AskNumber = [](frmMain& owner, std::u16string_view caption, double preset, double& result) {
        return owner.WindowMessages::AskNumber(caption, preset, result);
    };
    d.GetOpenFileName = [](HWND, const controls::FileDialogOptions& options) {
        return mdlWindows::GetOpenFileName(options.Filter);
    };
    d.GetSaveFileName = [](HWND, const controls::FileDialogOptions& options) {
        return mdlWindows::GetSaveFileName(options.Filter, options.FileName, options.DefaultExt);
    };
    // The information-price browser, modeless.
    d.ShowInfoPricesProc = [](frmMain&) { ShowInfoPrices(); };
}

} // namespace ferlan
