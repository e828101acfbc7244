#pragma once
// The Clock of the real program: waits timed on the monotonic clock that keep
// processing the program's messages through the pump the program hands in.
// A wait rests (sleeps) through most of its time and spins only at its end:
// a wait that spun throughout kept a processor from the target window taking
// the keys sent before it, while the end stays exact to a few microseconds.

#include "platform/Clock.h"

#include <chrono>
#include <functional>

namespace tavlets::platform {

class BusyWaitClock : public Clock {
public:
    using Pump = std::function<void()>;
    using Now = std::function<std::chrono::steady_clock::time_point()>;
    using Rest = std::function<void(std::chrono::microseconds)>;

    // The time before the end of a wait that is spun, not slept: a sleep may
    // end this much late.
    static constexpr std::chrono::microseconds SpinMargin{100};
    // The longest rest without looking at the messages, without an interval.
    static constexpr std::chrono::microseconds LongestRest{1000};

    // pump processes the pending messages once (may be empty); now defaults
    // to the steady clock; rest to sleeping the thread. With an interval, the
    // messages are looked at no more often than that: a playback asks after
    // every key, and looking each time costs more than the key.
    explicit BusyWaitClock(Pump pump, Now now = {},
                           std::chrono::microseconds pumpInterval = std::chrono::microseconds(0),
                           Rest rest = {});

    void Delay(std::uint32_t microseconds, bool highSpeed) override;
    void ProcessMessages() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t TickCount() override;

private:
    std::chrono::steady_clock::time_point Current() const;
    static std::uint32_t TickOf(std::chrono::steady_clock::time_point t);
    // Sleeps through the time left but its last SpinMargin, and no longer
    // than until the messages are due to be looked at again.
    void RestFor(std::chrono::steady_clock::duration left);

    Pump pump_;
    Now now_;
    std::chrono::microseconds pumpInterval_;
    Rest rest_;
    std::chrono::steady_clock::time_point lastPump_{};
    bool pumped_ = false;
};

} // namespace tavlets::platform
