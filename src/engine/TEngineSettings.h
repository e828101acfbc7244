#pragma once
// The settings the expansion engine works with, as plain values. The settings
// object fills it from the stored values of the same names (groups "General",
// "AdvOptions", "Miscellaneous" and, for playback, "Delays").

#include "TCharSet.h"
#include "TPlaybackSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlets::engine {

inline constexpr std::string_view DefaultInvalidChars = "~(|{}[:";
inline constexpr std::string_view DefaultPunctuationChars = "!\"'),-.:;?]`";

struct TEngineSettings {
    // "General"
    bool UseSuffix = false;    // suffix activation; otherwise prefix activation
    std::string Prefix = "//"; // only its first two characters are used: PrefixKeys()
    bool Punctuation = true;   // in suffix mode punctuation characters fire too
    bool Retype = true;        // type the suffix key again after the playback
    bool SolitaryUsage = false;
    int CaseSensitive = 3; // 1 first-letter case, 2 exact case, 3 ignore case
    bool NoLowercase = false;
    TCharSet InvalidChars{DefaultInvalidChars};
    TCharSet PunctuationChars{DefaultPunctuationChars};

    // "AdvOptions"
    bool UseJSuffix = false;
    bool DeadKeyPatch1 = false;

    // "Miscellaneous"
    bool UseHint = true;
    int HintPosition = 0;

    // "No Remove", "CAPS Off", "Execution" and the "Delays" group.
    TPlaybackSettings Playback;

    // The prefix keys in effect: "Prefix" cut to two characters.
    std::string_view PrefixKeys() const { return std::string_view(Prefix).substr(0, 2); }
};

} // namespace tavlets::engine
