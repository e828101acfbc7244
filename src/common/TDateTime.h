#pragma once
// Date-times as the files store them: days since 30 December 1899, the fraction
// being the time of day. For days before that date the fraction still counts
// forward from midnight (-1.25 is 29 December 1899, 06:00).

#include <chrono>
#include <cstdint>

namespace tavlets {

using TDateTime = double;

inline constexpr double MSecsPerDay = 86400000.0;
// 1 January 1970 as a TDateTime.
inline constexpr double UnixDateDelta = 25569.0;
// 1 January 0001 00:00 and 31 December 9999 23:59:59.999, the calendar's ends.
inline constexpr double MinDateTime = -693593.0;
inline constexpr double MaxDateTime = 2958465.99999999;

// Whether value is a date-time of the calendar (finite, years 1 to 9999).
inline bool IsValidDateTime(TDateTime value) {
    return value >= MinDateTime && value <= MaxDateTime; // false for NaN
}

struct TDateTimeFields {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
    int DayOfWeek = 7; // 1 = Sunday .. 7 = Saturday
};

// False (and result untouched) for a field out of range, such as 31 April or hour 24.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// As above; raise std::invalid_argument for a field out of range.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(const TDateTimeFields& fields);

// Rounded to the millisecond, like the files' readers do it. A value outside
// the calendar (or not a number) decodes as the nearest end (or as 0).
TDateTimeFields DecodeDateTime(TDateTime value);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Local wall-clock time.
TDateTime DateTimeFromSystem(std::chrono::system_clock::time_point tp);
std::chrono::system_clock::time_point SystemFromDateTime(TDateTime value);
TDateTime Now();

// Seconds since 1970 in UTC.
TDateTime DateTimeFromUnix(double seconds);
double UnixFromDateTime(TDateTime value);

} // namespace tavlets
