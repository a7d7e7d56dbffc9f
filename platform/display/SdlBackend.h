// The SDL display backend: each visible top-level window is a borderless
// native window presenting the window's pixels; native input becomes the
// window manager's input (text input as characters, the input method's start
// as WM_IME_STARTCOMPOSITION), and text goes to and from the desktop clipboard.
//
// Keys and text: the text SDL types with a key-down goes with that key, so its
// characters come as the key is translated, as headless (a key that a hook
// swallows types nothing); with Ctrl or Alt held the window manager makes the
// key's character (a control character, a system character for the access
// key) and SDL's text is dropped. Text that comes without a key of ours (an
// input method's, a character a typing tool maps to a spare key) comes as
// characters of its own.
//
// Activation: the window manager decides; the backend asks the desktop for
// the keyboard focus of the window it activated, once, and takes the focus
// events that answer that request for what they are. Only a focus change the
// desktop made by itself goes back to the window manager. Windows that never
// activate (WS_EX_NOACTIVATE, tool windows, captionless popups shown without
// activation: drop-down lists, menus, tips) are popup-menu windows that no
// window manager focuses; a window shown without activation is mapped so that
// the desktop leaves the focus where it is, and where the X server hands it the
// focus all the same (no window manager) the focus is given back. Key releases
// and presses that SDL makes up when the focus moves between our own windows
// are not passed on, so a key held across the change stays down once.
//
// A window region shapes the native window (X's Shape extension): outside it
// the desktop beneath shows, and input goes to what lies there.
//
// The screenshot setting: with FERLAN_SCREENSHOT_WINDOW (a top-level window's
// caption text) and FERLAN_SCREENSHOT_PNG (a path) set, the backend writes that
// window's pixels to the PNG FERLAN_SCREENSHOT_DELAY milliseconds (default
// 2000) after it starts and posts WM_QUIT, so that a machine without a screen
// of its own can still show what the program looks like.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user/Backend.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace display {

// The desktop's clipboard text (UTF-8, lines ended by LF) as the program's
// text (UTF-16, lines ended by CR LF; a lone CR stays), and the program's
// text for the desktop. The backend's clipboard calls go through them.
std::u16string FromDesktopText(std::string_view utf8);
std::string ToDesktopText(std::u16string_view text);

class SdlBackend : public user::Backend {
public:
    // Null when SDL's video cannot start (no display).
    static std::unique_ptr<SdlBackend> Create();
    ~SdlBackend() override;

    uint64_t Now() override;
    void Poll() override;
    bool Wait(std::optional<uint64_t> timeoutMs) override;
    bool WakesForBlinks() override { return true; }
    void Wake() override;
    void WindowCreated(HWND) override {}
    void WindowShown(HWND hwnd, user::NativeShow how) override;
    void WindowMoved(HWND hwnd, gdi::Rect screen) override;
    void WindowShaped(HWND hwnd, const gdi::Region* region) override;
    void WindowDestroyed(HWND hwnd) override;
    void WindowActivated(HWND hwnd) override;
    void WindowsStacked(const std::vector<HWND>& frontmostFirst) override;
    void Present(HWND hwnd, gdi::Rect dirty) override;
    void SetCursor(HCURSOR cursor) override;
    void SetCursorPos(POINT p) override;
    std::optional<POINT> CursorPosOutside() override;
    gdi::Size ScreenSize() override;
    gdi::Rect WorkArea() override;
    std::optional<std::u16string> ClipboardText() override;
    void SetClipboardText(const std::u16string& text) override;
    void SetTextInputRect(gdi::Rect screen) override;

private:
    SdlBackend() = default;
    struct Native {
        SDL_Window* window = nullptr;
        int width = 0;
        int height = 0;
        bool shown = false;
        bool noFocusOnMap = false; // the window manager was told not to focus it when mapped
    };
    // A key as it was passed on to the window manager.
    struct Key {
        int vk = 0;
        bool extended = false;
    };
    Native* Ensure(HWND hwnd, user::NativeShow how);
    void Drop(Native& n);
    HWND FromWindowId(uint32_t id) const;
    HWND FromWindow(SDL_Window* window) const;
    void Handle(const SDL_Event& e);
    void Screenshot();
    void Repaint(HWND hwnd);
    void RepaintIfPainted(HWND hwnd);
    // Asks the desktop for the keyboard focus of `hwnd` (once; `force` also
    // when SDL believes the window has it already).
    void RequestFocus(HWND hwnd, bool force);
    void FocusGained(HWND hwnd);
    void KeyEvent(const SDL_Event& e);
    // Passes on the releases held back when the focus left our windows.
    void ReleaseHeldKeys(const std::vector<int>& stillDown);
    // The mouse buttons (1..3) SDL holds down: its mask of them.
    static uint32_t HeldButtons();
    // SDL's window that reads the desktop's pointer events now (null: none shown).
    SDL_Window* EventWindow() const;
    // Gives SDL the releases it missed (see the .cpp); true when it gave one.
    bool MendLostReleases();
    // Where the X server has the pointer (one round trip).
    POINT ServerPointerPos() const;

    std::map<HWND, Native> natives_;
    std::map<uint64_t, SDL_Cursor*> cursors_;
    bool composing_ = false;
    std::optional<uint64_t> deactivateAt_; // the desktop took the focus away
    // The focus this backend asked the desktop for, and until when the
    // desktop's focus events count as answers to that request.
    HWND requested_;
    uint64_t requestUntil_ = 0;
    std::vector<HWND> stack_;  // shown windows as last stacked, frontmost first
    std::map<int, Key> down_;  // SDL scan code: keys passed on as held down
    std::vector<int> heldUps_; // releases SDL made up as the focus left a window
    // By button: where the pointer was when a release SDL missed was given back.
    std::map<int, POINT> mendedUps_;
    uint64_t start_ = 0;
    std::optional<uint64_t> shotAt_;
    std::string shotWindow_, shotPath_;
};

} // namespace display
