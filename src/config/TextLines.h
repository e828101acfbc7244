#pragma once
// Line handling shared by the hive and INI readers.

#include <string>
#include <string_view>
#include <vector>

namespace tavlets::config::textlines {

// Splits at "\n", dropping a "\r" before it and a UTF-8 byte-order mark at the start.
std::vector<std::string> SplitLines(std::string_view bytes);
// Bytes below 32 other than tab: binary data, not a line of text.
bool HasControlBytes(std::string_view line);
std::string Trim(std::string_view text);
// The start of a line for a message: at most 60 characters, unprintable ones as "?".
std::string Excerpt(std::string_view text);

} // namespace tavlets::config::textlines
