/*
 * Recognises a picture format from its leading bytes and holds the size checks and the error that
 * refuse a bad picture. CheckCompressedSize first applies CheckImageSize, then weighs the pixel
 * count against the amount of compressed data.
 */
#include <cstdint>
#include <cstring>

#include "platform/base/ErrorInfo.h"
#include "platform/container/Checked.h"
#include "platform/container/PictureDecoders.h"

namespace container {

// Number and text are the same for every refusal; only the stored reason tells an oversized
// picture from other failures.
InvalidPicture::InvalidPicture(base::Refusal reason)
    : base::ErrorInfo(ErrInvalidPicture, u"Invalid picture"), reason_(reason) {}

void ThrowInvalidPicture(base::Refusal reason) {
    throw InvalidPicture(reason);
}

namespace detail {

void CheckImageSize(int64_t width, int64_t height, const LoaderLimits& limits) {
    Require(width >= 1 && height >= 1);
    Require(width <= limits.maxSide && height <= limits.maxSide, base::Refusal::TooLarge);
    // Both sides are positive and at most 2^31 − 1 by now, so the 64-bit product cannot wrap.
    Require(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= limits.maxPixels,
            base::Refusal::TooLarge);
}

void CheckCompressedSize(int64_t width, int64_t height, std::size_t dataBytes, const LoaderLimits& limits) {
    CheckImageSize(width, height, limits);
    uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    uint64_t budget = limits.basePixels;
    // Tests by division whether the budget would overflow 64 bits; if so, it exceeds any possible
    // pixel count.
    if (dataBytes > 0 && limits.pixelsPerByte > (UINT64_MAX - budget) / dataBytes)
        return; // no bound left
    budget += limits.pixelsPerByte * dataBytes;
    // With the default limits, 100 bytes allow 1048576 + 204800 = 1253376 pixels: 1000 × 1000
    // passes, 2000 × 2000 is refused.
    Require(pixels <= budget, base::Refusal::TooLarge);
}

} // namespace detail

PictureFormat DetectPictureFormat(std::span<const uint8_t> b) {
    // The length is passed explicitly because some signatures contain zero bytes.
    auto starts = [&](const char* magic, std::size_t n) {
        return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
    };
    if (starts("BM", 2))
        return PictureFormat::Bmp;
    if (starts("GIF87a", 6) || starts("GIF89a", 6) || starts("gif87a", 6) || starts("gif89a", 6)) {
        return PictureFormat::Gif;
    }
    if (starts("\xFF\xD8\xFF", 3))
        return PictureFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return PictureFormat::Png;
    if (starts("\x00\x00\x01\x00", 4) && b.size() >= 6)
        return PictureFormat::Icon;
    if (starts("\x00\x00\x02\x00", 4) && b.size() >= 6)
        return PictureFormat::Cursor;
    // Placeable metafile key, or a plain metafile header (type 1 or 2, 9 words).
    if (starts("\xD7\xCD\xC6\x9A", 4))
        return PictureFormat::Metafile;
    // An enhanced metafile can also begin with 1, 0, but its third byte is 0, not 9, so it falls
    // through to the test below.
    if (b.size() >= 18 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0) {
        return PictureFormat::Metafile;
    }
    // Enhanced metafile: record type 1 and the " EMF" signature at offset 40.
    if (b.size() >= 44 && starts("\x01\x00\x00\x00", 4) && std::memcmp(b.data() + 40, " EMF", 4) == 0) {
        return PictureFormat::EnhancedMetafile;
    }
    return PictureFormat::Unknown;
}

} // namespace container
