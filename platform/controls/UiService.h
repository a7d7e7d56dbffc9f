// The one replaceable service behind message boxes, beeps, popup menus and
// the open and save dialogs.
//
// Every box, beep, menu and file dialog of the program and its libraries goes
// through Ui(): MessageBoxW, MessageBeep, ShowPopupMenu and ShowFileDialog call
// it. The service in use until another is installed shows the windows of this
// layer: a message box dialog, a "#32768" popup menu, an open or save dialog of
// its own (a folder list, a file list with the filter applied, a name field and
// a file-type list). Each of these blocks until it closes, running the thread's
// messages meanwhile with the owner's window disabled (menus keep it enabled).
// A test installs its own service (testing/UiDriver.h) to answer without
// windows and to see what was asked.
//
// Sections: message boxes; popup menus; file dialogs; the service.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/ErrorInfo.h"
#include "platform/controls/Controls.h"

// --- message boxes --------------------------------------------------------------

// Buttons (low four bits), icons, default button; MB_OK and the icons for
// MessageBeep are in User.h. Buttons other than these four show OK.
inline constexpr UINT MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND, MB_ICONSTOP = MB_ICONHAND,
                      MB_ICONWARNING = MB_ICONEXCLAMATION, MB_ICONINFORMATION = MB_ICONASTERISK,
                      MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0, MB_TOPMOST = 0x40000;

// Shows the box through the service: IDOK, IDCANCEL, IDYES or IDNO. Closing
// the box (Escape or its close button) answers IDCANCEL, or IDOK for a box
// with the OK button alone. 0 when the box could not be shown.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);
inline int MessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

namespace controls {

struct MessageBoxRequest {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type = MB_OK;
};

// The buttons a box of this type shows, left to right, and the one it answers
// on Enter at first.
std::vector<int> MessageBoxButtons(UINT type);
int MessageBoxDefault(UINT type);
// What closing the box answers.
int MessageBoxCloseAnswer(UINT type);

// --- popup menus ----------------------------------------------------------------------

// One entry of a popup menu. A caption of "-" is a separator; "&" marks the
// access key ("&&" is a "&"); `Shortcut` is shown right-aligned ("Ctrl+X").
// An entry with `Items` opens a submenu.
struct PopupMenuItem {
    std::u16string Caption;
    UINT Id = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    std::u16string Shortcut;
    std::vector<PopupMenuItem> Items;

    bool IsSeparator() const { return Caption == u"-"; }
};

// Where the menu shows: at the pointer, or with its top-left corner at a
// screen point (it opens to the left or upward where the screen ends).
struct PopupMenuRequest {
    HWND owner;
    std::vector<PopupMenuItem> items;
    std::optional<POINT> at; // screen; none: the pointer
};

// The entry chosen: its Id, and its path of indexes from the top level (into
// the items as given, hidden ones counted).
struct MenuChoice {
    UINT Id = 0;
    std::vector<int> Path;
};

// Shows the menu through the service and waits until it closes; nothing when
// it closed without a choice.
std::optional<MenuChoice> ShowPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items,
                                        std::optional<POINT> at = std::nullopt);

// --- file dialogs ------------------------------------------------------------------------

enum class FileDialogKind { Open, Save };

// OFN_* flags honoured: OFN_OVERWRITEPROMPT (save: an existing file is asked
// about), OFN_PATHMUSTEXIST (the folder must exist), OFN_FILEMUSTEXIST (open:
// the file must exist). OFN_HIDEREADONLY, OFN_NOCHANGEDIR and OFN_LONGNAMES
// hold by construction: the dialog has no read-only box, never changes the
// process's current folder, and takes names of any length.
inline constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4,
                       OFN_NOCHANGEDIR = 0x8, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
                       OFN_LONGNAMES = 0x200000;

struct FileDialogOptions {
    // "description|pattern|description|pattern"; a pattern may list several
    // (";"-separated, "*.jpg;*.png"). Empty: every file ("所有文件(*.*)").
    std::u16string Filter;
    int FilterIndex = 1; // 1-based; out of range takes the first
    std::u16string Title;
    std::u16string InitialDir; // empty or missing: the current folder
    std::u16string FileName;   // the name shown at first (a path chooses its folder too)
    std::u16string DefaultExt; // added (after ".") to a name typed without extension
    DWORD Flags = 0;
};

struct FileDialogRequest {
    HWND owner;
    FileDialogKind kind = FileDialogKind::Open;
    FileDialogOptions options;
};

struct FileDialogResult {
    std::u16string Path; // the full path chosen; empty when cancelled or failed
    int FilterIndex = 1;
    // The dialog itself failed (it counts as a cancel; callers that report
    // failures show it).
    std::optional<base::ErrorInfo> Failure;
};

// A filter as pairs of description and patterns.
struct FileFilter {
    std::u16string Description;
    std::vector<std::u16string> Patterns;
};
std::vector<FileFilter> ParseFileFilter(std::u16string_view filter);
// Whether a file name matches one of the patterns (ignoring case; "*.*" and
// "*" match every name).
bool MatchesFileFilter(std::u16string_view name, const FileFilter& filter);

// Shows the dialog through the service; it never throws.
FileDialogResult ShowFileDialog(HWND owner, FileDialogKind kind, const FileDialogOptions& options);

// --- the service ---------------------------------------------------------------------------

class UiService {
public:
    virtual ~UiService() = default;
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    virtual void Beep(UINT type) = 0;
    virtual std::optional<MenuChoice> PopupMenu(const PopupMenuRequest& request) = 0;
    virtual FileDialogResult FileDialog(const FileDialogRequest& request) = 0;
};

// The windows of this layer (the service in use until another is installed).
// Beeps make no sound: there is no sound device behind this layer.
class WindowedUi : public UiService {
public:
    int MessageBox(const MessageBoxRequest& request) override;
    void Beep(UINT type) override;
    std::optional<MenuChoice> PopupMenu(const PopupMenuRequest& request) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
};

// The service in use.
UiService& Ui();
// Installs a service for the thread; nullptr goes back to the windowed one.
// Returns the one installed before (null when it was the windowed one).
std::shared_ptr<UiService> SetUiService(std::shared_ptr<UiService> service);

// The windows of this layer, for a service that passes some requests on to them.
int RunMessageBoxWindow(const MessageBoxRequest& request);
std::optional<MenuChoice> RunPopupMenuWindow(const PopupMenuRequest& request);
FileDialogResult RunFileDialogWindow(const FileDialogRequest& request);

} // namespace controls
