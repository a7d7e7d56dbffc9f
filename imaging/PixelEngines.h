// The image library's own pixel work: mirrored copies, resampling, lightening
// and darkening, and the alpha blender with its integer tables.
//
// These engines read and write premultiplied 32-bit pixels directly in memory:
// the image's pixel memory (a PixelSurface), pixel blocks, a host image's
// memory or a 24-bit capture of a device context's pixels. They know nothing
// of device contexts; the image object (cPixImageEx) captures and writes back
// a context's pixels around BlendPixels. Arithmetic: "\" is integer division
// truncating toward zero, ⌊x⌋ the floor, and "rounded" rounds halves to even.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/formats/PixTypes.h"

namespace pixmora::engines {

// A mirrored copy of the source rectangle (x, y counted from the top) when a
// destination size is negative: a new block of w × h pixels, or `destImage`'s
// memory (which must be w × h). Afterwards x and y are 0, the destination sizes
// positive and a non-zero light adjustment has been applied and reset to 0.
// False (nothing done) when neither destination size is negative.
bool MirrorRect(const PixelSurface& image, int32_t& srcX, int32_t& srcY, int32_t srcWidth, int32_t srcHeight,
                int32_t& dstWidth, int32_t& dstHeight, PixelBlock& out, const PixelSurface* destImage,
                float& light);

// Scales the source rectangle (the input block when it holds pixels, else the
// image) to |dstWidth| × |dstHeight|, clipped at a negative destination x or y,
// into a new block (or `destImage`'s memory, whose size is then the target
// size): nearest neighbour, or bilinear with `highQuality`. The destination
// sizes receive the clipped size; the input block is released; the light
// adjustment is applied and reset to 0. False when no pixel is left.
bool ResampleRect(const PixelSurface& image, bool highQuality, PixelBlock& out, PixelBlock& in,
                  const PixelSurface* destImage, int32_t srcX, int32_t srcY, int32_t srcWidth,
                  int32_t srcHeight, int32_t dstX, int32_t dstY, int32_t& dstWidth, int32_t& dstHeight,
                  float& light);

// Lightens (positive percent) or darkens (negative) the region (x, y from the
// top, w × h). With a source image the region is copied into a new block with
// the adjustment applied; without one the block is changed in place. x and y
// become 0.
void ApplyLightAdjustment(const PixelSurface* source, float percent, PixelBlock& block, int32_t& x,
                          int32_t& y, int32_t w, int32_t h);

// The pixels a blend reads: a surface and the top-left pixel (from the top) of
// the rectangle to draw.
struct BlendSource {
    PixelSurface surface;
    int32_t x = 0;
    int32_t y = 0;
};

// The pixels a blend writes: bottom-up rows of 3 bytes (a capture of a device
// context, no alpha) or 4 bytes (a host image, with alpha).
struct BlendTarget {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::size_t stride = 0;
    int32_t bytesPerPixel = 4;

    static BlendTarget Host(const PixelSurface& s) {
        return {s.bits, s.width, s.height, static_cast<std::size_t>(s.width) * 4, 4};
    }
};

// Chooses and clips the source of a blend (the block when it holds pixels, a
// light-adjusted copy of the image's rectangle when `light` is not 0, else the
// image itself), moving a negative destination x or y to 0, and clips the size
// to the host when there is one. False when nothing is left to draw.
bool ClipBlendSource(const PixelSurface& image, PixelBlock& block, int32_t srcX, int32_t srcY, int32_t& dstX,
                     int32_t& dstY, int32_t& width, int32_t& height, const PixelSurface* host, float light,
                     BlendSource& source);

// Blends width × height pixels of the source onto the target at (dstX, dstY)
// (from the top) with constant alpha K (0..255) and a grey-scale formula, by
// the integer tables of the own blender. Pixels outside the target are skipped.
void BlendPixels(const BlendSource& source, const BlendTarget& target, int32_t dstX, int32_t dstY,
                 int32_t width, int32_t height, uint8_t constantAlpha, eGrayScaleFormulas grayScale);

// The own rotation: the source rectangle (x, y from the top) scaled to
// destWidth × destHeight (both positive) and turned clockwise by the angle
// rounded to whole degrees, on a new square canvas of side
// √(destWidth² + destHeight²) rounded, transparent where no source pixel lands.
// Nearest neighbour, or the bilinear weights of ResampleRect with
// `highQuality`. False when the canvas cannot be made.
bool RotateRect(const PixelSurface& source, bool highQuality, int32_t srcX, int32_t srcY, int32_t srcWidth,
                int32_t srcHeight, int32_t destWidth, int32_t destHeight, float angle, PixelBlock& canvas);

// Rounds to the nearest integer, halves to even.
double RoundEven(double value);

} // namespace pixmora::engines
