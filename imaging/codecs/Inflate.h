// The image library's own DEFLATE decoder inside a zlib wrapper.
//
// The PNG reader decompresses its image data with zlib when a zlib library is
// present and falls back on this decoder otherwise (or when zlib fails). It
// decodes a whole stream in one call into an output whose size the caller has
// computed in advance, and reports only success or failure.
//
// Rules that callers rely on:
// - The two-byte zlib header is skipped unchecked; the Adler-32 trailer is not
//   read.
// - Nothing is ever written at or beyond ExpectedSize; reaching it in the middle
//   of compressed data ends the decode with success.
// - A corrupt stream fails: an unknown block type, a stored block whose lengths
//   disagree or whose data lies beyond the input or the output, a code set that
//   is over-subscribed or incomplete, a bad repeat in a dynamic header, a
//   back-distance reaching before the first output byte, and a stream that
//   needs bits beyond the end of its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pixmora::codecs {

// Decodes the zlib stream Input into Output[0 .. ExpectedSize - 1]; bytes the
// stream does not produce keep their value. ExpectedSize is clipped to the
// output's size. With Deflate64 the length symbol 285 carries 16 extra bits
// (length = bits + 3); without it 285 is the length 258.
bool InflateZlib(std::span<uint8_t> Output, std::span<const uint8_t> Input, int32_t ExpectedSize,
                 bool Deflate64);

// The same decoder taken a piece at a time, for a reader that consumes the
// output as it comes (the PNG reader's rows): it decodes into a window of its
// own that holds the recent output, so that a large picture's data never
// exists whole. What Read gives, piece after piece, is what InflateZlib gives
// in one call for the same ExpectedSize, the bytes the stream does not
// produce being 0; the same streams fail.
class InflateReader {
public:
    enum class Status { Ok, End, Error };
    // Input is read in place and must outlive the reader.
    InflateReader(std::span<const uint8_t> Input, uint64_t ExpectedSize, bool Deflate64);
    ~InflateReader();
    InflateReader(const InflateReader&) = delete;
    InflateReader& operator=(const InflateReader&) = delete;
    // Fills out[0 .. n - 1] with the next bytes: Ok; End when the output
    // ended in them (the bytes after its end are 0); Error for a corrupt
    // stream (and on every later call).
    Status Read(uint8_t* out, std::size_t n);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pixmora::codecs
