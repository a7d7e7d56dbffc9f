/*
 * Rewrites SQL by cutting it into tokens and building a new string from them, with no real parse
 * of the grammar. Tokens hold offsets and no text, so they are meaningful only beside the string
 * they were cut from. TranslateSql walks them once, copying what it does not change, and uses
 * MarkPattern to look ahead from a LIKE for the literals to convert. AddRowidColumn cuts its
 * argument afresh and either inserts one column before the top-level FROM or declines. Nothing is
 * kept between calls.
 */
#include "platform/db/SqlDialect.h"

#include <algorithm>
#include <vector>

#include "platform/base/Text.h"

namespace db {
namespace {

// Everything from 0x80 up counts as a word character, so accented letters and both halves of a
// surrogate pair stay inside one word. Digits count too, which is why Tokenize tests for a leading
// digit before it tests for a word.
bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c >= 0x80;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// Quoted covers both double quotes and backticks. Other is always a single character, so an
// operator such as "||" arrives as two tokens.
enum class Tok { Space, Comment, Word, Number, String, Quoted, Bracket, Open, Close, Semicolon, Other };

// The half-open range [begin, end) of the input. Tokens follow each other without gaps, so copying
// them all gives back the input.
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
            while (i < n && IsSpace(s[i]))
                ++i;
            kind = Tok::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            // Stops before the newline, which then becomes part of a Space token.
            while (i < n && s[i] != u'\n')
                ++i;
            kind = Tok::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            while (i < n && !(s[i] == u'*' && i + 1 < n && s[i + 1] == u'/'))
                ++i;
            i = i < n ? i + 2 : n;
            kind = Tok::Comment;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote stands for one quote inside the literal, so 'it''s' stays a
                    // single token.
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
            while (i < n && s[i] != u']')
                ++i;
            i = i < n ? i + 1 : n;
            kind = Tok::Bracket;
        } else if (c >= u'0' && c <= u'9') {
            while (i < n && IsWordChar(s[i]))
                ++i;
            kind = Tok::Number;
            // Only a pure run of digits stays a Number: "10" does, while "0x1F" and "1e5" become
            // Words.
            for (std::size_t k = start; k < i; ++k) {
                if (s[k] < u'0' || s[k] > u'9')
                    kind = Tok::Word;
            }
        } else if (IsWordChar(c)) {
            while (i < n && IsWordChar(s[i]))
                ++i;
            kind = Tok::Word;
        } else {
            ++i;
            kind = c == u'(' ? Tok::Open : c == u')' ? Tok::Close : c == u';' ? Tok::Semicolon : Tok::Other;
        }
        out.push_back({kind, start, i});
    }
    return out;
}

// Matches bare words only, so a quoted or bracketed name spelled like a keyword is not taken for
// one.
bool IsWord(std::u16string_view s, const Token& t, std::u16string_view word) {
    return t.kind == Tok::Word && base::EqualsNoCase(s.substr(t.begin, t.end - t.begin), word);
}

// Index of the next token that is neither blank nor comment, or tokens.size().
std::size_t NextSignificant(const std::vector<Token>& tokens, std::size_t i) {
    while (i < tokens.size() && (tokens[i].kind == Tok::Space || tokens[i].kind == Tok::Comment))
        ++i;
    return i;
}

bool IsChar(std::u16string_view s, const Token& t, char16_t c) {
    return t.end == t.begin + 1 && s[t.begin] == c;
}

// Declared ahead because the two functions call each other: an operand in parentheses is itself a
// pattern.
std::size_t MarkPattern(const std::vector<Token>& tokens, std::u16string_view s, std::size_t i,
                        std::vector<bool>& mark);

// One operand of a pattern starting at token i (a significant token): a
// literal (marked), a parameter, a number, a name, a function call or an
// operand chain in brackets. Returns the token after it, or i when there is none.
std::size_t MarkOperand(const std::vector<Token>& tokens, std::u16string_view s, std::size_t i,
                        std::vector<bool>& mark) {
    // The caller guarantees that i is within the tokens.
    const Token& t = tokens[i];
    switch (t.kind) {
    case Tok::String:
        mark[i] = true;
        return i + 1;
    case Tok::Number:
        return i + 1;
    case Tok::Open: {
        // If the chain ends at something other than ")", the result is that token and marking
        // stops there.
        std::size_t k = NextSignificant(tokens, MarkPattern(tokens, s, i + 1, mark));
        return k < tokens.size() && tokens[k].kind == Tok::Close ? k + 1 : k;
    }
    case Tok::Other: {
        // A parameter's parts must touch: "?1" is one operand of two tokens, whereas in "? 1" the
        // operand is the "?" alone.
        const bool adjacent = i + 1 < tokens.size() && tokens[i + 1].begin == t.end;
        if (IsChar(s, t, u'?'))
            return adjacent && tokens[i + 1].kind == Tok::Number ? i + 2 : i + 1;
        if ((IsChar(s, t, u':') || IsChar(s, t, u'@')) && adjacent && tokens[i + 1].kind == Tok::Word)
            return i + 2;
        return i;
    }
    case Tok::Word:
    case Tok::Quoted:
    case Tok::Bracket: {
        std::size_t k = NextSignificant(tokens, i + 1);
        if (t.kind == Tok::Word && k < tokens.size() && tokens[k].kind == Tok::Open) {
            // A function call: its arguments are not pieces of the pattern.
            int depth = 0;
            for (; k < tokens.size(); ++k) {
                if (tokens[k].kind == Tok::Open)
                    ++depth;
                if (tokens[k].kind == Tok::Close && --depth == 0)
                    return k + 1;
            }
            // The call is never closed, so the pattern takes up all remaining tokens.
            return k;
        }
        if (k + 1 < tokens.size() && IsChar(s, tokens[k], u'.')) {
            // Steps over the dot and the name after it, as in T.Name. The limit is needed because
            // NextSignificant may already return tokens.size() when nothing follows the dot.
            return std::min(NextSignificant(tokens, k + 1) + 1, tokens.size());
        }
        return i + 1;
    }
    default:
        return i;
    }
}

// Marks the string literals of the pattern that starts at token i: operands
// joined by "||", as in LIKE '*' || ? || '*'. Returns the token after it.
std::size_t MarkPattern(const std::vector<Token>& tokens, std::u16string_view s, std::size_t i,
                        std::vector<bool>& mark) {
    for (;;) {
        i = NextSignificant(tokens, i);
        if (i >= tokens.size())
            return i;
        i = MarkOperand(tokens, s, i, mark);
        std::size_t j = NextSignificant(tokens, i);
        // The two bars must touch to count as a join. For '*' || ? the first round marks the
        // literal, the second passes the parameter, and the chain ends when no further "||"
        // follows.
        if (j + 1 < tokens.size() && IsChar(s, tokens[j], u'|') && IsChar(s, tokens[j + 1], u'|') &&
            tokens[j + 1].begin == tokens[j].end) {
            i = j + 2;
            continue;
        }
        return i;
    }
}

} // namespace

std::u16string TranslateSql(std::u16string_view s) {
    std::vector<Token> tokens = Tokenize(s);
    std::u16string out;
    out.reserve(s.size() + 16);
    // A TOP already removed whose LIMIT is still to be written, with the parenthesis depth its
    // SELECT stood at.
    struct Pending {
        int depth;
        std::u16string limit;
    };
    std::vector<Pending> pending;
    std::vector<bool> pattern(tokens.size(), false); // literals of a LIKE pattern
    int depth = 0;
    // LIMIT is inserted here and not at the end of the output; otherwise a trailing "-- note"
    // would swallow it.
    std::size_t lastSignificant = 0; // output position after the last significant token

    // Writes the LIMIT of every waiting SELECT at depth downTo or deeper, innermost first. Moving
    // lastSignificant past the inserted text keeps a following insertion behind it.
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
            // An unterminated name has no "]" to strip, so only the opening bracket is dropped.
            std::u16string_view inner =
                text.substr(1, text.size() >= 2 && text.back() == u']' ? text.size() - 2 : text.size() - 1);
            out += u'"';
            for (char16_t c : inner) {
                out += c;
                // Doubles an embedded quote so that it does not end the new name: [a"b] becomes
                // "a""b".
                if (c == u'"')
                    out += u'"';
            }
            out += u'"';
            break;
        }
        case Tok::Open:
            ++depth;
            out += text;
            break;
        case Tok::Close:
            // Must run before the depth drops and before ")" is written: in "(SELECT TOP 1 A FROM
            // T)" the SELECT waits at depth 1, and its LIMIT has to land inside the parentheses.
            closeLimits(depth);
            --depth;
            out += text;
            break;
        case Tok::Semicolon:
            // Ends the statement, so its limits go before the semicolon and the next statement
            // starts again at depth 0.
            closeLimits(0);
            depth = 0;
            out += text;
            break;
        case Tok::Word:
            out += text;
            if (IsWord(s, t, u"SELECT")) {
                std::size_t j = NextSignificant(tokens, i + 1);
                if (j < tokens.size() &&
                    (IsWord(s, tokens[j], u"DISTINCT") || IsWord(s, tokens[j], u"ALL"))) {
                    j = NextSignificant(tokens, j + 1);
                }
                if (j < tokens.size() && IsWord(s, tokens[j], u"TOP")) {
                    std::size_t k = NextSignificant(tokens, j + 1);
                    // TOP counts as the addition only when plain digits follow; otherwise it is
                    // copied as an ordinary word, such as a column name.
                    if (k < tokens.size() && tokens[k].kind == Tok::Number) {
                        // Copy what lies between SELECT and TOP, drop "TOP n".
                        for (std::size_t m = i + 1; m < j; ++m) {
                            out += s.substr(tokens[m].begin, tokens[m].end - tokens[m].begin);
                        }
                        pending.push_back({depth, std::u16string(s.substr(tokens[k].begin,
                                                                          tokens[k].end - tokens[k].begin))});
                        // Resumes after the number. "SELECT TOP 5 A FROM T" thus becomes "SELECT
                        // A FROM T LIMIT 5", with the blanks from both sides of "TOP 5" kept.
                        i = k;
                    }
                }
            } else if (IsWord(s, t, u"LIKE")) {
                // Marks only tokens ahead of i, so the marks are in place when this loop reaches
                // those literals.
                MarkPattern(tokens, s, i + 1, pattern);
            }
            break;
        case Tok::String:
            if (pattern[i]) {
                for (char16_t c : text)
                    out += c == u'*' ? u'%' : c;
            } else {
                out += text;
            }
            break;
        default:
            out += text;
            break;
        }
        if (tokens[i].kind != Tok::Space && tokens[i].kind != Tok::Comment &&
            tokens[i].kind != Tok::Semicolon) {
            lastSignificant = out.size();
        }
    }
    // The last statement may have no semicolon to trigger this.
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
    // 0 can mean "not found" because the search starts after the SELECT, so a real FROM has an
    // index of at least 1.
    std::size_t from = 0; // the token of the top-level FROM
    for (std::size_t i = first + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (ended) {
            // Trailing blanks, comments and further semicolons are still accepted after the
            // statement.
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
            if (from == 0 && IsWord(s, t, u"FROM"))
                from = i;
            // These words mean that a result row need not stand for one table row. Only depth 0 is
            // checked, so a sub-query may use them.
            for (std::u16string_view w :
                 {u"DISTINCT", u"GROUP", u"UNION", u"INTERSECT", u"EXCEPT", u"VALUES"}) {
                if (IsWord(s, t, w)) {
                    return std::nullopt;
                }
            }
        }
    }
    if (from == 0)
        return std::nullopt;
    // Appended, so that positions in ORDER BY keep naming the same columns.
    std::u16string out(s.substr(0, tokens[from].begin));
    // "SELECT A FROM T" becomes "SELECT A , _rowid_ FROM T".
    out += u", _rowid_ ";
    out += s.substr(tokens[from].begin);
    return out;
}

} // namespace db
