#include "BusyWaitClock.h"

#include <thread>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tavlets::platform {

using namespace std::chrono;

namespace {

// Sleeps the calling thread. The kernel may end a sleep up to the thread's
// timer slack late (50 us by default): the waiting thread asks for none.
void SleepThread(microseconds t) {
#ifdef __linux__
    thread_local const bool exact = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)exact;
#endif
    std::this_thread::sleep_for(t);
}

} // namespace

BusyWaitClock::BusyWaitClock(Pump pump, Now now, microseconds pumpInterval, Rest rest)
    : pump_(std::move(pump)), now_(std::move(now)), pumpInterval_(pumpInterval),
      rest_(rest ? std::move(rest) : Rest(SleepThread)) {}

steady_clock::time_point BusyWaitClock::Current() const {
    return now_ ? now_() : steady_clock::now();
}

std::uint32_t BusyWaitClock::TickOf(steady_clock::time_point t) {
    return std::uint32_t(duration_cast<milliseconds>(t.time_since_epoch()).count());
}

void BusyWaitClock::Delay(std::uint32_t microseconds, bool highSpeed) {
    const auto wanted = std::chrono::microseconds(microseconds);
    if (highSpeed) {
        const auto start = Current();
        for (;;) {
            ProcessMessages();
            const auto now = Current();
            if (now - start >= wanted) {
                return;
            }
            RestFor(start + wanted - now);
        }
    }
    // The tick count has millisecond steps: the wait ends on the first tick at
    // or past the time asked for.
    const std::uint32_t start = TickCount();
    const std::uint64_t ticks = (std::uint64_t(microseconds) + 999) / 1000;
    for (;;) {
        ProcessMessages();
        const auto now = Current();
        const std::uint32_t passed = std::uint32_t(TickOf(now) - start);
        if (std::uint64_t(passed) * 1000 >= microseconds) {
            return;
        }
        // The tick turns at each whole millisecond of the clock.
        RestFor(floor<milliseconds>(now) + milliseconds(std::int64_t(ticks - passed)) - now);
    }
}

void BusyWaitClock::RestFor(steady_clock::duration left) {
    auto nap = duration_cast<microseconds>(left) - SpinMargin;
    if (nap <= microseconds(0)) {
        return;
    }
    nap = std::min(nap, pumpInterval_.count() > 0 ? pumpInterval_ : LongestRest);
    rest_(nap);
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
    return TickOf(Current());
}

} // namespace tavlets::platform
