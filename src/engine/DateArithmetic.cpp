#include "DateArithmetic.h"

#include <cmath>

namespace tavlets::engine {

namespace {

// Counts beyond this leave the years 1 to 9999 in any unit.
constexpr std::int64_t kMaxCount = std::int64_t{1} << 40;

// A date-time as a day number and the milliseconds of its day.
struct Split {
    std::int64_t day = 0;
    TDateTimeFields time;
};

std::optional<Split> SplitOf(TDateTime value) {
    if (!std::isfinite(value) || value < -693594.0 || value > 2958466.0) {
        return std::nullopt;
    }
    const TDateTimeFields f = DecodeDateTime(value);
    TDateTime date = 0;
    if (!TryEncodeDate(f.Year, f.Month, f.Day, date)) {
        return std::nullopt;
    }
    return Split{static_cast<std::int64_t>(date), f};
}

std::optional<TDateTime> Join(std::int64_t day, const TDateTimeFields& time) {
    // 1 January 0001 and 31 December 9999.
    if (day < -693593 || day > 2958465) {
        return std::nullopt;
    }
    TDateTimeFields f = DecodeDateTime(static_cast<TDateTime>(day));
    f.Hour = time.Hour;
    f.Minute = time.Minute;
    f.Second = time.Second;
    f.MilliSecond = time.MilliSecond;
    return EncodeDateTime(f);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t Clamp(std::int64_t count) {
    return count < 0 ? 0 : count > kMaxCount ? kMaxCount : count;
}

} // namespace

std::optional<TDateTime> MoveDays(TDateTime value, std::int64_t count, bool forward) {
    const std::optional<Split> s = SplitOf(value);
    if (!s) {
        return std::nullopt;
    }
    count = Clamp(count);
    return Join(s->day + (forward ? count : -count), s->time);
}

std::optional<TDateTime> MoveMonths(TDateTime value, std::int64_t count, bool forward) {
    const std::optional<Split> s = SplitOf(value);
    if (!s) {
        return std::nullopt;
    }
    TDateTimeFields f = s->time;
    for (std::int64_t i = Clamp(count); i > 0; --i) {
        if (forward) {
            if (++f.Month > 12) {
                f.Month = 1;
                ++f.Year;
            }
        } else if (--f.Month < 1) {
            f.Month = 12;
            --f.Year;
        }
        if (f.Year < 1 || f.Year > 9999) {
            return std::nullopt;
        }
        // A day the new month lacks.
        while (f.Day > DaysInMonth(f.Year, f.Month)) {
            if (!forward) {
                --f.Day;
            } else if (++f.Day >= 30) {
                f.Day = 1;
                if (++f.Month > 12) {
                    f.Month = 1;
                    if (++f.Year > 9999) {
                        return std::nullopt;
                    }
                }
            }
        }
    }
    return EncodeDateTime(f);
}

std::optional<TDateTime> MoveHours(TDateTime value, std::int64_t count, bool forward) {
    const std::optional<Split> s = SplitOf(value);
    if (!s) {
        return std::nullopt;
    }
    count = Clamp(count);
    const std::int64_t hours = s->time.Hour + (forward ? count : -count);
    TDateTimeFields time = s->time;
    time.Hour = static_cast<int>(hours - FloorDiv(hours, 24) * 24);
    return Join(s->day + FloorDiv(hours, 24), time);
}

std::optional<TDateTime> MoveMinutes(TDateTime value, std::int64_t count, bool forward) {
    const std::optional<Split> s = SplitOf(value);
    if (!s) {
        return std::nullopt;
    }
    count = Clamp(count);
    const std::int64_t minutes = s->time.Hour * 60 + s->time.Minute + (forward ? count : -count);
    const std::int64_t inDay = minutes - FloorDiv(minutes, 1440) * 1440;
    TDateTimeFields time = s->time;
    time.Hour = static_cast<int>(inDay / 60);
    time.Minute = static_cast<int>(inDay % 60);
    return Join(s->day + FloorDiv(minutes, 1440), time);
}

} // namespace tavlets::engine
