// PNG files made in memory for the tests of the readers that take them (icon
// entries, pictures): libpng's simplified writer over straight BGRA pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A PNG of w × h pixels from 4 × w × h bytes of straight blue, green, red,
// alpha, rows top first; empty when libpng refuses.
std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& bgra);

} // namespace testsupport
