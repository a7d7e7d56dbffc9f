// What the window manager asks of a display backend.
//
// A backend shows the top-level windows (each one's pixels are a bitmap the
// window manager keeps), feeds native input back through the window manager's
// Inject* calls, tells the time, waits for events and exchanges text with the
// desktop clipboard. platform/display holds the headless and SDL backends; with
// none installed the window manager uses a quiet one (NullBackend) that has no
// input and a steady clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/Geometry.h"
#include "platform/user/User.h"

namespace user {

class Backend {
public:
    virtual ~Backend() = default;

    // Milliseconds of the backend's clock (virtual in the headless backend).
    virtual uint64_t Now() = 0;
    // Takes pending native events (non-blocking) and injects them.
    virtual void Poll() {}
    // Waits for native events until `timeoutMs` passes (nullopt: no timer due),
    // injecting what arrives. False when nothing can ever arrive: the caller
    // would wait forever.
    virtual bool Wait(std::optional<uint64_t> timeoutMs) = 0;

    // Top-level windows: created, shown or hidden, moved or resized, destroyed.
    virtual void WindowCreated(HWND) {}
    virtual void WindowShown(HWND, bool /*visible*/) {}
    virtual void WindowMoved(HWND, gdi::Rect /*screen*/) {}
    virtual void WindowDestroyed(HWND) {}
    virtual void WindowActivated(HWND) {}
    // Pixels of a top-level window changed inside `dirty` (window coordinates).
    virtual void Present(HWND, gdi::Rect /*dirty*/) {}

    virtual void SetCursor(HCURSOR) {}
    virtual void SetCursorPos(POINT) {}
    virtual gdi::Size ScreenSize() { return {1280, 1024}; }
    // The screen less the desktop's own bars.
    virtual gdi::Rect WorkArea() {
        gdi::Size s = ScreenSize();
        return {0, 0, s.cx, s.cy - 40};
    }
    // Desktop clipboard text; nullopt when the desktop has none or no desktop.
    virtual std::optional<std::u16string> ClipboardText() { return std::nullopt; }
    virtual void SetClipboardText(const std::u16string&) {}
    // Text input with an input method (the caret's place, to place candidates).
    virtual void SetTextInputRect(gdi::Rect /*screen*/) {}
};

// The stock cursor a handle stands for (IDC_*), 0 for other cursors.
UINT_PTR StockCursorId(HCURSOR cursor);

// No screen, no input, a steady clock.
class NullBackend : public Backend {
public:
    uint64_t Now() override;
    bool Wait(std::optional<uint64_t> timeoutMs) override;
};

} // namespace user
