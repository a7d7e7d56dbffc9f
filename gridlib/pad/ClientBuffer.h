// A memory DC the size of a window's client area: the pad frame, the button
// bar and the tab strip draw a whole paint into it and copy it to the window
// at once. The bitmap and the DC are released on every way out of the paint.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/user/User.h"

namespace tavorin {

class ClientBuffer {
public:
    ClientBuffer(HWND wnd, HDC target) : target_(target) {
        GetClientRect(wnd, &client_);
        dc_ = CreateCompatibleDC(target);
        bitmap_.emplace(dc_, CreateCompatibleBitmap(target, std::max(Width(), 1), std::max(Height(), 1)));
    }
    ~ClientBuffer() {
        bitmap_.reset();
        DeleteDC(dc_);
    }
    ClientBuffer(const ClientBuffer&) = delete;
    ClientBuffer& operator=(const ClientBuffer&) = delete;

    HDC dc() const { return dc_; }
    const RECT& client() const { return client_; }
    int32_t Width() const { return client_.right - client_.left; }
    int32_t Height() const { return client_.bottom - client_.top; }
    // Copies the whole buffer onto the window's client area.
    void Present() const { BitBlt(target_, client_.left, client_.top, Width(), Height(), dc_, 0, 0, SRCCOPY); }

private:
    HDC target_{};
    RECT client_{};
    HDC dc_{};
    std::optional<gdi::SelectedObject> bitmap_;
};

} // namespace tavorin
