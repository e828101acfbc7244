#include "RtfLexer.h"

#include "HexDigit.h"

#include <algorithm>

namespace tavlets {

namespace {

constexpr std::size_t kMaxWordLetters = 32;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

RtfWord ReadRtfWord(std::string_view s, std::size_t backslash) {
    RtfWord word;
    std::size_t p = backslash + 1;
    while (p < s.size() && IsRtfLetter(s[p])) {
        if (word.name.size() < kMaxWordLetters) {
            word.name.push_back(s[p]);
        }
        ++p;
    }
    bool negative = false;
    if (p + 1 < s.size() && s[p] == '-' && IsDigit(s[p + 1])) {
        negative = true;
        ++p;
    }
    while (p < s.size() && IsDigit(s[p])) {
        word.hasParam = true;
        word.param = std::min(word.param * 10 + (s[p] - '0'), kRtfMaxParameter);
        ++p;
    }
    if (negative) {
        word.param = -word.param;
    }
    if (p < s.size() && s[p] == ' ') {
        ++p;
        word.spaceAfter = true;
    }
    word.end = p;
    return word;
}

std::size_t RtfBinaryEnd(std::string_view s, const RtfWord& bin) {
    const std::size_t count =
        bin.hasParam && bin.param > 0 ? static_cast<std::size_t>(bin.param) : 0;
    return std::min(s.size(), bin.end + std::min(count, s.size()));
}

std::optional<unsigned char> ReadRtfHexByte(std::string_view s, std::size_t& pos) {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos < s.size() && HexDigit(s[pos]) >= 0) {
        value = value * 16 + HexDigit(s[pos]);
        ++pos;
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(value);
}

} // namespace tavlets
