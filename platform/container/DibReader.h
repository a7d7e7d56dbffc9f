// Reading the device-independent bitmap inside BMP files and icon images.
//
// A DIB is a header (core, info or a later version), optional bit-field
// masks, a colour table and pixel rows. BMP files and icon images share this
// reader; each checks the fields the way its own format needs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/PixelBuffer.h"
#include "platform/container/Checked.h"
#include "platform/container/PictureDecoders.h"

namespace container::detail {

inline constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6;

struct DibHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // rows (always > 0)
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = BiRgb;
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha for bit fields
    std::vector<uint32_t> palette;   // 0x00RRGGBB
    std::size_t end = 0;             // offset after header, masks and colour table
};

// Parses the header at the start of `dib`. `rowsDivisor` is 2 for icon
// images, whose height counts the XOR and AND rows together.
DibHeader ReadDibHeader(std::span<const uint8_t> dib, int rowsDivisor, const LoaderLimits& limits);

// Decodes uncompressed or bit-field rows starting at `pixels` into a bitmap:
// indexed depths stay indexed, 24 bits stay 24, 32 bits without bit fields
// stay 32 (bytes as stored), 16 bits and bit fields become 24 bits.
std::unique_ptr<gdi::Bitmap> DecodeDibRows(const DibHeader& h, std::span<const uint8_t> pixels);

} // namespace container::detail
