#pragma once
// UTF-8 encoding and strict decoding of single code points.

#include <optional>
#include <string>
#include <string_view>

namespace tavlets {

void AppendUtf8(std::string& out, char32_t u);

// Decodes the code point at pos and moves pos past it. A byte that does not
// start a well-formed sequence (overlong, surrogate, past U+10FFFF, cut short)
// gives nothing and pos moves by one byte.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos);

} // namespace tavlets
