// The image library's own inflate decoder on arbitrary streams, checked
// against zlib: a stream zlib decodes within the expected size is decoded by
// the own inflate too, to the same bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "imaging/codecs/Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes give the expected size (up to 64 KiB x 4).
    const std::size_t expected = (std::size_t{data[0]} | std::size_t{data[1]} << 8) * 4;
    const uint8_t* stream = data + 2;
    const std::size_t length = size - 2;
    std::vector<uint8_t> own(expected, 0);
    const bool ownOk =
        pixmora::codecs::InflateZlib(own, {stream, length}, static_cast<int32_t>(expected), false);
    std::vector<uint8_t> ref(expected, 0);
    uLongf produced = expected;
    const bool zlibOk = uncompress(ref.data(), &produced, stream, length) == Z_OK;
    // zlib checks the whole stream (its Adler-32 too): what it takes, the own
    // inflate takes, to the same bytes.
    fuzzsupport::Require(!zlibOk || ownOk, "a stream zlib decodes is decoded by the own inflate");
    fuzzsupport::Require(!zlibOk || own == ref, "the own inflate gives what zlib gives");
    // The Deflate64 switch takes the same streams without harm.
    pixmora::codecs::InflateZlib(own, {stream, length}, static_cast<int32_t>(expected), true);
    return 0;
}
