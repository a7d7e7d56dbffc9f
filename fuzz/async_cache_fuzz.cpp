// The cache file of the container's asynchronous reads on arbitrary bytes:
// an entry gives bytes only for the address it holds, exactly the bytes after
// its header, and an entry made of any bytes reads back as them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/container/AsyncRead.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> file(data, size);
    constexpr std::string_view address = "http://127.0.0.1:8080/picture.gif";
    if (std::optional<std::vector<uint8_t>> bytes = container::ReadCacheEntry(file, address)) {
        const std::size_t header = 4 + address.size();
        Require(size >= header && std::equal(address.begin(), address.end(), data + 4),
                "an entry answers for its own address only");
        Require(bytes->size() == size - header && std::equal(bytes->begin(), bytes->end(), data + header),
                "an entry gives the bytes after its header");
    }
    const std::vector<uint8_t> entry = container::MakeCacheEntry(address, file);
    Require(container::ReadCacheEntry(entry, address) == std::vector<uint8_t>(data, data + size),
            "an entry reads back as the bytes it was made of");
    return 0;
}
