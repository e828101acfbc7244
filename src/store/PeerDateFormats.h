#pragma once
// Date fields of other expanders written as our "<DT:" command, where the
// command's format language can show exactly the same thing: strftime
// formats (espanso, AutoKey) and Qt's date-time formats (Beeftext).

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::store {

// The command for the current date and time, moved by offsetSeconds (a
// whole number of minutes; 0 for none), shown in a strftime format. Nothing
// when the format uses something without an exact equivalent (a space-padded
// number, a week number, a time zone) or the offset has seconds.
std::optional<std::string> DateCommandFromStrftime(std::string_view format,
                                                   long long offsetSeconds = 0);

// The same for a Qt date-time format ("dd.MM.yyyy hh:mm").
std::optional<std::string> DateCommandFromQtFormat(std::string_view format);

} // namespace tavlets::store
