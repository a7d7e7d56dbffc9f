// Pixel storage of bitmaps and DIB sections.
//
// A Bitmap holds rows of 1, 4, 8, 24 or 32 bits per pixel, top-down or
// bottom-up, with a colour table for the indexed formats. 32-bit pixels are
// premultiplied BGRA (see Color.h). Rows of the formats below 32 bits are
// padded to 4 bytes as DIBs are; 32-bit rows are exactly 4 × width bytes, so a
// bottom-up 32-bit bitmap keeps pixel (x, y) at byte (x + (H − y − 1) × W) × 4.
// The pixels are owned, or borrowed from a caller who keeps them alive for the
// bitmap's whole life (a window's backing store, a buffer of another layer).
//
// Sizes are checked: a zero or negative size, a bit depth outside the list, or
// more than MaxBitmapBytes of pixels is refused (Create returns nullptr); the
// sides themselves are not limited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/PixelBuffer.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Geometry.h"

namespace gdi {

using base::RowOrder;

inline constexpr std::size_t MaxBitmapBytes = std::size_t{512} << 20;

class Bitmap {
public:
    // Zeroed pixels. The colour table (0x00RRGGBB entries) applies to the 1, 4
    // and 8-bit formats; missing entries are black, and a 1-bit bitmap without
    // a table gets black and white (the monochrome bitmap of CreateBitmap).
    static std::unique_ptr<Bitmap> Create(int32_t width, int32_t height, int bitsPerPixel,
                                          RowOrder order = RowOrder::TopDown,
                                          std::span<const uint32_t> colorTable = {});
    // Borrows caller-owned 32-bit premultiplied pixels with the given row
    // stride in bytes (at least 4 × width). The caller keeps them alive.
    static std::unique_ptr<Bitmap> Wrap(void* bits, int32_t width, int32_t height, int32_t stride,
                                        RowOrder order = RowOrder::TopDown);
    // A deep copy (owning) of the whole bitmap.
    std::unique_ptr<Bitmap> Clone() const;
    // A 32-bit top-down copy of a part (clipped to the bitmap).
    std::unique_ptr<Bitmap> CopyAs32(Rect part) const;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int BitsPerPixel() const { return bpp_; }
    int32_t Stride() const { return stride_; }
    RowOrder Order() const { return order_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    bool IsMonochrome() const { return bpp_ == 1; }
    uint8_t* Bits() { return bits_; }
    const uint8_t* Bits() const { return bits_; }
    std::size_t ByteSize() const {
        return static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
    }
    // Start of row y (y counted from the top, whatever the row order).
    uint8_t* Row(int32_t y) { return bits_ + RowOffset(y); }
    const uint8_t* Row(int32_t y) const { return bits_ + RowOffset(y); }
    Pixel* Row32(int32_t y) { return reinterpret_cast<Pixel*>(Row(y)); }
    const Pixel* Row32(int32_t y) const { return reinterpret_cast<const Pixel*>(Row(y)); }

    const std::vector<uint32_t>& ColorTable() const { return table_; }
    // Replaces entries from `start`; returns the count set.
    int SetColorTable(int start, std::span<const uint32_t> entries);

    // Index of a pixel of an indexed bitmap (0 for the other formats).
    uint32_t GetIndex(int32_t x, int32_t y) const;
    void SetIndex(int32_t x, int32_t y, uint32_t index);
    // The pixel as a premultiplied value: indexed and 24-bit pixels are opaque.
    // Coordinates must be inside the bitmap.
    Pixel GetPixel(int32_t x, int32_t y) const;
    // Stores a pixel; indexed formats take the nearest table entry.
    void SetPixel(int32_t x, int32_t y, Pixel p);
    // Nearest colour-table entry for an opaque colour (exact match first).
    uint32_t NearestIndex(Pixel p) const;

private:
    Bitmap() = default;
    std::size_t RowOffset(int32_t y) const {
        int32_t row = order_ == RowOrder::TopDown ? y : height_ - 1 - y;
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    int bpp_ = 32;
    int32_t stride_ = 0;
    RowOrder order_ = RowOrder::TopDown;
    std::vector<uint8_t> owned_;
    uint8_t* bits_ = nullptr;
    std::vector<uint32_t> table_;
};

// Bytes of one DIB row (base::DibStride) of a bitmap within MaxBitmapBytes.
inline int32_t DibStride(int32_t width, int bitsPerPixel) {
    return static_cast<int32_t>(base::DibStride(width, bitsPerPixel));
}

} // namespace gdi
