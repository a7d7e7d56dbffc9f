/*
 * Reads and writes Unicode text on the system clipboard. Each method holds the clipboard through
 * its own local OpenedClipboard and does nothing, or returns empty text, when that did not open.
 */
#include "gridlib/services/ClipboardObject.h"

#include <algorithm>
#include <cstring>

#include "platform/user/User.h"

namespace tavorin {

using user::OpenedClipboard;

void PlatformClipboard::Clear() {
    OpenedClipboard clipboard;
    if (clipboard.IsOpen()) {
        EmptyClipboard();
    }
}

namespace {

// Puts the text on the open clipboard as Unicode text.
void PutText(std::u16string_view text) {
    // One unit more for the closing null: "ab" takes (2 + 1) * 2 = 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* p = GlobalLock(block);
    // A failed allocation ends here too, since locking a null handle gives null.
    if (!p) {
        GlobalFree(block);
        return;
    }
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    std::memset(static_cast<char*>(p) + text.size() * sizeof(char16_t), 0, sizeof(char16_t));
    GlobalUnlock(block);
    // On success the system owns the block, so it is freed only on failure.
    if (!SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
    }
}

} // namespace

void PlatformClipboard::SetText(std::u16string_view text) {
    OpenedClipboard clipboard;
    if (clipboard.IsOpen()) {
        PutText(text);
    }
}

void PlatformClipboard::ReplaceText(std::u16string_view text) {
    OpenedClipboard clipboard;
    if (clipboard.IsOpen()) {
        EmptyClipboard();
        PutText(text);
    }
}

std::u16string PlatformClipboard::GetText() {
    OpenedClipboard clipboard;
    if (!clipboard.IsOpen()) {
        return {};
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* p = static_cast<const char16_t*>(GlobalLock(data));
    if (!p) {
        return {};
    }
    // The block's size bounds the search for the null, so text without one still ends inside the
    // block.
    const std::size_t units = GlobalSize(data) / sizeof(char16_t);
    std::u16string text(p, std::find(p, p + units, u'\0'));
    GlobalUnlock(data);
    return text;
}

} // namespace tavorin
