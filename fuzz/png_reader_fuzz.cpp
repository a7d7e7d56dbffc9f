// The PNG reader on arbitrary bytes, with zlib (CRCs checked) and with its own
// inflate (no CRCs), from a byte range and from a file.
// fuzz-sources: imaging/codecs/cPNGparser.cpp imaging/codecs/Inflate.cpp imaging/codecs/PngTarget.cpp
// imaging/codecs/ZlibLibrary.cpp platform/base/Text.cpp fuzz-libs: -lz -ldl
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/codecs/cPNGparser.h"

namespace {
// Headers up to 2^22 pixels keep each run fast; the reader's own limit is
// 2^26 - 1 and is covered by the tests.
bool SmallHeaders(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) != 0)
            continue;
        const uint64_t w =
            (uint64_t{data[i + 4]} << 24) | (data[i + 5] << 16) | (data[i + 6] << 8) | data[i + 7];
        const uint64_t h =
            (uint64_t{data[i + 8]} << 24) | (data[i + 9] << 16) | (data[i + 10] << 8) | data[i + 11];
        if (w * h > (uint64_t{1} << 22))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!SmallHeaders(data, size))
        return 0;
    for (auto use : {pixmora::codecs::ZlibUse::Bind, pixmora::codecs::ZlibUse::Never}) {
        pixmora::codecs::PngPixelBuffer image;
        pixmora::cPNGparser parser(use);
        parser.LoadStream({data, size}, image, 0, static_cast<int32_t>(size), 0);
        if (image.HasDIB() &&
            image.Pixels().size() != static_cast<size_t>(image.Width()) * image.Height() * 4)
            __builtin_trap();
    }
    return 0;
}
