/*
 * Holds the fixed lists of preformatted date and time tags and turns a date or a time into the
 * text one of those tags asks for. FormatDateTag decodes the value and handles the four
 * day-of-week tags by name. For any other tag it walks the tag left to right, replacing each field
 * name with its value and copying everything else. FormatTimeTag does the same with hour, minute,
 * second and am/pm fields. Both index the lists with at(), so an index past the end throws
 * std::out_of_range; names come from the given format settings and are upper-cased through the
 * ANSI code page.
 */
#include "DateTimeTags.h"

#include "common/TCodePage.h"

namespace tavlets::engine {

namespace {

// An entry's position in this array is the index FormatDateTag takes, so reordering or inserting
// entries changes what every existing index produces.
constexpr std::array<std::string_view, kDateTagCount> kDateTags = {
    "MM/DD/YY",
    "MM-DD-YY",
    "MM.DD.YY",
    "MM/DD/YYYY",
    "MM-DD-YYYY",
    "MM.DD.YYYY",
    "DD/MM/YY",
    "DD-MM-YY",
    "DD.MM.YY",
    "DD/MM/YYYY",
    "DD-MM-YYYY",
    "DD.MM.YYYY",
    "YY/MM/DD",
    "YY-MM-DD",
    "YY.MM.DD",
    "YYYY/MM/DD",
    "YYYY-MM-DD",
    "YYYY.MM.DD",
    "MMM YYYY",
    "Mmm YYYY",
    "DD MMM YY",
    "DD Mmm YY",
    "DD MMM YYYY",
    "DD Mmm YYYY",
    "DD Mmmmm YY",
    "DD Mmmmm YYYY",
    "Mmm DD YY",
    "Mmm DD, YY",
    "Mmm DD YYYY",
    "Mmm DD, YYYY",
    "Mmmmm DD YY",
    "Mmmmm DD, YY",
    "Mmmmm DD YYYY",
    "Mmmmm DD, YYYY",
    "MMDDYY",
    "MMDDYYYY",
    "DDMMYY",
    "DDMMYYYY",
    "YYMMDD",
    "YYYYMMDD",
    "DD",
    "MM",
    "Mmm",
    "MMM",
    "Mmmmm",
    "YY",
    "YYYY",
    "Day of Week 1",
    "Day of Week 2",
    "Day of Week 3",
    "Day of Week 4",
    "DDMmmYY",
    "DDMMMYY",
    "DDMmmYYYY",
    "DDMMMYYYY",
};

// As with the date tags, the position is the index FormatTimeTag takes; any tag containing 'a' or
// 'A' is formatted on the 12-hour clock.
constexpr std::array<std::string_view, kTimeTagCount> kTimeTags = {
    "hh:mm",       "hh.mm",       "hh,mm",       "hhmm",     "hh:mm:ss", "hh.mm.ss", "hh,mm,ss",
    "hhmmss",      "hh",          "mm",          "ss",       "hh:mm am", "hh.mm am", "hh,mm am",
    "hh:mm:ss am", "hh.mm.ss am", "hh,mm,ss am", "hh:mm AM", "hh.mm AM", "hh,mm AM", "hh:mm:ss AM",
    "hh.mm.ss AM", "hh,mm,ss AM", "hh:mma",      "hh.mma",   "hh,mma",
};

std::string Digits(int value, bool twoDigits) {
    std::string s = std::to_string(value);
    // Pads only a one-digit value and only when asked, e.g. 7 gives "07" and 12 stays "12".
    if (twoDigits && s.size() < 2) {
        s.insert(0, 1, '0');
    }
    return s;
}

} // namespace

const std::array<std::string_view, kDateTagCount>& DateTags() {
    return kDateTags;
}

const std::array<std::string_view, kTimeTagCount>& TimeTags() {
    return kTimeTags;
}

std::string FormatDateTag(std::size_t index, TDateTime date, bool leadingZeros,
                          const TFormatSettings& fs) {
    const TDateTimeFields f = DecodeDateTime(date);
    const std::string_view tag = kDateTags.at(index);
    if (tag.starts_with("Day of Week ")) {
        // DayOfWeek is 1-based, hence the minus one; the tag's last character picks short or long
        // name and plain or upper case, with '4' and any other character falling to the
        // upper-cased long name.
        const std::string& shortName = fs.ShortDayNames[f.DayOfWeek - 1];
        const std::string& longName = fs.LongDayNames[f.DayOfWeek - 1];
        switch (tag.back()) {
        case '1':
            return shortName;
        case '2':
            return AnsiCodePage().UpperCase(shortName);
        case '3':
            return longName;
        default:
            return AnsiCodePage().UpperCase(longName);
        }
    }
    std::string year = std::to_string(f.Year);
    // The year is padded to four digits so that YY can always take characters 2 and 3, e.g. year
    // 987 gives "0987" and YY gives "87".
    year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
    // Each field of the tag becomes its value; separators stay.
    struct Field {
        std::string_view name;
        std::string value;
    };
    // The first name that starts the rest of the tag wins and the match is case-sensitive, so
    // longer names must stay ahead of their prefixes ("Mmmmm" before "Mmm", "MMM" before "MM",
    // "YYYY" before "YY"); e.g. "DD Mmm YY" for 5 March 2024 without leading zeros and a short
    // name "Mar" gives "5 Mar 24".
    const Field fields[] = {
        {"Mmmmm", fs.LongMonthNames[f.Month - 1]},
        {"Mmm", fs.ShortMonthNames[f.Month - 1]},
        {"MMM", AnsiCodePage().UpperCase(fs.ShortMonthNames[f.Month - 1])},
        {"MM", Digits(f.Month, leadingZeros)},
        {"DD", Digits(f.Day, leadingZeros)},
        {"YYYY", year},
        {"YY", year.substr(2, 2)},
    };
    std::string out;
    for (std::size_t p = 0; p < tag.size();) {
        const Field* match = nullptr;
        for (const Field& field : fields) {
            if (tag.substr(p).starts_with(field.name)) {
                match = &field;
                break;
            }
        }
        if (match != nullptr) {
            out += match->value;
            p += match->name.size();
        } else {
            // Separators such as '/', '-', '.', ',' and spaces are copied one character at a time.
            out += tag[p++];
        }
    }
    return out;
}

std::string FormatTimeTag(std::size_t index, TDateTime time, bool leadingZeros) {
    const TDateTimeFields f = DecodeDateTime(time);
    const std::string_view tag = kTimeTags.at(index);
    const bool twelveHour = tag.find_first_of("aA") != std::string_view::npos;
    int hour = f.Hour;
    if (twelveHour) {
        // Maps hour 0 to 12 and 13 to 23 to 1 to 11; hour 12 stays 12.
        hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    }
    // The am/pm choice uses the 24-hour hour, so 12:00 to 12:59 is pm.
    const char* ap = f.Hour < 12 ? "am" : "pm";
    const char* AP = f.Hour < 12 ? "AM" : "PM";
    std::string out;
    for (std::size_t p = 0; p < tag.size();) {
        const std::string_view rest = tag.substr(p);
        if (rest.starts_with("hh")) {
            out += Digits(hour, leadingZeros);
            p += 2;
        } else if (rest.starts_with("mm")) {
            // Minutes and seconds are always two digits; leadingZeros affects only the hour.
            out += Digits(f.Minute, true);
            p += 2;
        } else if (rest.starts_with("ss")) {
            out += Digits(f.Second, true);
            p += 2;
        } else if (rest.starts_with("am")) {
            out += ap;
            p += 2;
        } else if (rest.starts_with("AM")) {
            out += AP;
            p += 2;
        } else if (rest == "a") {
            out += ap[0];
            p += 1;
        } else {
            out += tag[p++];
        }
    }
    return out;
}

} // namespace tavlets::engine
