#pragma once
// The settings an imported tavlet takes its defaults from, read by the caller
// from the program's settings (their stored value names in the comments).

#include "common/SuffixLetters.h"
#include "common/TCatRec.h"

#include <cstdint>

namespace tavlets::store {

struct ImportDefaults {
    std::int32_t Execution = 1;                 // "Execution": 0 = the clipboard for every tavlet
    std::uint16_t CaseSensitive = 3;            // "Case Sensitive"
    std::uint32_t TextDelay = 300;              // "Text Delay"
    std::int32_t CurrentCategory = CatTopLevel; // "Current Category" (-2: all categories)
    bool NoRemove = false;                      // "No Remove"
    SuffixLetters Suffixes;                     // "Use J Suffix": the letters tagged text names

    // The category an imported tavlet goes into: the current one, or none
    // while all categories are shown.
    std::int32_t TargetCategory() const {
        return CurrentCategory == CatTopLevel ? CatUnassigned : CurrentCategory;
    }
};

} // namespace tavlets::store
