/*
 * Widens each UTF-8 byte to one UTF-16 unit and narrows it back; U+00E9, for instance, is stored
 * as the two units 0x00C3 and 0x00A9.
 */
#include "unictls/BagText.h"

#include "platform/base/Text.h"

namespace lintavo {

std::u16string StrToUtf8(std::u16string_view text) {
    const std::string bytes = base::Utf16ToUtf8(text);
    std::u16string stored;
    stored.reserve(bytes.size());
    for (char b : bytes) {
        // Without the unsigned step, a signed char would turn 0xC3 into 0xFFC3.
        stored.push_back(static_cast<char16_t>(static_cast<unsigned char>(b)));
    }
    return stored;
}

std::u16string Utf8ToStr(std::u16string_view stored) {
    std::string bytes;
    bytes.reserve(stored.size());
    for (char16_t unit : stored) {
        if (unit > 0xFF) {
            return {};
        }
        bytes.push_back(static_cast<char>(unit));
    }
    return base::Utf8ToUtf16(bytes);
}

} // namespace lintavo
