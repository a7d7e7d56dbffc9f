// Driving the headless backend: what tests (and screenshot tools) do with it.
//
// A Headless object resets the window manager with a fresh headless backend
// and gives it back to a quiet state when it ends. Input is given at client
// coordinates of a window and goes through the same queue as native input;
// Pump() and PumpUntilIdle() run the message loop without waiting; Advance()
// moves the virtual clock, stopping at every timer that falls due on the way so
// that each fires at its own time (and at every blink of the caret). A waiting
// loop never moves the clock for a blink.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/HeadlessBackend.h"
#include "platform/gdi/Bitmap.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"

namespace display {

class Headless {
public:
    explicit Headless(gdi::Size screen = {1280, 1024});
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    HeadlessBackend& Backend() { return *backend_; }
    uint64_t Now() const { return backend_->Now(); }

    // Mouse input at client coordinates of `hwnd` (queued; pump to deliver).
    // MouseDown and Click move the pointer there first, as a hand would.
    void MouseMove(HWND hwnd, int x, int y);
    void MouseDown(HWND hwnd, int x, int y, user::MouseButton button = user::MouseButton::Left);
    void MouseUp(HWND hwnd, int x, int y, user::MouseButton button = user::MouseButton::Left);
    void Click(HWND hwnd, int x, int y, user::MouseButton button = user::MouseButton::Left);
    void Wheel(HWND hwnd, int x, int y, int delta);
    // Mouse input at screen coordinates.
    void MouseMoveScreen(POINT p);
    void MouseExit();
    // Keys by virtual-key code; text as the key strokes that type it (with
    // Shift where the layout needs it), other characters as WM_CHAR.
    void KeyDown(int vk);
    void KeyUp(int vk);
    void PressKey(int vk);
    void TypeText(const std::u16string& text);

    // Dispatches what is waiting (no waiting); returns the count of messages.
    int Pump();
    int PumpUntilIdle() { return Pump(); }
    // Pumps until `condition` holds, waiting in real time (at most `bound` in
    // all) for what worker threads post to this thread; false when the bound
    // passes first, or when no worker is left that could still post.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
    // Moves the virtual clock by `ms`, pumping at each due time on the way.
    void Advance(uint64_t ms);

    // The pixels of a top-level window (frame included), null for others.
    const gdi::Bitmap* Pixels(HWND topLevel) const;
    // The colour at client coordinates of any window (CLR_INVALID outside).
    COLORREF PixelAt(HWND hwnd, int x, int y) const;
    bool SavePng(HWND topLevel, const std::string& path) const;

private:
    POINT ToScreen(HWND hwnd, int x, int y) const;
    HeadlessBackend* backend_;
};

} // namespace display
