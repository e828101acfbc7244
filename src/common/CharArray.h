#pragma once
// A fixed char[N] field of a packed record holding a NUL-terminated text of at
// most N-1 characters.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace tavlets {

template <std::size_t N> struct CharArray {
    static_assert(N >= 1);

    std::array<char, N> Chars{};

    // The text up to the first NUL; a field without one yields all N bytes.
    std::string_view View() const {
        const void* nul = std::memchr(Chars.data(), 0, N);
        const std::size_t len =
            nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - Chars.data()) : N;
        return {Chars.data(), len};
    }
    std::string Str() const { return std::string(View()); }

    // Stores text, cut to N-1 characters, NUL-terminated and zero-padded.
    void Assign(std::string_view text) {
        Chars.fill('\0');
        std::copy_n(text.data(), std::min(text.size(), N - 1), Chars.data());
    }

    bool Empty() const { return Chars[0] == '\0'; }
};

} // namespace tavlets
