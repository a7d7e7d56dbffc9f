#include "platform/base/Guid.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <sys/random.h>

namespace base {

namespace {

// Keys are made in runs (an import makes thousands): each thread takes its
// random bytes from its own pool, refilled from the kernel's generator when
// used up, so one system call serves many keys.
constexpr std::size_t PoolBytes = 4096;

// A forked child must not hand out the bytes its parent still holds: the
// generation moves on in the child and every pool from before is dropped.
std::atomic<unsigned> forkGeneration{0};

void NewGeneration() { forkGeneration.fetch_add(1, std::memory_order_relaxed); }

struct RandomPool {
    uint8_t bytes[PoolBytes];
    std::size_t used = PoolBytes;
    unsigned generation = 0;

    // False when the kernel gives no random bytes; the pool is then left empty.
    bool Take(uint8_t* out, std::size_t count) {
        const unsigned now = forkGeneration.load(std::memory_order_relaxed);
        if (generation != now) {
            generation = now;
            used = PoolBytes;
        }
        if (PoolBytes - used < count) {
            std::size_t got = 0;
            while (got < PoolBytes) {
                ssize_t n = getrandom(bytes + got, PoolBytes - got, 0);
                if (n <= 0) {
                    used = PoolBytes;
                    return false;
                }
                got += static_cast<std::size_t>(n);
            }
            used = 0;
        }
        std::memcpy(out, bytes + used, count);
        // Bytes handed out are not kept.
        std::memset(bytes + used, 0, count);
        used += count;
        return true;
    }
};

RandomPool& ThreadPool() {
    static const int registered = pthread_atfork(nullptr, nullptr, NewGeneration);
    (void)registered;
    thread_local RandomPool pool;
    return pool;
}

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

} // namespace

std::u16string NewGuidKey() {
    uint8_t bytes[16];
    if (!ThreadPool().Take(bytes, sizeof bytes)) {
        return {};
    }
    // The bytes are the GUID in storage order: Data1 (4 bytes), Data2 (2) and
    // Data3 (2) little-endian, then Data4 (8). The key writes them in that order,
    // so the version nibble (the top of Data3) is in byte 7 and the variant in byte 8.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 10xx
    std::u16string text(2 * sizeof bytes, u'0');
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        text[2 * i] = HexDigits[bytes[i] >> 4];
        text[2 * i + 1] = HexDigits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace base
