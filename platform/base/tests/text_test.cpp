/*
 * Checks the text helpers: conversion between UTF-16, UTF-8 and GBK, stepping over surrogate
 * pairs, case folding, string functions with positions counted from 1, and wildcard matching.
 * Where many inputs follow one rule, a table of cases feeds a single parameterized test, and a
 * PrintTo overload makes a failing case readable. Bad input is part of the contract throughout:
 * conversions put a replacement in its place instead of failing. The tests share no state and can
 * run in any order.
 */
#include "platform/base/Text.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace base;

// U+1F600 lies beyond 16 bits: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give 0xD83D
// and lower ten bits 0x200 give 0xDE00.
TEST(Text, Utf8RoundTripIncludingSurrogates) {
    std::string utf8 = "A中\xF0\x9F\x98\x80z"; // A, 中, U+1F600, z
    std::u16string wide = Utf8ToUtf16(utf8);
    EXPECT_EQ(wide, (std::u16string{u'A', 0x4E2D, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(Utf16ToUtf8(wide), utf8);
}

struct BadUtf8Case {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // within the table.
    const char* name;
    std::string bytes;
    std::u16string expected;
};

// GoogleTest finds this overload by argument type and prints the case with it; otherwise a failure
// would show the struct's raw bytes.
void PrintTo(const BadUtf8Case& c, std::ostream* os) {
    *os << c.name;
}

class BadUtf8 : public testing::TestWithParam<BadUtf8Case> {};

TEST_P(BadUtf8, GivesReplacementCharacters) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().bytes), GetParam().expected);
    EXPECT_FALSE(IsValidUtf8(GetParam().bytes));
}

// Each bad byte gives its own U+FFFD, not each bad sequence: the cut-off E4 B8 gives two, the
// encoded surrogate ED A0 80 three. C0 AF is an overlong form of '/' and must not decode to it.
// The first literal is split because "\x80b" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(Text, BadUtf8,
                         testing::Values(BadUtf8Case{"lone_continuation",
                                                     "a\x80"
                                                     "b",
                                                     u"a\uFFFDb"},
                                         BadUtf8Case{"truncated", "a\xE4\xB8", u"a\uFFFD\uFFFD"},
                                         BadUtf8Case{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                                         BadUtf8Case{"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}),
                         [](const auto& info) { return info.param.name; });

TEST(Text, LoneSurrogateToUtf8IsReplaced) {
    // EF BF BD is U+FFFD in UTF-8; the character after the lone surrogate survives.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

// Every unit boundary of a text, stepped forwards and backwards: the steps
// of a pair skip both units, an unpaired surrogate (at either end, or a high
// unit whose low one was cut off by the end of the text) is one character.
struct CodePointCase {
    const char* name;
    std::u16string text;
    std::vector<std::size_t> starts; // the character boundaries, the size last
    std::vector<char32_t> points;    // what ReadCodePoint gives from each start
};

void PrintTo(const CodePointCase& c, std::ostream* os) {
    *os << c.name;
}

class CodePoints : public testing::TestWithParam<CodePointCase> {};

TEST_P(CodePoints, StepReadAndCutOnCharacterBoundaries) {
    const CodePointCase& c = GetParam();
    std::vector<std::size_t> forward{0};
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < c.text.size();) {
        // ReadCodePoint advances its index argument, so it gets a copy. Both functions must then
        // agree on where the next character starts.
        std::size_t read = i;
        points.push_back(ReadCodePoint(c.text, read));
        i = NextCodePoint(c.text, i);
        EXPECT_EQ(read, i) << "at " << forward.back();
        forward.push_back(i);
    }
    EXPECT_EQ(forward, c.starts);
    EXPECT_EQ(points, c.points);
    std::vector<std::size_t> backward{c.text.size()};
    for (std::size_t i = c.text.size(); i > 0;) {
        i = PrevCodePoint(c.text, i);
        // Inserting at the front keeps the boundaries ascending, so the backward walk compares
        // directly with the same list as the forward one.
        backward.insert(backward.begin(), i);
    }
    EXPECT_EQ(backward, c.starts);
    // A cut at any unit lands on the boundary at or before it.
    for (std::size_t i = 0; i <= c.text.size(); ++i) {
        // Keeps the last boundary not after i. For "pair" with starts 0, 1, 3, 4, a cut at 2 falls
        // between the two surrogates and moves back to 1.
        std::size_t expected = 0;
        for (std::size_t s : c.starts) {
            if (s <= i)
                expected = s;
        }
        EXPECT_EQ(CodePointStart(c.text, i), expected) << "at " << i;
    }
    // Stepping past either end stays there, also for the empty text, where both loops above are
    // skipped.
    EXPECT_EQ(NextCodePoint(c.text, c.text.size()), c.text.size());
    EXPECT_EQ(PrevCodePoint(c.text, 0), 0u);
}

// In "two_highs_then_low" the first high unit is followed by another high one and stands alone;
// the second joins the low unit, giving starts 0, 1, 3.
INSTANTIATE_TEST_SUITE_P(
    Text, CodePoints,
    testing::Values(
        CodePointCase{"plain", u"ab", {0, 1, 2}, {u'a', u'b'}},
        CodePointCase{"pair", u"a\U0001F600b", {0, 1, 3, 4}, {u'a', 0x1F600, u'b'}},
        CodePointCase{"lone_low_at_start", std::u16string{0xDC00, u'a'}, {0, 1, 2}, {0xDC00, u'a'}},
        CodePointCase{"lone_high_at_end", std::u16string{u'a', 0xD83D}, {0, 1, 2}, {u'a', 0xD83D}},
        CodePointCase{"low_before_high", std::u16string{0xDE00, 0xD83D}, {0, 1, 2}, {0xDE00, 0xD83D}},
        CodePointCase{
            "two_highs_then_low", std::u16string{0xD83D, 0xD83D, 0xDE00}, {0, 1, 3}, {0xD83D, 0x1F600}},
        CodePointCase{"empty", u"", {0}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Text, SurrogatesJoinAndSplit) {
    EXPECT_TRUE(IsHighSurrogate(0xD800) && IsHighSurrogate(0xDBFF) && !IsHighSurrogate(0xDC00));
    EXPECT_TRUE(IsLowSurrogate(0xDC00) && IsLowSurrogate(0xDFFF) && !IsLowSurrogate(0xE000));
    EXPECT_FALSE(IsSurrogate(0xD7FF) || IsSurrogate(0xE000));
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The next two lines are the lowest and highest
    // values a pair can hold.
    EXPECT_EQ(JoinSurrogates(0xD83D, 0xDE00), 0x1F600u);
    EXPECT_EQ(JoinSurrogates(0xD800, 0xDC00), 0x10000u);
    EXPECT_EQ(JoinSurrogates(0xDBFF, 0xDFFF), 0x10FFFFu);
    for (char32_t cp : {char32_t{0x10000}, char32_t{0x1F600}, char32_t{0x10FFFF}}) {
        SurrogatePair p = SplitSurrogates(cp);
        EXPECT_TRUE(IsHighSurrogate(p.high) && IsLowSurrogate(p.low));
        EXPECT_EQ(JoinSurrogates(p.high, p.low), cp);
    }
}

struct GbkCase {
    std::u16string text;
    std::string gbk;
};

void PrintTo(const GbkCase& c, std::ostream* os) {
    *os << base::Utf16ToUtf8(c.text);
}

class Gbk : public testing::TestWithParam<GbkCase> {};

TEST_P(Gbk, ConvertsBothWaysWithByteCounts) {
    EXPECT_EQ(Utf16ToGbk(GetParam().text), GetParam().gbk);
    EXPECT_EQ(GbkToUtf16(GetParam().gbk), GetParam().text);
    // The count must equal the length of the real conversion: three Chinese characters between
    // angle brackets take 3 * 2 + 2 = 8 bytes.
    EXPECT_EQ(GbkByteCount(GetParam().text), GetParam().gbk.size());
}

INSTANTIATE_TEST_SUITE_P(Text, Gbk,
                         testing::Values(GbkCase{u"", ""}, GbkCase{u"abc", "abc"},
                                         GbkCase{u"中文", "\xD6\xD0\xCE\xC4"},
                                         GbkCase{u"<未命名>", "<\xCE\xB4\xC3\xFC\xC3\xFB>"},
                                         GbkCase{u"\u20AC", "\x80"}));

TEST(Text, GbkInvalidInputNeverFails) {
    EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b"); // no GBK form: one '?'
    EXPECT_EQ(GbkToUtf16("a\xFF"), u"a\uFFFD");    // invalid lead byte
    EXPECT_EQ(GbkToUtf16("a\xD6"), u"a\uFFFD");    // truncated pair
    EXPECT_TRUE(HasDoubleByteChars(u"ab中"));
    EXPECT_FALSE(HasDoubleByteChars(u"abc"));
}

TEST(Text, Win32ConversionCallsReportSizes) {
    const char16_t* text = u"中a";
    // A null buffer of size 0 asks only for the size needed: two bytes for 中 and one for a. The
    // explicit length 2 leaves the terminator out of the count.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, text, 2, nullptr, 0), 3);
    char out[3];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, text, 2, out, 2), 0); // too small
    // This call must succeed before the conversion back, which reads all three bytes of out.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, text, 2, out, 3), 3);
    char16_t back[2];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, out, 3, back, 2), 2);
    EXPECT_EQ(std::u16string(back, 2), u"中a");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, "\xE4\xB8\xAD", 3, nullptr, 0), 1);
    EXPECT_EQ(MultiByteToWideChar(1252, "a", 1, back, 2), 0); // unknown code page
}

TEST(Text, CaseInsensitiveCompareDoesNotDependOnLocale) {
    EXPECT_EQ(CompareNoCase(u"Lead", u"LEAD"), 0);
    // Case is folded before ordering, so c against D decides here; in the next line the longer
    // text is greater.
    EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
    EXPECT_GT(CompareNoCase(u"abcd", u"ABC"), 0);
    EXPECT_TRUE(EqualsNoCase(u"ÄÖ", u"äö"));
    EXPECT_FALSE(EqualsNoCase(u"中", u"文"));
    EXPECT_EQ(UCase(u"zarar é"), u"ZARAR É");
    EXPECT_EQ(LCase(u"ABC中"), u"abc中");
}

TEST(Text, TrimSplitAndSearch) {
    EXPECT_EQ(Trim(u"  a b  "), u"a b");
    EXPECT_EQ(Trim(u"\ta\t"), u"\ta\t"); // only spaces are trimmed
    // Empty fields are kept, also the one after a trailing separator, and an empty text still
    // gives one field.
    EXPECT_EQ(Split(u"a\t\tb\t", u"\t"), (std::vector<std::u16string>{u"a", u"", u"b", u""}));
    EXPECT_EQ(Split(u"", u"\t"), (std::vector<std::u16string>{u""}));
    // CR LF is one break, while a lone CR or LF also ends a line. After c come a lone CR and then
    // CR LF, which leaves two empty lines.
    EXPECT_EQ(SplitLines(u"a\r\nb\nc\r\r\n"), (std::vector<std::u16string>{u"a", u"b", u"c", u"", u""}));
    EXPECT_EQ(InStr(1, u"abcabc", u"c"), 3u);
    // The search starts at position 4, but the result still counts from the start of the text; 0
    // means not found.
    EXPECT_EQ(InStr(4, u"abcabc", u"c"), 6u);
    EXPECT_EQ(InStr(1, u"abc", u"x"), 0u);
    EXPECT_EQ(InStr(1, u"ABC", u"b", true), 2u);
    EXPECT_EQ(Mid(u"中文字", 2, 1), u"文");
    // A start beyond the end gives an empty text, and Left with too large a count gives the whole
    // text.
    EXPECT_EQ(Mid(u"abc", 5), u"");
    EXPECT_EQ(Replace(u"a,b,,c", u",", u";"), u"a;b;;c");
    EXPECT_EQ(StrReverse(u"ab中"), u"中ba");
    EXPECT_EQ(Left(u"abc", 5), u"abc");
    EXPECT_EQ(Right(u"abc", 2), u"bc");
}

struct LikeCase {
    std::u16string text;
    std::u16string pattern;
    bool match;
};

void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << base::Utf16ToUtf8(c.text) + " like " + base::Utf16ToUtf8(c.pattern);
}

class LikeMatch : public testing::TestWithParam<LikeCase> {};

TEST_P(LikeMatch, Matches) {
    EXPECT_EQ(Like(GetParam().text, GetParam().pattern), GetParam().match)
        << base::Utf16ToUtf8(GetParam().text) << " like " << base::Utf16ToUtf8(GetParam().pattern);
}

// Matching ignores case, and # stands for one digit. In "abcabd" against "*ab?" the first "ab"
// leaves text over, so the star has to take more and try again at the second.
INSTANTIATE_TEST_SUITE_P(
    Text, LikeMatch,
    testing::Values(LikeCase{u"abc", u"a*", true}, LikeCase{u"abc", u"*C", true},
                    LikeCase{u"abc", u"a?c", true}, LikeCase{u"abc", u"a?", false},
                    LikeCase{u"a1c", u"a#c", true}, LikeCase{u"abc", u"a#c", false},
                    LikeCase{u"abc", u"a[a-c]c", true}, LikeCase{u"abc", u"a[!b]c", false},
                    LikeCase{u"a[c", u"a[c", true}, // malformed bracket is literal
                    LikeCase{u"", u"*", true}, LikeCase{u"", u"?", false}, LikeCase{u"中文", u"中*", true},
                    LikeCase{u"abcabd", u"*ab?", true}, LikeCase{u"aXbYc", u"a*b*c", true},
                    LikeCase{u"aaa", u"*[!a]", false}, LikeCase{u"x a[c", u"*[c", true},
                    LikeCase{u"red  big car", u"*red*big*", true},
                    // many stars against a long text that cannot match: must not
                    // retry every way of splitting the text
                    LikeCase{std::u16string(60, u'a'), u"*a*a*a*a*a*a*a*a*a*a*a*a*b", false}));
