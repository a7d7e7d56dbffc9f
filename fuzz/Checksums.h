// Stored checksums made right again, so that a mutation of a size or a header
// reaches the reader behind the checksum instead of ending at it: libpng
// refuses a chunk whose CRC is stale, and the archive reader a member whose
// CRC-32 is. The targets that take such data run each input as it is (the
// checksum checks) and, when the checksums were stale, once more with them
// recomputed (what lies behind them); zlib streams get their header and
// Adler-32 made right the same way. Both runs happen in the fuzz build and
// in the replay tests alike, so that a saved input replays as it was found.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace fuzzsupport {

namespace detail {

inline uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
inline void PutBe32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}
inline void PutLe32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Decodes the raw deflate stream `data` with zlib, handing each piece of what
// it gives to `piece`, up to `limit` bytes of it; `taken` is the number of
// the stream's bytes it took. False when it does not decode to its end
// within the limit.
template <typename Piece>
inline bool Inflated(const uint8_t* data, std::size_t size, std::size_t limit, Piece piece, std::size_t& taken) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(size, UINT32_MAX));
    uint8_t out[16384];
    std::size_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK && produced <= limit) {
        z.next_out = out;
        z.avail_out = sizeof out;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = sizeof out - z.avail_out;
        piece(out, got);
        produced += got;
        if (rc == Z_OK && got == 0 && z.avail_in == 0)
            break;
    }
    taken = static_cast<std::size_t>(z.total_in);
    inflateEnd(&z);
    return rc == Z_STREAM_END && produced <= limit;
}

// The CRC-32 of what a raw deflate stream gives, up to `limit` bytes of it;
// false when it does not decode to its end within them.
inline bool InflatedCrc(const uint8_t* data, std::size_t size, std::size_t limit, uint32_t& crc) {
    uLong value = crc32(0, nullptr, 0);
    std::size_t taken = 0;
    const bool ok = Inflated(
        data, size, limit, [&](const uint8_t* p, std::size_t n) { value = crc32(value, p, static_cast<uInt>(n)); },
        taken);
    crc = static_cast<uint32_t>(value);
    return ok;
}

// The zlib stream in `b` (from its header on) made right in place: a header
// of method 8 with a window zlib takes, no preset dictionary and its check
// bits; and, when its deflate data decodes within `limit` bytes and the four
// bytes after them lie in `b` (or `grow` lets `b` grow by them), the
// Adler-32 of what they give.
inline void FixZlib(std::vector<uint8_t>& b, std::size_t limit, bool grow) {
    if (b.size() < 2)
        return;
    b[0] = static_cast<uint8_t>((std::min(b[0] >> 4, 7) << 4) | 8);
    b[1] = static_cast<uint8_t>(b[1] & 0xC0);
    b[1] = static_cast<uint8_t>(b[1] + (31 - (b[0] * 256 + b[1]) % 31) % 31);
    uLong adler = adler32(0, nullptr, 0);
    std::size_t taken = 0;
    if (!Inflated(
            b.data() + 2, b.size() - 2, limit,
            [&](const uint8_t* p, std::size_t n) { adler = adler32(adler, p, static_cast<uInt>(n)); }, taken))
        return;
    const std::size_t end = 2 + taken;
    if (end + 4 > b.size()) {
        if (!grow)
            return;
        b.resize(end + 4);
    }
    PutBe32(b, end, static_cast<uint32_t>(adler));
}

// The image data of the PNG whose chunks start at `chunk` made a right zlib
// stream: the data of its IDAT chunks in a row, taken as one stream, keeps
// its length.
inline void FixPngImageData(std::vector<uint8_t>& out, std::size_t chunk, std::size_t limit) {
    std::vector<std::pair<std::size_t, std::size_t>> pieces; // data offset and length of each IDAT
    for (; chunk + 12 <= out.size(); chunk += 12 + Be32(out, chunk)) {
        const uint32_t length = Be32(out, chunk);
        if (length > out.size() - chunk - 12)
            break;
        const bool idat = std::memcmp(out.data() + chunk + 4, "IDAT", 4) == 0;
        if (!idat && !pieces.empty())
            break;
        if (idat)
            pieces.emplace_back(chunk + 8, length);
        if (std::memcmp(out.data() + chunk + 4, "IEND", 4) == 0)
            break;
    }
    std::vector<uint8_t> stream;
    for (const auto& [at, length] : pieces)
        stream.insert(stream.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                      out.begin() + static_cast<std::ptrdiff_t>(at + length));
    FixZlib(stream, limit, false);
    std::size_t from = 0;
    for (const auto& [at, length] : pieces) {
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(from), length,
                    out.begin() + static_cast<std::ptrdiff_t>(at));
        from += length;
    }
}

} // namespace detail

// The zlib stream `bytes` with its header and its Adler-32 made right (the
// checksum put after the deflate data, which it may lengthen by up to four
// bytes); deflate data that does not decode within `limit` bytes keeps its
// checksum.
inline std::vector<uint8_t> WithZlibChecksums(std::span<const uint8_t> bytes,
                                              std::size_t limit = std::size_t{16} << 20) {
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    detail::FixZlib(out, limit, true);
    return out;
}

// The bytes with the chunk CRCs of every PNG in them made right: from each
// PNG signature (a whole file, an icon's entry or a picture inside other
// data) the chunks are walked up to IEND or to the first that does not lie
// whole in the bytes. The zlib stream of its image data is made right first
// (header and Adler-32, as WithZlibChecksums, its length kept).
inline std::vector<uint8_t> WithPngChecksums(std::span<const uint8_t> bytes) {
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    auto at = out.begin();
    while ((at = std::search(at, out.end(), std::begin(Signature), std::end(Signature))) != out.end()) {
        std::size_t chunk = static_cast<std::size_t>(at - out.begin()) + 8;
        detail::FixPngImageData(out, chunk, std::size_t{16} << 20);
        while (chunk + 12 <= out.size()) {
            const uint32_t length = detail::Be32(out, chunk);
            if (length > out.size() - chunk - 12)
                break;
            detail::PutBe32(out, chunk + 8 + length,
                            static_cast<uint32_t>(crc32(0, out.data() + chunk + 4, length + 4)));
            if (std::memcmp(out.data() + chunk + 4, "IEND", 4) == 0)
                break;
            chunk += 12 + length;
        }
        at += 8;
    }
    return out;
}

// The bytes with the CRC-32 of every ZIP member made right, in its central
// directory entry and its local header: stored members and deflated ones
// that decode (up to 16 MiB, beyond which the reader's limits refuse them
// anyway); other members keep what they have.
inline std::vector<uint8_t> WithZipChecksums(std::span<const uint8_t> bytes) {
    constexpr std::size_t Limit = std::size_t{16} << 20;
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    for (std::size_t c = 0; c + 46 <= out.size(); ++c) {
        if (detail::Le(out, c, 4) != 0x02014B50u)
            continue;
        const uint32_t method = detail::Le(out, c + 10, 2);
        const std::size_t packed = detail::Le(out, c + 20, 4);
        const std::size_t local = detail::Le(out, c + 42, 4);
        if (local > out.size() || out.size() - local < 30 || detail::Le(out, local, 4) != 0x04034B50u)
            continue;
        const std::size_t data = local + 30 + detail::Le(out, local + 26, 2) + detail::Le(out, local + 28, 2);
        if (data > out.size() || packed > out.size() - data)
            continue;
        uint32_t crc = 0;
        if (method == 0)
            crc = static_cast<uint32_t>(crc32(0, out.data() + data, static_cast<uInt>(packed)));
        else if (method != 8 || !detail::InflatedCrc(out.data() + data, packed, Limit, crc))
            continue;
        detail::PutLe32(out, c + 16, crc);
        detail::PutLe32(out, local + 14, crc);
    }
    return out;
}

// Runs `run` on the bytes and, when `fix` changes them, on what it gives.
template <typename Fix, typename Run>
void AsGivenAndFixed(std::span<const uint8_t> bytes, Fix fix, Run run) {
    run(bytes);
    const std::vector<uint8_t> fixed = fix(bytes);
    if (!std::equal(fixed.begin(), fixed.end(), bytes.begin(), bytes.end()))
        run(std::span<const uint8_t>(fixed));
}

} // namespace fuzzsupport
