// The image library's PNG reader.
//
// A reader object serves one load: `LoadStream` takes a PNG held in a range of
// a byte array (read in place, never copied or changed), `LoadFile` an open
// file. The target's picture service is asked first; otherwise the reader walks
// the chunks (IHDR, PLTE, tRNS, IDAT, IEND; every other chunk is passed over),
// decompresses the image data with zlib, or with its own inflate when zlib is
// missing or fails, reverses the row filters and the Adam7 interlacing and
// converts every colour type and bit depth to premultiplied 32-bit pixels.
//
// The result says whether the data was taken as PNG (the signature was found),
// not whether it decoded: a damaged PNG gives true and leaves the target
// without pixels; RefusalReason() then tells why (truncated, too large, bad
// checksum, unsupported ...). CRCs are checked only when zlib is bound and the
// stored CRC is not 0. An image larger than its compressed data can give is
// refused before its pixels are allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/codecs/PngTarget.h"
#include "imaging/codecs/ZlibLibrary.h"
#include "platform/base/ByteReader.h"

namespace pixmora {
namespace codecs {
class PngRowReader;
}

class cPNGparser : public base::RefusalRecord {
public:
    explicit cPNGparser(codecs::ZlibUse zlibUse = codecs::ZlibUse::Bind);

    // The streamLength bytes of Stream from index streamOffset. A range outside
    // the array gives false.
    bool LoadStream(std::span<const uint8_t> Stream, codecs::IPngTarget& dibClass, int32_t streamOffset,
                    int32_t streamLength, int32_t GlobalToken);
    // An open file descriptor with read access and the same file's path (for
    // the picture service). The descriptor is left open and positioned where
    // the reading ended.
    bool LoadFile(int FileHandle, const std::u16string& FileName, codecs::IPngTarget& dibClass,
                  int32_t GlobalToken);

    // The own inflate decoder (see Inflate.h); Output grows to ExpectedSize
    // when it is shorter.
    bool Inflate(std::vector<uint8_t>& Output, std::span<const uint8_t> Input, int32_t ExpectedSize,
                 bool Deflate64);

private:
    struct Chunk {
        const uint8_t* Type; // 4 bytes, followed by the data
        const uint8_t* Data;
        uint32_t Length;
        uint32_t StoredCRC;
    };
    enum class ChunkResult { Continue, End, Fail };

    bool ParsePNG(std::span<const uint8_t> view, int fileHandle, bool fileMode,
                  const std::u16string& fileName, int32_t globalToken);
    void BindZlib();
    ChunkResult HandleChunk(const Chunk& chunk);
    bool ChecksCRC(const Chunk& chunk) const { return zlib_.IsBound() && chunk.StoredCRC != 0; }
    bool CheckCRC(const Chunk& chunk) const;
    bool ReadIHDR(const Chunk& chunk);
    bool ReadPLTE(const Chunk& chunk);
    void ReadTRNS(const Chunk& chunk);
    void DecodeImage();
    void BuildDefaultPalette();
    void BuildIndexedTable();
    void Finish();
    bool DecodeAllRows(codecs::PngRowReader& rows);
    bool DecodeRows(codecs::PngRowReader& rows, int pass, int32_t passWidth, int32_t passHeight,
                    bool strictFilters);
    bool ConvertRow(const uint8_t* row, int pass, int32_t passWidth, int32_t imageRow);
    int BitsPerPixel() const;
    int BytesPerPixel() const;
    int64_t CalcRowBytes(int64_t pixels) const { return (BitsPerPixel() * pixels + 7) / 8; }
    void PassSize(int pass, int32_t& passWidth, int32_t& passHeight) const;

    codecs::ZlibUse zlibUse_;
    codecs::ZlibLibrary zlib_;
    bool zlibTried_ = false;

    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    uint8_t BitDepth = 0;
    uint8_t ColorType = 0;
    uint8_t Interlaced = 0;
    std::vector<uint8_t> Palette;
    std::vector<uint8_t> Transparency;
    int32_t TransparentKey = -1;
    int64_t expectedSize_ = 0;
    bool haveHeader_ = false;
    std::vector<uint8_t> idat_;
    std::vector<uint32_t> indexed_;
    codecs::IPngTarget* Image = nullptr;
};

} // namespace pixmora
