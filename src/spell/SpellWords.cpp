#include "SpellWords.h"

#include <cstdint>

namespace tavlets::spell {

namespace {

// The longest tag the command language writes.
constexpr std::size_t MaxTagLength = 300;

enum class Kind { Letter, Digit, Apostrophe, Other };

struct CodePoint {
    Kind kind;
    std::size_t length; // bytes
};

// The character at i: its kind and its length in bytes. Letters beyond ASCII
// are told apart from the punctuation and symbols around them by range.
CodePoint At(std::string_view text, std::size_t i) {
    const auto c = std::uint8_t(text[i]);
    if (c < 0x80) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        return {letter                 ? Kind::Letter
                : c >= '0' && c <= '9' ? Kind::Digit
                : c == '\''            ? Kind::Apostrophe
                                       : Kind::Other,
                1};
    }
    const std::size_t length = (c & 0xE0) == 0xC0   ? 2
                               : (c & 0xF0) == 0xE0 ? 3
                               : (c & 0xF8) == 0xF0 ? 4
                                                    : 1;
    if (length == 1 || i + length > text.size()) {
        return {Kind::Other, 1};
    }
    std::uint32_t cp = c & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        cp = (cp << 6) | (std::uint8_t(text[i + k]) & 0x3F);
    }
    if (cp == 0x2019) {
        return {Kind::Apostrophe, length}; // the typographer's apostrophe
    }
    const bool other = cp < 0xC0 || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp < 0x2C00) ||
                       (cp >= 0x3000 && cp < 0x3040) || (cp >= 0xFE00 && cp < 0xFE70) ||
                       (cp >= 0xFF00 && cp < 0xFF10) || cp >= 0x1F000;
    return {other ? Kind::Other : Kind::Letter, length};
}

// Where the tag that opens at '<' ends (one past its '>'), or 0 when the '<'
// opens none: a tag's name starts with an ASCII letter, and it closes on the
// same line.
std::size_t TagEnd(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size() || At(text, at + 1).kind != Kind::Letter ||
        std::uint8_t(text[at + 1]) >= 0x80) {
        return 0;
    }
    for (std::size_t i = at + 1; i < text.size() && i - at <= MaxTagLength; ++i) {
        if (text[i] == '>') {
            return i + 1;
        }
        if (text[i] == '\n' || text[i] == '\r' || text[i] == '<') {
            return 0;
        }
    }
    return 0;
}

} // namespace

std::vector<WordSpan> WordsToCheck(std::string_view text) {
    std::vector<WordSpan> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (const std::size_t end = TagEnd(text, i); end > 0) {
                i = end;
                continue;
            }
        }
        CodePoint c = At(text, i);
        if (c.kind != Kind::Letter && c.kind != Kind::Digit) {
            i += c.length;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i;
        bool digits = false;
        while (i < text.size()) {
            c = At(text, i);
            if (c.kind == Kind::Letter || c.kind == Kind::Digit) {
                digits = digits || c.kind == Kind::Digit;
                i += c.length;
                end = i;
            } else if (c.kind == Kind::Apostrophe && i + c.length < text.size() &&
                       At(text, i + c.length).kind == Kind::Letter) {
                i += c.length; // don't, O'Brien
            } else {
                break;
            }
        }
        if (!digits) {
            words.push_back({start, end - start});
        }
    }
    return words;
}

} // namespace tavlets::spell
