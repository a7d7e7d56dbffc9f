// The own inflate decoder against zlib's output, and its failures on corrupt
// or short streams.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "imaging/codecs/Inflate.h"
#include "imaging/codecs/cPNGparser.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Deflate(const Bytes& data, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Text-like data with repeats, so that every kind of block has matches.
Bytes SampleData(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    const std::string words[] = {"rail ",   "sleeper ", "ballast ", "price ",
                                 "adjust ", "steel ",   "\n",       "0.125 "};
    Bytes out;
    while (out.size() < n) {
        const std::string& w = words[rng() % 8];
        out.insert(out.end(), w.begin(), w.end());
        if (rng() % 7 == 0)
            out.push_back(static_cast<uint8_t>(rng()));
    }
    out.resize(n);
    return out;
}

// Block type of the first block (bits 1-2 after the two header bytes).
int FirstBlockType(const Bytes& z) {
    return (z[2] >> 1) & 3;
}

bool Inflate(Bytes& out, const Bytes& in, int32_t expected) {
    out.assign(static_cast<std::size_t>(expected), 0);
    return pixmora::codecs::InflateZlib(out, in, expected, false);
}

struct Case {
    const char* Name;
    std::size_t Size;
    int Level;
    int Strategy;
    int BlockType;
};

class InflateAgainstZlib : public ::testing::TestWithParam<Case> {};

TEST_P(InflateAgainstZlib, DecodesExactly) {
    const Case& c = GetParam();
    const Bytes data = SampleData(c.Size, 7);
    const Bytes z = Deflate(data, c.Level, c.Strategy);
    ASSERT_EQ(FirstBlockType(z), c.BlockType);
    Bytes out;
    ASSERT_TRUE(Inflate(out, z, static_cast<int32_t>(data.size())));
    EXPECT_EQ(out, data);
}

INSTANTIATE_TEST_SUITE_P(Blocks, InflateAgainstZlib,
                         ::testing::Values(Case{"Stored", 5, 0, Z_DEFAULT_STRATEGY, 0},
                                           Case{"StoredMany", 200000, 0, Z_DEFAULT_STRATEGY, 0},
                                           Case{"Fixed", 300, 1, Z_FIXED, 1},
                                           Case{"FixedMany", 300000, 6, Z_FIXED, 1},
                                           Case{"Dynamic", 50000, 9, Z_DEFAULT_STRATEGY, 2},
                                           Case{"DynamicHuffmanOnly", 50000, 6, Z_HUFFMAN_ONLY, 2},
                                           Case{"DynamicRle", 50000, 6, Z_RLE, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Inflate, RandomBytesAtEveryLevel) {
    std::mt19937 rng(11);
    for (int level = 0; level <= 9; ++level) {
        Bytes data(20000 + level * 999);
        for (auto& b : data)
            b = static_cast<uint8_t>(rng() % (level + 2)); // small alphabets give long matches
        const Bytes z = Deflate(data, level, Z_DEFAULT_STRATEGY);
        Bytes out;
        ASSERT_TRUE(Inflate(out, z, static_cast<int32_t>(data.size()))) << "level " << level;
        EXPECT_EQ(out, data) << "level " << level;
    }
}

TEST(Inflate, ReaderMemberGrowsTheOutput) {
    const Bytes data = SampleData(777, 2);
    Bytes out(10, 0);
    ASSERT_TRUE(pixmora::cPNGparser().Inflate(out, Deflate(data, 9, Z_DEFAULT_STRATEGY), 777, false));
    EXPECT_EQ(out, data);
}

TEST(Inflate, SmallerExpectedSizeGivesExactlyThatMuch) {
    const Bytes data = SampleData(10000, 3);
    for (int level : {0, 1, 9}) {
        const Bytes z = Deflate(data, level, Z_DEFAULT_STRATEGY);
        Bytes out(6000, 0xEE);
        const bool ok = pixmora::codecs::InflateZlib(out, z, 4321, false);
        if (level == 0) { // a stored block longer than the output fails instead
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok) << level;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 4321, data.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + 4321, out.end(), [](uint8_t b) { return b == 0xEE; }));
    }
}

TEST(Inflate, StoredBlockLongerThanOutputFails) {
    const Bytes z = Deflate(SampleData(100, 1), 0, Z_DEFAULT_STRATEGY);
    Bytes out;
    EXPECT_FALSE(Inflate(out, z, 99));
}

TEST(Inflate, TruncatedStreamFailsAtEveryCut) {
    for (int level : {0, 1, 9}) {
        const Bytes data = SampleData(3000, 5);
        const Bytes z = Deflate(data, level, Z_DEFAULT_STRATEGY);
        // Without the Adler-32 trailer the stream is complete. A shorter cut
        // leaves the decoder short of bits and fails, unless the output was
        // already full before the missing bits were needed.
        int failures = 0;
        for (std::size_t cut = 0; cut + 4 < z.size(); ++cut) {
            const Bytes part(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(cut));
            Bytes out;
            if (Inflate(out, part, static_cast<int32_t>(data.size())))
                EXPECT_EQ(out, data) << "level " << level << " cut " << cut;
            else
                ++failures;
        }
        EXPECT_GE(failures, static_cast<int>(z.size()) - 6) << level;
        const Bytes noTrailer(z.begin(), z.end() - 4);
        Bytes out;
        EXPECT_TRUE(Inflate(out, noTrailer, static_cast<int32_t>(data.size())));
        EXPECT_EQ(out, data);
    }
}

TEST(Inflate, CorruptAdlerGoesUnnoticed) {
    const Bytes data = SampleData(1000, 9);
    Bytes z = Deflate(data, 6, Z_DEFAULT_STRATEGY);
    z.back() ^= 0xFF;
    Bytes out;
    ASSERT_TRUE(Inflate(out, z, 1000));
    EXPECT_EQ(out, data);
}

// Writes bits least significant first, Huffman codes most significant first.
struct BitWriter {
    // The zlib header (deflate, 32K window). Copied from an array: g++ 12 at -O2
    // takes a braced list here for memory it may read uninitialised.
    static constexpr uint8_t kHeader[] = {0x78, 0x01};
    Bytes Data = Bytes(std::begin(kHeader), std::end(kHeader));
    int Used = 8;
    void Bits(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            if (Used == 8) {
                Data.push_back(0);
                Used = 0;
            }
            Data.back() |= static_cast<uint8_t>(((v >> i) & 1) << Used++);
        }
    }
    void Code(uint32_t code, int n) {
        for (int i = n - 1; i >= 0; --i)
            Bits((code >> i) & 1, 1);
    }
    Bytes Finish() {
        Bytes d = Data;
        d.insert(d.end(), {0, 0, 0, 0});
        return d;
    }
};

TEST(Inflate, DistanceBeforeTheFirstByteFails) {
    // Fixed block: literal 'A', then length 3 at distance 2 (one byte too far back).
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    w.Code(0x30 + 'A', 8);
    w.Code(1, 7); // length symbol 257: 3
    w.Code(1, 5); // distance symbol 1: 2
    w.Code(0, 7); // end of block
    Bytes out;
    EXPECT_FALSE(Inflate(out, w.Finish(), 16));

    BitWriter ok; // the same with distance 1 repeats the byte
    ok.Bits(1, 1);
    ok.Bits(1, 2);
    ok.Code(0x30 + 'A', 8);
    ok.Code(1, 7);
    ok.Code(0, 5);
    ok.Code(0, 7);
    ASSERT_TRUE(Inflate(out, ok.Finish(), 4));
    EXPECT_EQ(out, (Bytes{'A', 'A', 'A', 'A'}));
}

TEST(Inflate, StoredBlockWithWrongNlenFails) {
    Bytes z = Deflate(Bytes{1, 2, 3, 4, 5}, 0, Z_DEFAULT_STRATEGY);
    Bytes out;
    ASSERT_TRUE(Inflate(out, z, 5));
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5}));
    z[5] ^= 0x01; // first NLEN byte
    EXPECT_FALSE(Inflate(out, z, 5));
}

TEST(Inflate, ReservedBlockTypeFails) {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(3, 2);
    Bytes out;
    EXPECT_FALSE(Inflate(out, w.Finish(), 4));
}

TEST(Inflate, DynamicBlockWithIncompleteDistanceCodeFails) {
    // HLIT 257, HDIST 1, HCLEN 18 code-length codes; literal 'A' and 256 get
    // length 1, the only distance code length 1 (an incomplete code).
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(0, 5);
    w.Bits(0, 5);
    w.Bits(14, 4);
    // Code-length code over {0, 1, 18}: lengths 2, 2, 1 -> 18:'0', 0:'10', 1:'11'.
    const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int sym : order)
        w.Bits(sym == 18 ? 1 : (sym == 0 || sym == 1) ? 2 : 0, 3);
    auto zeros = [&](int n) {
        while (n > 0) {
            const int k = std::min(n, 138);
            if (k < 11) {
                for (int i = 0; i < k; ++i)
                    w.Code(2, 2);
            } else {
                w.Code(0, 1);
                w.Bits(static_cast<uint32_t>(k - 11), 7);
            }
            n -= k;
        }
    };
    zeros('A');
    w.Code(3, 2); // 'A': 1
    zeros(255 - 'A');
    w.Code(3, 2); // 256: 1
    w.Code(3, 2); // distance 0: 1
    w.Code(0, 1); // 'A'
    w.Code(1, 1); // end of block
    Bytes out;
    EXPECT_FALSE(Inflate(out, w.Finish(), 4));
}

// ------------------------------------------------------------ piece by piece

// Reads `expected` bytes from a reader in pieces of random sizes; false when
// a read reports an error.
bool ReadInPieces(const Bytes& z, std::size_t expected, Bytes& out, unsigned seed) {
    pixmora::codecs::InflateReader reader(z, expected, false);
    std::mt19937 rng(seed);
    out.assign(expected, 0xEE);
    for (std::size_t at = 0; at < expected;) {
        const std::size_t n = std::min<std::size_t>(expected - at, 1 + rng() % 90000);
        if (reader.Read(out.data() + at, n) == pixmora::codecs::InflateReader::Status::Error)
            return false;
        at += n;
    }
    return true;
}

TEST(InflateReader, PiecesGiveWhatAWholeDecodeGives) {
    // Megabytes of output: the window slides many times, with matches
    // reaching back across each slide.
    const Bytes data = SampleData(3u << 20, 13);
    for (auto [level, strategy] : {std::pair{0, Z_DEFAULT_STRATEGY}, std::pair{1, Z_DEFAULT_STRATEGY},
                                   std::pair{9, Z_DEFAULT_STRATEGY}, std::pair{6, Z_RLE}}) {
        const Bytes z = Deflate(data, level, strategy);
        Bytes out;
        ASSERT_TRUE(ReadInPieces(z, data.size(), out, static_cast<unsigned>(level))) << "level " << level;
        EXPECT_TRUE(out == data) << "level " << level;
    }
}

TEST(InflateReader, OutputEndsWithZerosOrAtTheExpectedSize) {
    const Bytes data = SampleData(400000, 4);
    const Bytes z = Deflate(data, 6, Z_DEFAULT_STRATEGY);
    // More expected than the stream holds: the rest reads as zeros.
    pixmora::codecs::InflateReader longer(z, data.size() + 1000, false);
    Bytes out(data.size() + 1000, 0xEE);
    EXPECT_EQ(longer.Read(out.data(), out.size()), pixmora::codecs::InflateReader::Status::End);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(data.size()), out.end(),
                            [](uint8_t b) { return b == 0; }));
    // Less expected: exactly that much, and zeros after it.
    pixmora::codecs::InflateReader shorter(z, 300001, false);
    Bytes part(300010, 0xEE);
    EXPECT_NE(shorter.Read(part.data(), part.size()), pixmora::codecs::InflateReader::Status::Error);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 300001, part.begin()));
    EXPECT_TRUE(std::all_of(part.begin() + 300001, part.end(), [](uint8_t b) { return b == 0; }));
}

TEST(InflateReader, FailsWhereAWholeDecodeFails) {
    const Bytes data = SampleData(1u << 20, 8);
    for (int level : {0, 6}) {
        const Bytes z = Deflate(data, level, Z_DEFAULT_STRATEGY);
        for (std::size_t cut : {std::size_t{1}, z.size() / 10, z.size() / 2, z.size() - 9, z.size() - 4}) {
            const Bytes part(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(cut));
            Bytes whole(data.size(), 0);
            const bool wholeOk =
                pixmora::codecs::InflateZlib(whole, part, static_cast<int32_t>(data.size()), false);
            Bytes pieces;
            EXPECT_EQ(ReadInPieces(part, data.size(), pieces, 5), wholeOk)
                << "level " << level << " cut " << cut;
            if (wholeOk) {
                EXPECT_TRUE(pieces == whole) << "level " << level << " cut " << cut;
            }
        }
    }
}

} // namespace
