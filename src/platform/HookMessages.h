#pragma once
// The numbers of the messages the main window receives: from a second
// instance, from the keyboard hook library and from itself.

#include <cstdint>

namespace tavlets::platform {

inline constexpr std::uint32_t UM_CMDLINECHAR =
    1025; // a second instance: one byte of its command line, then 0
inline constexpr std::uint32_t UM_HOOKCHAR = 1026;     // WParam character, LParam 1 = reset
inline constexpr std::uint32_t UM_HOOKACTIVATE = 1027; // the activation key was pressed
inline constexpr std::uint32_t UM_TRAYRESTORE = 1226;  // the taskbar was re-created
inline constexpr std::uint32_t UM_HOOKWAITKEY = 1227;  // WParam virtual-key code, during a key wait
inline constexpr std::uint32_t UM_HOOKABORT = 1228;    // stop the running playback
inline constexpr std::uint32_t UM_RELOAD =
    1536; // WParam 1 after the preferences, 2 after an import

} // namespace tavlets::platform
