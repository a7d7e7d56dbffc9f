// The image library's own inflate decoder on arbitrary streams, checked
// against zlib: a stream zlib decodes within the expected size is decoded by
// the own inflate too, to the same bytes. The one difference is meant: a
// dynamic block whose literal or distance code is incomplete (no distance
// codes at all in an all-literal block, or a single one-bit code) is taken by
// zlib and refused by the own inflate, which takes complete codes only. Each
// input runs as given and with its zlib header and Adler-32 made right
// (Checksums.h), so that zlib takes the mutated streams and the comparison
// runs.
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/codecs/Inflate.h"

namespace {

// The bits of a raw deflate stream, from a bit position on.
class Bits {
public:
    Bits(std::span<const uint8_t> bytes, std::size_t bit) : bytes_(bytes), bit_(bit) {}
    bool Ok() const { return bit_ <= bytes_.size() * 8; }
    uint32_t Take(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit_)
            if (bit_ < bytes_.size() * 8)
                v |= static_cast<uint32_t>((bytes_[bit_ / 8] >> (bit_ % 8)) & 1) << i;
        return v;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t bit_;
};

// Code lengths as a canonical Huffman code: counts by length and symbols in code order.
struct Code {
    std::array<int, 16> count{};
    std::vector<int> symbols;
    explicit Code(std::span<const uint8_t> lengths) {
        for (uint8_t l : lengths)
            ++count[l];
        count[0] = 0;
        for (int l = 1; l < 16; ++l)
            for (std::size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == l)
                    symbols.push_back(static_cast<int>(s));
    }
    // Fewer codes than the lengths allow (none at all included).
    bool Incomplete() const {
        int64_t left = 1;
        for (int l = 1; l < 16; ++l)
            left = left * 2 - count[static_cast<std::size_t>(l)];
        return left > 0;
    }
    int Decode(Bits& in) const {
        int code = 0, first = 0, index = 0;
        for (int l = 1; l < 16; ++l) {
            code |= static_cast<int>(in.Take(1));
            const int n = count[static_cast<std::size_t>(l)];
            if (code - n < first)
                return symbols[static_cast<std::size_t>(index + code - first)];
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// True when the block starting at `bit` is a dynamic one whose literal or
// distance code is incomplete.
bool IncompleteDynamicBlock(std::span<const uint8_t> raw, std::size_t bit) {
    static constexpr uint8_t Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    Bits in(raw, bit);
    in.Take(1);
    if (in.Take(2) != 2)
        return false;
    const uint32_t hlit = in.Take(5) + 257, hdist = in.Take(5) + 1, hclen = in.Take(4) + 4;
    std::array<uint8_t, 19> clen{};
    for (uint32_t i = 0; i < hclen; ++i)
        clen[Order[i]] = static_cast<uint8_t>(in.Take(3));
    const Code lengthsCode(clen);
    std::vector<uint8_t> lengths;
    while (lengths.size() < hlit + hdist && in.Ok()) {
        const int c = lengthsCode.Decode(in);
        if (c < 0)
            return false;
        if (c < 16) {
            lengths.push_back(static_cast<uint8_t>(c));
            continue;
        }
        const uint8_t value = c == 16 && !lengths.empty() ? lengths.back() : 0;
        const uint32_t repeat = c == 16 ? in.Take(2) + 3 : c == 17 ? in.Take(3) + 3 : in.Take(7) + 11;
        lengths.insert(lengths.end(), repeat, value);
    }
    if (lengths.size() < hlit + hdist)
        return false;
    const std::span<const uint8_t> all(lengths);
    return Code(all.first(hlit)).Incomplete() || Code(all.subspan(hlit, hdist)).Incomplete();
}

// True when zlib finds a dynamic block with an incomplete code in the zlib
// stream, walking it block by block.
bool HasIncompleteCode(std::span<const uint8_t> stream, std::size_t expected) {
    if (stream.size() < 2)
        return false;
    const std::span<const uint8_t> raw = stream.subspan(2);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    std::vector<uint8_t> out(expected + 1);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    bool found = IncompleteDynamicBlock(raw, 0);
    for (int rc = Z_OK; !found && rc == Z_OK;) {
        rc = inflate(&z, Z_BLOCK);
        if (rc == Z_OK && (z.data_type & 128) && !(z.data_type & 64))
            found = IncompleteDynamicBlock(raw, z.total_in * 8 - (z.data_type & 7));
        if (rc == Z_OK && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    return found;
}

void Compare(std::span<const uint8_t> data) {
    if (data.size() < 2)
        return;
    // The first two bytes give the expected size (up to 64 KiB x 4).
    const std::size_t expected = (std::size_t{data[0]} | std::size_t{data[1]} << 8) * 4;
    const std::span<const uint8_t> stream = data.subspan(2);
    std::vector<uint8_t> own(expected, 0);
    const bool ownOk = pixmora::codecs::InflateZlib(own, stream, static_cast<int32_t>(expected), false);
    std::vector<uint8_t> ref(expected, 0);
    uLongf produced = expected;
    const bool zlibOk = uncompress(ref.data(), &produced, stream.data(), stream.size()) == Z_OK;
    // zlib checks the whole stream (its Adler-32 too): what it takes, the own
    // inflate takes, to the same bytes.
    fuzzsupport::Require(!zlibOk || ownOk || HasIncompleteCode(stream, expected),
                         "a stream zlib decodes is decoded by the own inflate");
    fuzzsupport::Require(!zlibOk || !ownOk || own == ref, "the own inflate gives what zlib gives");
    // The Deflate64 switch takes the same streams without harm.
    pixmora::codecs::InflateZlib(own, stream, static_cast<int32_t>(expected), true);
}

// The stream behind the two bytes of the expected size, with its checksums made right.
std::vector<uint8_t> WithStreamChecksums(std::span<const uint8_t> data) {
    if (data.size() < 2)
        return {data.begin(), data.end()};
    std::vector<uint8_t> out(data.begin(), data.begin() + 2);
    const std::vector<uint8_t> stream = fuzzsupport::WithZlibChecksums(data.subspan(2), std::size_t{1} << 18);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::AsGivenAndFixed({data, size}, WithStreamChecksums, Compare);
    return 0;
}
