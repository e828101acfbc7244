/*
 * Tests the calendar moves on TDateTime. Each case builds a start with At, moves it by a count of
 * months, days, hours or minutes forward or back, and compares the result with an expected
 * TDateTime. A move that would leave the calendar gives a result that tests false.
 */
#include "engine/DateArithmetic.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::engine;

namespace {

// Unnamed time parts default to 0, so At(2024, 3, 1) is midnight and the expected values only name
// what matters.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

} // namespace

TEST(DateArithmetic, MonthEndsAndLeapYears) {
    struct Case {
        TDateTime from;
        std::int64_t count;
        bool forward;
        TDateTime to;
    };
    // Months move one step at a time. Forward into a month too short for the day goes to the 1st
    // of the month after, and back clamps to the month's last day. Jan 31 + 3: Feb has no 31st →
    // Mar 1, then Apr 1, May 1. Mar 31 − 13: Feb 29 2024, then day 29 down to Feb 2023, which
    // clamps to 28.
    const Case cases[] = {
        {At(2024, 1, 31, 8, 15), 1, true, At(2024, 3, 1, 8, 15)},
        {At(2024, 3, 31, 8, 15), 1, false, At(2024, 2, 29, 8, 15)},
        {At(2023, 3, 31), 1, false, At(2023, 2, 28)},
        {At(2100, 3, 29), 1, false, At(2100, 2, 28)}, // 2100 is no leap year
        {At(2000, 1, 29), 1, true, At(2000, 2, 29)},  // 2000 is one
        {At(2100, 1, 29), 1, true, At(2100, 3, 1)},
        {At(2024, 8, 31), 1, true, At(2024, 10, 1)},
        {At(2024, 12, 31), 1, true, At(2025, 1, 31)},
        {At(2024, 1, 31), 3, true, At(2024, 5, 1)},
        {At(2024, 3, 31), 13, false, At(2023, 2, 28)},
        {At(2024, 2, 29), 12, true, At(2025, 3, 1)},
        // Month by month: once a step has moved the day to the 1st, it stays.
        {At(2024, 2, 29), 48, true, At(2028, 3, 1)},
        {At(2024, 2, 29), 11, true, At(2025, 1, 29)},
        {At(2024, 5, 15), 0, true, At(2024, 5, 15)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveMonths(c.from, c.count, c.forward), c.to)
            << c.from << (c.forward ? " + " : " - ") << c.count;
    }
}

// Hours and minutes carry across days, months and years and keep the seconds and milliseconds.
// 1440 * 3 + 61 minutes is 3 days, 1 hour and 1 minute, so 10:00 on Mar 5 goes back to 08:59 on
// Mar 2.
TEST(DateArithmetic, HoursAndMinutesWrapIntoDays) {
    EXPECT_EQ(MoveHours(At(2024, 3, 5, 23, 30, 5, 7), 2, true), At(2024, 3, 6, 1, 30, 5, 7));
    EXPECT_EQ(MoveHours(At(2024, 3, 1, 0, 30), 1, false), At(2024, 2, 29, 23, 30));
    EXPECT_EQ(MoveHours(At(2024, 12, 31, 12), 36, true), At(2025, 1, 2, 0));
    EXPECT_EQ(MoveHours(At(2024, 3, 5, 1), 49, false), At(2024, 3, 3, 0));
    EXPECT_EQ(MoveMinutes(At(2024, 12, 31, 23, 59, 30), 1, true), At(2025, 1, 1, 0, 0, 30));
    EXPECT_EQ(MoveMinutes(At(2024, 1, 1, 0, 0), 1, false), At(2023, 12, 31, 23, 59));
    EXPECT_EQ(MoveMinutes(At(2024, 3, 5, 10, 0), 1440 * 3 + 61, false), At(2024, 3, 2, 8, 59));
    EXPECT_EQ(MoveDays(At(2024, 2, 28, 6), 2, true), At(2024, 3, 1, 6));
    EXPECT_EQ(MoveDays(At(1899, 12, 30, 6), 1, false), At(1899, 12, 29, 6));
}

// 31 December 9999 is the last reachable day and 1 January 0001 the first. Counts as large as 2^60
// months or INT64_MAX days also give false rather than a wrapped date.
TEST(DateArithmetic, LeavingTheCalendarGivesNothing) {
    EXPECT_FALSE(MoveDays(At(9999, 12, 31), 1, true));
    EXPECT_FALSE(MoveDays(At(1, 1, 1), 1, false));
    EXPECT_FALSE(MoveMonths(At(9999, 12, 1), 1, true));
    EXPECT_FALSE(MoveMonths(At(2024, 1, 1), std::int64_t{1} << 60, false));
    EXPECT_FALSE(MoveHours(At(9999, 12, 31, 23), 1, true));
    EXPECT_FALSE(MoveMinutes(At(1, 1, 1, 0, 0), 1, false));
    EXPECT_FALSE(MoveDays(At(2024, 1, 1), INT64_MAX, true));
    EXPECT_EQ(MoveDays(At(9999, 12, 30), 1, true), At(9999, 12, 31));
    // Negative counts do not move.
    EXPECT_EQ(MoveDays(At(2024, 1, 1), -5, true), At(2024, 1, 1));
}
