// The application's routines that need windows: the open and save dialogs
// with the program's titles and options, the window icons, the command-bar
// options and controls, and the bottom button band of the dialogs.
//
// The program's own resources (the icons of the message box and the window
// icon "MAIN") are registered under the module kResourceModule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/user/User.h"

namespace cmdbars {
class CommandBarControl;
class CommandBarControls;
class CommandBars;
} // namespace cmdbars

namespace container {
class Form;
}

namespace ferlan::mdlWindows {

inline constexpr std::u16string_view kResourceModule = u"Ferlan";
// The filter of both file dialogs when the caller gives none.
inline constexpr std::u16string_view kDefaultFilter = u"所有文件(*.*)|*.*";

// The open dialog titled "打开文件" (read-only box hidden, path and file must
// exist): the chosen path when that file exists, else empty. A dialog that
// fails shows its code and description in a box titled
// "mdlFile:GetOpenFileName" and gives empty text.
std::u16string GetOpenFileName(std::u16string_view filter = {});
// The save dialog titled "保存文件" (asks before overwriting, read-only box
// hidden, path must exist) with the initial name and default extension: the
// chosen path, empty when cancelled. A failing dialog is shown as above,
// titled "mdlFile:GetSaveFileName".
std::u16string GetSaveFileName(std::u16string_view filter = {}, std::u16string_view initialFileName = {},
                               std::u16string_view defaultExt = {});

// Sets the icon resource `iconName` of the program at the large and at the
// small icon size as the window's big and small icon; with `alsoOwner` also
// on the top of the window's owner chain.
void SetWindowIcons(HWND hwnd, std::u16string_view iconName, bool alsoOwner);

// Keyboard cues shown, key tips and accelerator tips on, font "宋体" 9 pt
// with the Chinese character set.
void SetCommandBarOptions(cmdbars::CommandBars& bars);
// Adds a control of the type, id and caption and sets its group start,
// tool tip, style and category.
cmdbars::CommandBarControl& AddCommandBarControl(cmdbars::CommandBarControls& controls, int32_t type,
                                                 int32_t id, std::u16string_view caption, bool beginGroup,
                                                 std::u16string_view toolTip, int32_t style,
                                                 std::u16string_view category);

// Clears the form's drawing and paints its bottom button band: from 900
// twips above the bottom of the client area down in WindowBackColor (38, 42,
// 69 when not set), a line of that colour on the row above it and a
// two-pixel gradient from the colour darkened by 168 at its top.
void DrawCaptionSeparator(container::Form& form);

// Paints the rectangle from (left, top) to (right, bottom), right and bottom
// excluded, in the colour: the inside one pixel in from every side at
// `innerOpacity` per cent, then the one-pixel border at `edgeOpacity`, the
// four corner pixels left as they were. (The colour helpers ScaleColor,
// ColorToVertex and GradientFillRect are quensel::mdlDeclare's.)
void DrawBorderBox(HDC dc, int32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t innerOpacity, int32_t edgeOpacity);

// Gives a main window the system-menu and minimise styles and puts
// MainWindowProc in place of its window procedure; the procedure it replaces
// is kept once for all main windows, which share one window class. (This
// desktop gives a window no system menu of its own, so there are no menu
// commands to disable.)
void SubclassMainWindow(HWND hwnd);
// The system close command (WM_SYSCOMMAND with SC_CLOSE) becomes a WM_CLOSE
// sent to the window, answered 0; every other message goes to the kept
// procedure.
LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace ferlan::mdlWindows
