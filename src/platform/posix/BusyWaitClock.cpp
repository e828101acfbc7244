#include "BusyWaitClock.h"

#include <thread>

namespace tavlets::platform {

using namespace std::chrono;

BusyWaitClock::BusyWaitClock(Pump pump, Now now, microseconds pumpInterval)
    : pump_(std::move(pump)), now_(std::move(now)), pumpInterval_(pumpInterval) {}

steady_clock::time_point BusyWaitClock::Current() const {
    return now_ ? now_() : steady_clock::now();
}

void BusyWaitClock::Delay(std::uint32_t microseconds, bool highSpeed) {
    if (highSpeed) {
        const auto start = Current();
        do {
            ProcessMessages();
        } while (duration_cast<std::chrono::microseconds>(Current() - start).count() <
                 std::int64_t(microseconds));
        return;
    }
    // The tick count has millisecond steps: the wait ends on the first tick at
    // or past the time asked for.
    const std::uint32_t start = TickCount();
    do {
        ProcessMessages();
    } while (std::uint64_t(std::uint32_t(TickCount() - start)) * 1000 < microseconds);
}

void BusyWaitClock::ProcessMessages() {
    if (!pump_) {
        return;
    }
    if (pumpInterval_.count() > 0) {
        const auto now = Current();
        if (pumped_ && now - lastPump_ < pumpInterval_) {
            return;
        }
        pumped_ = true;
        lastPump_ = now;
    }
    pump_();
}

void BusyWaitClock::Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

std::uint32_t BusyWaitClock::TickCount() {
    return std::uint32_t(duration_cast<milliseconds>(Current().time_since_epoch()).count());
}

} // namespace tavlets::platform
