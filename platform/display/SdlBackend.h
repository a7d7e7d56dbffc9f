// The SDL display backend: each visible top-level window is a borderless
// native window presenting the window's pixels; native input becomes the
// window manager's input (text input as characters, the input method's start
// as WM_IME_STARTCOMPOSITION), and text goes to and from the desktop clipboard.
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

#include "platform/user/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace display {

class SdlBackend : public user::Backend {
public:
    // Null when SDL's video cannot start (no display).
    static std::unique_ptr<SdlBackend> Create();
    ~SdlBackend() override;

    uint64_t Now() override;
    void Poll() override;
    bool Wait(std::optional<uint64_t> timeoutMs) override;
    void WindowCreated(HWND) override {}
    void WindowShown(HWND hwnd, bool visible) override;
    void WindowMoved(HWND hwnd, gdi::Rect screen) override;
    void WindowDestroyed(HWND hwnd) override;
    void WindowActivated(HWND hwnd) override;
    void Present(HWND hwnd, gdi::Rect dirty) override;
    void SetCursor(HCURSOR cursor) override;
    void SetCursorPos(POINT p) override;
    gdi::Size ScreenSize() override;
    gdi::Rect WorkArea() override;
    std::optional<std::u16string> ClipboardText() override;
    void SetClipboardText(const std::u16string& text) override;
    void SetTextInputRect(gdi::Rect screen) override;

private:
    SdlBackend() = default;
    struct Native {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    Native* Ensure(HWND hwnd);
    void Drop(Native& n);
    HWND FromWindowId(uint32_t id) const;
    void Handle(const SDL_Event& e);
    void Screenshot();
    void Repaint(HWND hwnd);

    std::map<HWND, Native> natives_;
    std::map<uint64_t, SDL_Cursor*> cursors_;
    bool composing_ = false;
    std::optional<uint64_t> deactivateAt_; // the desktop took the focus away
    uint64_t start_ = 0;
    std::optional<uint64_t> shotAt_;
    std::string shotWindow_, shotPath_;
};

} // namespace display
