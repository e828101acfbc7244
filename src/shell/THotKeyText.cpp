#include "THotKeyText.h"

#include "common/TCodePage.h"

#include <array>
#include <utility>

namespace tavlets::shell {

namespace vk = platform::vk;
using platform::VirtualKey;

namespace {

// Key names as shortcut texts write them; characters of the punctuation keys
// stand for themselves.
constexpr std::array<std::pair<std::string_view, VirtualKey>, 30> kNames = {{
    {"BkSp", vk::Back},   {"Tab", vk::Tab},        {"Enter", vk::Return}, {"Esc", vk::Escape},
    {"Space", vk::Space}, {"PgUp", vk::Prior},     {"PgDn", vk::Next},    {"End", vk::End},
    {"Home", vk::Home},   {"Left", vk::Left},      {"Up", vk::Up},        {"Right", vk::Right},
    {"Down", vk::Down},   {"Ins", vk::Insert},     {"Del", vk::Delete},   {"`", vk::Oem3},
    {"-", vk::OemMinus},  {"=", vk::OemPlus},      {"[", vk::Oem4},       {"]", vk::Oem6},
    {"\\", vk::Oem5},     {";", vk::OemSemicolon}, {"'", vk::Oem7},       {",", vk::OemComma},
    {".", vk::OemPeriod}, {"/", vk::Oem2},         {"~", vk::Oem3},       {"Pause", 19},
    {"Num *", 106},       {"Num +", vk::Add},
}};

std::optional<VirtualKey> KeyOfName(std::string_view name) {
    const TCodePage& cp = AnsiCodePage();
    if (name.size() == 1) {
        const char c = static_cast<char>(cp.Upper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            return VirtualKey(c);
        }
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') {
                n = -1;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 24) {
            return VirtualKey(vk::F1 + n - 1);
        }
    }
    for (const auto& [keyName, key] : kNames) {
        if (cp.SameText(keyName, name)) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<THotKey> ParseHotKeyText(std::string_view text) {
    const TCodePage& cp = AnsiCodePage();
    if (text.empty() || cp.SameText(text, "None")) {
        return std::nullopt;
    }
    THotKey hotKey;
    for (;;) {
        const auto eat = [&](std::string_view prefix) {
            if (text.size() > prefix.size() && cp.SameText(text.substr(0, prefix.size()), prefix)) {
                text.remove_prefix(prefix.size());
                return true;
            }
            return false;
        };
        if (eat("Shift+")) {
            hotKey.Shift = true;
        } else if (eat("Ctrl+")) {
            hotKey.Ctrl = true;
        } else if (eat("Alt+")) {
            hotKey.Alt = true;
        } else {
            break;
        }
    }
    const std::optional<VirtualKey> key = KeyOfName(text);
    if (!key) {
        return std::nullopt;
    }
    hotKey.Key = *key;
    return hotKey;
}

std::string HotKeyText(const THotKey& hotKey) {
    std::string text;
    if (hotKey.Shift) {
        text += "Shift+";
    }
    if (hotKey.Ctrl) {
        text += "Ctrl+";
    }
    if (hotKey.Alt) {
        text += "Alt+";
    }
    const VirtualKey key = hotKey.Key;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return text + char(key);
    }
    if (key >= vk::F1 && key < vk::F1 + 24) {
        return text + "F" + std::to_string(key - vk::F1 + 1);
    }
    for (const auto& [name, k] : kNames) {
        if (k == key) {
            return text + std::string(name);
        }
    }
    return text + "#" + std::to_string(key);
}

} // namespace tavlets::shell
