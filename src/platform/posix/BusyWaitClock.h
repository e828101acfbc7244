#pragma once
// The Clock of the real program: busy waits on the monotonic clock that keep
// processing the program's messages through the pump the program hands in.

#include "platform/Clock.h"

#include <chrono>
#include <functional>

namespace tavlets::platform {

class BusyWaitClock : public Clock {
public:
    using Pump = std::function<void()>;
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    // pump processes the pending messages once (may be empty); now defaults
    // to the steady clock. With an interval, the messages are looked at no
    // more often than that: a playback asks after every key, and looking each
    // time costs more than the key.
    explicit BusyWaitClock(Pump pump, Now now = {},
                           std::chrono::microseconds pumpInterval = std::chrono::microseconds(0));

    void Delay(std::uint32_t microseconds, bool highSpeed) override;
    void ProcessMessages() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t TickCount() override;

private:
    std::chrono::steady_clock::time_point Current() const;

    Pump pump_;
    Now now_;
    std::chrono::microseconds pumpInterval_;
    std::chrono::steady_clock::time_point lastPump_{};
    bool pumped_ = false;
};

} // namespace tavlets::platform
