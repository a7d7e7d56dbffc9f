// DEFLATE (RFC 1951) in a zlib wrapper (RFC 1950), decoded in one call.
//
// Bits are taken least significant first through a 64-bit bit buffer. When the
// input runs out the buffer is filled with zero bits, which are counted: a
// decode that consumes any of them has read past the end of its input and
// fails. A decoding table is indexed by the next bits of the stream: codes of
// up to ten bits are replicated in a primary table, longer ones sit in small
// subtables behind it, so that one or two probes decode a symbol.
#include "imaging/codecs/Inflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace pixmora::codecs {
namespace {

constexpr std::array<uint16_t, 32> LengthBase = {3,  4,   5,   6,   7,   8,   9,   10, 11, 13, 15,
                                                 17, 19,  23,  27,  31,  35,  43,  51, 59, 67, 83,
                                                 99, 115, 131, 163, 195, 227, 258, 0,  0,  0};
constexpr std::array<uint8_t, 32> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                                 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0, 0};
constexpr std::array<uint32_t, 32> DistanceBase = {
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<uint8_t, 32> DistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                   7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr std::array<uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

// One decoding table in two levels: a primary table indexed by the next
// PrimaryBits bits, whose entries either decode a short code or lead to a
// subtable for the codes that start with those bits. An entry is
// symbol (or subtable offset) << 16 | subtable index bits << 8 | code length.
constexpr int PrimaryBits = 10;

struct HuffmanTable {
    std::vector<uint32_t> Entries;
    uint32_t Mask = 0;
    int Bits = 0;
};

uint32_t ReverseBits(uint32_t v, int length) {
    uint32_t r = 0;
    for (int i = 0; i < length; ++i) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

// Builds the table of lengths[0 .. count-1]; false for an over-subscribed or
// incomplete code (which includes a code without any symbol).
bool BuildHuffmanTable(const uint8_t* lengths, int count, HuffmanTable& table) {
    std::array<int, 16> counts{};
    int longest = 0;
    for (int s = 0; s < count; ++s) {
        counts[lengths[s]]++;
        if (lengths[s] > longest)
            longest = lengths[s];
    }
    counts[0] = 0;
    int remainder = 1;
    for (int l = 1; l <= longest; ++l) {
        remainder = remainder * 2 - counts[l];
        if (remainder < 0)
            return false;
    }
    if (remainder != 0)
        return false;
    std::array<uint32_t, 16> next{};
    for (int l = 2; l <= longest; ++l)
        next[l] = (next[l - 1] + counts[l - 1]) * 2;
    // Reversed codes, and the longest code behind each primary index.
    std::array<uint32_t, 320> codes{};
    const int bits = std::min(longest, PrimaryBits);
    const uint32_t primary = 1u << bits;
    std::array<uint8_t, 1u << PrimaryBits> groupLongest{};
    for (int s = 0; s < count; ++s) {
        const int l = lengths[s];
        if (l == 0)
            continue;
        codes[s] = ReverseBits(next[l]++, l);
        if (l > bits) {
            uint8_t& g = groupLongest[codes[s] & (primary - 1)];
            g = std::max<uint8_t>(g, static_cast<uint8_t>(l));
        }
    }
    table.Entries.assign(primary, 0);
    table.Mask = primary - 1;
    table.Bits = bits;
    for (uint32_t i = 0; i < primary; ++i) {
        if (!groupLongest[i])
            continue;
        const uint32_t subBits = groupLongest[i] - bits;
        const auto offset = static_cast<uint32_t>(table.Entries.size());
        table.Entries[i] = (offset << 16) | (subBits << 8) | static_cast<uint32_t>(bits);
        table.Entries.resize(offset + (1u << subBits), 0);
    }
    for (int s = 0; s < count; ++s) {
        const int l = lengths[s];
        if (l == 0)
            continue;
        const uint32_t entry = (static_cast<uint32_t>(s) << 16) | static_cast<uint32_t>(l);
        if (l <= bits) {
            for (uint32_t i = codes[s]; i < primary; i += 1u << l)
                table.Entries[i] = entry;
        } else {
            const uint32_t link = table.Entries[codes[s] & (primary - 1)];
            const uint32_t offset = link >> 16;
            const uint32_t size = 1u << ((link >> 8) & 0xFF);
            for (uint32_t i = codes[s] >> bits; i < size; i += 1u << (l - bits))
                table.Entries[offset + i] = entry;
        }
    }
    return true;
}

// The decoder of one stream. It writes into out[0 .. capacity - 1] (out may
// have slack bytes after that, see below) and never at or beyond `limit`, and
// can stop between symbols and go on later: Decode(pauseAt) returns once the
// output position has reached pauseAt. Slide moves the recent output to the
// front of the buffer, so that a window of the last MaxDistance bytes is all
// that back-references need.
//
// With `overcopy` the buffer has at least CopySlack bytes after `capacity`
// that a match copy may scribble on (whole 16-byte pieces are copied): bytes
// after the output position are then not kept, which only a windowed reader,
// which never looks at them, can allow.
class Decoder {
public:
    enum class Step { Paused, Done, Failed };

    Decoder(uint8_t* out, uint32_t limit, std::span<const uint8_t> in, bool deflate64, bool overcopy)
        : out_(out), limit_(limit), in_(in.data()), inLen_(in.size()), deflate64_(deflate64),
          overcopy_(overcopy) {}

    // Decodes until the output position reaches pauseAt (Paused), the final
    // block ends or the output is full (Done), or the stream proves corrupt.
    // A block or a match begun before pauseAt is finished: a caller that
    // leaves MaxItem bytes of room after pauseAt has room for it.
    Step Decode(uint32_t pauseAt) {
        for (;;) {
            if (inBlock_) {
                switch (overcopy_ ? CompressedBlock<true>(pauseAt) : CompressedBlock<false>(pauseAt)) {
                case BlockStep::End:
                    inBlock_ = false;
                    if (final_)
                        return Step::Done;
                    break;
                case BlockStep::Full:
                    return Step::Done;
                case BlockStep::Paused:
                    return Step::Paused;
                case BlockStep::Failed:
                    return Step::Failed;
                }
            }
            // A full output goes on to the next block header, as a whole
            // decode does, so that the same streams fail.
            if (outPos_ >= pauseAt && outPos_ < limit_)
                return Step::Paused;
            Refill();
            final_ = Take(1) != 0;
            const uint32_t type = Take(2);
            if (Overread())
                return Step::Failed;
            switch (type) {
            case 0:
                if (!StoredBlock() || Overread())
                    return Step::Failed;
                if (final_)
                    return Step::Done;
                break;
            case 1:
                if (!FixedTables())
                    return Step::Failed;
                lit_ = &literalFixed_;
                dist_ = &distanceFixed_;
                inBlock_ = true;
                break;
            case 2:
                if (!DynamicTables())
                    return Step::Failed;
                lit_ = &literal_;
                dist_ = &distance_;
                inBlock_ = true;
                break;
            default:
                return Step::Failed;
            }
        }
    }

    uint32_t Position() const { return outPos_; }

    // Keeps the last `keep` bytes of output (all of it when less) at the
    // front of the buffer; returns how far the output moved.
    uint32_t Slide(uint32_t keep) {
        if (outPos_ <= keep)
            return 0;
        const uint32_t shift = outPos_ - keep;
        std::memmove(out_, out_ + shift, keep);
        outPos_ = keep;
        limit_ -= shift;
        return shift;
    }

    // The largest back-reference (distance symbols 30 and 31 included) and
    // the most that one block or match adds past a pause position.
    static constexpr uint32_t MaxDistance = 65536;
    static constexpr uint32_t MaxItem = 65538;
    static constexpr uint32_t CopySlack = 16;

private:
    enum class BlockStep { End, Full, Paused, Failed };

    // Fills the bit buffer to at least 56 bits; past the input's end with
    // counted zero bits.
    void Refill() {
        if (count_ >= 56)
            return;
        if (inPos_ + 8 <= inLen_) {
            uint64_t v;
            std::memcpy(&v, in_ + inPos_, 8);
            bits_ |= v << count_;
            inPos_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            if (inPos_ < inLen_) {
                bits_ |= static_cast<uint64_t>(in_[inPos_++]) << count_;
            } else {
                phantom_ += 8;
            }
            count_ += 8;
        }
    }
    // True when bits beyond the end of the input were consumed.
    bool Overread() const { return count_ < phantom_; }
    uint32_t Take(int n) {
        const auto v = static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
        bits_ >>= n;
        count_ -= static_cast<uint32_t>(n);
        return v;
    }
    uint32_t Decode(const HuffmanTable& t) {
        uint32_t e = t.Entries[bits_ & t.Mask];
        if (e & 0xFF00u)
            e = t.Entries[(e >> 16) + ((bits_ >> t.Bits) & ((1u << ((e >> 8) & 0xFFu)) - 1))];
        const uint32_t l = e & 0xFFu;
        bits_ >>= l;
        count_ -= l;
        return e >> 16;
    }

    bool StoredBlock() {
        // Give back the whole bytes still buffered; the partial byte is dropped.
        if (Overread())
            return false;
        const uint32_t realBytes = (count_ - phantom_) >> 3;
        inPos_ -= realBytes;
        bits_ = 0;
        count_ = 0;
        phantom_ = 0;
        if (inPos_ + 4 >= inLen_)
            return false;
        const uint32_t len = in_[inPos_] | (in_[inPos_ + 1] << 8);
        const uint32_t nlen = in_[inPos_ + 2] | (in_[inPos_ + 3] << 8);
        inPos_ += 4;
        if (len != (~nlen & 0xFFFFu))
            return false;
        if (inLen_ - inPos_ < len || outPos_ + len > limit_)
            return false;
        if (len)
            std::memcpy(out_ + outPos_, in_ + inPos_, len);
        outPos_ += len;
        inPos_ += len;
        return true;
    }

    bool FixedTables() {
        if (!literalFixed_.Entries.empty())
            return true;
        std::array<uint8_t, 288> lit{};
        for (int i = 0; i < 144; ++i)
            lit[i] = 8;
        for (int i = 144; i < 256; ++i)
            lit[i] = 9;
        for (int i = 256; i < 280; ++i)
            lit[i] = 7;
        for (int i = 280; i < 288; ++i)
            lit[i] = 8;
        std::array<uint8_t, 32> dist{};
        dist.fill(5);
        return BuildHuffmanTable(lit.data(), 288, literalFixed_) &&
               BuildHuffmanTable(dist.data(), 32, distanceFixed_);
    }

    bool DynamicTables() {
        Refill();
        const uint32_t hlit = Take(5) + 257;
        const uint32_t hdist = Take(5) + 1;
        const uint32_t hclen = Take(4) + 4;
        std::array<uint8_t, 19> clen{};
        for (uint32_t i = 0; i < hclen; ++i) {
            if (i % 12 == 0)
                Refill();
            clen[CodeLengthOrder[i]] = static_cast<uint8_t>(Take(3));
        }
        if (Overread())
            return false;
        HuffmanTable clTable;
        if (!BuildHuffmanTable(clen.data(), 19, clTable))
            return false;
        std::array<uint8_t, 320> lengths{};
        const uint32_t total = hlit + hdist;
        uint32_t j = 0;
        while (j < total) {
            Refill();
            const uint32_t c = Decode(clTable);
            if (c < 16) {
                lengths[j++] = static_cast<uint8_t>(c);
                continue;
            }
            uint32_t repeat = 0;
            uint8_t value = 0;
            if (c == 16) {
                if (j == 0)
                    return false;
                value = lengths[j - 1];
                repeat = Take(2) + 3;
            } else if (c == 17) {
                repeat = Take(3) + 3;
            } else {
                repeat = Take(7) + 11;
            }
            if (j + repeat > total)
                return false;
            for (uint32_t k = 0; k < repeat; ++k)
                lengths[j++] = value;
        }
        if (Overread())
            return false;
        return BuildHuffmanTable(lengths.data(), static_cast<int>(hlit), literal_) &&
               BuildHuffmanTable(lengths.data() + hlit, static_cast<int>(hdist), distance_);
    }

    // Copies n bytes from `distance` back (the regions may overlap, repeating
    // the recent bytes).
    template <bool Overcopy>
    static void CopyMatch(uint8_t* dst, uint32_t distance, uint32_t n) {
        const uint8_t* src = dst - distance;
        if constexpr (Overcopy) {
            if (distance >= 16) {
                for (uint32_t i = 0; i < n; i += 16)
                    std::memcpy(dst + i, src + i, 16);
                return;
            }
            if (distance == 1) {
                std::memset(dst, *src, n);
                return;
            }
            // A short period: the first bytes one at a time, until a whole
            // multiple of the period of at least 8 bytes lies behind; that
            // far back the same pattern repeats, in 8-byte pieces.
            const uint32_t period = distance * ((8 + distance - 1) / distance);
            uint32_t i = 0;
            for (; i < period && i < n; ++i)
                dst[i] = src[i];
            for (; i < n; i += 8)
                std::memcpy(dst + i, dst + i - period, 8);
        } else {
            uint32_t i = 0;
            if (distance >= 8) {
                for (; i + 8 <= n; i += 8)
                    std::memcpy(dst + i, src + i, 8);
            }
            for (; i < n; ++i)
                dst[i] = src[i];
        }
    }

    // Decodes symbols up to the end of the block, the output limit (Full) or
    // pauseAt.
    template <bool Overcopy>
    BlockStep CompressedBlock(uint32_t pauseAt) {
        const HuffmanTable& lit = *lit_;
        const HuffmanTable& dist = *dist_;
        uint8_t* const out = out_;
        const uint32_t limit = limit_;
        const uint32_t stop = std::min(limit, pauseAt);
        uint32_t pos = outPos_;
        BlockStep result = BlockStep::End;
        for (;;) {
            if (pos >= stop) {
                result = pos >= limit ? BlockStep::Full : BlockStep::Paused;
                break;
            }
            Refill();
            if (Overread())
                return BlockStep::Failed;
            uint32_t s = Decode(lit);
            if (s < 256) {
                out[pos++] = static_cast<uint8_t>(s);
                // Two more literals from the same refill while their bits
                // are real input and the output has room.
                if (count_ < phantom_ + 30 || limit - pos < 2)
                    continue;
                s = Decode(lit);
                if (s < 256) {
                    out[pos++] = static_cast<uint8_t>(s);
                    s = Decode(lit);
                    if (s < 256) {
                        out[pos++] = static_cast<uint8_t>(s);
                        continue;
                    }
                }
            }
            if (s == 256)
                break;
            const uint32_t k = s - 257;
            uint32_t length;
            Refill();
            if (k == 28 && deflate64_) {
                length = Take(16) + 3;
            } else {
                length = LengthBase[k] + Take(LengthExtra[k]);
            }
            Refill();
            const uint32_t d = Decode(dist);
            const uint32_t distance = DistanceBase[d] + Take(DistanceExtra[d]);
            if (Overread())
                return BlockStep::Failed;
            if (length == 0)
                continue;
            if (distance > pos)
                return BlockStep::Failed;
            if (length > limit - pos) {
                CopyMatch<false>(out + pos, distance, limit - pos);
                pos = limit;
                result = BlockStep::Full;
                break;
            }
            CopyMatch<Overcopy>(out + pos, distance, length);
            pos += length;
        }
        outPos_ = pos;
        return result;
    }

    uint8_t* out_;
    uint32_t outPos_ = 0;
    uint32_t limit_;
    const uint8_t* in_;
    std::size_t inLen_;
    std::size_t inPos_ = 2; // the zlib header is not checked
    uint64_t bits_ = 0;
    uint32_t count_ = 0;
    uint32_t phantom_ = 0;
    bool deflate64_;
    bool overcopy_;
    bool inBlock_ = false;
    bool final_ = false;
    const HuffmanTable* lit_ = nullptr;
    const HuffmanTable* dist_ = nullptr;
    HuffmanTable literal_, distance_, literalFixed_, distanceFixed_;
};

} // namespace

bool InflateZlib(std::span<uint8_t> Output, std::span<const uint8_t> Input, int32_t ExpectedSize,
                 bool Deflate64) {
    if (ExpectedSize < 0)
        ExpectedSize = 0;
    uint32_t limit = static_cast<uint32_t>(ExpectedSize);
    if (limit > Output.size())
        limit = static_cast<uint32_t>(Output.size());
    if (Input.size() < 2)
        return false;
    try {
        Decoder d(Output.data(), limit, Input, Deflate64, false);
        return d.Decode(UINT32_MAX) == Decoder::Step::Done;
    } catch (const std::exception&) {
        return false;
    }
}

// The window: MaxDistance bytes of history, then the piece being decoded,
// then room for the block or match that passes the pause position, then the
// slack of the match copies.
class InflateReader::Impl {
public:
    Impl(std::span<const uint8_t> input, uint64_t expected, bool deflate64)
        : left_(expected), buffer_(std::make_unique_for_overwrite<uint8_t[]>(Size + Decoder::CopySlack)),
          decoder_(buffer_.get(), static_cast<uint32_t>(std::min<uint64_t>(expected, UINT32_MAX)), input,
                   deflate64, true),
          failed_(input.size() < 2) {}

    Status Read(uint8_t* out, std::size_t n) {
        while (n > 0) {
            if (failed_)
                return Status::Error;
            if (read_ == decoder_.Position()) {
                if (done_) {
                    std::memset(out, 0, n);
                    return Status::End;
                }
                Decode();
                continue;
            }
            const std::size_t take = std::min<std::size_t>(n, decoder_.Position() - read_);
            std::memcpy(out, buffer_.get() + read_, take);
            out += take;
            n -= take;
            read_ += static_cast<uint32_t>(take);
            left_ -= std::min<uint64_t>(left_, take);
        }
        // With the whole output read, the stream is decoded to its end, so
        // that what a whole decode refuses is refused here too.
        if (left_ == 0 && !done_ && !failed_)
            Decode();
        return failed_ ? Status::Error : Status::Ok;
    }

private:
    static constexpr uint32_t Piece = 256 * 1024;
    // History, the piece, and what passes the pause position: a block or
    // match after up to two literals.
    static constexpr uint32_t Size = Decoder::MaxDistance + Piece + Decoder::MaxItem + 8;

    void Decode() {
        if (decoder_.Position() > Decoder::MaxDistance + Piece / 2)
            read_ -= decoder_.Slide(Decoder::MaxDistance);
        const Decoder::Step step = decoder_.Decode(Decoder::MaxDistance + Piece);
        failed_ = step == Decoder::Step::Failed;
        done_ = step == Decoder::Step::Done;
    }

    uint64_t left_; // bytes of the expected output not read yet
    std::unique_ptr<uint8_t[]> buffer_;
    Decoder decoder_;
    uint32_t read_ = 0;
    bool failed_;
    bool done_ = false;
};

InflateReader::InflateReader(std::span<const uint8_t> Input, uint64_t ExpectedSize, bool Deflate64)
    : impl_(std::make_unique<Impl>(Input, ExpectedSize, Deflate64)) {}

InflateReader::~InflateReader() = default;

InflateReader::Status InflateReader::Read(uint8_t* out, std::size_t n) {
    return impl_->Read(out, n);
}

} // namespace pixmora::codecs
