// Reader and writer of Truevision Targa (TGA) images.
//
// The reader takes uncompressed and run-length-coded colour-mapped (types 1
// and 9), true-colour (2, 10) and grey (3, 11) images of 8, 15, 16, 24 and 32
// bits per pixel, honours the origin and pixel-order bits of the descriptor
// and produces premultiplied 32-bit pixels. A 16-bit pixel's attribute bit and
// a 32-bit map entry's alpha are used unless the 2.0 extension area says the
// alpha is not usable (attributes type other than 3 or 4). A colour map holds
// map-length entries, the first of them for pixel value "first index"; pixel
// values outside the stored entries give zero pixels.
//
// The writer produces a Targa 2.0 file: 24-bit, or 32-bit when the image has
// transparency, optionally reduced to an 8-bit colour map or 8-bit grey,
// optionally run-length coded, always ending in the 2.0 footer, and carrying
// the extension area (attributes type 4) when premultiplied pixels are
// written.
//
// Every read stays inside the file: data that would need bytes outside it
// counts as undecodable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/formats/FormatImage.h"

namespace pixmora::formats {

class cTGAparser : public base::RefusalRecord {
public:
    // The Targa file of streamLength bytes at index streamStart of inStream.
    // True when the image has a bitmap afterwards; an invalid header leaves
    // the image untouched, an undecodable row leaves it empty.
    bool LoadStream(std::span<const uint8_t> inStream, FormatImage& Image, int32_t streamStart,
                    int32_t streamLength);
    // With a file name writes the file (replacing it only when complete),
    // otherwise fills outStream. Images wider or higher than 65535 pixels
    // cannot be written (false).
    bool SaveTGA(const std::u16string& FileName, std::vector<uint8_t>& outStream, const FormatImage& Image,
                 bool AllowPreMultipliedPixels, bool Compress, bool ReduceBitDepth);

private:
    struct Header {
        uint8_t idLength = 0;
        uint8_t colorMapType = 0;
        uint8_t imageType = 0;
        uint16_t firstIndex = 0;
        uint16_t mapLength = 0;
        uint8_t entrySize = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        uint8_t depth = 0;
        uint8_t descriptor = 0;
        uint64_t mapBytes = 0;
    };

    bool EncodeTGA(std::vector<uint8_t>& outStream, const FormatImage& Image, bool AllowPreMultipliedPixels,
                   bool Compress, bool ReduceBitDepth);
    bool ValidateHeader(std::span<const uint8_t> file, bool& valid);
    void DecodeTrueColor(std::span<const uint8_t> file, FormatImage& Image);
    void DecodeColorMapped(std::span<const uint8_t> file, FormatImage& Image);
    bool DecodeRLERow(std::span<const uint8_t> file, std::size_t& position, uint8_t* rowBuffer,
                      int bytesPerPixel, int32_t width, bool alphaBit);
    bool DecodeRLEIndexRow(std::span<const uint8_t> file, std::size_t& position, uint8_t* rowBuffer,
                           int32_t width, const std::vector<uint8_t>& colorMap);
    void Build5BitTable();
    void CopyPixelsForSave(std::vector<uint8_t>& out, const FormatImage& Image, int alphaFlag,
                           bool premultiplied);
    bool ReduceToPalette(std::vector<uint8_t>& colorMap, bool& grey, const FormatImage& Image,
                         std::vector<uint8_t>& pixelBytes);
    int32_t EncodeRLE(std::vector<uint8_t>& out, const std::vector<uint8_t>& pixelBytes, int bytesPerPixel,
                      int32_t width, int32_t height);
    int32_t BuildExtensionArea(std::vector<uint8_t>& out, bool alphaFlag, bool premultipliedFlag);
    bool AlphaIsUsable(std::span<const uint8_t> file);

    void ConvertPixel(const uint8_t* src, int bytesPerPixel, bool alphaBit, uint8_t* dst) const;
    void PlaceRow(FormatImage& Image, int32_t fileRow, const uint8_t* row) const;

    Header header_;
    uint8_t table5_[32] = {};
    bool tableBuilt_ = false;
};

} // namespace pixmora::formats
