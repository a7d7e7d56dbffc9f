// What the window manager asks of a display backend.
//
// A backend shows the top-level windows (each one's pixels are a bitmap the
// window manager keeps), feeds native input back through the window manager's
// Inject* calls, tells the time, waits for events and exchanges text with the
// desktop clipboard. platform/display holds the headless and SDL backends; with
// none installed the window manager uses a quiet one (NullBackend) that has no
// input and a steady clock.
//
// Activation belongs to the window manager: it decides which top-level window
// is active and which window has the focus, and tells the backend
// (WindowActivated), which asks the desktop to follow. What the desktop does by
// itself comes back through WindowManager::InjectActivate. A backend never
// reports the desktop's answer to one of its own requests as a new activation,
// and never asks again when the desktop refuses or is slow, so that the two
// sides cannot keep handing the activation back and forth.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Region.h"
#include "platform/user/User.h"

namespace user {

// How a top-level window goes onto the screen or off it.
enum class NativeShow {
    Hide,
    Show,           // the window manager activates it next
    ShowNoActivate, // the active window keeps the activation and the keyboard
};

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
    // Whether a waiting loop wakes for the caret's blink: a backend that shows
    // the windows to a person. Elsewhere a loop whose only business is a
    // blinking caret is idle.
    virtual bool WakesForBlinks() { return false; }
    // Called from any thread: work was posted to the UI thread
    // (CrossThread.h), and a Wait under way returns soon. A backend whose
    // Wait never blocks for long needs nothing here.
    virtual void Wake() {}

    // Top-level windows: created, shown or hidden, moved or resized, destroyed.
    virtual void WindowCreated(HWND) {}
    virtual void WindowShown(HWND, NativeShow) {}
    virtual void WindowMoved(HWND, gdi::Rect /*screen*/) {}
    // The window region of a top-level window changed (window coordinates;
    // null: none, the whole rectangle shows).
    virtual void WindowShaped(HWND, const gdi::Region* /*region*/) {}
    virtual void WindowDestroyed(HWND) {}
    // The window manager made this top-level window the active one (null: the
    // program gave the activation up); the desktop is asked once to follow.
    virtual void WindowActivated(HWND) {}
    // The stacking of the top-level windows changed (every top-level window,
    // shown or not, frontmost first).
    virtual void WindowsStacked(const std::vector<HWND>& /*frontmostFirst*/) {}
    // Pixels of a top-level window changed inside `dirty` (window coordinates).
    virtual void Present(HWND, gdi::Rect /*dirty*/) {}

    virtual void SetCursor(HCURSOR) {}
    virtual void SetCursorPos(POINT) {}
    // Where the pointer is on the screen while it is outside every window of
    // the program, which then reports no moves (GetCursorPos asks); nullopt:
    // the last position the window manager was given holds.
    virtual std::optional<POINT> CursorPosOutside() { return std::nullopt; }
    virtual gdi::Size ScreenSize() { return {1280, 1024}; }
    // The screen less the desktop's own bars.
    virtual gdi::Rect WorkArea() {
        gdi::Size s = ScreenSize();
        return {0, 0, s.cx, s.cy - 40};
    }
    // Desktop clipboard text; nullopt when the desktop has none or no desktop.
    virtual std::optional<std::u16string> ClipboardText() { return std::nullopt; }
    virtual void SetClipboardText(const std::u16string&) {}
    // The desktop's clipboard text unless it is `known` (nullopt then, as when
    // it has none): a backend that holds the text compares it in place instead
    // of handing out a copy to compare.
    virtual std::optional<std::u16string> ClipboardTextOtherThan(const std::u16string& known) {
        std::optional<std::u16string> desktop = ClipboardText();
        if (desktop && base::SameUnits(*desktop, known)) {
            return std::nullopt;
        }
        return desktop;
    }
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
