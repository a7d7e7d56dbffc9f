// The form in which the text box and the label keep their text in a property
// bag ("Text", "Caption"): the text's UTF-8 bytes, each byte held as one
// UTF-16 unit of the same value (0 to 255), so that any text comes back
// unchanged whatever the code page.
#pragma once

#include <string>
#include <string_view>

namespace lintavo {

// An empty text gives an empty string.
std::u16string StrToUtf8(std::u16string_view text);
// The text back; empty for an empty string and for one that holds a unit
// above 255 (no byte string). Bytes that are no UTF-8 become U+FFFD.
std::u16string Utf8ToStr(std::u16string_view stored);

} // namespace lintavo
