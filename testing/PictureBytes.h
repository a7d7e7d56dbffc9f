// Picture files built in code for the tests of the picture loader and of the
// libraries that load pictures through it: BMP of any depth, ICO and CUR with
// several images, GIF with an LZW encoder of the usual kind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace picturebytes {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v, low byte first, as BMP, ICO and GIF all store numbers: 0x1234 goes
// out as 34 12.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A pixel's value: an index for 1, 4 and 8 bits, else 0x00RRGGBB.
using PixelFn = std::function<uint32_t(int x, int y)>;

// Describes the DIB that MakeDib writes. Nothing checks that the fields agree; a bpp other than 1,
// 4, 8, 16, 24 or 32 leaves the pixel rows zero.
struct DibSpec {
    int width = 0;
    int height = 0;
    int bpp = 24;
    std::vector<uint32_t> palette; // 0x00RRGGBB
    bool topDown = false;
    uint32_t compression = 0;      // 0 or 3 (bit fields)
    // Red, green and blue in this order; used only when compression is 3.
    uint32_t masks[3] = {0, 0, 0}; // for bit fields
    // Multiplies only the height in the header, which for an icon counts the colour rows and the
    // AND mask rows together; the number of colour rows written stays at height.
    int heightFactor = 1;          // 2 for icon images
};

// Scales one channel to the width of its mask, rounded to nearest, and shifts it into place. The
// mask's set bits must be adjacent. With mask 0x7C00 the shift is 10 and max is 31, so 128 gives
// (128 * 31 + 127) / 255 = 16, stored as 0x4000.
inline uint32_t Pack(uint32_t rgb, uint32_t mask) {
    // Without a set bit the loop below would have nothing to stop at.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t max = mask >> shift;
    return ((rgb * max + 127) / 255) << shift; // rgb is one channel 0..255
}

// Info header, masks, colour table and rows.
inline Bytes MakeDib(const DibSpec& s, const PixelFn& pixel, const Bytes& andMask = {}) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(s.width));
    int32_t h = s.height * s.heightFactor;
    // A negative height tells the reader that the top row is stored first.
    Put32(b, static_cast<uint32_t>(s.topDown ? -h : h));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(s.bpp));
    Put32(b, s.compression);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(s.palette.size()));
    Put32(b, 0);
    // The masks sit between the 40-byte header and the colour table; MakeBmp counts these 12 bytes
    // in its pixel offset.
    if (s.compression == 3) {
        for (uint32_t m : s.masks)
            Put32(b, m);
    }
    // Written low byte first, 0x00RRGGBB becomes blue, green, red, 0, the entry layout of a DIB.
    for (uint32_t c : s.palette)
        Put32(b, c);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4, so the stride is 16 bytes.
    int stride = ((s.bpp * s.width + 31) / 32) * 4;
    for (int k = 0; k < s.height; ++k) {
        // k counts rows as stored, y as seen: bottom-up, k = 0 asks for y = height - 1.
        int y = s.topDown ? k : s.height - 1 - k;
        Bytes row(static_cast<size_t>(stride), 0);
        for (int x = 0; x < s.width; ++x) {
            uint32_t v = pixel(x, y);
            switch (s.bpp) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 0 shifts by 7, x = 7 by 0.
                row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
                break;
            case 4:
                // The even pixel of a pair takes the high half of the byte.
                row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(v);
                break;
            case 16: {
                // Without bit fields a 16-bit pixel has 5 bits for each channel and the top bit
                // stays 0.
                uint32_t m0 = s.compression == 3 ? s.masks[0] : 0x7C00,
                         m1 = s.compression == 3 ? s.masks[1] : 0x03E0,
                         m2 = s.compression == 3 ? s.masks[2] : 0x001F;
                uint32_t p = Pack((v >> 16) & 255, m0) | Pack((v >> 8) & 255, m1) | Pack(v & 255, m2);
                row[x * 2] = static_cast<uint8_t>(p);
                row[x * 2 + 1] = static_cast<uint8_t>(p >> 8);
                break;
            }
            case 24:
                row[x * 3] = static_cast<uint8_t>(v);
                row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
                break;
            case 32: {
                // Without bit fields the value goes out whole, its top byte included; with them
                // only the three colour channels are kept.
                uint32_t p = v;
                if (s.compression == 3) {
                    p = Pack((v >> 16) & 255, s.masks[0]) | Pack((v >> 8) & 255, s.masks[1]) |
                        Pack(v & 255, s.masks[2]);
                }
                for (int i = 0; i < 4; ++i)
                    row[x * 4 + i] = static_cast<uint8_t>(p >> (8 * i));
                break;
            }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    // The mask must come ready padded and bottom row first, as MakeIconFile builds it; it follows
    // the colour rows directly.
    b.insert(b.end(), andMask.begin(), andMask.end());
    return b;
}

// Puts the 14-byte file header in front of a DIB. pixelOffset counts from the start of the file,
// so it must include these 14 bytes.
inline Bytes WithFileHeader(const Bytes& dib, uint32_t pixelOffset) {
    Bytes b{'B', 'M'};
    Put32(b, static_cast<uint32_t>(14 + dib.size()));
    Put32(b, 0);
    Put32(b, pixelOffset);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

inline Bytes MakeBmp(const DibSpec& s, const PixelFn& pixel) {
    // The offset must match what MakeDib writes ahead of the rows: with 4 palette entries and no
    // masks it is 14 + 40 + 0 + 16 = 70.
    uint32_t offset = 14 + 40 + (s.compression == 3 ? 12 : 0) + static_cast<uint32_t>(s.palette.size()) * 4;
    return WithFileHeader(MakeDib(s, pixel), offset);
}

// A BMP with hand-made RLE data.
inline Bytes MakeRleBmp(int width, int height, int bpp, const std::vector<uint32_t>& palette,
                        const Bytes& data) {
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, static_cast<uint32_t>(width));
    Put32(dib, static_cast<uint32_t>(height));
    Put16(dib, 1);
    Put16(dib, static_cast<uint32_t>(bpp));
    // 1 is RLE8 and 2 is RLE4, so a depth other than 8 is marked as RLE4.
    Put32(dib, bpp == 8 ? 1 : 2);
    // Compressed data has no length that follows from the width and height, so its size is given
    // here, where MakeDib writes 0.
    Put32(dib, static_cast<uint32_t>(data.size()));
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, static_cast<uint32_t>(palette.size()));
    Put32(dib, 0);
    for (uint32_t c : palette)
        Put32(dib, c);
    dib.insert(dib.end(), data.begin(), data.end());
    return WithFileHeader(dib, 14 + 40 + static_cast<uint32_t>(palette.size()) * 4);
}

// One image of an icon file: its DIB with the AND mask (1 = transparent).
struct IconImage {
    // MakeIconFile sets heightFactor and topDown in its own copy, so values given for them here
    // have no effect.
    DibSpec spec;
    PixelFn pixel;
    // May be left empty; the mask is then all zero and the image opaque.
    std::function<bool(int x, int y)> transparent;
    uint16_t hotspotX = 0; // cursors
    uint16_t hotspotY = 0;
};

// The DIBs are built first because the directory, which comes ahead of them in the file, holds
// their sizes and offsets.
inline Bytes MakeIconFile(const std::vector<IconImage>& images, bool cursor = false) {
    std::vector<Bytes> dibs;
    for (const IconImage& im : images) {
        DibSpec s = im.spec;
        s.heightFactor = 2;
        s.topDown = false;
        // The mask has 1 bit per pixel, padded to 4 bytes like the colour rows: 16 pixels take (16
        // + 31) / 32 * 4 = 4 bytes.
        int andStride = ((s.width + 31) / 32) * 4;
        Bytes mask;
        for (int k = 0; k < s.height; ++k) {
            int y = s.height - 1 - k;
            Bytes row(static_cast<size_t>(andStride), 0);
            for (int x = 0; x < s.width; ++x)
                if (im.transparent && im.transparent(x, y))
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            mask.insert(mask.end(), row.begin(), row.end());
        }
        dibs.push_back(MakeDib(s, im.pixel, mask));
    }
    Bytes b;
    Put16(b, 0);
    Put16(b, cursor ? 2 : 1);
    Put16(b, static_cast<uint32_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: with two images
    // the first DIB lies at 6 + 32 = 38.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImage& im = images[i];
        // The size fields are one byte each: 256 wraps to 0, which the format reads as 256.
        b.push_back(static_cast<uint8_t>(im.spec.width));
        b.push_back(static_cast<uint8_t>(im.spec.height));
        b.push_back(0);
        b.push_back(0);
        // The same two fields hold the planes and bit depth in an icon but the hotspot in a
        // cursor.
        Put16(b, cursor ? im.hotspotX : 1);
        Put16(b, cursor ? im.hotspotY : static_cast<uint32_t>(im.spec.bpp));
        Put32(b, static_cast<uint32_t>(dibs[i].size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(dibs[i].size());
    }
    for (const Bytes& d : dibs)
        b.insert(b.end(), d.begin(), d.end());
    return b;
}

// LZW codes of the GIF kind (variable width from minCodeSize + 1 up to 12,
// a clear code when the table is full), packed into 255-byte sub-blocks.
inline Bytes LzwSubBlocks(const std::vector<uint8_t>& indices, int minCodeSize) {
    Bytes packed;
    uint32_t acc = 0;
    int bits = 0;
    // Puts a code above the bits still waiting and moves full bytes out from the bottom. Codes 4
    // and 1 of 3 bits each leave acc at 4 | 1 << 3 = 12 with 6 bits waiting. At most 7 bits wait
    // between calls, so a 12-bit code fits in acc.
    auto write = [&](int code, int size) {
        acc |= static_cast<uint32_t>(code) << bits;
        bits += size;
        while (bits >= 8) {
            packed.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    const int clear = 1 << minCodeSize;
    int size = minCodeSize + 1;
    // clear and the end code clear + 1 are reserved: with minCodeSize 2 they are 4 and 5, and the
    // first new string gets 6.
    int next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    write(clear, size);
    int prefix = indices.empty() ? 0 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        int c = indices[i];
        auto it = table.find({prefix, c});
        // prefix is the code of the longest known string so far; while adding c still gives a
        // known string, nothing is written.
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        write(prefix, size);
        table[{prefix, c}] = next++;
        // A decoder adds each entry one code later than this side, so the width grows only after
        // code 1 << size is handed out: at 3 bits, once 8 is assigned and next is 9.
        if (next > (1 << size) && size < 12)
            ++size;
        // 4095 was the last code of 12 bits. The clear code must go out at the old width, before
        // size is reset.
        if (next == 4096) {
            write(clear, size);
            table.clear();
            size = minCodeSize + 1;
            next = clear + 2;
        }
        prefix = c;
    }
    write(prefix, size);
    write(clear + 1, size);
    // The last bits go out in a byte filled up with zeros.
    if (bits > 0)
        packed.push_back(static_cast<uint8_t>(acc));
    Bytes out;
    // Each sub-block is a length byte and up to 255 data bytes, so 300 bytes split into 255 and
    // 45. The zero length added after the loop ends the chain.
    for (size_t i = 0; i < packed.size(); i += 255) {
        size_t n = std::min<size_t>(255, packed.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<long>(i),
                   packed.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
    return out;
}

// indices needs width * height entries, since MakeGif reads them at y * width + x without a check.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> localTable; // empty: the global one
    bool interlaced = false;
    // A negative value leaves out the graphic control extension, and with it the frame's delay.
    int transparent = -1;
    std::vector<uint8_t> indices; // row by row from the top
};

// GIF stores red first, while a DIB's colour table starts with blue.
inline void PutTable(Bytes& b, const std::vector<uint32_t>& t) {
    for (uint32_t c : t) {
        b.push_back(static_cast<uint8_t>(c >> 16));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c));
    }
}

// The fewest bits, at least 1, that can number n entries: 2 gives 1, 5 gives 3, 256 gives 8.
inline int TableBits(size_t n) {
    int bits = 1;
    while ((size_t{1} << bits) < n)
        ++bits;
    return bits;
}

// Tables must hold a power of two of entries (2 .. 256).
inline Bytes MakeGif(int screenW, int screenH, const std::vector<uint32_t>& global,
                     const std::vector<GifFrame>& frames, bool extensionsFirst = false) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, static_cast<uint32_t>(screenW));
    Put16(b, static_cast<uint32_t>(screenH));
    // The top bit announces a global table and the low three bits hold its bit count less 1: 4
    // entries give 0x81, read back as 2 << 1 = 4. PutTable adds no padding, so with another count
    // a reader would take the bytes after the table for colours.
    b.push_back(global.empty() ? 0 : static_cast<uint8_t>(0x80 | (TableBits(global.size()) - 1)));
    b.push_back(0);
    b.push_back(0);
    PutTable(b, global);
    if (extensionsFirst) {
        // An application extension, a comment and stray zero bytes.
        b.insert(b.end(),
                 {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
        b.insert(b.end(), {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0, 0, 0});
    }
    for (const GifFrame& f : frames) {
        if (f.transparent >= 0) {
            // The flag 1 turns transparency on; 10, 0 is a delay of 10 hundredths of a second.
            b.insert(b.end(), {0x21, 0xF9, 4, 1, 10, 0, static_cast<uint8_t>(f.transparent), 0});
        }
        b.push_back(0x2C);
        Put16(b, static_cast<uint32_t>(f.left));
        Put16(b, static_cast<uint32_t>(f.top));
        Put16(b, static_cast<uint32_t>(f.width));
        Put16(b, static_cast<uint32_t>(f.height));
        uint8_t packed = f.interlaced ? 0x40 : 0;
        if (!f.localTable.empty())
            packed |= static_cast<uint8_t>(0x80 | (TableBits(f.localTable.size()) - 1));
        b.push_back(packed);
        PutTable(b, f.localTable);
        size_t tableSize = f.localTable.empty() ? global.size() : f.localTable.size();
        // GIF allows no code size under 2, so a table of 2 colours uses 2 as well.
        int minCode = std::max(2, TableBits(tableSize));
        b.push_back(static_cast<uint8_t>(minCode));
        // Rows go out in the order the frame stores them.
        std::vector<uint8_t> order;
        std::vector<int> rows;
        // Interlaced rows are stored in four passes; a frame 8 rows high goes out as 0, 4, 2, 6,
        // 1, 3, 5, 7.
        if (f.interlaced) {
            for (int y = 0; y < f.height; y += 8)
                rows.push_back(y);
            for (int y = 4; y < f.height; y += 8)
                rows.push_back(y);
            for (int y = 2; y < f.height; y += 4)
                rows.push_back(y);
            for (int y = 1; y < f.height; y += 2)
                rows.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows)
            for (int x = 0; x < f.width; ++x)
                order.push_back(f.indices[static_cast<size_t>(y * f.width + x)]);
        Bytes data = LzwSubBlocks(order, minCode);
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3B);
    return b;
}

} // namespace picturebytes

namespace picturebytes {

// An icon file whose images are given as their stored bytes (a DIB or a PNG file).
inline Bytes MakeIconFileOf(const std::vector<Bytes>& images, const std::vector<int>& sizes) {
    // Each image is entered as a square of sizes[i], so sizes needs at least as many entries as
    // images.
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        b.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        b.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        // The entry says 32 bits whatever the stored image holds.
        Put16(b, 32);
        Put32(b, static_cast<uint32_t>(images[i].size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const Bytes& d : images)
        b.insert(b.end(), d.begin(), d.end());
    return b;
}

} // namespace picturebytes
