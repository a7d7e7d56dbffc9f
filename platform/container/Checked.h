// The picture loader's binding of the bounded byte reader and the checked
// size arithmetic of platform/base (ByteReader.h).
//
// Every reader of a picture file reads through base::ByteReader and combines
// sizes with base::CheckedAdd / CheckedMul; here they raise the loader's error
// (481 "Invalid picture") instead of base::RefusedInput. The error carries the
// reason the reader refused (InvalidPicture::Reason), so a malformed file ends
// in that error - never in a read outside the buffer or an allocation sized
// by a wrapped-around number - and a test or log can tell why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/ByteReader.h"
#include "platform/base/ErrorInfo.h"

namespace container {

inline constexpr int32_t ErrInvalidPicture = 481;

// ErrorInfo(481, "Invalid picture") with the reason of the refusal.
class InvalidPicture : public base::ErrorInfo {
public:
    explicit InvalidPicture(base::Refusal reason);
    base::Refusal Reason() const noexcept { return reason_; }

private:
    base::Refusal reason_;
};

// Throws InvalidPicture(reason).
[[noreturn]] void ThrowInvalidPicture(base::Refusal reason = base::Refusal::Malformed);

// Refuses unless condition holds.
inline void Require(bool condition, base::Refusal reason = base::Refusal::Malformed) {
    base::RefuseUnless(condition, reason, ThrowInvalidPicture);
}

inline std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    return base::CheckedAdd(a, b, ThrowInvalidPicture);
}

inline std::size_t CheckedMul(std::size_t a, std::size_t b) {
    return base::CheckedMul(a, b, ThrowInvalidPicture);
}

// A base::ByteReader whose refusals raise the loader's error.
class ByteReader : public base::ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, std::size_t position = 0)
        : base::ByteReader(bytes, position, ThrowInvalidPicture) {}
};

} // namespace container
