/*
 * Decodes a Targa file held in memory into a 32-bit bitmap and encodes a bitmap back into one. On
 * reading, LoadStream lets ValidateHeader fill header_ and builds table5_, both of which the
 * decoders depend on; a decoder then expands one file row at a time into a row buffer, and
 * PlaceRow puts it where the descriptor wants it. A decoder reports failure by destroying the
 * bitmap, which LoadStream detects afterwards. On writing, EncodeTGA picks the pixel form,
 * optionally reduces and compresses the pixel bytes, and only then assembles header, colour map,
 * pixels, extension area and footer.
 */
#include "imaging/formats/cTGAparser.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace pixmora::formats {

namespace {

// The array also holds a terminating zero, but comparisons and writes use 17 characters; EncodeTGA
// appends the zero byte separately.
constexpr char kFooterText[] = "TRUEVISION-XFILE."; // 17 characters
constexpr std::size_t kFooterTextLength = 17;
constexpr int32_t kExtensionSize = 495;

// Returns 0 for an unsupported depth, and ValidateHeader relies on that to reject both pixel
// depths and map entry sizes. Depths 15 and 16 share two bytes; they differ only in that the
// attribute bit is considered for 16 alone.
int BytesForDepth(int depth) {
    switch (depth) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// Position of the footer text within the last `tail` bytes of the file, at
// least `minInto` bytes into them; npos when absent.
std::size_t FindFooterText(std::span<const uint8_t> file, std::size_t tail, std::size_t minInto) {
    // A file shorter than the window is searched whole, so the subtraction below cannot wrap
    // around.
    if (file.size() < tail)
        tail = file.size();
    const std::size_t base = file.size() - tail;
    // With tail 23 and minInto 0 the text may start 23 down to 17 bytes before the end, so a few
    // stray bytes after the footer are tolerated. The usual place, 18 bytes before the end because
    // of the closing zero, is i = 5.
    for (std::size_t i = minInto; i + kFooterTextLength <= tail; ++i) {
        if (std::memcmp(file.data() + base + i, kFooterText, kFooterTextLength) == 0)
            return base + i;
    }
    return std::string::npos;
}

bool FooterPresent(std::span<const uint8_t> file) {
    return file.size() >= 24 && FindFooterText(file, 23, 0) != std::string::npos;
}

// Relies on ValidateHeader having admitted only types 1 to 3 and 9 to 11; the coded types are the
// plain ones plus 8.
bool IsRLE(int imageType) {
    return imageType >= 9;
}

} // namespace

void cTGAparser::Build5BitTable() {
    if (tableBuilt_)
        return;
    // Spreads 0 .. 31 over the whole byte range by adding the low three bits to 8 * i: 1 becomes
    // 9, 16 becomes 128 and 31 becomes 255, so full intensity stays full.
    for (int i = 0; i < 32; ++i)
        table5_[i] = static_cast<uint8_t>(8 * i + (i % 8));
    tableBuilt_ = true;
}

// Parses the 18 header bytes into a local Header and copies it to header_ only when every check
// has passed, so a rejected file leaves the previous header_ as it was. The decoders skip many
// checks of their own because of what is established here: known type and depth, sides of at least
// 1, and a colour map that lies inside the file.
bool cTGAparser::ValidateHeader(std::span<const uint8_t> file, bool& valid) {
    valid = false;
    if (file.size() <= 18)
        return false;
    Header h;
    h.idLength = file[0];
    h.colorMapType = file[1];
    h.imageType = file[2];
    h.firstIndex = In(file).U16At(3);
    h.mapLength = In(file).U16At(5);
    h.entrySize = file[7];
    h.width = In(file).U16At(12);
    h.height = In(file).U16At(14);
    h.depth = file[16];
    h.descriptor = file[17];
    switch (h.imageType) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
        break;
    default:
        return false;
    }
    if (h.width < 1 || h.height < 1)
        return false;
    const int bpp = BytesForDepth(h.depth);
    if (bpp == 0)
        return false;
    // Mapped pixels must be single bytes, which is why the decoders can index a 256-entry map
    // without a range check.
    const bool mapped = h.imageType == 1 || h.imageType == 9;
    if (mapped && h.depth != 8)
        return false;
    if (mapped && h.colorMapType != 1)
        return false;
    // Applies to true-colour and grey images too: a map they carry is not used for their pixels,
    // but its size must be known so that DecodeTrueColor can skip it. Without map type 1, mapBytes
    // stays 0 whatever the length field says.
    if (h.colorMapType == 1) {
        if (h.mapLength < 1 || h.firstIndex >= 32768)
            return false;
        const int entryBytes = BytesForDepth(h.entrySize);
        if (entryBytes == 0)
            return false;
        // The file stores map-length entries; the first of them has the index
        // firstIndex.
        h.mapBytes = static_cast<uint64_t>(h.mapLength) * static_cast<uint64_t>(entryBytes);
    }
    uint64_t needed = h.mapBytes;
    // Only uncompressed pixel data has a size known in advance; run-length data is checked by the
    // decoders as they go. A 10 × 10 image of 24 bits without map or ID but with a footer needs 18
    // + 300 + 26 = 344 bytes.
    if (!IsRLE(h.imageType))
        needed += static_cast<uint64_t>(h.width) * h.height * static_cast<uint64_t>(bpp);
    // 26 is the whole footer: two 4-byte offsets, the 17 characters and a zero byte. Counting it
    // keeps footer bytes from passing as pixel data.
    if (FooterPresent(file))
        needed += 26;
    if (file.size() < 18 + static_cast<uint64_t>(h.idLength) + needed)
        return Refused(base::Refusal::Truncated);
    header_ = h;
    valid = true;
    return true;
}

// Answers true whenever there is no readable statement to the contrary: no footer, a zero or
// out-of-range extension offset, or an area whose size field is not 495. Only a well-formed
// extension area can turn alpha off.
bool cTGAparser::AlphaIsUsable(std::span<const uint8_t> file) {
    if (file.size() <= 43)
        return true;
    // The search starts 8 bytes into the window because the footer's two offsets stand before the
    // text; so text - 8 is still inside the window and addresses the extension offset.
    const std::size_t text = FindFooterText(file, 30, 8);
    if (text == std::string::npos)
        return true;
    const uint32_t offset = In(file).U32At(text - 8);
    if (offset == 0 || offset > 0x7FFFFFFF || !In(file).Has(offset, kExtensionSize))
        return true;
    if (In(file).U16At(offset) != kExtensionSize)
        return true;
    // Byte 494 is the last of the 495 bytes, so the Has check above covers it.
    const uint8_t attributes = file[offset + 494];
    return attributes == 3 || attributes == 4;
}

// Expands one stored pixel or map entry to four bytes, colour first and alpha last. One-byte and
// three-byte sources get alpha 0, and it is left to ClassifyAlpha to judge the finished bitmap.
// Two-byte sources need table5_, so Build5BitTable must have run.
void cTGAparser::ConvertPixel(const uint8_t* src, int bytesPerPixel, bool alphaBit, uint8_t* dst) const {
    switch (bytesPerPixel) {
    case 1:
        dst[0] = dst[1] = dst[2] = src[0];
        dst[3] = 0;
        break;
    case 2: {
        // The value is little-endian with five bits per channel, lowest channel first: 0x7C00
        // gives colour bytes 0, 0, 255.
        const uint32_t v = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8);
        dst[0] = table5_[v & 31];
        dst[1] = table5_[(v >> 5) & 31];
        dst[2] = table5_[(v >> 10) & 31];
        dst[3] = (alphaBit && (v & 0x8000) == 0) ? 255 : 0;
        break;
    }
    case 3:
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 0;
        break;
    default:
        std::memcpy(dst, src, 4);
        break;
    }
}

void cTGAparser::PlaceRow(FormatImage& Image, int32_t fileRow, const uint8_t* row) const {
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    const bool topLeft = (header_.descriptor & 0x20) != 0;
    const bool rightToLeft = (header_.descriptor & 0x10) != 0;
    // Without bit 0x20 the file starts with the bottom row: in an image 10 rows high, file row 0
    // goes to top row 9.
    uint8_t* dst = Image.TopRow(topLeft ? fileRow : h - 1 - fileRow);
    if (!rightToLeft) {
        std::memcpy(dst, row, static_cast<std::size_t>(w) * 4);
        return;
    }
    // Pixels are mirrored one by one as whole 4-byte units: in a row of 5, x = 0 lands at 4 and x
    // = 4 at 0.
    for (int32_t x = 0; x < w; ++x)
        std::memcpy(dst + static_cast<std::size_t>(w - 1 - x) * 4, row + x * 4, 4);
}

// Decodes exactly one row and advances position past the bytes it used, so the next call continues
// there. False means that the data ran out or a packet would overrun the row; rowBuffer may then
// be partly filled.
bool cTGAparser::DecodeRLERow(std::span<const uint8_t> file, std::size_t& position, uint8_t* rowBuffer,
                              int bytesPerPixel, int32_t width, bool alphaBit) {
    int32_t produced = 0;
    const auto bpp = static_cast<std::size_t>(bytesPerPixel);
    while (produced < width) {
        if (position >= file.size())
            return false;
        const uint8_t packet = file[position++];
        // The low seven bits hold the count minus one: 0x83 is a run of 4 pixels from one stored
        // pixel, 0x02 is 3 literal pixels.
        const int32_t count = (packet & 0x7F) + 1;
        // A packet may not cross into the next row. This check also keeps the writes below within
        // the width * 4 bytes of rowBuffer.
        if (produced + count > width)
            return false;
        if (packet & 0x80) {
            if (!In(file).Has(position, bpp))
                return false;
            // The pixel is converted once and then copied, so a long run costs one conversion.
            uint8_t pixel[4];
            ConvertPixel(file.data() + position, bytesPerPixel, alphaBit, pixel);
            position += bpp;
            for (int32_t i = 0; i < count; ++i)
                std::memcpy(rowBuffer + (produced + i) * 4, pixel, 4);
        } else {
            if (!In(file).Has(position, bpp * static_cast<std::size_t>(count)))
                return false;
            for (int32_t i = 0; i < count; ++i) {
                ConvertPixel(file.data() + position, bytesPerPixel, alphaBit, rowBuffer + (produced + i) * 4);
                position += bpp;
            }
        }
        produced += count;
    }
    return true;
}

// The same packet scheme as DecodeRLERow, but each stored pixel is one index byte, looked up in a
// map already converted to 4-byte pixels. The map must have 256 entries, since any byte value can
// occur.
bool cTGAparser::DecodeRLEIndexRow(std::span<const uint8_t> file, std::size_t& position, uint8_t* rowBuffer,
                                   int32_t width, const std::vector<uint8_t>& colorMap) {
    int32_t produced = 0;
    while (produced < width) {
        if (position >= file.size())
            return false;
        const uint8_t packet = file[position++];
        const int32_t count = (packet & 0x7F) + 1;
        if (produced + count > width)
            return false;
        if (packet & 0x80) {
            if (position >= file.size())
                return false;
            const uint8_t* entry = colorMap.data() + static_cast<std::size_t>(file[position++]) * 4;
            for (int32_t i = 0; i < count; ++i)
                std::memcpy(rowBuffer + (produced + i) * 4, entry, 4);
        } else {
            if (!In(file).Has(position, static_cast<std::size_t>(count)))
                return false;
            for (int32_t i = 0; i < count; ++i) {
                std::memcpy(rowBuffer + (produced + i) * 4,
                            colorMap.data() + static_cast<std::size_t>(file[position++]) * 4, 4);
            }
        }
        produced += count;
    }
    return true;
}

// Handles every type that is not colour-mapped, grey included: ConvertPixel expands a one-byte
// pixel to three equal channels.
void cTGAparser::DecodeTrueColor(std::span<const uint8_t> file, FormatImage& Image) {
    const int bpp = BytesForDepth(header_.depth);
    const bool alphaBit = header_.depth == 16 && (header_.descriptor & 0x1F) != 0 && AlphaIsUsable(file);
    // Pixel data follows the header, the ID field and any colour map; mapBytes is 0 when there is
    // none.
    std::size_t position =
        18 + static_cast<std::size_t>(header_.idLength) + static_cast<std::size_t>(header_.mapBytes);
    const int32_t w = header_.width;
    const int32_t h = header_.height;
    if (IsRLE(header_.imageType)) {
        // Each packet gives at most 128 pixels from at least 1 + bpp bytes: a
        // file too short for that cannot hold the rows.
        const uint64_t leastBytes =
            static_cast<uint64_t>((w + 127) / 128) * static_cast<uint64_t>(1 + bpp) * h;
        if (!In(file).Has(position, leastBytes)) {
            Image.DestroyDIB();
            return;
        }
    }
    if (!Image.InitializeDIB(w, h))
        return;
    std::vector<uint8_t> row(static_cast<std::size_t>(w) * 4);
    for (int32_t y = 0; y < h; ++y) {
        if (IsRLE(header_.imageType)) {
            if (!DecodeRLERow(file, position, row.data(), bpp, w, alphaBit)) {
                // Rows already placed are discarded too: LoadStream judges success by HasDIB, so a
                // half-decoded bitmap must not remain.
                Image.DestroyDIB();
                return;
            }
        } else {
            if (!In(file).Has(position, static_cast<uint64_t>(w) * static_cast<uint64_t>(bpp))) {
                Image.DestroyDIB();
                return;
            }
            for (int32_t x = 0; x < w; ++x) {
                ConvertPixel(file.data() + position, bpp, alphaBit, row.data() + x * 4);
                position += static_cast<std::size_t>(bpp);
            }
        }
        PlaceRow(Image, y, row.data());
    }
    AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
    eImageFormat type = eImageFormat::imgTGA;
    // Runs after the last row because it needs the complete bitmap. The type it may report is
    // dropped, and the image is marked as TGA regardless.
    ClassifyAlpha(Image, true, alpha, type);
    Image.SetAlpha(alpha);
    Image.SetImageType(eImageFormat::imgTGA);
}

// Converts the stored map to 4-byte pixels once, then decodes rows by plain lookup. The map reads
// need no bounds check here, because ValidateHeader counted mapBytes into the required file size.
void cTGAparser::DecodeColorMapped(std::span<const uint8_t> file, FormatImage& Image) {
    int entryBytes = BytesForDepth(header_.entrySize);
    bool alphaBit = false;
    bool alphaByte = false;
    if (header_.entrySize == 16)
        alphaBit = AlphaIsUsable(file);
    if (header_.entrySize == 32)
        alphaByte = AlphaIsUsable(file);
    const std::size_t mapStart = 18 + static_cast<std::size_t>(header_.idLength);
    // Skips the whole stored map, even entries beyond pixel value 255 that the loop below never
    // uses.
    std::size_t position = mapStart + static_cast<std::size_t>(header_.mapBytes);
    // Pixel value v selects stored entry v - firstIndex; values outside the
    // stored entries give zero pixels.
    std::vector<uint8_t> colorMap(256 * 4, 0);
    for (int v = 0; v < 256; ++v) {
        // With firstIndex 16 and mapLength 4, values 16 .. 19 take stored entries 0 .. 3, and all
        // others keep the zeros set above.
        const int stored = v - header_.firstIndex;
        if (stored < 0 || stored >= header_.mapLength)
            continue;
        uint8_t* dst = colorMap.data() + v * 4;
        ConvertPixel(file.data() + mapStart +
                         static_cast<std::size_t>(stored) * static_cast<std::size_t>(entryBytes),
                     entryBytes, alphaBit, dst);
        if (entryBytes == 4 && !alphaByte)
            dst[3] = 0;
    }
    const int32_t w = header_.width;
    const int32_t h = header_.height;
    if (header_.imageType == 9) {
        // The smallest packet here is 2 bytes, a packet byte and one index, and covers at most 128
        // pixels.
        const uint64_t leastBytes = static_cast<uint64_t>((w + 127) / 128) * 2u * h;
        if (!In(file).Has(position, leastBytes)) {
            Image.DestroyDIB();
            return;
        }
    }
    if (!Image.InitializeDIB(w, h))
        return;
    std::vector<uint8_t> row(static_cast<std::size_t>(w) * 4);
    for (int32_t y = 0; y < h; ++y) {
        if (header_.imageType == 9) {
            if (!DecodeRLEIndexRow(file, position, row.data(), w, colorMap)) {
                Image.DestroyDIB();
                return;
            }
        } else {
            if (!In(file).Has(position, static_cast<uint64_t>(w))) {
                Image.DestroyDIB();
                return;
            }
            for (int32_t x = 0; x < w; ++x) {
                std::memcpy(row.data() + x * 4,
                            colorMap.data() + static_cast<std::size_t>(file[position++]) * 4, 4);
            }
        }
        PlaceRow(Image, y, row.data());
    }
    AlphaTypeEnum alpha = AlphaTypeEnum::AlphaNone;
    eImageFormat type = eImageFormat::imgTGA;
    ClassifyAlpha(Image, true, alpha, type);
    Image.SetAlpha(alpha);
    Image.SetImageType(eImageFormat::imgTGA);
}

bool cTGAparser::LoadStream(std::span<const uint8_t> inStream, FormatImage& Image, int32_t streamStart,
                            int32_t streamLength) {
    const std::span<const uint8_t> file = StreamView(inStream, streamStart, streamLength);
    bool valid = false;
    // The reason from an earlier load must go first, because the test below reads RefusalReason to
    // see whether ValidateHeader recorded one.
    ClearRefusal();
    // A more specific reason such as Truncated is kept; any other header failure becomes
    // NotThisFormat. The image has not been touched at this point.
    if (file.empty() || !ValidateHeader(file, valid) || !valid)
        return Refused(RefusalReason() == base::Refusal::None ? base::Refusal::NotThisFormat
                                                              : RefusalReason());
    Build5BitTable();
    if (header_.imageType == 1 || header_.imageType == 9) {
        DecodeColorMapped(file, Image);
    } else {
        DecodeTrueColor(file, Image);
    }
    return Image.HasDIB() || Refused(base::Refusal::Malformed);
}

// ---------------------------------------------------------------- writing

void cTGAparser::CopyPixelsForSave(std::vector<uint8_t>& out, const FormatImage& Image, int alphaFlag,
                                   bool premultiplied) {
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    const int bpp = alphaFlag != 0 ? 4 : 3;
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(bpp));
    uint8_t* dst = out.data();
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* p = Image.MemRow(r);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            if (bpp == 3) {
                dst[0] = p[0];
                dst[1] = p[1];
                dst[2] = p[2];
                dst += 3;
                continue;
            }
            const uint32_t a = p[3];
            // Fully opaque pixels are the same in both forms, so they are copied directly; zero
            // alpha is handled next, which also keeps the division below from dividing by zero.
            if (premultiplied || a == 255) {
                std::memcpy(dst, p, 4);
            } else if (a == 0) {
                std::memset(dst, 0, 4);
            } else {
                for (int c = 0; c < 3; ++c)
                    dst[c] = static_cast<uint8_t>(std::min<uint32_t>(255, p[c] * 255u / a));
                dst[3] = static_cast<uint8_t>(a);
            }
            dst += 4;
        }
    }
}

// Tries to express the image in one byte per pixel: a first pass collects the distinct pixel
// values in a sorted list, a second writes the bytes. For a grey image these are the grey levels
// themselves and colorMap stays empty; otherwise they are indices into colorMap. A 257th value
// returns false before either output is touched, so EncodeTGA can still use its empty colorMap.
bool cTGAparser::ReduceToPalette(std::vector<uint8_t>& colorMap, bool& grey, const FormatImage& Image,
                                 std::vector<uint8_t>& pixelBytes) {
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    std::vector<int32_t> list;
    list.reserve(257);
    grey = true;
    auto pixelValue = [](const uint8_t* p) {
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                    (static_cast<uint32_t>(p[2]) << 16) |
                                    (static_cast<uint32_t>(p[3]) << 24));
    };
    // Flipping the colour bits guarantees that this differs from the first pixel, which would
    // otherwise be skipped as a repeat and never enter the list.
    int32_t previous = pixelValue(Image.MemRow(0)) ^ 0x00FFFFFF;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* p = Image.MemRow(r);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            const int32_t v = pixelValue(p);
            if (v == previous)
                continue;
            previous = v;
            bool isNew = false;
            const int32_t pos = FindSortedLong(list, v, static_cast<int32_t>(list.size()), isNew);
            if (!isNew)
                continue;
            if (list.size() == 256)
                return false;
            // FindSortedLong counts from 1, hence pos - 1 here and the same subtraction in the
            // second pass. Insertion keeps the list sorted, which the next search depends on.
            list.insert(list.begin() + (pos - 1), v);
            if (p[0] != p[1] || p[1] != p[2])
                grey = false;
        }
    }
    pixelBytes.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    uint8_t* dst = pixelBytes.data();
    colorMap.clear();
    if (!grey) {
        // Entries are written in list order, so a value's position in the list is its map index.
        // The fourth byte is dropped because the map has 24-bit entries.
        for (int32_t v : list) {
            colorMap.push_back(static_cast<uint8_t>(v));
            colorMap.push_back(static_cast<uint8_t>(v >> 8));
            colorMap.push_back(static_cast<uint8_t>(v >> 16));
        }
    }
    previous = 0;
    int32_t previousIndex = -1;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* p = Image.MemRow(r);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            if (grey) {
                *dst++ = p[0];
                continue;
            }
            const int32_t v = pixelValue(p);
            // The lookup is repeated only when the value changes; the negative index forces it for
            // the first pixel, whose value might happen to be 0.
            if (previousIndex < 0 || v != previous) {
                bool isNew = false;
                previousIndex = FindSortedLong(list, v, static_cast<int32_t>(list.size()), isNew) - 1;
                previous = v;
            }
            *dst++ = static_cast<uint8_t>(previousIndex);
        }
    }
    return true;
}

// Codes each row on its own, as the row decoders require, and returns the coded size. Pixels e ..
// p - 1 are always the ones not yet written, and state says whether they form a run or a literal.
// For one-byte pixels A A A B C the output is 0x82 A, then 0x01 B C.
int32_t cTGAparser::EncodeRLE(std::vector<uint8_t>& out, const std::vector<uint8_t>& pixelBytes,
                              int bytesPerPixel, int32_t width, int32_t height) {
    out.clear();
    out.reserve(pixelBytes.size());
    const auto bpp = static_cast<std::size_t>(bytesPerPixel);
    enum class State { None, Run, Literal };
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row =
            pixelBytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * bpp;
        auto pixel = [&](int32_t i) { return row + static_cast<std::size_t>(i) * bpp; };
        auto writeRun = [&](int32_t first, int32_t last) {
            // Both bounds are inclusive, so last - first is already the count minus one that the
            // packet byte stores; it must not exceed 127.
            out.push_back(static_cast<uint8_t>(0x80 | (last - first)));
            out.insert(out.end(), pixel(first), pixel(first) + bpp);
        };
        auto writeLiteral = [&](int32_t first, int32_t last) {
            out.push_back(static_cast<uint8_t>(last - first));
            out.insert(out.end(), pixel(first), pixel(last) + bpp);
        };
        int32_t e = 0;
        int32_t limit = 128;
        State state = State::None;
        for (int32_t p = 1; p < width; ++p) {
            const bool equal = std::memcmp(pixel(p), pixel(p - 1), bpp) == 0;
            if (equal && state == State::Literal) {
                // Pixel p - 1 equals p and so belongs to the new run; the literal ends at p - 2.
                // For A B B this writes the literal A and starts the run at index 1. Nothing is
                // written if the literal held only that pixel.
                if (p - 2 >= e)
                    writeLiteral(e, p - 2);
                e = p - 1;
                limit = e + 128;
                state = State::Run;
                continue;
            }
            if (!equal && state == State::Run) {
                writeRun(e, p - 1);
                e = p;
                limit = e + 128;
                state = State::Literal;
                continue;
            }
            if (state == State::None)
                state = equal ? State::Run : State::Literal;
            // Pixels e .. p - 1 now number 128, the most one packet can hold, so they are written
            // and p starts a new packet.
            if (p == limit) {
                if (state == State::Run) {
                    writeRun(e, p - 1);
                } else {
                    writeLiteral(e, p - 1);
                }
                e = p;
                // The last pixel of the row has no successor to compare with, so it is left for
                // the literal written after the loop. Otherwise the next comparison decides the
                // state afresh.
                if (p == width - 1) {
                    state = State::Literal;
                } else {
                    state = State::None;
                    limit = p + 128;
                }
            }
        }
        // Writes what is still pending. A row one pixel wide never enters the loop and comes out
        // here as a literal of one.
        if (state == State::Run) {
            writeRun(e, width - 1);
        } else if (e <= width - 1) {
            writeLiteral(e, width - 1);
        }
    }
    return static_cast<int32_t>(out.size());
}

int32_t cTGAparser::BuildExtensionArea(std::vector<uint8_t>& out, bool alphaFlag, bool premultipliedFlag) {
    // Zero-filling matters: fields not set below read as empty, and the software name copied
    // without its terminator still ends in a zero.
    out.assign(kExtensionSize, 0);
    out[0] = static_cast<uint8_t>(kExtensionSize & 0xFF);
    out[1] = static_cast<uint8_t>(kExtensionSize >> 8);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts months from 0 and years from 1900, so both are adjusted. Each value is stored as
    // two bytes, low byte first, filling bytes 367 to 378.
    const int stamp[6] = {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                          local.tm_hour,    local.tm_min,  local.tm_sec};
    for (int i = 0; i < 6; ++i) {
        out[367 + i * 2] = static_cast<uint8_t>(stamp[i] & 0xFF);
        out[368 + i * 2] = static_cast<uint8_t>((stamp[i] >> 8) & 0xFF);
    }
    static constexpr char kSoftware[] = "Pixmora image library";
    std::memcpy(out.data() + 426, kSoftware, sizeof kSoftware - 1);
    out[467] = 3;
    out[469] = 0x01;
    out[470] = out[471] = out[472] = out[473] = 0xFF;
    // AlphaIsUsable reads this byte back and accepts 3 and 4 as usable alpha.
    out[494] = premultipliedFlag ? 4 : (alphaFlag ? 3 : 0);
    return kExtensionSize;
}

bool cTGAparser::EncodeTGA(std::vector<uint8_t>& outStream, const FormatImage& Image,
                           bool AllowPreMultipliedPixels, bool Compress, bool ReduceBitDepth) {
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    // Width and height are 16-bit header fields, so larger sides would be cut off.
    if (w > 65535 || h > 65535)
        return false;
    if (w < 3)
        Compress = false;
    AlphaTypeEnum alphaClass = AlphaTypeEnum::AlphaNone;
    eImageFormat type = eImageFormat::imgBitmap;
    ClassifyAlpha(Image, alphaClass, type);
    const int alphaFlag = static_cast<int>(alphaClass);

    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t mapLength = 0;
    uint8_t entrySize = 0;
    uint8_t depth = 24;
    int bytesPerPixel = 3;
    std::vector<uint8_t> colorMap;
    std::vector<uint8_t> pixels;
    bool reduced = false;
    // Reduction is tried only without transparency, since neither the grey form nor the 24-bit map
    // entries can hold alpha.
    if (ReduceBitDepth && alphaFlag == 0) {
        bool grey = false;
        if (ReduceToPalette(colorMap, grey, Image, pixels)) {
            reduced = true;
            depth = 8;
            bytesPerPixel = 1;
            if (grey) {
                imageType = 3;
            } else {
                colorMapType = 1;
                imageType = 1;
                mapLength = static_cast<uint16_t>(colorMap.size() / 3);
                entrySize = 24;
            }
        }
    }
    const bool premultiplied = AllowPreMultipliedPixels && alphaFlag != 0;
    if (!reduced) {
        CopyPixelsForSave(pixels, Image, alphaFlag, premultiplied);
        depth = alphaFlag != 0 ? 32 : 24;
        bytesPerPixel = depth / 8;
    }
    if (Compress) {
        std::vector<uint8_t> coded;
        const int32_t length = EncodeRLE(coded, pixels, bytesPerPixel, w, h);
        // Coded data is taken only if it is really smaller. Adding 8 turns types 1, 2 and 3 into
        // 9, 10 and 11.
        if (static_cast<std::size_t>(length) < pixels.size()) {
            pixels.swap(coded);
            imageType = static_cast<uint8_t>(imageType + 8);
        }
    }
    const uint8_t descriptor = alphaFlag != 0 ? 8 : 0;
    std::vector<uint8_t> extension;
    if (premultiplied)
        BuildExtensionArea(extension, alphaFlag != 0, true);

    std::vector<uint8_t>& out = outStream;
    out.clear();
    out.reserve(18 + colorMap.size() + pixels.size() + extension.size() + 26);
    out.push_back(0);
    out.push_back(colorMapType);
    out.push_back(imageType);
    PutLe16(out, 0);
    PutLe16(out, mapLength);
    out.push_back(entrySize);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<uint32_t>(w));
    PutLe16(out, static_cast<uint32_t>(h));
    out.push_back(depth);
    out.push_back(descriptor);
    out.insert(out.end(), colorMap.begin(), colorMap.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    // Stays 0 when no extension area is written, which AlphaIsUsable takes as none present.
    uint32_t extensionOffset = 0;
    if (!extension.empty()) {
        extensionOffset = static_cast<uint32_t>(out.size());
        out.insert(out.end(), extension.begin(), extension.end());
    }
    // The footer must come last and in this order, as readers find the extension offset 8 bytes
    // before the text.
    PutLe32(out, extensionOffset);
    PutLe32(out, 0);
    out.insert(out.end(), kFooterText, kFooterText + kFooterTextLength);
    out.push_back(0);
    return true;
}

bool cTGAparser::SaveTGA(const std::u16string& FileName, std::vector<uint8_t>& outStream,
                         const FormatImage& Image, bool AllowPreMultipliedPixels, bool Compress,
                         bool ReduceBitDepth) {
    if (!Image.HasDIB())
        return false;
    try {
        // The file is encoded into outStream even when a name is given, so the stream holds the
        // encoded bytes in that case too.
        if (!EncodeTGA(outStream, Image, AllowPreMultipliedPixels, Compress, ReduceBitDepth))
            return false;
        if (FileName.empty())
            return true;
        return WriteWholeFile(FileName, outStream);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace pixmora::formats
