/*
 * Converts between TDateTime day numbers and calendar fields, the system clock and Unix seconds.
 * The date part goes through std::chrono civil-calendar types, shifting day counts by the constant
 * between the file epoch and 1970. The time of day is a fraction of MSecsPerDay. Encoding checks
 * every field first and then fails or throws, while decoding clamps and rounds any value into the
 * calendar. The system-clock conversions go through a local-time struct tm, so their results
 * depend on the process's time zone.
 */
#include "TDateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace tavlets {

namespace {

using namespace std::chrono;

// Day number of 30 December 1899 since 1 January 1970.
constexpr int kEpochOffset = -25569;

// Turns a TDateTime day number into a chrono day count since 1970, so 25569 becomes day 0.
sys_days DaysOf(int dateNumber) {
    return sys_days{days{dateNumber + kEpochOffset}};
}

int DateNumberOf(const year_month_day& ymd) {
    return static_cast<int>(sys_days{ymd}.time_since_epoch().count()) - kEpochOffset;
}

} // namespace

bool IsLeapYear(int y) {
    return year{y}.is_leap();
}

int DaysInMonth(int y, int m) {
    if (m < 1 || m > 12) {
        return 0;
    }
    // Takes chrono's last day of the month, so February gives 29 in a leap year and 28 otherwise.
    return static_cast<int>(unsigned((year{y} / month{unsigned(m)} / last).day()));
}

bool TryEncodeDate(int y, int m, int d, TDateTime& result) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
        return false;
    }
    result = DateNumberOf(year{y} / month{unsigned(m)} / day{unsigned(d)});
    return true;
}

bool TryEncodeTime(int h, int n, int s, int ms, TDateTime& result) {
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) {
        return false;
    }
    // For example, 06:00:00.000 is 21600000 ms, which is a fraction of 0.25.
    result = (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int y, int m, int d) {
    TDateTime result = 0;
    if (!TryEncodeDate(y, m, d, result)) {
        throw std::invalid_argument("Invalid argument to date encode");
    }
    return result;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
    TDateTime result = 0;
    if (!TryEncodeTime(h, n, s, ms, result)) {
        throw std::invalid_argument("Invalid argument to time encode");
    }
    return result;
}

TDateTime EncodeDateTime(const TDateTimeFields& f) {
    const TDateTime date = EncodeDate(f.Year, f.Month, f.Day);
    // For example, the fields for 29 December 1899 06:00 give date -1 and time 0.25, so the result
    // is -1.25.
    const TDateTime time = EncodeTime(f.Hour, f.Minute, f.Second, f.MilliSecond);
    // Before the epoch the time of day still counts forward.
    return date < 0 ? date - time : date + time;
}

TDateTimeFields DecodeDateTime(TDateTime value) {
    // A value from a damaged file: no date at all, or far outside the calendar.
    if (std::isnan(value)) {
        value = 0;
    }
    value = std::clamp(value, MinDateTime, MaxDateTime);
    // Whole milliseconds first, so that 23:59:59.9996 carries into the next day.
    const auto total = static_cast<std::int64_t>(std::llround(value * MSecsPerDay));
    const std::int64_t perDay = static_cast<std::int64_t>(MSecsPerDay);
    // For example, -1.25 gives total -108000000; dividing toward zero yields day -1, and the
    // absolute remainder 21600000 is 06:00, which matches the fraction that counts forward.
    const auto dateNumber = static_cast<int>(total / perDay); // toward zero
    std::int64_t ms = (total < 0 ? -total : total) % perDay;

    TDateTimeFields f;
    const year_month_day ymd{DaysOf(dateNumber)};
    f.Year = static_cast<int>(ymd.year());
    f.Month = static_cast<int>(unsigned(ymd.month()));
    f.Day = static_cast<int>(unsigned(ymd.day()));
    // c_encoding gives 0 for Sunday, so adding 1 puts the day on DayOfWeek's scale of 1 for Sunday
    // to 7 for Saturday.
    f.DayOfWeek = static_cast<int>(weekday{DaysOf(dateNumber)}.c_encoding()) + 1;
    f.Hour = static_cast<int>(ms / 3600000);
    ms %= 3600000;
    f.Minute = static_cast<int>(ms / 60000);
    ms %= 60000;
    f.Second = static_cast<int>(ms / 1000);
    f.MilliSecond = static_cast<int>(ms % 1000);
    return f;
}

TDateTime DateTimeFromSystem(system_clock::time_point tp) {
    const auto ms = duration_cast<milliseconds>(tp.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::int64_t rest = ms % 1000;
    // Before 1970, ms is negative and % truncates toward zero. So ms of -1250 gives secs -1 and
    // rest -250, which becomes secs -2 and rest 750.
    if (rest < 0) {
        rest += 1000;
        --secs;
    }
    std::tm local{};
    localtime_r(&secs, &local);
    TDateTimeFields f;
    f.Year = local.tm_year + 1900;
    f.Month = local.tm_mon + 1;
    f.Day = local.tm_mday;
    f.Hour = local.tm_hour;
    f.Minute = local.tm_min;
    f.Second = std::min(local.tm_sec, 59); // a leap second counts as :59
    f.MilliSecond = static_cast<int>(rest);
    return EncodeDateTime(f);
}

system_clock::time_point SystemFromDateTime(TDateTime value) {
    const TDateTimeFields f = DecodeDateTime(value);
    std::tm local{};
    local.tm_year = f.Year - 1900;
    local.tm_mon = f.Month - 1;
    local.tm_mday = f.Day;
    local.tm_hour = f.Hour;
    local.tm_min = f.Minute;
    local.tm_sec = f.Second;
    // A value of -1 lets mktime decide whether daylight saving applies at that local time.
    local.tm_isdst = -1;
    const std::time_t secs = std::mktime(&local);
    return system_clock::time_point{seconds{secs} + milliseconds{f.MilliSecond}};
}

TDateTime Now() {
    return DateTimeFromSystem(system_clock::now());
}

TDateTime DateTimeFromUnix(double secs) {
    // For example, 86400 seconds gives 25570.0, which is 2 January 1970.
    return UnixDateDelta + secs / 86400.0;
}

double UnixFromDateTime(TDateTime value) {
    return (value - UnixDateDelta) * 86400.0;
}

} // namespace tavlets
