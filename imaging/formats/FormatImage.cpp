/*
 * Classifies and normalises the alpha of 32-bit pictures, with helpers for palette search,
 * rounding, byte ranges and file writing beside it. Both ClassifyAlpha overloads read the image
 * through ScanAlpha, which walks the memory rows and stops once straight alpha is certain. The
 * premultiplying overload has to take its own scan before the const overload replaces imageType,
 * and then uses that result to decide whether the pixels need changing. The other helpers share no
 * state with it.
 */
#include "imaging/formats/FormatImage.h"

#include <cmath>

#include "platform/base/Files.h"

namespace pixmora::formats {

namespace {

struct AlphaScan {
    bool noAlpha = true;
    // 0 while all pixels fit premultiplied data, 1 after a transparent pixel that still carries
    // colour, 2 once straight alpha is certain.
    int state = 0;
    bool partial = false;
};

AlphaScan ScanAlpha(const FormatImage& image, eImageFormat imageType) {
    AlphaScan scan;
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    const int64_t total = static_cast<int64_t>(w) * h;
    if (imageType == eImageFormat::imgError || total == 0)
        return scan;
    int64_t zeros = 0;
    int64_t opaque = 0;
    for (int32_t r = 0; r < h && scan.state != 2; ++r) {
        const uint8_t* p = image.MemRow(r);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            const uint8_t a = p[3];
            if (a == 0) {
                if (scan.state == 0 && (p[0] | p[1] | p[2]) != 0)
                    scan.state = 1;
                ++zeros;
            } else if (a == 255) {
                if (scan.state == 1) {
                    scan.state = 2;
                    break;
                }
                ++opaque;
            } else {
                // A premultiplied colour cannot exceed its alpha: red 120 at alpha 100 means
                // straight alpha.
                if (scan.state == 1 || p[0] > a || p[1] > a || p[2] > a) {
                    scan.state = 2;
                    break;
                }
                scan.partial = true;
            }
        }
    }
    // Coloured pixels that all have alpha 0 count as a bitmap without alpha, not as an invisible
    // picture.
    scan.noAlpha = scan.state != 2 && (zeros == total || opaque == total);
    return scan;
}

AlphaTypeEnum ClassOf(bool partial) {
    return partial ? AlphaTypeEnum::AlphaComplex : AlphaTypeEnum::AlphaSimple;
}

} // namespace

void ClassifyAlpha(const FormatImage& image, AlphaTypeEnum& alphaClass, eImageFormat& imageType) {
    const AlphaScan scan = ScanAlpha(image, imageType);
    alphaClass = scan.noAlpha ? AlphaTypeEnum::AlphaNone : ClassOf(scan.partial);
    imageType = scan.noAlpha      ? eImageFormat::imgBitmap
                : scan.state == 0 ? eImageFormat::imgBmpPARGB
                                  : eImageFormat::imgBmpARGB;
}

void ClassifyAlpha(FormatImage& image, bool premultiply, AlphaTypeEnum& alphaClass, eImageFormat& imageType) {
    const AlphaScan scan = ScanAlpha(image, imageType);
    ClassifyAlpha(static_cast<const FormatImage&>(image), alphaClass, imageType);
    if (!premultiply)
        return;
    auto& px = image.Pixels();
    if (scan.noAlpha) {
        for (std::size_t i = 3; i < px.size(); i += 4)
            px[i] = 255;
        return;
    }
    if (scan.state == 0)
        return;
    bool anyPartial = false;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const uint32_t a = px[i + 3];
        if (a == 0) {
            px[i] = px[i + 1] = px[i + 2] = 0;
        } else if (a != 255) {
            anyPartial = true;
            for (int c = 0; c < 3; ++c)
                px[i + c] = static_cast<uint8_t>(px[i + c] * a / 255);
        }
    }
    // Counted afresh because the scan may have stopped before a partly transparent pixel.
    // imageType keeps naming the form the pixels had on entry.
    alphaClass = ClassOf(anyPartial);
}

int32_t FindSortedLong(std::span<const int32_t> list, int32_t value, int32_t count, bool& isNew) {
    if (count <= 0) {
        isNew = true;
        return 1;
    }
    int32_t low = 1;
    int32_t high = count;
    int32_t middle = 1;
    while (low <= high) {
        middle = low + (high - low) / 2;
        const int32_t probe = list[static_cast<std::size_t>(middle - 1)];
        if (probe == value) {
            isNew = false;
            return middle;
        }
        if (value < probe) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    isNew = true;
    // The last probe lies next to the gap: for 25 in 10, 20, 30 it is 30 at position 3, so 25
    // belongs at 3.
    return list[static_cast<std::size_t>(middle - 1)] < value ? middle + 1 : middle;
}

int64_t NearestEven(double value) {
    // Follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(value));
}

std::span<const uint8_t> StreamView(std::span<const uint8_t> bytes, int64_t start, int64_t length) {
    // A negative start has to be caught before the casts below turn it into a huge unsigned
    // offset.
    if (start < 0 || length <= 0)
        return {};
    if (!base::ByteReader(bytes).Has(static_cast<uint64_t>(start), static_cast<uint64_t>(length)))
        return {};
    return bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

bool WriteWholeFile(const std::u16string& fileName, std::span<const uint8_t> bytes) {
    if (fileName.empty())
        return false;
    return base::WriteFileBytes(base::ToPath(fileName), bytes.data(), bytes.size());
}

} // namespace pixmora::formats
