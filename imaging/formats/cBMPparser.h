// Reader and writer of Windows bitmap (BMP) files.
//
// The reader takes uncompressed 32-bit bitmaps directly (rows bottom-up or
// top-down, the alpha bytes classified: unused alpha gives an opaque image,
// straight alpha is premultiplied) and hands every other picture to the
// system's picture loader, whose picture it draws into the image; so other
// bitmap depths, compressed bitmaps, JPEG and metafiles all reach the image
// through it. The converter also fills the image from a bitmap handle.
//
// The writer writes 24-bit rows for opaque images and for transparent images
// flattened onto a fill colour, or the 32-bit premultiplied pixels as they are
// when asked to keep them; rows bottom-up, padded to 4 bytes, after the
// 54-byte file and info headers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/formats/FormatImage.h"
#include "imaging/formats/PictureSource.h"

namespace pixmora::formats {

class cBMPparser : public base::RefusalRecord {
public:
    // The bitmap (or any picture the loader takes) at index streamStart.
    bool LoadStream(std::span<const uint8_t> bytes, FormatImage& image, int32_t streamStart,
                    int32_t streamLength, IPictureLoader& loader);
    // Fills the image from a picture or, when the picture is none, from a
    // bitmap handle. `bitCount` is the source depth when the caller knows it.
    bool ConvertstdPicTo32bpp(const IPictureSource* picture, const IBitmapSource* handle, FormatImage& image,
                              int32_t bitCount);
    // With a file name writes the file (replacing it only when complete),
    // with an empty name fills `bytes`. TransparentFillColor is a colour
    // reference (red in the low byte).
    bool SaveAsBMP(const FormatImage& image, const std::u16string& fileName, std::vector<uint8_t>& bytes,
                   bool KeepPreMultipliedPixels, int32_t TransparentFillColor);
    // HIMETRIC picture sizes to screen pixels (96 dpi), halves to even.
    static int32_t HimetricToPixels(int32_t value, bool horizontal);
};

} // namespace pixmora::formats
