#pragma once
// The letters that complete a tavlet in one of its Replace-Word suffix forms.
// Form i is on when bit (1 << i) of SuffixMask is set; form 11 uses the
// record's own CustomSuffix.

#include "TTavletHead.h"

#include <array>
#include <cstdint>

namespace tavlets {

class SuffixLetters {
public:
    static constexpr int CustomForm = 11;
    static constexpr int IjForm = 5; // 'i', or 'j' with "Use J Suffix"

    explicit SuffixLetters(bool useJSuffix = false);

    // The letter of form i (0..10); form 11 gives customSuffix.
    char Letter(int form, char customSuffix = '\0') const;
    static constexpr std::uint16_t Mask(int form) { return std::uint16_t(1u << form); }

    bool UseJSuffix() const { return letters_[IjForm] == 'j'; }

private:
    std::array<char, SuffixFormCount - 1> letters_;
};

} // namespace tavlets
