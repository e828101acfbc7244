#pragma once
// A length-prefixed string field of a packed record: one length byte, then
// Capacity bytes of characters. Bytes past the length are undefined in files;
// we write them as zeros.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlets {

template <std::size_t Capacity> struct ShortString {
    static_assert(Capacity <= 255, "a length byte holds at most 255");

    std::uint8_t Length = 0;
    std::array<char, Capacity> Chars{};

    // The text; a damaged length byte never reads past the field.
    std::string_view View() const {
        return {Chars.data(), std::min<std::size_t>(Length, Capacity)};
    }
    std::string Str() const { return std::string(View()); }

    // Stores text, cut to Capacity characters; the rest of the field is zeroed.
    void Assign(std::string_view text) {
        Chars.fill('\0');
        const std::size_t n = std::min(text.size(), Capacity);
        std::copy_n(text.data(), n, Chars.data());
        Length = static_cast<std::uint8_t>(n);
    }

    bool Empty() const { return View().empty(); }
};

} // namespace tavlets
