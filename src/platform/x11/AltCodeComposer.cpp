#include "AltCodeComposer.h"

#include "OemCodePage437.h"
#include "common/TCodePage.h"

namespace tavlets::platform::x11 {

namespace {
bool IsKeypadDigit(VirtualKey key) {
    return key >= vk::Numpad0 && key <= vk::Numpad0 + 9;
}
bool IsHexLetter(VirtualKey key) {
    return key >= vk::KeyA && key <= vk::KeyA + 5;
}
} // namespace

bool AltCodeComposer::IsAlt(VirtualKey key) {
    return key == vk::Menu || key == 164 || key == 165; // Alt, left Alt, right Alt
}

bool AltCodeComposer::IsCodeKey(VirtualKey key) const {
    if (IsKeypadDigit(key)) {
        return true;
    }
    if (key == vk::Add) {
        return state_ == State::Pending; // "+" only opens a code
    }
    return hex_ && IsHexLetter(key);
}

std::vector<ComposerOutput> AltCodeComposer::Flush(VirtualKey key, bool up) {
    // Not an Alt code after all: Alt goes out first, then the key.
    state_ = State::PassThrough;
    code_.clear();
    hex_ = false;
    return {{ComposerOutput::Kind::Key, altKey_, false, 0},
            {ComposerOutput::Kind::Key, key, up, 0}};
}

std::vector<ComposerOutput> AltCodeComposer::Feed(VirtualKey key, bool up) {
    using K = ComposerOutput::Kind;
    switch (state_) {
    case State::Idle:
        if (IsAlt(key) && !up) {
            state_ = State::Pending;
            altKey_ = key;
            return {};
        }
        return {{K::Key, key, up, 0}};
    case State::PassThrough:
        if (IsAlt(key) && up) {
            state_ = State::Idle;
        }
        return {{K::Key, key, up, 0}};
    case State::Pending:
    case State::Composing:
        if (IsAlt(key)) {
            if (!up) {
                return {}; // a repeated Alt press changes nothing
            }
            const bool composing = state_ == State::Composing;
            const char32_t c = composing ? Compose(code_, hex_, ansi_) : 0;
            state_ = State::Idle;
            code_.clear();
            hex_ = false;
            if (c != 0) {
                return {{K::Character, 0, false, c}};
            }
            if (composing) {
                return {}; // an empty or invalid code types nothing, as on Windows
            }
            return {{K::Key, altKey_, false, 0}, {K::Key, altKey_, true, 0}};
        }
        if (up) {
            // Releases of the code's keys belong to presses that were held back.
            if (IsKeypadDigit(key) || key == vk::Add || (hex_ && IsHexLetter(key))) {
                return {};
            }
            return Flush(key, up);
        }
        if (!IsCodeKey(key)) {
            return Flush(key, up);
        }
        state_ = State::Composing;
        if (key == vk::Add) {
            hex_ = true;
        } else if (IsKeypadDigit(key)) {
            code_ += char('0' + (key - vk::Numpad0));
        } else {
            code_ += char('A' + (key - vk::KeyA));
        }
        return {};
    }
    return {};
}

char32_t AltCodeComposer::Compose(const std::string& code, bool hex, const TCodePage& ansi) {
    if (code.empty()) {
        return 0;
    }
    if (hex) {
        std::uint32_t value = 0;
        for (char ch : code) {
            const int digit = ch <= '9' ? ch - '0' : ch - 'A' + 10;
            value = value * 16 + std::uint32_t(digit);
            if (value > 0x10FFFF) {
                return 0;
            }
        }
        if (value >= 0xD800 && value <= 0xDFFF) {
            return 0;
        }
        return char32_t(value);
    }
    std::uint32_t value = 0;
    for (char ch : code) {
        value = (value * 10 + std::uint32_t(ch - '0')) % 256;
    }
    if (value == 0) {
        return 0;
    }
    if (code[0] == '0') {
        return ansi.ToUnicode(static_cast<unsigned char>(value));
    }
    return OemCodePage437ToUnicode(static_cast<unsigned char>(value));
}

} // namespace tavlets::platform::x11
