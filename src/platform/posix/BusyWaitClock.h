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
    // to the steady clock.
    explicit BusyWaitClock(Pump pump, Now now = {});

    void Delay(std::uint32_t microseconds, bool highSpeed) override;
    void ProcessMessages() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t TickCount() override;

private:
    std::chrono::steady_clock::time_point Current() const;

    Pump pump_;
    Now now_;
};

} // namespace tavlets::platform
