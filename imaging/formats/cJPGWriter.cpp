/*
 * Turns a 32-bit image with alpha into a baseline JPEG with three components at full resolution,
 * in two passes. SaveJPG first has TransformImage cut the picture into 8 x 8 blocks, turn them
 * into Y, Cb and Cr, transform and quantize them, and count the Huffman symbols they will need.
 * BuildHuffmanTables then fits the code tables to those counts, and the second pass writes the
 * headers and codes the stored coefficients through the bit writer. The passes share components_,
 * so counting and coding must walk the blocks alike. SetQuality has to run before the transform,
 * and the table slots must be set before the Huffman tables are built.
 */
#include "imaging/formats/cJPGWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace pixmora::formats {

namespace {

// The example tables of the JPEG standard, in natural (row by row) order.
constexpr uint16_t kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint16_t kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                       24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                       99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                       99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Entry 0 is 1 / (2√2), and entry k is 1 / (4 cos(kπ/16)) for the others. These are the factors
// the fast transform leaves out; PrepareQuantizer puts them back, the product for row and column
// together.
constexpr double kScale[8] = {0.353553390593273, 0.25489778955208,  0.270598050073098, 0.300672443467523,
                              0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074};

// Natural index (row * 8 + column) of each zig-zag place.
constexpr uint8_t kZigzagNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                        12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                        58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The same places in a block stored column by column (column * 8 + row):
// the coefficients are kept so, as the vector transform leaves them, and
// read in zig-zag order through this table.
constexpr std::array<uint8_t, 64> kZigzagTransposed = [] {
    std::array<uint8_t, 64> places{};
    // Zig-zag place 1 is natural index 1 (row 0, column 1), so it is stored at 1 * 8 + 0 = 8;
    // place 2 is natural index 8 and is stored at 1.
    for (std::size_t i = 0; i < 64; ++i)
        places[i] = static_cast<uint8_t>((kZigzagNatural[i] % 8) * 8 + kZigzagNatural[i] / 8);
    return places;
}();

// For byte j of a block's non-zero mask by stored place (bit p for place
// p), the same bits by zig-zag place: the OR over the eight bytes is the
// mask the coder walks.
constexpr std::array<std::array<uint64_t, 256>, 8> kZigzagBits = [] {
    std::array<uint8_t, 64> zigzagOf{};
    // Turns the table round, from stored place to zig-zag place. Stored place 8 is bit 0 of mask
    // byte 1 and zig-zag place 1, so bits[1][1] becomes 2.
    for (std::size_t i = 0; i < 64; ++i)
        zigzagOf[kZigzagTransposed[i]] = static_cast<uint8_t>(i);
    std::array<std::array<uint64_t, 256>, 8> bits{};
    for (std::size_t j = 0; j < 8; ++j)
        for (std::size_t b = 0; b < 256; ++b)
            for (std::size_t i = 0; i < 8; ++i)
                if (b & (std::size_t{1} << i))
                    bits[j][b] |= uint64_t{1} << zigzagOf[j * 8 + i];
    return bits;
}();


// Nearest integer, halves to even, for |v| well below 2^22: adding and
// taking away 1.5 × 2^23 leaves the value rounded in the default rounding mode.
// (With SSE2 the conversion does the same and this is left unused.)
[[maybe_unused]] inline int32_t RoundEven(float v) {
    // Inside this range the sum lies between 2^23 and 2^24, where neighbouring floats are exactly
    // 1 apart, so the addition itself rounds: 2.5 gives 2 and 3.5 gives 4. Outside it the spacing
    // changes and the trick no longer holds.
    if (!(std::fabs(v) < 4194304.0f))
        return static_cast<int32_t>(std::nearbyint(v));
    return static_cast<int32_t>((v + 12582912.0f) - 12582912.0f);
}

// The JPEG size category: how many bits the magnitude takes, with 0 for zero and 3 for both 5 and
// -5. Counting and coding both use it, which keeps their symbols the same.
int BitCount(int32_t v) {
    const auto a = static_cast<uint32_t>(v < 0 ? -v : v);
    return a == 0 ? 0 : std::bit_width(a);
}

// The low s bits a coefficient is written with: the value itself, or the
// one's complement of its magnitude when it is negative.
inline uint32_t ExtraBits(int32_t v, int s) {
    // For v = -5 and s = 3, v - 1 is -6, whose low three bits are 010, the complement of 101. The
    // top bit is thus 1 for positive and 0 for negative values, which is how a decoder tells the
    // sign. With s = 0 the result is 0.
    return static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << s) - 1);
}

#if defined(__SSE2__)
// The transform of one line (see FDCT8x8) on four lines side by side: every
// lane takes the same single-precision steps as the line alone.
inline void AanLines(__m128* d) {
    // The inputs are paired from the two ends: the sums lead to the even outputs and the
    // differences to the odd ones. All eight inputs are read here before any output is stored, so
    // the work can be done in place.
    const __m128 t0 = _mm_add_ps(d[0], d[7]), t7 = _mm_sub_ps(d[0], d[7]);
    const __m128 t1 = _mm_add_ps(d[1], d[6]), t6 = _mm_sub_ps(d[1], d[6]);
    const __m128 t2 = _mm_add_ps(d[2], d[5]), t5 = _mm_sub_ps(d[2], d[5]);
    const __m128 t3 = _mm_add_ps(d[3], d[4]), t4 = _mm_sub_ps(d[3], d[4]);
    const __m128 e10 = _mm_add_ps(t0, t3), e13 = _mm_sub_ps(t0, t3);
    const __m128 e11 = _mm_add_ps(t1, t2), e12 = _mm_sub_ps(t1, t2);
    d[0] = _mm_add_ps(e10, e11);
    d[4] = _mm_sub_ps(e10, e11);
    const __m128 z1 = _mm_mul_ps(_mm_add_ps(e12, e13), _mm_set1_ps(0.707106781186548f));
    d[2] = _mm_add_ps(e13, z1);
    d[6] = _mm_sub_ps(e13, z1);
    const __m128 o10 = _mm_add_ps(t4, t5), o11 = _mm_add_ps(t5, t6), o12 = _mm_add_ps(t6, t7);
    // z5 is shared by the two products below, which saves a multiplication in the rotation of o10
    // and o12.
    const __m128 z5 = _mm_mul_ps(_mm_sub_ps(o10, o12), _mm_set1_ps(0.382683432365091f));
    const __m128 z2 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.541196100146196f), o10), z5);
    const __m128 z4 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.30656296487638f), o12), z5);
    const __m128 z3 = _mm_mul_ps(o11, _mm_set1_ps(0.707106781186548f));
    const __m128 z11 = _mm_add_ps(t7, z3), z13 = _mm_sub_ps(t7, z3);
    d[5] = _mm_add_ps(z13, z2);
    d[3] = _mm_sub_ps(z13, z2);
    d[1] = _mm_add_ps(z11, z4);
    d[7] = _mm_sub_ps(z11, z4);
}

// The 8 columns of an 8 x 8 block, four at a time.
inline void AanColumns(float* m) {
    // d[r] holds four neighbouring values of row r, so each lane is one column. The unaligned
    // loads and stores let m be a plain float array.
    for (int half = 0; half < 8; half += 4) {
        __m128 d[8];
        for (int r = 0; r < 8; ++r)
            d[r] = _mm_loadu_ps(m + r * 8 + half);
        AanLines(d);
        for (int r = 0; r < 8; ++r)
            _mm_storeu_ps(m + r * 8 + half, d[r]);
    }
}

// Transposes each 4 x 4 quarter on its own and then swaps the upper right quarter with the lower
// left. All four are loaded before the first store, since b and c go to each other's places.
inline void Transpose8x8(float* m) {
    auto load = [m](int row, int col, __m128* q) {
        for (int i = 0; i < 4; ++i)
            q[i] = _mm_loadu_ps(m + (row + i) * 8 + col);
        _MM_TRANSPOSE4_PS(q[0], q[1], q[2], q[3]);
    };
    auto store = [m](int row, int col, const __m128* q) {
        for (int i = 0; i < 4; ++i)
            _mm_storeu_ps(m + (row + i) * 8 + col, q[i]);
    };
    __m128 a[4], b[4], c[4], d[4];
    load(0, 0, a);
    load(0, 4, b);
    load(4, 0, c);
    load(4, 4, d);
    store(0, 0, a);
    store(0, 4, c);
    store(4, 0, b);
    store(4, 4, d);
}
#endif

} // namespace

cJPGWriter::cJPGWriter() {
    // zigzag_ is the inverse of kZigzagNatural: given a natural index, it yields the zig-zag
    // place, for example 2 for index 8.
    for (int n = 0; n < 64; ++n)
        zigzag_[kZigzagNatural[n]] = n;
    for (int k = 0; k < 64; ++k) {
        // The base tables are kept in zig-zag order, so the values SetQuality derives from them
        // are already in the order WriteQuantTable has to write.
        baseLuminance_[static_cast<std::size_t>(zigzag_[static_cast<std::size_t>(k)])] = kLuminance[k];
        baseChrominance_[static_cast<std::size_t>(zigzag_[static_cast<std::size_t>(k)])] = kChrominance[k];
    }
    for (int k = 0; k < 8; ++k)
        scale_[static_cast<std::size_t>(k)] = kScale[k];
    SetSamplingFactors();
}

// Gives the components the ids 1 to 3 and full resolution, with one quantization table for Y and a
// second shared by Cb and Cr. The Huffman slots are not set here but in SaveJPG.
void cJPGWriter::SetSamplingFactors() {
    for (int i = 0; i < 3; ++i) {
        Component& c = components_[static_cast<std::size_t>(i)];
        c.id = i + 1;
        c.h = c.v = 1;
        c.quantSlot = i == 0 ? 0 : 1;
    }
}

bool cJPGWriter::SetQuality(int quality) {
    // Zero would be a divisor below.
    if (quality == 0)
        return false;
    // Quality 25 gives a scale of 200 percent, 50 gives 100 and 75 gives 50. Values above 100
    // match neither branch and keep scale 0, the same as quality 100.
    double scale = 0;
    if (quality < 50) {
        scale = static_cast<double>(NearestEven(5000.0 / quality));
    } else if (quality <= 100) {
        scale = (100.0 - quality) * 2.0;
    }
    for (int slot = 0; slot < 2; ++slot) {
        const auto& base = slot == 0 ? baseLuminance_ : baseChrominance_;
        for (std::size_t z = 0; z < 64; ++z) {
            // At quality 75 the base value 11 becomes (50 * 11 + 50) / 100 = 6.
            const int64_t v = NearestEven((scale * base[z] + 50.0) / 100.0);
            // The lower bound keeps PrepareQuantizer from dividing by zero, and is what makes
            // every step 1 at quality 100. The upper bound lets each step fit the single byte
            // WriteQuantTable gives it; at quality 10 the base value 121 would otherwise come to
            // about 605.
            quant_[static_cast<std::size_t>(slot)].values[z] =
                static_cast<uint16_t>(std::clamp<int64_t>(v, 1, 255));
        }
        PrepareQuantizer(slot);
    }
    return true;
}

// Folds the scale factors the transform left out and the division by the quantization step into
// one multiplier per coefficient. It must run again whenever the table's values change.
void cJPGWriter::PrepareQuantizer(int slot) {
    QuantTable& t = quant_[static_cast<std::size_t>(slot)];
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const auto z = static_cast<std::size_t>(zigzag_[static_cast<std::size_t>(i * 8 + j)]);
            // For the DC place with step 16 this is 0.125 / 16 = 0.0078125. A block of 64 samples
            // of 100 transforms to 6400 there, which quantizes to 50.
            t.multipliers[z] = static_cast<float>(scale_[static_cast<std::size_t>(i)] *
                                                  scale_[static_cast<std::size_t>(j)] / t.values[z]);
            // The same multiplier is kept in the two layouts a block can have after FDCT8x8: row
            // by row for the scalar path, column by column for the vector one.
            t.natural[static_cast<std::size_t>(i * 8 + j)] = t.multipliers[z];
            t.transposed[static_cast<std::size_t>(j * 8 + i)] = t.multipliers[z];
        }
    }
}

// Transforms the block in place and leaves the outputs unscaled, so they are of use only together
// with the multipliers of PrepareQuantizer. The layout of the result depends on the path compiled,
// and QuantizeBlock is compiled to match.
void cJPGWriter::FDCT8x8(float* block) {
#if defined(__SSE2__)
    // Columns, then rows as the columns of the transposed block; the block
    // stays transposed (column * 8 + row), which QuantizeBlock reads.
    AanColumns(block);
    Transpose8x8(block);
    AanColumns(block);
#else
    // One pass of eight values that lie stride floats apart: 8 walks down a column, 1 along a row.
    // The steps are those of AanLines.
    auto line = [](float* d, int stride) {
        const float t0 = d[0] + d[7 * stride], t7 = d[0] - d[7 * stride];
        const float t1 = d[stride] + d[6 * stride], t6 = d[stride] - d[6 * stride];
        const float t2 = d[2 * stride] + d[5 * stride], t5 = d[2 * stride] - d[5 * stride];
        const float t3 = d[3 * stride] + d[4 * stride], t4 = d[3 * stride] - d[4 * stride];
        const float e10 = t0 + t3, e13 = t0 - t3, e11 = t1 + t2, e12 = t1 - t2;
        d[0] = e10 + e11;
        d[4 * stride] = e10 - e11;
        const float z1 = (e12 + e13) * 0.707106781186548f;
        d[2 * stride] = e13 + z1;
        d[6 * stride] = e13 - z1;
        const float o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
        const float z5 = (o10 - o12) * 0.382683432365091f;
        const float z2 = 0.541196100146196f * o10 + z5;
        const float z4 = 1.30656296487638f * o12 + z5;
        const float z3 = o11 * 0.707106781186548f;
        const float z11 = t7 + z3, z13 = t7 - z3;
        d[5 * stride] = z13 + z2;
        d[3 * stride] = z13 - z2;
        d[stride] = z11 + z4;
        d[7 * stride] = z11 - z4;
    };
    // Columns go first, as in the vector path, so both take their steps in the same order; the
    // block stays row by row here.
    for (int c = 0; c < 8; ++c)
        line(block + c, 8);
    for (int r = 0; r < 8; ++r)
        line(block + r * 8, 1);
#endif
}

// Quantizes one transformed block, appends it to the component's coefficients, records which of
// them are non-zero and counts its symbols. Blocks must arrive in the order they will be coded,
// because the DC differences chain from one to the next.
void cJPGWriter::QuantizeBlock(Component& c, const float* block) {
    const QuantTable& t = quant_[static_cast<std::size_t>(c.quantSlot)];
    int16_t* dst = c.coefficients.get() + c.writeIndex;
    uint64_t stored = 0; // bit p for a non-zero coefficient at stored place p
#if defined(__SSE2__)
    // The conversion rounds in the default mode, to nearest with halves to
    // even, as RoundEven does; the coefficients are far inside 16 bits. The
    // block is transposed (see FDCT8x8), and so are the multipliers; it is
    // stored as it is.
    const __m128i zero = _mm_setzero_si128();
    // Each round handles 16 coefficients, two packed registers of eight, and yields 16 bits of the
    // mask.
    for (std::size_t k = 0; k < 64; k += 16) {
        __m128i packed[2];
        for (std::size_t h = 0; h < 2; ++h) {
            const std::size_t at = k + h * 8;
            const __m128i lo =
                _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(block + at), _mm_loadu_ps(&t.transposed[at])));
            const __m128i hi = _mm_cvtps_epi32(
                _mm_mul_ps(_mm_loadu_ps(block + at + 4), _mm_loadu_ps(&t.transposed[at + 4])));
            // Packing narrows the 32-bit results to 16 bits and keeps their order, low four first.
            packed[h] = _mm_packs_epi32(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), packed[h]);
        }
        // Zero coefficients become 0xFFFF and then, packed with saturation, 0xFF, so movemask
        // gives one bit per coefficient, set for a zero.
        const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(packed[0], zero), _mm_cmpeq_epi16(packed[1], zero));
        // The inversion turns the bits into "non-zero" but also sets the upper half of the int.
        // The cast to 16 bits removes that half, which would otherwise mark places of later
        // rounds.
        stored |= static_cast<uint64_t>(static_cast<uint16_t>(~_mm_movemask_epi8(zeros))) << k;
    }
#else
    for (std::size_t k = 0; k < 64; ++k) {
        // Takes natural index k to its column-by-column place, so both paths store the same
        // layout: k = 1 goes to place 8, k = 8 to place 1.
        const std::size_t place = (k % 8) * 8 + k / 8;
        dst[place] = static_cast<int16_t>(RoundEven(block[k] * t.natural[k]));
        stored |= static_cast<uint64_t>(dst[place] != 0) << place;
    }
#endif
    uint64_t nonZero = 0;
    // Eight table look-ups reorder the mask, in place of a walk over all 64 coefficients.
    for (std::size_t j = 0; j < 8; ++j)
        nonZero |= kZigzagBits[j][(stored >> (8 * j)) & 0xFF];
    // writeIndex grows by 64 per block, so dividing by 64 gives the block's number. CountSymbols
    // works on the current block, hence the index moves on only after it.
    c.nonZero[c.writeIndex / 64] = nonZero;
    CountSymbols(c, dst, nonZero);
    c.writeIndex += 64;
}

// The DC difference and the AC run/size symbols of one block, in coding
// order, counted while the block is at hand.
void cJPGWriter::CountSymbols(Component& c, const int16_t* block, uint64_t nonZero) {
    // DC values are coded as the difference from the previous block of the same component. The
    // predictor starts at 0 in TransformImage, as it does in WriteScanInterleaved; were the two to
    // differ, a symbol could turn up that has no code.
    ++c.dcCounts[static_cast<std::size_t>(BitCount(block[0] - c.dcPredictor))];
    c.dcPredictor = block[0];
    // The non-zero coefficients 1-63 in turn; the zeros between them are the runs.
    uint64_t ac = nonZero & ~uint64_t{1};
    // Starting at 0, the DC place, makes k - last - 1 right for the first AC coefficient too.
    int last = 0;
    while (ac) {
        const int k = std::countr_zero(ac);
        // Clears the lowest set bit, so the loop runs once per non-zero coefficient.
        ac &= ac - 1;
        const int zeros = k - last - 1;
        last = k;
        // Symbol 0xF0 stands for 16 zeros, as a run in a symbol reaches 15 at most. With non-zero
        // places 2 and 20 there are 17 zeros between: one 0xF0, then a run of 1, and for a value
        // of -5 (3 bits) the symbol 0x13.
        c.acCounts[0xF0] += zeros / 16;
        ++c.acCounts[static_cast<std::size_t>((zeros % 16) * 16 + BitCount(block[kZigzagTransposed[static_cast<std::size_t>(k)]]))];
    }
    // Symbol 0 ends the block early. It is not needed when place 63 is non-zero, because the block
    // is then full; an all-zero AC part is this symbol alone.
    if (last != 63)
        ++c.acCounts[0];
}

void cJPGWriter::ReadBlockPixels(const FormatImage& Image, int32_t x, int32_t y, const uint8_t fill[3]) {
    // The block may reach past the picture. Its corner (x, y) always lies inside, so there is at
    // least one real row and column for the copies below to start from.
    const int32_t rows = std::min(8, height_ - y);
    const int32_t cols = std::min(8, width_ - x);
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* src = Image.TopRow(y + r) + static_cast<std::size_t>(x) * 4;
        // blockPixels_ holds three bytes per pixel in the image's own order, blue, green, red, 24
        // bytes to a row.
        uint8_t* dst = blockPixels_.data() + r * 24;
        for (int32_t c = 0; c < cols; ++c, src += 4, dst += 3) {
            const uint32_t a = src[3];
            if (a == 255) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            } else if (a == 0) {
                dst[0] = fill[0];
                dst[1] = fill[1];
                dst[2] = fill[2];
            } else {
                // The pixel's colour is added unweighted, so it is taken as already multiplied by
                // its alpha; only the fill is weighted. For colour 64, alpha 128 and fill 255 the
                // sum is 64 + 127 = 191. The limit stops a colour larger than its alpha allows
                // from wrapping past 255.
                for (int k = 0; k < 3; ++k)
                    dst[k] =
                        static_cast<uint8_t>(std::min<uint32_t>(255, src[k] + fill[k] * (255 - a) / 255));
            }
        }
        // Repeats the last real pixel to the right. A flat continuation adds no sharp edge, which
        // would cost extra coefficients and disturb the visible pixels.
        for (int32_t c = cols; c < 8; ++c, dst += 3)
            std::memcpy(dst, dst - 3, 3);
    }
    // Then the last finished row is repeated downwards, its right-hand padding included.
    for (int32_t r = rows; r < 8; ++r)
        std::memcpy(blockPixels_.data() + r * 24, blockPixels_.data() + (r - 1) * 24, 24);
}

// Fills the three planes and returns true if the block lies wholly inside the picture and is
// opaque. Otherwise it returns false before touching the planes, and TransformImage takes the way
// through ReadBlockPixels.
bool cJPGWriter::OpaqueBlockPlanes(const FormatImage& Image, int32_t x, int32_t y, float (&planes)[3][64]) {
#if defined(__SSE2__)
    // A whole block of opaque pixels needs neither fill nor edge copies: its
    // pixels go straight from the rows to the planes, four at a time, with
    // the same single-precision steps as the general path.
    if (x + 8 > width_ || y + 8 > height_)
        return false;
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i opaque = alpha;
    for (int32_t r = 0; r < 8; ++r) {
        const auto* row =
            reinterpret_cast<const __m128i*>(Image.TopRow(y + r) + static_cast<std::size_t>(x) * 4);
        // An alpha byte stays 0xFF through the ANDs only if it is 0xFF in each of the pixels. The
        // start value has already cleared the colour bits, so the comparison below sees alpha
        // alone.
        opaque = _mm_and_si128(opaque, _mm_and_si128(_mm_loadu_si128(row), _mm_loadu_si128(row + 1)));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(opaque, alpha)) != 0xFFFF)
        return false;
    const __m128i bytes = _mm_set1_epi32(0xFF);
    for (int32_t r = 0; r < 8; ++r) {
        const auto* row =
            reinterpret_cast<const __m128i*>(Image.TopRow(y + r) + static_cast<std::size_t>(x) * 4);
        for (int half = 0; half < 2; ++half) {
            const __m128i v = _mm_loadu_si128(row + half);
            // Blue is the lowest byte of a pixel read as a 32-bit integer, then green, then red,
            // with alpha on top.
            const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(v, bytes));
            const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), bytes));
            const __m128 red = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), bytes));
            const std::size_t k = static_cast<std::size_t>(r) * 8 + static_cast<std::size_t>(half) * 4;
            // The transform wants samples centred on zero. Y runs from 0 to 255 and needs the 128
            // taken off; the Cb and Cr sums are centred already, so neither the usual offset nor
            // its removal appears.
            _mm_storeu_ps(&planes[0][k],
                          _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), red),
                                                           _mm_mul_ps(_mm_set1_ps(0.587f), g)),
                                                _mm_mul_ps(_mm_set1_ps(0.114f), b)),
                                     _mm_set1_ps(128.0f)));
            _mm_storeu_ps(&planes[1][k], _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(-0.16874f), red),
                                                               _mm_mul_ps(_mm_set1_ps(0.33126f), g)),
                                                    _mm_mul_ps(_mm_set1_ps(0.5f), b)));
            _mm_storeu_ps(&planes[2][k], _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.5f), red),
                                                               _mm_mul_ps(_mm_set1_ps(0.41869f), g)),
                                                    _mm_mul_ps(_mm_set1_ps(0.08131f), b)));
        }
    }
    return true;
#else
    (void)Image, (void)x, (void)y, (void)planes;
    // Without SSE2 each block takes the general path.
    return false;
#endif
}

// Runs the first pass: sets up the components afresh, then converts, transforms and quantizes the
// blocks from left to right and top to bottom. It needs the multipliers from SetQuality.
bool cJPGWriter::TransformImage(const FormatImage& Image, int32_t fillColor) {
    precision_ = 8;
    height_ = Image.Height();
    width_ = Image.Width();
    // Rounds up to a multiple of 8: 13 becomes 20 & ~7 = 16, and 16 stays 16.
    paddedHeight_ = (height_ + 7) & ~7;
    paddedWidth_ = (width_ + 7) & ~7;
    const std::size_t count =
        static_cast<std::size_t>(paddedWidth_) * static_cast<std::size_t>(paddedHeight_);
    for (Component& c : components_) {
        // The array is left uninitialized, which is fine because each block of the padded picture
        // writes all of its 64 places.
        c.coefficients.reset(new int16_t[count]);
        c.nonZero.assign(count / 64, 0);
        // Counts, predictor and index start from zero, so nothing of an earlier save gets into
        // this one.
        c.dcCounts.fill(0);
        c.acCounts.fill(0);
        c.dcPredictor = 0;
        c.writeIndex = 0;
    }
    // Blue comes from bits 16-23 and red from the low byte, which puts the fill in the same order
    // as the pixel bytes.
    const uint8_t fill[3] = {static_cast<uint8_t>(fillColor >> 16), static_cast<uint8_t>(fillColor >> 8),
                             static_cast<uint8_t>(fillColor)};
    for (int32_t y = 0; y < paddedHeight_; y += 8) {
        for (int32_t x = 0; x < paddedWidth_; x += 8) {
            // Y, Cb and Cr of the block in one pass over its pixels.
            float planes[3][64];
            if (!OpaqueBlockPlanes(Image, x, y, planes)) {
                ReadBlockPixels(Image, x, y, fill);
                const uint8_t* p = blockPixels_.data();
                for (std::size_t k = 0; k < 64; ++k, p += 3) {
                    const float b = p[0], g = p[1], r = p[2];
                    // For a grey pixel of 200 this gives Y = 72 and, as the weights of each chroma
                    // row add up to zero, Cb = Cr = 0, apart from float rounding.
                    planes[0][k] = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
                    planes[1][k] = -0.16874f * r - 0.33126f * g + 0.5f * b;
                    planes[2][k] = 0.5f * r - 0.41869f * g - 0.08131f * b;
                }
            }
            for (std::size_t comp = 0; comp < 3; ++comp) {
                FDCT8x8(planes[comp]);
                QuantizeBlock(components_[comp], planes[comp]);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- Huffman tables

void cJPGWriter::BuildOptimalHuffman(Counts freq, HuffTable& table) {
    // codesize[i] is the code length of symbol i so far. others[] chains the symbols that belong
    // to the same subtree, with -1 at the end of a chain. freq is a copy, which the merging below
    // uses up.
    std::array<int, 257> codesize{};
    std::array<int, 257> others;
    others.fill(-1);
    // Symbol 256 is a placeholder that no data uses. It takes one of the longest codes and is
    // dropped at the end, so no real symbol gets the code made of ones alone, which JPEG forbids.
    freq[256] = 1;
    for (;;) {
        int c1 = -1;
        int c2 = -1;
        int64_t v1 = 0;
        int64_t v2 = 0;
        for (int i = 0; i <= 256; ++i) {
            const int64_t f = freq[static_cast<std::size_t>(i)];
            if (f <= 0)
                continue;
            // Finds the two smallest non-zero counts. A tie goes to the higher index, so the
            // placeholder, with its count of 1 and the last index, is part of the first merge and
            // ends up at the deepest level.
            if (c1 < 0 || f <= v1) {
                v2 = v1;
                c2 = c1;
                v1 = f;
                c1 = i;
            } else if (c2 < 0 || f <= v2) {
                v2 = f;
                c2 = i;
            }
        }
        // A single tree is left, so the lengths are final.
        if (c2 < 0)
            break;
        // The merged tree goes on under c1 with the joint count. Each symbol in either tree moves
        // one level down, so both chains are walked and lengthened. For counts 5 and 2 and the
        // placeholder's 1, the lengths come out as 1, 2 and 2.
        freq[static_cast<std::size_t>(c1)] += freq[static_cast<std::size_t>(c2)];
        freq[static_cast<std::size_t>(c2)] = 0;
        ++codesize[static_cast<std::size_t>(c1)];
        while (others[static_cast<std::size_t>(c1)] >= 0) {
            c1 = others[static_cast<std::size_t>(c1)];
            ++codesize[static_cast<std::size_t>(c1)];
        }
        // c1 now stands at the end of its chain, where the chain of c2 is hung on.
        others[static_cast<std::size_t>(c1)] = c2;
        ++codesize[static_cast<std::size_t>(c2)];
        while (others[static_cast<std::size_t>(c2)] >= 0) {
            c2 = others[static_cast<std::size_t>(c2)];
            ++codesize[static_cast<std::size_t>(c2)];
        }
    }
    std::array<int, 258> bits{};
    int largest = 0;
    for (int i = 0; i <= 256; ++i) {
        const int s = codesize[static_cast<std::size_t>(i)];
        if (s > 0) {
            ++bits[static_cast<std::size_t>(s)];
            largest = std::max(largest, s);
        }
    }
    // Kept because the shortening below changes the counts in bits[] but not codesize[], by which
    // the symbols are sorted further down.
    const int sizesBeforeLimit = largest;
    bool limited = false;
    // JPEG allows 16 bits at most. Two codes of length i share a prefix of length i - 1: one of
    // them takes that prefix, and the other pairs up with a code of a shorter length j, both
    // becoming j + 1 long. The number of codes stays the same and the set remains a full prefix
    // code.
    for (int i = largest; i > 16; --i) {
        while (bits[static_cast<std::size_t>(i)] > 0) {
            int j = i - 2;
            while (j >= 1 && bits[static_cast<std::size_t>(j)] <= 0)
                --j;
            bits[static_cast<std::size_t>(i)] -= 2;
            bits[static_cast<std::size_t>(i - 1)] += 1;
            bits[static_cast<std::size_t>(j + 1)] += 2;
            bits[static_cast<std::size_t>(j)] -= 1;
            limited = true;
        }
    }
    int top = limited ? 16 : largest;
    while (top > 0 && bits[static_cast<std::size_t>(top)] == 0)
        --top;
    // Removes the placeholder's code, one of the longest.
    if (top > 0)
        --bits[static_cast<std::size_t>(top)];
    table.bits.fill(0);
    for (int i = 1; i <= 16; ++i)
        table.bits[static_cast<std::size_t>(i)] = static_cast<uint8_t>(bits[static_cast<std::size_t>(i)]);
    table.huffval.clear();
    // Lists the symbols from short to long codes, and by value within a length. Codes are handed
    // out by position, so the list still fits after the limiting: more frequent symbols keep the
    // shorter codes. Stopping at 255 leaves out the placeholder.
    for (int size = 1; size <= sizesBeforeLimit; ++size) {
        for (int s = 0; s < 256; ++s) {
            if (codesize[static_cast<std::size_t>(s)] == size)
                table.huffval.push_back(static_cast<uint8_t>(s));
        }
    }
}

// Derives the codes from the length counts and the symbol order alone, as a decoder does from the
// file. Codes of one length are consecutive, and a zero bit is appended on moving to the next
// length: one code each of lengths 1 and 2 gives 0 and 10.
void cJPGWriter::ExpandHuffmanTable(HuffTable& table, int maxSymbol) {
    // A symbol that gets no code keeps length 0.
    table.code.fill(-1);
    table.mask.fill(0);
    table.length.fill(0);
    int32_t code = 0;
    std::size_t k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int n = 0; n < table.bits[static_cast<std::size_t>(len)] && k < table.huffval.size(); ++n) {
            const uint8_t sym = table.huffval[k++];
            // A symbol beyond maxSymbol is not entered, but its code is still used up, or the
            // codes after it would shift.
            if (sym <= maxSymbol) {
                table.code[sym] = code;
                table.mask[sym] = 1u << (len - 1);
                table.length[sym] = static_cast<uint8_t>(len);
            }
            ++code;
        }
        code <<= 1;
    }
}

// Builds one DC and one AC table for each slot in use, from the summed counts of the components
// that share it. The return value is the size of the coded data in bytes, before any stuffed zero
// bytes.
int64_t cJPGWriter::BuildHuffmanTables() {
    int64_t sizeBits = 0;
    for (int slot = 0; slot < 4; ++slot) {
        for (bool ac : {false, true}) {
            bool used = false;
            Counts counts{};
            for (const Component& c : components_) {
                if ((ac ? c.acSlot : c.dcSlot) != slot)
                    continue;
                used = true;
                const Counts& counted = ac ? c.acCounts : c.dcCounts;
                for (std::size_t s = 0; s < counts.size(); ++s)
                    counts[s] += counted[s];
            }
            if (!used)
                continue;
            HuffTable& t =
                ac ? acTables_[static_cast<std::size_t>(slot)] : dcTables_[static_cast<std::size_t>(slot)];
            // The counts go in by value, so they are still intact for the size sum below.
            BuildOptimalHuffman(counts, t);
            // DC differences of 8-bit samples need at most 11 extra bits, so a DC symbol goes up
            // to 11; an AC symbol can fill the byte.
            ExpandHuffmanTable(t, ac ? 255 : 11);
            for (int s = 0; s < 256; ++s) {
                const int64_t n = counts[static_cast<std::size_t>(s)];
                if (n == 0)
                    continue;
                // The number of extra bits is the low half of an AC symbol, or the DC symbol
                // itself. An AC symbol 0x13 with a 6-bit code costs 9 bits each time.
                const int extra = ac ? (s & 15) : s;
                sizeBits += n * (t.length[static_cast<std::size_t>(s)] + extra);
            }
        }
    }
    return (sizeBits + 7) / 8;
}

// ---------------------------------------------------------------- bit writer

void cJPGWriter::ResetBitWriter() {
    bitBuffer_ = 0;
    bitCount_ = 0;
}

// The pending bits are the low bitCount_ bits of bitBuffer_ (the bits above
// them are stale); whole 32-bit words leave as they fill.
void cJPGWriter::PutCode(uint32_t bits, int n) {
    // At most 31 bits are pending on entry and EncodeBlock adds up to 27, so the buffer has to
    // hold 58. bits must have nothing set above its low n bits, as that would spoil the bits
    // already there.
    bitBuffer_ = (bitBuffer_ << n) | bits;
    bitCount_ += n;
    if (bitCount_ < 32)
        return;
    bitCount_ -= 32;
    const auto word = static_cast<uint32_t>(bitBuffer_ >> bitCount_);
    // Four bytes grow to eight when each is 0xFF and gets its zero.
    if (scanPos_ + 8 > out_.size())
        out_.resize(std::max<std::size_t>(out_.size() * 2, scanPos_ + 8));
    // Taken after the resize, which may move the data.
    uint8_t* p = out_.data() + scanPos_;
    // No byte of 0xFF: the four bytes as they are; otherwise each 0xFF gets
    // its 0x00.
    if ((((~word) - 0x01010101u) & word & 0x80808080u) == 0) {
        // The test looks for a zero byte in ~word, which is a 0xFF byte in word.
        p[0] = static_cast<uint8_t>(word >> 24);
        p[1] = static_cast<uint8_t>(word >> 16);
        p[2] = static_cast<uint8_t>(word >> 8);
        p[3] = static_cast<uint8_t>(word);
        scanPos_ += 4;
        return;
    }
    // Inside coded data a decoder reads 0xFF followed by zero as a plain 0xFF byte; with another
    // byte after it, it could pass for a marker.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<uint8_t>(word >> shift);
        out_[scanPos_++] = byte;
        if (byte == 0xFF)
            out_[scanPos_++] = 0;
    }
}

void cJPGWriter::PutBits(uint32_t mask, int32_t value) {
    if (mask == 0)
        return;
    // Only the position of the mask's top bit counts: it gives the number of low bits of value to
    // write. The 64-bit shift below keeps n = 32 valid.
    const int n = std::bit_width(mask);
    PutCode(static_cast<uint32_t>(value) & static_cast<uint32_t>((uint64_t{1} << n) - 1), n);
}

void cJPGWriter::FlushBits() {
    if (bitCount_ % 8 != 0) {
        // The last byte is filled up with ones: 13 pending bits get three more, from mask 4 and
        // value -1. If that completes a 32-bit word, PutCode writes it out and the loop below has
        // nothing left to do.
        const int pad = 8 - bitCount_ % 8;
        PutBits(1u << (pad - 1), -1);
    }
    if (scanPos_ + 8 > out_.size())
        out_.resize(scanPos_ + 8);
    while (bitCount_ > 0) {
        bitCount_ -= 8;
        // The cast drops the bits above the byte, which have already been written.
        const auto byte = static_cast<uint8_t>(bitBuffer_ >> bitCount_);
        out_[scanPos_++] = byte;
        if (byte == 0xFF)
            out_[scanPos_++] = 0;
    }
}

// Codes one block. It must produce the very symbols CountSymbols counted, since a symbol that was
// not counted has code length 0 and would vanish from the stream without notice.
void cJPGWriter::EncodeBlock(const int16_t* block, uint64_t nonZeroMask, int32_t& predictor,
                             const HuffTable& dc, const HuffTable& ac) {
    // A code and the bits after it go out together (at most 16 + 11 bits).
    auto put = [this](const HuffTable& t, std::size_t symbol, uint32_t extra, int s) {
        const int n = t.length[symbol];
        // The stored code is signed, with -1 for none, so it is cut to its n bits before the extra
        // bits are joined on.
        const uint32_t code = static_cast<uint32_t>(t.code[symbol]) & ((1u << n) - 1);
        PutCode((code << s) | extra, n + s);
    };
    const int32_t diff = block[0] - predictor;
    predictor = block[0];
    const int s = BitCount(diff);
    put(dc, static_cast<std::size_t>(s), ExtraBits(diff, s), s);
    uint64_t nonZero = nonZeroMask & ~uint64_t{1};
    int last = 0;
    while (nonZero) {
        const int k = std::countr_zero(nonZero);
        nonZero &= nonZero - 1;
        int zeros = k - last - 1;
        last = k;
        // Writes one 0xF0 per 16 zeros, the number CountSymbols gets by dividing.
        for (; zeros >= 16; zeros -= 16)
            put(ac, 0xF0, 0, 0);
        const int32_t v = block[kZigzagTransposed[static_cast<std::size_t>(k)]];
        const int bits = BitCount(v);
        put(ac, static_cast<std::size_t>(zeros * 16 + bits), ExtraBits(v, bits), bits);
    }
    if (last != 63)
        put(ac, 0, 0, 0);
}

// ---------------------------------------------------------------- segments

void cJPGWriter::WriteMarker(uint8_t code) {
    Put8(0xFF);
    Put8(code);
}

// Writes the marker and a length of zero for EndSegment to fill in. It returns a position rather
// than a pointer, because out_ may move as the segment's contents are added.
std::size_t cJPGWriter::BeginSegment(uint8_t marker) {
    WriteMarker(marker);
    const std::size_t at = out_.size();
    Put16(0);
    return at;
}

void cJPGWriter::EndSegment(std::size_t lengthAt) {
    // The length includes its own two bytes but not the marker; for the JFIF header it comes to
    // 16. It is stored high byte first.
    const std::size_t length = out_.size() - lengthAt;
    out_[lengthAt] = static_cast<uint8_t>(length >> 8);
    out_[lengthAt + 1] = static_cast<uint8_t>(length);
}

void cJPGWriter::WriteJFIFHeader() {
    const std::size_t at = BeginSegment(0xE0);
    for (char ch : {'J', 'F', 'I', 'F', '\0'})
        Put8(static_cast<uint8_t>(ch));
    Put8(1);
    Put8(1);
    // Unit 0 makes the two densities a mere pixel aspect ratio, here 1:1. The last two bytes give
    // a thumbnail of size zero.
    Put8(0);
    Put16(1);
    Put16(1);
    Put8(0);
    Put8(0);
    EndSegment(at);
}

void cJPGWriter::WriteQuantTable(int slot) {
    const std::size_t at = BeginSegment(0xDB);
    // The high half of this byte is 0 for 8-bit entries, which the clamp in SetQuality makes
    // sufficient. The segment length is 2 + 1 + 64 = 67.
    Put8(static_cast<uint8_t>(slot));
    for (uint16_t v : quant_[static_cast<std::size_t>(slot)].values)
        Put8(static_cast<uint8_t>(v));
    EndSegment(at);
}

void cJPGWriter::WriteFrameHeader() {
    const std::size_t at = BeginSegment(0xC0);
    Put8(static_cast<uint8_t>(precision_));
    // The true size is written, not the padded one, so a decoder cuts off the repeated edge
    // pixels.
    Put16(static_cast<uint32_t>(height_));
    Put16(static_cast<uint32_t>(width_));
    Put8(3);
    for (const Component& c : components_) {
        Put8(static_cast<uint8_t>(c.id));
        // Horizontal and vertical factors share a byte: 1 and 1 give 0x11.
        Put8(static_cast<uint8_t>(c.h * 16 + c.v));
        Put8(static_cast<uint8_t>(c.quantSlot));
    }
    EndSegment(at);
}

void cJPGWriter::WriteHuffmanTable(int slot, bool ac) {
    const HuffTable& t =
        ac ? acTables_[static_cast<std::size_t>(slot)] : dcTables_[static_cast<std::size_t>(slot)];
    const std::size_t at = BeginSegment(0xC4);
    // The high half tells AC from DC, the low half is the slot. The 16 length counts and the
    // symbols in code order follow; the codes themselves are not written.
    Put8(static_cast<uint8_t>((ac ? 0x10 : 0x00) | slot));
    for (int i = 1; i <= 16; ++i)
        Put8(t.bits[static_cast<std::size_t>(i)]);
    for (uint8_t v : t.huffval)
        Put8(v);
    EndSegment(at);
}

void cJPGWriter::WriteScanInterleaved() {
    const std::size_t at = BeginSegment(0xDA);
    Put8(3);
    for (const Component& c : components_) {
        Put8(static_cast<uint8_t>(c.id));
        Put8(static_cast<uint8_t>(c.dcSlot * 16 + c.acSlot));
    }
    // The range 0 to 63 and the final zero mean that whole blocks are coded in a single pass.
    Put8(0);
    Put8(63);
    Put8(0);
    EndSegment(at);
    ResetBitWriter();
    // The coded data is written into out_ at scanPos_, out_ made large
    // enough for the size worked out (and grown should it not be).
    scanPos_ = out_.size();
    // Growing to the capacity reserved in SaveJPG uses that memory without moving it. The surplus
    // is cut off after the last flush.
    out_.resize(std::max(out_.capacity(), scanPos_ + 64));
    std::array<int32_t, 3> predictors{};
    const std::size_t blocks = components_[0].nonZero.size();
    // One block each of Y, Cb and Cr in turn, in the order the blocks were stored. Each component
    // has its own DC predictor.
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t i = 0; i < 3; ++i) {
            const Component& c = components_[i];
            EncodeBlock(c.coefficients.get() + b * 64, c.nonZero[b], predictors[i],
                        dcTables_[static_cast<std::size_t>(c.dcSlot)],
                        acTables_[static_cast<std::size_t>(c.acSlot)]);
        }
    }
    // The last bits have to be out before the cut, as scanPos_ marks the true end of the data only
    // then.
    FlushBits();
    out_.resize(scanPos_);
}

void cJPGWriter::WriteScans() {
    // With 1 × 1 sampling all three components fit one interleaved scan.
    WriteScanInterleaved();
}

// Runs the whole encoding and returns false if any step fails. With an empty FileName the result
// goes to outStream; otherwise it is written to the file and outStream is left alone. The working
// state lives in the object, so one writer can do only one save at a time.
bool cJPGWriter::SaveJPG(const std::u16string& FileName, std::vector<uint8_t>& outStream,
                         const FormatImage& Image, int32_t Quality, int32_t TransparentFillColor) {
    if (!Image.HasDIB())
        return false;
    bool result = false;
    try {
        // The frame header has 16 bits for each dimension.
        if (Image.Width() > 65535 || Image.Height() > 65535)
            return false;
        // Only the low byte of Quality counts, so 256 fails just as 0 does, and -1 acts as 255,
        // the finest setting.
        if (!SetQuality(Quality & 0xFF))
            return false;
        if (!TransformImage(Image, TransparentFillColor))
            return false;
        // Y has its own Huffman tables; Cb and Cr share the second pair. BuildHuffmanTables sums
        // the counts by these slots, so they are set first.
        for (std::size_t i = 0; i < 3; ++i)
            components_[i].dcSlot = components_[i].acSlot = i == 0 ? 0 : 1;
        const int64_t codedSize = BuildHuffmanTables();
        out_.clear();
        // The extra 30 percent and 1000 bytes leave room for stuffed zeros and the headers. It is
        // an estimate, and PutCode enlarges the buffer if it falls short.
        out_.reserve(static_cast<std::size_t>(NearestEven(1.3 * static_cast<double>(codedSize) + 1000.0)) +
                     1);
        WriteMarker(0xD8);
        WriteJFIFHeader();
        WriteQuantTable(0);
        WriteQuantTable(1);
        WriteFrameHeader();
        WriteHuffmanTable(0, false);
        WriteHuffmanTable(0, true);
        WriteHuffmanTable(1, false);
        WriteHuffmanTable(1, true);
        WriteScans();
        WriteMarker(0xD9);
        if (FileName.empty()) {
            outStream.assign(out_.begin(), out_.end());
            result = true;
        } else {
            result = WriteWholeFile(FileName, out_);
        }
    } catch (const std::exception&) {
        // Running out of memory, for instance, is reported as a plain failure, and the clean-up
        // below still runs.
        result = false;
    }
    // Clearing alone would keep the memory, so the buffers are shrunk as well; a writer kept for
    // later use then does not hold on to a whole picture's coefficients.
    out_.clear();
    out_.shrink_to_fit();
    for (Component& c : components_) {
        c.coefficients.reset();
        c.nonZero.clear();
        c.nonZero.shrink_to_fit();
    }
    return result;
}

} // namespace pixmora::formats
