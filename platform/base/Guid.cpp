#include "platform/base/Guid.h"

#include "platform/base/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/random.h>

namespace base {

std::u16string NewGuidKey() {
    uint8_t bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) {
            return {};
        }
        got += static_cast<std::size_t>(n);
    }
    // The bytes are the GUID in storage order: Data1 (4 bytes), Data2 (2) and
    // Data3 (2) little-endian, then Data4 (8). The key writes them in that order,
    // so the version nibble (the top of Data3) is in byte 7 and the variant in byte 8.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 10xx
    char text[33];
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        std::snprintf(text + 2 * i, 3, "%02X", bytes[i]);
    }
    return Utf8ToUtf16(text);
}

} // namespace base
