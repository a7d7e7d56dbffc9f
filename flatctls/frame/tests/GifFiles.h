// GIF files put together block by block in the tests of the animated picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/formats/cGIFparser.h"

namespace quensel::testing {

using Bytes = std::vector<uint8_t>;

// A GIF file put together block by block; image data is coded at minimum code size 8.
struct GifFile {
    Bytes b;
    // Writes the signature's first six bytes, the screen size and the colour table. Four colours
    // give the flags byte 0x81: table present, two bits per index. An empty list writes no table.
    explicit GifFile(const char* signature = "GIF89a", int screenW = 1, int screenH = 1,
                     std::vector<int32_t> global = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}) {
        b.assign(signature, signature + 6);
        Word(screenW);
        Word(screenH);
        if (global.empty()) {
            b.insert(b.end(), {0x00, 0x00, 0x00});
        } else {
            b.insert(b.end(), {static_cast<uint8_t>(0x80 | (Bits(global.size()) - 1)), 0x00, 0x00});
            Table(global);
        }
    }
    // The smallest count of bits, at least 1, whose power of two holds n entries: 2 gives 1, 3
    // gives 2, 5 gives 3.
    static int Bits(std::size_t n) {
        int bits = 1;
        while ((std::size_t{1} << bits) < n)
            ++bits;
        return bits;
    }
    // Low byte first, as GIF stores numbers: 300 becomes 0x2C, 0x01.
    void Word(int v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Table(std::vector<int32_t> colours) {
        // Padded with black to a power of two, because the size field can state no other length;
        // three colours become four entries.
        colours.resize(std::size_t{1} << Bits(colours.size()), 0);
        for (int32_t c : colours)
            b.insert(b.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
    GifFile& Loops(int n) {
        b.insert(b.end(), {0x21, 0xFF, 0x0B});
        for (char c : std::string("NETSCAPE2.0"))
            b.push_back(static_cast<uint8_t>(c));
        b.insert(b.end(), {0x03, 0x01});
        Word(n);
        b.push_back(0);
        return *this;
    }
    // Applies to the image that follows, so call it before Image. Disposal 2 with a transparent
    // index gives the flags byte 9; a negative index leaves the flag clear and writes 0 as a
    // filler.
    GifFile& Gce(int disposal, int delay, int transparent = -1) {
        b.insert(b.end(), {0x21, 0xF9, 0x04, static_cast<uint8_t>(disposal << 2 | (transparent >= 0 ? 1 : 0))});
        Word(delay);
        b.push_back(static_cast<uint8_t>(transparent >= 0 ? transparent : 0));
        b.push_back(0);
        return *this;
    }
    // A single pixel value fills the whole frame: {2} at 3 by 2 becomes six 2s. Other pixel lists
    // are coded as given, whatever w and h claim.
    GifFile& Image(int left, int top, int w, int h, Bytes pixels, std::vector<int32_t> local = {}) {
        if (pixels.size() == 1 && int64_t{w} * h <= 1 << 20) // a huge claim keeps one pixel of data
            pixels.assign(static_cast<std::size_t>(w * h), pixels[0]);
        b.push_back(0x2C);
        Word(left);
        Word(top);
        Word(w);
        Word(h);
        if (local.empty()) {
            b.push_back(0x00);
        } else {
            b.push_back(static_cast<uint8_t>(0x80 | (Bits(local.size()) - 1)));
            Table(local);
        }
        // Must equal the code size passed to EncodeLzwData, since a decoder starts from this byte.
        b.push_back(8);
        pixmora::formats::cGIFparser::EncodeLzwData(pixels, 8, b);
        b.push_back(0);
        return *this;
    }
    Bytes End() {
        // The trailer goes on a copy, so more blocks can still be added afterwards.
        Bytes out = b;
        out.push_back(0x3B);
        return out;
    }
};

} // namespace quensel::testing
