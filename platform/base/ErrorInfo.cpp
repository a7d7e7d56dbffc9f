/*
 * Fills the exception so that what() yields the description as UTF-8, converted before the text
 * moves into its member.
 */
#include "platform/base/ErrorInfo.h"

#include "platform/base/Text.h"

namespace base {

ErrorInfo::ErrorInfo(int32_t number, std::u16string description, std::u16string source)
    : std::runtime_error(Utf16ToUtf8(description)), number_(number), description_(std::move(description)),
      source_(std::move(source)) {}

} // namespace base
