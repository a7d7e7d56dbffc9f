/*
 * Turns a premultiplied pixel back into straight colour, rounding and capping at 255; a channel of
 * 64 at alpha 128 becomes 128.
 */
#include "platform/gdi/Color.h"

namespace gdi {

Color Unpremultiply(Pixel p) {
    uint8_t a = PixelA(p);
    if (a == 0) {
        return {0, 0, 0, 0};
    }
    if (a == 255) {
        return {PixelR(p), PixelG(p), PixelB(p), 255};
    }
    auto un = [a](uint8_t c) {
        uint32_t v = (static_cast<uint32_t>(c) * 255 + a / 2) / a;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    };
    return {un(PixelR(p)), un(PixelG(p)), un(PixelB(p)), a};
}

} // namespace gdi
