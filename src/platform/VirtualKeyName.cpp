#include "VirtualKeyName.h"

#include <array>
#include <utility>

namespace tavlets::platform {

std::string VirtualKeyName(VirtualKey key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return std::string(1, char(key));
    }
    if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) {
        return "Num" + std::to_string(key - vk::Numpad0);
    }
    if (key >= vk::F1 && key <= vk::F1 + 23) {
        return "F" + std::to_string(key - vk::F1 + 1);
    }
    static constexpr std::array<std::pair<VirtualKey, const char*>, 34> kNames = {{
        {vk::Back, "Backspace"},
        {vk::Tab, "Tab"},
        {vk::Return, "Enter"},
        {vk::Shift, "Shift"},
        {vk::Control, "Ctrl"},
        {vk::Menu, "Alt"},
        {vk::Capital, "CapsLock"},
        {vk::Escape, "Esc"},
        {vk::Space, "Space"},
        {vk::Prior, "PageUp"},
        {vk::Next, "PageDown"},
        {vk::End, "End"},
        {vk::Home, "Home"},
        {vk::Left, "Left"},
        {vk::Up, "Up"},
        {vk::Right, "Right"},
        {vk::Down, "Down"},
        {vk::Insert, "Insert"},
        {vk::Delete, "Delete"},
        {vk::LWin, "LeftWin"},
        {vk::RWin, "RightWin"},
        {vk::Add, "Num+"},
        {vk::PlaybackEndKey, "End-of-playback"},
        {vk::OemSemicolon, ";"},
        {vk::OemPlus, "="},
        {vk::OemComma, ","},
        {vk::OemMinus, "-"},
        {vk::OemPeriod, "."},
        {vk::Oem2, "/"},
        {vk::Oem3, "`"},
        {vk::Oem4, "["},
        {vk::Oem5, "\\"},
        {vk::Oem6, "]"},
        {vk::Oem7, "'"},
    }};
    for (const auto& [k, name] : kNames) {
        if (k == key) {
            return name;
        }
    }
    return "vk" + std::to_string(key);
}

} // namespace tavlets::platform
