// What the PNG reader needs of the image it loads into, and a plain pixel
// buffer that provides it.
//
// The reader writes 32-bit pixels, blue, green, red, alpha with the colours
// premultiplied by alpha, row by row counted from the top of the picture. An
// image object whose rows lie bottom-up answers `TopRow(y)` with its memory
// row Height - 1 - y. The two picture-service hooks let an image object offer
// another decoder that is asked first (the reader falls back on its own
// decoder when they answer false).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/PixelBuffer.h"

namespace pixmora::codecs {

// Transparency class of a decoded picture (the image object's `Alpha`).
using base::AlphaTypeEnum;

class IPngTarget {
public:
    virtual ~IPngTarget() = default;
    // Makes the pixel memory, every pixel 0 (transparent black); false when it
    // cannot be made (the target is then empty).
    virtual bool InitializeDIB(int32_t Width, int32_t Height) = 0;
    // Empties the target.
    virtual void DestroyDIB() = 0;
    // The 4 x Width bytes of image row y (0 = top row) of the pixel memory.
    virtual uint8_t* TopRow(int32_t y) = 0;
    virtual void SetAlpha(AlphaTypeEnum Alpha) = 0;
    // Marks the picture as read from PNG data (the image object's imgPNG).
    virtual void SetImageTypePNG() = 0;
    // The other decoder, tried first: true when it loaded the picture into the
    // target (with its own Alpha and image type).
    virtual bool LoadWithPictureService(std::span<const uint8_t> /*Bytes*/, int32_t /*GlobalToken*/) {
        return false;
    }
    virtual bool LoadFileWithPictureService(const std::u16string& /*FileName*/, int32_t /*GlobalToken*/) {
        return false;
    }
};

// A picture as a plain buffer (base::PixelBuffer): Width x Height pixels,
// top row first, 4 bytes (B, G, R, A premultiplied) a pixel, no padding.
class PngPixelBuffer : public IPngTarget {
public:
    bool InitializeDIB(int32_t Width, int32_t Height) override;
    void DestroyDIB() override;
    uint8_t* TopRow(int32_t y) override { return pixels_.TopRow(y); }
    void SetAlpha(AlphaTypeEnum Alpha) override { alpha_ = Alpha; }
    void SetImageTypePNG() override { isPng_ = true; }

    bool HasDIB() const { return pixels_.HasPixels(); }
    int32_t Width() const { return pixels_.Width(); }
    int32_t Height() const { return pixels_.Height(); }
    AlphaTypeEnum Alpha() const { return alpha_; }
    bool IsPNG() const { return isPng_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_.Pixels(); }
    // The pixel at column x of row y as 0xAARRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels_.Pixel(x, y); }

private:
    base::PixelBuffer pixels_;
    AlphaTypeEnum alpha_ = AlphaTypeEnum::AlphaNone;
    bool isPng_ = false;
};

} // namespace pixmora::codecs
