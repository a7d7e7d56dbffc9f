/*
 * Converts between calendar fields, automation dates and text. The two civil helpers turn a date
 * into a day count from 1970 and back, and EpochOffset shifts that count to automation day 0.
 * ToAutomationDate and ParseDate end in DateSerial, which checks the range, while the formatters
 * first split their input with FromAutomationDate. The replaceable clock is the one mutable state,
 * and each thread has its own.
 */
#include "platform/base/Dates.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace base {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years start in March here, which puts the leap day last and lets one formula serve every
    // month; January and February count with the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day within the March-based year, from 0: December 30 gives (153 * 9 + 2) / 5 + 29 = 275 + 29
    // = 304.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil. The month must be set before the year, because January and February
// add back the year that the March start took away.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Automation day 0 is 1899-12-30.
const int64_t EpochOffset = DaysFromCivil(1899, 12, 30);

// Thread-local, so a replacement clock is seen just by the thread that set it.
ClockFunction& Clock() {
    thread_local ClockFunction clock;
    return clock;
}

double SystemNow() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
    return ToAutomationDate(p);
}

// Combines a day number and a fraction of a day the way automation dates do:
// before day 0 the fraction counts away from zero.
double Combine(int64_t day, double fraction) {
    // Day -1 with 0.25 gives -1.25, which means 06:00 on 1899-12-29, not 18:00 on 1899-12-28.
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

double DateSerial(int year, int month, int day) {
    // Months roll over into years; days roll over through the month's start.
    int64_t m0 = static_cast<int64_t>(month) - 1;
    // Rounds down for months below 1: month 0 of 2024 gives m0 = -1, so y = 2023 and m = 12.
    int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    int64_t m = ((m0 % 12) + 12) % 12 + 1;
    int64_t days = DaysFromCivil(y, m, 1) + (static_cast<int64_t>(day) - 1);
    int cy, cm, cd;
    CivilFromDays(days, cy, cm, cd);
    // Checked after the rollover: month 13 of 9999 is refused, while month 0 of 10000 passes as
    // December 9999.
    if (cy < 100 || cy > 9999) {
        throw ErrorInfo(Err::InvalidProcedureCall, u"Invalid procedure call or argument");
    }
    return static_cast<double>(days - EpochOffset);
}

double TimeSerial(int hour, int minute, int second) {
    // The double factors keep large arguments from overflowing an int. Nothing wraps at a day: 30
    // hours give 1.25.
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double ToAutomationDate(const DateParts& p) {
    double day = DateSerial(p.Year, p.Month, p.Day);
    return Combine(static_cast<int64_t>(day), TimeSerial(p.Hour, p.Minute, p.Second));
}

DateParts FromAutomationDate(double date) {
    // Only 100-01-01 .. 9999-12-31 are dates; anything else (NaN too) is refused
    // before it reaches the integer arithmetic.
    if (!(date > -657435.0 && date < 2958466.0)) {
        throw ErrorInfo(Err::Overflow, u"Overflow");
    }
    double whole = std::trunc(date);
    // The sign belongs to the day alone: -0.25 and 0.25 both mean 06:00 on day 0.
    double fraction = std::fabs(date - whole);
    int64_t seconds = static_cast<int64_t>(std::llround(fraction * 86400.0));
    int64_t day = static_cast<int64_t>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        day += date < 0 ? -1 : 1;
    }
    DateParts p;
    CivilFromDays(day + EpochOffset, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(seconds / 3600);
    p.Minute = static_cast<int>(seconds / 60 % 60);
    p.Second = static_cast<int>(seconds % 60);
    return p;
}

double Now() {
    ClockFunction& c = Clock();
    return c ? c() : SystemNow();
}

void SetClock(ClockFunction clock) {
    Clock() = std::move(clock);
}

// 45356.25 gives "20240305 060000". ParseDate does not read this form back, because it wants
// colons in the time.
std::u16string FormatStamp(double date) {
    DateParts p = FromAutomationDate(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d %02d%02d%02d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second);
    return Utf8ToUtf16(buffer);
}

std::u16string FormatIsoDate(double date) {
    DateParts p = FromAutomationDate(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    return Utf8ToUtf16(buffer);
}

namespace {

// Reads 1..maxDigits digits at i.
bool ReadNumber(std::u16string_view t, std::size_t& i, int maxDigits, int& out) {
    int n = 0;
    out = 0;
    // Digits past maxDigits stay unread for the caller, so "20240305" can be taken as 4, 2 and 2
    // digits.
    while (i < t.size() && n < maxDigits && t[i] >= u'0' && t[i] <= u'9') {
        out = out * 10 + (t[i] - u'0');
        ++i;
        ++n;
    }
    return n > 0;
}

// Refuses what DateSerial would roll over, so 2023-02-29 does not turn into March 1. The month is
// checked before it indexes the table.
bool ValidDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) {
        return false;
    }
    int limit = days[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
    return d <= limit;
}

} // namespace

std::optional<double> ParseDate(std::u16string_view text) {
    std::u16string trimmed = Trim(text);
    std::u16string_view t = trimmed;
    std::size_t i = 0;
    int y = 0, m = 0, d = 0;
    // Eight digits are a compact date just when the text ends there or a blank follows. This test
    // is why the results of the three reads can be ignored.
    if (t.size() >= 8 && t.substr(0, 8).find_first_not_of(u"0123456789") == std::u16string_view::npos &&
        (t.size() == 8 || t[8] == u' ')) {
        ReadNumber(t, i, 4, y);
        ReadNumber(t, i, 2, m);
        ReadNumber(t, i, 2, d);
    } else {
        // The year needs exactly four digits, while month and day may have one or two, as in
        // "2024-3-5 7:05".
        if (!ReadNumber(t, i, 4, y) || i != 4 || i >= t.size()) {
            return std::nullopt;
        }
        char16_t sep = t[i];
        if (sep != u'-' && sep != u'/' && sep != u'.' && sep != u'年') {
            return std::nullopt;
        }
        ++i;
        if (!ReadNumber(t, i, 2, m) || i >= t.size()) {
            return std::nullopt;
        }
        char16_t sep2 = t[i];
        if ((sep == u'年' && sep2 != u'月') || (sep != u'年' && sep2 != sep)) {
            return std::nullopt;
        }
        ++i;
        if (!ReadNumber(t, i, 2, d)) {
            return std::nullopt;
        }
        if (sep == u'年') {
            if (i >= t.size() || t[i] != u'日') {
                return std::nullopt;
            }
            ++i;
        }
    }
    if (!ValidDate(y, m, d)) {
        return std::nullopt;
    }
    int hh = 0, mm = 0, ss = 0;
    if (i < t.size()) {
        if (t[i] != u' ') {
            return std::nullopt;
        }
        while (i < t.size() && t[i] == u' ') {
            ++i;
        }
        if (!ReadNumber(t, i, 2, hh) || i >= t.size() || t[i] != u':') {
            return std::nullopt;
        }
        ++i;
        if (!ReadNumber(t, i, 2, mm)) {
            return std::nullopt;
        }
        if (i < t.size() && t[i] == u':') {
            ++i;
            if (!ReadNumber(t, i, 2, ss)) {
                return std::nullopt;
            }
        }
        if (i != t.size() || hh > 23 || mm > 59 || ss > 59) {
            return std::nullopt;
        }
    }
    // The fields are in range by now, so DateSerial does not throw from here.
    return ToAutomationDate(DateParts{y, m, d, hh, mm, ss});
}

} // namespace base
