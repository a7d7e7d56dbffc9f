#include "platform/gdi/raster/RowKernels.h"

#include "platform/base/Untraced.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define GDI_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace gdi::raster {

namespace {

// x × a / 255 truncated, on the two channels of 0x00XX00YY at once.
inline uint32_t MulPairTrunc(uint32_t pair, uint32_t a) {
    uint32_t t = pair * a;
    return ((t + 0x00010001u + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline Pixel MulPixelTrunc(Pixel p, uint32_t a) {
    return MulPairTrunc(p & 0x00FF00FFu, a) | (MulPairTrunc((p >> 8) & 0x00FF00FFu, a) << 8);
}

FERLAN_UNTRACED void GatherScalar(Pixel* dst, const Pixel* row, std::size_t, const int32_t* column,
                                  std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = row[column[i]];
}

FERLAN_UNTRACED void MapScalar(Pixel* dst, const uint8_t* index, const Pixel* table, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = table[index[i]];
}

FERLAN_UNTRACED void SumScalar(uint32_t* sums, const Pixel* row, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const Pixel p = row[i];
        sums[4 * i] += p & 0xFF;
        sums[4 * i + 1] += (p >> 8) & 0xFF;
        sums[4 * i + 2] += (p >> 16) & 0xFF;
        sums[4 * i + 3] += p >> 24;
    }
}

FERLAN_UNTRACED void BlendScalar(Pixel* dst, const Pixel* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = Over(src[i], dst[i]);
}

#if GDI_X86

// In the vector loops the 16-bit products t = d × (255 − a) are divided by
// 255 as (t × 0x8081) >> 23, which truncates exactly for every t ≤ 255 × 255.

// One vector at a time, from the far end where the destination lies above
// an overlapping source.
FERLAN_UNTRACED void CopySse2(Pixel* dst, const Pixel* src, std::size_t n) {
    const bool backward = dst > src && dst < src + n;
    const std::size_t vectors = n / 4, rest = n % 4;
    for (std::size_t k = 0; k < vectors; ++k) {
        const std::size_t i = backward ? n - 4 * (k + 1) : 4 * k;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
    if (backward) {
        for (std::size_t i = rest; i > 0; --i)
            dst[i - 1] = src[i - 1];
    } else {
        for (std::size_t i = 4 * vectors; i < n; ++i)
            dst[i] = src[i];
    }
}

// Runs apart of at least this many bytes go to the processor's string copy
// where it is fast: on long rows it writes whole cache lines as memcpy does,
// about a tenth faster than vector stores whose loads split cache lines;
// shorter rows are as fast or faster through the vector loop.
constexpr std::size_t StringCopyBytes = 6 * 1024;

// Whether the processor has the fast string copy (ERMS).
bool FastStringCopy() {
    static const bool fast = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1u << 9)) != 0;
    }();
    return fast;
}

// Whether the string copy keeps its speed from src to dst: it slows about
// tenfold where the destination lies less than 64 bytes past the source,
// counted within a 4 KB page, as it takes the two for overlapping.
bool StringCopyFast(const Pixel* dst, const Pixel* src) {
    const std::uintptr_t past =
        (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src)) & 4095;
    return past == 0 || past >= 64;
}

// A run apart, at least 64 bytes, by the string copy. Its first 64 bytes are
// loaded first and stored last by two vectors, so that the string copy starts
// on a cache line of the destination (of the source, where the two lie less
// than 512 bytes apart within a page, as the C library does).
FERLAN_UNTRACED __attribute__((target("avx2"))) void StringCopy(Pixel* dst, const Pixel* src, std::size_t n) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8));
    const std::uintptr_t d = reinterpret_cast<std::uintptr_t>(dst), s = reinterpret_cast<std::uintptr_t>(src);
    const std::uintptr_t on = ((d - s) & 0xE00) != 0 ? d : s;
    const std::size_t skip = static_cast<std::size_t>(((on + 63) & ~std::uintptr_t{63}) - on);
    auto* to = reinterpret_cast<unsigned char*>(dst) + skip;
    const auto* from = reinterpret_cast<const unsigned char*>(src) + skip;
    std::size_t bytes = n * sizeof(Pixel) - skip;
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 8), second);
}

// Four vectors at a time. Apart runs store to aligned addresses: the first
// and last vectors are loaded before anything is stored and written unaligned,
// overlapping the aligned ones, so that no pixel is copied one at a time.
// Long runs apart go to the string copy where it keeps its speed.
FERLAN_UNTRACED __attribute__((target("avx2"))) void CopyAvx2(Pixel* dst, const Pixel* src, std::size_t n) {
    if (dst > src && dst < src + n) {
        std::size_t i = n;
        for (; i >= 32; i -= 32) {
            const __m256i* s = reinterpret_cast<const __m256i*>(src + i - 32);
            __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1), c = _mm256_loadu_si256(s + 2),
                    d = _mm256_loadu_si256(s + 3);
            __m256i* o = reinterpret_cast<__m256i*>(dst + i - 32);
            _mm256_storeu_si256(o + 3, d);
            _mm256_storeu_si256(o + 2, c);
            _mm256_storeu_si256(o + 1, b);
            _mm256_storeu_si256(o, a);
        }
        for (; i > 0; --i)
            dst[i - 1] = src[i - 1];
        return;
    }
    if (n < 8) {
        // Lanes below n: a masked load reads nothing past the run.
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n)), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask,
                               _mm256_maskload_epi32(reinterpret_cast<const int*>(src), mask));
        return;
    }
    std::size_t i = 0;
    const bool apart = src >= dst + n || dst >= src + n;
    if (apart && n * sizeof(Pixel) >= StringCopyBytes && FastStringCopy() && StringCopyFast(dst, src)) {
        StringCopy(dst, src, n);
        return;
    }
    if (apart) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), head);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), tail);
        i = (8 - ((reinterpret_cast<std::uintptr_t>(dst) / sizeof(Pixel)) & 7)) & 7;
    }
    for (; i + 32 <= n; i += 32) {
        const __m256i* s = reinterpret_cast<const __m256i*>(src + i);
        __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1), c = _mm256_loadu_si256(s + 2),
                d = _mm256_loadu_si256(s + 3);
        __m256i* o = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(o, a);
        _mm256_storeu_si256(o + 1, b);
        _mm256_storeu_si256(o + 2, c);
        _mm256_storeu_si256(o + 3, d);
    }
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    if (apart)
        return; // the last vector already holds what is left
    // A source above an overlapping destination is copied in order, each
    // pixel read before it is overwritten.
    for (; i < n; ++i)
        dst[i] = src[i];
}

// Eight columns within eight pixels from the lower of their two ends (the map
// runs one way) are one load of the source and one permute.
FERLAN_UNTRACED __attribute__((target("avx2"))) void
GatherAvx2(Pixel* dst, const Pixel* row, std::size_t rowLength, const int32_t* column, std::size_t n) {
    const __m256i seven = _mm256_set1_epi32(7);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const int32_t base = std::min(column[i], column[i + 7]);
        const __m256i rel = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + i)),
                                             _mm256_set1_epi32(base));
        // Unsigned: a lane below the base is far above seven.
        const bool near =
            _mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(rel, seven), rel), _mm256_set1_epi32(-1));
        if (near && static_cast<std::size_t>(base) + 8 <= rowLength) {
            const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permutevar8x32_epi32(in, rel));
        } else {
            for (std::size_t k = i; k < i + 8; ++k)
                dst[k] = row[column[k]];
        }
    }
    for (; i < n; ++i)
        dst[i] = row[column[i]];
}

// Four pixels: the channels widened to 16 bits, d × (255 − a) \ 255 added to
// s with saturation.
inline __m128i Blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i div = _mm_set1_epi16(static_cast<short>(0x8081));
    __m128i a = _mm_srli_epi32(s, 24);
    __m128i inv = _mm_sub_epi16(c255, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(inv, inv));
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(inv, inv));
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, div), 7);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, div), 7);
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

// Eight indices a step through the processor's gather.
FERLAN_UNTRACED __attribute__((target("avx2"))) void MapAvx2(Pixel* dst, const uint8_t* index,
                                                             const Pixel* table, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i at = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(index + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), at, 4));
    }
    MapScalar(dst + i, index + i, table, n - i);
}

// Eight pixels a step: each pair of pixels widens to eight 32-bit channels,
// which lie in the order of the sums.
FERLAN_UNTRACED __attribute__((target("avx2"))) void SumAvx2(uint32_t* sums, const Pixel* row,
                                                             std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        const __m128i low = _mm256_castsi256_si128(eight), high = _mm256_extracti128_si256(eight, 1);
        auto* s = reinterpret_cast<__m256i*>(sums + 4 * i);
        _mm256_storeu_si256(s, _mm256_add_epi32(_mm256_loadu_si256(s), _mm256_cvtepu8_epi32(low)));
        _mm256_storeu_si256(
            s + 1, _mm256_add_epi32(_mm256_loadu_si256(s + 1), _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8))));
        _mm256_storeu_si256(s + 2, _mm256_add_epi32(_mm256_loadu_si256(s + 2), _mm256_cvtepu8_epi32(high)));
        _mm256_storeu_si256(s + 3, _mm256_add_epi32(_mm256_loadu_si256(s + 3),
                                                    _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8))));
    }
    SumScalar(sums + 4 * i, row + i, n - i);
}

FERLAN_UNTRACED void BlendSse2(Pixel* dst, const Pixel* src, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(s, d));
    }
    BlendScalar(dst + i, src + i, n - i);
}

FERLAN_UNTRACED __attribute__((target("avx2"))) void BlendAvx2(Pixel* dst, const Pixel* src, std::size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i div = _mm256_set1_epi16(static_cast<short>(0x8081));
    // Each pixel's alpha byte spread over its four 16-bit channel lanes (-1: zero).
    const __m256i alphaLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3,
                                             -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i alphaHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                             11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i invLo = _mm256_xor_si256(_mm256_shuffle_epi8(s, alphaLo), c255);
        __m256i invHi = _mm256_xor_si256(_mm256_shuffle_epi8(s, alphaHi), c255);
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo);
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi);
        lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, div), 7);
        hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, div), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
    }
    BlendSse2(dst + i, src + i, n - i);
}

VectorUnit Detect() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? VectorUnit::Avx2 : VectorUnit::Sse2;
}

#else

VectorUnit Detect() {
    return VectorUnit::Scalar;
}

#endif

} // namespace

Pixel Over(Pixel s, Pixel d) {
    uint32_t sa = s >> 24;
    // Branch-free: an opaque source scales d by 0, a clear one by 255 (exact).
    Pixel scaled = MulPixelTrunc(d, 255 - sa);
    uint32_t lo = (s & 0x00FF00FFu) + (scaled & 0x00FF00FFu);
    uint32_t hi = ((s >> 8) & 0x00FF00FFu) + ((scaled >> 8) & 0x00FF00FFu);
    if ((lo | hi) & 0x01000100u) {
        // Only reached by colour above alpha: clamp each channel.
        auto clampPair = [](uint32_t v) {
            if (v & 0x0100u)
                v = (v & 0xFFFF0000u) | 0xFFu;
            if (v & 0x01000000u)
                v = (v & 0x0000FFFFu) | 0x00FF0000u;
            return v & 0x00FF00FFu;
        };
        lo = clampPair(lo);
        hi = clampPair(hi);
    }
    return lo | (hi << 8);
}

VectorUnit BestVectorUnit() {
    static const VectorUnit best = Detect();
    return best;
}

bool Runs(VectorUnit unit) {
    return unit <= BestVectorUnit();
}

namespace {

FERLAN_UNTRACED void CopyScalar(Pixel* dst, const Pixel* src, std::size_t n) {
    std::memmove(dst, src, n * sizeof(Pixel));
}

struct Kernels {
    void (*copy)(Pixel*, const Pixel*, std::size_t);
    void (*blend)(Pixel*, const Pixel*, std::size_t);
    void (*gather)(Pixel*, const Pixel*, std::size_t, const int32_t*, std::size_t);
    void (*map)(Pixel*, const uint8_t*, const Pixel*, std::size_t);
    void (*sum)(uint32_t*, const Pixel*, std::size_t);
};

// The loops of a unit: the one asked for where the processor runs it, else the best.
const Kernels& KernelsOf(VectorUnit unit) {
    static const Kernels scalar{CopyScalar, BlendScalar, GatherScalar, MapScalar, SumScalar};
#if GDI_X86
    static const Kernels sse2{CopySse2, BlendSse2, GatherScalar, MapScalar, SumScalar},
        avx2{CopyAvx2, BlendAvx2, GatherAvx2, MapAvx2, SumAvx2};
    switch (Runs(unit) ? unit : BestVectorUnit()) {
    case VectorUnit::Avx2:
        return avx2;
    case VectorUnit::Sse2:
        return sse2;
    case VectorUnit::Scalar:
        break;
    }
#else
    (void)unit;
#endif
    return scalar;
}

} // namespace

void CopyPixels(Pixel* dst, const Pixel* src, std::size_t n, VectorUnit unit) {
    if (n != 0 && dst != src)
        KernelsOf(unit).copy(dst, src, n);
}

CopyLoop CopyLoopOf(VectorUnit unit) {
    return KernelsOf(unit).copy;
}

void BlendPixels(Pixel* dst, const Pixel* src, std::size_t n, VectorUnit unit) {
    KernelsOf(unit).blend(dst, src, n);
}

void GatherPixels(Pixel* dst, const Pixel* row, std::size_t rowLength, const int32_t* column, std::size_t n,
                  VectorUnit unit) {
    KernelsOf(unit).gather(dst, row, rowLength, column, n);
}

void MapIndices(Pixel* dst, const uint8_t* index, const Pixel* table, std::size_t n, VectorUnit unit) {
    KernelsOf(unit).map(dst, index, table, n);
}

void SumChannels(uint32_t* sums, const Pixel* row, std::size_t n, VectorUnit unit) {
    KernelsOf(unit).sum(sums, row, n);
}

} // namespace gdi::raster
