#pragma once
// Moving a date-time by days, months, hours or minutes, as the date and time
// fields do it: forward or backward by count steps of one unit, the time of day
// (or the part below the unit) kept. Each gives nothing when the result would
// leave the years 1 to 9999.

#include "common/TDateTime.h"

#include <cstdint>
#include <optional>

namespace tavlets::engine {

std::optional<TDateTime> MoveDays(TDateTime value, std::int64_t count, bool forward);

// One month at a time. When the day does not exist in the new month, a backward
// step moves it down to the month's last day; a forward step makes it the first
// day of the month after (31 January plus one month is 1 March).
std::optional<TDateTime> MoveMonths(TDateTime value, std::int64_t count, bool forward);

// Hour 23 forward is hour 0 of the next day, hour 0 backward hour 23 of the day before.
std::optional<TDateTime> MoveHours(TDateTime value, std::int64_t count, bool forward);

// Minute 59 forward is minute 0 of the next hour (and day), minute 0 backward
// minute 59 of the hour before.
std::optional<TDateTime> MoveMinutes(TDateTime value, std::int64_t count, bool forward);

} // namespace tavlets::engine
