#include "TextEncoding.h"

#include "common/Utf8.h"

namespace tavlets::config {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kSubstitute = 0x1A;

char32_t Unit(std::string_view bytes, std::size_t at, bool bigEndian) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (char32_t(first) << 8 | second) : (char32_t(second) << 8 | first);
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        char32_t u = Unit(bytes, at, bigEndian);
        if (u >= 0xD800 && u < 0xDC00 && at + 3 < bytes.size()) {
            const char32_t low = Unit(bytes, at + 2, bigEndian);
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? kSubstitute : u);
    }
    if (at < bytes.size()) {
        AppendUtf8(out, kSubstitute); // cut short in the middle of a character
    }
    return out;
}

std::string ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2 + 2);
    auto unit = [&](char32_t u) {
        const char high = static_cast<char>((u >> 8) & 0xFF);
        const char low = static_cast<char>(u & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t u = NextUtf8(utf8, pos).value_or(0xFFFD);
        if (u >= 0x10000) {
            unit(0xD800 + ((u - 0x10000) >> 10));
            unit(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            unit(u);
        }
    }
    return out;
}

} // namespace

DecodedText DecodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) {
        return {TextEncoding::Utf16Le, FromUtf16(bytes.substr(2), false)};
    }
    if (bytes.starts_with(kUtf16BeMark)) {
        return {TextEncoding::Utf16Be, FromUtf16(bytes.substr(2), true)};
    }
    if (bytes.starts_with(kUtf8Mark)) {
        return {TextEncoding::Utf8WithMark, std::string(bytes.substr(3))};
    }
    if (bytes.size() >= 4 && bytes[0] != '\0' && bytes[1] == '\0' && bytes[2] != '\0' &&
        bytes[3] == '\0') {
        return {TextEncoding::Utf16Le, FromUtf16(bytes, false)};
    }
    return {TextEncoding::Utf8, std::string(bytes)};
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        break;
    case TextEncoding::Utf8WithMark:
        return std::string(kUtf8Mark) + std::string(utf8);
    case TextEncoding::Utf16Le:
        return std::string(kUtf16LeMark) + ToUtf16(utf8, false);
    case TextEncoding::Utf16Be:
        return std::string(kUtf16BeMark) + ToUtf16(utf8, true);
    }
    return std::string(utf8);
}

} // namespace tavlets::config
