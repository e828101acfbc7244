#include "FakeKeySender.h"

#include <cstring>

namespace tavlets::fake {

using platform::KeyScan;
using platform::VirtualKey;

void FakeKeySender::SendKey(VirtualKey key, bool up) {
    log_.Add(up ? EventKind::KeyUp : EventKind::KeyDown, key);
    injected_[key] = !up;
    if (batch_ > 0) {
        ++heldBack_;
    }
}

void FakeKeySender::EndBatch() {
    if (batch_ > 0 && --batch_ == 0) {
        Flush();
    }
}

void FakeKeySender::Flush() {
    if (heldBack_ > 0) {
        heldBack_ = 0;
        log_.Add(EventKind::Flush);
    }
}

bool FakeKeySender::UserHolds(VirtualKey key, bool countPoll) {
    const auto it = held_.find(key);
    if (it == held_.end()) {
        return false;
    }
    if (it->second < 0) {
        return true;
    }
    if (it->second == 0) {
        held_.erase(it);
        return false;
    }
    if (countPoll) {
        --it->second;
    }
    return true;
}

bool FakeKeySender::IsKeyDown(VirtualKey key) {
    ++polls_;
    return UserHolds(key, true) || injected_[key];
}

bool FakeKeySender::IsKeyDownLogical(VirtualKey key) {
    return UserHolds(key, false) || injected_[key];
}

std::optional<KeyScan> FakeKeySender::ScanChar(char c) {
    const auto it = layout_.find(c);
    return it != layout_.end() ? it->second : UsLayout(c);
}

std::optional<KeyScan> FakeKeySender::UsLayout(char c) {
    namespace vk = platform::vk;
    if (c >= 'a' && c <= 'z') {
        return KeyScan{VirtualKey(vk::KeyA + (c - 'a'))};
    }
    if (c >= 'A' && c <= 'Z') {
        return KeyScan{VirtualKey(vk::KeyA + (c - 'A')), true};
    }
    if (c >= '0' && c <= '9') {
        return KeyScan{VirtualKey(vk::Key0 + (c - '0'))};
    }
    struct Entry {
        char plain;
        char shifted;
        VirtualKey key;
    };
    static constexpr Entry keys[] = {
        {'`', '~', vk::Oem3},         {'-', '_', vk::OemMinus}, {'=', '+', vk::OemPlus},
        {'[', '{', vk::Oem4},         {']', '}', vk::Oem6},     {'\\', '|', vk::Oem5},
        {';', ':', vk::OemSemicolon}, {'\'', '"', vk::Oem7},    {',', '<', vk::OemComma},
        {'.', '>', vk::OemPeriod},    {'/', '?', vk::Oem2},
    };
    for (const Entry& e : keys) {
        if (c == e.plain) {
            return KeyScan{e.key};
        }
        if (c == e.shifted) {
            return KeyScan{e.key, true};
        }
    }
    static constexpr char digitsShifted[] = ")!@#$%^&*(";
    if (const char* p = c ? std::strchr(digitsShifted, c) : nullptr) {
        return KeyScan{VirtualKey(vk::Key0 + (p - digitsShifted)), true};
    }
    switch (c) {
    case ' ':
        return KeyScan{vk::Space};
    case '\t':
        return KeyScan{vk::Tab};
    case '\r':
        return KeyScan{vk::Return};
    case '\b':
        return KeyScan{vk::Back};
    case 27:
        return KeyScan{vk::Escape};
    default:
        return std::nullopt;
    }
}

} // namespace tavlets::fake
