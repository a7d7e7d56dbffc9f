// Colours: COLORREF for callers, a straight-alpha colour, and the stored pixel.
//
// Bitmaps store 32-bit premultiplied BGRA: bytes B, G, R, A in memory, which a
// little-endian 32-bit read sees as 0xAARRGGBB, and every colour channel is at
// most the alpha. GDI-style drawing (pens, brushes, text, raster operations)
// treats the target as opaque colour and writes alpha 255 where it sets a
// colour; compositing (AlphaBlend) keeps premultiplied values throughout.
#pragma once

#include <cstdint>

#include "platform/gdi/WinTypes.h"

namespace gdi {

// A colour with straight (not premultiplied) alpha, for callers.
struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend constexpr bool operator==(Color, Color) = default;
};

// One stored pixel, premultiplied, 0xAARRGGBB.
using Pixel = uint32_t;

constexpr uint8_t PixelA(Pixel p) {
    return static_cast<uint8_t>(p >> 24);
}
constexpr uint8_t PixelR(Pixel p) {
    return static_cast<uint8_t>(p >> 16);
}
constexpr uint8_t PixelG(Pixel p) {
    return static_cast<uint8_t>(p >> 8);
}
constexpr uint8_t PixelB(Pixel p) {
    return static_cast<uint8_t>(p);
}
constexpr Pixel MakePixel(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (static_cast<Pixel>(a) << 24) | (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | b;
}
// x * a / 255 rounded, exact for every byte pair.
constexpr uint8_t MulDiv255(uint32_t x, uint32_t a) {
    uint32_t t = x * a + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

constexpr Pixel Premultiply(Color c) {
    return MakePixel(c.a, MulDiv255(c.r, c.a), MulDiv255(c.g, c.a), MulDiv255(c.b, c.a));
}
// Back to straight alpha (rounded); a zero alpha gives transparent black.
Color Unpremultiply(Pixel p);

// The image library's pixels are premultiplied with the remainder dropped,
// and given back straight the same way; these two are its arithmetic.
// x * a / 255 truncated, without a division, exact for every byte pair.
constexpr uint8_t MulDiv255Truncated(uint32_t x, uint32_t a) {
    const uint32_t t = x * a;
    return static_cast<uint8_t>((t + 1 + (t >> 8)) >> 8);
}
// c * 255 / a truncated and at most 255, for an alpha a above 0.
constexpr uint8_t UnpremultiplyTruncated(uint32_t c, uint32_t a) {
    const uint32_t v = c * 255 / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// COLORREF (0x00BBGGRR) to an opaque pixel and back (alpha dropped).
constexpr Pixel PixelFromColorRef(COLORREF c) {
    return MakePixel(255, static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                     static_cast<uint8_t>(c >> 16));
}
constexpr COLORREF ColorRefFromPixel(Pixel p) {
    return static_cast<COLORREF>(PixelR(p)) | (static_cast<COLORREF>(PixelG(p)) << 8) |
           (static_cast<COLORREF>(PixelB(p)) << 16);
}

} // namespace gdi

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>(c >> 16);
}
