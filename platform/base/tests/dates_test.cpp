/*
 * Checks the conversion between calendar parts and serial day numbers, in which day 0 is
 * 1899-12-30 and the fraction is the time of day. One table of pairs is run in both directions, so
 * a row pins ToAutomationDate and FromAutomationDate together. Further tests cover parts that roll
 * over, the limits of the range, the replaceable clock and the text forms that ParseDate takes.
 */
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

using namespace base;

struct DateCase {
    DateParts parts;
    double serial;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << std::to_string(c.serial);
}

class AutomationDates : public testing::TestWithParam<DateCase> {};

TEST_P(AutomationDates, ConvertBothWays) {
    const DateCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ToAutomationDate(c.parts), c.serial);
    DateParts p = FromAutomationDate(c.serial);
    EXPECT_EQ(p.Year, c.parts.Year);
    EXPECT_EQ(p.Month, c.parts.Month);
    EXPECT_EQ(p.Day, c.parts.Day);
    EXPECT_EQ(p.Hour, c.parts.Hour);
    EXPECT_EQ(p.Minute, c.parts.Minute);
    EXPECT_EQ(p.Second, c.parts.Second);
}

// Below zero the fraction still counts forward from midnight: 1899-12-29 06:00 is day -1 with a
// quarter day, written -1.25 and not -0.75. In the 2026 row 18:30:15 is 66615 of the day's 86400
// seconds.
INSTANTIATE_TEST_SUITE_P(
    Dates, AutomationDates,
    testing::Values(DateCase{{1899, 12, 30, 0, 0, 0}, 0.0}, DateCase{{1900, 1, 1, 0, 0, 0}, 2.0},
                    DateCase{{1899, 12, 29, 6, 0, 0}, -1.25}, DateCase{{2000, 2, 29, 12, 0, 0}, 36585.5},
                    DateCase{{2026, 12, 21, 18, 30, 15}, 46377.0 + (18 * 3600 + 30 * 60 + 15) / 86400.0},
                    DateCase{{9999, 12, 31, 0, 0, 0}, 2958465.0}));

TEST(Dates, DateSerialRollsOverAndRefusesOutOfRange) {
    EXPECT_DOUBLE_EQ(DateSerial(2026, 13, 1), DateSerial(2027, 1, 1));
    // Day 0 is the day before the first, and 2026 has no leap day, so March 0 is February 28.
    // Month 0 in the next line is likewise the December before.
    EXPECT_DOUBLE_EQ(DateSerial(2026, 3, 0), DateSerial(2026, 2, 28));
    EXPECT_DOUBLE_EQ(DateSerial(2024, 0, 31), DateSerial(2023, 12, 31));
    EXPECT_THROW(DateSerial(10000, 1, 1), ErrorInfo);
    EXPECT_EQ(FromAutomationDate(-657434.0).Year, 100);
    // The extreme integers must end in the error; wrapping in the month or day arithmetic could
    // land on a date that looks valid.
    EXPECT_THROW(DateSerial(2000, 1, std::numeric_limits<int>::min()), ErrorInfo);
    EXPECT_THROW(DateSerial(2000, std::numeric_limits<int>::max(), 1), ErrorInfo);
    EXPECT_THROW(FromAutomationDate(2958466.0), ErrorInfo); // 10000-01-01
    // 1e20 does not fit a 64-bit integer, so the range has to be tested while the value is still a
    // double. NaN compares false with both limits and must be refused too.
    EXPECT_THROW(FromAutomationDate(1e20), ErrorInfo);
    EXPECT_THROW(FromAutomationDate(std::nan("")), ErrorInfo);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
}

TEST(Dates, InjectableClockAndStamps) {
    double fixed = ToAutomationDate({2026, 1, 2, 3, 4, 5});
    SetClock([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(FormatStamp(Now()), u"20260102 030405");
    EXPECT_EQ(FormatIsoDate(Now()), u"2026-01-02");
    // An empty function brings the real clock back. The clock outlives this test, so later ones in
    // the same process would otherwise still read the fixed time.
    SetClock({});
    EXPECT_GT(Now(), ToAutomationDate({2020, 1, 1}));
}

struct ParseCase {
    std::u16string text;
    bool ok;
    DateParts parts;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "\"" + base::Utf16ToUtf8(c.text) + "\"";
}

class DateParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(DateParsing, FixedPatternsOnly) {
    std::optional<double> d = ParseDate(GetParam().text);
    ASSERT_EQ(d.has_value(), GetParam().ok);
    if (d) {
        EXPECT_DOUBLE_EQ(*d, ToAutomationDate(GetParam().parts));
    }
}

// The year comes first and the whole text must match, so a trailing x is enough to refuse it.
// 2026-02-29 fits the pattern but is no day of that year.
INSTANTIATE_TEST_SUITE_P(Dates, DateParsing,
                         testing::Values(ParseCase{u"2026-03-04", true, {2026, 3, 4}},
                                         ParseCase{u"2026/3/4", true, {2026, 3, 4}},
                                         ParseCase{u"20260304", true, {2026, 3, 4}},
                                         ParseCase{u"2026年3月4日", true, {2026, 3, 4}},
                                         ParseCase{u"2026-03-04 13:05", true, {2026, 3, 4, 13, 5, 0}},
                                         ParseCase{u"2026-02-29", false, {}},
                                         ParseCase{u"2026-13-01", false, {}},
                                         ParseCase{u"04/03/2026", false, {}}, ParseCase{u"", false, {}},
                                         ParseCase{u"2026-03-04x", false, {}}));
