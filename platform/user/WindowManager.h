// The window manager: the one instance that keeps every window, the message
// queue, timers, hooks, focus, capture and the input state of the UI thread.
//
// It is reachable explicitly through WindowManager::Instance(); tests start
// each case with Reset(), which destroys what the previous case left behind and
// installs a fresh backend. Display backends feed native input through the
// Inject* calls, in screen coordinates; the window manager turns them into
// window messages as they are taken from the queue, so that capture, hooks and
// the double-click rule see them in order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/Backend.h"
#include "platform/user/User.h"

namespace user {

enum class MouseButton { Left, Right, Middle };

struct State;

class WindowManager {
public:
    static WindowManager& Instance();
    // Destroys every window and all state, and starts afresh with `backend`
    // (a NullBackend when none is given).
    static void Reset(std::unique_ptr<Backend> backend = nullptr);

    Backend& GetBackend();

    // Native input, in screen pixels.
    void InjectMouseMove(POINT screen);
    void InjectMouseButton(MouseButton button, bool down, POINT screen);
    void InjectMouseWheel(int delta, POINT screen);
    // The pointer left every window of this program (desktop backends).
    void InjectMouseExit();
    // A key with its virtual-key code and scan code. `typed` (a key-down): what
    // the desktop typed with the key, which TranslateMessage gives as the
    // key's characters (none when empty) in place of making its own; so a key
    // that a hook swallows or that is never translated types nothing.
    void InjectKey(int vk, int scan, bool down, bool extended = false,
                   std::optional<std::u16string> typed = std::nullopt);
    // The desktop's state of a toggle key (Caps Lock, Num Lock) when it may
    // have changed out of our sight.
    void SetToggleKey(int vk, bool on);
    // A character typed (UTF-16 units), delivered as WM_CHAR to the focus.
    void InjectChar(char16_t ch);
    // Input method composition started (WM_IME_STARTCOMPOSITION to the focus).
    void InjectImeStart();
    // Files dropped at a screen point (WM_DROPFILES to the window under it, if
    // it accepts files).
    void InjectDropFiles(const std::vector<std::u16string>& files, POINT screen);
    // The desktop activated or deactivated one of our top-level windows by
    // itself (null: the program lost the activation). The window manager
    // reconciles it with its own state: a window that never activates, or a
    // disabled one whose dialog is open, does not take the activation, and the
    // backend is asked once to give it back. Backends never report the desktop
    // carrying out one of their own requests.
    void InjectActivate(HWND topLevel);
    // A system setting changed (wParam 47: the work area): WM_SETTINGCHANGE
    // goes to every top-level window.
    void InjectSettingChange(WPARAM what);
    // The desktop moved a top-level window by itself.
    void InjectWindowMoved(HWND topLevel, POINT screen);
    // The desktop asked a top-level window to close.
    void InjectClose(HWND topLevel);

    // Milliseconds until the next timer or hover is due, from now (nullopt: none).
    std::optional<uint64_t> NextDueIn();
    // Milliseconds until the caret blinks next (nullopt: no caret shows). A
    // blink is no work of the program's: it keeps no loop from going idle, and
    // only a backend that wakes for blinks waits for it.
    std::optional<uint64_t> NextBlinkIn();
    // Messages, input or paints are waiting.
    bool HasPending();
    // Messages delivered so far, sent or dispatched (tests watch it to see a
    // program settle: sent messages do not pass the queue).
    uint64_t MessagesDelivered() const;

    // The pixels of a top-level window (frame included), null for others.
    HBITMAP BackingBitmap(HWND topLevel);
    // Top-level windows, frontmost first.
    std::vector<HWND> TopLevelWindows();
    // Called each time the backend has been given changed pixels of a
    // top-level window to show (a start-up trace waits for the main window's
    // first frame so); null stops it. Reset drops it.
    void SetPresentListener(std::function<void(HWND topLevel)> listener);

    State& S() { return *state_; }

    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    std::unique_ptr<State> state_;
};

} // namespace user
