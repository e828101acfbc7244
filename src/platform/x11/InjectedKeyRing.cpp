#include "InjectedKeyRing.h"

#include <time.h>

namespace tavlets::platform::x11 {

std::uint32_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint32_t(std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1000000);
}

std::uint32_t InjectedKeyRing::Pack(const InjectedKey& k) {
    return std::uint32_t(k.Keycode) | (k.Press ? 0x100u : 0u) | (k.PlaybackEnd ? 0x200u : 0u);
}

bool InjectedKeyRing::Push(const InjectedKey& key) {
    const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint32_t head = head_.load(std::memory_order_acquire);
    if (tail - head >= Capacity) {
        return false;
    }
    words_[tail % Capacity].store(Pack(key), std::memory_order_relaxed);
    times_[tail % Capacity].store(key.TimeMs, std::memory_order_relaxed);
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

bool InjectedKeyRing::MatchAndPop(std::uint8_t keycode, bool press, std::uint32_t nowMs,
                                  bool* playbackEnd) {
    std::uint32_t head = head_.load(std::memory_order_relaxed);
    const std::uint32_t tail = tail_.load(std::memory_order_acquire);
    const std::uint32_t wanted = std::uint32_t(keycode) | (press ? 0x100u : 0u);
    while (head != tail) {
        const std::uint32_t word = words_[head % Capacity].load(std::memory_order_relaxed);
        const std::uint32_t time = times_[head % Capacity].load(std::memory_order_relaxed);
        if ((word & 0x1ffu) == wanted) {
            if (playbackEnd) {
                *playbackEnd = (word & 0x200u) != 0;
            }
            head_.store(head + 1, std::memory_order_release);
            return true;
        }
        if (std::uint32_t(nowMs - time) < StaleMs) {
            break;
        }
        ++head; // never delivered: drop it
    }
    head_.store(head, std::memory_order_release);
    return false;
}

void InjectedKeyRing::Clear() {
    head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release);
}

bool InjectedKeyRing::Empty() const {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
}

std::uint32_t InjectedKeyRing::Pending() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
}

} // namespace tavlets::platform::x11
