// The image library's own baseline JPEG encoder.
//
// Writes a baseline sequential, Huffman-coded JFIF file: three components Y,
// Cb, Cr at full resolution (no chroma subsampling), 8-bit samples, the two
// example quantisation tables of the JPEG standard (luminance and
// chrominance) scaled by a quality value, a single-precision floating-point
// DCT of the Arai-Agui-Nakajima form whose scale factors are folded into the
// quantisation multipliers, and Huffman tables computed for each image from
// its own symbol statistics. The work takes two passes: every block is
// transformed and quantised into memory, then the symbols are counted, the
// optimal tables built, and only then is the file assembled. One interleaved
// scan, no restart intervals, no comment segments. Partly or wholly
// transparent pixels are composited onto a fill colour.
//
// An encoder object serves one save and keeps all its state to itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "imaging/formats/FormatImage.h"

namespace pixmora::formats {

class cJPGWriter {
public:
    cJPGWriter();

    // With a file name writes the file (replacing it only when complete),
    // otherwise makes outStream exactly the encoded bytes. Only the low byte
    // of Quality counts (1 .. 255; 0 fails, above 100 acts as 100).
    // TransparentFillColor is red in the low byte, green, blue above. False
    // for an empty image, a quality byte of 0, a side above 65535 or a write
    // that failed.
    bool SaveJPG(const std::u16string& FileName, std::vector<uint8_t>& outStream, const FormatImage& Image,
                 int32_t Quality, int32_t TransparentFillColor);

private:
    struct QuantTable {
        std::array<uint16_t, 64> values{};   // zigzag order
        std::array<float, 64> multipliers{}; // by zigzag position
        std::array<float, 64> natural{};     // the same by natural position
        std::array<float, 64> transposed{};  // the same by column * 8 + row
    };
    struct HuffTable {
        std::array<uint8_t, 17> bits{}; // bits[1..16]
        std::vector<uint8_t> huffval;
        std::array<uint32_t, 256> mask{}; // 2^(length - 1), 0 without a code
        std::array<int32_t, 256> code{};  // -1 without a code
        std::array<uint8_t, 256> length{};
    };
    struct Component {
        int id = 0;
        int h = 1;
        int v = 1;
        int quantSlot = 0;
        int dcSlot = 0;
        int acSlot = 0;
        // 64 per block, column * 8 + row as the transform leaves them, every
        // one written by the transform: not zeroed first.
        std::unique_ptr<int16_t[]> coefficients;
        std::size_t writeIndex = 0;
        // Per block, bit k set for every non-zero coefficient k (zig-zag
        // order); and the symbols the blocks will be coded with, counted as
        // each block is quantised.
        std::vector<uint64_t> nonZero;
        std::array<int64_t, 257> dcCounts{};
        std::array<int64_t, 257> acCounts{};
        int32_t dcPredictor = 0;
    };
    using Counts = std::array<int64_t, 257>;

    void FDCT8x8(float* block); // in place
    void BuildOptimalHuffman(Counts counts, HuffTable& table);
    void ExpandHuffmanTable(HuffTable& table, int maxSymbol);
    void ResetBitWriter();
    void FlushBits();
    void PutBits(uint32_t mask, int32_t value);
    void PutCode(uint32_t bits, int n); // the n low bits of `bits`, n at most 27
    void EncodeBlock(const int16_t* block, uint64_t nonZero, int32_t& predictor, const HuffTable& dc,
                     const HuffTable& ac);
    static void CountSymbols(Component& c, const int16_t* block, uint64_t nonZero);
    void PrepareQuantizer(int slot);
    void QuantizeBlock(Component& c, const float* block);
    bool SetQuality(int quality);
    void SetSamplingFactors();
    bool TransformImage(const FormatImage& Image, int32_t fillColor);
    bool OpaqueBlockPlanes(const FormatImage& Image, int32_t x, int32_t y, float (&planes)[3][64]);
    void ReadBlockPixels(const FormatImage& Image, int32_t x, int32_t y, const uint8_t fill[3]);
    void WriteJFIFHeader();
    void WriteFrameHeader();
    void WriteQuantTable(int slot);
    void WriteHuffmanTable(int slot, bool ac);
    void WriteMarker(uint8_t code);
    void WriteScanInterleaved();
    void WriteScans();
    int64_t BuildHuffmanTables();

    void Put8(uint8_t b) { out_.push_back(b); }
    void Put16(uint32_t v) {
        out_.push_back(static_cast<uint8_t>(v >> 8));
        out_.push_back(static_cast<uint8_t>(v));
    }
    std::size_t BeginSegment(uint8_t marker);
    void EndSegment(std::size_t lengthAt);

    std::array<uint16_t, 64> baseLuminance_{};
    std::array<uint16_t, 64> baseChrominance_{};
    std::array<double, 8> scale_{};
    std::array<int32_t, 64> zigzag_{}; // natural index -> zigzag place
    int32_t precision_ = 8;
    int32_t height_ = 0;
    int32_t width_ = 0;
    int32_t paddedWidth_ = 0;
    int32_t paddedHeight_ = 0;
    std::vector<uint8_t> out_;
    uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::size_t scanPos_ = 0; // where the coded data goes in out_
    std::array<uint8_t, 64 * 3> blockPixels_{}; // 8 × 8 × (B, G, R)
    std::array<QuantTable, 4> quant_{};
    std::array<HuffTable, 4> dcTables_{};
    std::array<HuffTable, 4> acTables_{};
    std::array<Component, 3> components_{};
};

} // namespace pixmora::formats
