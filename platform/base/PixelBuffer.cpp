/*
 * Allocates, frees and accesses the pixels of a picture held in one byte vector, setting the sides
 * only once the memory is there, so a failed allocation leaves it empty.
 */
#include "platform/base/PixelBuffer.h"

#include <new>

namespace base {

bool PixelBuffer::Allocate(int32_t width, int32_t height, int64_t maxPixels) {
    Release();
    // Widening first keeps the product of two int32 sides from overflowing before the limit is
    // tested.
    if (width < 1 || height < 1 || static_cast<int64_t>(width) * height > maxPixels) {
        return false;
    }
    try {
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        pixels_ = {};
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void PixelBuffer::Release() {
    pixels_ = {};
    width_ = height_ = 0;
}

// The caller keeps x and y inside the picture.
uint32_t PixelBuffer::Pixel(int32_t x, int32_t y) const {
    const uint8_t* p = pixels_.data() + RowOffset(y) + static_cast<std::size_t>(x) * 4;
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

void PixelBuffer::SetPixel(int32_t x, int32_t y, uint32_t argb) {
    uint8_t* p = pixels_.data() + RowOffset(y) + static_cast<std::size_t>(x) * 4;
    p[0] = static_cast<uint8_t>(argb);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb >> 16);
    p[3] = static_cast<uint8_t>(argb >> 24);
}

} // namespace base
