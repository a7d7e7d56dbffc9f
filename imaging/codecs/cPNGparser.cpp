#include "imaging/codecs/cPNGparser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "imaging/codecs/Inflate.h"
#include "imaging/codecs/PngFilters.h"
#include "platform/gdi/Color.h"

namespace pixmora {
using codecs::AlphaTypeEnum;

namespace {

constexpr std::array<uint8_t, 8> Signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Adam7 pass geometry; pass 7 (index 7) is the whole, non-interlaced image.
struct PassGeometry {
    int FirstRow, FirstColumn, RowStep, ColumnStep;
};
constexpr std::array<PassGeometry, 8> PassTable = {{
    {0, 0, 8, 8},
    {0, 4, 8, 8},
    {4, 0, 8, 4},
    {0, 2, 4, 4},
    {2, 0, 4, 2},
    {0, 1, 2, 2},
    {1, 0, 2, 1},
    {0, 0, 1, 1},
}};
constexpr int WholeImage = 7;

bool IsPNGSignature(const uint8_t* p, std::size_t n) {
    return n >= 8 && std::memcmp(p, Signature.data(), 8) == 0;
}

bool IsType(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// Reads exactly n bytes at the file's current position.
bool ReadExact(int fd, uint8_t* into, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, into, n);
        if (got <= 0)
            return false;
        into += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

#if defined(__SSE2__)
// Pixels of 3 or 4 bytes, one a step, their channels side by side in the
// 16-bit lanes of a register (the fourth lane of a 3-byte pixel carries a
// byte of the next pixel along, which no result takes). The left neighbour
// stays in a register from one pixel to the next.
template <std::size_t Bpp>
struct PixelLanes {
    // The pixel at p; `whole` when 4 bytes may be read there.
    static __m128i Load(const uint8_t* p, bool whole) {
        uint32_t v;
        if (Bpp == 4 || whole)
            std::memcpy(&v, p, 4);
        else
            v = p[0] | (p[1] << 8) | (p[2] << 16);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
    }
    static void Store(uint8_t* p, __m128i lanes) {
        const auto v = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
        if constexpr (Bpp == 4) {
            std::memcpy(p, &v, 4);
        } else {
            const auto low = static_cast<uint16_t>(v);
            std::memcpy(p, &low, 2);
            p[2] = static_cast<uint8_t>(v >> 16);
        }
    }
    // Calls step(x, b, c, a) for every pixel and stores what it returns,
    // which becomes the next pixel's a; b is the pixel above, c the one
    // above left.
    template <typename Step>
    static void Each(uint8_t* row, const uint8_t* prev, std::size_t n, Step step) {
        __m128i a = _mm_setzero_si128(), c = a;
        for (std::size_t i = 0; i + Bpp <= n; i += Bpp) {
            const bool whole = i + 4 <= n;
            const __m128i b = Load(prev + i, whole);
            a = step(Load(row + i, whole), b, c, a);
            Store(row + i, a);
            c = b;
        }
    }
};

// Sums of byte values in 16-bit lanes whose high bytes are 0, modulo 256.
inline __m128i AddBytes(__m128i x, __m128i y) {
    return _mm_add_epi8(x, y);
}
#endif

template <std::size_t Bpp>
void UnfilterPaeth(uint8_t* row, const uint8_t* prev, std::size_t n) {
#if defined(__SSE2__)
    if constexpr (Bpp == 3 || Bpp == 4) {
        const __m128i zero = _mm_setzero_si128();
        PixelLanes<Bpp>::Each(row, prev, n, [zero](__m128i x, __m128i b, __m128i c, __m128i a) {
            const __m128i bc = _mm_sub_epi16(b, c);
            const __m128i ac = _mm_sub_epi16(a, c);
            const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
            const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
            const __m128i abc = _mm_add_epi16(bc, ac);
            const __m128i pc = _mm_max_epi16(abc, _mm_sub_epi16(zero, abc));
            const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
            const __m128i useC = _mm_cmpgt_epi16(pb, pc);
            const __m128i bOrC = _mm_or_si128(_mm_and_si128(useC, c), _mm_andnot_si128(useC, b));
            const __m128i pred = _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
            return AddBytes(x, pred);
        });
        return;
    }
#endif
    for (std::size_t i = 0; i < Bpp && i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + prev[i]);
    for (std::size_t i = Bpp; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + codecs::PaethPredictor(row[i - Bpp], prev[i], prev[i - Bpp]));
}

template <std::size_t Bpp>
void UnfilterAverage(uint8_t* row, const uint8_t* prev, std::size_t n) {
#if defined(__SSE2__)
    if constexpr (Bpp == 3 || Bpp == 4) {
        PixelLanes<Bpp>::Each(row, prev, n, [](__m128i x, __m128i b, __m128i, __m128i a) {
            return AddBytes(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
        });
        return;
    }
#endif
    for (std::size_t i = 0; i < Bpp && i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + (prev[i] >> 1));
    for (std::size_t i = Bpp; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
}

template <std::size_t Bpp>
void UnfilterSub(uint8_t* row, const uint8_t* prev, std::size_t n) {
#if defined(__SSE2__)
    if constexpr (Bpp == 3 || Bpp == 4) {
        PixelLanes<Bpp>::Each(row, prev, n,
                              [](__m128i x, __m128i, __m128i, __m128i a) { return AddBytes(x, a); });
        return;
    }
#endif
    (void)prev;
    for (std::size_t i = Bpp; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + row[i - Bpp]);
}

template <std::size_t Bpp>
bool UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prev, std::size_t n) {
    switch (filter) {
    case 0:
        return true;
    case 1:
        UnfilterSub<Bpp>(row, prev, n);
        return true;
    case 2:
        for (std::size_t i = 0; i < n; ++i)
            row[i] = static_cast<uint8_t>(row[i] + prev[i]);
        return true;
    case 3:
        UnfilterAverage<Bpp>(row, prev, n);
        return true;
    case 4:
        UnfilterPaeth<Bpp>(row, prev, n);
        return true;
    default:
        return false;
    }
}

// Reverses one row's filter in place; prev is the unfiltered row above (or
// zeros). False for an unknown filter type (the row is left as stored).
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, std::size_t n, std::size_t bpp) {
    switch (bpp) {
    case 1:
        return UnfilterRow<1>(filter, row, prev, n);
    case 2:
        return UnfilterRow<2>(filter, row, prev, n);
    case 3:
        return UnfilterRow<3>(filter, row, prev, n);
    case 4:
        return UnfilterRow<4>(filter, row, prev, n);
    case 6:
        return UnfilterRow<6>(filter, row, prev, n);
    default:
        return UnfilterRow<8>(filter, row, prev, n);
    }
}

// A pixel premultiplied: c x A / 255, truncated (which leaves the colour as
// it is at 255 and 0 at 0), as the 4 bytes blue, green, red, alpha.
inline uint32_t Premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    using gdi::MulDiv255Truncated;
    return MulDiv255Truncated(b, a) | (uint32_t{MulDiv255Truncated(g, a)} << 8) |
           (uint32_t{MulDiv255Truncated(r, a)} << 16) | (a << 24);
}

inline void WritePixel(uint8_t* px, uint32_t pixel) {
    std::memcpy(px, &pixel, 4);
}

inline void WritePixel(uint8_t* px, int r, int g, int b, int a) {
    WritePixel(px, Premultiplied(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b),
                                 static_cast<uint32_t>(a)));
}

// All ones when `keep`, else 0: a pixel ANDed with it is kept or cleared.
inline uint32_t KeepMask(bool keep) {
    return 0u - static_cast<uint32_t>(keep);
}

// A row of 8-bit RGB pixels, opaque, or cleared to 0 where they match `key`
// (red, green, blue in bits 16-23, 8-15, 0-7; -1 for none).
void ConvertRgb8(const uint8_t* p, uint8_t* px, int32_t n, int32_t key) {
    int32_t k = 0;
    // Four bytes read a pixel (the fourth is the next pixel's red), byte
    // order reversed: red, green, blue land in bits 16-23, 8-15, 0-7.
    for (; k + 1 < n; ++k, p += 3, px += 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        const uint32_t rgb = __builtin_bswap32(v) >> 8;
        WritePixel(px, (rgb | 0xFF000000u) & KeepMask(static_cast<int32_t>(rgb) != key));
    }
    for (; k < n; ++k, p += 3, px += 4) {
        const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        WritePixel(px, (rgb | 0xFF000000u) & KeepMask(static_cast<int32_t>(rgb) != key));
    }
}

// A row of 8-bit RGBA pixels, premultiplied.
void ConvertRgba8(const uint8_t* p, uint8_t* px, int32_t n) {
    int32_t k = 0;
#if defined(__SSE2__)
    // Four pixels a step in 16-bit lanes: colour x alpha, divided by 255 as
    // gdi::MulDiv255Truncated does; the alpha lanes keep alpha; red and blue change places.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto two = [&](__m128i v) {
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i x = _mm_mullo_epi16(v, a);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        const __m128i c = _mm_or_si128(_mm_andnot_si128(alphaLanes, q), _mm_and_si128(alphaLanes, v));
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    };
    for (; k + 4 <= n; k += 4, p += 16, px += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i out =
            _mm_packus_epi16(two(_mm_unpacklo_epi8(v, zero)), two(_mm_unpackhi_epi8(v, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), out);
    }
#endif
    for (; k < n; ++k, p += 4, px += 4)
        WritePixel(px, Premultiplied(p[0], p[1], p[2], p[3]));
}

} // namespace

cPNGparser::cPNGparser(codecs::ZlibUse zlibUse) : zlibUse_(zlibUse) {}

bool cPNGparser::Inflate(std::vector<uint8_t>& Output, std::span<const uint8_t> Input, int32_t ExpectedSize,
                         bool Deflate64) {
    try {
        if (ExpectedSize > 0 && Output.size() < static_cast<std::size_t>(ExpectedSize))
            Output.resize(ExpectedSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return codecs::InflateZlib(Output, Input, ExpectedSize, Deflate64);
}

bool cPNGparser::LoadStream(std::span<const uint8_t> Stream, codecs::IPngTarget& dibClass,
                            int32_t streamOffset, int32_t streamLength, int32_t GlobalToken) {
    if (streamOffset < 0 || streamLength < 0 ||
        static_cast<std::size_t>(streamOffset) + static_cast<std::size_t>(streamLength) > Stream.size())
        return false;
    Image = &dibClass;
    const bool result = ParsePNG(Stream.subspan(streamOffset, streamLength), -1, false, {}, GlobalToken);
    Image = nullptr;
    return result;
}

bool cPNGparser::LoadFile(int FileHandle, const std::u16string& FileName, codecs::IPngTarget& dibClass,
                          int32_t GlobalToken) {
    Image = &dibClass;
    const bool result = ParsePNG({}, FileHandle, true, FileName, GlobalToken);
    Image = nullptr;
    return result;
}

void cPNGparser::BindZlib() {
    if (zlibTried_)
        return;
    zlibTried_ = true;
    if (zlibUse_ == codecs::ZlibUse::Never)
        return;
    if (!zlib_.Bind("zlib1.dll", "uncompress"))
        zlib_.Bind("zlib.dll", "uncompress");
}

bool cPNGparser::ParsePNG(std::span<const uint8_t> view, int fileHandle, bool fileMode,
                          const std::u16string& fileName, int32_t globalToken) {
    TransparentKey = -1;
    ClearRefusal();
    bool result = false;
    int64_t size = 0;
    if (fileMode) {
        struct stat st {};
        if (::fstat(fileHandle, &st) != 0)
            return false;
        size = st.st_size;
        if (size > 56) {
            std::array<uint8_t, 58> head{};
            if (::lseek(fileHandle, 0, SEEK_SET) != 0 || !ReadExact(fileHandle, head.data(), head.size()) ||
                !IsPNGSignature(head.data(), head.size()))
                return Refused(base::Refusal::NotThisFormat);
            result = true;
        }
        if (Image->LoadFileWithPictureService(fileName, globalToken))
            return true;
        if (!result)
            return Refused(
                base::Refusal::NotThisFormat); // a small file that the picture service did not take
    } else {
        size = static_cast<int64_t>(view.size());
        if (!IsPNGSignature(view.data(), view.size()))
            return Refused(base::Refusal::NotThisFormat);
        result = true;
        if (Image->LoadWithPictureService(view, globalToken))
            return true;
    }

    // Own decoder: walk the chunks.
    try {
        haveHeader_ = false;
        idat_.clear();
        idat_.reserve(static_cast<std::size_t>(size)); // never more than the data itself
        BindZlib();
        std::vector<uint8_t> chunkData;
        if (fileMode && ::lseek(fileHandle, 8, SEEK_SET) != 8)
            return Refused(base::Refusal::Truncated, result);
        const base::ByteReader in(view);
        int64_t end = 8;
        int64_t at = 8;
        bool walked = false;
        for (;;) {
            uint8_t lengthBytes[4];
            if (fileMode) {
                if (!ReadExact(fileHandle, lengthBytes, 4))
                    break;
            } else {
                if (!in.Has(static_cast<uint64_t>(at), 4))
                    break;
                std::memcpy(lengthBytes, in.Span(static_cast<uint64_t>(at), 4).data(), 4);
            }
            const uint32_t length = base::ByteReader(lengthBytes).U32BE();
            if (length >= 0x80000000u) {
                Refused(base::Refusal::Malformed);
                break;
            }
            end += int64_t{length} + 12;
            if (end > size)
                break;
            Chunk chunk{};
            chunk.Length = length;
            uint8_t crcBytes[4];
            if (fileMode) {
                chunkData.resize(std::size_t{length} + 4);
                if (!ReadExact(fileHandle, chunkData.data(), chunkData.size()) ||
                    !ReadExact(fileHandle, crcBytes, 4))
                    break;
                chunk.Type = chunkData.data();
            } else {
                chunk.Type = in.Span(static_cast<uint64_t>(at) + 4, std::size_t{length} + 4).data();
                std::memcpy(crcBytes, in.Span(static_cast<uint64_t>(at) + 8 + length, 4).data(), 4);
            }
            chunk.Data = chunk.Type + 4;
            chunk.StoredCRC = base::ByteReader(crcBytes).U32BE();
            at = end;
            const ChunkResult r = HandleChunk(chunk);
            if (r == ChunkResult::Fail)
                break;
            if (r == ChunkResult::End) {
                walked = true;
                break;
            }
        }
        chunkData = {};
        if (!walked || idat_.empty() || !haveHeader_) {
            // The walk ended early: a chunk that failed says why, else the
            // data ran out before the image end.
            if (RefusalReason() == base::Refusal::None)
                Refused(walked ? base::Refusal::Malformed : base::Refusal::Truncated);
            idat_ = {};
            return result;
        }
        DecodeImage();
    } catch (const base::RefusedInput& e) {
        Refused(e.Reason());
    } catch (const std::bad_alloc&) {
        Refused(base::Refusal::OutOfMemory);
    }
    idat_ = {};
    return result;
}

cPNGparser::ChunkResult cPNGparser::HandleChunk(const Chunk& chunk) {
    if (IsType(chunk.Type, "IEND"))
        return ChunkResult::End;
    if (chunk.Length == 0)
        return ChunkResult::Continue;
    if (IsType(chunk.Type, "IHDR"))
        return ReadIHDR(chunk) ? ChunkResult::Continue : ChunkResult::Fail;
    if (IsType(chunk.Type, "PLTE"))
        return ReadPLTE(chunk) ? ChunkResult::Continue : ChunkResult::Fail;
    if (IsType(chunk.Type, "tRNS")) {
        ReadTRNS(chunk);
        return ChunkResult::Continue;
    }
    if (IsType(chunk.Type, "IDAT")) {
        if (ChecksCRC(chunk) && !CheckCRC(chunk)) {
            Refused(base::Refusal::BadChecksum);
            return ChunkResult::Fail;
        }
        idat_.insert(idat_.end(), chunk.Data, chunk.Data + chunk.Length);
    }
    return ChunkResult::Continue;
}

bool cPNGparser::CheckCRC(const Chunk& chunk) const {
    if (!zlib_.IsBound())
        return false;
    const uint32_t crc = zlib_.Crc32(0, chunk.Type, chunk.Length + 4);
    return crc != 0 && crc == chunk.StoredCRC;
}

bool cPNGparser::ReadIHDR(const Chunk& chunk) {
    if (ChecksCRC(chunk) && !CheckCRC(chunk))
        return Refused(base::Refusal::BadChecksum);
    if (chunk.Length < 13)
        return Refused(base::Refusal::Malformed);
    const base::ByteReader ihdr({chunk.Data, chunk.Length});
    const auto width = static_cast<int32_t>(ihdr.U32BEAt(0));
    const auto height = static_cast<int32_t>(ihdr.U32BEAt(4));
    if (width < 1 || height < 1)
        return Refused(base::Refusal::Malformed);
    if (ihdr.U8At(10) != 0 || ihdr.U8At(11) != 0)
        return Refused(base::Refusal::Unsupported); // compression and filter methods
    const uint8_t depth = ihdr.U8At(8);
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        return Refused(base::Refusal::Malformed);
    const uint8_t type = ihdr.U8At(9);
    if (type != 0 && type != 2 && type != 3 && type != 4 && type != 6)
        return Refused(base::Refusal::Malformed);
    if (ihdr.U8At(12) > 1)
        return Refused(base::Refusal::Unsupported); // interlace methods
    // 32 bits a pixel must fit a Long; width × height alone cannot overflow.
    if (int64_t{width} * height > std::numeric_limits<int32_t>::max() / 32)
        return Refused(base::Refusal::TooLarge);
    ImageWidth = width;
    ImageHeight = height;
    BitDepth = depth;
    ColorType = type;
    Interlaced = ihdr.U8At(12);
    haveHeader_ = true;
    // The decompressed size: every pass's rows, each with its filter byte.
    expectedSize_ = 0;
    if (Interlaced == 0) {
        expectedSize_ = (CalcRowBytes(ImageWidth) + 1) * ImageHeight;
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            int32_t pw = 0, ph = 0;
            PassSize(pass, pw, ph);
            expectedSize_ += int64_t{ph} * (CalcRowBytes(pw) + 1);
        }
    }
    return true;
}

bool cPNGparser::ReadPLTE(const Chunk& chunk) {
    if (ColorType == 0 || ColorType == 4)
        return true;
    if (ChecksCRC(chunk) && !CheckCRC(chunk))
        return Refused(base::Refusal::BadChecksum);
    if (chunk.Length % 3 != 0)
        return Refused(base::Refusal::Malformed);
    Palette.assign(chunk.Data, chunk.Data + chunk.Length);
    return true;
}

void cPNGparser::ReadTRNS(const Chunk& chunk) {
    if (ColorType == 4 || ColorType == 6)
        return;
    if (ChecksCRC(chunk) && !CheckCRC(chunk)) {
        TransparentKey = -1;
        return;
    }
    Transparency.assign(chunk.Data, chunk.Data + chunk.Length);
    if ((ColorType == 0 && chunk.Length < 2) || (ColorType == 2 && chunk.Length < 6)) {
        TransparentKey = -1;
        return;
    }
    switch (ColorType) {
    case 0:
        TransparentKey = BitDepth == 16 ? Transparency[1] : (Transparency[1] & ((1 << BitDepth) - 1));
        break;
    case 2:
        TransparentKey = (Transparency[1] << 16) | (Transparency[3] << 8) | Transparency[5];
        break;
    case 3:
        if (Transparency.size() < 256)
            Transparency.resize(256, 255);
        TransparentKey = 0;
        break;
    default:
        break;
    }
}

int cPNGparser::BitsPerPixel() const {
    static constexpr int Channels[7] = {1, 0, 3, 1, 2, 0, 4};
    return BitDepth * Channels[ColorType];
}

int cPNGparser::BytesPerPixel() const {
    static constexpr int Channels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (ColorType == 0 || ColorType == 3)
        return BitDepth == 16 && ColorType == 0 ? 2 : 1;
    return (BitDepth / 8) * Channels[ColorType];
}

void cPNGparser::PassSize(int pass, int32_t& passWidth, int32_t& passHeight) const {
    const PassGeometry& g = PassTable[pass];
    passWidth = ImageWidth / g.ColumnStep + (ImageWidth % g.ColumnStep > g.FirstColumn ? 1 : 0);
    passHeight = ImageHeight / g.RowStep + (ImageHeight % g.RowStep > g.FirstRow ? 1 : 0);
}

void cPNGparser::BuildDefaultPalette() {
    if ((ColorType != 0 && ColorType != 3) || !Palette.empty())
        return;
    Palette.assign(256 * 3, 0);
    if (ColorType == 0 && BitDepth <= 8) {
        const int n = (1 << BitDepth) - 1;
        const int step = 255 / n;
        for (int i = 1; i <= n; ++i)
            std::memset(&Palette[i * 3], i * step, 3);
    } else if (ColorType == 3 && BitDepth == 1) {
        std::memset(&Palette[3], 255, 3);
    }
}

// The decompressed rows, one after another: from a whole buffer, or from
// zlib's stream as they are needed.
namespace codecs {
class PngRowReader {
public:
    virtual ~PngRowReader() = default;
    // The next n bytes; nullptr when decompression failed.
    virtual uint8_t* Next(std::size_t n) = 0;
    // Where the row returned before the latest one now lies (the row above).
    virtual const uint8_t* Above() const = 0;
};
} // namespace codecs

namespace {

class BufferRows : public codecs::PngRowReader {
public:
    explicit BufferRows(std::vector<uint8_t>& data) : data_(data) {}
    uint8_t* Next(std::size_t n) override {
        if (offset_ + n > data_.size())
            return nullptr;
        above_ = last_;
        last_ = offset_;
        offset_ += n;
        return data_.data() + last_;
    }
    const uint8_t* Above() const override { return data_.data() + above_; }

private:
    std::vector<uint8_t>& data_;
    std::size_t offset_ = 0, last_ = 0, above_ = 0;
};

// Rows out of a decompressing stream: zlib's (ZlibLibrary::InflateStream) or
// the own inflate's (codecs::InflateReader).
template <typename Stream>
class StreamRows : public codecs::PngRowReader {
public:
    StreamRows(Stream& stream, std::size_t total) : stream_(stream), left_(total) {}
    // Rows come out of a buffer that the stream fills a large piece at a time
    // (a piece per row would make zlib copy its window on every call).
    uint8_t* Next(std::size_t n) override {
        if (end_ - pos_ < n) {
            // Keep the row above and what is left, then fill up.
            const std::size_t keep = end_ - prev_;
            const std::size_t capacity = std::max<std::size_t>(Piece, keep + n);
            if (buffer_.size() < capacity)
                buffer_.resize(capacity);
            std::memmove(buffer_.data(), buffer_.data() + prev_, keep);
            pos_ -= prev_;
            prev_ = 0;
            end_ = keep;
            const std::size_t want = std::min(buffer_.size() - end_, left_);
            if (end_ - pos_ + want < n)
                return nullptr; // asked for more than the image holds
            if (stream_.Read(buffer_.data() + end_, want) == Stream::Status::Error) {
                failed_ = true;
                return nullptr;
            }
            end_ += want;
            left_ -= want;
        }
        above_ = prev_;
        prev_ = pos_;
        pos_ += n;
        return buffer_.data() + prev_;
    }
    const uint8_t* Above() const override { return buffer_.data() + above_; }
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t Piece = 256 * 1024;
    Stream& stream_;
    std::size_t left_;
    std::vector<uint8_t> buffer_;
    std::size_t above_ = 0, prev_ = 0, pos_ = 0, end_ = 0; // prev_: the latest row returned
    bool failed_ = false;
};

} // namespace

void cPNGparser::DecodeImage() {
    // Combinations the PNG standard forbids (truecolour or grey-with-alpha
    // below 8 bits, palette with 16 bits) are not decoded.
    if ((ColorType == 2 || ColorType == 4 || ColorType == 6) && BitDepth < 8) {
        Refused(base::Refusal::Unsupported);
        return;
    }
    if (ColorType == 3 && BitDepth == 16) {
        Refused(base::Refusal::Unsupported);
        return;
    }
    // Deflate gives at most about 1032 bytes a byte: a picture larger than
    // its compressed data can give is refused before its pixels exist.
    if (static_cast<uint64_t>(expectedSize_) > base::DeflateLimit(idat_.size())) {
        Refused(base::Refusal::TooLarge);
        return;
    }
    BuildDefaultPalette();
    BuildIndexedTable();

    // zlib first, streamed row by row into the image: what it gives is what
    // decompressing the whole data at once gives. When zlib fails, the own
    // inflate decodes the data afresh, also streamed. Pixels of a decode
    // that does not finish (also for want of memory) are taken away again.
    struct PixelsGuard {
        codecs::IPngTarget* Image;
        bool Keep = false;
        ~PixelsGuard() {
            if (!Keep)
                Image->DestroyDIB();
        }
    };
    if (zlib_.IsBound() && zlib_.HasInflateStream()) {
        codecs::ZlibLibrary::InflateStream stream(zlib_);
        if (stream.Begin(idat_.data(), idat_.size())) {
            if (!Image->InitializeDIB(ImageWidth, ImageHeight)) {
                Refused(base::Refusal::TooLarge);
                return;
            }
            PixelsGuard pixels{Image};
            StreamRows rows(stream, static_cast<std::size_t>(expectedSize_));
            if (DecodeAllRows(rows)) {
                pixels.Keep = true;
                idat_ = {};
                return Finish();
            }
            if (!rows.Failed()) {
                Refused(base::Refusal::Malformed); // a filter or conversion failure
                return;
            }
        }
    }
    codecs::InflateReader stream(idat_, static_cast<uint64_t>(expectedSize_), false);
    if (!Image->InitializeDIB(ImageWidth, ImageHeight)) {
        Refused(base::Refusal::TooLarge);
        return;
    }
    PixelsGuard pixels{Image};
    StreamRows rows(stream, static_cast<std::size_t>(expectedSize_));
    if (!DecodeAllRows(rows)) {
        Refused(base::Refusal::Malformed);
        return;
    }
    pixels.Keep = true;
    idat_ = {};
    Finish();
}

// The finished pixel of every grey level or palette index (depths 1 to 8).
void cPNGparser::BuildIndexedTable() {
    indexed_.assign(256, 0);
    if (BitDepth == 16 || (ColorType != 0 && ColorType != 3))
        return;
    const bool keyed = TransparentKey != -1;
    const std::size_t entries = Palette.size() / 3;
    for (std::size_t i = 0; i < 256; ++i) {
        uint8_t px[4] = {0, 0, 0, 0};
        if (ColorType == 0) {
            const int grey = i * 3 < Palette.size() ? Palette[i * 3] : 0;
            WritePixel(px, grey, grey, grey, 255);
        } else {
            const int a = keyed && i < Transparency.size() ? Transparency[i] : 255;
            if (i < entries)
                WritePixel(px, Palette[i * 3], Palette[i * 3 + 1], Palette[i * 3 + 2], a);
            else
                WritePixel(px, 0, 0, 0, a);
        }
        std::memcpy(&indexed_[i], px, 4);
    }
    // A grey sample equal to the key leaves its pixel as the new picture has
    // it, transparent black (every pixel is converted once).
    if (ColorType == 0 && keyed)
        indexed_[static_cast<std::size_t>(TransparentKey) & 0xFF] = 0;
}

void cPNGparser::Finish() {
    if (ColorType == 4 || ColorType == 6)
        Image->SetAlpha(AlphaTypeEnum::AlphaComplex);
    else
        Image->SetAlpha(TransparentKey != -1 ? AlphaTypeEnum::AlphaSimple : AlphaTypeEnum::AlphaNone);
    Image->SetImageTypePNG();
}

bool cPNGparser::DecodeAllRows(codecs::PngRowReader& rows) {
    if (Interlaced != 1)
        return DecodeRows(rows, WholeImage, ImageWidth, ImageHeight, false);
    for (int pass = 0; pass < 7; ++pass) {
        int32_t pw = 0, ph = 0;
        PassSize(pass, pw, ph);
        if (pw <= 0 || ph <= 0)
            continue;
        if (!DecodeRows(rows, pass, pw, ph, true))
            return false;
    }
    return true;
}

bool cPNGparser::DecodeRows(codecs::PngRowReader& rows, int pass, int32_t passWidth, int32_t passHeight,
                            bool strictFilters) {
    const auto rowBytes = static_cast<std::size_t>(CalcRowBytes(passWidth));
    const auto bpp = static_cast<std::size_t>(BytesPerPixel());
    std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t* prev = zeros.data();
    const PassGeometry& g = PassTable[pass];
    for (int32_t j = 0; j < passHeight; ++j) {
        uint8_t* const data = rows.Next(rowBytes + 1);
        if (!data)
            return false;
        if (j > 0)
            prev = rows.Above() + 1;
        uint8_t* row = data + 1;
        if (!Unfilter(data[0], row, prev, rowBytes, bpp) && strictFilters)
            return false;
        if (!ConvertRow(row, pass, passWidth, g.FirstRow + j * g.RowStep))
            return false;
    }
    return true;
}

bool cPNGparser::ConvertRow(const uint8_t* row, int pass, int32_t passWidth, int32_t imageRow) {
    const PassGeometry& g = PassTable[pass];
    uint8_t* const target = Image->TopRow(imageRow);
    if (!target)
        return false;
    const int step = g.ColumnStep;
    int32_t x = g.FirstColumn;
    const bool whole = step == 1 && x == 0; // a whole row: loops the compiler can widen
    const int32_t wholeCount = std::min(passWidth, ImageWidth);
    const bool keyed = TransparentKey != -1;
    if (BitDepth < 16 && (ColorType == 0 || ColorType == 3)) {
        // ConvertIndexed: samples packed from the most significant bit, each
        // looked up in the table of finished pixels.
        const int depth = BitDepth;
        const int mask = (1 << depth) - 1;
        const uint32_t* table = indexed_.data();
        if (depth == 8 && whole) {
            for (int32_t k = 0; k < wholeCount; ++k)
                WritePixel(target + static_cast<std::size_t>(k) * 4, table[row[k]]);
            return true;
        }
        for (int32_t k = 0; k < passWidth && x < ImageWidth; ++k, x += step) {
            const std::size_t bit = static_cast<std::size_t>(k) * depth;
            const int shift = 8 - depth - static_cast<int>(bit & 7);
            WritePixel(target + static_cast<std::size_t>(x) * 4, table[(row[bit >> 3] >> shift) & mask]);
        }
        return true;
    }
    const bool wide = BitDepth == 16;
    const int s = wide ? 2 : 1; // bytes a sample; the high byte comes first
    auto each = [&](std::size_t pixelBytes, auto&& convert) {
        if (whole) {
            for (int32_t k = 0; k < wholeCount; ++k)
                WritePixel(target + static_cast<std::size_t>(k) * 4,
                           convert(row + static_cast<std::size_t>(k) * pixelBytes));
            return;
        }
        for (int32_t k = 0; k < passWidth && x < ImageWidth; ++k, x += step)
            WritePixel(target + static_cast<std::size_t>(x) * 4,
                       convert(row + static_cast<std::size_t>(k) * pixelBytes));
    };
    switch (ColorType) {
    case 0: { // grey, 16 bits; a sample matching the key leaves its pixel transparent black
        const bool match = keyed && !Transparency.empty();
        const int key = match ? Transparency[0] : -1;
        each(2, [&](const uint8_t* p) { return (p[0] * 0x010101u | 0xFF000000u) & KeepMask(p[0] != key); });
        return true;
    }
    case 2:
        if (wide) {
            const bool match = keyed && Transparency.size() >= 6;
            const int32_t key =
                match ? (Transparency[0] << 16) | (Transparency[2] << 8) | Transparency[4] : -1;
            each(6, [&](const uint8_t* p) {
                const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[2]} << 8) | p[4];
                return (rgb | 0xFF000000u) & KeepMask(static_cast<int32_t>(rgb) != key);
            });
        } else if (whole) {
            ConvertRgb8(row, target, wholeCount, keyed ? TransparentKey : -1);
        } else {
            const int32_t key = keyed ? TransparentKey : -1;
            each(3, [&](const uint8_t* p) {
                const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
                return (rgb | 0xFF000000u) & KeepMask(static_cast<int32_t>(rgb) != key);
            });
        }
        return true;
    case 4:
        each(static_cast<std::size_t>(2 * s),
             [&](const uint8_t* p) { return Premultiplied(p[0], p[0], p[0], p[s]); });
        return true;
    case 6:
        if (whole && !wide) {
            ConvertRgba8(row, target, wholeCount);
        } else {
            each(static_cast<std::size_t>(4 * s),
                 [&](const uint8_t* p) { return Premultiplied(p[0], p[s], p[2 * s], p[3 * s]); });
        }
        return true;
    default:
        return false;
    }
}

} // namespace pixmora
