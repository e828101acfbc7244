#pragma once
// A set of byte values (256 bits), built from the characters of a setting such
// as "Invalid Chars" or "Punctuation Chars".

#include <bitset>
#include <string_view>

namespace tavlets::engine {

class TCharSet {
public:
    TCharSet() = default;
    explicit TCharSet(std::string_view chars) { Assign(chars); }

    void Assign(std::string_view chars) {
        bits_.reset();
        for (unsigned char c : chars) {
            bits_.set(c);
        }
    }
    bool Contains(unsigned char c) const { return bits_.test(c); }
    bool Contains(char c) const { return Contains(static_cast<unsigned char>(c)); }

private:
    std::bitset<256> bits_;
};

} // namespace tavlets::engine
