#pragma once
// A Clock for tests on a virtual time line: a Delay or Sleep records itself
// and moves the time on at once. A test can run its own code on each pump
// (to deliver a hook message in the middle of a wait, say).

#include "EventLog.h"
#include "platform/Clock.h"

#include <functional>

namespace tavlets::fake {

class FakeClock : public platform::Clock {
public:
    explicit FakeClock(EventLog& log) : log_(log) {}

    void Delay(std::uint32_t microseconds, bool highSpeed) override;
    void ProcessMessages() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t TickCount() override { return std::uint32_t(nowMicroseconds_ / 1000); }

    // Runs on every processing of messages (also the one inside each Delay).
    void OnPump(std::function<void()> action) { onPump_ = std::move(action); }

    std::uint64_t NowMicroseconds() const { return nowMicroseconds_; }
    void Advance(std::uint64_t microseconds) { nowMicroseconds_ += microseconds; }
    // Whether the last Delay asked for the high-resolution timer.
    bool LastHighSpeed() const { return lastHighSpeed_; }

private:
    EventLog& log_;
    std::function<void()> onPump_;
    std::uint64_t nowMicroseconds_ = 0;
    bool lastHighSpeed_ = false;
};

} // namespace tavlets::fake
