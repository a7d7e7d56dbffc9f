// Small helpers of the format tests: pictures made in code and readable
// printing of pixels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/formats/FormatImage.h"

namespace pixmora::formats::testing {

// A picture whose pixels come from f(x, y) as 0xAARRGGBB (premultiplied).
template <typename F>
FormatImage MakeImage(int32_t w, int32_t h, F f) {
    FormatImage img;
    img.InitializeDIB(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            img.SetPixel(x, y, f(x, y));
    return img;
}

inline std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// All pixels of a picture as 0xAARRGGBB, top row first.
inline std::vector<uint32_t> PixelsOf(const FormatImage& img) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x)
            out.push_back(img.Pixel(x, y));
    return out;
}

inline void Append16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Append32(std::vector<uint8_t>& v, uint32_t x) {
    Append16(v, x & 0xFFFF);
    Append16(v, x >> 16);
}

} // namespace pixmora::formats::testing
