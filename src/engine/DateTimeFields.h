#pragma once
// Expansion of the date and time commands of a replacement text, before
// playback:
//   1. custom commands "<DT:" format \x01 "F:00:" kind ":" value ">"
//      (kind 1: now; 2: a fixed date \x01 time in the locale's short date and
//      long time forms; 3: now moved by "{F|P n}" days, months, hours, minutes;
//      any other kind: the value 0, 30 December 1899);
//   2. preformatted dates "<" tag "{" Y|N F|P days "}>";
//   3. preformatted times "<" tag "{" Y|N "}>".
// Each pass works on the text the pass before it left; a command's result is not
// searched again within its own pass. Anything that is not a complete command
// stays as it is: a "<DT:" without the \x01 ending its format (or with another
// "<DT:" before it) or without the closing ">", a tag without "}>" or with "<"
// or ">" inside its braces, and a command whose date would leave the years 1 to
// 9999. A bad day count counts as 0; a fixed date that does not parse is
// 30 December 1899, a fixed time that does not parse adds nothing.

#include "TFormatSettings.h"
#include "common/TDateTime.h"
#include "common/TextEdit.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavlets::engine {

enum class DateTimePass { Custom, Dates, Times };

// The edits that carry out the commands of one pass in text, now being the
// current date and time.
std::vector<TTextEdit> FindDateTimeFields(std::string_view text, DateTimePass pass, TDateTime now,
                                          const TFormatSettings& fs);

// A plain replacement text with its date and time commands expanded.
std::string ExpandDateTimeFields(std::string_view text, TDateTime now, const TFormatSettings& fs);

// The same for the visible text of a rich-text document; the results take the
// formatting of the first character of their commands, all other formatting
// stays.
std::string ExpandDateTimeFieldsRtf(std::string_view rtf, TDateTime now, const TFormatSettings& fs);

// One of the two above, as the replacement is rich or plain.
std::string ExpandDateTimeFields(std::string_view text, bool rich, TDateTime now,
                                 const TFormatSettings& fs);

} // namespace tavlets::engine
