/*
 * Converts text between UTF-16, UTF-8 and GBK, and compares, trims, splits, searches and
 * pattern-matches UTF-16 text. UTF-8 is decoded and encoded by hand, while GBK goes through iconv
 * descriptors that are kept per thread and reset before each run. Both paths put a replacement
 * where input cannot be converted and carry on behind it. The two code-page calls wrap these
 * conversions and add output limits and the size query. Case-insensitive work rests on ToLower,
 * which maps one unit to one unit, so lengths and positions in mapped text match the original.
 */
#include "platform/base/Text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace base {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Code points from 0x10000 up need two units: U+1F600 becomes D83D DE00. The caller must pass a
// value of at most 0x10FFFF, which DecodeUtf8 has checked.
void AppendCodePoint(std::u16string& out, uint32_t cp) {
    if (cp >= 0x10000) {
        const SurrogatePair pair = SplitSurrogates(cp);
        out.push_back(pair.high);
        out.push_back(pair.low);
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Decodes one UTF-8 sequence at i; returns the code point or -1 (advancing one byte).
int32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len;
    uint32_t cp;
    uint32_t min;
    // The lead byte gives the length, the top bits of the value and the smallest value that needs
    // this length. E4 B8 AD starts with 4, grows to 0x138 and ends as 0x4E2D.
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte (80 to BF) or a lead from F8 up ends here.
        ++i;
        return -1;
    }
    // This test has to come before the loop below, which reads up to len - 1 bytes past i.
    if (i + len > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // An overlong form such as C0 80 decodes to 0, below its minimum of 0x80, and is refused.
    // Surrogates are refused too, as they are not characters of their own in UTF-8.
    if (cp < min || cp > 0x10FFFF || IsSurrogate(cp)) {
        ++i;
        return -1;
    }
    i += len;
    return static_cast<int32_t>(cp);
}

// One iconv descriptor per direction and thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t Get() const { return cd_; }
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

private:
    iconv_t cd_;
};

// A descriptor carries conversion state, so threads must not share one. It is opened at a thread's
// first use and closed when the thread ends. The explicit LE keeps iconv from writing or expecting
// a byte order mark.
Converter& ToGbk() {
    thread_local Converter c("CP936", "UTF-16LE");
    return c;
}

Converter& FromGbk() {
    thread_local Converter c("UTF-16LE", "CP936");
    return c;
}

// Runs iconv over the input; calls `bad` on an invalid or unmappable unit, which
// appends its replacement and returns how many input bytes to skip.
template <class Bad>
std::string RunIconv(Converter& conv, const char* in, std::size_t inLen, Bad bad) {
    std::string out;
    if (!conv.Ok()) {
        return out;
    }
    // The descriptor is reused between calls, so the state left by the previous text is cleared
    // first.
    iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* src = const_cast<char*>(in);
    std::size_t left = inLen;
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = iconv(conv.Get(), &src, &left, &dst, &room);
        // Bytes converted before an error are kept, so the append comes before the result is
        // examined and before `bad` adds its replacement.
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            // The buffer is full but the input is fine: the next round goes on from src with an
            // empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (truncated sequence at the end).
            std::size_t skip = std::min(left, bad(out, src, left));
            src += skip;
            left -= skip;
            iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // One reservation is enough: one to three bytes give one unit, four bytes give two, and a
    // refused byte gives one.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        int32_t cp = DecodeUtf8(utf8, i);
        if (cp < 0) {
            out.push_back(Replacement);
        } else {
            AppendCodePoint(out, static_cast<uint32_t>(cp));
        }
    }
    return out;
}

char32_t ReadCodePoint(std::u16string_view text, std::size_t& i) {
    const char16_t c = text[i++];
    // The bound is tested before text[i] is read, so a high surrogate at the very end comes back
    // alone.
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
        return JoinSurrogates(c, text[i++]);
    }
    return c;
}

std::size_t NextCodePoint(std::u16string_view text, std::size_t i) {
    if (i >= text.size()) {
        return text.size();
    }
    ReadCodePoint(text, i);
    return i;
}

std::size_t PrevCodePoint(std::u16string_view text, std::size_t i) {
    if (i == 0) {
        return 0;
    }
    i = std::min(i, text.size());
    // Both units are checked, so a low surrogate without its partner is stepped over as one unit.
    if (i >= 2 && IsLowSurrogate(text[i - 1]) && IsHighSurrogate(text[i - 2])) {
        return i - 2;
    }
    return i - 1;
}

std::size_t CodePointStart(std::u16string_view text, std::size_t i) {
    if (i >= text.size()) {
        return text.size();
    }
    // With 'a' followed by a pair, position 2 is the low unit and moves back to 1; positions 0 and
    // 1 stay.
    if (i > 0 && IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1])) {
        return i - 1;
    }
    return i;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // This is a lower bound, as a unit can take up to three bytes; the string grows when needed.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        uint32_t cp = ReadCodePoint(text, i);
        // ReadCodePoint has joined the complete pairs, so a surrogate seen here is unpaired. UTF-8
        // cannot hold one, and U+FFFD goes out as EF BF BD.
        if (IsSurrogate(cp)) {
            cp = Replacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Six bits go into each continuation byte, the highest first: U+1F600 becomes F0 9F 98
            // 80.
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (DecodeUtf8(bytes, i) < 0) {
            return false;
        }
    }
    return true;
}

// The units are written out low byte first to match the UTF-16LE descriptor whatever the byte
// order of the machine.
std::string Utf16ToGbk(std::u16string_view text) {
    std::string le;
    le.reserve(text.size() * 2);
    for (char16_t c : text) {
        le.push_back(static_cast<char>(c & 0xFF));
        le.push_back(static_cast<char>(c >> 8));
    }
    return RunIconv(ToGbk(), le.data(), le.size(), [](std::string& out, const char* at, std::size_t left) {
        out.push_back('?');
        // Skip a whole surrogate pair as one character.
        if (left >= 4) {
            unsigned hi = static_cast<unsigned char>(at[1]);
            unsigned lo = static_cast<unsigned char>(at[3]);
            if (hi >= 0xD8 && hi <= 0xDB && lo >= 0xDC && lo <= 0xDF) {
                return std::size_t{4};
            }
        }
        return std::size_t{2};
    });
}

std::u16string GbkToUtf16(std::string_view gbk) {
    std::string le =
        RunIconv(FromGbk(), gbk.data(), gbk.size(), [](std::string& out, const char*, std::size_t) {
            // The output here is still UTF-16LE bytes, so the replacement is added as two bytes,
            // low one first. Skipping a single input byte lets the next byte start a character
            // again.
            out.push_back(static_cast<char>(Replacement & 0xFF));
            out.push_back(static_cast<char>(Replacement >> 8));
            return std::size_t{1};
        });
    std::u16string out;
    out.reserve(le.size() / 2);
    for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
        // The casts to unsigned char matter: a negative char would be sign-extended and overwrite
        // the other half of the unit.
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(le[i]) |
                                            (static_cast<unsigned char>(le[i + 1]) << 8)));
    }
    return out;
}

std::size_t GbkByteCount(std::u16string_view text) {
    // ASCII is one byte; most other characters take two. Convert only the rest.
    std::size_t count = 0;
    std::u16string rest;
    for (char16_t c : text) {
        if (c < 0x80) {
            ++count;
        } else {
            rest.push_back(c);
        }
    }
    // Pure ASCII text never reaches iconv. For 'a' and U+4E2D the result is 1 + 2 = 3.
    return rest.empty() ? count : count + Utf16ToGbk(rest).size();
}

bool HasDoubleByteChars(std::u16string_view text) {
    for (char16_t c : text) {
        // Units are tested one at a time, so the halves of a surrogate pair each become one '?'
        // and do not count as double-byte. The search stops at the first hit.
        if (c >= 0x80 && GbkByteCount(std::u16string_view(&c, 1)) > 1) {
            return true;
        }
    }
    return false;
}

// A negative byteCount means the input ends at a NUL, and that NUL counts in the result: "ab" with
// -1 gives 3. A result of 0 can also mean null input, a negative output size or empty input.
int MultiByteToWideChar(uint32_t codePage, const char* bytes, int byteCount, char16_t* out, int outUnits) {
    if (bytes == nullptr || outUnits < 0) {
        return 0;
    }
    std::string_view in = byteCount < 0 ? std::string_view(bytes) : std::string_view(bytes, byteCount);
    if (byteCount < 0) {
        in = std::string_view(bytes, in.size() + 1); // the NUL is converted too
    }
    std::u16string wide;
    if (codePage == CP_UTF8) {
        wide = Utf8ToUtf16(in);
    } else if (codePage == CP_ACP || codePage == CP_GBK) {
        wide = GbkToUtf16(in);
    } else {
        return 0;
    }
    // The size query comes before the check of `out`, so a caller may pass null here.
    if (outUnits == 0) {
        return static_cast<int>(wide.size());
    }
    // Nothing is written when the output is too small; there is no partial copy.
    if (out == nullptr || wide.size() > static_cast<std::size_t>(outUnits)) {
        return 0;
    }
    std::copy(wide.begin(), wide.end(), out);
    return static_cast<int>(wide.size());
}

// Mirrors MultiByteToWideChar, with the input counted in units and the output in bytes. The whole
// conversion runs even for a size query, so asking first and converting after does the work twice.
int WideCharToMultiByte(uint32_t codePage, const char16_t* text, int unitCount, char* out, int outBytes) {
    if (text == nullptr || outBytes < 0) {
        return 0;
    }
    std::u16string_view in = unitCount < 0 ? std::u16string_view(text) : std::u16string_view(text, unitCount);
    if (unitCount < 0) {
        in = std::u16string_view(text, in.size() + 1);
    }
    std::string bytes;
    if (codePage == CP_UTF8) {
        bytes = Utf16ToUtf8(in);
    } else if (codePage == CP_ACP || codePage == CP_GBK) {
        bytes = Utf16ToGbk(in);
    } else {
        return 0;
    }
    if (outBytes == 0) {
        return static_cast<int>(bytes.size());
    }
    if (out == nullptr || bytes.size() > static_cast<std::size_t>(outBytes)) {
        return 0;
    }
    std::copy(bytes.begin(), bytes.end(), out);
    return static_cast<int>(bytes.size());
}

// Maps by ranges, and a unit outside them comes back unchanged, surrogates included.
char16_t ToUpper(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    // Latin-1, Latin Extended-A pairs, Greek and Cyrillic, and full-width Latin.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 32);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    // Capitals and small letters alternate in this block. The five excluded values have no partner
    // next to them.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // In these two stretches the capital is the odd value, elsewhere the even one: 0x13A goes
        // to 0x139, but 0x101 goes to 0x100.
        bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddLower ? (c % 2 == 0) : (c % 2 == 1)) {
            return static_cast<char16_t>(c - 1);
        }
        return c;
    }
    // 0x3C2 is the final sigma; subtracting 32 would give 0x3A2, which is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
        return static_cast<char16_t>(c - 32);
    }
    if (c >= 0x430 && c <= 0x44F) {
        return static_cast<char16_t>(c - 32);
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<char16_t>(c - 80);
    }
    if (c >= 0xFF41 && c <= 0xFF5A) {
        return static_cast<char16_t>(c - 32);
    }
    return c;
}

char16_t ToLower(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<char16_t>(c + 32);
    }
    // Has to precede the range below, where the even value 0x178 would be taken for the capital of
    // 0x179.
    if (c == 0x178) {
        return 0xFF;
    }
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddLower ? (c % 2 == 1) : (c % 2 == 0)) {
            return static_cast<char16_t>(c + 1);
        }
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) {
        return static_cast<char16_t>(c + 32);
    }
    if (c >= 0x410 && c <= 0x42F) {
        return static_cast<char16_t>(c + 32);
    }
    if (c >= 0x400 && c <= 0x40F) {
        return static_cast<char16_t>(c + 80);
    }
    if (c >= 0xFF21 && c <= 0xFF3A) {
        return static_cast<char16_t>(c + 32);
    }
    return c;
}

std::u16string UCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = ToUpper(c);
    }
    return out;
}

std::u16string LCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = ToLower(c);
    }
    return out;
}

// Units are ordered by their lower-case value, so '_' (0x5F) sorts before 'A', which compares as
// 0x61. When one text is the beginning of the other, the shorter comes first.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = ToLower(a[i]);
        char16_t y = ToLower(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::u16string LTrim(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    return std::u16string(text.substr(i));
}

std::u16string RTrim(std::u16string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == u' ') {
        --n;
    }
    return std::u16string(text.substr(0, n));
}

std::u16string Trim(std::u16string_view text) {
    // LTrim copies its result, so the temporary string from RTrim may go away at the end of the
    // statement.
    return LTrim(RTrim(text));
}

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separator) {
    std::vector<std::u16string> pieces;
    // An empty separator would be found at start again and again without moving on, so the text is
    // returned as one piece.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::u16string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        // start may now equal the size, which substr accepts: "a," ends with an empty piece.
        start = at + separator.size();
    }
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.emplace_back(text.substr(start, i - start));
            // Stepping over the LF makes CR LF one break instead of two with an empty line between
            // them.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Added even when empty, so "a\n" gives "a" and "", and an empty text gives one empty line.
    lines.emplace_back(text.substr(start));
    return lines;
}

std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view separator) {
    std::u16string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            out.append(separator);
        }
        out.append(pieces[i]);
    }
    return out;
}

std::size_t InStr(std::size_t start, std::u16string_view text, std::u16string_view what, bool ignoreCase) {
    if (start == 0) {
        start = 1;
    }
    // One past the last unit is still a valid start, where an empty `what` is found.
    if (start > text.size() + 1) {
        return 0;
    }
    if (what.empty()) {
        return start;
    }
    if (!ignoreCase) {
        std::size_t at = text.find(what, start - 1);
        return at == std::u16string_view::npos ? 0 : at + 1;
    }
    std::u16string t = LCase(text);
    std::u16string w = LCase(what);
    // LCase keeps the length, so a position in the lowered text holds for the original as well.
    std::size_t at = t.find(w, start - 1);
    return at == std::u16string::npos ? 0 : at + 1;
}

std::u16string Replace(std::u16string_view text, std::u16string_view what, std::u16string_view with) {
    if (what.empty()) {
        return std::u16string(text);
    }
    // Text that was put in is not searched again: replacing "aa" by "a" in "aaa" splits into ""
    // and "a" and gives "aa".
    return Join(Split(text, what), with);
}

std::u16string Mid(std::u16string_view text, std::size_t start, std::size_t length) {
    if (start == 0) {
        start = 1;
    }
    // substr throws for a position past the end, so such starts are answered here. It shortens a
    // length that is too long by itself.
    if (start > text.size()) {
        return {};
    }
    return std::u16string(text.substr(start - 1, length));
}

std::u16string Left(std::u16string_view text, std::size_t length) {
    return std::u16string(text.substr(0, std::min(length, text.size())));
}

std::u16string Right(std::u16string_view text, std::size_t length) {
    // Without this limit the subtraction below would wrap for a length above the size.
    length = std::min(length, text.size());
    return std::u16string(text.substr(text.size() - length));
}

std::u16string StrReverse(std::u16string_view text) {
    return std::u16string(text.rbegin(), text.rend());
}

namespace {

// Matches one bracket list at p (just after '['); sets `end` past the ']'.
// Returns -1 when the bracket is malformed (no closing ']').
int MatchBracket(std::u16string_view pattern, std::size_t p, char16_t c, std::size_t& end) {
    std::size_t close = pattern.find(u']', p);
    if (close == std::u16string_view::npos) {
        return -1;
    }
    end = close + 1;
    bool negate = p < close && pattern[p] == u'!';
    if (negate) {
        ++p;
    }
    bool hit = false;
    char16_t lc = ToLower(c);
    for (std::size_t i = p; i < close; ++i) {
        // A '-' counts as a range only with a character on both sides: in "[a-]" it is a plain
        // member. Bounds in the wrong order are swapped, so [z-a] equals [a-z].
        if (i + 2 < close && pattern[i + 1] == u'-') {
            char16_t a = ToLower(pattern[i]);
            char16_t b = ToLower(pattern[i + 2]);
            if (a > b) {
                std::swap(a, b);
            }
            if (lc >= a && lc <= b) {
                hit = true;
            }
            // Together with the loop's own step this passes all three characters of the range.
            i += 2;
        } else if (ToLower(pattern[i]) == lc) {
            hit = true;
        }
    }
    // A negated list turns the result around: a hit fails and a miss matches.
    return hit != negate ? 1 : 0;
}

// Matches one token of the pattern at pi against the character c; sets `next`
// past the token. Every token other than '*' takes exactly one character.
bool MatchOne(std::u16string_view p, std::size_t pi, char16_t c, std::size_t& next) {
    char16_t pc = p[pi];
    // A malformed bracket keeps this value, so the characters after its '[' are matched as
    // ordinary tokens: "[ab" matches the text "[ab".
    next = pi + 1;
    if (pc == u'?') {
        return true;
    }
    if (pc == u'#') {
        return c >= u'0' && c <= u'9';
    }
    if (pc == u'[') {
        std::size_t end = 0;
        int m = MatchBracket(p, pi + 1, c, end);
        if (m < 0) {
            return c == u'['; // malformed: the '[' is a literal character
        }
        next = end;
        return m == 1;
    }
    return ToLower(pc) == ToLower(c);
}

// Since each token but '*' takes one character, only the last star needs to be
// retried on a mismatch: this keeps the match linear in the pattern for each
// position of the text, however many stars the pattern has.
bool LikeAt(std::u16string_view t, std::u16string_view p) {
    std::size_t ti = 0;
    std::size_t pi = 0;
    std::size_t starPi = std::u16string_view::npos; // pattern position after the last star
    std::size_t starTi = 0;                         // text position that star is retried from
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            while (pi < p.size() && p[pi] == u'*') {
                ++pi;
            }
            starPi = pi;
            // The star starts out empty: no text is consumed here.
            starTi = ti;
            continue;
        }
        std::size_t next = 0;
        if (pi < p.size() && MatchOne(p, pi, t[ti], next)) {
            pi = next;
            ++ti;
            continue;
        }
        if (starPi == std::u16string_view::npos) {
            return false;
        }
        pi = starPi;
        // The star takes one more character and the pattern after it starts over. starTi only
        // grows, so the loop ends.
        ti = ++starTi;
    }
    // The text is used up, and remaining stars can match nothing; any other token left over means
    // no match.
    while (pi < p.size() && p[pi] == u'*') {
        ++pi;
    }
    return pi == p.size();
}

} // namespace

bool Like(std::u16string_view text, std::u16string_view pattern) {
    return LikeAt(text, pattern);
}

} // namespace base
