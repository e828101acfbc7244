#pragma once
// The smallest pieces of a rich-text (RTF) source, read the same way by every
// reader that walks one: control words with their parameter and delimiter, and
// \'xx escapes. Damaged sources (cut-off escapes, huge numbers, endless words)
// are read as far as they make sense.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlets {

// More fallback characters than this after \u is not a sensible document.
inline constexpr std::int64_t kRtfMaxFallback = 16;
// Parameters are signed 32-bit numbers; longer digit runs saturate.
inline constexpr std::int64_t kRtfMaxParameter = 0x7FFFFFFF;

struct RtfWord {
    std::string name; // cut to the 32 letters RTF allows
    bool hasParam = false;
    std::int64_t param = 0;
    bool spaceAfter = false; // a space delimits it (and belongs to it)
    std::size_t end = 0;     // the source position after the word and its delimiter
};

inline bool IsRtfLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The control word whose backslash stands at s[backslash].
RtfWord ReadRtfWord(std::string_view s, std::size_t backslash);

// The end of the binary data after a \binN word (N bytes after its delimiter,
// no further than the source's end).
std::size_t RtfBinaryEnd(std::string_view s, const RtfWord& bin);

// The byte of a \'xx escape whose hex digits begin at s[pos]: one or two
// digits, pos moved past them; nothing when there is no digit.
std::optional<unsigned char> ReadRtfHexByte(std::string_view s, std::size_t& pos);

// The UTF-16 unit of a \uN parameter (written signed for units above 32767).
inline std::int64_t RtfUnicodeUnit(std::int64_t param) {
    return param < 0 ? param + 65536 : param;
}

} // namespace tavlets
