/*
 * A ring of injected key events with one writer and one reader: the sender pushes packed words
 * with their times, and the listener compares each key event it sees with the oldest entry, after
 * dropping entries that went stale. head_ and tail_ are free-running 32-bit counters taken modulo
 * Capacity, so tail - head is the fill count even after they wrap. The writer stores only tail_
 * and taken_, the reader only head_; a release store on one side paired with an acquire load on
 * the other makes the slot contents visible before the counter.
 */
#include "InjectedKeyRing.h"

#include <time.h>

namespace tavlets::platform::x11 {

std::uint32_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncated to 32 bits the value wraps after about 49.7 days; the ring compares times only by
    // unsigned difference, which stays right across the wrap.
    return std::uint32_t(std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1000000);
}

std::uint32_t InjectedKeyRing::Pack(const InjectedKey& k) {
    // Bits 0 to 7 hold the keycode, bit 8 the press and bit 9 the playback end; a press of keycode
    // 38 that ends playback packs to 0x26 | 0x100 | 0x200 = 0x326.
    return std::uint32_t(k.Keycode) | (k.Press ? 0x100u : 0u) | (k.PlaybackEnd ? 0x200u : 0u);
}

bool InjectedKeyRing::Push(const InjectedKey& key) {
    const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint32_t head = head_.load(std::memory_order_acquire);
    // Full when tail is Capacity ahead of head; the unsigned difference is right even after the
    // counters wrap.
    if (tail - head >= Capacity) {
        return false;
    }
    // Slot and time are written before tail_ is published with release, so a reader that acquires
    // the new tail sees both.
    words_[tail % Capacity].store(Pack(key), std::memory_order_relaxed);
    times_[tail % Capacity].store(key.TimeMs, std::memory_order_relaxed);
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

std::uint32_t InjectedKeyRing::DropStaleFrom(std::uint32_t head, std::uint32_t tail,
                                             std::uint32_t nowMs, bool* endDropped) const {
    for (; head != tail; ++head) {
        const std::uint32_t word = words_[head % Capacity].load(std::memory_order_relaxed);
        const std::uint32_t time = times_[head % Capacity].load(std::memory_order_relaxed);
        // Age by unsigned difference: with nowMs 5000 an entry stamped 3500 is 1500 ms old and
        // kept, at nowMs 5500 it is 2000 ms old and dropped. The scan stops at the first entry
        // younger than StaleMs.
        if (std::uint32_t(nowMs - time) < StaleMs) {
            break;
        }
        // Never delivered: dropped. A stale entry matches nothing, not even
        // a key of the same keycode: after the server left part of a long
        // playback out of the record, thousands of them would otherwise
        // swallow the user's keys one by one, each taken for the next
        // injected key of its keycode.
        *endDropped = *endDropped || (word & 0x200u) != 0;
    }
    return head;
}

bool InjectedKeyRing::MatchAndPop(std::uint8_t keycode, bool press, std::uint32_t nowMs,
                                  bool* playbackEnd) {
    const std::uint32_t tail = tail_.load(std::memory_order_acquire);
    const std::uint32_t wanted = std::uint32_t(keycode) | (press ? 0x100u : 0u);
    bool end = false;
    std::uint32_t head = DropStaleFrom(head_.load(std::memory_order_relaxed), tail, nowMs, &end);
    bool matched = false;
    if (head != tail) {
        const std::uint32_t word = words_[head % Capacity].load(std::memory_order_relaxed);
        // The mask 0x1ff leaves out the playback-end bit, which the wanted word never has.
        if ((word & 0x1ffu) == wanted) {
            matched = true;
            end = end || (word & 0x200u) != 0;
            ++head;
        }
    }
    // head_ is stored even without a match, so dropped stale entries stay dropped; only the front
    // entry is compared, and a user's key leaves the ring unchanged.
    head_.store(head, std::memory_order_release);
    if (playbackEnd) {
        *playbackEnd = end;
    }
    return matched;
}

bool InjectedKeyRing::DropStale(std::uint32_t nowMs) {
    bool end = false;
    const std::uint32_t head = DropStaleFrom(head_.load(std::memory_order_relaxed),
                                             tail_.load(std::memory_order_acquire), nowMs, &end);
    head_.store(head, std::memory_order_release);
    return end;
}

bool InjectedKeyRing::DropThroughEnd() {
    const std::uint32_t tail = tail_.load(std::memory_order_acquire);
    // head_ moves only when an end mark is found, so without one nothing is dropped.
    for (std::uint32_t head = head_.load(std::memory_order_relaxed); head != tail; ++head) {
        if ((words_[head % Capacity].load(std::memory_order_relaxed) & 0x200u) != 0) {
            head_.store(head + 1, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void InjectedKeyRing::MarkTaken() {
    taken_.store(tail_.load(std::memory_order_relaxed), std::memory_order_release);
}

bool InjectedKeyRing::EndTakenBy(std::uint32_t taken) const {
    const std::uint32_t head = head_.load(std::memory_order_acquire);
    // Entries already read past the mark are no longer on the ring.
    if (std::int32_t(taken - head) <= 0) {
        return false;
    }
    for (std::uint32_t at = head; at != taken; ++at) {
        if ((words_[at % Capacity].load(std::memory_order_relaxed) & 0x200u) != 0) {
            return true;
        }
    }
    return false;
}

void InjectedKeyRing::Clear() {
    // Clearing moves head up to tail instead of zeroing the counters, since only the writer stores
    // tail_.
    head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release);
}

bool InjectedKeyRing::Empty() const {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
}

std::uint32_t InjectedKeyRing::Pending() const {
    // Unsigned difference counts across the wrap: tail 3 and head 0xFFFFFFFE give 5.
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
}

} // namespace tavlets::platform::x11
