/*
 * Formats date-time values in the format language the header describes, and parses the locale's
 * short dates and long times. Formatter walks a format once, left to right, appending to its own
 * buffer, and appends the locale formats named inside it (ddddd, t, c and the like) by recursion
 * with a depth limit. Its twelve-hour flag is shared by the whole call, nested formats included.
 * The parsers are built from small scanners that each skip spaces and advance a shared position;
 * ParseShortDate takes its field order from the short date format and ParseLongTime accepts an
 * am/pm text before or after the time.
 */
#include "FormatDateTime.h"

#include "common/TCodePage.h"

#include <cmath>

namespace tavlets::engine {

namespace {

// The locale's formats may name other formats; deeper than this they are
// ignored, so that a format naming itself cannot run away.
constexpr int kMaxFormatDepth = 2;

// ASCII letters only; other bytes are compared unchanged.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    // Callers keep pos within text, so the size difference cannot wrap.
    if (text.size() - pos < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[pos + i]) != Upper(prefix[i])) {
            return false;
        }
    }
    return true;
}

class Formatter {
public:
    Formatter(const TFormatSettings& fs, const TDateTimeFields& f) : fs_(fs), f_(f) {}

    void Append(std::string_view format, int depth) {
        // Depth 0 is the caller's format and depth 1 a locale format named by it; a locale format
        // named inside that one produces nothing.
        if (depth >= kMaxFormatDepth) {
            return;
        }
        // Remembers the last letter specifier so that an 'm' right after an hour becomes minutes;
        // separators do not reset it, so in "hh:mm" the 'mm' is minutes.
        char lastToken = ' ';
        std::size_t p = 0;
        while (p < format.size()) {
            const char starter = format[p++];
            char token = Upper(starter);
            if (token >= 'A' && token <= 'Z') {
                if (token == 'M' && lastToken == 'H') {
                    token = 'N';
                }
                lastToken = token;
            }
            // The run of the same character (exact case) that starts here.
            auto count = [&] {
                std::size_t n = 1;
                while (p < format.size() && format[p] == starter) {
                    ++p;
                    ++n;
                }
                return n;
            };
            switch (token) {
            case 'Y':
                // "y" and "yy" give the year modulo 100 padded to two digits; three or more give
                // four digits.
                if (count() <= 2) {
                    Number(f_.Year % 100, 2);
                } else {
                    Number(f_.Year, 4);
                }
                break;
            case 'M': {
                const std::size_t n = count();
                if (n <= 2) {
                    // "m" gives e.g. "3" and "mm" "03"; n is 1 or 2 here, so it is the padding
                    // width.
                    Number(f_.Month, n);
                } else if (n == 3) {
                    out_ += fs_.ShortMonthNames[f_.Month - 1];
                } else {
                    out_ += fs_.LongMonthNames[f_.Month - 1];
                }
                break;
            }
            case 'D': {
                const std::size_t n = count();
                if (n <= 2) {
                    Number(f_.Day, n);
                } else if (n == 3) {
                    out_ += fs_.ShortDayNames[f_.DayOfWeek - 1];
                } else if (n == 4) {
                    out_ += fs_.LongDayNames[f_.DayOfWeek - 1];
                } else if (n == 5) {
                    Append(fs_.ShortDateFormat, depth + 1);
                } else {
                    Append(fs_.LongDateFormat, depth + 1);
                }
                break;
            }
            case 'H': {
                const std::size_t n = count();
                // The lookahead sets the flag only forward; once set it stays for later hours, so
                // an am/pm before "h" also switches it, e.g. hour 15 prints "3".
                if (AmPmFollows(format, p)) {
                    twelveHour_ = true;
                }
                int h = f_.Hour;
                if (twelveHour_) {
                    h = h == 0 ? 12 : h > 12 ? h - 12 : h;
                }
                Number(h, std::min<std::size_t>(n, 2));
                break;
            }
            case 'N':
                Number(f_.Minute, std::min<std::size_t>(count(), 2));
                break;
            case 'S':
                Number(f_.Second, std::min<std::size_t>(count(), 2));
                break;
            case 'Z':
                // "z" gives 7 ms as "7", "zz" as "07", "zzz" or more as "007".
                Number(f_.MilliSecond, std::min<std::size_t>(count(), 3));
                break;
            case 'T':
                Append(count() == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
                break;
            case 'A':
                // AmPm decides whether this is an am/pm specifier; a plain 'a' is copied.
                AmPm(format, p);
                break;
            case 'C':
                // The run is consumed so that "cc" acts as one "c".
                count();
                Append(fs_.ShortDateFormat, depth + 1);
                out_ += ' ';
                Append(fs_.LongTimeFormat, depth + 1);
                break;
            case '/':
                // A separator of '\0' produces nothing.
                if (fs_.DateSeparator != '\0') {
                    out_ += fs_.DateSeparator;
                }
                break;
            case ':':
                if (fs_.TimeSeparator != '\0') {
                    out_ += fs_.TimeSeparator;
                }
                break;
            case '\'':
            case '"': {
                // Copies up to the next quote of the same kind; an unclosed quote copies the rest
                // of the format.
                const std::size_t close = format.find(starter, p);
                const std::size_t end = close == std::string_view::npos ? format.size() : close;
                out_.append(format.substr(p, end - p));
                p = close == std::string_view::npos ? end : close + 1;
                break;
            }
            default:
                out_ += starter;
                break;
            }
        }
    }

    std::string Take() { return std::move(out_); }

private:
    // Pads to the width but never cuts, e.g. Number(2024, 2) gives "2024".
    void Number(int value, std::size_t digits) {
        std::string s = std::to_string(value);
        if (s.size() < digits) {
            s.insert(0, digits - s.size(), '0');
        }
        out_ += s;
    }

    // Whether an am/pm specifier follows before the next hour specifier.
    static bool AmPmFollows(std::string_view format, std::size_t p) {
        // Either quote character toggles quoting, so "h 'am/pm'" stays on the 24-hour clock while
        // "h:nn am/pm" switches.
        bool quoted = false;
        for (; p < format.size(); ++p) {
            const char c = format[p];
            if (c == '\'' || c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == 'a' || c == 'A')) {
                return StartsWithNoCase(format, p, "am/pm") || StartsWithNoCase(format, p, "a/p") ||
                       StartsWithNoCase(format, p, "ampm");
            } else if (!quoted && (c == 'h' || c == 'H')) {
                return false;
            }
        }
        return false;
    }

    // p is just past the 'a'.
    void AmPm(std::string_view format, std::size_t& p) {
        const std::size_t start = p - 1;
        const bool pm = f_.Hour >= 12;
        if (StartsWithNoCase(format, start, "am/pm")) {
            // The two letters come from the format itself at offset 0 or 3, so their case follows
            // it, e.g. "AM/pm" gives "AM" before noon and "pm" after.
            out_.append(format.substr(start + (pm ? 3 : 0), 2));
            p = start + 5;
            twelveHour_ = true;
        } else if (StartsWithNoCase(format, start, "a/p")) {
            out_ += format[start + (pm ? 2 : 0)];
            p = start + 3;
            twelveHour_ = true;
        } else if (StartsWithNoCase(format, start, "ampm")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            p = start + 4;
            twelveHour_ = true;
        } else {
            out_ += format[start];
        }
    }

    const TFormatSettings& fs_;
    // Both members are references, so the settings and the decoded fields must outlive the
    // Formatter.
    const TDateTimeFields& f_;
    bool twelveHour_ = false;
    std::string out_;
};

// Days from 1 January 0001 to 31 December 9999, as date-time values.
constexpr double kMinDateTime = -693593.0;
constexpr double kMaxDateTime = 2958466.0;

// Skips spaces; reads a decimal number of at most 9 digits.
bool ScanNumber(std::string_view text, std::size_t& pos, int& value, std::size_t& digits) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    value = 0;
    digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // A tenth digit fails the scan, which keeps the value within int.
        if (digits == 9) {
            return false;
        }
        value = value * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

bool ScanChar(std::string_view text, std::size_t& pos, char c) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool AtEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos == text.size();
}

// 0 = am, 1 = pm, -1 = none; moves pos past the text found.
int ScanAmPm(std::string_view text, std::size_t& pos, const TFormatSettings& fs) {
    std::size_t p = pos;
    while (p < text.size() && text[p] == ' ') {
        ++p;
    }
    // Locale texts are tried first, then "AM"/"PM", then single letters, all upper-cased; empty
    // locale texts are skipped and pos is unchanged on no match.
    const std::string rest = AnsiCodePage().UpperCase(text.substr(p));
    const std::string am = AnsiCodePage().UpperCase(fs.TimeAMString);
    const std::string pm = AnsiCodePage().UpperCase(fs.TimePMString);
    const std::pair<std::string_view, int> markers[] = {
        {am, 0}, {pm, 1}, {"AM", 0}, {"PM", 1}, {"A", 0}, {"P", 1},
    };
    for (const auto& [marker, value] : markers) {
        if (!marker.empty() && rest.starts_with(marker)) {
            pos = p + marker.size();
            return value;
        }
    }
    return -1;
}

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs) {
    // NaN, infinities and values outside 1 January 0001 to 31 December 9999 give an empty string.
    if (!std::isfinite(value) || value < kMinDateTime || value >= kMaxDateTime) {
        return {};
    }
    const TDateTimeFields fields = DecodeDateTime(value);
    Formatter formatter(fs, fields);
    formatter.Append(format.empty() ? std::string_view("c") : format, 0);
    return formatter.Take();
}

std::optional<TDateTime> ParseShortDate(std::string_view text, const TFormatSettings& fs,
                                        int currentYear) {
    // The order of day, month and year: that of their first letters in the format.
    enum { MDY, DMY, YMD } order = MDY;
    bool quoted = false;
    // The first unquoted Y, M or D letter decides; e.g. "dd/MM/yyyy" gives DMY, and a format with
    // none stays MDY.
    for (char c : fs.ShortDateFormat) {
        const char u = Upper(c);
        if (c == '\'' || c == '"') {
            quoted = !quoted;
        } else if (!quoted && (u == 'Y' || u == 'M' || u == 'D')) {
            order = u == 'Y' ? YMD : u == 'D' ? DMY : MDY;
            break;
        }
    }
    std::size_t pos = 0;
    int n[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    // Accepts number, separator, number and an optional separator and third number, with spaces
    // around each; anything left over rejects the text.
    if (!ScanNumber(text, pos, n[0], digits[0]) || !ScanChar(text, pos, fs.DateSeparator) ||
        !ScanNumber(text, pos, n[1], digits[1])) {
        return std::nullopt;
    }
    int numbers = 2;
    if (ScanChar(text, pos, fs.DateSeparator)) {
        if (!ScanNumber(text, pos, n[2], digits[2])) {
            return std::nullopt;
        }
        numbers = 3;
    }
    if (!AtEnd(text, pos)) {
        return std::nullopt;
    }
    int y = currentYear;
    int m = 0;
    int d = 0;
    std::size_t yearDigits = 4;
    if (numbers == 2) {
        // With two numbers the year is currentYear and YMD reads as month then day.
        m = order == DMY ? n[1] : n[0];
        d = order == DMY ? n[0] : n[1];
    } else if (order == MDY) {
        m = n[0], d = n[1], y = n[2], yearDigits = digits[2];
    } else if (order == DMY) {
        d = n[0], m = n[1], y = n[2], yearDigits = digits[2];
    } else {
        y = n[0], m = n[1], d = n[2], yearDigits = digits[0];
    }
    if (yearDigits <= 2) {
        // E.g. currentYear 2024 gives pivot 1974: "80" becomes 1980, "10" becomes 1910 and then
        // 2010.
        const int pivot = currentYear - 50;
        y += pivot / 100 * 100;
        if (y < pivot) {
            y += 100;
        }
    }
    TDateTime result = 0;
    // Impossible dates such as 31 February give nothing.
    if (!TryEncodeDate(y, m, d, result)) {
        return std::nullopt;
    }
    return result;
}

std::optional<TDateTime> ParseLongTime(std::string_view text, const TFormatSettings& fs) {
    std::size_t pos = 0;
    int ampm = ScanAmPm(text, pos, fs);
    int h = 0;
    int n = 0;
    int s = 0;
    int ms = 0;
    std::size_t digits = 0;
    if (!ScanNumber(text, pos, h, digits)) {
        return std::nullopt;
    }
    if (ScanChar(text, pos, fs.TimeSeparator)) {
        if (!ScanNumber(text, pos, n, digits)) {
            return std::nullopt;
        }
        if (ScanChar(text, pos, fs.TimeSeparator)) {
            if (!ScanNumber(text, pos, s, digits)) {
                return std::nullopt;
            }
            // Milliseconds are read only after seconds and a '.'.
            if (ScanChar(text, pos, '.') && !ScanNumber(text, pos, ms, digits)) {
                return std::nullopt;
            }
        }
    }
    if (ampm < 0) {
        ampm = ScanAmPm(text, pos, fs);
    }
    if (!AtEnd(text, pos)) {
        return std::nullopt;
    }
    if (ampm >= 0) {
        if (h > 12) {
            return std::nullopt;
        }
        // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15; with an am/pm text an hour above 12
        // is rejected.
        h = (h == 12 ? 0 : h) + (ampm == 1 ? 12 : 0);
    }
    TDateTime result = 0;
    if (!TryEncodeTime(h, n, s, ms, result)) {
        return std::nullopt;
    }
    return result;
}

} // namespace tavlets::engine
