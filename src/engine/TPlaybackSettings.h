#pragma once
// The settings playback reads, named after their stored value names. The
// settings object fills them when it loads; defaults are the catalogue's.

#include <cstdint>

namespace tavlets::engine {

struct TPlaybackSettings {
    int TextMethod = 0;                      // "Text Method": 0 none, 1 "Text Delay", 2 per tavlet
    std::uint32_t TextDelay = 0;             // "Text Delay", microseconds
    bool HighSpeedTimer = false;             // "High Speed Timer"
    std::uint32_t BeforeBackspaceDelay = 0;  // "Before Backspace Delay", microseconds
    std::uint32_t BetweenBackspaceDelay = 0; // "Between Backspace Delay", microseconds
    std::uint32_t AfterBackspaceDelay = 0;   // "After Backspace Delay", microseconds
    std::uint32_t ClipboardDelay = 0;        // "Clipboard Delay", milliseconds
    bool DelayAfterKeyUp = false;            // "Delay After Key Up"
    bool DelayAfterModifierKeys = false;     // "Delay After Modifier Keys"
    std::uint32_t ModifierKeysDelayTime = 0; // "Modifier Keys Delay Time", microseconds
    int Execution = 1;                       // "Execution": 0 clipboard, 1 keyboard, 2 per tavlet
    bool NoRemove = false;                   // "No Remove"
    bool CapsOff = false;                    // "CAPS Off"
};

} // namespace tavlets::engine
