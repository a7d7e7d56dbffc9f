// The cells and column names of a MySQL result as the server sends them, on
// arbitrary bytes: each cell is a length byte and that many bytes (GBK, the
// server's code page), the last one cut by the end of the input. Every cell
// becomes its text, and the texts of the cells, taken as the result's column
// names, are made unique. A text ends at the first NUL, holds no blanks at
// either end, is well-formed UTF-16 and no longer than its bytes, and, when
// it decoded without a replacement, gives its bytes back in GBK. The unique
// names are as many as the given ones, each the given one or its stem
// followed by ":" and a number, a name not met before kept as it is; and the
// engine takes them as the columns of one table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/cMySql.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"

using fuzzsupport::Require;

namespace {

bool WellFormed(const std::u16string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            ++i;
        else if (s[i] >= 0xD800 && s[i] <= 0xDFFF)
            return false;
    }
    return true;
}

std::u16string Folded(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// The name without its ending of ":" and digits, as the engine finds a stem
// (a first character is never part of the ending).
std::u16string_view Stem(std::u16string_view name) {
    if (name.empty())
        return name;
    std::size_t j = name.size() - 1;
    while (j > 0 && name[j] >= u'0' && name[j] <= u'9')
        --j;
    return name[j] == u':' ? name.substr(0, j) : name;
}

void CheckCell(std::string_view bytes, const std::u16string& text) {
    const std::string_view before = bytes.substr(0, bytes.find('\0'));
    Require(text == cMySql::CellText(before.data(), before.size()), "a cell ends at its first NUL");
    Require(text.find(u'\0') == std::u16string::npos, "a cell text holds no NUL");
    Require(text.empty() || (text.front() != u' ' && text.back() != u' '), "a cell text is trimmed");
    Require(WellFormed(text), "a cell text is well-formed UTF-16");
    Require(text.size() <= before.size(), "a cell text is no longer than its bytes");
    if (text.find(u'\uFFFD') == std::u16string::npos) {
        const std::size_t first = before.find_first_not_of(' ');
        const std::string_view trimmed =
            first == std::string_view::npos ? std::string_view{}
                                            : before.substr(first, before.find_last_not_of(' ') - first + 1);
        Require(base::Utf16ToGbk(text) == trimmed, "a cell text gives its GBK bytes back");
    }
}

void CheckNames(const std::vector<std::u16string>& given) {
    const std::vector<std::u16string> names = cMySql::UniqueColumnNames(given);
    Require(names.size() == given.size(), "every column keeps a name");
    std::set<std::u16string> taken;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::u16string& name = names[i];
        Require(taken.insert(Folded(name)).second, "the names differ, letters in any case");
        if (name == given[i])
            continue;
        const std::u16string_view stem = Stem(given[i]);
        const std::u16string_view number = std::u16string_view(name).substr(std::min(name.size(), stem.size() + 1));
        Require(name.size() > stem.size() + 1 && name.compare(0, stem.size(), stem) == 0 &&
                    name[stem.size()] == u':' && number.find_first_not_of(u"0123456789") == std::u16string_view::npos &&
                    number[0] != u'0',
                "a changed name is the given one's stem, \":\" and a number");
        bool met = false;
        for (std::size_t k = 0; k < i && !met; ++k)
            met = Folded(names[k]) == Folded(given[i]);
        Require(met, "only a name met before is changed");
    }
    // Beyond the engine's columns of a table the check says nothing.
    if (names.empty() || names.size() > 1000)
        return;
    static db::Connection conn = [] {
        db::Connection c = db::Factory().NewConnection();
        c.CreateDatabase(u":memory:", u"");
        return c;
    }();
    std::u16string columns;
    for (const std::u16string& name : names)
        columns += (columns.empty() ? u"" : u", ") + db::QuoteIdentifier(name) + u" TEXT";
    try {
        conn.Execute(u"CREATE TABLE MySqlRows (" + columns + u")");
    } catch (const base::ErrorInfo&) {
        Require(false, "the engine takes the names as the columns of a table");
    }
    conn.Execute(u"DROP TABLE MySqlRows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::u16string> texts;
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t length = static_cast<uint8_t>(input[at++]);
        const std::string_view cell = input.substr(at, length);
        at += cell.size();
        texts.push_back(cMySql::CellText(cell.data(), cell.size()));
        CheckCell(cell, texts.back());
    }
    Require(cMySql::CellText(nullptr, 0).empty() && cMySql::CellText(input.data(), 0).empty(),
            "no bytes give the empty text");
    CheckNames(texts);
    return 0;
}
