// Value types and enumerations shared by the image object and its helpers.
//
// The image object keeps its picture as 32-bit premultiplied blue, green, red,
// alpha pixels in rows stored bottom-up (the first row in memory is the bottom
// row of the picture), 4 × width bytes per row without padding. This header
// holds the enumerations that cross the public interface (with their fixed
// values), the resizable byte array that members fill and read ("bytes"), the
// pixel block that the pixel engines pass between them, and a plain view of
// 32-bit pixel memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/PixelBuffer.h"

namespace pixmora {

// Transparency class of the pixels.
using base::AlphaTypeEnum;

// The kind of source the pixels came from.
enum class eImageFormat : int32_t {
    imgError = -1,
    imgNone = 0,
    imgBitmap = 1,
    imgWMF = 2,
    imgIcon = 3,
    imgEMF = 4,
    imgCursor = 5,
    imgBmpARGB = 6,
    imgBmpPARGB = 7,
    imgIconARGB = 8,
    imgGIF = 9,
    imgPNG = 10,
    imgPNGicon = 11,
    imgCursorARGB = 12,
    imgCheckerBoard = 64,
    imgTGA = 128,
};

// Colour counts reported for 16-, 24- and 32-bit icon images.
enum eConstants : int32_t {
    HIGH_COLOR = 16776960,
    TRUE_COLOR = -16777216,
    TRUE_COLOR_ALPHA = -1,
};

enum class eRegionStyles : int32_t { regionBounds = 0, regionEnclosed = 1, regionShaped = 2 };

enum class eScaleOptions : int32_t { ScaleToSize = 0, scaleDownAsNeeded = 1, ScaleStretch = 2 };

enum class eGrayScaleFormulas : int32_t {
    gsclNone = -1,
    gsclNTSCPAL = 0,
    gsclCCIR709 = 1,
    gsclSimpleAvg = 2,
    gsclRedMask = 3,
    gsclGreenMask = 4,
    gsclBlueMask = 5,
    gsclRedGreenMask = 6,
    gsclBlueGreenMask = 7,
};

// Bits of the image object's SystemFlags.
enum SystemFlagBits : uint32_t {
    sfAlphaBlendFriendly = 1,
    sfGDIplusEnabled = 2,
    sfAlphaBlendSystem = 8,
    sfAlphaBlendLimited = 16,
    sfNoGDIplus = 32,
    sfWideFileCalls = 64,
};

// A resizable byte array with lower bounds 0, one- or two-dimensional. The
// first index runs fastest in memory, so a two-dimensional array of
// (rowLength, rows) holds its rows one after the other. No dimensions means
// "no array" (an unset argument).
struct ByteArray {
    std::vector<uint8_t> data;
    std::vector<int32_t> dims;

    static ByteArray OneD(std::size_t length) {
        return {std::vector<uint8_t>(length, 0), {static_cast<int32_t>(length)}};
    }
    static ByteArray TwoD(int32_t first, int32_t second) {
        return {std::vector<uint8_t>(static_cast<std::size_t>(first) * static_cast<std::size_t>(second), 0),
                {first, second}};
    }
    bool HasArray() const { return !dims.empty(); }
    // Element size (1) times the product of the dimension lengths.
    std::size_t ByteSize() const {
        if (dims.empty())
            return 0;
        std::size_t n = 1;
        for (int32_t d : dims)
            n *= d > 0 ? static_cast<std::size_t>(d) : 0;
        return std::min(n, data.size());
    }
    uint8_t& operator()(int32_t i, int32_t j) {
        return data[static_cast<std::size_t>(i) +
                    static_cast<std::size_t>(j) * static_cast<std::size_t>(dims[0])];
    }
    void Erase() {
        data.clear();
        dims.clear();
    }
};

// A view of 32-bit premultiplied pixels in bottom-up rows of 4 × width bytes.
struct PixelSurface {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    bool Valid() const { return bits != nullptr && width > 0 && height > 0; }
    // Memory row r (0 = bottom row of the picture).
    uint8_t* MemRow(int32_t r) const {
        return bits + static_cast<std::size_t>(r) * static_cast<std::size_t>(width) * 4;
    }
    // Row y counted from the top.
    uint8_t* TopRow(int32_t y) const { return MemRow(height - 1 - y); }
};

// A pixel block: (4 × width) bytes by height rows, bottom-up like the image,
// premultiplied blue, green, red, alpha. An empty block holds no pixels.
struct PixelBlock {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;

    bool HasData() const { return width > 0 && height > 0 && !bytes.empty(); }
    // Zeroed (transparent) pixels; false when the size cannot be held.
    bool Create(int32_t w, int32_t h);
    void Release() {
        width = height = 0;
        bytes.clear();
        bytes.shrink_to_fit();
    }
    PixelSurface Surface() { return {bytes.data(), width, height}; }
};

} // namespace pixmora
