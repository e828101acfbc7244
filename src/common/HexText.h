#pragma once
// Bytes written as hexadecimal digits, two a byte (upper case), and read back.

#include <optional>
#include <string>
#include <string_view>

namespace tavlets {

std::string HexText(std::string_view bytes);

// The bytes of text: nothing when it is of odd length or holds a character
// that is no hexadecimal digit (either case is read).
std::optional<std::string> BytesOfHex(std::string_view text);

} // namespace tavlets
