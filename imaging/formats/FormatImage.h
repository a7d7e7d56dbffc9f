// The picture that the format readers fill and the writers take, and the small
// helpers they share.
//
// The readers and writers of BMP, ICO/CUR, GIF, TGA and JPEG work on a plain
// pixel buffer rather than on the image object: 32-bit pixels, blue, green,
// red, alpha with the colours premultiplied by alpha, rows stored top row
// first without padding. The image object keeps its rows bottom-up; the
// formats' algorithms speak of "memory rows" in that order, which `MemRow`
// gives (memory row 0 is the bottom row of the picture). An adapter of the
// image object copies the buffer in or out.
//
// The helpers: the alpha classifier that brings read pixels into the
// premultiplied form and tells their transparency class, the DIB row length,
// the sorted search used for palettes, bounds-checked little-endian reads, and
// whole-file writes that never leave a partial target behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/PixTypes.h"

namespace pixmora::formats {

// The transparency class (`AlphaTypeEnum`) and source kind (`eImageFormat`)
// are the image object's own enumerations.
using pixmora::AlphaTypeEnum;
using pixmora::eImageFormat;

// The largest picture a reader makes (pixels); larger ones fail to load like
// any picture whose memory cannot be had.
inline constexpr int64_t kMaxPixels = int64_t{1} << 26;

class FormatImage {
public:
    // Zeroed (transparent black) pixels; false, and empty, when a side is
    // below 1 or the picture is larger than kMaxPixels.
    bool InitializeDIB(int32_t width, int32_t height);
    void DestroyDIB();
    bool HasDIB() const { return width_ > 0; }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Row y counted from the top, 4 × Width bytes.
    uint8_t* TopRow(int32_t y) { return pixels_.data() + RowOffset(y); }
    const uint8_t* TopRow(int32_t y) const { return pixels_.data() + RowOffset(y); }
    // Memory row r of a bottom-up DIB (0 = bottom row of the picture).
    uint8_t* MemRow(int32_t r) { return TopRow(height_ - 1 - r); }
    const uint8_t* MemRow(int32_t r) const { return TopRow(height_ - 1 - r); }
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The pixel at column x of row y (from the top) as 0xAARRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t argb);

    AlphaTypeEnum Alpha() const { return alpha_; }
    void SetAlpha(AlphaTypeEnum alpha) { alpha_ = alpha; }
    eImageFormat ImageType() const { return imageType_; }
    void SetImageType(eImageFormat type) { imageType_ = type; }

private:
    std::size_t RowOffset(int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
    AlphaTypeEnum alpha_ = AlphaTypeEnum::AlphaNone;
    eImageFormat imageType_ = eImageFormat::imgNone;
};

// Classifies the alpha channel of all pixels, scanned in memory-row order
// (bottom row first), and gives the alpha class and image type: imgBitmap
// (all alpha 0 or all 255, AlphaNone), imgBmpPARGB (already premultiplied) or
// imgBmpARGB (straight alpha). With `premultiply` the pixels are brought into
// the premultiplied form (alpha 255 everywhere for imgBitmap). An image type
// of imgError passed in skips the scan: the pixels count as having no alpha.
void ClassifyAlpha(FormatImage& image, bool premultiply, AlphaTypeEnum& alphaClass, eImageFormat& imageType);
// The same classification without changing the pixels.
void ClassifyAlpha(const FormatImage& image, AlphaTypeEnum& alphaClass, eImageFormat& imageType);

// Bytes of one DIB row of `width` pixels at `bits` bits per pixel, padded to
// a multiple of 4.
int64_t AlignedScanWidth(int32_t bits, int64_t width);

// Binary search in `count` ascending values held at positions 1 .. count
// (`list[0]` is position 1). The position of `value`, or with `isNew` the
// position at which it would be inserted.
int32_t FindSortedLong(std::span<const int32_t> list, int32_t value, int32_t count, bool& isNew);

// Rounds to the nearest integer, halves to the even neighbour.
int64_t NearestEven(double value);

// True when `length` bytes from `offset` lie inside `data` (no overflow).
inline bool Fits(std::span<const uint8_t> data, uint64_t offset, uint64_t length) {
    return offset <= data.size() && length <= data.size() - offset;
}
// Little-endian reads; the caller has checked the bounds with Fits.
inline uint16_t Le16(std::span<const uint8_t> d, std::size_t o) {
    return static_cast<uint16_t>(d[o] | (d[o + 1] << 8));
}
inline uint32_t Le32(std::span<const uint8_t> d, std::size_t o) {
    return static_cast<uint32_t>(d[o]) | (static_cast<uint32_t>(d[o + 1]) << 8) |
           (static_cast<uint32_t>(d[o + 2]) << 16) | (static_cast<uint32_t>(d[o + 3]) << 24);
}
inline uint32_t Be32(std::span<const uint8_t> d, std::size_t o) {
    return (static_cast<uint32_t>(d[o]) << 24) | (static_cast<uint32_t>(d[o + 1]) << 16) |
           (static_cast<uint32_t>(d[o + 2]) << 8) | static_cast<uint32_t>(d[o + 3]);
}
inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// The span of a caller's array from `start`, `length` bytes long; empty when
// the range lies outside the array.
std::span<const uint8_t> StreamView(std::span<const uint8_t> bytes, int64_t start, int64_t length);

// Writes the whole file: the bytes go to a temporary file beside the target
// that replaces it only when complete, so a failure keeps the old file.
bool WriteWholeFile(const std::u16string& fileName, std::span<const uint8_t> bytes);

} // namespace pixmora::formats
