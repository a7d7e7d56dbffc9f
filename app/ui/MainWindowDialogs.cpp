#include "app/ui/MainWindowDialogs.h"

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

} // namespace ferlan
