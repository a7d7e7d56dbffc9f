// Automation dates and the clock.
//
// An automation date is a double counting days from 1899-12-30; the fraction is
// the time of day. The clock is injectable so that tests fix "now".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct DateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0;
};

// ErrorInfo(InvalidProcedureCall) for dates outside 100-01-01 .. 9999-12-31.
// Months and days out of range roll over as the system's DateSerial does.
double DateSerial(int year, int month, int day);
double TimeSerial(int hour, int minute, int second);
double ToAutomationDate(const DateParts& parts);
// ErrorInfo(Overflow) for a value outside 100-01-01 .. 9999-12-31 or NaN.
DateParts FromAutomationDate(double date);
bool IsLeapYear(int year);

// The clock: local time as an automation date. Tests replace it.
using ClockFunction = std::function<double()>;
double Now();
void SetClock(ClockFunction clock); // an empty function restores the system clock

// "yyyymmdd hhmmss" and "yyyy-mm-dd" of a date.
std::u16string FormatStamp(double date);
std::u16string FormatIsoDate(double date);

// Date from text: "yyyy-mm-dd" first, then "yyyy/mm/dd", "yyyy.mm.dd",
// "yyyymmdd", "yyyy年m月d日", each with an optional " hh:mm[:ss]". Never the locale.
std::optional<double> ParseDate(std::u16string_view text);

} // namespace base
