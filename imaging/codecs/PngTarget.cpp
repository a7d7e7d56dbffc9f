#include "imaging/codecs/PngTarget.h"

#include <new>

namespace pixmora::codecs {

bool PngPixelBuffer::InitializeDIB(int32_t Width, int32_t Height) {
    DestroyDIB();
    if (Width < 1 || Height < 1)
        return false;
    try {
        pixels_.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = Width;
    height_ = Height;
    return true;
}

void PngPixelBuffer::DestroyDIB() {
    pixels_ = {};
    width_ = height_ = 0;
    alpha_ = AlphaTypeEnum::AlphaNone;
    isPng_ = false;
}

uint8_t* PngPixelBuffer::TopRow(int32_t y) {
    if (y < 0 || y >= height_)
        return nullptr;
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
}

uint32_t PngPixelBuffer::Pixel(int32_t x, int32_t y) const {
    const uint8_t* p =
        pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

} // namespace pixmora::codecs
