// Date fields of other expanders as our date command: what the command shows,
// expanded by the engine, is what the other expander shows; a format without
// an exact equivalent is refused.

#include "engine/DateTimeFields.h"
#include "store/PeerDateFormats.h"

#include "common/TDateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tavlets;
using namespace tavlets::store;

namespace {

// Tuesday 5 March 2024, 13:07:09.
TDateTime When() {
    return EncodeDate(2024, 3, 5) + EncodeTime(13, 7, 9, 0);
}

// The text the command shows at When() with English names; nothing when refused.
std::optional<std::string> Shown(const std::optional<std::string>& command) {
    if (!command) {
        return std::nullopt;
    }
    return engine::ExpandDateTimeFields(*command, When(), engine::TFormatSettings());
}

struct Case {
    const char* format;
    const char* shows; // nullptr: no exact equivalent
};

TEST(PeerDateFormats, StrftimeFormatsShowWhatTheyShowThere) {
    const Case cases[] = {
        {"%d/%m/%Y", "05/03/2024"},
        {"%-d.%-m.%y", "5.3.24"},
        {"%Y-%m-%d", "2024-03-05"},
        {"%F %T", "2024-03-05 13:07:09"},
        {"%D", "03/05/24"},
        {"%A, %B %-d", "Tuesday, March 5"},
        {"%a %b %d", "Tue Mar 05"},
        {"%H:%M", "13:07"},
        {"%I:%M %p", "01:07 PM"},
        {"%-I:%M%P", "1:07pm"},
        {"%d%d", "0505"},         // two specifiers of one letter stay two
        {"%H%m", nullptr},        // a month right after an hour would show minutes
        {"%H %d %m", "13 05 03"}, // not once a day comes between
        {"%H %p", nullptr},       // a 24-hour hour beside am/pm
        {"%I:%M", nullptr},       // a 12-hour hour without am/pm
        {"at: 100%% 'q' \"x\"", "at: 100% 'q' \"x\""}, // letters and separators kept as text
        {"%e", nullptr},                               // space-padded
        {"%V", nullptr},                               // week number
        {"%Z", nullptr},                               // time zone
        {"%", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> shown = Shown(DateCommandFromStrftime(c.format));
        if (c.shows) {
            EXPECT_EQ(shown, std::optional<std::string>(c.shows)) << c.format;
        } else {
            EXPECT_EQ(shown, std::nullopt) << c.format;
        }
    }
}

TEST(PeerDateFormats, AnOffsetOfWholeMinutesMovesTheDate) {
    EXPECT_EQ(Shown(DateCommandFromStrftime("%d.%m.%Y", 86400)), "06.03.2024");
    EXPECT_EQ(Shown(DateCommandFromStrftime("%d.%m %H:%M", -(2 * 86400 + 3600 + 120))),
              "03.03 12:05");
    EXPECT_EQ(DateCommandFromStrftime("%d", 30), std::nullopt); // seconds have no move
}

TEST(PeerDateFormats, QtFormatsShowWhatTheyShowThere) {
    const Case cases[] = {
        {"dd.MM.yyyy", "05.03.2024"},
        {"d/M/yy", "5/3/24"},
        {"dddd d MMMM yyyy", "Tuesday 5 March 2024"},
        {"ddd MMM", "Tue Mar"},
        {"HH:mm:ss", "13:07:09"},
        {"h:mm AP", "1:07 PM"},
        {"hh:mm ap", "01:07 pm"},
        {"hh:mm", "13:07"}, // without am/pm, h is the 24-hour clock
        {"'Date:' yyyy", "Date: 2024"},
        {"hh 'o''clock'", "13 o'clock"},
        {"HH MM", nullptr},    // a month right after an hour
        {"HH:mm AP", nullptr}, // a 24-hour hour beside am/pm
        {"yyy", nullptr},
        {"t", nullptr}, // time zone
    };
    for (const Case& c : cases) {
        const std::optional<std::string> shown = Shown(DateCommandFromQtFormat(c.format));
        if (c.shows) {
            EXPECT_EQ(shown, std::optional<std::string>(c.shows)) << c.format;
        } else {
            EXPECT_EQ(shown, std::nullopt) << c.format;
        }
    }
}

} // namespace
