/*
 * Decodes one image of an icon or cursor file into a 32-bit colour bitmap and a 1-bit mask in
 * which 1 means transparent. DecodeIcon reads the directory, takes the real size of each usable
 * image from that image's own header, and picks the one nearest to the wanted size. The chosen
 * image then goes one of two ways: through DecodePngImage, or through the DIB path, where the
 * colour rows are followed by an AND mask. Directory entries that make no sense are passed over,
 * but damage in the chosen image refuses the file.
 */
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/container/DibReader.h"
#include "platform/gdi/PngReader.h"

namespace container {

namespace {

// One usable image of the directory; data is a view into the caller's bytes and is valid only as
// long as they are.
struct Entry {
    std::span<const uint8_t> data;
    bool png = false;
    int32_t width = 0;
    int32_t height = 0;
    int bitCount = 0;
    uint16_t field4 = 0; // planes (icon) or hot spot x (cursor)
    uint16_t field6 = 0; // bit count (icon) or hot spot y (cursor)
};

// Nearness to the wanted size: smaller is better.
int64_t Distance(const Entry& e, int32_t cx, int32_t cy) {
    return std::llabs(static_cast<int64_t>(e.width) - cx) + std::llabs(static_cast<int64_t>(e.height) - cy);
}

// Ties go to the larger area, then to more bits per pixel. For a wanted 32 x 32, both 16 x 16 and
// 48 x 48 are 32 away, so 48 x 48 wins and is scaled down rather than up.
bool Better(const Entry& a, const Entry& b, int32_t cx, int32_t cy) {
    int64_t da = Distance(a, cx, cy), db = Distance(b, cx, cy);
    if (da != db)
        return da < db;
    int64_t areaA = static_cast<int64_t>(a.width) * a.height,
            areaB = static_cast<int64_t>(b.width) * b.height;
    if (areaA != areaB)
        return areaA > areaB;
    return a.bitCount > b.bitCount;
}

// A PNG image of the file (the drawing layer's bounded PNG reader), as
// premultiplied 32 bits with a mask from the alpha.
DecodedIcon DecodePngImage(std::span<const uint8_t> data, const LoaderLimits& limits) {
    gdi::PngReader png(data);
    // The limit is unsigned and the reader takes a signed count, so a huge limit is capped instead
    // of turning negative.
    const int64_t maxPixels = limits.maxPixels > uint64_t{INT64_MAX} ? INT64_MAX
                                                                     : static_cast<int64_t>(limits.maxPixels);
    base::Refusal header = png.ReadHeader(maxPixels, limits.maxSide);
    Require(header == base::Refusal::None, header);
    const int32_t w = png.Width(), h = png.Height();
    detail::CheckCompressedSize(w, h, data.size(), limits);
    DecodedIcon icon;
    icon.color = gdi::Bitmap::Create(w, h, 32, gdi::RowOrder::BottomUp);
    const uint32_t table[2] = {0, 0xFFFFFF};
    icon.mask = gdi::Bitmap::Create(w, h, 1, gdi::RowOrder::BottomUp, table);
    Require(icon.color && icon.mask, base::Refusal::OutOfMemory);
    // The rows come straight into the colour bitmap, then are premultiplied there.
    std::vector<uint8_t*> rows(static_cast<std::size_t>(h));
    for (int32_t y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<uint8_t*>(icon.color->Row32(y));
    Require(png.ReadRows(rows));
    for (int32_t y = 0; y < h; ++y) {
        gdi::Pixel* d = icon.color->Row32(y);
        for (int32_t x = 0; x < w; ++x) {
            // s points at the very pixel that is overwritten below, so the alpha is copied first;
            // the mask test needs it after the write.
            const uint8_t* s = reinterpret_cast<const uint8_t*>(&d[x]);
            const uint8_t alpha = s[3];
            d[x] = gdi::Premultiply(gdi::Color{s[2], s[1], s[0], alpha});
            if (alpha == 0)
                icon.mask->SetIndex(x, y, 1);
        }
    }
    return icon;
}

// PNG stores its numbers high byte first, unlike the rest of the icon file. The caller must have
// checked that at + 3 lies within d.
uint32_t BigEndian32(std::span<const uint8_t> d, std::size_t at) {
    return (static_cast<uint32_t>(d[at]) << 24) | (static_cast<uint32_t>(d[at + 1]) << 16) |
           (static_cast<uint32_t>(d[at + 2]) << 8) | d[at + 3];
}

} // namespace

DecodedIcon DecodeIcon(std::span<const uint8_t> bytes, int32_t cx, int32_t cy, const LoaderLimits& limits) {
    using namespace detail;
    Require(bytes.size() <= limits.maxInputBytes, base::Refusal::TooLarge);
    ByteReader r(bytes);
    Require(r.U16() == 0, base::Refusal::NotThisFormat);
    uint16_t type = r.U16();
    Require(type == 1 || type == 2, base::Refusal::NotThisFormat);
    uint16_t count = r.U16();
    Require(count >= 1);
    // A 6-byte header, then 16 bytes per entry: two images need at least 38 bytes.
    Require(bytes.size() >= CheckedAdd(6, CheckedMul(count, 16)), base::Refusal::Truncated);
    // A side that is zero or negative means no preference and becomes 32, each side on its own.
    if (cx <= 0)
        cx = 32;
    if (cy <= 0)
        cy = 32;

    // Each image's own header gives its real size; directory sizes are often wrong.
    std::vector<Entry> entries;
    for (uint16_t i = 0; i < count; ++i) {
        // All 16 bytes of the entry are read before any check can skip it, so the reader stands at
        // the next entry whichever way the loop continues.
        r.Skip(4); // width, height, colour count, reserved
        Entry e;
        e.field4 = r.U16();
        e.field6 = r.U16();
        uint32_t size = r.U32();
        uint32_t offset = r.U32();
        // Comparing size with what remains after offset avoids the overflow that offset + size
        // could have in 32 bits.
        if (offset > bytes.size() || size > bytes.size() - offset)
            continue;
        e.data = bytes.subspan(offset, size);
        if (gdi::IsPng(e.data)) {
            // The size from the IHDR chunk that follows the signature.
            if (e.data.size() < 33)
                continue;
            uint32_t w = BigEndian32(e.data, 16), hh = BigEndian32(e.data, 20);
            // Compared while still unsigned, so that a value above the signed range cannot become
            // a negative side.
            if (w < 1 || hh < 1 || w > static_cast<uint32_t>(limits.maxSide) ||
                hh > static_cast<uint32_t>(limits.maxSide))
                continue;
            e.png = true;
            e.width = static_cast<int32_t>(w);
            e.height = static_cast<int32_t>(hh);
            e.bitCount = 32;
            entries.push_back(e);
            continue;
        }
        if (e.data.size() < 40)
            continue;
        ByteReader h(e.data);
        uint32_t headerSize = h.U32();
        int32_t w = h.I32();
        int32_t hh = h.I32();
        h.U16();
        int bits = h.U16();
        // The height in the header counts the colour rows and the mask rows together: 64 stands
        // for an image 32 high, and less than 2 leaves no row.
        if (headerSize < 40 || w < 1 || hh < 2 || w > limits.maxSide || hh / 2 > limits.maxSide)
            continue;
        e.width = w;
        e.height = hh / 2;
        e.bitCount = bits;
        entries.push_back(e);
    }
    Require(!entries.empty());
    // Taken after the list is complete, because adding an entry could move the others and leave
    // the pointer dangling. On a full tie the earlier entry stays.
    const Entry* best = &entries[0];
    for (const Entry& e : entries) {
        if (Better(e, *best, cx, cy))
            best = &e;
    }

    if (best->png) {
        DecodedIcon icon = DecodePngImage(best->data, limits);
        icon.isIcon = type == 1;
        if (!icon.isIcon) {
            icon.hotspotX = best->field4;
            icon.hotspotY = best->field6;
        }
        return icon;
    }
    DibHeader h = ReadDibHeader(best->data, 2, limits);
    Require(h.compression == BiRgb && !h.topDown, base::Refusal::Unsupported);
    std::span<const uint8_t> rest = best->data.subspan(h.end);
    // For 32 x 32 at 4 bits, a colour row has 16 bytes and a mask row 4, so 512 bytes of colour
    // are followed by 128 of mask.
    std::size_t xorBytes = CheckedMul(static_cast<std::size_t>(base::DibStride(h.width, h.bitCount)),
                                      static_cast<std::size_t>(h.height));
    std::size_t andRow = static_cast<std::size_t>(base::DibStride(h.width, 1));
    std::size_t andBytes = CheckedMul(andRow, static_cast<std::size_t>(h.height));
    Require(rest.size() >= xorBytes, base::Refusal::Truncated);
    // 32-bit images may come without their AND mask; every other image needs it.
    bool hasMask = rest.size() >= CheckedAdd(xorBytes, andBytes);
    Require(hasMask || h.bitCount == 32);

    std::unique_ptr<gdi::Bitmap> rows = DecodeDibRows(h, rest.first(xorBytes));
    DecodedIcon icon;
    icon.isIcon = type == 1;
    if (!icon.isIcon) {
        icon.hotspotX = best->field4;
        icon.hotspotY = best->field6;
    }
    icon.color = gdi::Bitmap::Create(h.width, h.height, 32, gdi::RowOrder::BottomUp);
    const uint32_t white = 0xFFFFFF;
    const uint32_t table[2] = {0, white};
    icon.mask = gdi::Bitmap::Create(h.width, h.height, 1, gdi::RowOrder::BottomUp, table);
    Require(icon.color && icon.mask, base::Refusal::OutOfMemory);

    // Many 32-bit images leave the fourth byte at 0 throughout. Taken as alpha it would make the
    // whole image invisible, so one non-zero value is needed before the alpha is believed.
    bool anyAlpha = false;
    if (h.bitCount == 32) {
        for (int32_t y = 0; y < h.height && !anyAlpha; ++y) {
            const uint8_t* s = rows->Row(y);
            for (int32_t x = 0; x < h.width; ++x) {
                if (s[x * 4 + 3] != 0) {
                    anyAlpha = true;
                    break;
                }
            }
        }
    }
    for (int32_t y = 0; y < h.height; ++y) {
        gdi::Pixel* d = icon.color->Row32(y);
        for (int32_t x = 0; x < h.width; ++x) {
            if (h.bitCount == 32) {
                const uint8_t* s = rows->Row(y) + static_cast<std::size_t>(x) * 4;
                if (anyAlpha) {
                    d[x] = gdi::Premultiply(gdi::Color{s[2], s[1], s[0], s[3]});
                } else {
                    // Alpha 0 here marks a pixel without alpha information, the same form the
                    // lower depths get.
                    d[x] = gdi::MakePixel(0, s[2], s[1], s[0]);
                }
            } else {
                // Indexed, 24 and 16 bits: the colour with alpha 0, so that the mask decides.
                d[x] = rows->GetPixel(x, y) & 0x00FFFFFFu;
            }
        }
    }
    if (hasMask) {
        const uint8_t* mask = rest.data() + xorBytes;
        // The file stores the bottom row first while Row counts from the top, so k = 0 fills row
        // height - 1. The rows can be copied whole because both sides hold 1 bit per pixel.
        for (int32_t k = 0; k < h.height; ++k) {
            std::memcpy(icon.mask->Row(h.height - 1 - k), mask + static_cast<std::size_t>(k) * andRow,
                        andRow);
        }
    } else if (anyAlpha) {
        // No mask: transparent where the alpha is 0.
        for (int32_t y = 0; y < h.height; ++y) {
            for (int32_t x = 0; x < h.width; ++x) {
                icon.mask->SetIndex(x, y, gdi::PixelA(icon.color->Row32(y)[x]) == 0 ? 1 : 0);
            }
        }
    }
    return icon;
}

} // namespace container
