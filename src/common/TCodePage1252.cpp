/*
 * Maps Windows-1252 bytes to Unicode and back, and changes their case. Bytes 0x80 to 0x9F go
 * through a 32-entry table, and every other byte equals its code point. FromUnicode tries that
 * direct range first and then searches the table. Case mapping shifts letters by 0x20 and handles
 * four table bytes as explicit pairs.
 */
#include "TCodePage1252.h"

#include <array>

namespace tavlets {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

} // namespace

char32_t TCodePage1252::ToUnicode(unsigned char c) const {
    return c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : char32_t(c);
}

std::optional<unsigned char> TCodePage1252::FromUnicode(char32_t u) const {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return static_cast<unsigned char>(u);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) {
            // The table index plus 0x80 gives the byte, so a match at index 2 returns 0x82; a code
            // point found nowhere has no byte.
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

unsigned char TCodePage1252::Upper(unsigned char c) const {
    // Lowercase letters sit 0x20 above their capitals, so 0xE9 becomes 0xC9; 0xF7 lies inside the
    // range but is left unchanged.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A:
        return 0x8A; // š Š
    case 0x9C:
        return 0x8C; // œ Œ
    case 0x9E:
        return 0x8E; // ž Ž
    case 0xFF:
        return 0x9F; // ÿ Ÿ
    default:
        return c;
    }
}

unsigned char TCodePage1252::Lower(unsigned char c) const {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace tavlets
