/*
 * Checks rounding, number parsing and number formatting, whose rules work on decimal text and not
 * on the exact binary value. Tables of cases pin the results for known inputs. Two larger tests
 * compare the quick ways with the plain ones, RoundHalfEven and RoundHalfAway with
 * RoundOnDecimalText, and Format with FormatOnDecimalText, over many ties, their neighbouring
 * doubles and pseudo-random values. The generators start from fixed numbers, so a failure comes
 * back on the next run. One test changes the locale of the whole process and has to restore it.
 */
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace base;

// One value with the result of both rules: even for halves that go to the even neighbour, away for
// halves that go away from zero.
struct RoundCase {
    double value;
    int decimals;
    double even;
    double away;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << std::to_string(c.value) + " at " + std::to_string(c.decimals);
}

class Rounding : public testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, HalvesToEvenAndAway) {
    const RoundCase& c = GetParam();
    // The comparison is exact, so a result that is off by a single unit in the last place fails.
    EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.even) << c.value;
    EXPECT_EQ(RoundHalfAway(c.value, c.decimals), c.away) << c.value;
}

// 0.125 lies between 0.12 and 0.13, and the even rule takes the 2; 0.375 gives 0.38 both ways
// because 7 is odd. A negative count of decimals rounds before the point: 1234.5 at -1 goes to
// tens, and 4.5 is below half, so 1230.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Rounding,
    testing::Values(RoundCase{0.125, 2, 0.12, 0.13}, RoundCase{0.375, 2, 0.38, 0.38}, RoundCase{2.5, 0, 2, 3},
                    RoundCase{3.5, 0, 4, 4}, RoundCase{-0.125, 2, -0.12, -0.13}, RoundCase{-2.5, 0, -2, -3},
                    RoundCase{2.675, 2, 2.68, 2.68}, // decided on "2.675", not the binary value
                    RoundCase{1.005, 2, 1.0, 1.01}, RoundCase{0.5, 0, 0, 1}, RoundCase{9.995, 2, 10.0, 10.0},
                    RoundCase{0.0049, 2, 0, 0}, RoundCase{123.456, 5, 123.456, 123.456},
                    RoundCase{1234.5, -1, 1230, 1230}));

// The rounding takes a shorter way away from ties; at every decimal count, on
// ties, on the doubles a few units either side of them, on money products and
// on values too large for the shorter way, it gives the decimal text's result
// bit for bit.
TEST(Numbers, RoundingAgreesWithTheDecimalTextRule) {
    // Compares bit patterns because == would take -0.0 for 0.0 and would never find a NaN equal to
    // itself. The last argument of RoundOnDecimalText chooses halves away from zero.
    const auto same = [](double v, int decimals) {
        const double even = RoundHalfEven(v, decimals), away = RoundHalfAway(v, decimals);
        const double evenText = RoundOnDecimalText(v, decimals, false),
                     awayText = RoundOnDecimalText(v, decimals, true);
        EXPECT_EQ(std::bit_cast<uint64_t>(even), std::bit_cast<uint64_t>(evenText))
            << v << " at " << decimals;
        EXPECT_EQ(std::bit_cast<uint64_t>(away), std::bit_cast<uint64_t>(awayText))
            << v << " at " << decimals;
    };
    // The long values sit where doubles run out of room for a fraction. 4503599627370495.5 is 2^52
    // - 0.5, the largest double that still has one; above it, rounding to decimals has nothing
    // left to change.
    const double ties[] = {0.125,
                           0.375,
                           2.675,
                           1.005,
                           9.995,
                           0.5,
                           2.5,
                           0.285,
                           1.115,
                           1234.565,
                           1e-7,
                           0.0049,
                           -0.125,
                           -2.675,
                           -1.005,
                           1e15 + 0.125,
                           4e13 + 0.005,
                           123456789.125,
                           70368744177664.5,
                           1125899906842623.5,
                           4503599627370495.5,
                           1e17,
                           1e300,
                           -1e300,
                           5e-324,
                           0.0,
                           -0.0,
                           0.015,
                           0.045,
                           99999999.995};
    for (double t : ties) {
        for (int decimals = -1; decimals <= 16; ++decimals) {
            // Forty doubles on each side of the tie are tried as well, since a shortcut is most
            // likely to differ from the text rule close to a half.
            double down = t, up = t;
            same(t, decimals);
            for (int i = 0; i < 40; ++i) {
                down = std::nextafter(down, -INFINITY);
                up = std::nextafter(up, INFINITY);
                same(down, decimals);
                same(up, decimals);
            }
        }
    }
    // Prices times quantities and percentages as the price rows compute them.
    uint64_t seed = 0x9E3779B97F4A7C15u;
    // A xorshift generator. Its state must not start at 0, because the shifts would keep it there.
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 50000; ++i) {
        const double price = static_cast<double>(next() % 10000000) / 100,
                     quantity = static_cast<double>(next() % 1000000) / 1000;
        // The added 1 keeps the budget at 0.01 or more; it is a divisor below.
        const double budget = static_cast<double>(next() % 10000000 + 1) / 100;
        same((price - budget) * quantity, 2);
        same(((price - budget) / budget) * 100, 2);
        // Takes 64 random bits as a double, which reaches huge and tiny values, and possibly
        // infinities and NaN, at 0 to 7 decimals.
        same(std::bit_cast<double>(next()), static_cast<int>(next() % 8));
    }
}

TEST(Numbers, CLngHalvesToEvenAndOverflows) {
    EXPECT_EQ(CLng(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CLng(-2.5), -2);
    // The range is tested after rounding: .4 still rounds to the largest 32-bit value, while .5 is
    // a tie that goes to the even 2147483648, one too many.
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    EXPECT_THROW(CLng(2147483647.5), ErrorInfo);
    EXPECT_THROW(CLng(-2147483649.0), ErrorInfo);
    EXPECT_THROW(CLng(std::nan("")), ErrorInfo);
    EXPECT_EQ(CInt(32767.0), 32767);
    try {
        CInt(32768.0);
        // Reached only when CInt did not throw; without it a missing error would pass unnoticed.
        FAIL();
    } catch (const ErrorInfo& e) {
        EXPECT_EQ(e.Number(), Err::Overflow);
    }
    // Int goes down to the next lower whole number, Fix cuts the fraction off; the two differ only
    // below zero.
    EXPECT_EQ(Int(-1.5), -2);
    EXPECT_EQ(Fix(-1.5), -1);
}

TEST(Numbers, MulDivRoundsToNearest) {
    // 9 * 96 / 72 = 864 / 72 = 12, with no remainder to round.
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(10, 1, 4), 3); // 2.5 rounds away from zero
    EXPECT_EQ(MulDiv(-10, 1, 4), -3);
    // A zero divisor gives -1 and no error.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

struct CStrCase {
    double value;
    std::u16string text;
};

void PrintTo(const CStrCase& c, std::ostream* os) {
    *os << std::to_string(c.value);
}

class GeneralForm : public testing::TestWithParam<CStrCase> {};

TEST_P(GeneralForm, Writes15SignificantDigits) {
    EXPECT_EQ(CStr(GetParam().value), GetParam().text);
}

// Fifteen digits hide the binary remainder of 0.1 + 0.2, which is 0.30000000000000004. The
// exponent form starts at 1E+15, where sixteen digits would be needed before the point, and below
// 0.0001; its exponent has at least two digits.
INSTANTIATE_TEST_SUITE_P(Numbers, GeneralForm,
                         testing::Values(CStrCase{0, u"0"}, CStrCase{1, u"1"}, CStrCase{-1.5, u"-1.5"},
                                         CStrCase{0.1 + 0.2, u"0.3"}, CStrCase{1e16, u"1E+16"},
                                         CStrCase{1e15, u"1E+15"},
                                         CStrCase{999999999999999.0, u"999999999999999"},
                                         CStrCase{-1.5e-7, u"-1.5E-07"}, CStrCase{0.0001, u"0.0001"},
                                         CStrCase{0.00001, u"1E-05"}, CStrCase{123456.789, u"123456.789"},
                                         CStrCase{1.0 / 3, u"0.333333333333333"},
                                         CStrCase{123456789012345678.0, u"1.23456789012346E+17"}));

TEST(Numbers, SingleShortestText) {
    // Widened to a double and written with 15 digits, 0.1f would show as 0.100000001490116. The
    // exponent form also starts earlier than in CStr, here at 1e7.
    EXPECT_EQ(CStrSingle(0.1f), u"0.1");
    EXPECT_EQ(CStrSingle(1.5f), u"1.5");
    EXPECT_EQ(CStrSingle(1e7f), u"1E+07");
}

struct NumericCase {
    std::u16string text;
    bool numeric;
    double value;
};

void PrintTo(const NumericCase& c, std::ostream* os) {
    *os << "\"" + Utf16ToUtf8(c.text) + "\"";
}

class Numeric : public testing::TestWithParam<NumericCase> {};

TEST_P(Numeric, TestsAndParsesInTheCLocale) {
    const NumericCase& c = GetParam();
    // The two functions must agree: what IsNumeric accepts CDbl converts, and what it refuses
    // makes CDbl throw. The value of a refused case is not looked at.
    EXPECT_EQ(IsNumeric(c.text), c.numeric) << Utf16ToUtf8(c.text);
    if (c.numeric) {
        EXPECT_DOUBLE_EQ(CDbl(c.text), c.value);
    } else {
        EXPECT_THROW(CDbl(c.text), ErrorInfo);
    }
}

// Blanks around the number are allowed, blanks inside it are not. A point needs a digit on at
// least one side, an exponent needs digits, and &H10 is hexadecimal for 16. A comma is refused,
// also as a separator.
INSTANTIATE_TEST_SUITE_P(Numbers, Numeric,
                         testing::Values(NumericCase{u"12", true, 12}, NumericCase{u"  -1.5 ", true, -1.5},
                                         NumericCase{u"+3", true, 3}, NumericCase{u"1e3", true, 1000},
                                         NumericCase{u"2.5E-2", true, 0.025}, NumericCase{u".5", true, 0.5},
                                         NumericCase{u"5.", true, 5}, NumericCase{u"&H10", true, 16},
                                         NumericCase{u"", false, 0}, NumericCase{u" ", false, 0},
                                         NumericCase{u"1,5", false, 0}, NumericCase{u"abc", false, 0},
                                         NumericCase{u".", false, 0}, NumericCase{u"1e", false, 0},
                                         NumericCase{u"1 2", false, 0}, NumericCase{u"--1", false, 0}));

TEST(Numbers, ParsingIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text behind the pointer.
    std::string saved = old ? old : "C";
    // A locale with a decimal comma; scripts/install-deps makes it.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        FAIL() << "the locale de_DE.UTF-8 is missing: run scripts/install-deps";
    }
    EXPECT_DOUBLE_EQ(CDbl(u"1.5"), 1.5);
    EXPECT_EQ(CStr(1.5), u"1.5");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Numbers, ValAndCBool) {
    // Val reads as far as the text makes a number and gives 0 when there is none. It skips blanks
    // between digits, so "1 2 3" is 123, where CDbl throws on "1 2".
    EXPECT_EQ(Val(u" 12abc"), 12);
    EXPECT_EQ(Val(u"abc"), 0);
    EXPECT_EQ(Val(u"1 2 3"), 123);
    EXPECT_TRUE(CBool(u"TRUE"));
    EXPECT_FALSE(CBool(u"false"));
    // Text other than the two words is taken as a number, true when it is not 0; if it is no
    // number either, as "yes", it throws.
    EXPECT_TRUE(CBool(u"-1"));
    EXPECT_FALSE(CBool(u"0"));
    EXPECT_THROW(CBool(u"yes"), ErrorInfo);
}

struct FormatCase {
    double value;
    std::u16string pattern;
    std::u16string text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << std::to_string(c.value) + " as " + Utf16ToUtf8(c.pattern);
}

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, FormatsWithPattern) {
    EXPECT_EQ(Format(GetParam().value, GetParam().pattern), GetParam().text)
        << GetParam().value << " " << Utf16ToUtf8(GetParam().pattern);
}

// A 0 in the pattern always writes a digit, a # only one that is needed, so 1.5 under 0.######
// stays 1.5 while 12.3 under 0.000 becomes 12.300. Halves go away from zero, other characters are
// copied, and a value that rounds to zero loses its minus sign.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Formats,
    testing::Values(FormatCase{1.005, u"0.00", u"1.01"}, FormatCase{0.125, u"0.00", u"0.13"},
                    FormatCase{-0.125, u"0.00", u"-0.13"}, FormatCase{2.5, u"0", u"3"},
                    FormatCase{7, u"00", u"07"}, FormatCase{2026, u"0000年", u"2026年"},
                    FormatCase{3, u"00月", u"03月"}, FormatCase{1.5, u"0.######", u"1.5"},
                    FormatCase{2, u"0.######", u"2"}, FormatCase{1.23456789, u"0.######", u"1.234568"},
                    FormatCase{0.1, u"0.0", u"0.1"}, FormatCase{12.3, u"0.000", u"12.300"},
                    FormatCase{-0.001, u"0.00", u"0.00"}, FormatCase{123, u"0000", u"0123"}));

// Digits placed as they stand and digits rounded first give the same texts
// at the edges of both: no integer digits, a sign before zero, the largest
// values placed directly, literals around a negative number.
INSTANTIATE_TEST_SUITE_P(
    Edges, Formats,
    testing::Values(FormatCase{0.1 + 0.2, u"0.######", u"0.3"}, FormatCase{-0.0, u"0.00", u"0.00"},
                    FormatCase{0.05, u"#.##", u".05"}, FormatCase{-0.004, u"0.00", u"0.00"},
                    FormatCase{123.4567895, u"0.######", u"123.45679"}, FormatCase{2.675, u"0.00", u"2.68"},
                    FormatCase{1e14 + 0.5, u"0.0", u"100000000000000.5"},
                    FormatCase{999999999999999.9, u"0", u"1000000000000000"},
                    FormatCase{5e-7, u"0.######", u"0.000001"}, FormatCase{-12.5, u"x0.000y", u"x-12.500y"},
                    FormatCase{7, u"00.###", u"07"}, FormatCase{0.25, u".##", u".25"},
                    FormatCase{1e20, u"0.##", u"100000000000000000000"}));

// The scaled way against the digits of the shortest text, text for text:
// values of up to eight decimals and their neighbours, ties at every count of
// decimals, negatives, zeros, values around 1E9 where the scaled way stops,
// large and tiny values and pseudo-random ones, under the patterns in use.
TEST(Numbers, FormatMatchesTheShortestTextRule) {
    std::vector<double> values = {0.0, -0.0, 5e-324, 1e-300, 1e-9, 5e-7, 4.9999999e-7, 1e9, -1e9,
                                  999999999.999999, 999999999.9999995, 1e9 - 0.5, 123456789.123456,
                                  1e14 + 0.5, 1e15, 1e20, -1e300, 0.1 + 0.2, 2.675, 1.005, 0.125, 0.375};
    const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int decimals = 0; decimals <= 8; ++decimals) {
        for (int k = 0; k < 200; ++k) {
            // With two decimals and k = 2, exact is 75 / 100 = 0.75 and tie is 5 / 200 = 0.025,
            // half way between 0.02 and 0.03.
            const double exact = (k * 37 + 1) / powers[decimals];
            const double tie = (k * 2 + 1) / (2 * powers[decimals]);
            // The added whole numbers put digits in front of the same fractions, and the factor
            // 1e6 carries part of the values beyond 1E9.
            for (double v : {exact, tie, exact + 4321, tie + 98765, exact * 1e6})
                values.insert(values.end(), {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 2e9)});
        }
    }
    uint64_t state = 0x2545F4914F6CDD1Du;
    for (int i = 0; i < 30000; ++i) {
        // The multiplication wraps at 64 bits, which is defined for unsigned values and is part of
        // the generator.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The upper 53 bits divided by 2^53 give a value from 0 up to but not including 1, without
        // any rounding.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        // The exponent runs from -10 to 13, so the values spread over many sizes and do not crowd
        // near one.
        const double v = unit * std::pow(10.0, static_cast<int>((state >> 5) % 24) - 10);
        const double cents = std::round(v * 100) / 100;
        // Each round adds the raw value, a negative amount in hundredths and a value cut to six
        // decimals, the number of places in the longer patterns.
        values.insert(values.end(), {v, -cents, std::round(v * 1e6) / 1e6});
    }
    for (const char16_t* pattern : {u"0.######", u"0.00", u"0.###", u"0", u"00", u"#.##", u"0.0#####",
                                    u"x0.000y", u"0000年", u"0.########"}) {
        for (double v : values) {
            // Over a million comparisons are made here, so the test stops at the first difference
            // and does not flood the output.
            ASSERT_EQ(Format(v, pattern), FormatOnDecimalText(v, pattern))
                << testing::PrintToString(v) << " " << Utf16ToUtf8(pattern);
        }
    }
}

TEST(Numbers, FormatOfValuesWithoutDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity and NaN have no digits to place, so the pattern is left aside and the word is
    // returned, with a sign for negative infinity.
    EXPECT_EQ(Format(inf, u"0.######"), u"Infinity");
    EXPECT_EQ(Format(-inf, u"0.00"), u"-Infinity");
    EXPECT_EQ(Format(std::nan(""), u"0"), u"NaN");
    EXPECT_EQ(Format(12, u"件"), u"件"); // a pattern of literals only
    // An empty pattern gives the number's plain text, not an empty result.
    EXPECT_EQ(Format(1.5, u""), u"1.5");
}
