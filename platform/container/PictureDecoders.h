// The picture loader's decoders: bytes of a picture file to pixel buffers.
//
// Each decoder reads one format from memory and gives gdi::Bitmap pixel
// buffers, bottom-up as DIB sections are; the picture layer (Picture.h) turns
// them into bitmap and icon handles. The readers know these formats:
//   - BMP: the core (OS/2) and info headers up to version 5; 1, 4 and 8 bits
//     with a colour table (kept as indexed pixels), 16 and 32 bits with or
//     without bit fields, 24 bits; RLE4 and RLE8; rows top-down or bottom-up;
//   - ICO and CUR: the image nearest the requested size (bitmap images of
//     every depth, and PNG images through libpng), as a 32-bit colour bitmap
//     and a 1-bit AND mask, with the cursor's hot spot;
//   - GIF: the first frame on the logical screen, as 8-bit indices with the
//     frame's colour table (interlaced frames put in row order);
//   - JPEG through libjpeg-turbo, as 24-bit pixels.
// Metafiles, PNG files and anything else are refused.
//
// Every size and count is checked against LoaderLimits and combined with the
// checked arithmetic of Checked.h before anything is allocated; a malformed,
// truncated or oversized file throws the loader's error (481 "Invalid
// picture") and never reads outside its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "platform/gdi/Bitmap.h"

namespace container {

struct LoaderLimits {
    // Pixels each direction; the sides are limited only by maxPixels and by
    // what the arithmetic can hold.
    int32_t maxSide = std::numeric_limits<int32_t>::max();
    uint64_t maxPixels = uint64_t{1} << 26; // width × height
    std::size_t maxInputBytes = std::size_t{256} << 20;
    // Compressed data (GIF, JPEG, RLE) must be able to hold its picture: at
    // most basePixels + pixelsPerByte × its bytes, so that a few bytes cannot
    // make the loader allocate a huge picture. Real files stay far below
    // (LZW reaches about 1500 pixels a byte on a single colour).
    uint64_t basePixels = uint64_t{1} << 20;
    uint64_t pixelsPerByte = 2048;
};

enum class PictureFormat { Unknown, Bmp, Icon, Cursor, Gif, Jpeg, Png, Metafile, EnhancedMetafile };

// The format the leading bytes announce.
PictureFormat DetectPictureFormat(std::span<const uint8_t> bytes);

// A whole BMP file.
std::unique_ptr<gdi::Bitmap> DecodeBmp(std::span<const uint8_t> bytes, const LoaderLimits& limits = {});

struct DecodedIcon {
    std::unique_ptr<gdi::Bitmap> color; // 32 bits; alpha 0 throughout when the image has none
    std::unique_ptr<gdi::Bitmap> mask;  // 1 bit, 1 = transparent
    bool isIcon = true;                 // false for a cursor
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
};

// An ICO or CUR file: the image whose size is nearest cx × cy (0 takes the
// system icon size, 32); among equally near images the larger, then the
// deeper one. A 32-bit image with alpha keeps it (premultiplied).
DecodedIcon DecodeIcon(std::span<const uint8_t> bytes, int32_t cx, int32_t cy,
                       const LoaderLimits& limits = {});

// The first frame of a GIF on its logical screen (the frame's size when the
// screen is smaller): 8-bit indices, colour table of the frame (local or
// global); pixels outside the frame take the transparent index when the
// frame has one, else the background index.
struct DecodedGif {
    std::unique_ptr<gdi::Bitmap> bitmap;
    int transparentIndex = -1;
};
DecodedGif DecodeGif(std::span<const uint8_t> bytes, const LoaderLimits& limits = {});

// A baseline or progressive JPEG (grey, YCbCr, RGB, CMYK) as 24 bits.
std::unique_ptr<gdi::Bitmap> DecodeJpeg(std::span<const uint8_t> bytes, const LoaderLimits& limits = {});

namespace detail {
// Checks a decoded size against the limits (throws the loader's error).
void CheckImageSize(int64_t width, int64_t height, const LoaderLimits& limits);
// The same, and the size against what `dataBytes` of compressed data can hold.
void CheckCompressedSize(int64_t width, int64_t height, std::size_t dataBytes, const LoaderLimits& limits);
} // namespace detail

} // namespace container
