// Bounds- and overflow-checked reading of outside bytes.
//
// Every reader of a picture file goes through these helpers: sizes and counts
// are combined with CheckedAdd / CheckedMul, which refuse an overflow, and
// bytes are taken through a ByteReader, which refuses to read past its span.
// A refusal throws the loader's error (481 "Invalid picture"), so a malformed
// file ends in that error and never in a read outside the buffer or an
// allocation sized by a wrapped-around number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace container {

inline constexpr int32_t ErrInvalidPicture = 481;

// Throws base::ErrorInfo(481, "Invalid picture").
[[noreturn]] void ThrowInvalidPicture();

inline std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    std::size_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        ThrowInvalidPicture();
    }
    return r;
}

inline std::size_t CheckedMul(std::size_t a, std::size_t b) {
    std::size_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        ThrowInvalidPicture();
    }
    return r;
}

// Refuses unless condition holds.
inline void Require(bool condition) {
    if (!condition) {
        ThrowInvalidPicture();
    }
}

// Little-endian reads from a span, each checked against its end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), pos_(position) {
        Require(position <= bytes.size());
    }

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::span<const uint8_t> Bytes() const { return bytes_; }

    void Seek(std::size_t position) {
        Require(position <= bytes_.size());
        pos_ = position;
    }
    void Skip(std::size_t count) {
        Require(count <= Remaining());
        pos_ += count;
    }
    uint8_t U8() {
        Require(Remaining() >= 1);
        return bytes_[pos_++];
    }
    uint16_t U16() {
        Require(Remaining() >= 2);
        uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        Require(Remaining() >= 4);
        uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 8) |
                     (static_cast<uint32_t>(bytes_[pos_ + 2]) << 16) |
                     (static_cast<uint32_t>(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // The next `count` bytes, consumed.
    std::span<const uint8_t> Take(std::size_t count) {
        Require(count <= Remaining());
        std::span<const uint8_t> s = bytes_.subspan(pos_, count);
        pos_ += count;
        return s;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

} // namespace container
