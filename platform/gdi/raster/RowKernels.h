// Internal: the loops over runs of 32-bit pixels that the blits spend their
// time in, written with vector instructions of our own.
//
// Each loop exists for plain C++, SSE2 and AVX2; the best one the processor
// has is chosen once at run time, and every one gives the same bits as the
// plain one (the tests run each one the processor has). Copying goes through
// a loop of ours rather than the C library's memmove, whose speed on some
// processors depends on how far apart the source and destination addresses
// lie; only a block of whole contiguous rows is handed to memmove in one call.
// Long rows apart go to the processor's string copy where the two addresses
// lie so that it keeps its speed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Color.h"

namespace gdi::raster {

enum class VectorUnit { Scalar, Sse2, Avx2 };

// The best unit this processor runs (decided once).
VectorUnit BestVectorUnit();
// Whether this processor runs a unit's loops.
bool Runs(VectorUnit unit);

// Copies n pixels with memmove's meaning: the runs may overlap.
void CopyPixels(Pixel* dst, const Pixel* src, std::size_t n, VectorUnit unit = BestVectorUnit());
// CopyPixels' loop for a unit (n above 0, dst other than src), for a blit
// that copies row after row without choosing the loop for each.
using CopyLoop = void (*)(Pixel* dst, const Pixel* src, std::size_t n);
CopyLoop CopyLoopOf(VectorUnit unit = BestVectorUnit());

// dst[i] = row[column[i]] for n pixels, every column below rowLength: the
// nearest-pixel stretch of one row. A map that runs one way and grows (eight
// neighbouring columns within eight source pixels) goes eight pixels a step.
void GatherPixels(Pixel* dst, const Pixel* row, std::size_t rowLength, const int32_t* column, std::size_t n,
                  VectorUnit unit = BestVectorUnit());

// dst[i] = table[index[i]] for n pixels: the colours of a run of 8-bit
// indices (the table has 256 entries).
void MapIndices(Pixel* dst, const uint8_t* index, const Pixel* table, std::size_t n,
                VectorUnit unit = BestVectorUnit());
// Adds the channels of n pixels to their sums: sums[4i .. 4i + 3] take the
// blue, green, red and alpha of row[i]. The caller keeps the sums below 2^32.
void SumChannels(uint32_t* sums, const Pixel* row, std::size_t n, VectorUnit unit = BestVectorUnit());
// Premultiplied source over destination for n pixels: per channel
// s + d × (255 − sa) \ 255 (truncated, as the image library's blending tables),
// saturated at 255 for sources whose colour exceeds their alpha. The runs do
// not overlap.
void BlendPixels(Pixel* dst, const Pixel* src, std::size_t n, VectorUnit unit = BestVectorUnit());

// The same blend for one pixel.
Pixel Over(Pixel s, Pixel d);

} // namespace gdi::raster
