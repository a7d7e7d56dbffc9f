// Dialog windows of this layer ("#32770"), their modal loop and the dialog
// keyboard (IsDialogMessageW).
#include <algorithm>

#include "platform/base/Text.h"
#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {

// Creates dialog windows, fills them with controls, runs them modally and handles their keyboard.
// CreateDialogWindow attaches the caller's handlers to the window under kSlot, and DialogProc
// looks them up there to pass on commands and painting. RunModal pumps messages until the caller's
// done function returns true, offering each one to IsDialogMessageW before the normal dispatch.
// Enter, Escape and access keys end in a button click, a focus move or a WM_COMMAND, so the
// command handler need not know about keys.
constexpr std::string_view kSlot = "controls.dialog";

struct Dialog {
    DialogHandlers handlers;
};

std::shared_ptr<Dialog> DialogOf(HWND hwnd) {
    return StateOf<Dialog>(hwnd, kSlot);
}

HWND FirstTabStop(HWND dialog) {
    return GetNextDlgTabItem(dialog, HWND{}, FALSE);
}

bool IsPushButton(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Direct and nested children in tab order (the window tree, front to back).
void ChildrenInOrder(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A window goes in before its own children, so A holding A1, followed by B, gives A, A1,
        // B.
        out.push_back(c);
        ChildrenInOrder(c, out);
    }
}

// Asks the controls anew on each call, so a change of default button counts at once. Hidden and
// disabled ones are passed over, and null tells the caller to send IDOK itself.
HWND DefaultButton(HWND dialog) {
    std::vector<HWND> all;
    ChildrenInOrder(dialog, all);
    for (HWND c : all) {
        if (IsWindowVisible(c) && IsWindowEnabled(c) &&
            (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            return c;
        }
    }
    return HWND{};
}

// The control an access key leads to: a button is clicked, a label moves the
// focus to the control after it.
bool Mnemonic(HWND dialog, char16_t ch) {
    char16_t key = base::ToUpper(ch);
    std::vector<HWND> all;
    ChildrenInOrder(dialog, all);
    for (HWND c : all) {
        if (!IsWindowVisible(c) || !IsWindowEnabled(c)) {
            continue;
        }
        LRESULT code = SendMessageW(c, WM_GETDLGCODE, 0, 0);
        // Only buttons and labels have access keys; the text of an edit may contain "&" without
        // meaning one.
        if (!(code & (DLGC_BUTTON | DLGC_STATIC))) {
            continue;
        }
        if (AccessKeyOf(GetWindowTextOf(c)) != key) {
            continue;
        }
        if (code & DLGC_BUTTON) {
            SetFocus(c);
            SendMessageW(c, BM_CLICK, 0, 0);
        } else if (HWND next = GetNextDlgTabItem(dialog, c, FALSE)) {
            SetFocus(next);
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                SendMessageW(next, EM_SETSEL, 0, -1);
            }
        }
        // The first match ends the search and counts as handled, even if a label has no control to
        // lead to.
        return true;
    }
    return false;
}

} // namespace

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // Holding the shared_ptr keeps the handlers alive for this whole call, even if one of them
    // destroys the window.
    std::shared_ptr<Dialog> d = DialogOf(hwnd);
    // Messages sent while CreateWindowExW is still running arrive before the state is attached, so
    // they get the default handling.
    if (!d) {
        return DefWindowProcW(hwnd, msg, w, l);
    }
    switch (msg) {
    case WM_COMMAND:
        if (d->handlers.command) {
            d->handlers.command(LOWORD(w), HIWORD(w), HwndFromParam(l));
        }
        return 0;
    // Closing is reported as IDCANCEL and not passed to DefWindowProcW, which would destroy the
    // window; the command handler decides what happens.
    case WM_CLOSE:
        if (d->handlers.command) {
            d->handlers.command(IDCANCEL, 0, HWND{});
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT c;
        GetClientRect(hwnd, &c);
        FillRect(HDC{static_cast<uint64_t>(w)}, &c, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint is called even without a paint handler, because it validates the update
        // region; otherwise WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            RECT c;
            GetClientRect(hwnd, &c);
            if (d->handlers.paint) {
                d->handlers.paint(dc, c);
            }
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        // AskColors sets the mode to OPAQUE before it sends this message, so the change to
        // TRANSPARENT has to be made here.
        SetBkMode(HDC{static_cast<uint64_t>(w)}, TRANSPARENT);
        return static_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE).value);
    // The dialog does not keep the focus itself but hands it to its first tab stop; RunModal
    // relies on this when it focuses the dialog.
    case WM_SETFOCUS:
        if (HWND first = FirstTabStop(hwnd)) {
            SetFocus(first);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

HWND CreateDialogWindow(HWND owner, std::u16string_view title, SIZE client, DialogHandlers handlers,
                        DWORD exStyle) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    exStyle |= WS_EX_DLGMODALFRAME;
    RECT r{0, 0, client.cx, client.cy};
    // The caller gives the client size; this grows r by caption and borders, so only its width and
    // height are used from here on.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : HWND{};
    if (top && IsWindowVisible(top)) {
        GetWindowRect(top, &around);
    }
    // Centres over the owner's top window, or over the work area if that is missing or hidden: an
    // owner from 100 to 900 and a width of 300 give 100 + (800 - 300) / 2 = 350.
    int x = around.left + (around.Width() - r.Width()) / 2;
    int y = around.top + (around.Height() - r.Height()) / 2;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids; a dialog wider than the work area starts at its left edge.
    x = std::clamp(x, work.left, std::max(work.left, work.right - r.Width()));
    y = std::clamp(y, work.top, std::max(work.top, work.bottom - r.Height()));
    std::u16string caption(title);
    HWND h = CreateWindowExW(exStyle, WC_DIALOG, caption.c_str(), style, x, y, r.Width(), r.Height(), top,
                             HMENU{}, HINSTANCE{}, nullptr);
    if (h) {
        auto d = std::make_shared<Dialog>();
        d->handlers = std::move(handlers);
        SetState(h, kSlot, d);
    }
    return h;
}

HWND AddControl(HWND dialog, const WCHAR* cls, std::u16string_view text, DWORD style, const RECT& r, int id) {
    std::u16string t(text);
    HWND h = CreateWindowExW(0, cls, t.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(),
                             r.Height(), dialog, ChildId(static_cast<UINT_PTR>(id)), HINSTANCE{}, nullptr);
    if (h) {
        SendMessageW(h, WM_SETFONT, static_cast<WPARAM>(DefaultFont().value), FALSE);
    }
    return h;
}

void RunModal(HWND dialog, HWND owner, const std::function<bool()>& done) {
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : HWND{};
    // If the owner lies inside the dialog, disabling its top window would lock the dialog itself.
    if (top == dialog) {
        top = HWND{};
    }
    // Undoes the modal state on every way out. The top window is enabled before the dialog is
    // hidden, so that it can take the activation back. The dialog is hidden, not destroyed, which
    // leaves destroying it to the caller.
    struct Restore {
        HWND dialog, top;
        bool reenable = false;
        ~Restore() {
            if (reenable && IsWindow(top)) {
                EnableWindow(top, TRUE);
            }
            if (IsWindow(dialog)) {
                ShowWindow(dialog, SW_HIDE);
            }
            if (IsWindow(top) && IsWindowVisible(top)) {
                SetActiveWindow(top);
            }
        }
    } restore{dialog, top};
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        // Set only when this call did the disabling, so a nested dialog leaves a window disabled
        // by an outer one as it was.
        restore.reenable = true;
    }
    ShowWindow(dialog, SW_SHOW);
    if (GetActiveWindow() != dialog) {
        SetActiveWindow(dialog);
    }
    HWND focus = GetFocus();
    if (!focus || (focus != dialog && !IsChild(dialog, focus))) {
        SetFocus(dialog);
    }
    // done is asked between messages, so a handler that ends the dialog takes effect once its
    // message has been dispatched.
    while (!done() && IsWindow(dialog)) {
        MSG m;
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            // This loop has consumed WM_QUIT, so it is posted again with the same exit code for
            // the outer loop to end too.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (!IsDialogMessageW(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
}

} // namespace controls::detail

using namespace controls::detail;

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || !msg->hwnd) {
        return FALSE;
    }
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) {
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSCHAR && msg->message != WM_CHAR) {
        return FALSE;
    }
    // The control is given the key and the message, so it can claim keys case by case; the flags
    // it returns decide below who gets the key.
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, PointerParam(msg));
    switch (msg->message) {
    case WM_KEYDOWN: {
        int vk = static_cast<int>(msg->wParam);
        if (vk == VK_TAB && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
            bool back = GetKeyState(VK_SHIFT) < 0;
            HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE);
            if (next) {
                SetFocus(next);
                if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                    SendMessageW(next, EM_SETSEL, 0, -1);
                }
            }
            return TRUE;
        }
        // A focused push button wins over the default one, and a control that wants all keys keeps
        // Enter for itself.
        if (vk == VK_RETURN && !(code & DLGC_WANTALLKEYS)) {
            if (IsPushButton(code)) {
                SendMessageW(msg->hwnd, BM_CLICK, 0, 0);
            } else if (HWND def = DefaultButton(dialog)) {
                SendMessageW(def, BM_CLICK, 0, 0);
            } else {
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
            }
            return TRUE;
        }
        if (vk == VK_ESCAPE && !(code & DLGC_WANTALLKEYS)) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_SYSCHAR:
        return Mnemonic(dialog, static_cast<char16_t>(msg->wParam)) ? TRUE : FALSE;
    case WM_CHAR:
        // Space and control characters (0x20 and below) are no access keys and go on to the
        // control, while a plain "y" typed on a button is looked up.
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam > 0x20) {
            return Mnemonic(dialog, static_cast<char16_t>(msg->wParam)) ? TRUE : FALSE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
