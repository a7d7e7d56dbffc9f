/*
 * Turns the bytes of an animated GIF into frames that can be drawn, mirrored or written out again,
 * with one ParsedGif shared by the stages. ParseAniGif fills its lists, and WithinLimits needs
 * only those numbers, so it can refuse a file before a strip or canvas is allocated. StripBuilder
 * then decodes colour indices into an IndexStrip and sets each StripX, which drawing, mirroring
 * and export all read, so decoding comes first. Canvas turns indices into colours only when a
 * frame is drawn. Frame numbers passed between these functions are 1-based, while the vectors are
 * 0-based.
 */
#include "flatctls/frame/AniGifFrames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "imaging/formats/cGIFparser.h"
#include "platform/base/ByteReader.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Untraced.h"
#include "platform/container/PictureDecoders.h"

namespace quensel::anigif {

namespace {

constexpr int32_t kMostFramesRead = 32767; // the count is a 16-bit signed value
// Six signature bytes and seven bytes of screen descriptor come before the global colour table.
// Its 256 entries of three bytes take 768 more, which puts the first block at 781.
constexpr std::size_t kIndexPaletteAt = 13;
constexpr std::size_t kFrameAt = 781; // after the header and the 256-entry table

bool IsGifSignature(std::span<const uint8_t> six) {
    std::string s(six.begin(), six.end());
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s == "gif89a" || s == "gif87a";
}

// Steps over data sub-blocks; a block running past the end stops at the end.
void SkipSubBlocks(base::ByteReader& in) {
    // Each sub-block is a length byte and that many data bytes, and a zero length ends the chain.
    // From 02 AA BB 00 at position 0, p goes to 3, finds the zero and ends at 4. A length that
    // reaches past the end leaves p beyond the input, so the seek is clamped.
    const std::span<const uint8_t> bytes = in.Bytes();
    uint64_t p = in.Position();
    while (p < bytes.size() && bytes[p] != 0)
        p += 1u + bytes[p];
    p += 1;
    in.Seek(static_cast<std::size_t>(std::min<uint64_t>(p, bytes.size())));
}

// Fills one row of Tables with 2 to the power of bits colours. Callers pass (x & 7) + 1, so bits
// is 1 to 8 and n at most 256, which leaves slot 256 free for the count. Rows new to the list
// start as zeros, so an index at or above the count reads as black.
void ReadTable(base::ByteReader& in, ParsedGif& gif, std::size_t row, int bits) {
    const int32_t n = 1 << bits;
    if (gif.Tables.size() <= row)
        gif.Tables.resize(row + 1, ColorTable{});
    // Asks for one byte beyond the table, since a usable file has at least a block introducer or a
    // code size after it.
    base::RefuseUnless(in.Remaining() >= static_cast<std::size_t>(3 * n + 1), base::Refusal::Truncated);
    ColorTable& t = gif.Tables[row];
    for (int32_t i = 0; i < n; ++i) {
        const std::span<const uint8_t> rgb = in.Take(3);
        t[static_cast<std::size_t>(i)] = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
    t[256] = n;
}

// Walks the blocks in file order and appends the images it finds. A graphic control extension
// describes the next image only, so its values wait in pending and pendingExtension until an image
// takes them. Frames already appended stay in gif when a read throws, which is what lets
// ParseAniGif keep them.
void ReadBlocks(base::ByteReader& in, ParsedGif& gif) {
    // Byte 10 holds the flags of the screen descriptor: the top bit announces a global table and
    // the low three bits give its size. 0xF7 gives 7 + 1 = 8 bits, thus 256 colours.
    in.Seek(10);
    const uint8_t screen = in.U8();
    in.Seek(13);
    int32_t localTables = 0;
    if (screen & 0x80) {
        ReadTable(in, gif, 0, (screen & 7) + 1);
        gif.HasGlobalTable = true;
    } else {
        // Row 0 is reserved even without a global table, so that local tables start at row 1.
        gif.Tables.resize(1, ColorTable{});
    }
    GifFrame pending;
    int64_t pendingExtension = -1;
    for (;;) {
        const uint8_t introducer = in.U8();
        if (introducer == 0)
            continue;
        if (introducer == 0x21) {
            // The introducer has been read already, so one is taken off to keep the offset of the
            // whole extension. StripBuilder copies eight bytes from there.
            const std::size_t extensionAt = in.Position() - 1;
            const uint8_t label = in.U8();
            if (label == 0xFF) {
                const uint8_t n = in.U8();
                if (in.Remaining() >= n) {
                    std::string name;
                    for (uint8_t b : in.Take(n))
                        name += static_cast<char>(std::toupper(b));
                    if (name == "NETSCAPE2.0") {
                        // The loop sub-block is a 3, one identifying byte and a 16-bit count. With
                        // another length the byte is put back, because SkipSubBlocks must start on
                        // a length byte.
                        if (in.U8() == 3) {
                            in.Skip(1);
                            gif.Loops = in.U16();
                        } else {
                            in.Seek(in.Position() - 1);
                        }
                    }
                }
                SkipSubBlocks(in);
            } else if (label == 0xF9) {
                pending = GifFrame{};
                pendingExtension = static_cast<int64_t>(extensionAt);
                in.U8(); // block size
                const uint8_t packed = in.U8();
                // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: 0x0D gives
                // disposal 3 with transparency.
                uint8_t disposal = (packed >> 2) & 7;
                // Values 4 to 7 become 0, and so does 3 on the first frame kept, which has no
                // earlier frame beneath it to bring back.
                if (disposal > 3 || (disposal == 3 && gif.Frames.empty()))
                    disposal = 0;
                pending.Disposal = disposal;
                // The file counts in hundredths of a second, so a stored 10 becomes 100
                // milliseconds.
                pending.Delay = in.U16() * 10;
                pending.HasTransparency = packed & 1;
                // The index byte is used only when the flag is set. Either branch ends seven bytes
                // after the introducer, on the block's terminator, where SkipSubBlocks expects to
                // start.
                if (pending.HasTransparency)
                    pending.TransparentIndex = in.U8();
                else
                    in.Seek(std::min(extensionAt + 7, in.Size()));
                SkipSubBlocks(in);
            } else {
                SkipSubBlocks(in);
            }
        } else if (introducer == 0x2C) {
            GifFrameData data;
            data.Start = static_cast<int64_t>(in.Position() - 1);
            data.Extension = pendingExtension;
            GifFrame frame = pending;
            frame.Left = in.U16();
            frame.Top = in.U16();
            frame.Width = in.U16();
            frame.Height = in.U16();
            const uint8_t packed = in.U8();
            if (packed & 0x80) {
                frame.TableIndex = localTables + 1;
                ReadTable(in, gif, static_cast<std::size_t>(frame.TableIndex), (packed & 7) + 1);
                localTables = frame.TableIndex;
            } else if (!gif.HasGlobalTable) {
                // An image with neither a local nor a global table has no colours to be drawn
                // with. Reading stops here and the frames before it are kept.
                return;
            }
            in.U8(); // LZW minimum code size
            SkipSubBlocks(in);
            // Covers the descriptor, a local table, the code size and the data sub-blocks. If the
            // sub-blocks run past the end of the input, the length ends there too.
            data.Length = static_cast<int64_t>(in.Position()) - data.Start;
            if (data.Length >= 3) {
                // Frames and Data grow together, so one index serves both lists everywhere else.
                gif.Frames.push_back(frame);
                gif.Data.push_back(data);
                // A frame at Left 10 with Width 50 makes the picture at least 60 wide.
                gif.Width = std::max(gif.Width, frame.Left + frame.Width);
                gif.Height = std::max(gif.Height, frame.Top + frame.Height);
                if (static_cast<int32_t>(gif.Frames.size()) == kMostFramesRead)
                    return;
            }
            pending = GifFrame{};
            pendingExtension = -1;
        } else {
            return; // the trailer, or a byte that introduces nothing
        }
    }
}

} // namespace

ParsedGif ParseAniGif(std::span<const uint8_t> bytes) {
    ParsedGif gif;
    if (bytes.size() < 6 || !IsGifSignature(bytes.first(6)))
        return gif;
    base::ByteReader in(bytes);
    try {
        ReadBlocks(in, gif);
    } catch (const base::RefusedInput&) {
        // a file cut short keeps the frames read whole
    }
    // A file cut before its flags byte has no table yet. Row 0 is added so that anything past the
    // signature test has a table for TableIndex 0.
    if (gif.Tables.empty())
        gif.Tables.resize(1, ColorTable{});
    return gif;
}

// With singleStrip only the first frame counts towards the strip and the canvas is not judged, but
// the pixels of each frame are still checked against its own data.
bool WithinLimits(const ParsedGif& gif, bool singleStrip, const AniGifLimits& limits) {
    if (gif.Frames.empty() || static_cast<int64_t>(gif.Frames.size()) > limits.maxFrames)
        return false;
    const container::LoaderLimits loader;
    int64_t stripWidth = 0;
    int64_t tallest = 0;
    int64_t dataBytes = 0; // of the frames in the strip
    for (std::size_t i = 0; i < gif.Frames.size(); ++i) {
        const GifFrame& f = gif.Frames[i];
        // A frame's data must be able to hold its pixels, as the decoder demands.
        const int64_t pixels = int64_t{f.Width} * f.Height;
        if (static_cast<uint64_t>(pixels) >
            loader.basePixels + loader.pixelsPerByte * static_cast<uint64_t>(gif.Data[i].Length))
            return false;
        if (singleStrip && i > 0)
            continue;
        // Frames stand side by side, so widths add up and the tallest frame sets the height: 100 x
        // 50 and 80 x 60 need a strip of 180 x 60.
        stripWidth += f.Width;
        tallest = std::max<int64_t>(tallest, f.Height);
        dataBytes += gif.Data[i].Length;
    }
    // With the default limits, 1000 bytes of frame data allow a strip of 2097152 + 128000 =
    // 2225152 pixels, but a canvas of only 2097152 + 32000 = 2129152.
    const int64_t canvas = int64_t{gif.Width} * gif.Height;
    const int64_t strip = stripWidth * tallest;
    // One frame is drawn alone; a canvas is made for more.
    if (!singleStrip && (canvas > limits.maxCanvasPixels ||
                         canvas > limits.freePixels + limits.canvasPixelsPerByte * dataBytes))
        return false;
    return stripWidth <= limits.maxStripWidth && strip <= limits.maxStripPixels &&
           strip <= limits.freePixels + limits.stripPixelsPerByte * dataBytes;
}

// Rounds each row up to a multiple of four bytes, so a width of 5 gives a Stride of 8. Rows must
// therefore be reached through Row, not by Width. The pixels start as index 0, which is what a
// frame that cannot be decoded keeps.
void IndexStrip::Create(int32_t width, int32_t height) {
    Width = width;
    Height = height;
    Stride = static_cast<int32_t>((static_cast<int64_t>(width) + 3) & ~int64_t{3});
    Pixels.assign(base::CheckedMul(static_cast<std::size_t>(Stride), static_cast<std::size_t>(height)), 0);
}

// ------------------------------------------------------------------ the strip

StripBuilder::StripBuilder(std::span<const uint8_t> source, ParsedGif& gif) : source_(source), gif_(gif) {
    int64_t longest = 0;
    for (const GifFrameData& d : gif.Data)
        longest = std::max(longest, d.Length);
    // One buffer serves all frames and is sized for the longest: 781 bytes of header and palette,
    // 8 for the extension, the frame's data and 1 for the trailer make 790 beyond the data.
    buffer_.assign(static_cast<std::size_t>(longest) + 790, 0);
    std::copy_n(source.begin(), std::min<std::size_t>(13, source.size()), buffer_.begin());
    // Sets the flag for a global table and the size bits for 256 entries, whatever the source file
    // said, to match the palette written below.
    buffer_[10] |= 0x87;
    // Entry i becomes red 0, green 0, blue i, so that no two indices share a colour.
    for (std::size_t i = 0; i < 256; ++i)
        buffer_[kIndexPaletteAt + 3 * i + 2] = static_cast<uint8_t>(i);
}

// Frames must be placed in rising order, because each StripX is worked out from the frame before
// it. A call that starts above 1 relies on an earlier call having placed frame first - 1.
void StripBuilder::Decode(IndexStrip& strip, int32_t first, int32_t last) {
    for (int32_t b = first; b <= last; ++b) {
        GifFrame& f = gif_.Frames[static_cast<std::size_t>(b - 1)];
        const GifFrameData& d = gif_.Data[static_cast<std::size_t>(b - 1)];
        std::size_t p = kFrameAt;
        if (d.Extension >= 0 && static_cast<std::size_t>(d.Extension) + 8 <= source_.size()) {
            std::copy_n(source_.begin() + d.Extension, 8, buffer_.begin() + static_cast<std::ptrdiff_t>(p));
            buffer_[p + 3] &= 0xFE; // the indices are wanted, transparent ones too
            p += 8;
        }
        const auto length = static_cast<std::size_t>(d.Length);
        std::copy_n(source_.begin() + d.Start, length, buffer_.begin() + static_cast<std::ptrdiff_t>(p));
        // Clears Left and Top in the descriptor, so the frame starts at the corner of its own
        // small picture. The next copy makes the logical screen the size of the frame.
        std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(p + 1), 4, 0);
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(p + 5), 4, buffer_.begin() + 6);
        if (f.TableIndex != 0) {
            // The low three bits of the descriptor's flags give the local table's size: 2 gives 3
            // << 3 = 24 bytes for 8 colours. Those bytes are replaced by the index palette, cut to
            // what the frame really holds.
            const std::size_t tableBytes = 3u << ((buffer_[p + 9] & 7) + 1);
            std::copy_n(buffer_.begin() + kIndexPaletteAt, std::min(tableBytes, length - 10),
                        buffer_.begin() + static_cast<std::ptrdiff_t>(p + 10));
        }
        p += length;
        // Closes the small file. A longer frame handled earlier may have left bytes after this
        // one, but the span given to the decoder ends here.
        buffer_[p] = 0x3B;
        // The column is fixed before decoding is tried, so a refused frame still takes up its
        // width and later frames keep their places. Widths 100 and 80 give columns 0, 100 and 180.
        if (b == 1) {
            f.StripX = 0;
        } else {
            const GifFrame& previous = gif_.Frames[static_cast<std::size_t>(b - 2)];
            f.StripX = previous.StripX + previous.Width;
        }
        try {
            const container::DecodedGif decoded = container::DecodeGif(std::span(buffer_.data(), p + 1));
            const gdi::Bitmap& bits = *decoded.bitmap;
            // Only an 8-bit bitmap holds one index per byte, so other depths are left out.
            if (bits.BitsPerPixel() != 8)
                continue;
            const int32_t w = std::min({bits.Width(), f.Width, strip.Width - f.StripX});
            const int32_t h = std::min({bits.Height(), f.Height, strip.Height});
            for (int32_t y = 0; y < h && w > 0; ++y)
                std::memcpy(strip.Row(y) + f.StripX, bits.Row(y), static_cast<std::size_t>(w));
        } catch (...) {
            // a frame the decoder refuses stays index 0
            base::TraceIgnoredFailure();
        }
    }
}

// ------------------------------------------------------------------ the canvas

void Canvas::Create(int32_t width, int32_t height, bool withMask) {
    Width = width;
    Height = height;
    WithMask = withMask;
    const std::size_t area =
        base::CheckedMul(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
    // A new canvas is black and, where a mask is kept, transparent all over.
    Pixels.assign(area, 0);
    Mask.assign(withMask ? area : 0, 1);
}

void Canvas::Release() {
    *this = Canvas{};
}

namespace {

struct Clip {
    int32_t x0, y0, x1, y1;
};

// Cuts the frame's rectangle to the canvas, with x1 and y1 exclusive: Left 20 and Width 50 on a
// canvas 60 wide give 20 to 60. A frame wholly outside gives x1 <= x0 or y1 <= y0, which callers
// must test for.
Clip ClipTo(const GifFrame& f, int32_t width, int32_t height) {
    return {std::max(f.Left, 0), std::max(f.Top, 0), std::min(f.Left + f.Width, width),
            std::min(f.Top + f.Height, height)};
}

// The row loops of a frame: a frame may cover millions of pixels, and every
// tick draws one.
FERLAN_UNTRACED void MapRow(uint32_t* out, const uint8_t* src, int32_t n, const int32_t* table) {
    // Eight at a time, so that the loop's own work is small beside the copies.
    for (const uint8_t* end = src + (n & ~7); src != end; src += 8, out += 8) {
        out[0] = static_cast<uint32_t>(table[src[0]]);
        out[1] = static_cast<uint32_t>(table[src[1]]);
        out[2] = static_cast<uint32_t>(table[src[2]]);
        out[3] = static_cast<uint32_t>(table[src[3]]);
        out[4] = static_cast<uint32_t>(table[src[4]]);
        out[5] = static_cast<uint32_t>(table[src[5]]);
        out[6] = static_cast<uint32_t>(table[src[6]]);
        out[7] = static_cast<uint32_t>(table[src[7]]);
    }
    for (const uint8_t* end = src + (n & 7); src != end; ++src, ++out)
        *out = static_cast<uint32_t>(table[*src]);
}

// The pixels other than the transparent index; they turn the mask, where there
// is one, opaque. Eight at a time where none of the eight is transparent or all
// are, as in most rows of a real frame.
FERLAN_UNTRACED void MapRowOver(uint32_t* out, uint8_t* mask, const uint8_t* src, int32_t n,
                                const int32_t* table, uint8_t transparent) {
    constexpr uint64_t ones = 0x0101010101010101u;
    const uint64_t spread = ones * transparent;
    int32_t i = 0;
    const auto one = [&](int32_t k) {
        if (src[k] != transparent) {
            out[k] = static_cast<uint32_t>(table[src[k]]);
            if (mask)
                mask[k] = 0;
        }
    };
    int32_t run = 0; // where the blocks without a transparent pixel before i start
    // Maps the waiting stretch from run up to i in one go, as none of its pixels is transparent.
    const auto flush = [&] {
        MapRow(out + run, src + run, i - run, table);
        if (mask)
            std::memset(mask + run, 0, static_cast<std::size_t>(i - run));
    };
    for (; i + 8 <= n; i += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, src + i, sizeof eight);
        const uint64_t x = eight ^ spread; // a zero byte where a pixel is transparent
        // Finds out whether a byte of x is zero. A 00 byte borrows to FF and keeps its top bit
        // through ~x, giving 80, while 05 gives 04 & FA & 80 = 0. Borrows can mark a wrong byte
        // only above a real zero, so a result of 0 surely means no transparent pixel.
        if (((x - ones) & ~x & (ones << 7)) == 0)
            continue;
        // The stretch before this block is written first, then run moves past the block, whose
        // pixels are handled here one by one. When x is 0 all eight are transparent and nothing is
        // written.
        flush();
        run = i + 8;
        if (x != 0)
            for (int32_t k = i; k < i + 8; ++k)
                one(k);
    }
    flush();
    for (; i < n; ++i)
        one(i);
}

} // namespace

void Canvas::DrawFrame(const ParsedGif& gif, const IndexStrip& strip, int32_t index) {
    const GifFrame& f = gif.Frames[static_cast<std::size_t>(index - 1)];
    if (index == 1) {
        if (!Pixels.empty())
            std::memset(Pixels.data(), 0, Pixels.size() * sizeof(uint32_t));
        if (WithMask)
            std::memset(Mask.data(), 1, Mask.size());
    }
    const Clip c = ClipTo(f, Width, Height);
    // The area must be saved before the frame is drawn over it. AfterShown puts it back, so it has
    // to run for this frame before another one is drawn.
    if (f.Disposal == 3) {
        // The area under the frame, row after row, sized once.
        const auto w = static_cast<std::size_t>(std::max(c.x1 - c.x0, 0));
        const auto rows = static_cast<std::size_t>(std::max(c.y1 - c.y0, 0));
        SavedPixels.resize(w * rows);
        SavedMask.resize(WithMask ? w * rows : 0);
        for (std::size_t r = 0; r < rows && w > 0; ++r) {
            const std::size_t at = (static_cast<std::size_t>(c.y0) + r) * static_cast<std::size_t>(Width) +
                                   static_cast<std::size_t>(c.x0);
            std::memcpy(SavedPixels.data() + r * w, Pixels.data() + at, w * sizeof(uint32_t));
            if (WithMask)
                std::memcpy(SavedMask.data() + r * w, Mask.data() + at, w);
        }
    }
    const int32_t* table = gif.Tables[static_cast<std::size_t>(f.TableIndex)].data();
    const uint8_t transparent = f.TransparentIndex;
    const int32_t n = c.x1 - c.x0;
    for (int32_t y = c.y0; y < c.y1 && n > 0; ++y) {
        if (y - f.Top >= strip.Height)
            break;
        // Canvas column c.x0 is column c.x0 - Left of the frame, which lies StripX further right
        // in the strip. StripX 100, Left 10 and c.x0 12 give strip column 102.
        const uint8_t* src = strip.Row(y - f.Top) + f.StripX - f.Left + c.x0;
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + c.x0;
        uint32_t* out = Pixels.data() + at;
        if (!f.HasTransparency) {
            MapRow(out, src, n, table);
            if (WithMask)
                std::memset(Mask.data() + at, 0, static_cast<std::size_t>(n));
        } else if (WithMask) {
            MapRowOver(out, Mask.data() + at, src, n, table, transparent);
        } else {
            MapRowOver(out, nullptr, src, n, table, transparent);
        }
    }
}

// Clips the same way as DrawFrame, so the rows match those saved there, packed without gaps.
// Disposal 2 clears to black and transparent, not to a background colour of the file. Other values
// leave the frame in place for the next one to cover.
void Canvas::AfterShown(const GifFrame& f) {
    const Clip c = ClipTo(f, Width, Height);
    if (c.x1 <= c.x0 || (f.Disposal != 2 && f.Disposal != 3))
        return;
    const auto n = static_cast<std::size_t>(c.x1 - c.x0);
    std::size_t k = 0; // where the row starts in the kept area
    for (int32_t y = c.y0; y < c.y1; ++y, k += n) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + c.x0;
        if (f.Disposal == 2) {
            std::memset(Pixels.data() + at, 0, n * sizeof(uint32_t));
            if (WithMask)
                std::memset(Mask.data() + at, 1, n);
            continue;
        }
        if (k < SavedPixels.size())
            std::memcpy(Pixels.data() + at, SavedPixels.data() + k,
                        std::min(n, SavedPixels.size() - k) * sizeof(uint32_t));
        if (WithMask && k < SavedMask.size())
            std::memcpy(Mask.data() + at, SavedMask.data() + k, std::min(n, SavedMask.size() - k));
    }
}

// ------------------------------------------------------------------ mirroring

namespace {

// Reverses each row for bit 1 and swaps row y with row h - 1 - y for bit 2. With h = 5, rows 0 and
// 4 and rows 1 and 3 change places and the middle row stays.
template <class T>
void FlipArea(T* base, std::size_t stride, int32_t x, int32_t w, int32_t h, int diff) {
    if (diff & 1)
        for (int32_t y = 0; y < h; ++y)
            std::reverse(base + static_cast<std::size_t>(y) * stride + x,
                         base + static_cast<std::size_t>(y) * stride + x + w);
    if (diff & 2)
        for (int32_t y = 0; y < h / 2; ++y)
            std::swap_ranges(base + static_cast<std::size_t>(y) * stride + x,
                             base + static_cast<std::size_t>(y) * stride + x + w,
                             base + static_cast<std::size_t>(h - 1 - y) * stride + x);
}

} // namespace

void MirrorFrames(ParsedGif& gif, IndexStrip& strip, int32_t first, int32_t last, int diff, Canvas* canvas) {
    if (diff == 0)
        return;
    for (int32_t k = first; k <= last; ++k) {
        GifFrame& f = gif.Frames[static_cast<std::size_t>(k - 1)];
        const int32_t w = std::min(f.Width, strip.Width - f.StripX);
        const int32_t h = std::min(f.Height, strip.Height);
        if (w > 0 && h > 0)
            FlipArea(strip.Pixels.data(), static_cast<std::size_t>(strip.Stride), f.StripX, w, h, diff);
        // Mirrors the position within the whole picture: in a width of 100, a frame at Left 10
        // with Width 30 moves to 60. Doing it again gives 10, so the same diff applied twice
        // restores everything.
        if (diff & 1)
            f.Left = gif.Width - f.Left - f.Width;
        if (diff & 2)
            f.Top = gif.Height - f.Top - f.Height;
    }
    if (canvas && canvas->Exists()) {
        const auto stride = static_cast<std::size_t>(canvas->Width);
        FlipArea(canvas->Pixels.data(), stride, 0, canvas->Width, canvas->Height, diff);
        if (canvas->WithMask)
            FlipArea(canvas->Mask.data(), stride, 0, canvas->Width, canvas->Height, diff);
    }
}

// ------------------------------------------------------------------ export

std::vector<uint8_t> ExportFrameGif(const ParsedGif& gif, const IndexStrip& strip, int32_t index) {
    // Gives an empty result when the strip does not hold the whole frame, so a cropped picture is
    // never exported.
    const GifFrame& f = gif.Frames[static_cast<std::size_t>(index - 1)];
    const int32_t w = std::min(f.Width, strip.Width - f.StripX);
    const int32_t h = std::min(f.Height, strip.Height);
    if (w < 1 || h < 1 || w != f.Width || h != f.Height)
        return {};
    std::vector<uint8_t> out;
    out.reserve(
        base::CheckedAdd(base::CheckedMul(static_cast<std::size_t>(w), static_cast<std::size_t>(h)), 801));
    const uint8_t head[] = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), std::begin(head), std::end(head));
    // GIF words are stored low byte first, so 300 is written as 2C 01.
    auto word = [&out](int32_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    word(w);
    word(h);
    out.insert(out.end(), {0x87, 0x00, 0x00});
    const ColorTable& table = gif.Tables[static_cast<std::size_t>(f.TableIndex)];
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t c = i < table[256] ? table[static_cast<std::size_t>(i)] : 0;
        out.insert(out.end(), {static_cast<uint8_t>((c >> 16) & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                               static_cast<uint8_t>(c & 0xFF)});
    }
    if (f.HasTransparency)
        out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, f.TransparentIndex, 0x00});
    out.push_back(0x2C);
    word(0);
    word(0);
    word(w);
    word(h);
    out.push_back(0x00);
    out.push_back(8);
    // Strip rows also hold the neighbouring frames and padding, so the frame's own columns are
    // gathered into one tight run for the encoder.
    std::vector<uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int32_t y = 0; y < h; ++y)
        indices.insert(indices.end(), strip.Row(y) + f.StripX, strip.Row(y) + f.StripX + w);
    pixmora::formats::cGIFparser::EncodeLzwData(indices, 8, out);
    out.push_back(0x00);
    out.push_back(0x3B);
    return out;
}

} // namespace quensel::anigif
