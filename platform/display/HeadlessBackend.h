// The headless display backend: top-level windows without a screen.
//
// Every top-level window keeps its pixels in the window manager's backing
// bitmap; nothing is shown. Time is a virtual clock that only moves when it is
// told to (Advance) or when a message loop would otherwise wait, in which case
// it jumps to the next timer. A loop that would wait for input that never
// comes asks the idle handler (a test's dialog driver) and otherwise reports
// that it would wait forever. The desktop clipboard is an in-memory text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "platform/user/Backend.h"

namespace display {

class HeadlessBackend : public user::Backend {
public:
    explicit HeadlessBackend(gdi::Size screen = {1280, 1024}) : screen_(screen) {}

    uint64_t Now() override { return now_; }
    bool Wait(std::optional<uint64_t> timeoutMs) override;
    gdi::Size ScreenSize() override { return screen_; }
    std::optional<std::u16string> ClipboardText() override { return desktopClipboard_; }
    void SetClipboardText(const std::u16string& text) override { desktopClipboard_ = text; }
    std::optional<std::u16string> ClipboardTextOtherThan(const std::u16string& known) override {
        if (desktopClipboard_ && base::SameUnits(*desktopClipboard_, known)) {
            return std::nullopt;
        }
        return desktopClipboard_;
    }
    void Present(HWND hwnd, gdi::Rect dirty) override {
        ++presents_;
        presented_.push_back({hwnd, dirty});
    }
    void SetCursor(HCURSOR cursor) override { cursor_ = cursor; }
    void WindowActivated(HWND hwnd) override { activationRequests_.push_back(hwnd); }

    // Moves the virtual clock forward (no messages are pumped).
    void AdvanceClock(uint64_t ms) { now_ += ms; }
    // Called when a message loop has nothing to do and no timer is due; it
    // returns false when it has nothing to offer either.
    void SetIdleHandler(std::function<bool()> handler) { idle_ = std::move(handler); }
    // Called with the length of every timed wait (a loop waiting for its next
    // timer, or Sleep) before the clock jumps over it, so that a test can look
    // at what the screen shows while the program waits.
    void SetWaitHandler(std::function<void(uint64_t)> handler) { waited_ = std::move(handler); }
    // What another program put on the desktop clipboard.
    void SetDesktopClipboard(std::optional<std::u16string> text) { desktopClipboard_ = std::move(text); }
    int PresentCount() const { return presents_; }
    // Every present so far, in order: the window and its changed rectangle
    // (window coordinates). A test clears it to look at what comes next.
    struct Presented {
        HWND hwnd;
        gdi::Rect dirty;
        bool operator==(const Presented&) const = default;
    };
    std::vector<Presented>& Presents() { return presented_; }
    HCURSOR CurrentCursor() const { return cursor_; }
    // Every activation the window manager asked the desktop for, in order.
    std::vector<HWND>& ActivationRequests() { return activationRequests_; }

private:
    gdi::Size screen_;
    uint64_t now_ = 1000;
    std::function<bool()> idle_;
    std::function<void(uint64_t)> waited_;
    std::optional<std::u16string> desktopClipboard_;
    int presents_ = 0;
    std::vector<Presented> presented_;
    HCURSOR cursor_;
    std::vector<HWND> activationRequests_;
};

} // namespace display
