// Pixel memory shared by the readers and writers of pictures.
//
// `DibStride` is the one rule for the length of a device-independent bitmap
// row (bits per pixel times width, padded to 4 bytes). `PixelBuffer` is the
// plain picture the readers fill before anything else sees it: 32-bit pixels,
// blue, green, red, alpha, rows top row first without padding, at most
// MaxPixels pixels. `RowOrder` and `AlphaTypeEnum` are the enumerations that
// the pixel layers and the image library share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace base {

// Rows stored top row first, or bottom row first as DIBs are by default.
enum class RowOrder { TopDown, BottomUp };

// Transparency class of the pixels: none, only fully transparent or opaque
// pixels, or partial transparency.
enum class AlphaTypeEnum : int32_t { AlphaNone = 0, AlphaSimple = 1, AlphaComplex = 2 };

// Bytes of one DIB row of `width` pixels at `bitsPerPixel` bits, padded to a
// multiple of 4; 0 for a negative width or depth. Exact for every int32
// width and depth up to 64 bits.
constexpr int64_t DibStride(int64_t width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) {
        return 0;
    }
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The largest picture a reader makes (pixels, 256 MB of 32-bit pixels); a
// larger one fails to load like any picture whose memory cannot be had.
inline constexpr int64_t MaxPixels = int64_t{1} << 26;

class PixelBuffer {
public:
    // Zeroed (transparent black) pixels. False, and empty, when a side is
    // below 1, the picture has more than `maxPixels` pixels or the memory
    // cannot be had.
    bool Allocate(int32_t width, int32_t height, int64_t maxPixels = MaxPixels);
    void Release();
    bool HasPixels() const { return width_ > 0; }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Row y counted from the top, 4 × Width bytes; nullptr outside the picture.
    uint8_t* TopRow(int32_t y) { return y >= 0 && y < height_ ? pixels_.data() + RowOffset(y) : nullptr; }
    const uint8_t* TopRow(int32_t y) const {
        return y >= 0 && y < height_ ? pixels_.data() + RowOffset(y) : nullptr;
    }
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The pixel at column x of row y (from the top) as 0xAARRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t argb);

private:
    std::size_t RowOffset(int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace base
