#pragma once
// One element of a keyboard playback: what the key commands and characters of an
// expanded replacement text turn into, in order.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tavlets::engine {

// A special key pressed, then the held modifiers released ("<TAB>", "<HOME>", ...).
struct PressSpecialKey {
    std::uint8_t vk;
};
// "<SHIFT>", "<CONTROL>", "<ALT>": down and held until the next releasing key.
struct HoldModifier {
    std::uint8_t vk;
};
// "<LEFTWIN>", "<RIGHTWIN>": pressed; held modifiers stay down.
struct PressWindowsKey {
    std::uint8_t vk;
};
// "<ALT:" and "<ALTKEYP:": keys typed on the keypad while Alt is held.
struct AltKeypadKeys {
    std::string keys;
};
// "<IMSD:" n ">": wait n milliseconds.
struct WaitMilliseconds {
    std::uint32_t ms;
};
// "<WAIT FOR KEY PRESS ...>" with a nonzero limit.
struct WaitForKeyPress {
    std::string keyName; // lower case; "any key" or one of the key names
    std::uint32_t limitSeconds;
};
// A carriage return, a line feed, or both together.
struct PressEnter {};
// A character above 127: typed as Alt + "0" and its decimal value.
struct AltDecimalChar {
    unsigned char c;
};
// Any other character: typed with its key and shift state in the current layout.
struct LayoutChar {
    char c;
};
// A command that cannot be carried out ("<IMSD:" with a bad number): the
// playback ends here with this error.
struct PlaybackFailure {
    std::string message;
};

using PlaybackStep =
    std::variant<PressSpecialKey, HoldModifier, PressWindowsKey, AltKeypadKeys, WaitMilliseconds,
                 WaitForKeyPress, PressEnter, AltDecimalChar, LayoutChar, PlaybackFailure>;

} // namespace tavlets::engine
