#include "platform/posix/BusyWaitClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace {

// A clock that moves on 10 us a read, and by the length of each rest.
struct RestingTime {
    steady_clock::time_point t{};
    microseconds rested{0};
    std::vector<microseconds> rests;
    int pumps = 0;
    BusyWaitClock Clock(microseconds pumpInterval = microseconds(0)) {
        return BusyWaitClock([this] { ++pumps; }, [this] { return t += microseconds(10); },
                             pumpInterval,
                             [this](microseconds nap) {
                                 rests.push_back(nap);
                                 rested += nap;
                                 t += nap;
                             });
    }
};

TEST(BusyWaitClock, AWaitRestsThroughAllButItsEndAndStillLooksAtTheMessages) {
    struct Case {
        std::uint32_t wait;
        bool highSpeed;
        microseconds pumpInterval;
    };
    for (const Case c : {Case{5000, true, microseconds(0)}, Case{5000, true, microseconds(2000)},
                         Case{4500, false, microseconds(0)}}) {
        SCOPED_TRACE(std::to_string(c.wait) + (c.highSpeed ? " us high speed" : " us by ticks"));
        RestingTime time;
        BusyWaitClock clock = time.Clock(c.pumpInterval);
        const auto start = time.t;
        clock.Delay(c.wait, c.highSpeed);
        const auto waited = duration_cast<microseconds>(time.t - start);
        // On time: never early, and late by no more than the spun reads.
        const microseconds due = c.highSpeed ? microseconds(c.wait) : milliseconds(5);
        EXPECT_GE(waited, due);
        EXPECT_LE(waited, due + microseconds(30));
        // Rested through all but the spun end.
        EXPECT_GE(time.rested, due - BusyWaitClock::SpinMargin - microseconds(100));
        // No rest outlasts the time between looks at the messages.
        const microseconds longest =
            c.pumpInterval.count() > 0 ? c.pumpInterval : BusyWaitClock::LongestRest;
        for (const microseconds nap : time.rests) {
            EXPECT_LE(nap, longest);
        }
        EXPECT_GE(time.pumps, int(due / longest));
    }
}

TEST(BusyWaitClock, AWaitShorterThanTheSpunEndDoesNotRest) {
    RestingTime time;
    BusyWaitClock clock = time.Clock();
    clock.Delay(std::uint32_t(BusyWaitClock::SpinMargin.count()), true);
    EXPECT_TRUE(time.rests.empty());
    EXPECT_GE(time.pumps, 1);
}

} // namespace
