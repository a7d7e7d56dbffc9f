// The loading and encoding calls that the load dispatcher, the PNG reader's
// first attempt and the savers make of the GDI+ bridge.
//
// A bridge object (cGDIPlus) that can also decode and encode pictures
// implements this interface beside cGDIPlus; the image object finds it on the
// bridge it makes for a call. A bridge without it counts as a GDI+ that
// cannot load or encode: the own readers and writers are then used.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/formats/PixTypes.h"
#include "imaging/cGDIPlus.h"

namespace pixmora {

class IGdiPlusCodec {
public:
    virtual ~IGdiPlusCodec();
    // A picture from the file (FileName not empty) or from the bytes into the
    // image. The bytes are only read. False when nothing was decoded.
    virtual bool LoadImage(std::u16string_view FileName, std::span<const uint8_t> inStream,
                           cPixImageEx& image, GdiplusToken GlobalToken) = 0;
    // The image as PNG into the file (FileName not empty) or else into
    // `outStream`, exactly the encoded bytes.
    virtual bool SaveToPNG(std::u16string_view FileName, ByteArray& outStream, cPixImageEx& cHost,
                           GdiplusToken GlobalToken) = 0;
    // The image as JPEG, transparent pixels composited onto TransFillColor.
    virtual bool SaveToJPG(std::u16string_view FileName, ByteArray& outStream, cPixImageEx& cHost,
                           int32_t Quality, int32_t TransFillColor, GdiplusToken GlobalToken) = 0;
};

// The codec side of a bridge, nullptr when it has none (or no bridge).
IGdiPlusCodec* CodecOf(cGDIPlus* bridge);

} // namespace pixmora
