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
    // Storage order: Data1 (4 bytes), Data2 (2), Data3 (2) little-endian, then Data4 (8).
    uint32_t data1 = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    uint16_t data2 = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
    uint16_t data3 = static_cast<uint16_t>(bytes[6] | (bytes[7] << 8));
    data3 = static_cast<uint16_t>((data3 & 0x0FFF) | 0x4000);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 10xx
    char text[33];
    std::snprintf(text, sizeof text, "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", data1, data2, data3,
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return Utf8ToUtf16(text);
}

} // namespace base
