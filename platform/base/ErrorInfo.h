// The one exception type for the numbered errors of the system.
//
// An error carries the number, description and source that the error box of a
// command procedure shows ("代码：", "描述：", "模块："). Layers throw it; command
// procedures catch it at their own boundary.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace base {

class ErrorInfo : public std::runtime_error {
public:
    ErrorInfo(int32_t number, std::u16string description, std::u16string source = {});

    int32_t Number() const noexcept { return number_; }
    const std::u16string& Description() const noexcept { return description_; }
    const std::u16string& Source() const noexcept { return source_; }

private:
    int32_t number_;
    std::u16string description_;
    std::u16string source_;
};

// Numbers that several layers raise.
namespace Err {
inline constexpr int32_t InvalidProcedureCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t FileAlreadyExists = 58;
inline constexpr int32_t DiskFull = 61;
inline constexpr int32_t InputPastEndOfFile = 62;
inline constexpr int32_t PermissionDenied = 70;
inline constexpr int32_t PathFileAccessError = 75;
inline constexpr int32_t PathNotFound = 76;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t KeyAlreadyAssociated = 457;
inline constexpr int32_t PrinterError = 482;
inline constexpr int32_t ObjectErrorBase = static_cast<int32_t>(0x80040000u);
} // namespace Err

} // namespace base
