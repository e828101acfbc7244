#pragma once
// One lookup of the typed text against the tavlet tables: the text as the
// tests compare it, and the rules in force.

#include "TEngineSettings.h"
#include "common/SuffixLetters.h"
#include "common/TMemRec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlets::engine {

inline constexpr std::uint8_t EnterTrigger = 1; // LastTrigger for Enter

struct TMatchQuery {
    bool suffixMode = false;
    bool solitary = false;
    std::string prefix; // P: the prefix keys in prefix mode, empty in suffix mode
    std::string orig;   // the text from the last occurrence of P on, as typed
    std::string upper;  // orig in upper case
    bool trigger = false;
    std::uint8_t lastTrigger = 0; // t: 1 Enter, 32 space, or a punctuation character
    int globalCaseMode = 3;
    bool noLowercase = false;
    SuffixLetters letters;

    // The query for text; nothing when no tavlet can match it (the text is
    // empty or blank, or the prefix keys do not occur in it).
    static std::optional<TMatchQuery> Make(std::string_view text, bool trigger,
                                           std::uint8_t lastTrigger,
                                           const TEngineSettings& settings);
};

// The case rule of a record: its own or the global one; values outside 1..3
// count as 3.
int CaseModeOf(const TMemRec& rec, int globalCaseMode);

} // namespace tavlets::engine
