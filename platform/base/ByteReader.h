// Reading outside bytes within their bounds, and size arithmetic that cannot
// wrap.
//
// Every reader of a file or stream that comes from outside the program takes
// its bytes through a ByteReader: little- and big-endian fields, spans and
// skips, each checked against the end of the data. Sizes and counts taken from
// such data are combined with CheckedAdd / CheckedMul before anything is
// allocated. A check that fails refuses the input with a reason (`Refusal`):
// by default it throws RefusedInput, and a caller that owes its own callers
// another error (the picture loader's "Invalid picture", say) passes a
// refusing function of its own that throws that error instead.
//
// `Refusal` is the one list of reasons a reader gives for not taking its
// input; readers keep it beside their boolean or error result so that tests
// and logs can tell a truncated file from one that is too large.
//
// DeflateLimit gives the most bytes a deflate stream of a given length can
// produce, so that a reader can refuse a declared size the compressed data
// cannot reach before it allocates for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string_view>

namespace base {

// Why a reader did not take its input.
enum class Refusal : uint8_t {
    None = 0,      // taken
    NotThisFormat, // the leading bytes are not this reader's format
    Truncated,     // the data ends before what it declares
    TooLarge,      // a size or count beyond the limits, or beyond what the data can hold
    BadChecksum,   // a stored checksum does not match
    Unsupported,   // a valid feature or variant this reader does not decode
    Malformed,     // values that contradict each other or the format
    OutOfMemory,   // the memory for the result could not be had
};

// "Truncated", "TooLarge" ... for logs and test names.
std::string_view RefusalName(Refusal reason);

// The error a ByteReader and the checked arithmetic throw by default.
class RefusedInput : public std::runtime_error {
public:
    explicit RefusedInput(Refusal reason);
    Refusal Reason() const noexcept { return reason_; }

private:
    Refusal reason_;
};

// Throws RefusedInput(reason).
[[noreturn]] void Refuse(Refusal reason);

// A function that raises the caller's error for a refusal; it must not return.
using Refuser = void (*)(Refusal);

namespace detail {
[[noreturn]] inline void RefuseWith(Refuser refuser, Refusal reason) {
    refuser(reason);
    std::abort(); // a refuser that returned: never read on
}
} // namespace detail

// Keeps the reason of a reader's latest refusal beside its boolean result; a
// reader class derives from it and answers RefusalReason().
class RefusalRecord {
public:
    // Why the latest call did not take its input (None when it did).
    Refusal RefusalReason() const { return refusal_; }

protected:
    void ClearRefusal() { refusal_ = Refusal::None; }
    // Records `reason` and gives `result` (false, or the reader's own answer).
    bool Refused(Refusal reason, bool result = false) {
        refusal_ = reason;
        return result;
    }

private:
    Refusal refusal_ = Refusal::None;
};

// Refuses with `reason` unless `condition` holds.
inline void RefuseUnless(bool condition, Refusal reason = Refusal::Malformed, Refuser refuser = Refuse) {
    if (!condition) {
        detail::RefuseWith(refuser, reason);
    }
}

// a + b and a × b, refused as TooLarge when they do not fit.
inline std::size_t CheckedAdd(std::size_t a, std::size_t b, Refuser refuser = Refuse) {
    std::size_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        detail::RefuseWith(refuser, Refusal::TooLarge);
    }
    return r;
}

inline std::size_t CheckedMul(std::size_t a, std::size_t b, Refuser refuser = Refuse) {
    std::size_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        detail::RefuseWith(refuser, Refusal::TooLarge);
    }
    return r;
}

// The most bytes that `compressedBytes` of deflate data can inflate to: a
// block of length codes gives at most 258 bytes for each 2 bits (1032 to 1),
// plus the bytes of stored blocks, whatever the format around the stream.
inline uint64_t DeflateLimit(uint64_t compressedBytes) {
    constexpr uint64_t Ratio = 1032;
    constexpr uint64_t Slack = 1024; // block headers and the last partial byte
    if (compressedBytes > (UINT64_MAX - Slack) / Ratio) {
        return UINT64_MAX;
    }
    return compressedBytes * Ratio + Slack;
}

// Fields of a span of outside bytes, each read checked against its end; a
// read past the end refuses the input as Truncated.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, std::size_t position = 0, Refuser refuser = Refuse)
        : bytes_(bytes), pos_(position), refuser_(refuser) {
        Need(position <= bytes.size());
    }

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::span<const uint8_t> Bytes() const { return bytes_; }
    // True when `length` bytes from `offset` lie inside the data.
    bool Has(uint64_t offset, uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // The bytes from the current position to the end.
    std::span<const uint8_t> Rest() const { return bytes_.subspan(pos_); }

    void Seek(std::size_t position) {
        Need(position <= bytes_.size());
        pos_ = position;
    }
    void Skip(std::size_t count) {
        Need(count <= Remaining());
        pos_ += count;
    }
    uint8_t U8() {
        Need(Remaining() >= 1);
        return bytes_[pos_++];
    }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint16_t U16BE() { return static_cast<uint16_t>(Be(2)); }
    uint32_t U32BE() { return static_cast<uint32_t>(Be(4)); }
    // The next `count` bytes, consumed.
    std::span<const uint8_t> Take(std::size_t count) {
        Need(count <= Remaining());
        std::span<const uint8_t> s = bytes_.subspan(pos_, count);
        pos_ += count;
        return s;
    }
    // `length` bytes at `offset`, the position left as it is.
    std::span<const uint8_t> Span(uint64_t offset, uint64_t length) const {
        Need(Has(offset, length));
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    // Fields at an offset, the position left as it is.
    uint8_t U8At(uint64_t offset) const { return Span(offset, 1)[0]; }
    uint16_t U16At(uint64_t offset) const { return static_cast<uint16_t>(LeAt(Span(offset, 2))); }
    uint32_t U32At(uint64_t offset) const { return static_cast<uint32_t>(LeAt(Span(offset, 4))); }
    uint32_t U32BEAt(uint64_t offset) const { return static_cast<uint32_t>(BeAt(Span(offset, 4))); }

    // Refuses the input through the reader's refuser.
    [[noreturn]] void Fail(Refusal reason) const { detail::RefuseWith(refuser_, reason); }
    Refuser GetRefuser() const { return refuser_; }

private:
    void Need(bool ok) const {
        if (!ok) {
            Fail(Refusal::Truncated);
        }
    }
    static uint64_t LeAt(std::span<const uint8_t> s) {
        uint64_t v = 0;
        for (std::size_t i = s.size(); i-- > 0;) {
            v = (v << 8) | s[i];
        }
        return v;
    }
    static uint64_t BeAt(std::span<const uint8_t> s) {
        uint64_t v = 0;
        for (uint8_t b : s) {
            v = (v << 8) | b;
        }
        return v;
    }
    uint64_t Le(std::size_t n) { return LeAt(Take(n)); }
    uint64_t Be(std::size_t n) { return BeAt(Take(n)); }

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
    Refuser refuser_ = Refuse;
};

} // namespace base
