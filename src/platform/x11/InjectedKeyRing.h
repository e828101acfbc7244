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
    // is taken off the ring). Stale entries ahead of it are dropped first.
    // playbackEnd: whether the matched entry, or a stale one dropped, is a
    // playback-end key.
    bool MatchAndPop(std::uint8_t keycode, bool press, std::uint32_t nowMs, bool* playbackEnd);

    // Reader: drops the stale entries at the front; whether one of them is a
    // playback-end key, which then never arrived.
    bool DropStale(std::uint32_t nowMs);

    // Reader: forget everything (the listener starts afresh).
    void Clear();

    bool Empty() const;
    // Entries the reader has not taken yet.
    std::uint32_t Pending() const;

private:
    static std::uint32_t Pack(const InjectedKey& k);
    // Drops stale entries from head on, stopping at one that matches wanted
    // (a keycode with the press flag packed as in the ring); the new head.
    std::uint32_t DropStaleFrom(std::uint32_t head, std::uint32_t tail, std::uint32_t wanted,
                                std::uint32_t nowMs, bool* endDropped) const;

    std::atomic<std::uint32_t> head_{0}; // next entry to read
    std::atomic<std::uint32_t> tail_{0}; // next entry to write
    std::atomic<std::uint32_t> words_[Capacity]{};
    std::atomic<std::uint32_t> times_[Capacity]{};
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free,
              "the ring is shared between processes");

// Monotonic milliseconds, the clock of InjectedKey::TimeMs.
std::uint32_t MonotonicMs();

} // namespace tavlets::platform::x11
