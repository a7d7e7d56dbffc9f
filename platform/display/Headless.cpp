/*
 * Drives windows without a screen: it injects input into the window manager, runs the message loop
 * and moves a virtual clock. The input methods do not dispatch messages themselves, so a Pump or
 * Advance has to follow before their effect is looked at. Results are read from the backing bitmap
 * of a top-level window. The window manager is one for the whole program, so use one Headless at a
 * time.
 */
#include "platform/display/Headless.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngDump.h"
#include "platform/user/CrossThread.h"

namespace display {

using user::WindowManager;

Headless::Headless(gdi::Size screen) {
    auto backend = std::make_unique<HeadlessBackend>(screen);
    // Taken before the move below gives the backend to the window manager; the pointer is good
    // until the next Reset.
    backend_ = backend.get();
    WindowManager::Reset(std::move(backend));
}

Headless::~Headless() {
    WindowManager::Reset();
}

POINT Headless::ToScreen(HWND hwnd, int x, int y) const {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void Headless::MouseMove(HWND hwnd, int x, int y) {
    WindowManager::Instance().InjectMouseMove(ToScreen(hwnd, x, y));
}

void Headless::MouseDown(HWND hwnd, int x, int y, user::MouseButton button) {
    POINT p = ToScreen(hwnd, x, y);
    WindowManager::Instance().InjectMouseMove(p);
    WindowManager::Instance().InjectMouseButton(button, true, p);
}

// Sends no move first, unlike MouseDown: to end a drag elsewhere, call MouseMove before it.
void Headless::MouseUp(HWND hwnd, int x, int y, user::MouseButton button) {
    POINT p = ToScreen(hwnd, x, y);
    WindowManager::Instance().InjectMouseButton(button, false, p);
}

void Headless::Click(HWND hwnd, int x, int y, user::MouseButton button) {
    MouseDown(hwnd, x, y, button);
    MouseUp(hwnd, x, y, button);
}

void Headless::Wheel(HWND hwnd, int x, int y, int delta) {
    WindowManager::Instance().InjectMouseWheel(delta, ToScreen(hwnd, x, y));
}

void Headless::MouseMoveScreen(POINT p) {
    WindowManager::Instance().InjectMouseMove(p);
}
void Headless::MouseExit() {
    WindowManager::Instance().InjectMouseExit();
}

void Headless::KeyDown(int vk) {
    WindowManager::Instance().InjectKey(vk, 0, true);
}
void Headless::KeyUp(int vk) {
    WindowManager::Instance().InjectKey(vk, 0, false);
}
void Headless::PressKey(int vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void Headless::TypeText(const std::u16string& text) {
    for (char16_t c : text) {
        SHORT scan = VkKeyScanW(c);
        // -1 means that no key types the character, and 0x600 covers the Ctrl and Alt bits; both
        // kinds go in as characters without key strokes.
        if (scan == -1 || (scan & 0x600)) {
            WindowManager::Instance().InjectChar(c);
            continue;
        }
        // The low byte is the key and 0x100 the Shift bit: on a US layout "A" gives 0x141, so
        // Shift is held around key 0x41.
        bool shift = (scan & 0x100) != 0;
        if (shift) {
            KeyDown(VK_SHIFT);
        }
        PressKey(scan & 0xFF);
        if (shift) {
            KeyUp(VK_SHIFT);
        }
    }
}

int Headless::Pump() {
    int count = 0;
    MSG m;
    while (PeekMessageW(&m, HWND{}, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // The peek has removed WM_QUIT from the queue; posting it again with its exit code
            // leaves it for an outer loop to find. It is not counted.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
        ++count;
    }
    return count;
}

bool Headless::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + bound;
    for (;;) {
        Pump();
        if (condition()) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (now >= end) {
            return false;
        }
        // With no outside work running and nothing posted, waiting longer cannot help. The last
        // Pump and test catch what arrived since the Pump at the top of the loop.
        if (user::OutsideWorkCount() == 0 && !user::WaitForPostedWork(0)) {
            Pump(); // nothing more can come
            return condition();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // Waits at most 100 ms at a time, so the condition is looked at again even when nothing is
        // posted.
        user::WaitForPostedWork(static_cast<uint64_t>(std::min<int64_t>(left, 100)));
    }
}

void Headless::Advance(uint64_t ms) {
    // With the clock at 1000 and ms at 250 the target is 1250. A timer repeating every 100 fires
    // at 1100 and 1200; the next one, at 1300, lies past the target, so the clock moves the last
    // 50 and the loop ends.
    uint64_t target = backend_->Now() + ms;
    // What waits already may start or stop timers, so it is delivered before the next due time is
    // sought.
    Pump();
    for (;;) {
        // Timers, hover and the caret's blinks, each at its own time.
        WindowManager& wm = WindowManager::Instance();
        std::optional<uint64_t> due = wm.NextDueIn();
        if (auto blink = wm.NextBlinkIn()) {
            due = due ? std::min(*due, *blink) : *blink;
        }
        uint64_t now = backend_->Now();
        if (!due || now + *due > target) {
            backend_->AdvanceClock(target - now);
            Pump();
            return;
        }
        backend_->AdvanceClock(*due ? *due : 0);
        if (Pump() == 0 && *due == 0) {
            // Nothing fired at this instant: step on so that the loop ends.
            if (backend_->Now() >= target) {
                return;
            }
            backend_->AdvanceClock(1);
        }
    }
}

const gdi::Bitmap* Headless::Pixels(HWND topLevel) const {
    HBITMAP b = WindowManager::Instance().BackingBitmap(topLevel);
    return b ? gdi::BitmapFromHandle(b) : nullptr;
}

// The bitmap belongs to the top-level window, frame included, so the point goes to screen
// coordinates and then relative to that window's corner. With the window at (100, 100), screen
// point (110, 130) reads pixel (10, 30).
COLORREF Headless::PixelAt(HWND hwnd, int x, int y) const {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    const gdi::Bitmap* pixels = Pixels(top);
    if (!pixels) {
        return CLR_INVALID;
    }
    POINT p = ToScreen(hwnd, x, y);
    RECT r;
    GetWindowRect(top, &r);
    int px = p.x - r.left, py = p.y - r.top;
    if (px < 0 || py < 0 || px >= pixels->Width() || py >= pixels->Height()) {
        return CLR_INVALID;
    }
    return gdi::ColorRefFromPixel(pixels->GetPixel(px, py));
}

// False both when the window has no backing bitmap and when writing fails.
bool Headless::SavePng(HWND topLevel, const std::string& path) const {
    const gdi::Bitmap* pixels = Pixels(topLevel);
    return pixels && gdi::WritePng(*pixels, path, gdi::PngAlpha::Opaque);
}

} // namespace display
