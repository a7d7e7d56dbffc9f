/*
 * Reads and changes single values of ini files. Nothing is cached: each call loads the whole file
 * through ReadLines, and a write puts all lines back through WriteFileBytes. Both getters share
 * Lookup and differ in how they treat the text found. SectionOf and EntryOf define what counts as
 * a header and an entry for readers and writer alike, so a change there affects both.
 */
#include "platform/base/IniFile.h"

#include "platform/base/Files.h"
#include "platform/base/Text.h"

#include <charconv>
#include <optional>

namespace base {

namespace {

// Counted in UTF-16 units; it limits what GetPrivateProfileString returns, not what is written.
constexpr std::size_t MaxValueUnits = 255;

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The file's lines; `hadBom` tells whether it began with a UTF-8 byte-order
// mark, which is no part of the first line.
std::vector<std::u16string> ReadLines(const std::filesystem::path& file, bool* hadBom = nullptr) {
    if (hadBom) {
        *hadBom = false;
    }
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file);
    // A missing file reads as no lines, so lookups end in the default and a write starts a new
    // file.
    if (!bytes) {
        return {};
    }
    std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (raw.substr(0, 3) == Utf8Bom) {
        raw.remove_prefix(3);
        if (hadBom) {
            *hadBom = true;
        }
    }
    // Text that is not valid UTF-8 is taken as GBK. Writing always produces UTF-8, so a GBK file
    // changes its encoding with the first write.
    std::u16string text = IsValidUtf8(raw) ? Utf8ToUtf16(raw) : GbkToUtf16(raw);
    std::vector<std::u16string> lines = SplitLines(text);
    // Drops the empty piece after a final line end; otherwise each write would turn it into one
    // more blank line.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::u16string TrimBlanks(std::u16string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) {
        ++b;
    }
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) {
        --e;
    }
    return std::u16string(s.substr(b, e - b));
}

// The section name of a "[name]" line.
std::optional<std::u16string> SectionOf(std::u16string_view line) {
    std::u16string t = TrimBlanks(line);
    if (t.size() >= 2 && t.front() == u'[') {
        // The first closing bracket ends the name and the rest of the line is ignored: "[ Main ]
        // x" gives "Main".
        std::size_t close = t.find(u']');
        if (close != std::u16string::npos) {
            return TrimBlanks(std::u16string_view(t).substr(1, close - 1));
        }
    }
    return std::nullopt;
}

// Key and value of a "key=value" line.
std::optional<std::pair<std::u16string, std::u16string>> EntryOf(std::u16string_view line) {
    // The first equals sign splits the line, so "path=a=b" has the value "a=b".
    std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) {
        return std::nullopt;
    }
    std::u16string key = TrimBlanks(line.substr(0, eq));
    if (key.empty() || key[0] == u';') {
        return std::nullopt;
    }
    return std::make_pair(key, TrimBlanks(line.substr(eq + 1)));
}

// The first match in file order wins. A section name that occurs again is searched too, and
// entries above the first header are never found.
std::optional<std::u16string> Lookup(std::u16string_view section, std::u16string_view key,
                                     const std::filesystem::path& file) {
    bool inSection = false;
    for (const std::u16string& line : ReadLines(file)) {
        if (auto s = SectionOf(line)) {
            inSection = EqualsNoCase(*s, section);
            continue;
        }
        if (inSection) {
            if (auto e = EntryOf(line); e && EqualsNoCase(e->first, key)) {
                std::u16string value = e->second;
                // One matching outer pair of quotes is removed after trimming, so quotes can
                // protect blanks at the ends. A lone quote stays.
                if (value.size() >= 2 && ((value.front() == u'"' && value.back() == u'"') ||
                                          (value.front() == u'\'' && value.back() == u'\''))) {
                    value = value.substr(1, value.size() - 2);
                }
                return value;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, const std::filesystem::path& file) {
    std::optional<std::u16string> value = Lookup(section, key, file);
    // An empty value counts as absent. The default passes through the same two cuts below as a
    // stored value.
    std::u16string result = (value && !value->empty()) ? *value : std::u16string(defaultValue);
    std::size_t nul = result.find(u'\0');
    if (nul != std::u16string::npos) {
        result.resize(nul);
    }
    if (result.size() > MaxValueUnits) {
        result.resize(MaxValueUnits);
    }
    return result;
}

// Reads a sign and the leading digits and ignores the rest: "12abc" gives 12 and "abc" gives 0. A
// number that does not fit, such as 3000000000, gives the default.
int32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int32_t defaultValue,
                             const std::filesystem::path& file) {
    std::optional<std::u16string> value = Lookup(section, key, file);
    if (!value || value->empty()) {
        return defaultValue;
    }
    std::string digits;
    std::size_t i = 0;
    if (i < value->size() && ((*value)[i] == u'-' || (*value)[i] == u'+')) {
        digits.push_back(static_cast<char>((*value)[i++]));
    }
    while (i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9') {
        digits.push_back(static_cast<char>((*value)[i++]));
    }
    if (digits.empty() || digits == "-" || digits == "+") {
        return 0; // a value that is there but is no number reads as 0
    }
    int64_t v = 0;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
    const char* begin = digits.data() + (!digits.empty() && digits[0] == '+' ? 1 : 0);
    auto r = std::from_chars(begin, digits.data() + digits.size(), v);
    if (r.ec != std::errc() || v < INT32_MIN || v > INT32_MAX) {
        return defaultValue;
    }
    return static_cast<int32_t>(v);
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value, const std::filesystem::path& file) {
    bool hadBom = false;
    std::vector<std::u16string> lines = ReadLines(file, &hadBom);
    std::u16string entry = std::u16string(key) + u"=" + std::u16string(value);
    // Find the section, then the key inside it.
    std::size_t sectionLine = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Stops at the first section of that name. A key put there comes before one in a later
        // section of the same name, so Lookup finds the new value.
        if (auto s = SectionOf(lines[i]); s && EqualsNoCase(*s, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine == lines.size()) {
        lines.push_back(u"[" + std::u16string(section) + u"]");
        lines.push_back(entry);
    } else {
        std::size_t end = sectionLine + 1;
        // Starting at the header makes a new key in a section without entries go directly below
        // it.
        std::size_t lastEntry = sectionLine;
        bool replaced = false;
        for (; end < lines.size() && !SectionOf(lines[end]); ++end) {
            if (auto e = EntryOf(lines[end])) {
                lastEntry = end;
                if (EqualsNoCase(e->first, key)) {
                    // The whole line is replaced, so the caller's spelling of the key and no
                    // blanks around the equals sign remain. Later duplicates stay, but Lookup does
                    // not reach them.
                    lines[end] = entry;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            // Goes below the last entry, not at the section's end: with "[A]", "x=1", a blank line
            // and "[B]", the new line lands right after "x=1" and the blank line still separates
            // the sections.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entry);
        }
    }
    std::u16string text;
    for (const std::u16string& line : lines) {
        text += line;
        // Every line gets CR LF, whatever line ends the file had before.
        text += u"\r\n";
    }
    // A file that began with a byte-order mark keeps it, so that what follows
    // it (a second mark, say) reads afterwards as it read before.
    std::string bytes = (hadBom ? std::string(Utf8Bom) : std::string()) + Utf16ToUtf8(text);
    return WriteFileBytes(file, bytes.data(), bytes.size());
}

} // namespace base
