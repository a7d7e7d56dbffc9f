// The windows the main window opens that live outside it: the about window
// and the start-up splash, the theme dialog, the open and save dialogs, the
// number dialog, the dialogs of the unit commands, and the commands of the
// information-price browser and the export.
//
// One process-wide set (AppDialogs()) that start-up fills (InstallAppDialogs)
// and tests replace.
// An entry left empty is a window the program does not have: its command does
// nothing, and what asks for it says so where the user waits for an answer.
// The open and save dialogs start as the platform's own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/controls/UiService.h"

namespace ferlan {

class ProjectDialogs;
class frmMain;

struct MainWindowDialogs {
    // The about window, modal ("关于本系统").
    std::function<void(frmMain& owner)> ShowAbout;
    // The start-up splash: shown modeless at once, closed by the first main window.
    std::function<void()> ShowSplash;
    std::function<void()> CloseSplash;
    // The window's big and small icons from the program's icon "MAIN".
    std::function<void(frmMain& window)> SetWindowIcons;
    // The theme dialog, modal: true when the user confirmed a style, which it
    // has stored (ferlantheme.ini and mdlMain::ThemeStyle()).
    std::function<bool(frmMain& owner)> ShowTheme;
    // The number dialog: true with the value when confirmed.
    std::function<bool(frmMain& owner, std::u16string_view caption, double preset, double& result)> AskNumber;
    // The file dialogs: the chosen path, empty when cancelled.
    std::function<std::u16string(HWND owner, const controls::FileDialogOptions& options)> GetOpenFileName;
    std::function<std::u16string(HWND owner, const controls::FileDialogOptions& options)> GetSaveFileName;
    // The dialogs of the unit and project commands (unit name, unit manager,
    // quantity ratio, properties, summary, reports); without them those
    // commands show their error box.
    ProjectDialogs* UnitDialogs = nullptr;
    // The information-price browser and the export. (The information-price
    // choice and the import are the session's own, over PriceDialogWindows.)
    std::function<void(frmMain& window)> ShowInfoPricesProc;
    std::function<void(frmMain& window)> ExportProc;
};

// The set in use; its file dialogs are the platform's until replaced.
MainWindowDialogs& AppDialogs();

// Fills the set with the program's windows: frmAbout as the about window and
// the splash, frmTheme, frmValue, the program's open and save dialogs and its
// window icons; the unit and project dialogs (ProjectDialogWindows) and the
// export of the current unit's rows into a workbook.
void InstallAppDialogs();

} // namespace ferlan
