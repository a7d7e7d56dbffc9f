/*
 * Reads the first frame of a GIF into the image and writes an image as a single-frame GIF89a.
 * Reading cuts that frame out into a small GIF of its own in WorkBytes and lets the loader decode
 * it; for a transparent frame it takes palette indices from the result and looks the colours up in
 * the source. Writing goes from pixels to ColorMatrix, then to a palette, to one index per pixel
 * and to LZW packets in WorkBytes. These buffers are members shared by the steps, so the steps
 * must run in that order and one object can serve one call at a time.
 */
#include "imaging/formats/cGIFparser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/base/Untraced.h"
#include "platform/gdi/Color.h"

namespace pixmora::formats {

namespace {

// Skips data sub-blocks from `pos`, past their terminator.
std::size_t SkipSubBlocks(const base::ByteReader& in, std::size_t pos) {
    // Each sub-block is a size byte followed by that many bytes, and size 0 ends the chain. For 3,
    // a, b, c, 0 the position moves by 4, then by 1, and is returned just after the zero.
    for (;;) {
        const uint8_t size = in.U8At(pos);
        pos += 1 + static_cast<std::size_t>(size);
        if (size == 0)
            return pos;
    }
}

// Slots of the LZW string table. The number is prime, so a fixed probe step reaches every slot,
// and it exceeds the 4096 codes that 12 bits allow, so a free slot remains.
constexpr int kHashSize = 5003;

} // namespace

// ---------------------------------------------------------------- reading

bool cGIFparser::LoadStream(std::span<const uint8_t> inStream, FormatImage& Image, int32_t streamStart,
                            int32_t streamLength, IGifPictureLoader& loader) {
    ClearRefusal();
    const std::span<const uint8_t> view = StreamView(inStream, streamStart, streamLength);
    if (view.size() < 6)
        return Refused(base::Refusal::NotThisFormat);
    char signature[7] = {};
    // Lower-casing makes the signature test ignore case.
    for (int i = 0; i < 6; ++i)
        signature[i] = static_cast<char>(std::tolower(view[static_cast<std::size_t>(i)]));
    if (std::strcmp(signature, "gif89a") != 0 && std::strcmp(signature, "gif87a") != 0)
        return Refused(base::Refusal::NotThisFormat);
    const base::ByteReader in(view);
    try {
        std::size_t headerLength = 13;
        std::size_t colorCount = 0;
        std::size_t tableAt = 0;
        const uint8_t screenFlags = in.U8At(10);
        if (screenFlags & 0x80) {
            // The low three bits hold the exponent less one: 7 means 256 colours, so the table
            // takes 768 bytes and the header 781.
            colorCount = std::size_t{1} << ((screenFlags & 7) + 1);
            tableAt = 13;
            headerLength = 13 + 3 * colorCount;
        }
        bool transparent = false;
        int transparentIndex = -1;
        std::size_t controlAt = 0;
        bool hasControl = false;
        std::size_t pos = headerLength;
        // Walks the blocks up to the first image descriptor, stepping over stray zero bytes. Of
        // several graphic control extensions the last one is kept. Any other byte, including the
        // 0x3B trailer, means no frame was found and refuses the file.
        for (;;) {
            const uint8_t b = in.U8At(pos);
            if (b == 0) {
                ++pos;
            } else if (b == 0x21) {
                const uint8_t label = in.U8At(pos + 1);
                if (label == 0xF9) {
                    // Reads the last of the extension's 8 bytes so that data ending inside it
                    // fails here, before the block is copied by position below.
                    in.U8At(pos + 7); // the whole extension is copied
                    transparent = (in.U8At(pos + 3) & 1) != 0;
                    if (transparent)
                        transparentIndex = in.U8At(pos + 6);
                    controlAt = pos;
                    hasControl = true;
                    pos += 8;
                } else if (label == 0xFF) {
                    pos = SkipSubBlocks(in, pos + 3 + in.U8At(pos + 2));
                } else {
                    pos = SkipSubBlocks(in, pos + 2);
                }
            } else if (b == 0x2C) {
                break;
            } else {
                return Refused(base::Refusal::Malformed);
            }
        }
        const std::size_t descriptorAt = pos;
        const uint8_t imageFlags = in.U8At(descriptorAt + 9);
        std::size_t afterTable = descriptorAt + 10;
        // A local colour table replaces the global one for this frame, both as the place to read
        // colours from and as their count.
        if (imageFlags & 0x80) {
            colorCount = std::size_t{1} << ((imageFlags & 7) + 1);
            tableAt = descriptorAt + 10;
            afterTable = tableAt + 3 * colorCount;
        }
        in.U8At(afterTable); // LZW minimum code size
        const std::size_t end = SkipSubBlocks(in, afterTable + 1);
        if (end > view.size())
            in.Fail(base::Refusal::Truncated);
        if (end - (descriptorAt + 1) <= 2 || colorCount == 0)
            return Refused(base::Refusal::Malformed);

        // Assembles the one-frame file: header with any global table, the control extension if
        // there was one, then the descriptor with its local table and data, and the trailer.
        WorkBytes.clear();
        WorkBytes.insert(WorkBytes.end(), view.begin(), view.begin() + static_cast<long>(headerLength));
        if (hasControl) {
            WorkBytes.insert(WorkBytes.end(), view.begin() + static_cast<long>(controlAt),
                             view.begin() + static_cast<long>(controlAt + 8));
        }
        const std::size_t frameAt = WorkBytes.size();
        WorkBytes.insert(WorkBytes.end(), view.begin() + static_cast<long>(descriptorAt),
                         view.begin() + static_cast<long>(end));
        WorkBytes.push_back(0x3B);
        // Moves the frame to the origin and then copies its width and height over the screen size,
        // so the decoded picture is just the frame. A 20 by 10 frame placed at (5, 5) on a 100 by
        // 100 screen decodes as 20 by 10.
        std::memset(WorkBytes.data() + frameAt + 1, 0, 4);
        std::memcpy(WorkBytes.data() + 6, WorkBytes.data() + frameAt + 5, 4);
        if (transparent) {
            // The frame's own table in the copy: after the descriptor when
            // local, else the global one.
            const std::size_t copyTable = (imageFlags & 0x80) ? frameAt + 10 : 13;
            // Entry k becomes the grey (k, k, k), which leaves no two entries alike, so equal
            // colours in the file cannot blur which index a pixel has. This changes the copy
            // alone; the true colours are still in the view.
            for (std::size_t k = 0; k < colorCount; ++k)
                std::memset(WorkBytes.data() + copyTable + 3 * k, static_cast<int>(k & 0xFF), 3);
        } else {
            transparentIndex = -1;
        }

        GifFramePicture picture;
        const bool loaded = loader.LoadPicture(WorkBytes, picture);
        WorkBytes.clear();
        if (!loaded || picture.Bits.empty()) {
            const base::Refusal why = loader.RefusalReason();
            return Refused(why == base::Refusal::None ? base::Refusal::Malformed : why);
        }
        const int32_t w = picture.Width;
        const int32_t h = picture.Height;
        if (w < 1 || h < 1)
            return Refused(base::Refusal::Malformed);
        if (transparent) {
            const int bpp = picture.BitsPerPixel;
            if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8)
                return Refused(base::Refusal::Unsupported);
            // Rows of the decoded picture are padded to 4 bytes: 5 pixels of 4 bits need 3 bytes
            // and take 4. The size test after it ensures that the loop below stays inside Bits.
            const auto rowBytes = static_cast<std::size_t>(base::DibStride(w, bpp));
            if (picture.Bits.size() < rowBytes * static_cast<std::size_t>(h))
                return Refused(base::Refusal::Malformed);
            if (!Image.InitializeDIB(w, h))
                return Refused(base::Refusal::TooLarge, true);
            // Must point into the source data, since the table in the copy was overwritten with
            // greys.
            const uint8_t* table = view.data() + tableAt;
            for (int32_t r = 0; r < h; ++r) {
                const uint8_t* src = picture.Bits.data() + rowBytes * static_cast<std::size_t>(r);
                uint8_t* dst = Image.MemRow(r);
                for (int32_t x = 0; x < w; ++x, dst += 4) {
                    const int bit = x * bpp;
                    // The leftmost pixel sits in the highest bits of a byte. With 4 bits per
                    // pixel, x = 3 starts at bit 12, so byte 1 is shifted by 0 and masked with 15,
                    // while x = 2 takes the same byte shifted by 4.
                    const int index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
                    // Skipped pixels keep what InitializeDIB left in them, which has to be
                    // transparent.
                    if (index == transparentIndex)
                        continue;
                    // An index beyond the table has no colour to copy, but the pixel still becomes
                    // opaque.
                    if (static_cast<std::size_t>(index) < colorCount) {
                        dst[0] = table[3 * index + 2];
                        dst[1] = table[3 * index + 1];
                        dst[2] = table[3 * index];
                    }
                    dst[3] = 255;
                }
            }
            Image.SetAlpha(AlphaTypeEnum::AlphaSimple);
        } else {
            if (picture.Rendered.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
                return Refused(base::Refusal::Malformed);
            if (!Image.InitializeDIB(w, h))
                return Refused(base::Refusal::TooLarge, true);
            std::memcpy(Image.Pixels().data(), picture.Rendered.data(), Image.Pixels().size());
            AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
            eImageFormat type = eImageFormat::imgError;
            ClassifyAlpha(Image, true, alpha, type);
            // The class found above is not used: a frame without a transparent index is marked
            // opaque whatever its pixels suggest.
            Image.SetAlpha(AlphaTypeEnum::AlphaNone);
        }
        Image.SetImageType(eImageFormat::imgGIF);
        return true;
    } catch (const base::RefusedInput& e) {
        WorkBytes.clear();
        // The image may already be sized and partly filled, so it is dropped rather than left half
        // drawn.
        Image.DestroyDIB();
        return Refused(e.Reason(), true);
    } catch (const std::bad_alloc&) {
        WorkBytes.clear();
        Image.DestroyDIB();
        return Refused(base::Refusal::OutOfMemory, true);
    }
}

// ---------------------------------------------------------------- palettes

bool cGIFparser::BuildExactPalette(bool transparency) {
    // Collects the distinct colours in ascending order, which the binary search in SaveAsGIF
    // depends on. With transparency one of the 256 places is kept free. A colour too many returns
    // false and leaves a partial palette, which the other builders clear before they start.
    const std::size_t limit = transparency ? 255 : 256;
    Palette.clear();
    int32_t previous = -1;
    for (int32_t v : ColorMatrix) {
        // Skips transparent pixels and runs of one colour, which saves a search for each repeated
        // pixel.
        if (v == -1 || v == previous)
            continue;
        previous = v;
        bool isNew = false;
        const int32_t pos = FindSortedLong(Palette, v, static_cast<int32_t>(Palette.size()), isNew);
        if (!isNew)
            continue;
        if (Palette.size() == limit)
            return false;
        // FindSortedLong counts positions from 1, hence the step back.
        Palette.insert(Palette.begin() + (pos - 1), v);
    }
    // The transparent entry goes last and outside the sorted part, so searches must leave it out.
    if (transparency)
        Palette.push_back(0x00FFFFFF);
    return true;
}

// Gives the same palette for any picture: 216 colours from six levels per channel, 31 greys from 8
// to 248 and a black, 248 in all, or 249 with the transparent entry. It therefore always fits.
void cGIFparser::BuildFixedPalette(bool transparency) {
    Palette.clear();
    static constexpr int kLevels[6] = {0, 51, 102, 153, 204, 255};
    for (int r : kLevels)
        for (int g : kLevels)
            for (int b : kLevels)
                Palette.push_back(r | (g << 8) | (b << 16));
    for (int v = 8; v <= 248; v += 8)
        Palette.push_back(v | (v << 8) | (v << 16));
    Palette.push_back(0);
    if (transparency)
        Palette.push_back(0);
}

// Takes a node from the free list, which is chained through NextNode, before using a new one.
// Index 0 stands for "no node", so it is never handed out. Growing the vector can move the nodes,
// so references taken before this call must not be used after it.
int32_t cGIFparser::NewNode(int level) {
    int32_t n;
    if (FreeNode != 0) {
        n = FreeNode;
        FreeNode = OctreeNodes[static_cast<std::size_t>(n)].NextNode;
        OctreeNodes[static_cast<std::size_t>(n)] = OctreeNode{};
    } else {
        if (static_cast<std::size_t>(NodeCount + 1) >= OctreeNodes.size())
            OctreeNodes.resize(OctreeNodes.size() + OctreeNodes.size() / 10 + 1);
        n = ++NodeCount;
    }
    OctreeNodes[static_cast<std::size_t>(n)].IsLeaf = level == OctreeDepth;
    return n;
}

// Sorts a colour into the tree by halving each channel's range once per level; the three
// upper-or-lower answers form the child index, with red as bit 0. A channel of 200 exceeds the
// first middle, 128, and then 192, so its bit is set at both levels. The sums kept in the leaf
// later give the average colour.
void cGIFparser::AddColor(int32_t color) {
    const int channel[3] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    int lower[3] = {0, 0, 0};
    int upper[3] = {255, 255, 255};
    int32_t node = 1;
    for (int level = 1; level <= OctreeDepth; ++level) {
        int index = 0;
        for (int c = 0; c < 3; ++c) {
            const int middle = static_cast<int>(NearestEven(lower[c] / 2.0 + upper[c] / 2.0));
            if (channel[c] > middle) {
                lower[c] = middle;
                index |= 1 << c;
            } else {
                upper[c] = middle;
            }
        }
        int32_t child = OctreeNodes[static_cast<std::size_t>(node)].Children[index];
        if (child == 0) {
            child = NewNode(level);
            OctreeNodes[static_cast<std::size_t>(node)].Children[index] = child;
            // In an inner node this field counts children, while in a leaf it counts pixels.
            // ReduceOne overwrites it when it turns one into the other.
            ++OctreeNodes[static_cast<std::size_t>(node)].PixelCount;
        }
        // Taken only now because NewNode may have moved the vector.
        OctreeNode& n = OctreeNodes[static_cast<std::size_t>(child)];
        // Reduction can turn a node above the deepest level into a leaf, and the descent then
        // stops there early.
        if (n.IsLeaf) {
            if (n.PixelCount == 0)
                ++LeafCount;
            n.SumRed += channel[0];
            n.SumGreen += channel[1];
            n.SumBlue += channel[2];
            ++n.PixelCount;
            return;
        }
        // Each inner node below the root is listed once under its level, so that ReduceOne can
        // find it.
        if (!n.IsListed) {
            n.IsListed = true;
            n.NextNode = ReducibleHeads[level];
            ReducibleHeads[level] = child;
        }
        node = child;
    }
}

// Merges the children of one inner node into it, turning it into a leaf that carries their sums.
// It works from the deepest level upwards, where the children are sure to be leaves. Returns false
// when no listed node is left.
bool cGIFparser::ReduceOne() {
    // The deepest level with an inner node left: its children are leaves.
    int level = OctreeDepth;
    while (level >= 1 && ReducibleHeads[level] == 0)
        --level;
    if (level < 1)
        return false;
    const int32_t n = ReducibleHeads[level];
    ReducibleHeads[level] = OctreeNodes[static_cast<std::size_t>(n)].NextNode;
    int64_t red = 0, green = 0, blue = 0, pixels = 0;
    int children = 0;
    for (int i = 0; i < 8; ++i) {
        const int32_t c = OctreeNodes[static_cast<std::size_t>(n)].Children[i];
        if (c == 0)
            continue;
        OctreeNode& child = OctreeNodes[static_cast<std::size_t>(c)];
        red += child.SumRed;
        green += child.SumGreen;
        blue += child.SumBlue;
        pixels += child.PixelCount;
        child = OctreeNode{};
        // Freed nodes go to the front of the free list, from which NewNode takes them again.
        child.NextNode = FreeNode;
        FreeNode = c;
        OctreeNodes[static_cast<std::size_t>(n)].Children[i] = 0;
        ++children;
    }
    OctreeNode& node = OctreeNodes[static_cast<std::size_t>(n)];
    node.IsListed = false;
    node.IsLeaf = true;
    node.SumRed = red;
    node.SumGreen = green;
    node.SumBlue = blue;
    node.PixelCount = pixels;
    node.NextNode = 0;
    // Three merged children lower the count by 2, but a single child leaves it unchanged, so the
    // caller has to repeat until the limit is met.
    LeafCount = LeafCount - children + 1;
    return true;
}

// Builds an octree from the pixels, reducing it whenever it holds more leaves than there are
// palette places, and makes each remaining leaf one entry. Node 1 is the root, which AddColor
// expects to exist.
bool cGIFparser::BuildAdaptivePalette(bool transparency) {
    const int32_t limit = transparency ? 255 : 256;
    OctreeNodes.assign(50, OctreeNode{});
    NodeCount = 1;
    FreeNode = 0;
    LeafCount = 0;
    std::fill(std::begin(ReducibleHeads), std::end(ReducibleHeads), 0);
    for (int32_t v : ColorMatrix) {
        if (v == -1)
            continue;
        // Repeated colours are added each time, so a leaf's average is weighted by how many pixels
        // use each colour.
        AddColor(v);
        while (LeafCount > limit) {
            if (!ReduceOne())
                return false;
        }
    }
    Palette.clear();
    for (int32_t i = 1; i <= NodeCount; ++i) {
        const OctreeNode& n = OctreeNodes[static_cast<std::size_t>(i)];
        if (!n.IsLeaf || n.PixelCount == 0)
            continue;
        // The division truncates: red values 100 and 101 average to 100.
        const auto r = static_cast<int32_t>(n.SumRed / n.PixelCount);
        const auto g = static_cast<int32_t>(n.SumGreen / n.PixelCount);
        const auto b = static_cast<int32_t>(n.SumBlue / n.PixelCount);
        Palette.push_back(r | (g << 8) | (b << 16));
    }
    if (transparency)
        Palette.push_back(0);
    OctreeNodes.clear();
    return true;
}

// Picks the entry with the smallest squared distance over the three channels; on a tie the lower
// index wins. The search covers LookupPalette, which lacks the transparent entry, so an opaque
// pixel cannot be given the transparent index.
uint8_t cGIFparser::NearestIndex(int32_t color) {
    const int r = color & 0xFF;
    const int g = (color >> 8) & 0xFF;
    const int b = (color >> 16) & 0xFF;
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < LookupPalette.size(); ++i) {
        const int32_t p = LookupPalette[i];
        const int dr = (p & 0xFF) - r;
        const int dg = ((p >> 8) & 0xFF) - g;
        const int db = ((p >> 16) & 0xFF) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    return static_cast<uint8_t>(best);
}

// ---------------------------------------------------------------- LZW and packing

void cGIFparser::FlushPacket() {
    // Data starts at Packet[1], so the fill position is one more than the byte count. An empty
    // packet must not be written, because a size byte of 0 would end the image data.
    const auto size = static_cast<uint8_t>(PacketFill - 1);
    if (size == 0)
        return;
    WorkBytes.push_back(size);
    WorkBytes.insert(WorkBytes.end(), Packet + 1, Packet + PacketFill);
    PacketFill = 1;
}

// Packs codes from the lowest bit up. With 3-bit codes 4, 1 and 6 the accumulator reaches 4 + 8 +
// 384 = 396, so byte 0x8C leaves and one bit stays. Packets are written at 254 data bytes, within
// the 255 a size byte can state.
void cGIFparser::PutCode(uint32_t code) {
    BitAccumulator |= code << BitCount;
    BitCount += CodeSize;
    while (BitCount >= 8) {
        Packet[PacketFill++] = static_cast<uint8_t>(BitAccumulator);
        BitAccumulator >>= 8;
        BitCount -= 8;
        if (PacketFill == 255)
            FlushPacket();
    }
}

// Writes the last partial byte, its unused high bits zero, and the last packet. The zero that ends
// the sub-blocks is left to the caller.
void cGIFparser::FlushBits() {
    if (BitCount > 0) {
        Packet[PacketFill++] = static_cast<uint8_t>(BitAccumulator);
        if (PacketFill == 255)
            FlushPacket();
    }
    BitAccumulator = 0;
    BitCount = 0;
    FlushPacket();
}

void cGIFparser::EncodeLzwData(std::span<const uint8_t> indices, int bits, std::vector<uint8_t>& out) {
    cGIFparser coder;
    // The coder takes over the caller's bytes and appends to them, so an exception before the last
    // line does not give them back. The separate object keeps the coding state apart from any
    // other use.
    coder.WorkBytes = std::move(out);
    coder.EncodeLZW(indices, bits);
    out = std::move(coder.WorkBytes);
}

// Untraced: one hash probe a pixel of our own picture.
FERLAN_UNTRACED void cGIFparser::EncodeLZW(std::span<const uint8_t> indices, int bits) {
    // Extends the current string while the table knows it, and otherwise emits its code and stores
    // the longer string under the next free code. With 2 bits, the indices 1, 1, 1 give clear 4,
    // then 1, then 6 for the pair, then end 5. There must be at least one index, and each must be
    // below the clear code.
    const int32_t clearCode = 1 << bits;
    const int32_t endCode = clearCode + 1;
    int32_t freeCode = clearCode + 2;
    CodeSize = bits + 1;
    int32_t maxCode = (1 << CodeSize) - 1;
    std::vector<int32_t> keys(kHashSize, -1);
    std::vector<int32_t> codes(kHashSize, 0);
    BitAccumulator = 0;
    BitCount = 0;
    PacketFill = 1;
    PutCode(static_cast<uint32_t>(clearCode));
    int32_t prefix = indices[0];
    for (std::size_t p = 1; p < indices.size(); ++p) {
        const int32_t c = indices[p];
        // The prefix is always below 4096, so this number is unique for each pair of prefix and
        // next index. The starting slot is an exclusive or of two 12-bit values, at most 4095 and
        // so inside the table.
        const int32_t key = c * 4096 + prefix;
        int32_t i = (c << 4) ^ prefix;
        if (keys[static_cast<std::size_t>(i)] == key) {
            prefix = codes[static_cast<std::size_t>(i)];
            continue;
        }
        bool found = false;
        if (keys[static_cast<std::size_t>(i)] >= 0) {
            // Steps backwards by a fixed amount and wraps round: from slot 10 the step is 4993,
            // which leads to slots 20, 30 and so on. Slot 0 needs its own step, since a whole
            // table length would lead back to itself.
            const int32_t step = i == 0 ? 1 : kHashSize - i;
            for (;;) {
                i -= step;
                if (i < 0)
                    i += kHashSize;
                if (keys[static_cast<std::size_t>(i)] == key) {
                    prefix = codes[static_cast<std::size_t>(i)];
                    found = true;
                    break;
                }
                if (keys[static_cast<std::size_t>(i)] <= 0)
                    break;
            }
        }
        if (found)
            continue;
        PutCode(static_cast<uint32_t>(prefix));
        keys[static_cast<std::size_t>(i)] = key;
        codes[static_cast<std::size_t>(i)] = freeCode;
        prefix = c;
        // Codes have at most 12 bits, so at 4096 the clear code is sent, still in the old width,
        // and the table and width start over. The order matters: resetting CodeSize first would
        // send the clear code too narrow.
        if (freeCode == 4096) {
            PutCode(static_cast<uint32_t>(clearCode));
            std::fill(keys.begin(), keys.end(), -1);
            CodeSize = bits + 1;
            maxCode = (1 << CodeSize) - 1;
            freeCode = clearCode + 2;
        } else {
            // The width grows one code after the limit is passed, because a decoder builds its
            // table one entry behind. With 2-bit indices, code 7 still leaves 3 bits and storing
            // code 8 switches to 4.
            if (freeCode > maxCode) {
                ++CodeSize;
                maxCode = (1 << CodeSize) - 1;
            }
            ++freeCode;
        }
    }
    PutCode(static_cast<uint32_t>(prefix));
    PutCode(static_cast<uint32_t>(endCode));
    FlushBits();
}

// ---------------------------------------------------------------- writing

bool cGIFparser::SaveAsGIF(const FormatImage& Image, const std::u16string& FileName,
                           std::vector<uint8_t>& outStream, bool UseAdaptivePalette,
                           uint8_t OpaquenessTolerance) {
    if (!Image.HasDIB())
        return false;
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    // GIF stores both sizes in 16 bits.
    if (w > 65535 || h > 65535)
        return false;
    try {
        AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
        eImageFormat type = eImageFormat::imgBitmap;
        ClassifyAlpha(Image, alpha, type);
        ColorMatrix.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        bool anyTransparent = false;
        std::size_t k = 0;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* p = Image.TopRow(y);
            for (int32_t x = 0; x < w; ++x, p += 4) {
                const uint32_t a = p[3];
                int32_t v;
                // GIF pixels are either transparent or opaque, so partial alpha is split at the
                // tolerance: with 128, alpha 127 becomes transparent and 128 opaque. Fully
                // transparent pixels are transparent at any tolerance. The value -1 cannot clash
                // with a colour, which uses 24 bits.
                if (a == 0 || (a != 255 && a < OpaquenessTolerance)) {
                    v = -1;
                    anyTransparent = true;
                } else if (a == 255) {
                    v = p[2] | (p[1] << 8) | (p[0] << 16);
                } else {
                    // The stored channels are multiplied by alpha, which has to be undone before
                    // the pixel is written as opaque.
                    auto un = [a](uint32_t c) { return int32_t{gdi::UnpremultiplyTruncated(c, a)}; };
                    v = un(p[2]) | (un(p[1]) << 8) | (un(p[0]) << 16);
                }
                ColorMatrix[k++] = v;
            }
        }
        // An image whose pixels are all fully transparent classifies as
        // having no alpha; it still needs its transparent entry.
        const bool transparency = alpha != AlphaTypeEnum::AlphaNone || anyTransparent;
        // An empty LookupPalette also tells the index loop that the palette is exact. It is filled
        // only for a reduced palette, without the transparent entry at the end.
        LookupPalette.clear();
        if (!BuildExactPalette(transparency)) {
            if (!UseAdaptivePalette || !BuildAdaptivePalette(transparency))
                BuildFixedPalette(transparency);
            LookupPalette.assign(Palette.begin(), Palette.end() - (transparency ? 1 : 0));
            if (LookupPalette.empty())
                return false;
        }
        const auto entries = static_cast<int32_t>(Palette.size());
        // Finds the smallest width that can number all entries, so 5 entries take 3 bits and 249
        // take 8. It never drops below 2, the least GIF's LZW code size permits.
        int bits = 2;
        if (entries > 128)
            bits = 8;
        else if (entries > 64)
            bits = 7;
        else if (entries > 32)
            bits = 6;
        else if (entries > 16)
            bits = 5;
        else if (entries > 8)
            bits = 4;
        else if (entries > 4)
            bits = 3;

        std::vector<uint8_t> indices(ColorMatrix.size());
        // Remembers the nearest entry for each colour, so the palette is searched once per
        // distinct colour. The run check before it avoids even the lookup; its start value -2
        // matches neither a colour nor the transparent mark.
        std::unordered_map<int32_t, uint8_t> nearest;
        int32_t previous = -2;
        uint8_t previousIndex = 0;
        for (std::size_t i = 0; i < ColorMatrix.size(); ++i) {
            const int32_t v = ColorMatrix[i];
            if (v != previous) {
                previous = v;
                if (v == -1) {
                    previousIndex = static_cast<uint8_t>(entries - 1);
                } else if (!LookupPalette.empty()) {
                    auto it = nearest.find(v);
                    if (it == nearest.end())
                        it = nearest.emplace(v, NearestIndex(v)).first;
                    previousIndex = it->second;
                } else {
                    bool isNew = false;
                    // The search stops before the transparent entry, which is not in sorted order,
                    // and its result counts from 1.
                    previousIndex = static_cast<uint8_t>(
                        FindSortedLong(Palette, v, entries - (transparency ? 1 : 0), isNew) - 1);
                }
            }
            indices[i] = previousIndex;
        }
        ColorMatrix.clear();

        WorkBytes.clear();
        WorkBytes.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 800);
        for (char ch : {'G', 'I', 'F', '8', '9', 'a'})
            WorkBytes.push_back(static_cast<uint8_t>(ch));
        PutLe16(WorkBytes, static_cast<uint32_t>(w));
        PutLe16(WorkBytes, static_cast<uint32_t>(h));
        // The top bit announces a global table and the low bits give its size: 3 bits per index
        // write 0x82 for 8 entries. The table must then have exactly that length, so the loop
        // below fills the rest with black.
        WorkBytes.push_back(static_cast<uint8_t>(0x80 + (bits - 1)));
        WorkBytes.push_back(0);
        WorkBytes.push_back(0);
        for (int i = 0; i < (1 << bits); ++i) {
            const int32_t c = i < entries ? Palette[static_cast<std::size_t>(i)] : 0;
            WorkBytes.push_back(static_cast<uint8_t>(c));
            WorkBytes.push_back(static_cast<uint8_t>(c >> 8));
            WorkBytes.push_back(static_cast<uint8_t>(c >> 16));
        }
        if (transparency) {
            // The graphic control extension has to precede the image descriptor it applies to. Its
            // flag bit 0 is set, and the transparent index names the last palette entry.
            WorkBytes.insert(WorkBytes.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(entries - 1), 0});
        }
        WorkBytes.push_back(0x2C);
        PutLe16(WorkBytes, 0);
        PutLe16(WorkBytes, 0);
        PutLe16(WorkBytes, static_cast<uint32_t>(w));
        PutLe16(WorkBytes, static_cast<uint32_t>(h));
        WorkBytes.push_back(0);
        // This minimum code size must match the width passed to EncodeLZW, as a decoder derives
        // its clear and end codes from it.
        WorkBytes.push_back(static_cast<uint8_t>(bits));
        EncodeLZW(indices, bits);
        // Ends the chain of sub-blocks that EncodeLZW leaves open.
        WorkBytes.push_back(0);
        WorkBytes.push_back(0x3B);

        bool result = true;
        if (FileName.empty()) {
            outStream.assign(WorkBytes.begin(), WorkBytes.end());
        } else {
            result = WriteWholeFile(FileName, WorkBytes);
        }
        WorkBytes.clear();
        Palette.clear();
        LookupPalette.clear();
        return result;
    } catch (const std::exception&) {
        // The palettes may keep old contents here, but the next save clears both before using
        // them.
        WorkBytes.clear();
        ColorMatrix.clear();
        return false;
    }
}

} // namespace pixmora::formats
