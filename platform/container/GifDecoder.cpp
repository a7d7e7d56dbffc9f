/*
 * Decodes the first image of a GIF into an 8-bit indexed bitmap that covers the whole screen area.
 * DecodeGif walks the blocks in file order, so the reader's position is the state its helpers
 * share: colour tables, extensions, image descriptor, then the compressed data, which CodeReader
 * turns from sub-blocks into codes of varying width. The LZW loop expands the codes into strings
 * of palette indexes and places them in the frame, with InterlacedRow choosing the rows when they
 * are stored out of order. Broken structure is refused, whereas pixel data that ends early still
 * gives a picture.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "platform/container/Checked.h"
#include "platform/container/PictureDecoders.h"

namespace container {

namespace {

std::vector<uint32_t> ReadColorTable(ByteReader& r, uint8_t packed) {
    // The low three bits of the flags give the size: 0 means 2 entries, 7 means 256. Entries
    // become 0x00RRGGBB.
    std::size_t n = std::size_t{2} << (packed & 7);
    std::span<const uint8_t> t = r.Take(n * 3);
    std::vector<uint32_t> table(n);
    for (std::size_t i = 0; i < n; ++i) {
        table[i] = (static_cast<uint32_t>(t[i * 3]) << 16) | (static_cast<uint32_t>(t[i * 3 + 1]) << 8) |
                   t[i * 3 + 2];
    }
    return table;
}

void SkipSubBlocks(ByteReader& r) {
    for (;;) {
        uint8_t n = r.U8();
        if (n == 0)
            return;
        r.Skip(n);
    }
}

// Bits of the image data, gathered over its sub-blocks; a size byte that
// runs past the file refuses it.
class CodeReader {
public:
    explicit CodeReader(ByteReader& r) : r_(r) {}
    // -1 at the end of the data.
    int Read(int size) {
        // Codes are packed lowest bit first and may straddle bytes and sub-blocks. With size 3,
        // the byte 0x8C gives code 4, then code 1, and leaves two bits for the next call. Codes
        // have at most 12 bits, so no more than 19 bits are ever held.
        while (count_ < size) {
            if (blockLeft_ == 0) {
                if (ended_)
                    return -1;
                blockLeft_ = r_.U8();
                if (blockLeft_ == 0) {
                    ended_ = true;
                    return -1;
                }
            }
            bits_ |= static_cast<uint32_t>(r_.U8()) << count_;
            count_ += 8;
            --blockLeft_;
        }
        int code = static_cast<int>(bits_ & ((1u << size) - 1));
        bits_ >>= size;
        count_ -= size;
        return code;
    }
    // Skips what is left of the data up to its terminator.
    void Finish() {
        // Once the zero size byte has been read there is nothing left to skip; reading on would
        // eat into the next block.
        if (ended_)
            return;
        r_.Skip(blockLeft_);
        blockLeft_ = 0;
        SkipSubBlocks(r_);
        ended_ = true;
    }

private:
    ByteReader& r_;
    uint32_t bits_ = 0;
    int count_ = 0;
    uint32_t blockLeft_ = 0;
    bool ended_ = false;
};

// Row of the frame that the n-th decoded row fills.
int32_t InterlacedRow(int32_t n, int32_t height) {
    // Four passes: rows 0, 8, 16..., then 4, 12..., then 2, 6..., then the odd rows. For height 10
    // the passes hold 2, 1, 2 and 5 rows, so n = 3 passes over the first two and lands on row 2.
    static constexpr int32_t start[4] = {0, 4, 2, 1};
    static constexpr int32_t step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Rounded up, and 0 when the frame is too low to have a row in this pass.
        int32_t rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (n < rows)
            return start[pass] + n * step[pass];
        n -= rows;
    }
    return height - 1;
}

} // namespace

DecodedGif DecodeGif(std::span<const uint8_t> bytes, const LoaderLimits& limits) {
    Require(bytes.size() <= limits.maxInputBytes, base::Refusal::TooLarge);
    Require(DetectPictureFormat(bytes) == PictureFormat::Gif, base::Refusal::NotThisFormat);
    ByteReader r(bytes, 6);
    int32_t screenW = r.U16();
    int32_t screenH = r.U16();
    uint8_t packed = r.U8();
    uint8_t background = r.U8();
    r.U8(); // aspect
    std::vector<uint32_t> global;
    if (packed & 0x80)
        global = ReadColorTable(r, packed);

    int transparent = -1;
    for (;;) {
        uint8_t b = r.U8();
        if (b == 0x2C)
            break;
        if (b == 0)
            continue;       // stray padding between blocks
        Require(b == 0x21); // the trailer or anything else: no image
        uint8_t label = r.U8();
        if (label == 0xF9) {
            uint8_t size = r.U8();
            std::span<const uint8_t> gce = r.Take(size);
            // Bit 0 says whether the index in the fourth byte counts as transparent; a later
            // control block replaces an earlier one.
            if (size >= 4)
                transparent = (gce[0] & 1) ? gce[3] : -1;
            SkipSubBlocks(r);
        } else {
            SkipSubBlocks(r);
        }
    }

    int32_t left = r.U16();
    int32_t top = r.U16();
    int32_t frameW = r.U16();
    int32_t frameH = r.U16();
    uint8_t imagePacked = r.U8();
    // A table of the image's own replaces the global one entirely; without either there are no
    // colours and the file is refused.
    std::vector<uint32_t> table = global;
    if (imagePacked & 0x80)
        table = ReadColorTable(r, imagePacked);
    Require(!table.empty());
    bool interlaced = (imagePacked & 0x40) != 0;
    // The screen is filled around the frame, so it too must be within what the data can hold.
    int32_t canvasW = std::max(screenW, left + frameW);
    int32_t canvasH = std::max(screenH, top + frameH);
    detail::CheckCompressedSize(frameW, frameH, r.Remaining(), limits);
    detail::CheckCompressedSize(canvasW, canvasH, r.Remaining(), limits);

    int minCodeSize = r.U8();
    Require(minCodeSize >= 2 && minCodeSize <= 8);

    DecodedGif out;
    out.transparentIndex = transparent;
    out.bitmap = gdi::Bitmap::Create(canvasW, canvasH, 8, gdi::RowOrder::BottomUp, table);
    Require(out.bitmap != nullptr, base::Refusal::OutOfMemory);
    // Pixels outside the frame, and those the data never reaches, keep this index: the transparent
    // one if there is one, else the background, which counts only with a global table.
    uint8_t fill = static_cast<uint8_t>(transparent >= 0 ? transparent : (global.empty() ? 0 : background));
    if (fill != 0) {
        for (int32_t y = 0; y < canvasH; ++y)
            std::fill_n(out.bitmap->Row(y), canvasW, fill);
    }

    // LZW with variable code sizes up to 12 bits.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    // Each string is stored as the code of its beginning (prefix) plus one last byte (suffix). A
    // prefix is always an older code, so following the chain ends at a literal below clear.
    std::array<uint16_t, 4096> prefix{};
    std::array<uint8_t, 4096> suffix{};
    std::array<uint8_t, 4097> stack{};
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    uint8_t first = 0;
    for (int i = 0; i < clear; ++i)
        suffix[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);

    const uint64_t total = static_cast<uint64_t>(frameW) * static_cast<uint64_t>(frameH);
    uint64_t produced = 0;
    int32_t x = 0;
    int32_t rowNumber = 0;
    uint8_t* row = out.bitmap->Row(top + (interlaced ? InterlacedRow(0, frameH) : 0));
    auto emit = [&](uint8_t index) {
        // The last string may run past the frame; its surplus is dropped.
        if (produced >= total)
            return;
        row[left + x] = index;
        ++produced;
        // After the final pixel no new row is fetched, since there is none below it.
        if (++x == frameW && produced < total) {
            x = 0;
            ++rowNumber;
            int32_t y = interlaced ? InterlacedRow(rowNumber, frameH) : rowNumber;
            row = out.bitmap->Row(top + y);
        }
    };

    CodeReader codes(r);
    while (produced < total) {
        int code = codes.Read(codeSize);
        if (code < 0 || code == end)
            break; // short data leaves the rest at index 0
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        // The first code after a clear must be a literal, and it adds no table entry because there
        // is no previous string to extend.
        if (previous < 0) {
            Require(code < clear);
            emit(static_cast<uint8_t>(code));
            previous = code;
            first = static_cast<uint8_t>(code);
            continue;
        }
        Require(code <= next);
        std::size_t depth = 0;
        int walk = code;
        // With previous = 1 and code == next, the stack gets 1 twice, so 1, 1 is emitted before
        // the entry itself is stored below.
        if (code == next) {
            stack[depth++] = first; // the code being defined: previous string + its first byte
            walk = previous;
        }
        // The chain yields the string from its last byte to its first, hence the stack, which is
        // emptied in reverse.
        while (walk >= clear) {
            Require(depth < stack.size() - 1);
            stack[depth++] = suffix[static_cast<std::size_t>(walk)];
            walk = prefix[static_cast<std::size_t>(walk)];
        }
        stack[depth++] = static_cast<uint8_t>(walk);
        first = static_cast<uint8_t>(walk);
        while (depth > 0)
            emit(stack[--depth]);
        // A full table stays as it is until a clear code. With minCodeSize 2, entries start at 6
        // and codes at 3 bits; storing entry 7 makes next 8, so the following code is read with 4
        // bits.
        if (next < 4096) {
            prefix[static_cast<std::size_t>(next)] = static_cast<uint16_t>(previous);
            suffix[static_cast<std::size_t>(next)] = first;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
    codes.Finish();
    return out;
}

} // namespace container
