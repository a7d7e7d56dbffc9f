// UTF-16 text, the system's text in memory, and its conversions.
//
// Lengths and positions count UTF-16 units. UTF-8 is the encoding at the
// edges (file names, fonts, the desktop); GBK (code page 936) is the "ANSI code
// page" of files and structures that store byte text. Invalid input converts to
// U+FFFD (or '?' towards GBK), never a failure.
//
// Sections: conversions; code points and surrogate pairs; Win32-shaped
// conversion calls; case and comparison; trimming, splitting and searching;
// pattern matching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// --- conversions -----------------------------------------------------------
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view text);
// Bytes the text takes in GBK (a character outside GBK counts as one '?').
std::size_t GbkByteCount(std::u16string_view text);
// True when some character of the text takes two bytes in GBK.
bool HasDoubleByteChars(std::u16string_view text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// Short form for literals and numbers in code that builds text.
inline std::u16string U16(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

// --- code points and surrogate pairs ----------------------------------------
// A character outside the BMP takes two units: a high surrogate, then a low
// one. A surrogate without its partner counts as a character of its own (one
// unit); none of these steps ever lands between the two units of a pair.
constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
// The code point of a high and a low surrogate.
constexpr char32_t JoinSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}
// The two units of a code point above U+FFFF (up to U+10FFFF).
struct SurrogatePair {
    char16_t high;
    char16_t low;
};
constexpr SurrogatePair SplitSurrogates(char32_t cp) {
    const char32_t v = cp - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}
// The code point at `i` (i < size), moving `i` past it; an unpaired surrogate
// comes back as itself.
char32_t ReadCodePoint(std::u16string_view text, std::size_t& i);
// The start of the character after the one at `i` (the size at the end).
std::size_t NextCodePoint(std::u16string_view text, std::size_t i);
// The start of the character before `i` (0 at the start).
std::size_t PrevCodePoint(std::u16string_view text, std::size_t i);
// `i` moved back to a character boundary: off the low unit of a pair (the
// size when `i` is past the end). Cutting a text at CodePointStart(text, n)
// keeps at most n units and never half of a pair.
std::size_t CodePointStart(std::u16string_view text, std::size_t i);

// --- Win32-shaped conversion calls ------------------------------------------
inline constexpr uint32_t CP_ACP = 0; // the ANSI code page: GBK
inline constexpr uint32_t CP_GBK = 936;
inline constexpr uint32_t CP_UTF8 = 65001;
// Converts with the byte and unit counts of the platform: a zero output size
// asks for the size needed; the result is the count written, 0 when the output
// is too small or the code page is unknown.
int MultiByteToWideChar(uint32_t codePage, const char* bytes, int byteCount, char16_t* out, int outUnits);
int WideCharToMultiByte(uint32_t codePage, const char16_t* text, int unitCount, char* out, int outBytes);

// --- case and comparison ----------------------------------------------------
// Case mapping of the invariant culture: independent of the process locale.
std::u16string UCase(std::u16string_view text);
std::u16string LCase(std::u16string_view text);
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);
// <0, 0, >0 ignoring case.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Whether two texts hold the same units, compared as bytes in one call (the
// text's own == goes unit by unit): for texts as long as whole blocks copied.
inline bool SameUnits(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// --- trimming, splitting and searching ---------------------------------------
// Trim removes spaces only, as the text functions of the system do.
std::u16string Trim(std::u16string_view text);
std::u16string LTrim(std::u16string_view text);
std::u16string RTrim(std::u16string_view text);
// Split keeps empty pieces; an empty text gives one empty piece.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separator);
// Split at CR LF, lone CR or lone LF.
std::vector<std::u16string> SplitLines(std::u16string_view text);
std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view separator);
// 1-based position of `what` at or after `start` (1-based), 0 when absent.
std::size_t InStr(std::size_t start, std::u16string_view text, std::u16string_view what,
                  bool ignoreCase = false);
std::u16string Replace(std::u16string_view text, std::u16string_view what, std::u16string_view with);
// 1-based substring; a start past the end gives "".
std::u16string Mid(std::u16string_view text, std::size_t start, std::size_t length = std::u16string::npos);
std::u16string Left(std::u16string_view text, std::size_t length);
std::u16string Right(std::u16string_view text, std::size_t length);
std::u16string StrReverse(std::u16string_view text);

// --- pattern matching --------------------------------------------------------
// `Like` with '*', '?', '#', "[list]" and "[!list]" (ranges a-z), ignoring
// case. It never fails: a malformed bracket is matched literally.
bool Like(std::u16string_view text, std::u16string_view pattern);

} // namespace base
