// Reading a PNG held in memory: libpng fed through the bounded byte reader of
// platform/base, for the layers that turn PNG bytes into pixels (icons made
// from PNG entries here, pictures in the GDI+ layer).
//
// The samples are taken as the file stores them: palettes and grey expanded,
// tRNS as alpha, 16-bit samples cut to their high byte, and no gamma, colour
// profile or sRGB conversion of any kind (gAMA, cHRM, iCCP and sRGB are read
// by libpng and ignored). Rows come out straight (not premultiplied) BGRA,
// 4 bytes a pixel, de-interlaced. libpng's own messages are kept quiet: a
// file that cannot be read gives a refusal.
//
//     gdi::PngReader png(bytes);
//     if (png.ReadHeader(maxPixels) != base::Refusal::None) ...;
//     // allocate png.Width() × png.Height() pixels, then
//     png.ReadRows(rows);   // one pointer per row, top row first
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "platform/base/ByteReader.h"
#include "platform/base/PixelBuffer.h"

namespace gdi {

// The bytes start with the PNG signature.
bool IsPng(std::span<const uint8_t> bytes);

class PngReader {
public:
    explicit PngReader(std::span<const uint8_t> bytes);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Reads the header chunks: None, OutOfMemory (libpng could not start),
    // Malformed (no readable PNG header) or TooLarge: a side beyond `maxSide`,
    // more than `maxPixels` pixels, or more than the file's compressed data
    // can give (FitsItsData). The sizes are checked on the header's bytes
    // before libpng allocates anything (its row buffers take about 8 bytes a
    // pixel of the width); after TooLarge, Width() and Height() give the
    // sides the header declares.
    base::Refusal ReadHeader(int64_t maxPixels = base::MaxPixels,
                             int32_t maxSide = std::numeric_limits<int32_t>::max());
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The file has an alpha channel or a transparent colour.
    bool HasAlpha() const { return alpha_; }
    // Whether the compressed data of the file can give the rows its header
    // asks for (a deflate stream expands at most so far), so that a picture
    // the data cannot fill is refused before its pixels are allocated.
    bool FitsItsData() const;
    // Reads every row into `rows` (Height() pointers to 4 × Width() bytes,
    // top row first); false when the data is damaged or ends early.
    bool ReadRows(std::span<uint8_t* const> rows);

private:
    struct State;
    std::span<const uint8_t> bytes_;
    base::ByteReader in_;
    std::unique_ptr<State> state_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool alpha_ = false;
};

// The whole picture into `out` (straight BGRA, top row first); a picture of
// more than `maxPixels` pixels, or larger than its data can fill, is refused
// as TooLarge before anything is allocated.
base::Refusal DecodePng(std::span<const uint8_t> bytes, base::PixelBuffer& out,
                        int64_t maxPixels = base::MaxPixels);

} // namespace gdi
