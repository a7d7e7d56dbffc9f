// A file's bytes inside a larger array, for the tests of readers that read a
// stream from an offset of a bigger buffer (a resource, a clipboard block):
// `before` bytes of one fill, the file, then `after` bytes of another.
//
// Built at its final size and filled with memset and memcpy: g++ 12 at -O2
// and above takes a freshly filled vector grown by insert for an overrun
// (-Warray-bounds), and std::copy into it for a negative length
// (-Wstringop-overflow), false alarms that would break the optimised build
// with warnings as errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> BytesInside(const std::vector<uint8_t>& file, std::size_t before, uint8_t fillBefore,
                                        std::size_t after, uint8_t fillAfter) {
    std::vector<uint8_t> out(before + file.size() + after, fillAfter);
    std::memset(out.data(), fillBefore, before);
    if (!file.empty())
        std::memcpy(out.data() + before, file.data(), file.size());
    return out;
}

} // namespace testsupport
