#pragma once
// Synthetic keyboard input and the keyboard's state, in virtual-key codes.

#include "VirtualKey.h"

#include <optional>
#include <string_view>

namespace tavlets::platform {

// Where a character lives on the current layout: its key and the modifiers
// that produce it.
struct KeyScan {
    VirtualKey Vk = 0;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;

    friend bool operator==(const KeyScan&, const KeyScan&) = default;
};

class KeySender {
public:
    virtual ~KeySender() = default;

    // One key event into the focused window, as if typed (key down, or up).
    virtual void SendKey(VirtualKey key, bool up) = 0;

    // Whether the key is down right now (the physical state, including
    // injected events that have reached the system).
    virtual bool IsKeyDown(VirtualKey key) = 0;
    // Whether the key is down as the input queue of the program sees it.
    virtual bool IsKeyDownLogical(VirtualKey key) = 0;
    virtual bool CapsLockOn() = 0;

    // The key and modifiers that type character c (ANSI code page) on the
    // current layout; nothing when the layout cannot type it.
    virtual std::optional<KeyScan> ScanChar(char c) = 0;

    // A run of text (ANSI code page) is about to be typed: a backend that
    // must prepare keys for characters its layout lacks does it here, all at
    // once. Typing works without this call, only less smoothly.
    virtual void PrepareText(std::string_view text) { (void)text; }
};

} // namespace tavlets::platform
