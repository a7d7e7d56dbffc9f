/*
 * Creates, copies, reads and writes bitmaps of 1, 4, 8, 24 or 32 bits per pixel, over memory of
 * their own or a caller's buffer. Create and Wrap are the ways in and give null for a size or
 * depth they refuse, which Clone and CopyAs32 pass on. Up to 8 bits a pixel is an index into the
 * colour table, so GetPixel looks its colour up there and SetPixel stores the index of the closest
 * entry. Above 8 bits the colour itself is stored and the table stays empty.
 */
#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gdi {

namespace {

bool ValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
}

// The sides are checked first, so the casts to unsigned below get positive values and the product
// is taken in 64 bits.
bool SizeOk(int32_t width, int32_t height, int bpp) {
    if (width <= 0 || height <= 0 || !ValidDepth(bpp)) {
        return false;
    }
    // The memory decides, not the sides: a 40,000 × 2 picture is a small one.
    uint64_t bytes = static_cast<uint64_t>(base::DibStride(width, bpp)) * static_cast<uint64_t>(height);
    return bytes <= MaxBitmapBytes;
}

} // namespace

std::unique_ptr<Bitmap> Bitmap::Create(int32_t width, int32_t height, int bitsPerPixel, RowOrder order,
                                       std::span<const uint32_t> colorTable) {
    if (!SizeOk(width, height, bitsPerPixel)) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> b(new Bitmap());
    b->width_ = width;
    b->height_ = height;
    b->bpp_ = bitsPerPixel;
    b->stride_ = DibStride(width, bitsPerPixel);
    b->order_ = order;
    b->owned_.assign(static_cast<std::size_t>(b->stride_) * static_cast<std::size_t>(height), 0);
    b->bits_ = b->owned_.data();
    // The table has one entry for each possible index: 2, 16 or 256. With no colours given, 1 bit
    // becomes black and white, while 4 and 8 bits stay all black until SetColorTable.
    if (bitsPerPixel <= 8) {
        std::size_t n = std::size_t{1} << bitsPerPixel;
        b->table_.assign(n, 0);
        if (colorTable.empty() && bitsPerPixel == 1) {
            b->table_[1] = 0xFFFFFF;
        }
        // A short table leaves the remaining entries black, and surplus colours are ignored. The
        // mask drops the top byte, which NearestIndex relies on for its exact match.
        for (std::size_t i = 0; i < std::min(n, colorTable.size()); ++i) {
            b->table_[i] = colorTable[i] & 0xFFFFFF;
        }
    }
    return b;
}

// The pixels stay the caller's: owned_ is left empty, so the buffer must outlive the bitmap. A
// stride wider than the row is accepted.
std::unique_ptr<Bitmap> Bitmap::Wrap(void* bits, int32_t width, int32_t height, int32_t stride,
                                     RowOrder order) {
    if (!bits || !SizeOk(width, height, 32) || stride < width * 4) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> b(new Bitmap());
    b->width_ = width;
    b->height_ = height;
    b->bpp_ = 32;
    b->stride_ = stride;
    b->order_ = order;
    b->bits_ = static_cast<uint8_t*>(bits);
    return b;
}

std::unique_ptr<Bitmap> Bitmap::Clone() const {
    std::unique_ptr<Bitmap> b = Create(width_, height_, bpp_, order_, table_);
    if (!b)
        return nullptr;
    // A wrapped bitmap may have a wider stride than the copy, so only the bytes both rows have are
    // copied.
    int32_t rowBytes = std::min(stride_, b->stride_);
    for (int32_t y = 0; y < height_; ++y) {
        std::memcpy(b->Row(y), Row(y), static_cast<std::size_t>(rowBytes));
    }
    return b;
}

// The part is clipped to the bitmap first, and null comes back if nothing is left. A 32-bit source
// keeps its alpha bytes; other depths come out opaque through GetPixel.
std::unique_ptr<Bitmap> Bitmap::CopyAs32(Rect part) const {
    Rect r = part.Intersect(Bounds());
    if (r.IsEmpty())
        return nullptr;
    std::unique_ptr<Bitmap> b = Create(r.Width(), r.Height(), 32);
    if (!b)
        return nullptr;
    for (int32_t y = 0; y < r.Height(); ++y) {
        Pixel* out = b->Row32(y);
        if (bpp_ == 32) {
            std::memcpy(out, Row32(r.top + y) + r.left, static_cast<std::size_t>(r.Width()) * 4);
        } else {
            for (int32_t x = 0; x < r.Width(); ++x)
                out[x] = GetPixel(r.left + x, r.top + y);
        }
    }
    return b;
}

// Returns how many entries were written: 10 colours from start 250 in a table of 256 write 6.
// Without a table the result is 0.
int Bitmap::SetColorTable(int start, std::span<const uint32_t> entries) {
    if (start < 0 || static_cast<std::size_t>(start) >= table_.size())
        return 0;
    int n = 0;
    for (std::size_t i = 0; i < entries.size() && start + i < table_.size(); ++i, ++n) {
        table_[start + i] = entries[i] & 0xFFFFFF;
    }
    return n;
}

uint32_t Bitmap::GetIndex(int32_t x, int32_t y) const {
    const uint8_t* row = Row(y);
    switch (bpp_) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        // The even x of a pair is in the high half of the byte.
        return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    default:
        return 0;
    }
}

// Changes only the bits of this pixel, keeping its neighbours in the same byte. Higher bits of the
// index are dropped, so 0x13 at 4 bits stores 3.
void Bitmap::SetIndex(int32_t x, int32_t y, uint32_t index) {
    uint8_t* row = Row(y);
    switch (bpp_) {
    case 1: {
        uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
        if (index & 1)
            row[x >> 3] |= mask;
        else
            row[x >> 3] &= static_cast<uint8_t>(~mask);
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    case 8:
        row[x] = static_cast<uint8_t>(index);
        break;
    default:
        break;
    }
}

Pixel Bitmap::GetPixel(int32_t x, int32_t y) const {
    switch (bpp_) {
    case 32:
        return Row32(y)[x];
    case 24: {
        const uint8_t* p = Row(y) + x * 3;
        // The bytes lie in the order blue, green, red, and with no alpha stored the pixel is given
        // as opaque.
        return MakePixel(255, p[2], p[1], p[0]);
    }
    default: {
        uint32_t i = GetIndex(x, y);
        uint32_t c = i < table_.size() ? table_[i] : 0;
        return 0xFF000000u | c;
    }
    }
}

void Bitmap::SetPixel(int32_t x, int32_t y, Pixel p) {
    switch (bpp_) {
    case 32:
        Row32(y)[x] = p;
        break;
    case 24: {
        uint8_t* q = Row(y) + x * 3;
        q[0] = PixelB(p);
        q[1] = PixelG(p);
        q[2] = PixelR(p);
        break;
    }
    default:
        SetIndex(x, y, NearestIndex(p));
        break;
    }
}

// Compares squared distances in red, green and blue, ignoring alpha. With black and white,
// 0x808080 is 49152 from black and 48387 from white, so it gives index 1. On a tie the lower index
// wins.
uint32_t Bitmap::NearestIndex(Pixel p) const {
    uint32_t want = p & 0xFFFFFF;
    uint32_t best = 0;
    int64_t bestDist = std::numeric_limits<int64_t>::max();
    for (std::size_t i = 0; i < table_.size(); ++i) {
        uint32_t c = table_[i];
        if (c == want)
            return static_cast<uint32_t>(i);
        int64_t dr = static_cast<int64_t>((c >> 16) & 0xFF) - ((want >> 16) & 0xFF);
        int64_t dg = static_cast<int64_t>((c >> 8) & 0xFF) - ((want >> 8) & 0xFF);
        int64_t db = static_cast<int64_t>(c & 0xFF) - (want & 0xFF);
        int64_t d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<uint32_t>(i);
        }
    }
    return best;
}

} // namespace gdi
