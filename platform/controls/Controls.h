// The built-in window classes: edit, button, static, list box, combo box with
// its drop-down list, and the popup menu and dialog windows behind the UI
// service (UiService.h).
//
// The classes are there in every window manager state (they register with
// user::AddSystemClasses), under their familiar names, compared without regard
// to case: "Edit", "BUTTON", "STATIC", "ListBox", "ComboBox", the drop-down list
// "ComboLBox", the popup menu "#32768" and the dialog "#32770". Their messages,
// styles and notifications keep the familiar numbers. Text is UTF-16 and every
// position counts UTF-16 units. The controls draw themselves with the drawing
// layer, the same in every display backend.
//
// Where these classes differ from what one may know:
//   - Scroll bars (WS_HSCROLL / WS_VSCROLL on an edit, the list's bar) are drawn
//     inside the client area, at its right and bottom edges.
//   - A combo box keeps the height of its box (the font's height and 6); a
//     height given to it that differs from that (at creation, by MoveWindow or
//     SetWindowPos) is the height of its dropped list: as many whole rows as fit
//     in it (at least one, at most one per item), a row being the font's height
//     and 4, plus a one-pixel border above and below.
//   - A dropped list has the keyboard wherever the focus is (also the list of
//     a hidden combo opened by CB_SHOWDROPDOWN): its arrows, page keys, Home,
//     End, Enter, Escape, F4 and Alt+Up/Down, and their releases, never reach
//     the focused window.
//   - A single-line edit taller than its line shows the line in the middle.
//   - The edit has no context menu of its own; WM_CONTEXTMENU goes on to the
//     parent as DefWindowProc sends it.
//
// Sections: class names; edit; button; static; list box; combo box; shared
// messages and structures; dialog keys.
#pragma once

#include "platform/user/User.h"

// --- class names ----------------------------------------------------------------

inline constexpr const WCHAR* WC_EDIT = u"Edit";
inline constexpr const WCHAR* WC_BUTTON = u"BUTTON";
inline constexpr const WCHAR* WC_STATIC = u"STATIC";
inline constexpr const WCHAR* WC_LISTBOX = u"ListBox";
inline constexpr const WCHAR* WC_COMBOBOX = u"ComboBox";
inline constexpr const WCHAR* WC_COMBOLBOX = u"ComboLBox";
inline constexpr const WCHAR* WC_MENU = u"#32768";
inline constexpr const WCHAR* WC_DIALOG = u"#32770";

// --- edit --------------------------------------------------------------------------

inline constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
                       ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080,
                       ES_NOHIDESEL = 0x0100, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000;

// EM_GETSEL: wParam and lParam may point to DWORDs for start and end; the
// result is MAKELONG(start, end). EM_SETSEL(start, end): start -1 removes the
// selection, end -1 is the end of the text; the caret goes to `end`.
// EM_LIMITTEXT 0 lifts the limit; the limit holds for typing and pasting, not
// for WM_SETTEXT. EM_SETPASSWORDCHAR 0 shows the text itself.
// EM_POSFROMCHAR: MAKELONG(x, y) of the character's top-left corner in client
// coordinates; EM_CHARFROMPOS(0, MAKELPARAM(x, y)): MAKELONG(index, line).
inline constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_SCROLLCARET = 0x00B7,
                      EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1,
                      EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5,
                      EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9,
                      EM_SETPASSWORDCHAR = 0x00CC, EM_GETFIRSTVISIBLELINE = 0x00CE,
                      EM_GETPASSWORDCHAR = 0x00D2, EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6,
                      EM_CHARFROMPOS = 0x00D7;
// A multi-line edit shows a Tab up to the next tab stop, measured from the
// line's left edge; a single line shows it as its font does. EM_SETTABSTOPS(
// count, const INT* stops) sets a multi-line edit's stops in dialog units (a
// quarter of the font's average character width): count 0, a stop every 32
// (the default); 1, a stop every stops[0]; more, the stops themselves and the
// default spacing past the last. TRUE on a multi-line edit, FALSE on a single
// line. Ctrl+A selects the whole text.
inline constexpr UINT EM_SETTABSTOPS = 0x00CB;
// The clipboard commands every edit takes (Ctrl+X, C, V, Z and Delete send them).
inline constexpr UINT WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
                      WM_UNDO = 0x0304;
// The limit when none is set.
inline constexpr UINT kEditNoLimit = 0x7FFFFFFE;

// --- button ---------------------------------------------------------------------------

inline constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;
inline constexpr UINT BM_GETSTATE = 0x00F2, BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
inline constexpr LRESULT BST_PUSHED = 0x4, BST_FOCUS = 0x8;
inline constexpr WORD BN_CLICKED = 0;

// --- static ---------------------------------------------------------------------------

// A child static without SS_NOTIFY lets the mouse through to its parent; a
// popup static takes the mouse and never takes the activation.
inline constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_OWNERDRAW = 0xD, SS_TYPEMASK = 0x1F,
                       SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100;

// --- list box ---------------------------------------------------------------------------

inline constexpr DWORD LBS_NOTIFY = 0x1;
inline constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
                      LB_RESETCONTENT = 0x0184, LB_SETCURSEL = 0x0186, LB_GETCURSEL = 0x0188,
                      LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B,
                      LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F, LB_SETTOPINDEX = 0x0197,
                      LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1, LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr WORD LBN_SELCHANGE = 1, LBN_DBLCLK = 2;

// --- combo box ---------------------------------------------------------------------------

// CBS_DROPDOWN has an edit field (its text is the combo's text); CBS_DROPDOWNLIST
// shows the current item.
inline constexpr DWORD CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3;
// CB_FINDSTRING(start, text): the first item after `start` whose text begins
// with `text`, ignoring case, wrapping to the items up to `start`; start -1
// searches from the first. CB_SETCURSEL sends no notification.
inline constexpr UINT CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146,
                      CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148, CB_GETLBTEXTLEN = 0x0149,
                      CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_FINDSTRING = 0x014C,
                      CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_GETDROPPEDCONTROLRECT = 0x0152,
                      CB_SETITEMHEIGHT = 0x0153, CB_GETITEMHEIGHT = 0x0154, CB_GETDROPPEDSTATE = 0x0157,
                      CB_FINDSTRINGEXACT = 0x0158, CB_GETDROPPEDWIDTH = 0x015F, CB_SETDROPPEDWIDTH = 0x0160;
inline constexpr LRESULT CB_ERR = -1;
// CBN_CLOSEUP (8) is in User.h with the edit notifications.
inline constexpr WORD CBN_SELCHANGE = 1, CBN_EDITCHANGE = 5, CBN_DROPDOWN = 7, CBN_SELENDOK = 9,
                      CBN_SELENDCANCEL = 10;

// --- shared messages and structures ---------------------------------------------------------

// Colours: sent to the parent with (HDC, control); the parent sets the DC's
// text and back colours and returns the background brush (0: the default).
// An edit asks WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC while read-only or
// disabled; lists ask WM_CTLCOLORLISTBOX; buttons WM_CTLCOLORBTN.
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134, WM_CTLCOLORBTN = 0x0135,
                      WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT ODT_BUTTON = 4, ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 1;
inline constexpr UINT ODS_SELECTED = 0x1, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10;

// WM_DRAWITEM's lParam: an owner-drawn button or static asks its parent (a
// popup: its owner) to paint it.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem{};
    uintptr_t itemData = 0;
};

// --- dialog keys --------------------------------------------------------------------------------

inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr LRESULT DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4,
                         DLGC_HASSETSEL = 0x8, DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20,
                         DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// The keyboard of a dialog: Tab and Shift+Tab move the focus (selecting the
// whole text of an edit they land on), Enter clicks the focused or the default
// push button (WM_COMMAND IDOK when there is none), Escape sends WM_COMMAND
// IDCANCEL, and a letter (with Alt, or alone where the focus takes no
// characters) clicks the button whose caption has it after "&". True when the
// message was handled; the caller then neither translates nor dispatches it.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
inline BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    return IsDialogMessageW(dialog, msg);
}

namespace controls {

// Registers the classes above (done for every window manager state; tests
// that unregistered a class may call it again).
void RegisterControlClasses();

} // namespace controls
