// mdlDialog: the grid library's open and save dialogs.
//
// Two functions over the platform's file dialogs (controls::ShowFileDialog, so
// a test's UI driver answers them) that take a filter of descriptions and
// patterns separated by "|", keep a folder in the caller's variable and give
// back the chosen path, or an empty text when the user cancels or the dialog
// fails. Paths are full Unicode with no length limit. Neither function throws.
//
// The folder rule, run before the dialog and written back to the caller's
// folder: an empty or blank folder becomes the library's folder (LibraryFolder);
// any other gets a trailing "/" when it lacks one, and becomes the library's
// folder when it cannot be listed as a folder (missing, a file, no access).
// An empty, blank or unreadable filter shows every file ("*.*|*.*"). The
// dialog starts on the first filter entry with no default extension; the
// flags (OFN_*) come from the caller as they are, none is added.
#pragma once

#include <string>
#include <string_view>

#include "platform/container/Variant.h"
#include "platform/user/User.h"

namespace tavorin::mdlDialog {

// The folder that holds the grid library's own file, without a trailing "/"
// (except for the root); the program's folder when the library cannot tell.
std::u16string LibraryFolder();

// The open dialog. On a choice the caller's folder becomes the chosen path up
// to and including its last "/"; on a cancel it keeps the folder rule's value.
// `FilterStr` is read as text; `flag` as a 32-bit number (0 when it is none).
std::u16string GetOpenFileName(HWND WinHwnd, std::u16string_view sDialogTitle, std::u16string& iniDir,
                               const container::Variant& FilterStr, const container::Variant& flag);

// The save dialog, its name field starting with `iniFileTitle`. The caller's
// folder keeps the folder rule's value whatever the user does.
std::u16string GetSaveFileName(HWND WinHwnd, std::u16string_view sDialogTitle, std::u16string& iniDir,
                               const container::Variant& FilterStr, const container::Variant& flag,
                               std::u16string_view iniFileTitle);

} // namespace tavorin::mdlDialog
