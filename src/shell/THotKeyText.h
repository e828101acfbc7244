#pragma once
// Shortcut texts as the settings store them ("Alt+`", "Ctrl+Shift+F9"): the
// modifiers, each followed by "+", then the key's name.

#include "platform/VirtualKey.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlets::shell {

struct THotKey {
    platform::VirtualKey Key = 0;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Win = false; // never in a shortcut text; the diagnostics key uses it

    friend bool operator==(const THotKey&, const THotKey&) = default;
};

// Nothing for "", "None" or a text that names no key.
std::optional<THotKey> ParseHotKeyText(std::string_view text);
std::string HotKeyText(const THotKey& hotKey);

} // namespace tavlets::shell
