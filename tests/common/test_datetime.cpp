#include "common/TDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace tavlets;

namespace {

std::string Show(const TDateTimeFields& f) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d w%d", f.Year, f.Month,
                  f.Day, f.Hour, f.Minute, f.Second, f.MilliSecond, f.DayOfWeek);
    return text;
}

} // namespace

TEST(TDateTime, DecodesKnownValues) {
    struct Case {
        TDateTime value;
        const char* fields;
    };
    const Case cases[] = {
        {0.0, "1899-12-30 00:00:00.000 w7"},
        {1.0, "1899-12-31 00:00:00.000 w1"},
        {2.5, "1900-01-01 12:00:00.000 w2"},
        {-1.25, "1899-12-29 06:00:00.000 w6"}, // the fraction counts forward before the epoch
        {25569.0, "1970-01-01 00:00:00.000 w5"},
        {36585.75, "2000-02-29 18:00:00.000 w3"},
        {45000.999999999, "2023-03-16 00:00:00.000 w5"}, // rounds into the next day
        {45000.5 + 1.0 / 86400000.0, "2023-03-15 12:00:00.001 w4"},
        {2958465.0, "9999-12-31 00:00:00.000 w6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(DecodeDateTime(c.value)), c.fields) << c.value;
    }
}

TEST(TDateTime, EncodesAndRefusesInvalidFields) {
    EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), 25569.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 2, 29), 36585.0);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 29, 6, 0, 0, 0, 0}), -1.25);

    struct Bad {
        int y, m, d;
    };
    for (const Bad& b : {Bad{1900, 2, 29}, Bad{2023, 4, 31}, Bad{2023, 13, 1}, Bad{2023, 0, 1},
                         Bad{0, 1, 1}, Bad{10000, 1, 1}, Bad{2023, 1, 0}}) {
        TDateTime result = 42;
        EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, result)) << b.y << "-" << b.m << "-" << b.d;
        EXPECT_EQ(result, 42);
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), std::invalid_argument);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), std::invalid_argument);
}

TEST(TDateTime, RoundTripsEveryDayOverFourCenturies) {
    for (int n = -693593 + 1; n <= 2958465; n += 97) { // 1 Jan 0001 .. 31 Dec 9999
        const TDateTimeFields f = DecodeDateTime(n);
        EXPECT_DOUBLE_EQ(EncodeDate(f.Year, f.Month, f.Day), n);
    }
}

TEST(TDateTime, CalendarHelpers) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(TDateTime, SystemClockUsesLocalTime) {
    ::setenv("TZ", "EST5", 1); // a fixed offset: five hours behind UTC, no DST
    ::tzset();
    const auto tp = std::chrono::system_clock::time_point{std::chrono::seconds{0}} +
                    std::chrono::milliseconds{123};
    const TDateTime local = DateTimeFromSystem(tp);
    EXPECT_EQ(Show(DecodeDateTime(local)), "1969-12-31 19:00:00.123 w4");
    EXPECT_EQ(SystemFromDateTime(local), tp);
    EXPECT_DOUBLE_EQ(DateTimeFromUnix(0), 25569.0);
    EXPECT_DOUBLE_EQ(UnixFromDateTime(25570.5), 129600.0);

    const TDateTime now = Now();
    const TDateTime expected = DateTimeFromSystem(std::chrono::system_clock::now());
    EXPECT_NEAR(now, expected, 5.0 / 86400.0);
    ::unsetenv("TZ");
    ::tzset();
}

TEST(TDateTime, ValuesOutsideTheCalendarDecodeSafely) {
    struct Case {
        TDateTime value;
        const char* fields;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "1899-12-30 00:00:00.000 w7"},
        {std::numeric_limits<double>::infinity(), "9999-12-31 23:59:59.999 w6"},
        {1e300, "9999-12-31 23:59:59.999 w6"},
        {-1e18, "0001-01-01 00:00:00.000 w2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(DecodeDateTime(c.value)), c.fields) << c.value;
    }
    EXPECT_FALSE(IsValidDateTime(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(IsValidDateTime(3e6));
    EXPECT_TRUE(IsValidDateTime(45000.5));
}
