#pragma once
// Locale data from ICU: month and day names, the short and long date and time
// formats (turned into the format language of FormatDateTime), the date and
// time separators and the am/pm texts.

#include "TFormatSettings.h"

#include <string>
#include <string_view>

namespace tavlets::engine {

// The settings of a locale named as ICU or POSIX names it ("en_US",
// "de_DE.UTF-8", "fr"); "C", "POSIX" and an empty name mean en_US_POSIX. ICU
// falls back to the nearest locale it has. Short dates always carry four-digit
// years, so that fixed dates written with them keep their century.
TFormatSettings IcuFormatSettings(std::string_view localeName);

// The user's locale for dates and times: LC_ALL, else LC_TIME, else LANG.
std::string SystemLocaleName();

} // namespace tavlets::engine
