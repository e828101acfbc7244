#pragma once
// Virtual-key codes, with the numbers the replacement commands, the hook
// messages and the key-wait names use. A backend maps them to its own keys.

#include <cstdint>

namespace tavlets::platform {

using VirtualKey = std::uint8_t;

namespace vk {
inline constexpr VirtualKey Back = 8;
inline constexpr VirtualKey Tab = 9;
inline constexpr VirtualKey Return = 13;
inline constexpr VirtualKey Shift = 16;
inline constexpr VirtualKey Control = 17;
inline constexpr VirtualKey Menu = 18; // Alt
inline constexpr VirtualKey Capital = 20;
inline constexpr VirtualKey Escape = 27;
inline constexpr VirtualKey Space = 32;
inline constexpr VirtualKey Prior = 33; // Page Up
inline constexpr VirtualKey Next = 34;  // Page Down
inline constexpr VirtualKey End = 35;
inline constexpr VirtualKey Home = 36;
inline constexpr VirtualKey Left = 37;
inline constexpr VirtualKey Up = 38;
inline constexpr VirtualKey Right = 39;
inline constexpr VirtualKey Down = 40;
inline constexpr VirtualKey Insert = 45;
inline constexpr VirtualKey Delete = 46;
inline constexpr VirtualKey Key0 = 48; // '0'..'9' are 48..57
inline constexpr VirtualKey KeyA = 65; // 'A'..'Z' are 65..90
inline constexpr VirtualKey LWin = 91;
inline constexpr VirtualKey RWin = 92;
inline constexpr VirtualKey Numpad0 = 96; // keypad digits are 96..105
inline constexpr VirtualKey Add = 107;    // keypad plus
inline constexpr VirtualKey F1 = 112;     // F1..F12 are 112..123
inline constexpr VirtualKey NumLock = 144;
inline constexpr VirtualKey Scroll = 145;
// Sent at the end of every playback; the hook library clears InUse when it sees it.
inline constexpr VirtualKey PlaybackEndKey = 136;
inline constexpr VirtualKey OemSemicolon = 186; // ;:
inline constexpr VirtualKey OemPlus = 187;      // =+
inline constexpr VirtualKey OemComma = 188;     // ,<
inline constexpr VirtualKey OemMinus = 189;     // -_
inline constexpr VirtualKey OemPeriod = 190;    // .>
inline constexpr VirtualKey Oem2 = 191;         // /?
inline constexpr VirtualKey Oem3 = 192;         // `~
inline constexpr VirtualKey Oem4 = 219;         // [{
inline constexpr VirtualKey Oem5 = 220;         // \|
inline constexpr VirtualKey Oem6 = 221;         // ]}
inline constexpr VirtualKey Oem7 = 222;         // '"
} // namespace vk

} // namespace tavlets::platform
