/*
 * Tests date and time formatting and the short-date and long-time parsers against TFormatSettings.
 * A table of format specifiers is run against one fixed instant. Further tests cover the
 * twelve-hour clock, separators and names taken from the settings, locale formats that contain
 * their own specifier, and years and values out of range. The parser tests show that field order
 * follows ShortDateFormat and that a missing or two-digit year is completed from a given current
 * year. Default-constructed settings give US-style output such as 3/5/2024 1:07:09 PM.
 */
#include "engine/FormatDateTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavlets;
using namespace tavlets::engine;

namespace {

// Builds a TDateTime from calendar fields through EncodeDateTime; the time fields default to zero,
// so At(2024, 3, 5) is midnight at the start of that day.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

// Default-constructed settings give the month/day/year forms that most expectations below rely on.
std::string Format(std::string_view format, TDateTime value, const TFormatSettings& fs = {}) {
    return FormatDateTime(format, value, fs);
}

} // namespace

TEST(FormatDateTime, Specifiers) {
    // Every format in the table is applied to this one instant, so each expected string follows
    // from these fields; for example, 45 milliseconds prints as 45, 45, 045, 045 under z to zzzz.
    const TDateTime t = At(2024, 3, 5, 13, 7, 9, 45); // a Tuesday
    struct Case {
        const char* format;
        const char* out;
    };
    // Each row pairs a format with its expected text, and the format is streamed on failure so a
    // failing row names itself. An empty format falls back to the c output. Upper-case specifiers
    // such as DD and YYYY format like the lower-case ones.
    const Case cases[] = {
        {"d dd ddd dddd", "5 05 Tue Tuesday"},
        {"ddddd", "3/5/2024"},
        {"dddddd", "Tuesday, March 5, 2024"},
        {"ddddddd", "Tuesday, March 5, 2024"},
        {"m mm mmm mmmm mmmmm", "3 03 Mar March March"},
        {"y yy yyy yyyy", "24 24 2024 2024"},
        {"h hh n nn s ss", "13 13 7 07 9 09"},
        {"z zz zzz zzzz", "45 45 045 045"},
        {"t", "1:07 PM"},
        {"tt", "1:07:09 PM"},
        {"c", "3/5/2024 1:07:09 PM"},
        {"", "3/5/2024 1:07:09 PM"},
        {"DD MMMM YYYY", "05 March 2024"},
        // m right after an hour is minutes, even across separators; after
        // seconds it is the month again.
        {"hh:mm", "13:07"},
        {"h mm", "13 07"},
        {"hh:mm:ss mm", "13:07:09 03"},
        {"hhmm", "1307"},
        // 12-hour clock with an am/pm specifier after the hour (or before it).
        {"h:nn am/pm", "1:07 pm"},
        {"h:nn AM/PM", "1:07 PM"},
        {"h:nn Am/Pm", "1:07 Pm"},
        {"h:nn a/p", "1:07 p"},
        {"h:nn A/P", "1:07 P"},
        {"h:nn ampm", "1:07 PM"},
        {"am/pm hh", "pm 01"},
        {"hh 'am/pm'", "13 am/pm"},
        {"hh 'h' am/pm", "01 h pm"},
        // Quoted text and other characters.
        {"'Today is' dddd", "Today is Tuesday"},
        {"\"d\"d", "d5"},
        {"'it''s'", "its"},
        {"'open", "open"},
        {"[d] #x", "[5] #x"},
        {"a aaa b", "a aaa b"},
        {"yyyy/mm/dd", "2024/03/05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.format, t), c.out) << c.format;
    }
}

TEST(FormatDateTime, MidnightAndNoonOnTheTwelveHourClock) {
    // Hour 0 shows as 12 with am and hour 12 as 12 with pm; at 11:59 the hour stays 11 and the a/p
    // marker gives a.
    EXPECT_EQ(Format("h:nn am/pm", At(2024, 3, 5, 0, 7)), "12:07 am");
    EXPECT_EQ(Format("h:nn am/pm", At(2024, 3, 5, 12, 0)), "12:00 pm");
    EXPECT_EQ(Format("hh:nn a/p", At(2024, 3, 5, 11, 59)), "11:59 a");
    // c on a value with no time part still prints the long time, giving 12:00:00 AM.
    EXPECT_EQ(Format("c", At(2024, 3, 5)), "3/5/2024 12:00:00 AM");
}

TEST(FormatDateTime, SeparatorsNamesAndFormatsComeFromTheLocale) {
    // Settings of the kind a locale supplies: '.' as both separators, a day-first short date, a
    // 24-hour long time, and non-English names; the / and : in a format are printed as these
    // separators, not literally.
    TFormatSettings fs;
    fs.DateSeparator = '.';
    fs.TimeSeparator = '.';
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.LongTimeFormat = "hh:nn:ss";
    fs.ShortMonthNames[2] = "M\xE4r";
    fs.TimeAMString = "vorm.";
    fs.TimePMString = "nachm.";
    const TDateTime t = At(2024, 3, 5, 13, 7, 9);
    EXPECT_EQ(Format("yyyy/mm/dd hh:nn", t, fs), "2024.03.05 13.07");
    EXPECT_EQ(Format("c", t, fs), "05.03.2024 13.07.09");
    // ShortMonthNames is zero-based, so March is index 2; ampm prints TimePMString for 13:07.
    EXPECT_EQ(Format("mmm h ampm", t, fs), "M\xE4r 1 nachm.");
    // A zero date separator removes the / entirely, so dd/mm gives 0503.
    fs.DateSeparator = '\0';
    EXPECT_EQ(Format("dd/mm", t, fs), "0503");
}

TEST(FormatDateTime, LocaleFormatsThatNameThemselvesEnd) {
    TFormatSettings fs;
    // ShortDateFormat contains ddddd, which names the short date itself; the result 5/ shows that
    // the nested ddddd adds nothing instead of expanding again.
    fs.ShortDateFormat = "d/ddddd";
    fs.LongTimeFormat = "c";
    const TDateTime t = At(2024, 3, 5, 13, 7, 9);
    EXPECT_EQ(Format("ddddd", t, fs), "5/");
    // c is the short date, a space and the long time, and the long time is c again; the result, 5/
    // followed by two spaces, shows that the nested self-named formats add only their separating
    // space.
    EXPECT_EQ(Format("c", t, fs), "5/  ");
}

TEST(FormatDateTime, YearsOfFewerDigitsAndValuesOutOfRange) {
    // Year 5 is zero-padded to four digits by yyyy and cut to its last two digits by yy.
    EXPECT_EQ(Format("yyyy yy", At(5, 1, 2)), "0005 05");
    // The value 0.0 formats as 1899-12-30, so TDateTime counts days from that date.
    EXPECT_EQ(Format("yyyy-mm-dd", 0.0), "1899-12-30");
    // A day count far outside the supported range, and NaN, both format to an empty string instead
    // of a date.
    EXPECT_EQ(Format("yyyy", 3e6), "");
    EXPECT_EQ(Format("yyyy", std::nan("")), "");
}

TEST(ParseShortDate, InTheOrderOfTheShortDateFormat) {
    // Three settings that put the month, day or year first; the parser takes the field order from
    // ShortDateFormat and the separator from DateSeparator.
    const TFormatSettings us;
    TFormatSettings german;
    german.ShortDateFormat = "dd.mm.yyyy";
    german.DateSeparator = '.';
    TFormatSettings iso;
    iso.ShortDateFormat = "yyyy-mm-dd";
    iso.DateSeparator = '-';
    struct Case {
        const TFormatSettings& fs;
        const char* text;
        TDateTime expected; // 0 = not a date
    };
    // The current year given is 2026: a missing year takes it, and two-digit years fall in a
    // window, so 76 gives 1976 and 75 gives 2075. Four digits are taken as written, so 0024 is
    // year 24. Spaces around the fields are allowed. A wrong separator, an extra or empty trailing
    // field, a day such as 2/29/2023, month names, or a year of many digits all fail.
    const Case cases[] = {
        {us, "12/25/2023", At(2023, 12, 25)},
        {us, " 12 / 25 / 2023 ", At(2023, 12, 25)},
        {us, "3/5", At(2026, 3, 5)},
        {us, "3/5/24", At(2024, 3, 5)},
        {us, "3/5/76", At(1976, 3, 5)},
        {us, "3/5/75", At(2075, 3, 5)},
        {us, "3/5/0024", At(24, 3, 5)},
        {us, "2/29/2024", At(2024, 2, 29)},
        {us, "2/29/2023", 0},
        {us, "25/12/2023", 0},
        {us, "12-25-2023", 0},
        {us, "12/25/2023/1", 0},
        {us, "12/25/", 0},
        {us, "", 0},
        {us, "December 25, 2023", 0},
        {us, "1/1/9999999999", 0},
        {german, "25.12.2023", At(2023, 12, 25)},
        {german, "25.12.", 0},
        {iso, "2023-12-25", At(2023, 12, 25)},
        {iso, "12-25", At(2026, 12, 25)},
    };
    for (const Case& c : cases) {
        const std::optional<TDateTime> date = ParseShortDate(c.text, c.fs, 2026);
        // An expected value of zero marks text that must not parse at all.
        if (c.expected == 0) {
            EXPECT_FALSE(date) << c.text;
        } else {
            EXPECT_EQ(date, c.expected) << c.text;
        }
    }
}

TEST(ParseLongTime, HoursMinutesSecondsAndAmPm) {
    const TFormatSettings us;
    TFormatSettings german;
    german.TimeSeparator = '.';
    german.TimeAMString = "vorm.";
    german.TimePMString = "nachm.";
    struct Case {
        const TFormatSettings& fs;
        const char* text;
        int h, m, s, ms; // h = -1: not a time
    };
    // One to three fields are accepted, with milliseconds after '.', and the am/pm text may come
    // before or after in any case or as its first letter only. 12 AM is hour 0 and 12 PM stays 12.
    // An hour past 12 with PM, hour 25, minute 60, unknown trailing text or the wrong separator
    // each fail.
    const Case cases[] = {
        {us, "9:30:15 PM", 21, 30, 15, 0},
        {us, "9:30:15 pm", 21, 30, 15, 0},
        {us, "12:00:00 AM", 0, 0, 0, 0},
        {us, "12:30 PM", 12, 30, 0, 0},
        {us, "AM 9:30", 9, 30, 0, 0},
        {us, "9:30 p", 21, 30, 0, 0},
        {us, "13:05", 13, 5, 0, 0},
        {us, "9", 9, 0, 0, 0},
        {us, "9:30:15.250", 9, 30, 15, 250},
        {us, "13:05 PM", -1, 0, 0, 0},
        {us, "25:00", -1, 0, 0, 0},
        {us, "9:60", -1, 0, 0, 0},
        {us, "9:30 xyz", -1, 0, 0, 0},
        {us, "9.30", -1, 0, 0, 0},
        {us, "", -1, 0, 0, 0},
        {german, "21.30.15", 21, 30, 15, 0},
        {german, "9.30 nachm.", 21, 30, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TDateTime> time = ParseLongTime(c.text, c.fs);
        if (c.h < 0) {
            EXPECT_FALSE(time) << c.text;
        } else {
            ASSERT_TRUE(time) << c.text;
            // The parsed value is decoded back into fields, so the check compares hour, minute,
            // second and millisecond rather than a floating-point day fraction.
            const TDateTimeFields f = DecodeDateTime(*time);
            EXPECT_EQ((std::array{f.Hour, f.Minute, f.Second, f.MilliSecond}),
                      (std::array{c.h, c.m, c.s, c.ms}))
                << c.text;
        }
    }
}
