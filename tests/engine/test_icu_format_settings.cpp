/*
 * Checks IcuFormatSettings, which fills TFormatSettings from ICU locale data. This covers month
 * and day names, am/pm strings, separators, and date and time patterns rewritten into
 * FormatDateTime specifiers. It also checks SystemLocaleName, which picks a locale name from
 * environment variables. The US test formats a date and time and parses them back, showing that
 * the produced patterns and the parsers agree.
 */
#include "engine/FormatDateTime.h"
#include "engine/IcuFormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavlets;
using namespace tavlets::engine;

TEST(IcuFormatSettings, EnglishUnitedStates) {
    const TFormatSettings fs = IcuFormatSettings("en_US");
    EXPECT_EQ(fs.ShortMonthNames[0], "Jan");
    EXPECT_EQ(fs.ShortMonthNames[11], "Dec");
    EXPECT_EQ(fs.LongMonthNames[8], "September");
    EXPECT_EQ(fs.ShortDayNames[0], "Sun");
    EXPECT_EQ(fs.LongDayNames[6], "Saturday");
    EXPECT_EQ(fs.TimeAMString, "AM");
    EXPECT_EQ(fs.TimePMString, "PM");
    EXPECT_EQ(fs.DateSeparator, '/');
    EXPECT_EQ(fs.TimeSeparator, ':');
    // ICU's "M/d/yy" with a four-digit year, its full date, and its times
    // with a plain space before the am/pm text.
    EXPECT_EQ(fs.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(fs.LongDateFormat, "dddd, mmmm d, yyyy");
    // ICU's time patterns come out with h for the hour, nn for minutes and ampm for the day-period
    // text.
    EXPECT_EQ(fs.ShortTimeFormat, "h:nn ampm");
    EXPECT_EQ(fs.LongTimeFormat, "h:nn:ss ampm");

    const TDateTime t = EncodeDateTime({2024, 3, 5, 13, 7, 9, 0});
    EXPECT_EQ(FormatDateTime("c", t, fs), "3/5/2024 1:07:09 PM");
    EXPECT_EQ(FormatDateTime("dddddd", t, fs), "Tuesday, March 5, 2024");
    // What the date/time dialog writes, the expansion reads back.
    const std::string date = FormatDateTime("ddddd", t, fs);
    const std::string time = FormatDateTime("tt", t, fs);
    EXPECT_EQ(ParseShortDate(date, fs, 2026), EncodeDate(2024, 3, 5));
    EXPECT_EQ(ParseLongTime(time, fs), EncodeTime(13, 7, 9, 0));
}

TEST(IcuFormatSettings, OtherLocalesAndTheirPatterns) {
    // A name carrying an encoding suffix still selects that locale's data. Names are returned as
    // single-byte code-page text, as the \xE4 byte in the expected month name shows.
    const TFormatSettings de = IcuFormatSettings("de_DE.UTF-8");
    EXPECT_EQ(de.ShortMonthNames[0], "Jan.");
    EXPECT_EQ(de.LongMonthNames[2], "M\xE4rz");
    EXPECT_EQ(de.LongDayNames[2], "Dienstag");
    EXPECT_EQ(de.DateSeparator, '.');
    EXPECT_EQ(de.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(de.LongDateFormat, "dddd, d. mmmm yyyy");
    EXPECT_EQ(de.LongTimeFormat, "hh:nn:ss");
    const TDateTime t = EncodeDateTime({2024, 3, 5, 13, 7, 9, 0});
    EXPECT_EQ(FormatDateTime("c", t, de), "05.03.2024 13:07:09");
    EXPECT_EQ(ParseShortDate("05.03.2024", de, 2026), EncodeDate(2024, 3, 5));

    const TFormatSettings gb = IcuFormatSettings("en_GB");
    EXPECT_EQ(gb.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(gb.TimeAMString, "am");

    // Month names outside the code page become '?'.
    const TFormatSettings ja = IcuFormatSettings("ja_JP");
    // A character that has no byte in the code page is replaced by '?'.
    EXPECT_EQ(ja.LongMonthNames[2], "3?");
}

TEST(IcuFormatSettings, PosixNamesAndTheCLocale) {
    // The C locale and an empty name both give English names with US patterns; a name with an @
    // modifier is also accepted.
    const TFormatSettings c = IcuFormatSettings("C");
    EXPECT_EQ(c.LongMonthNames[0], "January");
    EXPECT_EQ(c.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(IcuFormatSettings("").LongDayNames[1], "Monday");
    EXPECT_EQ(IcuFormatSettings("fr_FR.UTF-8@euro").LongMonthNames[1], "f\xE9vrier");
}

// LC_ALL decides when set and non-empty, then LC_TIME, then LANG, and with none of them set the
// name is C; an empty LC_ALL counts as unset. The variables are removed at the end, as they belong
// to the whole process.
TEST(IcuFormatSettings, SystemLocaleNameFollowsTheEnvironment) {
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(SystemLocaleName(), "de_DE.UTF-8");
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(SystemLocaleName(), "en_GB.UTF-8");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_TIME");
    EXPECT_EQ(SystemLocaleName(), "fr_FR.UTF-8");
    ::unsetenv("LANG");
    EXPECT_EQ(SystemLocaleName(), "C");
}
