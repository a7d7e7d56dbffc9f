/*
 * Turns an icon or cursor, from a file or a handle, into 32-bit premultiplied pixels. Loading from
 * a file first reads the directory and a few header fields per image into the entry list, then
 * scores the entries against the wanted size and depth, and hands the chosen one to the PNG reader
 * or decodes it here. Decoding fills in the colours first and the alpha afterwards. The view of
 * the file lasts only for the call, while the entries stay for the size and depth queries. A
 * handle without alpha of its own reuses the mask step by posing as a one-entry file.
 */
#include "imaging/formats/cICOparser.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace pixmora::formats {

namespace {

// Stored in an entry's planes field to mark it as PNG. LoadStream first sets that field to 1, so a
// directory value of 255 cannot be mistaken for the mark.
constexpr uint16_t kPngMarker = 255;

// The 5-bit channel widened to 8 bits.
uint8_t Widen5(uint32_t v) {
    // Repeating the top bits at the bottom makes the range end at full white: 31 gives 248 | 7 =
    // 255, and 16 gives 128 | 4 = 132.
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}

// A channel taken through a bit-field mask, scaled to 8 bits.
uint8_t MaskedChannel(uint32_t pixel, uint32_t mask) {
    // A zero mask would give a shift by 32 and a division by zero below.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    const uint32_t v = (pixel & mask) >> shift;
    // Scales by the mask's own maximum, so masks of different widths reach 255. With mask 0x07E0
    // the shift is 5 and the maximum 63, and a value of 31 gives 31 * 255 / 63 = 125.
    return static_cast<uint8_t>(v * 255 / max);
}

} // namespace

// Indices are 1-based here and in the other members; At subtracts 1 without checking the range.
// The directory has one byte per dimension, so 256 is stored as 0.
int32_t cICOparser::Width(int32_t index) const {
    const uint8_t w = At(index).width;
    return w == 0 ? 256 : w;
}

int32_t cICOparser::Height(int32_t index) const {
    const uint8_t h = At(index).height;
    return h == 0 ? 256 : h;
}

bool cICOparser::IsIconPNG(int32_t index) const {
    return At(index).planes == kPngMarker;
}

int32_t cICOparser::bitDepth(int32_t index) const {
    return At(index).bitCount;
}

int64_t cICOparser::ColorBitsSize(int32_t index) const {
    return base::DibStride(Width(index), bitDepth(index)) * Height(index);
}

int64_t cICOparser::MaskSize(int32_t index) const {
    return base::DibStride(Width(index), 1) * Height(index);
}

int64_t cICOparser::MaskByteOffset(int32_t index) const {
    const Entry& e = At(index);
    // The mask is located from the end of the entry, so its place does not depend on the header or
    // palette size. ConvertstdPicTo32bpp relies on this for monochrome icons.
    return static_cast<int64_t>(e.imageOffset) + e.bytesInRes - MaskSize(index);
}

int32_t cICOparser::ColorCount(int32_t index) const {
    if (bitDepth(index) >= 9)
        return 0;
    const Entry& e = At(index);
    // Derives the count from what the entry's size leaves over, with the low byte of the header
    // size standing for the header. A 16 × 16 image of 4 bits with 296 bytes gives (296 - 128 - 64
    // - 40) / 4 = 16.
    return static_cast<int32_t>(
        (static_cast<int64_t>(e.bytesInRes) - ColorBitsSize(index) - MaskSize(index) - e.firstByte) / 4);
}

int32_t cICOparser::PaletteEntries(int32_t index) const {
    const int32_t depth = bitDepth(index);
    if (depth >= 16)
        return 0;
    // The header's colours-used count; 0 means the full table.
    uint32_t used = At(index).colorsUsed;
    // Limiting the count to 256 also keeps a huge header value out of the offset arithmetic. A
    // depth of 4 with a count of 0 gives 16 entries.
    if (used == 0 || used > 256)
        used = depth <= 8 ? (1u << depth) : 0;
    return static_cast<int32_t>(used);
}

int64_t cICOparser::ColorByteOffset(int32_t index) const {
    const Entry& e = At(index);
    int64_t headerSize = e.headerSize;
    // Only a 40-byte header is followed by separate masks; a longer one holds them within its own
    // size.
    if (e.compression == 3 && headerSize == 40)
        headerSize += 12; // bit-field masks after the header
    // With the image at 22, a 40-byte header and 16 palette entries, the colour rows start at 22 +
    // 40 + 64 = 126.
    return static_cast<int64_t>(e.imageOffset) + headerSize + 4 * static_cast<int64_t>(PaletteEntries(index));
}

bool cICOparser::CheckPNGEntry(int32_t index) {
    Entry& e = At(index);
    e.planes = kPngMarker;
    // 26 bytes reach through the signature, the chunk length and name, the width at 16, the height
    // at 20, the depth at 24 and the colour type at 25.
    if (e.bytesInRes < 26 || !In(file_).Has(e.imageOffset, 26)) {
        e.bitCount = 0;
        return false;
    }
    static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t* d = file_.data() + e.imageOffset;
    if (std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return false;
    auto sizeByte = [&](uint32_t v, uint8_t& byte) {
        // 256 does not fit the byte and is stored as 0, which Width and Height turn back into 256.
        if (v == 256) {
            byte = 0;
        } else if (v >= 1 && v <= 255) {
            byte = static_cast<uint8_t>(v);
        } else {
            e.bitCount = 0;
        }
    };
    sizeByte(In(file_).U32BEAt(e.imageOffset + 16), e.width);
    sizeByte(In(file_).U32BEAt(e.imageOffset + 20), e.height);
    if (e.bitCount == 0) {
        const uint8_t depth = d[24];
        const uint8_t colorType = d[25];
        // 16 bits per channel counts as 32 whatever the colour type. Otherwise RGB gives 24, the
        // types with alpha give 32, and grey or palette images keep their own depth.
        if (depth == 16) {
            e.bitCount = 32;
        } else if (depth != 0) {
            e.bitCount = colorType == 2 ? 24 : (colorType == 4 || colorType == 6) ? 32 : depth;
        }
    }
    return e.bitCount > 0;
}

int32_t cICOparser::SelectBestEntry(int32_t iconCx, int32_t iconCy, int32_t iconBitDepth) const {
    const int32_t n = IconCount();
    // A lone entry is taken whatever its size, provided its depth is known.
    if (n < 2)
        return n == 1 && bitDepth(1) != 0 ? 1 : 0;
    std::vector<int32_t> firstScore(static_cast<std::size_t>(n) + 1, 0);
    int32_t best = 10000;
    int32_t chosen = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t depth = bitDepth(i);
        if (depth == 0)
            continue;
        const int32_t w = Width(i);
        const int32_t h = Height(i);
        // Excess size counts once and missing size twice, with a negative sign. For a wanted 32 ×
        // 32 at 32 bits, a 48 × 48 entry of that depth scores 16 + 16 = 32, and a 16 × 16 one
        // scores -32 - 32 = -64.
        int32_t score = (w - iconCx) * (w < iconCx ? 2 : 1) + (h - iconCy) * (h < iconCy ? 2 : 1) +
                        std::abs(iconBitDepth - depth);
        // A depth above 32 cannot be decoded here. The large negative score keeps the entry out of
        // the first pass and, by its absolute value, from winning the second.
        if (depth > 32)
            score = -10000;
        firstScore[static_cast<std::size_t>(i)] = score;
        if (score == 0)
            return i;
        // The strict comparison lets the earlier entry win a tie.
        if (score > 0 && score < best) {
            best = score;
            chosen = i;
        }
    }
    if (chosen != 0)
        return chosen;
    // Reached when no entry scored above zero, typically because they are smaller than wanted. The
    // absolute first score now measures the distance, and depths near 32 are preferred: for a
    // wanted 32 × 32 at 32 bits, entries of 16 × 16 and 24 × 24 at that depth give 64 and 32, so
    // the larger wins. Running backwards favours the later entry on a tie.
    best = 10000;
    for (int32_t i = n; i >= 1; --i) {
        const int32_t score = std::abs(32 - bitDepth(i)) + std::abs(firstScore[static_cast<std::size_t>(i)]);
        if (score < best) {
            best = score;
            chosen = i;
        }
        if (chosen == 0)
            chosen = 1;
    }
    return chosen;
}

bool cICOparser::LoadStream(std::span<const uint8_t> inStream, int32_t iconCx, int32_t iconCy,
                            FormatImage* Image, int32_t streamStart, int32_t& streamLength,
                            int32_t iconBitDepth, int32_t gdiToken) {
    entries_.clear();
    ClearRefusal();
    if (streamStart < 0 || static_cast<std::size_t>(streamStart) > inStream.size())
        return Refused(base::Refusal::Truncated);
    // The length is an in-out argument: 0 is replaced by the number of bytes up to the end of the
    // array, and the caller sees that value.
    if (streamLength == 0)
        streamLength = static_cast<int32_t>(inStream.size() - static_cast<std::size_t>(streamStart));
    file_ = StreamView(inStream, streamStart, streamLength);
    // Drops the view on every way out of the function, since it points into the caller's memory.
    // Members called later must therefore work from the entries alone.
    struct Detach {
        std::span<const uint8_t>& view;
        ~Detach() { view = {}; }
    } detach{file_};
    if (file_.size() <= 5)
        return Refused(base::Refusal::NotThisFormat);
    reserved_ = In(file_).U16At(0);
    type_ = In(file_).U16At(2);
    count_ = In(file_).U16At(4);
    if (count_ < 1 || reserved_ != 0 || (type_ != 1 && type_ != 2))
        return Refused(base::Refusal::NotThisFormat);
    if (file_.size() < 6 + 16 * static_cast<std::size_t>(count_))
        return Refused(base::Refusal::Truncated);
    // Summed in 64 bits, so that many large 32-bit sizes cannot wrap round and pass the size
    // check.
    uint64_t total = 6 + 16 * static_cast<uint64_t>(count_);
    entries_.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t o = 6 + 16 * i;
        Entry& e = entries_[i];
        e.width = file_[o];
        e.height = file_[o + 1];
        e.colorCount = file_[o + 2];
        e.reserved = file_[o + 3];
        e.planes = In(file_).U16At(o + 4);
        e.bitCount = In(file_).U16At(o + 6);
        e.bytesInRes = In(file_).U32At(o + 8);
        e.imageOffset = In(file_).U32At(o + 12);
        total += e.bytesInRes;
    }
    if (file_.size() < total)
        return Refused(base::Refusal::Truncated);
    // The total alone does not show that an entry's offset lies inside the file, so the range is
    // checked per entry. DecodeBitmapEntry builds on this when it compares only with the end of
    // the entry.
    for (const Entry& e : entries_) {
        if (!In(file_).Has(e.imageOffset, e.bytesInRes))
            return Refused(base::Refusal::Truncated);
    }
    bool verdict = true;
    for (int32_t i = 1; i <= IconCount(); ++i) {
        Entry& e = At(i);
        // In a cursor directory this field and the next hold the hot spot, so the file's value is
        // not kept.
        e.planes = 1;
        if (!In(file_).Has(static_cast<uint64_t>(e.imageOffset) + 14, 2)) {
            verdict = false;
            e.bitCount = 0;
            continue;
        }
        // Offset 14 is the bit count in a bitmap info header. In a PNG the same two bytes are the
        // "DR" of "IHDR", which read as 0x5244; that tells the two kinds apart.
        const uint16_t headerBits = In(file_).U16At(e.imageOffset + 14);
        e.firstByte = file_[e.imageOffset];
        e.headerSize = In(file_).U32At(e.imageOffset);
        if (In(file_).Has(static_cast<uint64_t>(e.imageOffset) + 16, 4))
            e.compression = In(file_).U32At(e.imageOffset + 16);
        if (In(file_).Has(static_cast<uint64_t>(e.imageOffset) + 32, 4))
            e.colorsUsed = In(file_).U32At(e.imageOffset + 32);
        if (headerBits == 0x5244) {
            verdict = CheckPNGEntry(i);
        } else if (headerBits != 0) {
            // The image's own header overrides the directory, whose value remains only when the
            // header says 0.
            e.bitCount = headerBits;
        } else if (e.bitCount == 0) {
            verdict = false;
        }
    }
    if (!verdict)
        return Refused(base::Refusal::Malformed);
    if (Image == nullptr)
        return true;
    if (iconCx < 1)
        iconCx = 32;
    if (iconCy < 1)
        iconCy = 32;
    const int32_t index = SelectBestEntry(iconCx, iconCy, iconBitDepth);
    if (index == 0)
        return true;
    const Entry& e = At(index);
    if (IsIconPNG(index)) {
        if (pngReader_ == nullptr)
            return Refused(base::Refusal::Unsupported);
        // The entry's offset counts from the start of the icon file, so streamStart is added to
        // index the whole array.
        const bool result =
            pngReader_->LoadStream(inStream, *Image, streamStart + static_cast<int32_t>(e.imageOffset),
                                   static_cast<int32_t>(e.bytesInRes), gdiToken);
        if (Image->HasDIB())
            Image->SetImageType(eImageFormat::imgPNGicon);
        return result;
    }
    // A bitmap that cannot be decoded still returns true, with the image emptied and the refusal
    // noted. The return value alone does not tell the caller that pixels were loaded.
    if (!DecodeBitmapEntry(index, *Image)) {
        Image->DestroyDIB();
        Refused(base::Refusal::Malformed);
    }
    return true;
}

bool cICOparser::DecodeBitmapEntry(int32_t index, FormatImage& Image) {
    const Entry& e = At(index);
    const int32_t w = Width(index);
    const int32_t h = Height(index);
    const int32_t depth = bitDepth(index);
    const uint64_t entryEnd = static_cast<uint64_t>(e.imageOffset) + e.bytesInRes;
    if (!In(file_).Has(e.imageOffset, 40) || e.bytesInRes < 40)
        return false;
    const uint32_t headerSize = e.headerSize;
    const uint32_t compression = e.compression;
    if (headerSize < 40 || headerSize > e.bytesInRes)
        return false;
    const bool palette = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    if (!palette && depth != 16 && depth != 24 && depth != 32)
        return false;
    const int64_t colorAt = ColorByteOffset(index);
    const int64_t rowBytes = base::DibStride(w, depth);
    // The colour rows must end within the entry and not just within the file, or they could be
    // read from a neighbouring image.
    if (colorAt < 0 || static_cast<uint64_t>(colorAt) + static_cast<uint64_t>(rowBytes * h) > entryEnd)
        return false;
    // 32-bit images take their transparency from the alpha bytes, so a missing mask does not
    // matter for them.
    if (depth != 32) {
        const int64_t maskAt = MaskByteOffset(index);
        if (maskAt < static_cast<int64_t>(e.imageOffset) ||
            static_cast<uint64_t>(maskAt + MaskSize(index)) > entryEnd)
            return false;
    }
    if (!Image.InitializeDIB(w, h))
        return false;
    // ColorByteOffset points past the palette; stepping back by its 4-byte entries gives the start
    // of the table.
    const uint8_t* table = file_.data() + colorAt - 4 * static_cast<int64_t>(PaletteEntries(index));
    const int32_t paletteEntries = PaletteEntries(index);
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    const bool bitFields = compression == 3 && depth == 16;
    if (bitFields) {
        // The masks lie at offset 40 both behind a 40-byte header and inside a longer one, in the
        // order red, green, blue.
        const std::size_t m = e.imageOffset + 40;
        masks[0] = In(file_).U32At(m);
        masks[1] = In(file_).U32At(m + 4);
        masks[2] = In(file_).U32At(m + 8);
    }
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* src = file_.data() + colorAt + rowBytes * r;
        uint8_t* dst = Image.MemRow(r);
        for (int32_t x = 0; x < w; ++x, dst += 4) {
            if (palette) {
                const int bit = x * depth;
                // Pixels are packed with the leftmost in the highest bits. At depth 4, x = 3 gives
                // bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
                const int v = (src[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
                // A shortened palette can have fewer entries than the depth allows; an index past
                // its end must not read into the colour rows.
                if (v < paletteEntries)
                    std::memcpy(dst, table + 4 * v, 3);
            } else if (depth == 16) {
                const uint32_t v =
                    static_cast<uint32_t>(src[2 * x]) | (static_cast<uint32_t>(src[2 * x + 1]) << 8);
                if (bitFields) {
                    dst[0] = MaskedChannel(v, masks[2]);
                    dst[1] = MaskedChannel(v, masks[1]);
                    dst[2] = MaskedChannel(v, masks[0]);
                } else {
                    dst[0] = Widen5(v & 31);
                    dst[1] = Widen5((v >> 5) & 31);
                    dst[2] = Widen5((v >> 10) & 31);
                }
            } else {
                std::memcpy(dst, src + x * (depth / 8), 3);
            }
            // Alpha is left at 0 here and set by ApplyTransparency, which must run after the
            // colours are in place because it multiplies or clears them.
            dst[3] = 0;
        }
    }
    ApplyTransparency(index, Image);
    return true;
}

void cICOparser::ApplyTransparency(int32_t index, FormatImage& Image) {
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    const bool icon = type_ == 1;
    // The alpha bytes are read from the file again, because decoding copied only the three colour
    // bytes.
    if (bitDepth(index) == 32) {
        const int64_t colorAt = ColorByteOffset(index);
        if (colorAt >= 0 && In(file_).Has(static_cast<uint64_t>(colorAt), static_cast<uint64_t>(w) * h * 4)) {
            for (int32_t r = 0; r < h; ++r) {
                const uint8_t* src = file_.data() + colorAt + static_cast<int64_t>(w) * 4 * r;
                uint8_t* dst = Image.MemRow(r);
                for (int32_t x = 0; x < w; ++x, dst += 4, src += 4) {
                    const uint32_t a = src[3];
                    if (a == 0) {
                        std::memset(dst, 0, 4);
                    } else if (a == 255) {
                        dst[3] = 255;
                    } else {
                        // Premultiplies the colour: 200 at alpha 128 becomes 200 * 128 / 255 =
                        // 100. Alpha 0 and 255 need no arithmetic and are handled above.
                        for (int c = 0; c < 3; ++c)
                            dst[c] = static_cast<uint8_t>(dst[c] * a / 255);
                        dst[3] = static_cast<uint8_t>(a);
                    }
                }
            }
        }
        Image.SetImageType(icon ? eImageFormat::imgIconARGB : eImageFormat::imgCursorARGB);
    } else {
        const int64_t maskAt = MaskByteOffset(index);
        const int64_t rowBytes = base::DibStride(w, 1);
        const bool haveMask =
            maskAt >= 0 && In(file_).Has(static_cast<uint64_t>(maskAt), static_cast<uint64_t>(rowBytes * h));
        for (int32_t r = 0; r < h; ++r) {
            uint8_t* dst = Image.MemRow(r);
            const uint8_t* mask = haveMask ? file_.data() + maskAt + rowBytes * r : nullptr;
            for (int32_t x = 0; x < w; ++x, dst += 4) {
                // A set mask bit means transparent, and the pixel is cleared whole to stay valid
                // as premultiplied. For x = 10 the bit is number 5 of byte 1. Without a readable
                // mask the image becomes opaque.
                if (mask != nullptr && ((mask[x / 8] >> (7 - x % 8)) & 1)) {
                    std::memset(dst, 0, 4);
                } else {
                    dst[3] = 255;
                }
            }
        }
        Image.SetImageType(icon ? eImageFormat::imgIcon : eImageFormat::imgCursor);
    }
    AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
    eImageFormat type = eImageFormat::imgBitmap;
    // Only the alpha kind is used; the type given back is dropped, so the icon or cursor type set
    // above stands.
    ClassifyAlpha(static_cast<const FormatImage&>(Image), alpha, type);
    Image.SetAlpha(alpha);
}

bool cICOparser::ConvertstdPicTo32bpp(const IIconHandle& handle, FormatImage& Image) {
    bool isIcon = true;
    bool hasColor = false;
    if (!handle.GetIconInfo(isIcon, hasColor))
        return false;
    // A single made-up entry lets ApplyTransparency and the offset members work as if a file had
    // been read. A cursor gets type 0 here instead of 2, which has the same effect, as only 1 is
    // tested for.
    entries_.assign(1, Entry{});
    type_ = isIcon ? 1 : 0;
    count_ = 1;
    bool valid = true;
    int depth = 1;
    int32_t w = 0;
    int32_t h = 0;
    if (hasColor) {
        if (!handle.ColorSize(w, h) || !Image.InitializeDIB(w, h) || !handle.ReadColor32(Image)) {
            valid = false;
        } else {
            const auto& px = Image.Pixels();
            bool anyAlpha = false;
            // One alpha byte other than 0 is enough to take the colour bitmap as having its own
            // alpha. If they are all 0, depth stays 1 and the mask decides.
            for (std::size_t i = 3; i < px.size() && !anyAlpha; i += 4)
                anyAlpha = px[i] != 0;
            if (anyAlpha) {
                depth = 32;
                AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
                eImageFormat type = eImageFormat::imgBitmap;
                ClassifyAlpha(Image, true, alpha, type);
                Image.SetImageType(isIcon ? eImageFormat::imgIconARGB : eImageFormat::imgCursorARGB);
                Image.SetAlpha(alpha);
            }
        }
    }
    if (valid && depth == 1) {
        int32_t mw = 0;
        int32_t mh = 0;
        if (!handle.MaskSize(mw, mh)) {
            valid = false;
        } else {
            if (!hasColor) {
                // A monochrome icon's mask bitmap holds two images on top of each other, so a 32 ×
                // 64 mask means a 32 × 32 icon. Its pixels come from drawing the icon.
                if (!Image.InitializeDIB(mw, mh / 2)) {
                    valid = false;
                } else {
                    handle.DrawIcon(Image);
                }
            }
            if (valid && !handle.ReadMask(ownedMask_))
                valid = false;
            if (valid) {
                Entry& e = At(1);
                // A size of 256 becomes 0 in the byte, which Width reads back as 256.
                e.width = static_cast<uint8_t>(Image.Width() & 0xFF);
                e.height = static_cast<uint8_t>(Image.Height() & 0xFF);
                e.bitCount = 1;
                e.planes = 1;
                // Using the full buffer size makes MaskByteOffset find the AND mask in the doubled
                // bitmap too: its rows run bottom first, so the upper half comes last. For a 32 ×
                // 32 icon that is 256 - 128 = byte 128.
                e.bytesInRes = static_cast<uint32_t>(ownedMask_.size());
                e.imageOffset = 0;
                // The view borrows ownedMask_, so it is reset before the buffer is cleared.
                file_ = ownedMask_;
                ApplyTransparency(1, Image);
                file_ = {};
                ownedMask_.clear();
            }
        }
    }
    // A failure at any step after the handle's information was read leaves no half-filled image
    // behind.
    if (!valid)
        Image.DestroyDIB();
    return valid;
}

} // namespace pixmora::formats
