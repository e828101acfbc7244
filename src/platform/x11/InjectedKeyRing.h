#pragma once
// The keys the key sender injected, in the order it injected them, for the
// hook library's listener: a key event the listener sees that matches the
// oldest entry is the program's own, anything else is the user's. One writer
// (the sender) and one reader (the listener), possibly in two processes: the
// ring lives in the shared memory object after the shared record.

#include <atomic>
#include <cstdint>

namespace tavlets::platform::x11 {

struct InjectedKey {
    std::uint8_t Keycode = 0;
    bool Press = false;
    bool PlaybackEnd = false; // the playback-end key
    std::uint32_t TimeMs = 0; // monotonic milliseconds when it was injected
};

class InjectedKeyRing {
public:
    // Room for the key presses of some 10,000 characters that the sender may
    // be ahead of the listener (releases are not put on the ring).
    static constexpr std::uint32_t Capacity = 16384;
    // An entry the server never delivered (a failed injection) is dropped
    // when it is this old, so it cannot shadow a user's key for long.
    static constexpr std::uint32_t StaleMs = 2000;

    // Writer. False when the ring is full (the key then counts as the user's).
    bool Push(const InjectedKey& key);

    // Reader: whether the seen key event is the oldest injected one (then it
    // is taken off the ring). Stale entries are dropped first; they match
    // nothing.
    // playbackEnd: whether the matched entry, or a stale one dropped, is a
    // playback-end key.
    bool MatchAndPop(std::uint8_t keycode, bool press, std::uint32_t nowMs, bool* playbackEnd);

    // Reader: drops the stale entries at the front; whether one of them is a
    // playback-end key, which then never arrived.
    bool DropStale(std::uint32_t nowMs);

    // Reader: the playback-end key has arrived although it is not the oldest
    // entry: the server left the keys before it out of the record, and they
    // never come, since it reports keys in the order they were injected. Drops
    // them and the oldest end key; false (nothing dropped) when no end key is
    // on the ring.
    bool DropThroughEnd();

    // Writer: the server has taken every key pushed so far (a round trip
    // after them has come back).
    void MarkTaken();
    // Reader: whether a playback-end key that the server has taken by the
    // time of taken (a value of Taken()) is still on the ring.
    bool EndTakenBy(std::uint32_t taken) const;
    std::uint32_t Taken() const { return taken_.load(std::memory_order_acquire); }

    // Reader: forget everything (the listener starts afresh).
    void Clear();

    bool Empty() const;
    // Entries the reader has not taken yet.
    std::uint32_t Pending() const;

private:
    static std::uint32_t Pack(const InjectedKey& k);
    // Drops stale entries from head on; the new head.
    std::uint32_t DropStaleFrom(std::uint32_t head, std::uint32_t tail, std::uint32_t nowMs,
                                bool* endDropped) const;

    std::atomic<std::uint32_t> head_{0};  // next entry to read
    std::atomic<std::uint32_t> tail_{0};  // next entry to write
    std::atomic<std::uint32_t> taken_{0}; // entries before it the server has taken
    std::atomic<std::uint32_t> words_[Capacity]{};
    std::atomic<std::uint32_t> times_[Capacity]{};
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free,
              "the ring is shared between processes");

// Monotonic milliseconds, the clock of InjectedKey::TimeMs.
std::uint32_t MonotonicMs();

} // namespace tavlets::platform::x11
