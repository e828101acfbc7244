#pragma once
// The date-time format language of the "<DT:" command and of the locale's
// formats in TFormatSettings. Specifiers, in either case:
//   c            short date, a space, long time
//   d dd         day without / with leading zero
//   ddd dddd     short / long day name
//   ddddd        the short date; dddddd (or more d) the long date
//   m mm         month without / with leading zero; minutes when the letter
//                before it was an hour specifier
//   mmm mmmm     short / long month name (more m: long name)
//   yy yyyy      two-digit / four-digit year (y: two digits, yyy: four)
//   h hh         hour without / with leading zero; on the 12-hour clock when an
//                am/pm specifier follows (or came before)
//   n nn s ss    minute, second without / with leading zero
//   z zzz        millisecond without / with leading zeros
//   t tt         short / long time
//   am/pm a/p    "am"/"pm", "a"/"p" in the case written in the format
//   ampm         the locale's am/pm texts
//   / :          the locale's date / time separator
//   "x" 'x'      text copied unchanged
// Any other character is copied. An empty format means "c". The locale's own
// formats are expanded inside a format, but not inside one of themselves more
// than once.

#include "TFormatSettings.h"
#include "common/TDateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::engine {

// value formatted with format; "" for a value outside years 1 to 9999.
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs);

// A date in the locale's short date form: two or three numbers separated by the
// date separator, in the order of the short date format (day, month, year or
// the like). Without a year the year of currentYear is taken; a year of one or
// two digits is the year within 50 years before currentYear or 49 after it.
// Nothing when the text is not such a date.
std::optional<TDateTime> ParseShortDate(std::string_view text, const TFormatSettings& fs,
                                        int currentYear);

// A time of day: hours, then optionally minutes, seconds and (after a '.')
// milliseconds, separated by the time separator, with an am/pm text (the
// locale's, or "AM"/"PM"/"A"/"P" in any case) before or after. Nothing when the
// text is not such a time.
std::optional<TDateTime> ParseLongTime(std::string_view text, const TFormatSettings& fs);

} // namespace tavlets::engine
