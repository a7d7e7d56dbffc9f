/*
 * Shows a control's tip with the help of a mouse hook, a key hook and two timers on the services
 * window. Mouse moves go to PointerAt, which starts the hover timer when the control under the
 * pointer changes; when it elapses, HoverElapsed looks the control up again and calls ShowTip. A
 * second timer then polls the pointer and hides the tip once it has left. Presses and keys go to
 * Dismiss. One shared TipState holds the handles, the tip and the control last pointed at, and is
 * replaced whole when the window manager is reset.
 */
#include "platform/container/ToolTips.h"

#include <algorithm>

#include "platform/container/Control.h"
#include "platform/container/ContainerRuntime.h"
#include "platform/gdi/Gdi.h"

namespace container {

namespace {

constexpr UINT_PTR kHoverTimer = 0x7173;
constexpr UINT_PTR kLeaveTimer = 0x7174;
constexpr UINT kLeaveCheckMs = 100;
const WCHAR kTipClass[] = u"ContainerToolTip";

struct TipState {
    bool installed = false;
    HWND services;
    HHOOK mouseHook;
    HHOOK keyHook;
    // The control the pointer rests on (compared only, never reached through:
    // it is looked up afresh whenever it is used).
    const Control* current = nullptr;
    // Set by a press or key and cleared when the pointer's control changes; while set, a hover
    // shows nothing.
    bool dismissed = false;
    HWND tip;
    std::u16string text;
};

TipState& State() {
    static TipState state;
    return state;
}

// The control under a screen point whose tip would show; null for none.
Control* TipControlAt(POINT screen) {
    HWND hwnd = WindowFromPoint(screen);
    if (!hwnd || hwnd == State().tip) {
        return nullptr;
    }
    if (ControlContainer* container = runtime::ContainerOf(hwnd)) {
        POINT client = screen;
        ScreenToClient(hwnd, &client);
        // WindowlessAt is asked in client coordinates of the window that was hit. A windowless
        // control without a tip text falls through to the controls around that window.
        if (Control* c = container->WindowlessAt(client.x, client.y); c && !c->ToolTipText().empty()) {
            return c;
        }
    }
    for (Control* c : runtime::ControlsAround(hwnd)) {
        if (!c->ToolTipText().empty()) {
            return c;
        }
    }
    return nullptr;
}

LRESULT TipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
        FillRect(dc, &r, back);
        DeleteObject(back);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        const std::u16string& text = State().text;
        // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The tip gives up the mouse, so presses and moves go to the window below it.
    if (message == WM_NCHITTEST) {
        return HTTRANSPARENT;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Also used when no tip is up: the timer is killed and the text cleared either way, which lets
// callers start from a known state.
void HideTip() {
    TipState& s = State();
    KillTimer(s.services, kLeaveTimer);
    if (s.tip && IsWindow(s.tip)) {
        DestroyWindow(s.tip);
    }
    s.tip = HWND{};
    s.text.clear();
}

void ShowTip(const Control& control, POINT at) {
    TipState& s = State();
    HideTip();
    WNDCLASSEXW cls{};
    // Asking the window manager, not a flag of our own, registers the class whenever it isn't
    // known there.
    if (!GetClassInfoExW(HINSTANCE{}, kTipClass, &cls)) {
        cls = WNDCLASSEXW{};
        cls.lpfnWndProc = &TipProc;
        cls.lpszClassName = kTipClass;
        RegisterClassExW(&cls);
    }
    // Stored before the window exists because TipProc paints from this copy, and UpdateWindow
    // below paints at once. It must also follow HideTip, which clears it.
    s.text = control.ToolTipText();
    HDC screen = GetDC(HWND{});
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(screen, s.text.c_str(), static_cast<int>(s.text.size()), &size);
    SelectObject(screen, old);
    ReleaseDC(HWND{}, screen);
    // The margins leave room for the frame: a text of 60 by 13 pixels with the pointer at (100,
    // 200) gives a window of 68 by 19 at (100, 220).
    s.tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTipClass, s.text.c_str(),
                            WS_POPUP, at.x, at.y + 20, size.cx + 8, size.cy + 6, HWND{}, HMENU{}, HINSTANCE{},
                            nullptr);
    if (s.tip) {
        ShowWindow(s.tip, SW_SHOWNOACTIVATE);
        UpdateWindow(s.tip);
        // Polling takes the tip down even when no further mouse message arrives at the hook. The
        // control is only compared with current, so one that has since gone is not touched.
        SetTimer(s.services, kLeaveTimer, kLeaveCheckMs, [](HWND, UINT, UINT_PTR, DWORD) {
            POINT p{};
            GetCursorPos(&p);
            if (TipControlAt(p) != State().current) {
                HideTip();
            }
        });
    }
}

void HoverElapsed(HWND, UINT, UINT_PTR, DWORD) {
    TipState& s = State();
    // Window timers repeat, so this one is stopped at its first tick.
    KillTimer(s.services, kHoverTimer);
    POINT p{};
    GetCursorPos(&p);
    Control* control = TipControlAt(p);
    // The pointer may have moved or the control changed since the timer was set; the tip shows
    // only if a fresh lookup still gives the same control.
    if (control && control == s.current && !s.dismissed) {
        ShowTip(*control, p);
    }
}

void PointerAt(POINT screen) {
    TipState& s = State();
    Control* control = TipControlAt(screen);
    // Moves within one control neither restart the delay nor clear dismissed. A spot without a tip
    // counts as a change too, with null as the new control.
    if (control == s.current) {
        return;
    }
    HideTip();
    KillTimer(s.services, kHoverTimer);
    s.current = control;
    s.dismissed = false;
    if (control) {
        UINT delay = 400;
        SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &delay, 0);
        SetTimer(s.services, kHoverTimer, delay, &HoverElapsed);
    }
}

// Leaves current as it is, so further moves on the same control return early in PointerAt and
// start no new hover.
void Dismiss() {
    TipState& s = State();
    KillTimer(s.services, kHoverTimer);
    HideTip();
    s.dismissed = true;
}

LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    TipState& s = State();
    // A negative code must be passed on without handling. Other messages are passed on as well, so
    // the hook swallows nothing.
    if (code >= 0) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        switch (static_cast<UINT>(wParam)) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            PointerAt(info->pt);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_MOUSEWHEEL:
            Dismiss();
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(s.mouseHook, code, wParam, lParam);
}

LRESULT KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0) {
        Dismiss();
    }
    return CallNextHookEx(State().keyHook, code, wParam, lParam);
}

} // namespace

void EnsureToolTips() {
    TipState& s = State();
    if (s.installed) {
        return;
    }
    // Kept outside TipState because the handler itself replaces that state: installing again after
    // a reset must not add a second handler.
    static bool resetHandlerAdded = false;
    if (!resetHandlerAdded) {
        resetHandlerAdded = true;
        // The hooks, timers and tip go with the window manager state; the
        // next control with a tip installs them in the fresh one.
        user::AddResetHandler([] { State() = TipState{}; });
    }
    s = TipState{};
    s.installed = true;
    s.services = runtime::ServicesWindow();
    s.mouseHook = SetWindowsHookExW(WH_MOUSE, &MouseHook, HINSTANCE{}, 0);
    s.keyHook = SetWindowsHookExW(WH_KEYBOARD, &KeyHook, HINSTANCE{}, 0);
}

HWND ToolTipWindow() {
    TipState& s = State();
    return s.tip && IsWindow(s.tip) ? s.tip : HWND{};
}

std::u16string ToolTipShownText() {
    // The window is checked first, so a tip destroyed elsewhere reports an empty text even while
    // the state still holds one.
    return ToolTipWindow() ? State().text : std::u16string();
}

// Control's ToolTipText let: the tips start watching once a control has one.
void Control::SetToolTipText(std::u16string_view value) {
    toolTipText_ = value;
    // Clearing the text leaves the hooks in place; TipControlAt then passes the control over.
    if (!toolTipText_.empty()) {
        EnsureToolTips();
    }
}

} // namespace container
