// cHookClass: the small window-message hook object of the Unicode text box
// (and of the flat-control suite's window frame).
//
// The object joins the subclass chains of up to two windows, a first and a
// second one (the text box: its edit window and its own window), and raises
// WinMsg for every message whose (message, window) pair is in its filter,
// before the message goes on down the window's chain. A handler that sets
// Cancel keeps the message from the window (0 is answered); a listed
// WM_CONTEXTMENU to the first window is always kept from it. Messages not
// listed pass untouched and raise nothing.
//
//     auto hook = cHookClass::Create();
//     hook->WinMsg = [&](HWND h, UINT m, WPARAM w, LPARAM l, bool& Cancel) { ... };
//     hook->SetWindows(edit, own);
//     hook->AddMessage(edit, WM_KEYDOWN);
//     hook->Hook();
//
// The filter is a text of entries "M<message>MH<window>H" (both numbers in
// decimal), so that a match is exact: message 123 is never found inside 1123,
// nor window 678 inside 5678. Entries are appended, duplicates included; the
// filter outlives Unhook and a later SetWindows.
//
// At most one object of this kind serves a window: a window that carries one
// (its slot "lintavo.cHookClass" is taken) is left alone, and its messages are
// then not reported to the second object. The object is shared-owned (Create)
// so that it lives until a message it dispatches has been passed on, even when
// a handler lets it go; it unhooks when it ends. A hooked window that is
// destroyed leaves the object unhooked from it; unhooking afterwards does
// nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/container/Event.h"
#include "platform/user/User.h"

namespace lintavo {

class cHookClass : public std::enable_shared_from_this<cHookClass> {
    struct Key {};

public:
    static std::shared_ptr<cHookClass> Create();
    explicit cHookClass(Key) {}
    ~cHookClass();
    cHookClass(const cHookClass&) = delete;
    cHookClass& operator=(const cHookClass&) = delete;

    // Records both windows (either may be null); nothing is hooked yet.
    void SetWindows(HWND first, HWND second);
    // The window written in the filter entry of the pair, null when the pair
    // is not listed.
    HWND FindMessage(UINT message, HWND window) const;
    // Appends the entry of the pair.
    void AddMessage(HWND window, UINT message);
    // Empties the filter and forgets both windows (does not unhook them).
    void ClearMessages();
    // The window procedure beneath the chain of the first (second) window when
    // it was hooked; null while it is not.
    WNDPROC GetOldProc() const { return oldProc_; }
    WNDPROC GetOldProc2() const { return oldProc2_; }
    // Subclasses each recorded window not hooked yet, unless another object
    // of this kind serves it.
    void Hook();
    // Leaves the windows it subclassed.
    void Unhook();
    void RaiseWinMsg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool& Cancel);

    // The names the flat-control suite's window frame uses for the same members.
    void SetHookWindows(HWND hWnd, HWND hWndSecond) { SetWindows(hWnd, hWndSecond); }
    void StartHook() { Hook(); }
    void EndHook() { Unhook(); }

    bool FirstHooked() const { return firstLink_.Attached(); }
    bool SecondHooked() const { return secondLink_.Attached(); }
    const std::string& MessageFilter() const { return messageFilter_; }

    // Raised before a listed message reaches the window; Cancel is False on entry.
    container::Event<HWND, UINT, WPARAM, LPARAM, bool&> WinMsg;

private:
    static LRESULT WindowProc(const std::weak_ptr<cHookClass>& self, bool first, HWND hWnd, UINT uMsg,
                              WPARAM wParam, LPARAM lParam);
    void HookWindow(HWND hwnd, bool first, user::Subclass& link, WNDPROC& oldProc);
    static void UnhookWindow(user::Subclass& link, WNDPROC& oldProc);

    std::string messageFilter_;
    HWND firstWindow_;
    HWND secondWindow_;
    user::Subclass firstLink_;
    user::Subclass secondLink_;
    WNDPROC oldProc_ = nullptr;
    WNDPROC oldProc2_ = nullptr;
};

} // namespace lintavo
