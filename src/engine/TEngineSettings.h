#pragma once
// The settings the expansion engine works with, as plain values. The settings
// object fills it from the stored values of the same names (groups "General",
// "AdvOptions", "Miscellaneous" and "Delays"); the defaults are theirs.

#include "TCharSet.h"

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
    bool NoRemove = false;
    bool NoLowercase = false;
    bool CAPSOff = true;
    int Execution = 1; // 0 clipboard, 1 keyboard, 2 each tavlet's own
    TCharSet InvalidChars{DefaultInvalidChars};
    TCharSet PunctuationChars{DefaultPunctuationChars};

    // "AdvOptions"
    bool UseJSuffix = false;
    bool DeadKeyPatch1 = false;

    // "Miscellaneous"
    bool UseHint = true;
    int HintPosition = 0;

    // "Delays" (microseconds, except ClipboardDelay in milliseconds)
    int TextMethod = 1; // 0 no delay, 1 TextDelay for all, 2 each tavlet's KeyDelay
    std::uint32_t TextDelay = 300;
    bool HighSpeedTimer = true;
    std::uint32_t BeforeBackspaceDelay = 300;
    std::uint32_t BetweenBackspaceDelay = 300;
    std::uint32_t AfterBackspaceDelay = 300;
    std::uint32_t ClipboardDelay = 250;
    bool DelayAfterKeyUp = true;
    bool DelayAfterModifierKeys = true;
    std::uint32_t ModifierKeysDelayTime = 400;

    // The prefix keys in effect: "Prefix" cut to two characters.
    std::string_view PrefixKeys() const { return std::string_view(Prefix).substr(0, 2); }
};

} // namespace tavlets::engine
