#pragma once
// Types a text through a KeySender the way the playback does: characters
// above 127 as Alt codes with a leading 0 on the keypad, every other
// character on the key and shift state the layout gives, and the
// playback-end key at the end.

#include "platform/KeySender.h"

#include <string>
#include <string_view>

namespace tavlets::testing {

inline void TypeAltCode(platform::KeySender& keys, const std::string& digits) {
    namespace vk = platform::vk;
    keys.SendKey(vk::Menu, false);
    for (char d : digits) {
        const auto key = platform::VirtualKey(vk::Numpad0 + (d - '0'));
        keys.SendKey(key, false);
        keys.SendKey(key, true);
    }
    keys.SendKey(vk::Menu, true);
}

// False when the layout gives no key for a character.
inline bool TypeLikePlayback(platform::KeySender& keys, std::string_view ansi, bool endKey = true) {
    namespace vk = platform::vk;
    keys.PrepareText(ansi);
    char previous = 0;
    for (char c : ansi) {
        const bool lineFeedAfterReturn = c == '\n' && previous == '\r';
        previous = c;
        if (lineFeedAfterReturn) {
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        if (b > 127) {
            TypeAltCode(keys, "0" + std::to_string(b));
            continue;
        }
        const auto scan = keys.ScanChar(c);
        if (!scan) {
            return false;
        }
        const bool upperLetter = c >= 'A' && c <= 'Z';
        const bool shift = scan->Shift && !(upperLetter && keys.CapsLockOn());
        if (shift) {
            keys.SendKey(vk::Shift, false);
        }
        keys.SendKey(scan->Vk, false);
        keys.SendKey(scan->Vk, true);
        if (shift) {
            keys.SendKey(vk::Shift, true);
        }
    }
    if (endKey) {
        keys.SendKey(vk::PlaybackEndKey, false);
        keys.SendKey(vk::PlaybackEndKey, true);
    }
    return true;
}

} // namespace tavlets::testing
