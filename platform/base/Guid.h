// New keys: a random 128-bit identifier (version 4) written as 32 upper-case
// hexadecimal digits, the first three fields in little-endian storage order.
#pragma once

#include <string>

namespace base {

// Empty text when no random bytes can be had.
std::u16string NewGuidKey();

} // namespace base
