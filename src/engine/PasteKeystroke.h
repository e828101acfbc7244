#pragma once
// The keystroke that pastes into a window, told by the window's class. Most
// programs paste the clipboard with Ctrl+V; terminals pass Ctrl+V on to the
// program running in them as a character and paste with Shift+Insert or
// Ctrl+Shift+V instead, and some editors use Ctrl+V for something else.

#include "platform/VirtualKey.h"

#include <string_view>
#include <vector>

namespace tavlets::engine {

struct PasteKeystroke {
    std::vector<platform::VirtualKey> Modifiers; // held around Key, pressed in this order
    platform::VirtualKey Key = 0;
    // The keystroke pastes the primary selection (as Shift+Insert does in an
    // X terminal), so the text has to be there as well as on the clipboard.
    bool Primary = false;
};

// windowClass: the class of the window in front (on X11 the class part of
// WM_CLASS); case does not matter. Empty or unknown: Ctrl+V.
PasteKeystroke PasteKeystrokeFor(std::string_view windowClass);

} // namespace tavlets::engine
