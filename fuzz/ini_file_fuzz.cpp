// Ini files on arbitrary bytes (UTF-8 with or without a byte-order mark, else
// GBK): values and numbers of the program's keys and of names found in the
// file, then one key written. The written value reads back, and every other
// key reads as it did before the write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/IniFile.h"
#include "platform/base/Text.h"

using fuzzsupport::Require;

namespace {

using Name = std::pair<std::u16string, std::u16string>; // section, key

// The program's own keys, and a few names taken from the bytes: the text in
// the first brackets and before the first equals signs (read as GBK, as the
// reader reads a file that is not UTF-8, or as UTF-8).
std::vector<Name> NamesToRead(std::span<const uint8_t> bytes) {
    std::vector<Name> names = {
        {u"System", u"DatabaseKey"}, {u"Theme", u"ThemeStyle"}, {u"Fuzz", u"Written"}, {u"Fuzz", u"Other"}};
    const std::string raw(bytes.begin(), bytes.end());
    auto text = [](const std::string& s) {
        return base::IsValidUtf8(s) ? base::Utf8ToUtf16(s) : base::GbkToUtf16(s);
    };
    std::u16string section;
    const std::size_t open = raw.find('[');
    const std::size_t close = raw.find(']', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos)
        section = text(raw.substr(open + 1, close - open - 1));
    std::size_t lineStart = close == std::string::npos ? 0 : close + 1;
    for (int found = 0; found < 3; ++found) {
        const std::size_t eq = raw.find('=', lineStart);
        if (eq == std::string::npos)
            break;
        const std::size_t nl = raw.rfind('\n', eq);
        const std::size_t from = nl == std::string::npos || nl < lineStart ? lineStart : nl + 1;
        names.emplace_back(section, text(raw.substr(from, eq - from)));
        lineStart = eq + 1;
    }
    return names;
}

struct Read {
    std::u16string value;
    int32_t number;
    bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(const std::vector<Name>& names, const std::filesystem::path& file) {
    std::vector<Read> out;
    for (const auto& [section, key] : names) {
        Read r{base::GetPrivateProfileString(section, key, u"-", file),
               base::GetPrivateProfileInt(section, key, -7, file)};
        Require(r.value.size() <= 255 && r.value.find(u'\0') == std::u16string::npos,
                "a value is at most 255 units, without a NUL");
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const fuzzsupport::ScratchFolder folder("fuzz-ini");
    const std::filesystem::path file = folder.Write("settings.ini", {data, size});
    const std::vector<Name> names = NamesToRead({data, size});
    const std::vector<Read> before = ReadAll(names, file);

    const std::u16string written = u"fuzzed value 1";
    Require(base::WritePrivateProfileString(u"Fuzz", u"Written", written, file), "a key can be written");
    Require(base::GetPrivateProfileString(u"Fuzz", u"Written", u"", file) == written,
            "a written value reads back");
    const std::vector<Read> after = ReadAll(names, file);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (base::EqualsNoCase(names[i].first, u"Fuzz") && base::EqualsNoCase(names[i].second, u"Written"))
            continue;
        Require(after[i] == before[i], "a write keeps every other key");
    }
    return 0;
}
