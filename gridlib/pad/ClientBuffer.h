// A memory DC the size of a window's client area: the pad frame, the button
// bar and the tab strip draw a whole paint into it and copy it to the window
// at once. The bitmap and the DC are released on every way out of the paint.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace tavorin {

class ClientBuffer {
public:
    ClientBuffer(HWND wnd, HDC target) : target_(target) {
        GetClientRect(wnd, &client_);
        dc_ = CreateCompatibleDC(target);
        bitmap_ = CreateCompatibleBitmap(target, std::max(Width(), 1), std::max(Height(), 1));
        old_ = SelectObject(dc_, bitmap_);
    }
    ~ClientBuffer() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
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
    HBITMAP bitmap_{};
    HGDIOBJ old_{};
};

} // namespace tavorin
