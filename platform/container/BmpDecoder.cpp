/*
 * Turns a BMP file, or a bare DIB header and its rows, into a bitmap. ReadDibHeader checks the
 * header and returns the size, depth, channel masks, palette and the offset where the colour table
 * ends. DecodeBmp picks the start of the rows from that offset and the one in the file header,
 * then hands the rest to DecodeRle or DecodeDibRows. Both decoders rely on the depth, compression
 * and size checks made in ReadDibHeader, so their header must come from there. Refused input
 * leaves as an InvalidPicture error.
 */
#include <algorithm>
#include <cstring>

#include "platform/container/DibReader.h"

namespace container {
namespace detail {

namespace {

bool IndexedDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8;
}

// Position, width and scale of one bit-field channel.
struct Channel {
    int shift = 0;
    uint64_t max = 0; // the mask shifted down; 0 for a missing channel
};

Channel ChannelOf(uint32_t mask) {
    Channel c;
    // A zero mask must leave here: the loop below looks for a set bit and would never find one.
    if (mask == 0)
        return c;
    while (((mask >> c.shift) & 1u) == 0)
        ++c.shift;
    c.max = mask >> c.shift;
    // A mask with holes keeps only its lowest run of bits.
    uint64_t run = 0;
    while (run < 32 && ((c.max >> run) & 1u))
        ++run;
    // For 0x7C00 the shift is 10 and the run 5, so max becomes 31. A full 32-bit mask gives a run
    // of 32, which is why the shift is done in 64 bits.
    c.max = (uint64_t{1} << run) - 1;
    return c;
}

uint8_t Scale(uint32_t value, const Channel& c) {
    // A missing channel reads as 0; going on would divide by zero.
    if (c.max == 0)
        return 0;
    uint64_t v = (value >> c.shift) & c.max;
    // Adding half of max rounds to the nearest value. In a 5-bit channel 31 becomes 255, and 16
    // becomes (4080 + 15) / 31 = 132.
    return static_cast<uint8_t>((v * 255 + c.max / 2) / c.max);
}

} // namespace

DibHeader ReadDibHeader(std::span<const uint8_t> dib, int rowsDivisor, const LoaderLimits& limits) {
    ByteReader r(dib);
    DibHeader h;
    h.headerSize = r.U32();
    // Held in 64 bits so that negating the lowest 32-bit height further down cannot overflow.
    int64_t width = 0;
    int64_t height = 0;
    std::size_t entryBytes = 4;
    uint32_t colorsUsed = 0;
    // The 12-byte header has unsigned 16-bit sizes, no compression or colour count, and palette
    // entries of three bytes instead of four.
    if (h.headerSize == 12) {
        width = r.U16();
        height = r.U16();
        r.U16(); // planes
        h.bitCount = r.U16();
        entryBytes = 3;
    } else {
        Require(h.headerSize >= 40 && h.headerSize <= 1024);
        Require(h.headerSize <= dib.size());
        width = r.I32();
        height = r.I32();
        r.U16(); // planes
        h.bitCount = r.U16();
        h.compression = r.U32();
        r.Skip(12); // image size, resolutions
        colorsUsed = r.U32();
        r.U32(); // important colours
    }
    Require(h.headerSize == 12 || h.headerSize >= 40);
    Require(h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
            h.bitCount == 32);
    switch (h.compression) {
    case BiRgb:
        break;
    case BiRle8:
        Require(h.bitCount == 8);
        break;
    case BiRle4:
        Require(h.bitCount == 4);
        break;
    case BiBitfields:
    case BiAlphaBitfields:
        Require(h.bitCount == 16 || h.bitCount == 32);
        break;
    default:
        ThrowInvalidPicture(base::Refusal::Unsupported); // JPEG, PNG and unknown codes
    }
    // A negative height means that the top row is stored first. Run-length data is refused then,
    // since DecodeRle counts its rows from the bottom.
    if (height < 0) {
        Require(h.compression == BiRgb || h.compression == BiBitfields || h.compression == BiAlphaBitfields);
        h.topDown = true;
        height = -height;
    }
    // A caller whose stored height covers several equal bands of rows passes their number: height
    // 64 with divisor 2 gives 32. The limits are then checked against the divided height.
    Require(height % rowsDivisor == 0 || rowsDivisor == 1);
    height /= rowsDivisor;
    CheckImageSize(width, height, limits);
    h.width = static_cast<int32_t>(width);
    h.height = static_cast<int32_t>(height);

    // Longer headers carry fields that are not read above, so the position comes from the declared
    // size and not from what was consumed.
    r.Seek(h.headerSize);
    if (h.compression == BiBitfields || h.compression == BiAlphaBitfields) {
        int count = h.compression == BiAlphaBitfields ? 4 : 3;
        // Version 2 and later headers hold the masks; the info header is followed by them.
        ByteReader m(dib, h.headerSize >= 52 ? 40 : h.headerSize);
        for (int i = 0; i < count; ++i)
            h.masks[static_cast<std::size_t>(i)] = m.U32();
        if (h.headerSize >= 56)
            h.masks[3] = m.U32();
        // After a short header the masks lie between it and the colour table, so the table starts
        // where they end. In a longer header they are inside it and the position is already right.
        if (h.headerSize < 52)
            r.Seek(m.Position());
    } else if (h.bitCount == 16) {
        // Without masks, 16-bit pixels hold five bits per channel and leave the top bit unused.
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h.bitCount == 32 || h.bitCount == 24) {
        h.masks = {0xFF0000, 0xFF00, 0xFF, 0};
    }
    std::size_t entries = 0;
    if (IndexedDepth(h.bitCount)) {
        std::size_t full = std::size_t{1} << h.bitCount;
        // A count of 0 stands for the full table, such as 16 entries at 4 bits. A count above what
        // the depth can address is cut to it.
        entries = colorsUsed == 0 ? full : std::min<std::size_t>(colorsUsed, full);
    } else {
        // A table before direct-colour rows is only skipped; it must still be there.
        Require(colorsUsed <= 256);
        entries = colorsUsed;
    }
    std::span<const uint8_t> table = r.Take(CheckedMul(entries, entryBytes));
    if (IndexedDepth(h.bitCount)) {
        h.palette.resize(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const uint8_t* e = table.data() + i * entryBytes;
            // Entries are stored blue, green, red and are packed as 0xRRGGBB; the fourth byte of a
            // longer entry is ignored.
            h.palette[i] = (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
        }
    }
    // Counted from the start of the DIB, not of the file; DecodeBmp adds the 14 bytes of the file
    // header.
    h.end = r.Position();
    return h;
}

std::unique_ptr<gdi::Bitmap> DecodeDibRows(const DibHeader& h, std::span<const uint8_t> pixels) {
    // Stored rows are padded to four bytes, while used counts only the bytes that hold pixels.
    // Width 3 at 24 bits gives 12 and 9, so two rows need at least 12 + 9 = 21 bytes.
    std::size_t rowBytes = static_cast<std::size_t>(base::DibStride(h.width, h.bitCount));
    std::size_t used =
        CheckedAdd(CheckedMul(static_cast<std::size_t>(h.width), static_cast<std::size_t>(h.bitCount)), 7) /
        8;
    // The last row may lack its padding.
    Require(pixels.size() >= CheckedAdd(CheckedMul(rowBytes, static_cast<std::size_t>(h.height - 1)), used),
            base::Refusal::Truncated);

    // These layouts are copied row by row as they stand. The others, 16-bit and masked 32-bit
    // pixels, are converted to 24 bits through the channel masks.
    bool keepDepth = IndexedDepth(h.bitCount) || (h.bitCount == 24 && h.compression == BiRgb) ||
                     (h.bitCount == 32 && h.compression == BiRgb);
    int outBpp = keepDepth ? h.bitCount : 24;
    std::unique_ptr<gdi::Bitmap> out =
        gdi::Bitmap::Create(h.width, h.height, outBpp, gdi::RowOrder::BottomUp, h.palette);
    Require(out != nullptr, base::Refusal::OutOfMemory);

    Channel red = ChannelOf(h.masks[0]), green = ChannelOf(h.masks[1]), blue = ChannelOf(h.masks[2]);
    for (int32_t k = 0; k < h.height; ++k) {
        const uint8_t* src = pixels.data() + static_cast<std::size_t>(k) * rowBytes;
        // Unless the header was top-down, the first stored row is the bottom one: with height 10
        // it goes to row 9.
        int32_t y = h.topDown ? k : h.height - 1 - k; // row counted from the top
        uint8_t* dst = out->Row(y);
        if (keepDepth) {
            // Copying rowBytes here could read past the data, as the last row may end without its
            // padding.
            std::memcpy(dst, src, used);
            continue;
        }
        for (int32_t x = 0; x < h.width; ++x) {
            uint32_t v = 0;
            if (h.bitCount == 16) {
                v = static_cast<uint32_t>(src[x * 2] | (src[x * 2 + 1] << 8));
            } else {
                const uint8_t* p = src + static_cast<std::size_t>(x) * 4;
                v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                    (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
            }
            uint8_t* d = dst + static_cast<std::size_t>(x) * 3;
            d[0] = Scale(v, blue);
            d[1] = Scale(v, green);
            d[2] = Scale(v, red);
        }
    }
    return out;
}

namespace {

// Writes one palette index; the caller has to check x and y. At 4 bits two pixels share a byte,
// the even x in the high half, and the other half is kept: x = 3 changes only the low half of byte
// 1.
void PutIndex(gdi::Bitmap& b, int bpp, int32_t x, int32_t y, uint8_t index) {
    uint8_t* row = b.Row(y);
    if (bpp == 8) {
        row[x] = index;
    } else {
        uint8_t& byte = row[x / 2];
        byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | (index & 0x0F))
                       : static_cast<uint8_t>((byte & 0x0F) | (index << 4));
    }
}

// RLE4 / RLE8: rows bottom-up; pixels a delta skips stay index 0.
std::unique_ptr<gdi::Bitmap> DecodeRle(const DibHeader& h, std::span<const uint8_t> data) {
    std::unique_ptr<gdi::Bitmap> out =
        gdi::Bitmap::Create(h.width, h.height, h.bitCount, gdi::RowOrder::BottomUp, h.palette);
    Require(out != nullptr, base::Refusal::OutOfMemory);
    const int bpp = h.bitCount;
    ByteReader r(data);
    int64_t x = 0;
    int64_t row = 0; // from the bottom
    auto put = [&](uint8_t index) {
        // Pixels past the right edge are dropped, but x still advances, so the end-of-data check
        // sees that the row was filled.
        if (x < h.width && row < h.height) {
            PutIndex(*out, bpp, static_cast<int32_t>(x), static_cast<int32_t>(h.height - 1 - row), index);
        }
        ++x;
    };
    while (row < h.height) {
        if (r.Remaining() < 2) {
            // Files without the end-of-bitmap code are complete once the last row is.
            Require(row == h.height - 1 && x >= h.width);
            break;
        }
        uint8_t count = r.U8();
        uint8_t value = r.U8();
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // At 4 bits the value holds two indexes that alternate, high half first: count 3
                // with value 0x12 writes 1, 2, 1.
                put(bpp == 8 ? value : static_cast<uint8_t>((i & 1) ? (value & 0x0F) : (value >> 4)));
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            // A delta moves right and up and may leave the picture; put and the loop condition
            // catch that.
            x += r.U8();
            row += r.U8();
        } else { // absolute run of `value` pixels, padded to a word
            // Five pixels at 4 bits take 3 bytes, followed by one padding byte.
            std::size_t bytes = bpp == 8 ? value : (static_cast<std::size_t>(value) + 1) / 2;
            std::span<const uint8_t> run = r.Take(bytes);
            for (int i = 0; i < value; ++i) {
                uint8_t b = run[static_cast<std::size_t>(bpp == 8 ? i : i / 2)];
                put(bpp == 8 ? b : static_cast<uint8_t>((i & 1) ? (b & 0x0F) : (b >> 4)));
            }
            // The padding byte may be absent at the very end of the data.
            if (bytes & 1)
                r.Skip(std::min<std::size_t>(1, r.Remaining()));
        }
    }
    return out;
}

} // namespace
} // namespace detail

std::unique_ptr<gdi::Bitmap> DecodeBmp(std::span<const uint8_t> bytes, const LoaderLimits& limits) {
    using namespace detail;
    Require(bytes.size() <= limits.maxInputBytes, base::Refusal::TooLarge);
    ByteReader r(bytes);
    Require(r.U16() == 0x4D42, base::Refusal::NotThisFormat); // "BM"
    r.Skip(8);                                                // file size, reserved
    uint32_t pixelOffset = r.U32();
    // The reads above consumed 14 bytes, so a shorter file has already been refused and this
    // offset is in range.
    std::span<const uint8_t> dib = bytes.subspan(14);
    DibHeader h = ReadDibHeader(dib, 1, limits);
    // The offset is used when it points past the colour table; writers that
    // leave it 0 or wrong get the rows right after the table.
    std::size_t start = 14 + h.end;
    if (pixelOffset >= start && pixelOffset < bytes.size())
        start = pixelOffset;
    Require(start <= bytes.size(), base::Refusal::Truncated);
    std::span<const uint8_t> pixels = bytes.subspan(start);
    if (h.compression == BiRle4 || h.compression == BiRle8) {
        // A few run-length bytes can describe a large picture, so both sizes are checked together
        // before DecodeRle allocates the bitmap.
        CheckCompressedSize(h.width, h.height, pixels.size(), limits);
        return DecodeRle(h, pixels);
    }
    return DecodeDibRows(h, pixels);
}

} // namespace container
