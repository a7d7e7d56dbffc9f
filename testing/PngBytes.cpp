/*
 * Encodes a pixel buffer as a PNG in memory with two libpng calls, one to learn the size and one
 * to write.
 */
#include "testing/PngBytes.h"

#include <png.h>

namespace testsupport {

std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& bgra) {
    // The factors are widened first so that the product is not formed in int.
    if (w < 1 || h < 1 || bgra.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bgra.data(), w * 4, nullptr)) {
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bgra.data(), w * 4, nullptr)) {
        return {};
    }
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    out.resize(size);
    return out;
}

} // namespace testsupport
