#pragma once
// Synthetic keyboard input and the keyboard's state, in virtual-key codes.

#include "VirtualKey.h"

#include <cstdint>
#include <optional>
#include <span>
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

    // Which of the keys are down (bit i for keys[i]), as IsKeyDown and
    // IsKeyDownLogical tell, in one look at the keyboard where the backend can.
    virtual std::uint32_t KeysDown(std::span<const VirtualKey> keys);
    virtual std::uint32_t KeysDownLogical(std::span<const VirtualKey> keys);

    // Between BeginBatch and EndBatch (they nest) a backend may hold key
    // events back and send them together; EndBatch sends what is held, and so
    // does Flush, which a caller uses before it waits. Outside a batch every
    // event goes out at once.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    virtual void Flush() {}
};

// A batch of key events for the lifetime of the object.
class KeyBatch {
public:
    explicit KeyBatch(KeySender& keys) : keys_(keys) { keys_.BeginBatch(); }
    ~KeyBatch() { keys_.EndBatch(); }
    KeyBatch(const KeyBatch&) = delete;
    KeyBatch& operator=(const KeyBatch&) = delete;

private:
    KeySender& keys_;
};

inline std::uint32_t KeySender::KeysDown(std::span<const VirtualKey> keys) {
    std::uint32_t down = 0;
    for (std::size_t i = 0; i < keys.size() && i < 32; ++i) {
        down |= IsKeyDown(keys[i]) ? 1u << i : 0u;
    }
    return down;
}

inline std::uint32_t KeySender::KeysDownLogical(std::span<const VirtualKey> keys) {
    std::uint32_t down = 0;
    for (std::size_t i = 0; i < keys.size() && i < 32; ++i) {
        down |= IsKeyDownLogical(keys[i]) ? 1u << i : 0u;
    }
    return down;
}

} // namespace tavlets::platform
