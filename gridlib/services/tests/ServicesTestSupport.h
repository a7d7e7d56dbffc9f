// Shared pieces of the services tests: windows on the headless display, a
// 32-bit memory surface to draw on and probe, and running a check on a thread
// of its own, whose per-thread library state starts unset.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace tavorin::testing {

// Windows of a plain class ("TavorinServicesTest") that answer everything with
// the default procedure.
class WindowTest : public ::testing::Test {
protected:
    HWND TopWindow(int x, int y, int width, int height);
    HWND ChildWindow(HWND parent, int x, int y, int width, int height);
    display::Headless headless;
};

// A memory DC with a white 32-bit bitmap selected.
class Surface {
public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC Dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

// Runs `check` on a new thread and waits for it.
void OnFreshThread(const std::function<void()>& check);

} // namespace tavorin::testing
