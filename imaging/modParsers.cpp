/*
 * Works out which kind of alpha 32-bit pixels carry, blends such pixels onto a solid colour, and
 * supplies small calculations for row lengths, grey weights, byte order, sorted lists and library
 * exports. The functions keep no shared state and report through return values and reference
 * parameters. ClassifyAlpha can rewrite the pixels in place, and the premultiplied form it then
 * leaves is the one FlattenOntoColor's arithmetic expects.
 */
#include "imaging/modParsers.h"

#include "platform/base/PixelBuffer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace modParsers {

using pixmora::AlphaTypeEnum;

void ClassifyAlpha(const PixelRows& rows, bool premultiply, AlphaTypeEnum& alphaClass,
                   eImageFormat& imageType) {
    enum class Kind { NoAlpha, Premultiplied, Straight };
    Kind kind = Kind::NoAlpha;
    bool partial = false;
    if (imageType != eImageFormat::imgError && rows.first && rows.rowPixels > 0 && rows.rowCount > 0) {
        // State 0 means that the pixels so far fit the premultiplied form, 1 that a pixel with
        // alpha 0 has colour, and 2 that the pixels are certainly straight, which ends the scan.
        int state = 0;
        std::size_t zeros = 0, opaque = 0;
        const std::size_t total =
            static_cast<std::size_t>(rows.rowPixels) * static_cast<std::size_t>(rows.rowCount);
        for (int32_t r = 0; r < rows.rowCount && state != 2; ++r) {
            const uint8_t* p = rows.Row(r);
            for (int32_t x = 0; x < rows.rowPixels; ++x, p += 4) {
                const uint8_t a = p[3];
                if (a == 0) {
                    // Colour under alpha 0 does not decide yet, because the fourth byte may simply
                    // be unused throughout. It becomes proof of straight alpha once a pixel with
                    // another alpha value turns up.
                    if (state == 0 && (p[0] | p[1] | p[2]) != 0)
                        state = 1;
                    ++zeros;
                } else if (a == 255) {
                    if (state == 1) {
                        state = 2;
                        break;
                    }
                    ++opaque;
                } else {
                    // A premultiplied channel cannot exceed its alpha, so colour 200 at alpha 128
                    // settles the question at once.
                    if (state == 1 || p[0] > a || p[1] > a || p[2] > a) {
                        state = 2;
                        break;
                    }
                    partial = true;
                }
            }
        }
        // Alpha that is 0 everywhere or 255 everywhere carries no information. A scan that stopped
        // early cannot match here, since the deciding pixel was not counted.
        if (zeros == total || opaque == total)
            kind = Kind::NoAlpha;
        else
            kind = state == 0 ? Kind::Premultiplied : Kind::Straight;
    }

    switch (kind) {
    case Kind::NoAlpha:
        imageType = eImageFormat::imgBitmap;
        alphaClass = AlphaTypeEnum::AlphaNone;
        // The fourth byte may be 0 throughout, which would make the image invisible when drawn
        // with alpha, so it is set to opaque.
        if (premultiply) {
            for (int32_t r = 0; r < rows.rowCount; ++r) {
                uint8_t* p = rows.Row(r);
                for (int32_t x = 0; x < rows.rowPixels; ++x, p += 4)
                    p[3] = 255;
            }
        }
        return;
    case Kind::Premultiplied:
        imageType = eImageFormat::imgBmpPARGB;
        alphaClass = partial ? AlphaTypeEnum::AlphaComplex : AlphaTypeEnum::AlphaSimple;
        return;
    case Kind::Straight:
        imageType = eImageFormat::imgBmpARGB;
        if (!premultiply) {
            alphaClass = partial ? AlphaTypeEnum::AlphaComplex : AlphaTypeEnum::AlphaSimple;
            return;
        }
        // Counted afresh, because the scan may have stopped before it reached a partly transparent
        // pixel.
        partial = false;
        for (int32_t r = 0; r < rows.rowCount; ++r) {
            uint8_t* p = rows.Row(r);
            for (int32_t x = 0; x < rows.rowPixels; ++x, p += 4) {
                const uint32_t a = p[3];
                if (a == 0) {
                    std::memset(p, 0, 4);
                } else if (a != 255) {
                    partial = true;
                    // Multiplies in 32 bits and cuts the fraction: 200 at alpha 128 gives 25600 /
                    // 255 = 100. The result never exceeds the alpha, so a later classification
                    // does not take these pixels for straight.
                    p[0] = static_cast<uint8_t>(p[0] * a / 255);
                    p[1] = static_cast<uint8_t>(p[1] * a / 255);
                    p[2] = static_cast<uint8_t>(p[2] * a / 255);
                }
            }
        }
        alphaClass = partial ? AlphaTypeEnum::AlphaComplex : AlphaTypeEnum::AlphaSimple;
        return;
    }
}

void FlattenOntoColor(const PixelSurface& image, COLORREF fillColor, ByteArray& rows, bool as24bit) {
    const uint32_t fr = GetRValue(fillColor), fg = GetGValue(fillColor), fb = GetBValue(fillColor);
    const int32_t bpp = as24bit ? 3 : 4;
    // A 24-bit row is padded, for example 3 pixels from 9 to 12 bytes, while a 32-bit row is a
    // multiple of 4 already.
    const int32_t rowLength = as24bit ? AlignedScanWidth(24, image.width) : image.width * 4;
    rows = ByteArray::TwoD(rowLength, image.height);
    for (int32_t r = 0; r < image.height; ++r) {
        const uint8_t* s = image.MemRow(r);
        uint8_t* d = &rows(0, r);
        for (int32_t x = 0; x < image.width; ++x, s += 4, d += bpp) {
            const uint32_t a = s[3];
            if (a == 255) {
                std::memcpy(d, s, static_cast<std::size_t>(bpp));
            } else if (a == 0) {
                d[0] = static_cast<uint8_t>(fb);
                d[1] = static_cast<uint8_t>(fg);
                d[2] = static_cast<uint8_t>(fr);
                if (!as24bit)
                    d[3] = 0;
            } else {
                const uint32_t inv = 255 - a;
                // The source is already multiplied by its alpha, so only the fill colour is
                // scaled. For 64 at alpha 128 over fill 255 this is 64 + 127 = 191. The limit of
                // 255 matters for channels larger than their alpha, which would otherwise wrap
                // round.
                d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, s[0] + fb * inv / 255));
                d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, s[1] + fg * inv / 255));
                d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, s[2] + fr * inv / 255));
                if (!as24bit)
                    d[3] = 255;
            }
        }
    }
}

int32_t AlignedScanWidth(int32_t bits, int32_t width) {
    return static_cast<int32_t>(base::DibStride(width, bits));
}

// Except for gsclNone the three weights add up to 1, so white keeps its full brightness; a new set
// should do the same.
void GetGrayScaleWeights(eGrayScaleFormulas formula, float& red, float& green, float& blue) {
    switch (formula) {
    case eGrayScaleFormulas::gsclCCIR709:
        red = 0.213f;
        green = 0.715f;
        blue = 0.072f;
        return;
    case eGrayScaleFormulas::gsclSimpleAvg:
        red = 0.333f;
        green = 0.334f;
        blue = 0.333f;
        return;
    case eGrayScaleFormulas::gsclRedMask:
        red = 0.8f;
        green = 0.1f;
        blue = 0.1f;
        return;
    case eGrayScaleFormulas::gsclGreenMask:
        red = 0.1f;
        green = 0.8f;
        blue = 0.1f;
        return;
    case eGrayScaleFormulas::gsclBlueMask:
        red = 0.1f;
        green = 0.1f;
        blue = 0.8f;
        return;
    case eGrayScaleFormulas::gsclRedGreenMask:
        red = 0.45f;
        green = 0.45f;
        blue = 0.1f;
        return;
    case eGrayScaleFormulas::gsclBlueGreenMask:
        red = 0.1f;
        green = 0.45f;
        blue = 0.45f;
        return;
    case eGrayScaleFormulas::gsclNone:
        red = 1.0f;
        green = 1.0f;
        blue = 1.0f;
        return;
    case eGrayScaleFormulas::gsclNTSCPAL:
    default:
        red = 0.299f;
        green = 0.587f;
        blue = 0.114f;
        return;
    }
}

int32_t SwapLongBytes(int32_t value) {
    // Shifting as unsigned keeps the sign bit from being copied into the upper bytes. 0x12345678
    // becomes 0x78563412.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t r = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return static_cast<int32_t>(r);
}

int32_t FindSortedLong(std::span<const int32_t> list, int32_t value, int32_t count, bool& isNew) {
    // Keeps the search inside the list even if the caller's count is larger.
    count = std::min<int32_t>(count, static_cast<int32_t>(list.size()));
    if (count <= 0) {
        isNew = true;
        return 1;
    }
    int32_t low = 1, high = count, middle = 1;
    while (low <= high) {
        middle = low + (high - low) / 2;
        const int32_t entry = list[static_cast<std::size_t>(middle - 1)];
        if (entry == value) {
            isNew = false;
            return middle;
        }
        if (value < entry)
            high = middle - 1;
        else
            low = middle + 1;
    }
    isNew = true;
    // The last entry probed is a direct neighbour of the gap. With 10, 20, 30 and value 25 the
    // last probe is position 3; 30 is not smaller, so 3 is returned. Value 35 also ends there and
    // gives 4, one past the end.
    return list[static_cast<std::size_t>(middle - 1)] < value ? middle + 1 : middle;
}

bool DllExportExists(const std::string& library, const std::string& function) {
    // Loading runs the library's initialisers. Lazy binding lets it load even if functions it
    // calls cannot be resolved, and the local flag keeps its symbols from serving libraries loaded
    // later.
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    const bool found = dlsym(handle, function.c_str()) != nullptr;
    dlclose(handle);
    return found;
}

} // namespace modParsers
