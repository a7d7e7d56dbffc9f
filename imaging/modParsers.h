// Shared helpers of the image object and its readers and writers.
//
// The alpha classifier that establishes the premultiplied pixel format of the
// image object, compositing onto a fill colour for formats without alpha, the
// row-length rule of device-independent bitmaps, the grey-scale weights, byte
// swapping, the sorted search used for palettes, the test for a library export,
// and the builder of regions from the alpha channel.
//
// Pixel rows handed to these routines lie as the image's rows do in memory:
// bottom-up, four bytes per pixel (blue, green, red, alpha).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "imaging/formats/PixTypes.h"
#include "platform/gdi/Gdi.h"

namespace modParsers {

using pixmora::AlphaTypeEnum;
using pixmora::ByteArray;
using pixmora::eGrayScaleFormulas;
using pixmora::eImageFormat;
using pixmora::eRegionStyles;
using pixmora::PixelSurface;

// Rows of 32-bit pixels: `rowCount` rows of `rowPixels` pixels, each row
// starting `rowStride` bytes after the one before (the image's whole memory,
// or a rectangle of it).
struct PixelRows {
    uint8_t* first = nullptr;
    int32_t rowPixels = 0;
    int32_t rowCount = 0;
    std::size_t rowStride = 0;

    static PixelRows Of(const PixelSurface& s) {
        return {s.bits, s.width, s.height, static_cast<std::size_t>(s.width) * 4};
    }
    uint8_t* Row(int32_t r) const { return first + static_cast<std::size_t>(r) * rowStride; }
};

// Classifies the alpha channel and sets the image type and alpha class; with
// `premultiply` brings the pixels into the premultiplied form (see the header
// of cPixImageEx). An image type of imgError passed in skips the scan: the
// pixels count as having no alpha.
void ClassifyAlpha(const PixelRows& rows, bool premultiply, AlphaTypeEnum& alphaClass,
                   eImageFormat& imageType);

// The pixels composited onto an opaque fill colour (COLORREF), as bottom-up
// rows of a two-dimensional array: 24-bit rows padded to 4 bytes, or 32-bit
// rows with alpha 255 (0 where the fill colour shows through entirely).
void FlattenOntoColor(const PixelSurface& image, COLORREF fillColor, ByteArray& rows, bool as24bit);

// Bytes of one DIB row of `width` pixels at `bits` bits per pixel (4-byte aligned).
int32_t AlignedScanWidth(int32_t bits, int32_t width);

// The red, green and blue weights of a grey-scale formula; unknown formulas
// take the gsclNTSCPAL weights, gsclNone gives 1, 1, 1.
void GetGrayScaleWeights(eGrayScaleFormulas formula, float& red, float& green, float& blue);

// The four bytes of a 32-bit value reversed (big-endian fields).
int32_t SwapLongBytes(int32_t value);

// Binary search in `count` ascending values held at positions 1 .. count
// (`list[0]` is position 1). Returns the position of `value`, or the position
// at which it would be inserted with `isNew` True.
int32_t FindSortedLong(std::span<const int32_t> list, int32_t value, int32_t count, bool& isNew);

// True when the shared library loads and exports the function; the library is
// released again.
bool DllExportExists(const std::string& library, const std::string& function);

// The visible pixels (alpha not 0) of an image as a region in the given style;
// a null handle when nothing is visible or the region cannot be made. The
// caller owns the region.
HRGN RegionFromAlpha(const PixelSurface& image, AlphaTypeEnum alpha, eRegionStyles style);

} // namespace modParsers
