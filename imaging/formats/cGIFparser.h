// Reader and writer of GIF images.
//
// The reader takes the first image of a GIF87a or GIF89a stream. It does not
// decode LZW data itself: it walks the blocks, cuts the first frame out into a
// new one-frame GIF (header, global colour table, the frame's graphic control
// extension, the frame) and has the system's picture loader decode that
// (IGifPictureLoader). Without transparency the loaded picture's drawing is
// taken; with a transparent index the frame's colour table in the copy is
// replaced by a grey ramp, the decoded bitmap's pixel values are read as
// colour indices, and the pixels with the transparent index stay fully
// transparent while the others take the colours of the stream's own table
// (an index past the table's end gives opaque black; a bitmap of more than 8
// bits per pixel gives no indices and is refused).
//
// The writer writes a single-image GIF89a. It reduces the picture to at most
// 256 colours: the exact colour list when it fits, else an adaptive octree
// palette or a fixed palette of 248 colours; partly transparent pixels below
// the opaqueness tolerance become the transparent index, the others take their
// un-premultiplied colour. The indices are LZW-coded (variable-length codes, a
// hashed string table of 5003 slots, a clear code when the table is full) and
// packed into data sub-blocks of 254 bytes. A picture whose pixels are all
// fully transparent gets a one-entry palette holding the transparent index.
//
// Every read stays inside the stream; a stream that ends inside a block
// leaves the image empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/formats/FormatImage.h"

namespace pixmora::formats {

// A picture as the system's picture loader gives it for a one-frame GIF.
struct GifFramePicture {
    int32_t Width = 0;
    int32_t Height = 0;
    // The bitmap's pixel data as colour indices: BitsPerPixel 1, 2, 4 or 8,
    // rows bottom row first, each padded to 4 bytes, most significant bits
    // first. Empty when the bitmap is not a DIB section.
    int32_t BitsPerPixel = 0;
    std::vector<uint8_t> Bits;
    // The picture drawn upright at its own size: Width × Height pixels, top
    // row first, blue, green, red, alpha.
    std::vector<uint8_t> Rendered;
};

// What the reader needs of the system's picture loader.
class IGifPictureLoader : public base::RefusalRecord {
public:
    virtual ~IGifPictureLoader() = default;
    // Decodes the one-frame GIF in `gif`; false when no picture results.
    virtual bool LoadPicture(std::span<const uint8_t> gif, GifFramePicture& picture) = 0;
};

class cGIFparser : public base::RefusalRecord {
public:
    // True when the stream was handled as a GIF: with the image loaded
    // (AlphaNone or AlphaSimple, imgGIF), or emptied when the frame could not
    // be rebuilt or decoded. False when the stream is not a GIF this reader
    // can load (signature, no image, no colour table, no usable picture).
    bool LoadStream(std::span<const uint8_t> inStream, FormatImage& Image, int32_t streamStart,
                    int32_t streamLength, IGifPictureLoader& loader);
    // With a file name writes the file (replacing it only when complete),
    // otherwise makes outStream the whole GIF. True when the whole GIF was
    // written.
    bool SaveAsGIF(const FormatImage& Image, const std::u16string& FileName, std::vector<uint8_t>& outStream,
                   bool UseAdaptivePalette, uint8_t OpaquenessTolerance);
    // The writer's LZW coder on its own: appends the data sub-blocks of
    // `indices` (at least one) at minimum code size `bits` to `out`, without
    // the block terminator.
    static void EncodeLzwData(std::span<const uint8_t> indices, int bits, std::vector<uint8_t>& out);

private:
    struct OctreeNode {
        bool IsLeaf = false;
        bool IsListed = false;
        int64_t SumRed = 0;
        int64_t SumGreen = 0;
        int64_t SumBlue = 0;
        int64_t PixelCount = 0;
        int32_t Children[8] = {};
        int32_t NextNode = 0;
    };

    // Writer steps.
    bool BuildExactPalette(bool transparency);
    bool BuildAdaptivePalette(bool transparency);
    void BuildFixedPalette(bool transparency);
    int32_t NewNode(int level);
    void AddColor(int32_t color);
    bool ReduceOne();
    uint8_t NearestIndex(int32_t color);
    void EncodeLZW(std::span<const uint8_t> indices, int bits);
    void PutCode(uint32_t code);
    void FlushPacket();
    void FlushBits();

    std::vector<OctreeNode> OctreeNodes; // record 0 unused, record 1 the root
    int32_t NodeCount = 0;
    int32_t OctreeDepth = 6;
    int32_t FreeNode = 0;
    int32_t LeafCount = 0;
    int32_t ReducibleHeads[7] = {};
    std::vector<int32_t> ColorMatrix; // top row first
    uint8_t Packet[255] = {};
    int32_t BitCount = 0;
    uint32_t BitAccumulator = 0;
    int32_t CodeSize = 0;
    int32_t PacketFill = 1;
    std::vector<int32_t> Palette; // 0x00BBGGRR
    std::vector<int32_t>
        LookupPalette; // entries searched for the nearest colour; empty for the exact palette
    std::vector<uint8_t> WorkBytes;
};

} // namespace pixmora::formats
