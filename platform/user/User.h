// The Win32-shaped window interface: windows, messages, input, timers, hooks.
//
// Windows are kept by the window manager (WindowManager.h) and reached through
// opaque 64-bit handles with a generation: a destroyed window's handle stays
// dead even when its slot is reused, so IsWindow answers FALSE and every call
// on it fails with its documented failure value, never a crash. One UI thread
// owns every window; messages, timers and hooks belong to that thread.
//
// The names and numbers are the familiar ones, so code reads against them.
// Where this layer differs it says so:
//   - A window's subclass chain (SetWindowSubclass, user::Subclass) holds links
//     that can be removed in any order; the chain is dropped at destroy, and
//     removing a link from a destroyed window does nothing. GWLP_WNDPROC still
//     replaces the window procedure beneath the chain.
//   - DestroyWindow called while the window (or one in its tree) is running one
//     of its handlers is carried out once those handlers have returned.
//   - Top-level windows are drawn whole by this layer (caption, frame), the same
//     in every display backend.
//
// Sections: handles and callbacks; structures; constants (styles, messages,
// codes); windows; messages; painting; input; timers; hooks; cursors and
// caret; clipboard and drops; system information.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Handle.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WinTypes.h"

// --- handles and callbacks --------------------------------------------------

template <int Kind>
using UserHandle = base::Handle<Kind>;
using HWND = UserHandle<300>;
using HHOOK = UserHandle<301>;
using HMENU = UserHandle<302>; // for child windows: the child id
using HINSTANCE = UserHandle<303>;
using HANDLE = UserHandle<304>; // clipboard data, global memory, properties
using HGLOBAL = HANDLE;
using HDROP = HANDLE;
using HKL = UserHandle<305>;
using HIMC = UserHandle<306>;

using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using ATOM = WORD;

inline constexpr HWND HWND_TOP{0};
inline constexpr HWND HWND_BOTTOM{1};
inline constexpr HWND HWND_TOPMOST{~uint64_t{0}};
inline constexpr HWND HWND_NOTOPMOST{~uint64_t{1}};

// A handle carried in a message parameter and back.
inline LPARAM HwndParam(HWND h) {
    return static_cast<LPARAM>(h.value);
}
template <class Integer>
constexpr HWND HwndFromParam(Integer p) {
    return HWND{static_cast<uint64_t>(p)};
}
inline HMENU ChildId(UINT_PTR id) {
    return HMENU{id};
}
// A pointer carried in lParam (CREATESTRUCT, RECT, WINDOWPOS ...).
template <class T>
T* LParamAs(LPARAM l) {
    return reinterpret_cast<T*>(l);
}
template <class T>
LPARAM PointerParam(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);
using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR id, DWORD_PTR refData);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// --- structures ----------------------------------------------------------------

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
    DWORD lPrivate = 0;   // MSGF_NOTRANSLATE: TranslateMessage makes no character of its own of this key
    std::u16string typed; // with MSGF_NOTRANSLATE: what the desktop typed with the key, its characters
};
inline constexpr DWORD MSGF_NOTRANSLATE = 1;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE; // TRUE: the background still needs erasing
    RECT rcPaint{};
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
};

struct CREATESTRUCTW {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const WCHAR* lpszName = nullptr;
    const WCHAR* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WNDCLASSEXW {
    UINT cbSize = sizeof(WNDCLASSEXW);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or COLOR_* + 1
    const WCHAR* lpszMenuName = nullptr;
    const WCHAR* lpszClassName = nullptr;
    HICON hIconSm;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack;
    DWORD dwHoverTime = 0;
};

struct MOUSEHOOKSTRUCT {
    POINT pt{}; // screen
    HWND hwnd;
    UINT wHitTestCode = 0;
    uintptr_t dwExtraInfo = 0;
};

struct KEYBDINPUT {
    WORD wVk = 0;
    WORD wScan = 0;
    DWORD dwFlags = 0; // KEYEVENTF_*
    DWORD time = 0;
    uintptr_t dwExtraInfo = 0;
};
struct MOUSEINPUT {
    LONG dx = 0;
    LONG dy = 0;
    DWORD mouseData = 0;
    DWORD dwFlags = 0; // MOUSEEVENTF_*
    DWORD time = 0;
    uintptr_t dwExtraInfo = 0;
};
struct INPUT {
    DWORD type = 0; // INPUT_MOUSE 0, INPUT_KEYBOARD 1
    union {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
    };
    INPUT() : mi{} {}
};

// The block behind CF_HDROP: this header, then the file names (wide, each
// ended by a zero, the list ended by one more zero).
struct DROPFILES {
    DWORD pFiles = 20; // offset of the names from the start of the block
    POINT pt{};
    BOOL fNC = FALSE;
    BOOL fWide = TRUE;
};
static_assert(sizeof(DROPFILES) == 20);

// SPI_GETNONCLIENTMETRICS in its ANSI form (340 bytes) and its wide form.
struct NONCLIENTMETRICSA {
    UINT cbSize = sizeof(NONCLIENTMETRICSA);
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSA) == 340);
struct NONCLIENTMETRICSW {
    UINT cbSize = sizeof(NONCLIENTMETRICSW);
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
};

// --- constants: styles ------------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                       WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                       WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
                       WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
                       WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                       WS_THICKFRAME = 0x00040000, WS_SIZEBOX = 0x00040000, WS_GROUP = 0x00020000,
                       WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
                       WS_OVERLAPPEDWINDOW = 0x00CF0000, WS_POPUPWINDOW = 0x80880000;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x1, WS_EX_NOPARENTNOTIFY = 0x4, WS_EX_TOPMOST = 0x8,
                       WS_EX_ACCEPTFILES = 0x10, WS_EX_TRANSPARENT = 0x20, WS_EX_TOOLWINDOW = 0x80,
                       WS_EX_WINDOWEDGE = 0x100, WS_EX_CLIENTEDGE = 0x200, WS_EX_CONTROLPARENT = 0x10000,
                       WS_EX_STATICEDGE = 0x20000, WS_EX_APPWINDOW = 0x40000, WS_EX_LAYERED = 0x80000,
                       WS_EX_NOACTIVATE = 0x08000000;
inline constexpr UINT CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8, CS_OWNDC = 0x20,
                      CS_PARENTDC = 0x80, CS_NOCLOSE = 0x200, CS_SAVEBITS = 0x800, CS_GLOBALCLASS = 0x4000,
                      CS_DROPSHADOW = 0x20000;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Get/SetWindowLongPtr indexes.
inline constexpr int GWLP_WNDPROC = -4, GWL_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8,
                     GWLP_ID = -12, GWL_ID = -12, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21,
                     GWL_USERDATA = -21;
// GetClassLongPtr indexes.
inline constexpr int GCLP_HBRBACKGROUND = -10, GCLP_HCURSOR = -12, GCLP_HICON = -14, GCL_STYLE = -26,
                     GCLP_WNDPROC = -24, GCLP_HICONSM = -34;

// GetWindow / GetAncestor.
inline constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
                      GW_CHILD = 5;
inline constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;

// ShowWindow.
inline constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
                     SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5,
                     SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9,
                     SW_SHOWDEFAULT = 10;
// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOREDRAW = 0x8,
                      SWP_NOACTIVATE = 0x10, SWP_FRAMECHANGED = 0x20, SWP_SHOWWINDOW = 0x40,
                      SWP_HIDEWINDOW = 0x80, SWP_NOCOPYBITS = 0x100, SWP_NOOWNERZORDER = 0x200,
                      SWP_NOSENDCHANGING = 0x400;
// RedrawWindow.
inline constexpr UINT RDW_INVALIDATE = 0x1, RDW_INTERNALPAINT = 0x2, RDW_ERASE = 0x4, RDW_VALIDATE = 0x8,
                      RDW_NOINTERNALPAINT = 0x10, RDW_NOERASE = 0x20, RDW_NOCHILDREN = 0x40,
                      RDW_ALLCHILDREN = 0x80, RDW_UPDATENOW = 0x100, RDW_ERASENOW = 0x200, RDW_FRAME = 0x400,
                      RDW_NOFRAME = 0x800;

// --- constants: messages -----------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
                      WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
                      WM_ENABLE = 0x000A, WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D,
                      WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
                      WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_SETTINGCHANGE = 0x001A,
                      WM_ACTIVATEAPP = 0x001C, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020,
                      WM_MOUSEACTIVATE = 0x0021, WM_CHILDACTIVATE = 0x0022, WM_GETMINMAXINFO = 0x0024,
                      WM_SETFONT = 0x0030, WM_GETFONT = 0x0031, WM_WINDOWPOSCHANGING = 0x0046,
                      WM_WINDOWPOSCHANGED = 0x0047, WM_CONTEXTMENU = 0x007B, WM_STYLECHANGING = 0x007C,
                      WM_STYLECHANGED = 0x007D, WM_GETICON = 0x007F, WM_SETICON = 0x0080,
                      WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083,
                      WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086,
                      WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
                      WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
                      WM_NCRBUTTONDBLCLK = 0x00A6, WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8,
                      WM_NCMBUTTONDBLCLK = 0x00A9, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
                      WM_DEADCHAR = 0x0103, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106,
                      WM_IME_STARTCOMPOSITION = 0x010D, WM_IME_ENDCOMPOSITION = 0x010E,
                      WM_IME_COMPOSITION = 0x010F, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
                      WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_MOUSEMOVE = 0x0200,
                      WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
                      WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
                      WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
                      WM_MOUSEWHEEL = 0x020A, WM_PARENTNOTIFY = 0x0210, WM_SIZING = 0x0214,
                      WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216, WM_ENTERSIZEMOVE = 0x0231,
                      WM_EXITSIZEMOVE = 0x0232, WM_DROPFILES = 0x0233, WM_MOUSEHOVER = 0x02A1,
                      WM_MOUSELEAVE = 0x02A3, WM_USER = 0x0400, WM_APP = 0x8000;
inline constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE, WM_MOUSELAST = WM_MBUTTONDBLCLK + 1;
inline constexpr UINT WM_KEYFIRST = WM_KEYDOWN, WM_KEYLAST = 0x0109;

inline constexpr WPARAM WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
inline constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
inline constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;
inline constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
inline constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                        SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;
inline constexpr WPARAM SPI_SETWORKAREA_NOTIFY = 47;
inline constexpr WPARAM WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
                        WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;
inline constexpr WORD EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, CBN_CLOSEUP = 8;

// WM_NCHITTEST answers.
inline constexpr LRESULT HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
                         HTSYSMENU = 3, HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11,
                         HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16,
                         HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20;

// Mouse key flags.
inline constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8,
                        MK_MBUTTON = 0x10;
inline constexpr int WHEEL_DELTA = 120;

// TrackMouseEvent.
inline constexpr DWORD TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_NONCLIENT = 0x10, TME_QUERY = 0x40000000,
                       TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// Hooks.
inline constexpr int WH_KEYBOARD = 2, WH_MOUSE = 7;
inline constexpr int HC_ACTION = 0, HC_NOREMOVE = 3;

// Peek.
inline constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
                     VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                     VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
                     VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
                     VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
                     VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
                     VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
                     VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F10 = 0x79,
                     VK_F12 = 0x7B, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1,
                     VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
                     VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
                     VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
                     VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_PROCESSKEY = 0xE5;
inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x1, KEYEVENTF_KEYUP = 0x2, KEYEVENTF_UNICODE = 0x4,
                       KEYEVENTF_SCANCODE = 0x8;
inline constexpr DWORD INPUT_MOUSE = 0, INPUT_KEYBOARD = 1;
inline constexpr DWORD MOUSEEVENTF_MOVE = 0x1, MOUSEEVENTF_LEFTDOWN = 0x2, MOUSEEVENTF_LEFTUP = 0x4,
                       MOUSEEVENTF_RIGHTDOWN = 0x8, MOUSEEVENTF_RIGHTUP = 0x10, MOUSEEVENTF_MIDDLEDOWN = 0x20,
                       MOUSEEVENTF_MIDDLEUP = 0x40, MOUSEEVENTF_WHEEL = 0x800, MOUSEEVENTF_ABSOLUTE = 0x8000;
inline constexpr UINT MAPVK_VK_TO_VSC = 0, MAPVK_VSC_TO_VK = 1, MAPVK_VK_TO_CHAR = 2;

// Clipboard formats.
inline constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_UNICODETEXT = 13,
                      CF_ENHMETAFILE = 14, CF_HDROP = 15;
inline constexpr UINT GMEM_FIXED = 0, GMEM_MOVEABLE = 2, GMEM_ZEROINIT = 0x40, GHND = 0x42;

// Stock cursors (LoadCursor with a null instance).
inline constexpr UINT_PTR IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
                          IDC_UPARROW = 32516, IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644,
                          IDC_SIZENS = 32645, IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649,
                          IDC_APPSTARTING = 32650, IDC_HELP = 32651;

// System metrics.
inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
                     SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
                     SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
                     SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20,
                     SM_CXHSCROLL = 21, SM_SWAPBUTTON = 23, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30,
                     SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35,
                     SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXEDGE = 45, SM_CYEDGE = 46,
                     SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXMAXIMIZED = 61,
                     SM_CYMAXIMIZED = 62, SM_MOUSEPRESENT = 19, SM_CMOUSEBUTTONS = 43, SM_CXDRAG = 68,
                     SM_CYDRAG = 69, SM_MOUSEWHEELPRESENT = 75, SM_CXVIRTUALSCREEN = 78,
                     SM_CYVIRTUALSCREEN = 79, SM_CMONITORS = 80;
inline constexpr UINT SPI_GETWORKAREA = 48, SPI_SETWORKAREA = 47, SPI_GETNONCLIENTMETRICS = 41,
                      SPI_GETWHEELSCROLLLINES = 104, SPI_GETMOUSEHOVERTIME = 102, SPI_GETMOUSEHOVERWIDTH = 98,
                      SPI_GETMOUSEHOVERHEIGHT = 100, SPI_GETKEYBOARDDELAY = 22, SPI_GETKEYBOARDSPEED = 10;
inline constexpr UINT MB_OK = 0, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                      MB_ICONASTERISK = 0x40;

// --- windows ------------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* cls);
BOOL UnregisterClassW(const WCHAR* name, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, const WCHAR* name, WNDCLASSEXW* cls);
// `menu` is a child's id for WS_CHILD windows. Null when the class is unknown,
// the parent dead, WM_NCCREATE answers FALSE or WM_CREATE answers -1.
HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowUnicode(HWND hwnd); // TRUE for every live window
BOOL IsWindowVisible(HWND hwnd); // the window and all its ancestors
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDesktopWindow();
// Child: the parent. Top-level: the owner of a popup, else null.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent); // the previous parent; null parent = top-level
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param); // top-level windows, frontmost first
// The window rectangle that gives `r` as client area with these styles.
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle);
int GetClassNameW(HWND hwnd, WCHAR* buffer, int size);
std::u16string GetClassNameOf(HWND hwnd);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongW(HWND hwnd, int index) {
    return GetWindowLongPtrW(hwnd, index);
}
inline LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
    return SetWindowLongPtrW(hwnd, index, value);
}
uintptr_t GetClassLongPtrW(HWND hwnd, int index);
inline LONG_PTR ProcParam(WNDPROC proc) {
    return reinterpret_cast<LONG_PTR>(proc);
}
inline WNDPROC ProcFromParam(LONG_PTR value) {
    return reinterpret_cast<WNDPROC>(value);
}
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Properties: a handle-sized value per name (ANSI names are GBK).
BOOL SetPropW(HWND hwnd, const WCHAR* name, HANDLE data);
HANDLE GetPropW(HWND hwnd, const WCHAR* name);
HANDLE RemovePropW(HWND hwnd, const WCHAR* name);
BOOL SetPropA(HWND hwnd, const char* name, HANDLE data);
HANDLE GetPropA(HWND hwnd, const char* name);
HANDLE RemovePropA(HWND hwnd, const char* name);

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindow(HWND hwnd, int cmd);       // TRUE when it was visible before
BOOL EnableWindow(HWND hwnd, BOOL enable); // TRUE when it was disabled before
BOOL BringWindowToTop(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* r);
BOOL GetWindowRect(HWND hwnd, RECT* r); // screen coordinates
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);
// The window takes the region (and deletes it); null removes the region.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN rgn); // copies into rgn; ERROR without a region
BOOL SetWindowTextW(HWND hwnd, const WCHAR* text);
int GetWindowTextW(HWND hwnd, WCHAR* buffer, int size);
int GetWindowTextLengthW(HWND hwnd);
std::u16string GetWindowTextOf(HWND hwnd);
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process);

// --- subclassing -----------------------------------------------------------------------

// Links run newest first; DefSubclassProc passes a message to the next link
// and at the end to the window procedure. A link is known by (proc, id).
BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData);
BOOL GetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData);
BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- messages ---------------------------------------------------------------------------

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam); // null hwnd: a thread message
BOOL PostThreadMessageW(DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// 0 for WM_QUIT, else non-zero. Waits through the display backend.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetMessagePos(); // screen point of the last message, MAKELONG(x, y)
BOOL InSendMessage();
inline constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
inline constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l)));
}
inline constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l)));
}
inline constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(
        static_cast<int32_t>((static_cast<uint32_t>(static_cast<WORD>(hi)) << 16) | static_cast<WORD>(lo)));
}
inline constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return static_cast<WPARAM>((static_cast<uint32_t>(static_cast<WORD>(hi)) << 16) | static_cast<WORD>(lo));
}
inline constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) {
    return static_cast<SHORT>(HIWORD(w));
}

// --- painting ----------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase); // null rect: the whole client area
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* r);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags);
// Outside WM_PAINT too; with nothing invalid the DC clips everything away.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);             // null: a DC in the screen's format
HDC GetWindowDC(HWND hwnd);       // the whole window, frame included
int ReleaseDC(HWND hwnd, HDC dc); // 1 released, 0 not a DC of this window
HWND WindowFromDC(HDC dc);

// --- input --------------------------------------------------------------------------------

// Activation: one top-level window is active (it, or a window in it, has the
// focus). Showing a window activates it unless it is shown with SW_SHOWNA,
// SW_SHOWNOACTIVATE, SWP_NOACTIVATE or has WS_EX_NOACTIVATE; a press activates
// the window under the pointer (WM_MOUSEACTIVATE) unless it has
// WS_EX_NOACTIVATE. Owned windows stay in front of their owner. While a
// window is disabled under a dialog it owns, the dialog keeps the activation:
// a press on the window brings both forward and activates the dialog, and
// the focus cannot be set into the window. When the active window is hidden
// or destroyed its owner (or the owner's open dialog) becomes active, and a
// window that gets the activation back gives the focus back to the control
// that had it.
HWND SetFocus(HWND hwnd); // the previous focus; null and no change on failure
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// The next (or previous) tab stop inside `dialog` after `control`, in z-order
// through the whole tree, wrapping; visible and enabled windows only.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    return TrackMouseEvent(tme);
}
UINT GetDoubleClickTime();
SHORT GetKeyState(int vk);          // as of the last message retrieved
SHORT GetAsyncKeyState(int vk);     // as of now
BOOL GetKeyboardState(BYTE* state); // 256 entries
BOOL SetKeyboardState(const BYTE* state);
void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t extraInfo);
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t extraInfo);
UINT SendInput(UINT count, const INPUT* inputs, int size);
SHORT VkKeyScanW(WCHAR ch); // low byte vk, high byte 1 Shift, 2 Ctrl, 4 Alt; -1 none
DWORD OemKeyScan(WORD oemChar);
UINT MapVirtualKeyW(UINT code, UINT mapType);
HKL GetKeyboardLayout(DWORD thread);
// Input method queries; an input method is open only when the desktop backend
// or a test says so (user::SetImeOpen).
BOOL ImmIsIME(HKL layout);
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmSetCompositionStringA(HIMC context, DWORD index, const void* comp, DWORD compLength, const void* read,
                              DWORD readLength);
inline constexpr DWORD SCS_SETSTR = 9;
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y); // moves the pointer as the user would
BOOL ClipCursor(const RECT* r);
BOOL MessageBeep(UINT type); // through user::SetMessageBeepHandler

// --- timers -----------------------------------------------------------------------------------

// The id used (a new one for a null window); 0 on failure. Same window and id
// replaces the timer. WM_TIMER carries the TIMERPROC in lParam; DispatchMessage
// calls it instead of the window procedure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount(); // the window manager's clock in ms
// Waits `ms` on the window manager's clock without dispatching anything:
// the headless clock moves on at once, a desktop backend waits the real time
// (native input that arrives meanwhile is queued).
void Sleep(DWORD ms);

// --- hooks ---------------------------------------------------------------------------------------

// WH_MOUSE (lParam MOUSEHOOKSTRUCT*, wParam the message) and WH_KEYBOARD
// (wParam vk, lParam the keystroke bits), called as the message is taken from
// the queue; a non-zero answer swallows it. The newest hook runs first.
HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE module, DWORD thread);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// --- cursors and caret ----------------------------------------------------------------------------

HCURSOR LoadCursorW(HINSTANCE instance, UINT_PTR id); // stock cursors with a null instance
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* p);
UINT GetCaretBlinkTime();

// --- clipboard and drops ---------------------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory); // null when freed
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the data: global memory, or an HBITMAP value for CF_BITMAP.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format); // owned by the clipboard
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the count. Otherwise the length of name `index` (without
// the zero), copied into the buffer when it is given.
UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* p);
void DragFinish(HDROP drop);

// --- system information ----------------------------------------------------------------------------

int GetSystemMetrics(int index);
// The window manager's actions: SPI_GETWORKAREA, SPI_GETWHEELSCROLLLINES,
// SPI_GETNONCLIENTMETRICS, the hover settings; the icon-title font is the
// drawing layer's (SystemParametersInfoW in Gdi.h).
BOOL SystemParametersInfoUser(UINT action, UINT param, void* data, UINT winIni);

// --- the plain names ------------------------------------------------------------------------

// Text is UTF-16 throughout, so the plain names are the wide calls.
using WNDCLASSEX = WNDCLASSEXW;
using CREATESTRUCT = CREATESTRUCTW;
using NONCLIENTMETRICS = NONCLIENTMETRICSW;
inline ATOM RegisterClassEx(const WNDCLASSEXW* c) {
    return RegisterClassExW(c);
}
inline HWND CreateWindowEx(DWORD exStyle, const WCHAR* cls, const WCHAR* name, DWORD style, int x, int y,
                           int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowExW(exStyle, cls, name, style, x, y, w, h, parent, menu, instance, param);
}
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
    return SendMessageW(h, m, w, l);
}
inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
    return PostMessageW(h, m, w, l);
}
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}
inline LRESULT CallWindowProc(WNDPROC p, HWND h, UINT m, WPARAM w, LPARAM l) {
    return CallWindowProcW(p, h, m, w, l);
}
inline BOOL GetMessage(MSG* m, HWND h, UINT lo, UINT hi) {
    return GetMessageW(m, h, lo, hi);
}
inline BOOL PeekMessage(MSG* m, HWND h, UINT lo, UINT hi, UINT remove) {
    return PeekMessageW(m, h, lo, hi, remove);
}
inline LRESULT DispatchMessage(const MSG* m) {
    return DispatchMessageW(m);
}
inline LONG_PTR GetWindowLongPtr(HWND h, int i) {
    return GetWindowLongPtrW(h, i);
}
inline LONG_PTR SetWindowLongPtr(HWND h, int i, LONG_PTR v) {
    return SetWindowLongPtrW(h, i, v);
}
inline LONG_PTR GetWindowLong(HWND h, int i) {
    return GetWindowLongPtrW(h, i);
}
inline LONG_PTR SetWindowLong(HWND h, int i, LONG_PTR v) {
    return SetWindowLongPtrW(h, i, v);
}
inline BOOL SetProp(HWND h, const WCHAR* n, HANDLE d) {
    return SetPropW(h, n, d);
}
inline HANDLE GetProp(HWND h, const WCHAR* n) {
    return GetPropW(h, n);
}
inline HANDLE RemoveProp(HWND h, const WCHAR* n) {
    return RemovePropW(h, n);
}
inline int GetClassName(HWND h, WCHAR* b, int n) {
    return GetClassNameW(h, b, n);
}
inline BOOL SetWindowText(HWND h, const WCHAR* t) {
    return SetWindowTextW(h, t);
}
inline int GetWindowText(HWND h, WCHAR* b, int n) {
    return GetWindowTextW(h, b, n);
}
inline int GetWindowTextLength(HWND h) {
    return GetWindowTextLengthW(h);
}
inline HCURSOR LoadCursor(HINSTANCE i, UINT_PTR id) {
    return LoadCursorW(i, id);
}
inline HHOOK SetWindowsHookEx(int k, HOOKPROC p, HINSTANCE m, DWORD t) {
    return SetWindowsHookExW(k, p, m, t);
}
inline UINT MapVirtualKey(UINT c, UINT t) {
    return MapVirtualKeyW(c, t);
}
inline SHORT VkKeyScan(WCHAR c) {
    return VkKeyScanW(c);
}
inline UINT DragQueryFile(HDROP d, UINT i, WCHAR* b, UINT n) {
    return DragQueryFileW(d, i, b, n);
}
// Every action: the icon-title font from the drawing layer, the rest from here.
inline BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni) {
    return action == SPI_GETICONTITLELOGFONT ? SystemParametersInfoW(action, param, data, winIni)
                                             : SystemParametersInfoUser(action, param, data, winIni);
}

// --- the layer's own additions ------------------------------------------------------------------------

namespace user {

// A removable link of a window's subclass chain, held by the object that
// subclasses: it joins at construction and leaves at destruction, in any order
// with the other links. Call DefSubclassProc inside to pass a message on.
class Subclass {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
    Subclass() = default;
    Subclass(HWND hwnd, Handler handler);
    ~Subclass();
    Subclass(Subclass&& other) noexcept;
    Subclass& operator=(Subclass&& other) noexcept;
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;
    // Leaves the chain now (nothing when the window has gone).
    void Reset();
    bool Attached() const;
    HWND Window() const { return hwnd_; }

private:
    HWND hwnd_;
    uint64_t token_ = 0;
};

// The clipboard, open (without an owner) for the length of one scope.
class OpenedClipboard {
public:
    OpenedClipboard() : open_(OpenClipboard(HWND{}) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) {
            CloseClipboard();
        }
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

// Typed per-window slots, kept with the window and dropped at destroy. A slot
// holds a value (often a weak handle of the object that owns the window).
bool SetWindowSlot(HWND hwnd, std::string_view key, std::any value);
const std::any* GetWindowSlot(HWND hwnd, std::string_view key);
bool RemoveWindowSlot(HWND hwnd, std::string_view key);

// Input method state as the backend reports it (tests inject it).
void SetImeOpen(bool open);
bool ImeOpen();
// What ImmSetCompositionStringA last received (GBK bytes).
std::string LastCompositionString();

// Moves the focus to the next or previous tab stop of the focus window's
// top-level window, as Tab and Shift+Tab do in a dialog; returns the new focus.
HWND FocusNextControl(HWND from, bool previous);

// The window's screen rectangle of its client area.
gdi::Rect ClientRectOnScreen(HWND hwnd);

// Window classes every window manager state starts with: the built-in
// controls hand in their registration once; it runs at every Reset, and at
// once when a window manager exists already.
void AddSystemClasses(void (*registrar)());

// Handlers that every Reset runs while the old state still stands, before it
// goes: a layer above that keeps tables by window handle empties them there,
// since the handle values start over in the fresh state. A handler sends no
// message (the procedures of a finished test may be gone).
void AddResetHandler(void (*handler)());

// MessageBeep gives the sound to this handler when one is set (the built-in
// controls pass it through their replaceable UI service); without one it is
// silent.
void SetMessageBeepHandler(BOOL (*handler)(UINT type));

} // namespace user
