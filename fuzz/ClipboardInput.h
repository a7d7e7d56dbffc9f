// The clipboard targets' input: the bytes as a global memory block, put on the
// clipboard of a headless window manager made for the input (a small screen
// keeps that quick), so that nothing of one input reaches the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/display/Headless.h"
#include "platform/user/User.h"

namespace fuzzsupport {

// The window manager of one input.
class InputDesktop {
public:
    InputDesktop() : headless_(gdi::Size{64, 48}) {}

private:
    display::Headless headless_;
};

// A new global block holding the bytes (null for no bytes); the caller frees
// it or gives it to the clipboard.
inline HGLOBAL BlockOf(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return HGLOBAL{};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    Require(static_cast<bool>(block), "a global block can be had");
    void* p = GlobalLock(block);
    Require(p != nullptr, "a new global block locks");
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Replaces the clipboard's contents with the bytes in one format.
inline void PutOnClipboard(UINT format, std::span<const uint8_t> bytes) {
    Require(OpenClipboard(HWND{}) != FALSE, "the clipboard opens");
    EmptyClipboard();
    if (HGLOBAL block = BlockOf(bytes))
        Require(static_cast<bool>(SetClipboardData(format, block)), "the clipboard takes the block");
    CloseClipboard();
}

// True when nobody holds the clipboard open.
inline bool ClipboardClosed() {
    if (!OpenClipboard(HWND{}))
        return false;
    CloseClipboard();
    return true;
}

} // namespace fuzzsupport
