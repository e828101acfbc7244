#include "PasteKeystroke.h"

#include <algorithm>
#include <array>
#include <string>

namespace tavlets::engine {

namespace vk = platform::vk;

namespace {

// Terminals that paste the primary selection with Shift+Insert and have no
// Ctrl+Shift+V of their own (xterm and its kin), and editors whose Shift+Insert
// is their paste while Ctrl+V means something else (Emacs scrolls, gVim
// inserts the next key as it is).
constexpr std::array<std::string_view, 15> ShiftInsertClasses = {
    "xterm", "uxterm", "urxvt",  "rxvt",  "urxvt-unicode", "rxvt-unicode", "st",  "st-256color",
    "eterm", "aterm",  "mlterm", "kterm", "emacs",         "gvim",         "xvt",
};

// Terminals whose Ctrl+Shift+V pastes the clipboard.
constexpr std::array<std::string_view, 33> CtrlShiftVClasses = {
    "gnome-terminal",
    "gnome-terminal-server",
    "org.gnome.terminal",
    "xfce4-terminal",
    "terminal", // the older Xfce terminal
    "mate-terminal",
    "lxterminal",
    "qterminal",
    "terminator",
    "tilix",
    "com.gexperts.tilix",
    "guake",
    "tilda",
    "sakura",
    "terminology",
    "konsole",
    "org.kde.konsole",
    "yakuake",
    "kitty",
    "alacritty",
    "wezterm",
    "org.wezfurlong.wezterm",
    "roxterm",
    "deepin-terminal",
    "termite",
    "kgx",
    "org.gnome.console",
    "ptyxis",
    "org.gnome.ptyxis",
    "foot",
    "cool-retro-term",
    "tabby",
    "hyper",
};

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

bool Listed(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

PasteKeystroke PasteKeystrokeFor(std::string_view windowClass) {
    const std::string name = Lower(windowClass);
    const PasteKeystroke shiftInsert{{vk::Shift}, vk::Insert, true};
    if (Listed(ShiftInsertClasses, name)) {
        return shiftInsert;
    }
    if (Listed(CtrlShiftVClasses, name)) {
        return {{vk::Control, vk::Shift}, platform::VirtualKey('V'), false};
    }
    // A terminal not listed: X terminals paste with Shift+Insert, some the
    // primary selection, some the clipboard. With the text in both, either
    // way it comes out.
    if (name.find("term") != std::string::npos || name.find("rxvt") != std::string::npos) {
        return shiftInsert;
    }
    return {{vk::Control}, platform::VirtualKey('V'), false};
}

} // namespace tavlets::engine
