// The window-frame service: a shaded frame drawn around a window that has no
// frame of its own (the about window and the splash).
//
// Register puts a frame of `size` pixels around the window, shifted by
// (offsetX, offsetY): a band in `color` at `opacity` per cent where it meets
// the window, fading outwards over its width (style 1; style 0 keeps the
// colour across the band). The frame is a window of its own beside the
// registered one, which it follows as it moves, resizes, shows and hides; it
// never takes the mouse or the activation. Unregister, or the window's end,
// takes it away. The service option is kept for the callers that set it.
#pragma once

#include <cstdint>

#include "platform/user/User.h"

namespace cmdbars {

class FrameService {
public:
    void Register(HWND hwnd, COLORREF color, int32_t size, int32_t style, int32_t offsetX, int32_t offsetY,
                  int32_t opacity);
    void Unregister(HWND hwnd);
    bool IsRegistered(HWND hwnd) const;
    // The frame window drawn for a registered window (null when there is none).
    HWND FrameWindow(HWND hwnd) const;

    int32_t Option() const { return option_; }
    void SetOption(int32_t option) { option_ = option; }

private:
    int32_t option_ = 0;
};

// The service of the thread.
FrameService& WindowFrames();

} // namespace cmdbars
