// The Paeth predictor of PNG row filter type 4, one for the reader and the
// writer: of the left (a), above (b) and upper-left (c) bytes, the one nearest
// to a + b - c, ties going to a, then to b.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace pixmora::codecs {

inline uint8_t PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);         // |p - a|
    const int pb = std::abs(a - c);         // |p - b|
    const int pc = std::abs(a + b - 2 * c); // |p - c|
    const int bc = pb <= pc ? b : c;
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

} // namespace pixmora::codecs
