#include "platform/posix/BusyWaitClock.h"

#include <gtest/gtest.h>

using namespace tavlets::platform;
using namespace std::chrono;

namespace {

// A steady clock that moves on by a fixed step each time it is read.
struct SteppingTime {
    steady_clock::time_point t{};
    microseconds step;
    steady_clock::time_point operator()() {
        t += step;
        return t;
    }
};

TEST(BusyWaitClock, HighSpeedWaitsOnMicrosecondsAndPumpsEachRound) {
    int pumps = 0;
    auto time = std::make_shared<SteppingTime>(SteppingTime{{}, microseconds(100)});
    BusyWaitClock clock([&] { ++pumps; }, [time] { return (*time)(); });
    clock.Delay(300, true);
    EXPECT_EQ(pumps, 3); // start read, then reads at +100, +200, +300
}

TEST(BusyWaitClock, ZeroDelayStillProcessesMessagesOnce) {
    int pumps = 0;
    auto time = std::make_shared<SteppingTime>(SteppingTime{{}, microseconds(1)});
    BusyWaitClock clock([&] { ++pumps; }, [time] { return (*time)(); });
    clock.Delay(0, true);
    EXPECT_EQ(pumps, 1);
    clock.Delay(0, false);
    EXPECT_EQ(pumps, 2);
}

TEST(BusyWaitClock, TickTimedWaitEndsOnAWholeMillisecond) {
    int pumps = 0;
    auto time = std::make_shared<SteppingTime>(SteppingTime{{}, microseconds(250)});
    BusyWaitClock clock([&] { ++pumps; }, [time] { return (*time)(); });
    // Reads at 250, 500, 750 and 1000 us: 300 us take until the tick turns to 1 ms.
    clock.Delay(300, false);
    EXPECT_EQ(pumps, 3);
}

TEST(BusyWaitClock, WithAnIntervalMessagesAreLookedAtOncePerInterval) {
    int pumps = 0;
    auto time = std::make_shared<SteppingTime>(SteppingTime{{}, microseconds(100)});
    BusyWaitClock clock([&] { ++pumps; }, [time] { return (*time)(); }, microseconds(1000));
    for (int i = 0; i < 30; ++i) {
        clock.ProcessMessages(); // 100 us apart: 3 ms in all
    }
    EXPECT_EQ(pumps, 3);
    // A wait looks at them on the same schedule, not at every round.
    clock.Delay(2000, true);
    EXPECT_EQ(pumps, 5);
}

TEST(BusyWaitClock, RealDelayTakesAtLeastItsTime) {
    BusyWaitClock clock({});
    const auto start = steady_clock::now();
    clock.Delay(2000, true);
    EXPECT_GE(steady_clock::now() - start, microseconds(2000));
}

} // namespace
