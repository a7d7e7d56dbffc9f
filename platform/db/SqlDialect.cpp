#include "platform/db/SqlDialect.h"

#include <vector>

#include "platform/base/Text.h"

namespace db {
namespace {

bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c >= 0x80;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

enum class Tok { Space, Comment, Word, Number, String, Quoted, Bracket, Open, Close, Semicolon, Other };

struct Token {
    Tok kind;
    std::size_t begin;
    std::size_t end;
};

// Splits SQL into tokens; an unterminated literal or comment runs to the end.
std::vector<Token> Tokenize(std::u16string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        std::size_t start = i;
        char16_t c = s[i];
        Tok kind;
        if (IsSpace(c)) {
            while (i < n && IsSpace(s[i])) ++i;
            kind = Tok::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            kind = Tok::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            while (i < n && !(s[i] == u'*' && i + 1 < n && s[i + 1] == u'/')) ++i;
            i = i < n ? i + 2 : n;
            kind = Tok::Comment;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = c == u'\'' ? Tok::String : Tok::Quoted;
        } else if (c == u'[') {
            while (i < n && s[i] != u']') ++i;
            i = i < n ? i + 1 : n;
            kind = Tok::Bracket;
        } else if (c >= u'0' && c <= u'9') {
            while (i < n && IsWordChar(s[i])) ++i;
            kind = Tok::Number;
            for (std::size_t k = start; k < i; ++k) {
                if (s[k] < u'0' || s[k] > u'9') kind = Tok::Word;
            }
        } else if (IsWordChar(c)) {
            while (i < n && IsWordChar(s[i])) ++i;
            kind = Tok::Word;
        } else {
            ++i;
            kind = c == u'(' ? Tok::Open : c == u')' ? Tok::Close : c == u';' ? Tok::Semicolon : Tok::Other;
        }
        out.push_back({kind, start, i});
    }
    return out;
}

bool IsWord(std::u16string_view s, const Token& t, std::u16string_view word) {
    return t.kind == Tok::Word && base::EqualsNoCase(s.substr(t.begin, t.end - t.begin), word);
}

// Index of the next token that is neither blank nor comment, or tokens.size().
std::size_t NextSignificant(const std::vector<Token>& tokens, std::size_t i) {
    while (i < tokens.size() && (tokens[i].kind == Tok::Space || tokens[i].kind == Tok::Comment)) ++i;
    return i;
}

} // namespace

std::u16string TranslateSql(std::u16string_view s) {
    std::vector<Token> tokens = Tokenize(s);
    std::u16string out;
    out.reserve(s.size() + 16);
    struct Pending {
        int depth;
        std::u16string limit;
    };
    std::vector<Pending> pending;
    int depth = 0;
    std::size_t lastSignificant = 0; // output position after the last significant token

    auto closeLimits = [&](int downTo) {
        while (!pending.empty() && pending.back().depth >= downTo) {
            std::u16string ins = u" LIMIT " + pending.back().limit;
            out.insert(lastSignificant, ins);
            lastSignificant += ins.size();
            pending.pop_back();
        }
    };

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        std::u16string_view text = s.substr(t.begin, t.end - t.begin);
        switch (t.kind) {
        case Tok::Bracket: {
            std::u16string_view inner = text.substr(1, text.size() >= 2 && text.back() == u']' ? text.size() - 2 : text.size() - 1);
            out += u'"';
            for (char16_t c : inner) {
                out += c;
                if (c == u'"') out += u'"';
            }
            out += u'"';
            break;
        }
        case Tok::Open:
            ++depth;
            out += text;
            break;
        case Tok::Close:
            closeLimits(depth);
            --depth;
            out += text;
            break;
        case Tok::Semicolon:
            closeLimits(0);
            depth = 0;
            out += text;
            break;
        case Tok::Word:
            out += text;
            if (IsWord(s, t, u"SELECT")) {
                std::size_t j = NextSignificant(tokens, i + 1);
                if (j < tokens.size() && (IsWord(s, tokens[j], u"DISTINCT") || IsWord(s, tokens[j], u"ALL"))) {
                    j = NextSignificant(tokens, j + 1);
                }
                if (j < tokens.size() && IsWord(s, tokens[j], u"TOP")) {
                    std::size_t k = NextSignificant(tokens, j + 1);
                    if (k < tokens.size() && tokens[k].kind == Tok::Number) {
                        // Copy what lies between SELECT and TOP, drop "TOP n".
                        for (std::size_t m = i + 1; m < j; ++m) {
                            out += s.substr(tokens[m].begin, tokens[m].end - tokens[m].begin);
                        }
                        pending.push_back({depth, std::u16string(s.substr(tokens[k].begin, tokens[k].end - tokens[k].begin))});
                        i = k;
                    }
                }
            } else if (IsWord(s, t, u"LIKE")) {
                std::size_t j = NextSignificant(tokens, i + 1);
                if (j < tokens.size() && tokens[j].kind == Tok::String) {
                    for (std::size_t m = i + 1; m < j; ++m) {
                        out += s.substr(tokens[m].begin, tokens[m].end - tokens[m].begin);
                    }
                    for (std::size_t m = tokens[j].begin; m < tokens[j].end; ++m) {
                        out += s[m] == u'*' ? u'%' : s[m];
                    }
                    i = j;
                }
            }
            break;
        default:
            out += text;
            break;
        }
        if (tokens[i].kind != Tok::Space && tokens[i].kind != Tok::Comment && tokens[i].kind != Tok::Semicolon) {
            lastSignificant = out.size();
        }
    }
    closeLimits(0);
    return out;
}

std::optional<std::u16string> AddRowidColumn(std::u16string_view s) {
    std::vector<Token> tokens = Tokenize(s);
    std::size_t first = NextSignificant(tokens, 0);
    if (first >= tokens.size() || !IsWord(s, tokens[first], u"SELECT")) {
        return std::nullopt;
    }
    int depth = 0;
    bool ended = false;
    std::size_t from = 0; // the token of the top-level FROM
    for (std::size_t i = first + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (ended) {
            if (t.kind != Tok::Space && t.kind != Tok::Comment && t.kind != Tok::Semicolon) {
                return std::nullopt; // a second statement
            }
            continue;
        }
        if (t.kind == Tok::Open) {
            ++depth;
        } else if (t.kind == Tok::Close) {
            --depth;
        } else if (t.kind == Tok::Semicolon && depth == 0) {
            ended = true;
        } else if (depth == 0 && t.kind == Tok::Word) {
            if (from == 0 && IsWord(s, t, u"FROM")) from = i;
            for (std::u16string_view w : {u"DISTINCT", u"GROUP", u"UNION", u"INTERSECT", u"EXCEPT", u"VALUES"}) {
                if (IsWord(s, t, w)) {
                    return std::nullopt;
                }
            }
        }
    }
    if (from == 0) return std::nullopt;
    // Appended, so that positions in ORDER BY keep naming the same columns.
    std::u16string out(s.substr(0, tokens[from].begin));
    out += u", _rowid_ ";
    out += s.substr(tokens[from].begin);
    return out;
}

} // namespace db
