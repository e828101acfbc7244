/*
 * Tests the expansion of date and time commands inside text with en_US names and a fixed "now". It
 * covers preformatted date tags with a {Y|N, F|P, count} suffix, time tags with {Y} or {N}, and
 * custom <DT:…> commands whose kind chooses the value. Plain text goes through
 * ExpandDateTimeFields, and rich text through ExpandDateTimeFieldsRtf or the flagged overload.
 * FindDateTimeFields gives one pass's edits without applying them. Text that is not a complete,
 * exactly spelled command stays as it is.
 */
#include "common/RtfReader.h"
#include "engine/DateTimeFields.h"
#include "engine/DateTimeTags.h"
#include "engine/IcuFormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tavlets;
using namespace tavlets::engine;

namespace {

// Built once in a function-local static and shared by every test. The expected month names, day
// names and am/pm all come from this en_US locale.
const TFormatSettings& English() {
    static const TFormatSettings fs = IcuFormatSettings("en_US");
    return fs;
}

// Unnamed time parts default to 0.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

// Plain-text expansion, so the result depends only on the text and now.
std::string Expand(std::string_view text, TDateTime now) {
    return ExpandDateTimeFields(text, now, English());
}

// "<DT:" + format + \x01 + "F:00:" + kind + ":" + value + ">", as the date/time dialog writes it.
std::string Custom(std::string_view format, char kind, std::string_view value = {}) {
    // The "\x01" literal ends before "F:00:" because a hex escape runs on through hex digits, and
    // "\x01F" would be one other byte. The kind picks what value means: '1' is now, '2' is a date
    // and time text, and '3' is adjustment groups applied to now.
    return "<DT:" + std::string(format) +
           "\x01"
           "F:00:" +
           kind + ":" + std::string(value) + ">";
}

// Reads the whole file in binary from $TAVLETS_TEST_DATA/rtf, or from tests/data/rtf relative to
// the working directory. A missing file gives an empty string, so the test fails on its
// comparison.
std::string Fixture(const std::string& name) {
    const char* dir = std::getenv("TAVLETS_TEST_DATA");
    std::ifstream in(std::string(dir ? dir : "tests/data") + "/rtf/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// --- Preformatted dates ---------------------------------------------------

TEST(DateTags, EveryTagOnTuesday5March2024) {
    // Each tag with its expected text under {Y…}, which pads day and month with zeros, and under
    // {N…}, which does not.
    struct Case {
        const char* tag;
        const char* zeros; // {Y...}
        const char* plain; // {N...}
    };
    // Listed in the same order as DateTags(), and the loop checks each position.
    const Case cases[] = {
        {"MM/DD/YY", "03/05/24", "3/5/24"},
        {"MM-DD-YY", "03-05-24", "3-5-24"},
        {"MM.DD.YY", "03.05.24", "3.5.24"},
        {"MM/DD/YYYY", "03/05/2024", "3/5/2024"},
        {"MM-DD-YYYY", "03-05-2024", "3-5-2024"},
        {"MM.DD.YYYY", "03.05.2024", "3.5.2024"},
        {"DD/MM/YY", "05/03/24", "5/3/24"},
        {"DD-MM-YY", "05-03-24", "5-3-24"},
        {"DD.MM.YY", "05.03.24", "5.3.24"},
        {"DD/MM/YYYY", "05/03/2024", "5/3/2024"},
        {"DD-MM-YYYY", "05-03-2024", "5-3-2024"},
        {"DD.MM.YYYY", "05.03.2024", "5.3.2024"},
        {"YY/MM/DD", "24/03/05", "24/3/5"},
        {"YY-MM-DD", "24-03-05", "24-3-5"},
        {"YY.MM.DD", "24.03.05", "24.3.5"},
        {"YYYY/MM/DD", "2024/03/05", "2024/3/5"},
        {"YYYY-MM-DD", "2024-03-05", "2024-3-5"},
        {"YYYY.MM.DD", "2024.03.05", "2024.3.5"},
        {"MMM YYYY", "MAR 2024", "MAR 2024"},
        {"Mmm YYYY", "Mar 2024", "Mar 2024"},
        {"DD MMM YY", "05 MAR 24", "5 MAR 24"},
        {"DD Mmm YY", "05 Mar 24", "5 Mar 24"},
        {"DD MMM YYYY", "05 MAR 2024", "5 MAR 2024"},
        {"DD Mmm YYYY", "05 Mar 2024", "5 Mar 2024"},
        {"DD Mmmmm YY", "05 March 24", "5 March 24"},
        {"DD Mmmmm YYYY", "05 March 2024", "5 March 2024"},
        {"Mmm DD YY", "Mar 05 24", "Mar 5 24"},
        {"Mmm DD, YY", "Mar 05, 24", "Mar 5, 24"},
        {"Mmm DD YYYY", "Mar 05 2024", "Mar 5 2024"},
        {"Mmm DD, YYYY", "Mar 05, 2024", "Mar 5, 2024"},
        {"Mmmmm DD YY", "March 05 24", "March 5 24"},
        {"Mmmmm DD, YY", "March 05, 24", "March 5, 24"},
        {"Mmmmm DD YYYY", "March 05 2024", "March 5 2024"},
        {"Mmmmm DD, YYYY", "March 05, 2024", "March 5, 2024"},
        {"MMDDYY", "030524", "3524"},
        {"MMDDYYYY", "03052024", "352024"},
        {"DDMMYY", "050324", "5324"},
        {"DDMMYYYY", "05032024", "532024"},
        {"YYMMDD", "240305", "2435"},
        {"YYYYMMDD", "20240305", "202435"},
        {"DD", "05", "5"},
        {"MM", "03", "3"},
        {"Mmm", "Mar", "Mar"},
        {"MMM", "MAR", "MAR"},
        {"Mmmmm", "March", "March"},
        {"YY", "24", "24"},
        {"YYYY", "2024", "2024"},
        {"Day of Week 1", "Tue", "Tue"},
        {"Day of Week 2", "TUE", "TUE"},
        {"Day of Week 3", "Tuesday", "Tuesday"},
        {"Day of Week 4", "TUESDAY", "TUESDAY"},
        {"DDMmmYY", "05Mar24", "5Mar24"},
        {"DDMMMYY", "05MAR24", "5MAR24"},
        {"DDMmmYYYY", "05Mar2024", "5Mar2024"},
        {"DDMMMYYYY", "05MAR2024", "5MAR2024"},
    };
    // Adding a tag to the table fails this check until a matching case is added here.
    ASSERT_EQ(std::size(cases), DateTags().size());
    // Day 5 and month 3 are single digits, so padding shows: "MMDDYY" is "030524" with Y and
    // "3524" with N. Years and month names are the same under both.
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(DateTags()[i], c.tag) << "table order";
        // The brackets show that only the command is replaced and nothing around it is consumed.
        // F000 moves zero days.
        EXPECT_EQ(Expand("[<" + std::string(c.tag) + "{YF000}>]", now),
                  "[" + std::string(c.zeros) + "]")
            << c.tag;
        EXPECT_EQ(Expand("[<" + std::string(c.tag) + "{NF000}>]", now),
                  "[" + std::string(c.plain) + "]")
            << c.tag;
    }
}

TEST(DateTags, DaysForwardAndBackAcrossMonthsYearsAndLeapDays) {
    struct Case {
        TDateTime now;
        const char* text;
        const char* expanded;
    };
    // After Y or N, F moves forward and P back by the day count. 1 Jan 2024 with P001 is 31
    // December 2023. Feb 28 + 1 is Feb 29 in 2024 but Mar 1 in 2023.
    const Case cases[] = {
        {At(2024, 3, 5), "<MM/DD/YY{YF000}>", "03/05/24"},
        {At(2024, 3, 5), "<MM/DD/YY{NF000}>", "3/5/24"},
        {At(2024, 1, 1), "<DD Mmmmm YYYY{YP001}>", "31 December 2023"},
        {At(2023, 12, 31, 23, 59), "<DD Mmmmm YYYY{NF001}>", "1 January 2024"},
        {At(2024, 2, 28), "<DD Mmm YYYY{NF001}>", "29 Feb 2024"},
        {At(2023, 2, 28), "<DD Mmm YYYY{NF001}>", "1 Mar 2023"},
        {At(2024, 3, 1), "<DD Mmm YYYY{NP001}>", "29 Feb 2024"},
        {At(2024, 3, 5), "<YYYY-MM-DD{YF365}>", "2025-03-05"},
        {At(2024, 3, 5), "<YYYY-MM-DD{YP366}>", "2023-03-05"},
        {At(2024, 3, 5), "<Day of Week 3{NF005}>", "Sunday"},
        // The dialog writes three digits, but any count works.
        {At(2024, 3, 5), "<DD{NF10}>", "15"},
        {At(2024, 3, 5), "<DD{NF0000000000000000000001}>", "6"},
        // A missing or bad count counts as 0.
        {At(2024, 3, 5), "<DD{NF}>", "5"},
        {At(2024, 3, 5), "<DD{N}>", "5"},
        {At(2024, 3, 5), "<DD{}>", "5"},
        {At(2024, 3, 5), "<DD{NFx1}>", "5"},
        {At(2024, 3, 5), "<DD{NF 1}>", "5"},
        {At(2024, 3, 5), "<DD{NF-1}>", "5"},
    };
    // The count may have any number of digits. A missing count, a non-digit, a space or a minus
    // sign counts as 0, leaving the date unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.text, c.now), c.expanded) << c.text;
    }
}

// --- Preformatted times -------------------------------------------------------

TEST(TimeTags, EveryTagAt130709) {
    struct Case {
        const char* tag;
        const char* zeros;
        const char* plain;
    };
    // Y or N only pads the hour: "hh:mm{N}" still gives "13:07". The am, AM and "a" forms switch
    // to a 12-hour clock, so 13 becomes 01 or 1.
    const Case cases[] = {
        {"hh:mm", "13:07", "13:07"},
        {"hh.mm", "13.07", "13.07"},
        {"hh,mm", "13,07", "13,07"},
        {"hhmm", "1307", "1307"},
        {"hh:mm:ss", "13:07:09", "13:07:09"},
        {"hh.mm.ss", "13.07.09", "13.07.09"},
        {"hh,mm,ss", "13,07,09", "13,07,09"},
        {"hhmmss", "130709", "130709"},
        {"hh", "13", "13"},
        {"mm", "07", "07"},
        {"ss", "09", "09"},
        {"hh:mm am", "01:07 pm", "1:07 pm"},
        {"hh.mm am", "01.07 pm", "1.07 pm"},
        {"hh,mm am", "01,07 pm", "1,07 pm"},
        {"hh:mm:ss am", "01:07:09 pm", "1:07:09 pm"},
        {"hh.mm.ss am", "01.07.09 pm", "1.07.09 pm"},
        {"hh,mm,ss am", "01,07,09 pm", "1,07,09 pm"},
        {"hh:mm AM", "01:07 PM", "1:07 PM"},
        {"hh.mm AM", "01.07 PM", "1.07 PM"},
        {"hh,mm AM", "01,07 PM", "1,07 PM"},
        {"hh:mm:ss AM", "01:07:09 PM", "1:07:09 PM"},
        {"hh.mm.ss AM", "01.07.09 PM", "1.07.09 PM"},
        {"hh,mm,ss AM", "01,07,09 PM", "1,07,09 PM"},
        {"hh:mma", "01:07p", "1:07p"},
        {"hh.mma", "01.07p", "1.07p"},
        {"hh,mma", "01,07p", "1,07p"},
    };
    ASSERT_EQ(std::size(cases), TimeTags().size());
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(TimeTags()[i], c.tag) << "table order";
        EXPECT_EQ(Expand("<" + std::string(c.tag) + "{Y}>", now), c.zeros) << c.tag;
        EXPECT_EQ(Expand("<" + std::string(c.tag) + "{N}>", now), c.plain) << c.tag;
    }
}

// On the 12-hour clock hour 0 shows as 12 am and hour 12 as 12 PM, while the 24-hour "hh:mm{N}"
// shows midnight as "0:07". Seconds stay two digits even under N.
TEST(TimeTags, MidnightNoonAndLeadingZeros) {
    struct Case {
        int h, m, s;
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {0, 7, 0, "<hh:mm am{N}>", "12:07 am"},
        {13, 7, 0, "<hh:mm am{N}>", "1:07 pm"},
        {12, 0, 0, "<hh:mm AM{N}>", "12:00 PM"},
        {11, 59, 59, "<hh:mm:ss AM{Y}>", "11:59:59 AM"},
        {0, 7, 0, "<hh:mma{Y}>", "12:07a"},
        {9, 5, 3, "<hhmmss{Y}>", "090503"},
        {9, 5, 3, "<hhmmss{N}>", "90503"},
        {0, 7, 0, "<hh:mm{N}>", "0:07"},
        {0, 7, 0, "<hh{Y}>", "00"},
        {23, 0, 5, "<ss{N}>", "05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.text, At(2024, 3, 5, c.h, c.m, c.s)), c.expanded) << c.text;
    }
}

// --- Custom command ---------------------------------------------------------

TEST(CustomDateTime, KindsOfValue) {
    // 45 ms makes "zzz" show three digits, "045". In these formats "nn" is minutes.
    const TDateTime now = At(2024, 3, 5, 13, 7, 9, 45);
    struct Case {
        std::string text;
        const char* expanded;
    };
    // Kind '2' reads the date month first. "31/12/2023" has no month 31, so the date part becomes
    // 30 December 1899 and the time 21:30 is still added. A bad or missing time adds nothing, and
    // an empty value or any other kind gives 1899-12-30 00:00.
    const Case cases[] = {
        {Custom("yyyy-mm-dd hh:nn:ss.zzz", '1'), "2024-03-05 13:07:09.045"},
        {Custom("dddd d mmmm yyyy", '2',
                "12/25/2023\x01"
                "9:30:15 PM"),
         "Monday 25 December 2023"},
        {Custom("c", '2',
                "12/25/2023\x01"
                "9:30:15 PM"),
         "12/25/2023 9:30:15 PM"},
        {Custom("c", '2',
                "2/29/2024\x01"
                "12:00:00 AM"),
         "2/29/2024 12:00:00 AM"},
        // A bad date is 30 December 1899; a bad time adds nothing.
        {Custom("yyyy-mm-dd hh:nn", '2',
                "31/12/2023\x01"
                "9:30:00 PM"),
         "1899-12-30 21:30"},
        {Custom("yyyy-mm-dd hh:nn", '2',
                "12/25/2023\x01"
                "25:00:00"),
         "2023-12-25 00:00"},
        {Custom("yyyy-mm-dd hh:nn", '2', "12/25/2023"), "2023-12-25 00:00"},
        {Custom("yyyy-mm-dd hh:nn", '2'), "1899-12-30 00:00"},
        // Any other kind is the value 0.
        {Custom("yyyy-mm-dd hh:nn", '7'), "1899-12-30 00:00"},
        {Custom("yyyy-mm-dd hh:nn", 'x', "whatever"), "1899-12-30 00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.text, now), c.expanded) << c.text;
    }
}

TEST(CustomDateTime, AdjustedByDaysMonthsHoursMinutes) {
    struct Case {
        TDateTime now;
        const char* adjust;
        const char* expanded;
    };
    // Four groups of F or P and a count adjust now in order: days, months, hours, minutes. Months
    // step like MoveMonths. Trace for the mixed case: Jan 30 23:00 +1 day is Jan 31, +1 month is
    // Mar 1, +1 hour is Mar 2 00:00, and +61 minutes is 01:01.
    const Case cases[] = {
        {At(2024, 1, 31, 10, 0), "{F00000}{F00001}{F00000}{F00000}", "2024-03-01 10:00"},
        {At(2024, 3, 31, 10, 0), "{F00000}{P00001}{F00000}{F00000}", "2024-02-29 10:00"},
        {At(2023, 3, 31, 10, 0), "{F00000}{P00001}{F00000}{F00000}", "2023-02-28 10:00"},
        {At(2024, 5, 31, 10, 0), "{F00000}{P00001}{F00000}{F00000}", "2024-04-30 10:00"},
        {At(2024, 1, 29, 10, 0), "{F00000}{F00001}{F00000}{F00000}", "2024-02-29 10:00"},
        {At(2023, 1, 29, 10, 0), "{F00000}{F00001}{F00000}{F00000}", "2023-03-01 10:00"},
        // Month by month: the day that moved to the 1st stays there.
        {At(2024, 1, 31, 10, 0), "{F00000}{F00002}{F00000}{F00000}", "2024-04-01 10:00"},
        {At(2024, 12, 15, 10, 0), "{F00000}{F00001}{F00000}{F00000}", "2025-01-15 10:00"},
        {At(2024, 1, 15, 10, 0), "{F00000}{P00001}{F00000}{F00000}", "2023-12-15 10:00"},
        {At(2024, 1, 15, 10, 0), "{F00000}{P00025}{F00000}{F00000}", "2021-12-15 10:00"},
        {At(2024, 3, 5, 23, 30), "{F00000}{F00000}{F00002}{F00000}", "2024-03-06 01:30"},
        {At(2024, 3, 6, 0, 30), "{F00000}{F00000}{P00001}{F00000}", "2024-03-05 23:30"},
        {At(2024, 3, 5, 23, 59), "{F00000}{F00000}{F00000}{F00001}", "2024-03-06 00:00"},
        {At(2024, 3, 1, 0, 0), "{F00000}{F00000}{F00000}{P00001}", "2024-02-29 23:59"},
        {At(2024, 3, 5, 10, 0), "{P00005}{F00000}{F00000}{F00000}", "2024-02-29 10:00"},
        // Days first, then months, then hours, then minutes.
        {At(2024, 1, 30, 23, 0), "{F00001}{F00001}{F00001}{F00061}", "2024-03-02 01:01"},
        // Groups left out count as 0.
        {At(2024, 3, 5, 10, 0), "{F00001}", "2024-03-06 10:00"},
        {At(2024, 3, 5, 10, 0), "", "2024-03-05 10:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(Custom("yyyy-mm-dd hh:nn", '3', c.adjust), c.now), c.expanded) << c.adjust;
    }
}

// Trace: Mar 5 23:30:17.250 +1 month is Apr 5, +1 hour is Apr 6 00:30, and +1 minute is 00:31. The
// seconds and milliseconds come through untouched.
TEST(CustomDateTime, SecondsAndMillisecondsSurviveTheMoves) {
    const TDateTime now = At(2024, 3, 5, 23, 30, 17, 250);
    EXPECT_EQ(
        Expand(Custom("yyyy-mm-dd hh:nn:ss.zzz", '3', "{F00000}{F00001}{F00001}{F00001}"), now),
        "2024-04-06 00:31:17.250");
}

// --- What is not a command ---------------------------------------------------

TEST(DateTimeFields, IncompleteCommandsStayText) {
    // Each text must come back unchanged. An unfinished structure, a lower-case name, a tag not
    // spelled exactly as in the table, or a '<' inside the braces leaves plain text.
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    const std::string cases[] = {
        "<DT:yyyy", // no end of format
        "<DT:yyyy\x01"
        "F:00:1:", // no closing '>'
        "<DT:yyyy\x01"
        "F:0>", // cut inside the fixed field
        "<dt:yyyy\x01"
        "F:00:1:>",               // names are case-sensitive
        "<MM/DD/YY{YF000}",       // no "}>"
        "<MM/DD/YY{YF000} >",     //
        "<MM/DD/YY {YF000}>",     // not a tag
        "<mm/dd/yy{YF000}>",      //
        "<Day of week 1{YF000}>", //
        "<hh:mm pm{Y}>",          //
        "<DD{YF<MM>}>",           // brackets inside the braces
        "<tab>",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Expand(text, now), text) << text;
    }
}

// A broken command stays as text, and scanning goes on after its start, so a well-formed command
// further on still expands.
TEST(DateTimeFields, BrokenCommandDoesNotSwallowTheNextOne) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    // An unterminated custom command before a good one: the first is text.
    EXPECT_EQ(Expand("<DT:oops " + Custom("yyyy", '1'), now), "<DT:oops 2024");
    EXPECT_EQ(Expand("<DD{YF001 and <MM{YF000}>", now), "<DD{YF001 and 03");
}

// When a move leaves the calendar, the whole command is left as written. 738949 days back from
// 2024-03-05 reaches 0001-01-01, and one day more does not.
TEST(DateTimeFields, DatesOutsideTheCalendarLeaveTheCommand) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    const std::string farFuture = "<YYYY{YF9999999}>";
    EXPECT_EQ(Expand(farFuture, now), farFuture);
    const std::string months = Custom("yyyy", '3', "{F00000}{F999999999}");
    EXPECT_EQ(Expand(months, now), months);
    const std::string hours = Custom("yyyy", '3', "{F00000}{F00000}{P99999999999}");
    EXPECT_EQ(Expand(hours, now), hours);
    EXPECT_EQ(Expand("<YYYY-MM-DD{YP738949}>", now), "0001-01-01");
    EXPECT_EQ(Expand("<YYYY{YP738950}>", now), "<YYYY{YP738950}>");
}

// The custom pass runs before the date pass. The quoted '<DD{YF001}>' comes out of the custom
// format as a date tag, which the date pass then expands to 06. The result "<DT:" looks like a
// custom command, but it is not searched again.
TEST(DateTimeFields, PassesRunInOrderAndResultsAreNotSearchedAgain) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    // A custom result that spells a date tag is expanded by the date pass.
    EXPECT_EQ(Expand(Custom("'<DD{YF001}>'", '1'), now), "06");
    // A custom result that starts another custom command is not searched again.
    EXPECT_EQ(Expand(Custom("'<D''T:'", '1'), now), "<DT:");
    EXPECT_EQ(Expand("A <DD{YF000}>, <hh:mm{Y}> and <DD{NF001}> <MM{YF000}>.", now),
              "A 05, 13:07 and 6 03.");
}

// Each edit gives a start, a length and a replacement in the original text. "<DD{YF000}>" starts
// at 1 and is 11 long, and "<hh{Y}>" starts at 13 and is 7 long. The times edit is not shifted by
// the dates edit.
TEST(DateTimeFields, FindGivesEditsOfOnePass) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    const std::string text = "x<DD{YF000}>y<hh{Y}>";
    EXPECT_EQ(FindDateTimeFields(text, DateTimePass::Dates, now, English()),
              (std::vector<TTextEdit>{{1, 11, "05"}}));
    EXPECT_EQ(FindDateTimeFields(text, DateTimePass::Times, now, English()),
              (std::vector<TTextEdit>{{13, 7, "13"}}));
    EXPECT_TRUE(FindDateTimeFields(text, DateTimePass::Custom, now, English()).empty());
}

// --- Rich text ---------------------------------------------------------------

TEST(DateTimeFieldsRtf, WordPadDocumentKeepsItsFormatting) {
    // In RTF the tag's braces are escaped as \{ and \}. The only expected change is that tag
    // replaced by its date, and every other byte of the document stays the same.
    const std::string source = Fixture("wordpad.rtf");
    const std::string out = ExpandDateTimeFieldsRtf(source, At(2024, 3, 5, 13, 7), English());
    std::string expected = source;
    const std::string tag = R"(<MM/DD/YYYY\{YF000\}>)";
    expected.replace(expected.find(tag), tag.size(), "03/05/2024");
    EXPECT_EQ(out, expected);
}

// word.rtf is checked through its plain text, the LibreOffice result must keep the italic group
// around the expanded time, and the custom command uses \'01 for its separator byte. Each result
// stays inside its own bold or italic group.
TEST(DateTimeFieldsRtf, TagsSplitAcrossRunsAndAllThreePasses) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    const std::string word = ExpandDateTimeFieldsRtf(Fixture("word.rtf"), now, English());
    EXPECT_EQ(RtfPlainText(word), "It\x92s 5 March 2024 \x96 na\xEFve link\r\n");
    const std::string lo = ExpandDateTimeFieldsRtf(Fixture("libreoffice.rtf"), now, English());
    EXPECT_NE(lo.find(R"({\i\loch)"
                      "\n"
                      R"(due 1:07 pm})"),
              std::string::npos);

    const std::string custom = R"({\rtf1{\b <DT:dddd\'01F:00:1:>} and {\i <hh:mm\{Y\}>}})";
    EXPECT_EQ(ExpandDateTimeFieldsRtf(custom, now, English()),
              R"({\rtf1{\b Tuesday} and {\i 13:07}})");
}

// The quoted literal holds braces and a backslash once unescaped. On the way back into RTF they
// are escaped again.
TEST(DateTimeFieldsRtf, ResultsAreEscapedForRtf) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    const std::string rtf = R"({\rtf1 <DT:"\{x\}\\"\'01F:00:1:>})";
    EXPECT_EQ(ExpandDateTimeFieldsRtf(rtf, now, English()), R"({\rtf1 \{x\}\\})");
}

// The flag chooses RTF or plain reading. Read as plain, the escaped braces are not a tag, so the
// same text passes through unchanged.
TEST(DateTimeFieldsRtf, RichOrPlainByTheFlag) {
    const TDateTime now = At(2024, 3, 5, 13, 7, 9);
    const std::string rtf = R"({\rtf1\b <DD\{YF000\}>})";
    EXPECT_EQ(ExpandDateTimeFields(rtf, true, now, English()), R"({\rtf1\b 05})");
    // As plain text the escaped braces are no tag.
    EXPECT_EQ(ExpandDateTimeFields(rtf, false, now, English()), rtf);
    EXPECT_EQ(ExpandDateTimeFields("<DD{YF000}>", false, now, English()), "05");
}
