/*
 * Encodes a code point as UTF-8 and decodes one. NextUtf8 reads the sequence length from the lead
 * byte, checks each continuation byte, and rejects overlong forms, surrogates and values past
 * U+10FFFF.
 */
#include "Utf8.h"

namespace tavlets {

// The byte count is chosen by range. For example, U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and then
// 0x80|0x29 = 0xA9, that is C3 A9.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The lead byte is read without a bounds check, so pos must be below text.size().
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t u = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // min is the smallest value this length may carry; a smaller result is overlong. For
        // example, C0 80 decodes to 0, which is below 0x80.
        extra = 1, u = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, u = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, u = lead & 0x07, min = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // The last continuation byte, at pos + extra, must lie inside text. For a 2-byte text with a
    // two-byte lead at 0, 0 + 1 >= 2 is false, so decoding goes on.
    if (pos + std::size_t(extra) >= text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(pos + std::size_t(k));
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the next call starts again at the byte that broke
            // the sequence.
            ++pos;
            return std::nullopt;
        }
        u = (u << 6) | (c & 0x3F);
    }
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += std::size_t(extra) + 1;
    return u;
}

} // namespace tavlets
