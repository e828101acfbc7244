#pragma once
// The preformatted date and time tags: the text between "<" and "{" of a
// preformatted date or time command, in the order they are searched, and what
// each produces.

#include "TFormatSettings.h"
#include "common/TDateTime.h"

#include <array>
#include <string>
#include <string_view>

namespace tavlets::engine {

inline constexpr std::size_t kDateTagCount = 55;
inline constexpr std::size_t kTimeTagCount = 26;

const std::array<std::string_view, kDateTagCount>& DateTags();
const std::array<std::string_view, kTimeTagCount>& TimeTags();

// The date of date written as date tag number index (0-based) asks.
// leadingZeros gives two-digit days and months.
std::string FormatDateTag(std::size_t index, TDateTime date, bool leadingZeros,
                          const TFormatSettings& fs);

// The time of time written as time tag number index (0-based) asks.
// leadingZeros gives two-digit hours.
std::string FormatTimeTag(std::size_t index, TDateTime time, bool leadingZeros);

} // namespace tavlets::engine
