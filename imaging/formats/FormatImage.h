// The picture that the format readers fill and the writers take, and the small
// helpers they share.
//
// The readers and writers of BMP, ICO/CUR, GIF, TGA and JPEG work on a plain
// pixel buffer (base::PixelBuffer) rather than on the image object: 32-bit pixels, blue, green,
// red, alpha with the colours premultiplied by alpha, rows stored top row
// first without padding. The image object keeps its rows bottom-up; the
// formats' algorithms speak of "memory rows" in that order, which `MemRow`
// gives (memory row 0 is the bottom row of the picture). An adapter of the
// image object copies the buffer in or out.
//
// The helpers: the alpha classifier that brings read pixels into the
// premultiplied form and tells their transparency class, the sorted search
// used for palettes, little-endian writes, and whole-file writes that never
// leave a partial target behind. Reads of the files go through
// base::ByteReader; row lengths are base::DibStride.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/formats/PixTypes.h"
#include "platform/base/ByteReader.h"
#include "platform/base/PixelBuffer.h"

namespace pixmora::formats {

// The transparency class (`AlphaTypeEnum`) and source kind (`eImageFormat`)
// are the image object's own enumerations.
using pixmora::AlphaTypeEnum;
using pixmora::eImageFormat;

class FormatImage {
public:
    // Zeroed (transparent black) pixels; false, and empty, when a side is
    // below 1 or the picture is larger than base::MaxPixels.
    bool InitializeDIB(int32_t width, int32_t height) { return pixels_.Allocate(width, height); }
    void DestroyDIB() { pixels_.Release(); }
    bool HasDIB() const { return pixels_.HasPixels(); }

    int32_t Width() const { return pixels_.Width(); }
    int32_t Height() const { return pixels_.Height(); }
    // Row y counted from the top, 4 × Width bytes.
    uint8_t* TopRow(int32_t y) { return pixels_.TopRow(y); }
    const uint8_t* TopRow(int32_t y) const { return pixels_.TopRow(y); }
    // Memory row r of a bottom-up DIB (0 = bottom row of the picture).
    uint8_t* MemRow(int32_t r) { return TopRow(Height() - 1 - r); }
    const uint8_t* MemRow(int32_t r) const { return TopRow(Height() - 1 - r); }
    std::vector<uint8_t>& Pixels() { return pixels_.Pixels(); }
    const std::vector<uint8_t>& Pixels() const { return pixels_.Pixels(); }
    // The pixel at column x of row y (from the top) as 0xAARRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels_.Pixel(x, y); }
    void SetPixel(int32_t x, int32_t y, uint32_t argb) { pixels_.SetPixel(x, y, argb); }

    AlphaTypeEnum Alpha() const { return alpha_; }
    void SetAlpha(AlphaTypeEnum alpha) { alpha_ = alpha; }
    eImageFormat ImageType() const { return imageType_; }
    void SetImageType(eImageFormat type) { imageType_ = type; }

private:
    base::PixelBuffer pixels_;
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

// Binary search in `count` ascending values held at positions 1 .. count
// (`list[0]` is position 1). The position of `value`, or with `isNew` the
// position at which it would be inserted.
int32_t FindSortedLong(std::span<const int32_t> list, int32_t value, int32_t count, bool& isNew);

// Rounds to the nearest integer, halves to the even neighbour.
int64_t NearestEven(double value);

// The bounded reader of a file's bytes: In(file).U32At(10) refuses to read
// outside `file` (base::RefusedInput, Truncated).
inline base::ByteReader In(std::span<const uint8_t> bytes) {
    return base::ByteReader(bytes);
}

// Little-endian writes.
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
