#pragma once
// Alt codes on X11. Windows turns Alt held with digits typed on the keypad
// into one character; X has no such input. The key sender passes its key
// events through this composer, which holds back Alt until it knows whether
// an Alt code follows, and turns a finished code into the character to type:
//   Alt + 0 d d d   the byte ddd (mod 256) of the ANSI code page
//   Alt + d d d     the byte ddd (mod 256) of the OEM code page 437
//   Alt + + h h h   the Unicode code point hhh (hex digits on the keypad or
//                   the letter keys A to F)
// Alt pressed with any other key goes out as it came, Alt first.

#include "platform/VirtualKey.h"

#include <string>
#include <vector>

namespace tavlets {
class TCodePage;
}

namespace tavlets::platform::x11 {

struct ComposerOutput {
    enum class Kind { Key, Character };
    Kind What = Kind::Key;
    VirtualKey Key = 0; // Kind::Key
    bool Up = false;    // Kind::Key
    char32_t Char = 0;  // Kind::Character

    friend bool operator==(const ComposerOutput&, const ComposerOutput&) = default;
};

class AltCodeComposer {
public:
    explicit AltCodeComposer(const TCodePage& ansi) : ansi_(ansi) {}

    // One key event of the sender; what to send to the server in its place.
    std::vector<ComposerOutput> Feed(VirtualKey key, bool up);

    // Alt is logically down (held back or sent).
    bool AltDown() const { return state_ != State::Idle; }

    // The character an Alt code gives; 0 = none (empty, zero or out of range).
    static char32_t Compose(const std::string& code, bool hex, const TCodePage& ansi);

private:
    enum class State { Idle, Pending, Composing, PassThrough };
    static bool IsAlt(VirtualKey key);
    bool IsCodeKey(VirtualKey key) const;
    std::vector<ComposerOutput> Flush(VirtualKey key, bool up);

    const TCodePage& ansi_;
    State state_ = State::Idle;
    VirtualKey altKey_ = vk::Menu;
    bool hex_ = false;
    std::string code_;
};

} // namespace tavlets::platform::x11
