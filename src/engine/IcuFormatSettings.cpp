/*
 * Fills a TFormatSettings from ICU locale data. Month, weekday and am/pm names come from
 * DateFormatSymbols, and the four date and time formats come from the patterns of ICU's short,
 * full and medium formatters. Every ICU string passes through ToUtf32, then Normalised, then Ansi,
 * so text reaches the settings in the ANSI code page with odd spaces flattened and direction marks
 * dropped. Separators are read from the short patterns before any conversion, because
 * FormatFromPattern needs them to decide which literal '/' and ':' to quote. Anything ICU cannot
 * supply keeps the default the TFormatSettings already holds.
 */
#include "IcuFormatSettings.h"

#include "common/TCodePage.h"
#include "common/Utf8.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace tavlets::engine {

namespace {

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::u32string ToUtf32(const icu::UnicodeString& s) {
    std::u32string out;
    // moveIndex32 steps over a surrogate pair as one unit, so each char32At reads a whole code
    // point and never half of a pair.
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
        out.push_back(static_cast<char32_t>(s.char32At(i)));
    }
    return out;
}

// Narrow and thin spaces become plain spaces; direction marks go.
std::u32string Normalised(std::u32string s) {
    std::u32string out;
    for (char32_t c : s) {
        if (c == 0x202F || c == 0x2009 || c == 0x2007) {
            out.push_back(' ');
        } else if (c != 0x200E && c != 0x200F && c != 0x061C) {
            out.push_back(c);
        }
    }
    return out;
}

std::string Ansi(const std::u32string& s) {
    std::string utf8;
    for (char32_t c : s) {
        AppendUtf8(utf8, c);
    }
    // The characters are gathered as UTF-8 and handed to the code page in a single conversion.
    return AnsiCodePage().FromUtf8(utf8);
}

std::string Ansi(const icu::UnicodeString& s) {
    return Ansi(Normalised(ToUtf32(s)));
}

std::u32string PatternOf(icu::DateFormat* format) {
    // Owning the formatter ICU allocated deletes it on every return path. A null formatter, or one
    // that is not a SimpleDateFormat, gives an empty pattern, and the caller then keeps its
    // default format.
    std::unique_ptr<icu::DateFormat> owned(format);
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(owned.get());
    if (simple == nullptr) {
        return {};
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return Normalised(ToUtf32(pattern));
}

// The first separator character after a field of one of the letters.
char SeparatorOf(const std::u32string& pattern, std::u32string_view fieldLetters, char fallback) {
    // With "d.M.yyyy" and letters "yMdL" the result is '.': 'd' sets afterField and the next
    // non-space ASCII character is returned. Quotes and other letters reset the flag, so with
    // "EEE, d/M" the ", " after the weekday is passed over and '/' is found. Spaces and non-ASCII
    // characters are skipped without resetting it.
    bool inQuote = false;
    bool afterField = false;
    for (char32_t c : pattern) {
        if (c == '\'') {
            inQuote = !inQuote;
            afterField = false;
        } else if (inQuote) {
            continue;
        } else if (fieldLetters.find(c) != std::u32string_view::npos) {
            afterField = true;
        } else if (IsAsciiLetter(c)) {
            afterField = false;
        } else if (afterField && c != ' ' && c < 0x80) {
            return static_cast<char>(c);
        }
    }
    return fallback;
}

// Literal text in a format: quoted unless every character copies itself.
void AppendLiteral(std::string& out, const std::string& text, char dateSep, char timeSep) {
    // Letters and quote characters always force quoting; '/' and ':' force it only when the
    // locale's separator differs. With dateSep '.', for example, a literal "/" comes out as
    // "\"/\"".
    bool plain = true;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || c == '"' || c == '\'' || (c == '/' && dateSep != '/') ||
            (c == ':' && timeSep != ':')) {
            plain = false;
        }
    }
    if (plain) {
        out += text;
        return;
    }
    // Double quotes are used unless the text holds one; characters equal to the chosen quote are
    // left out of the quoted text.
    const char quote = text.find('"') == std::string::npos ? '"' : '\'';
    out += quote;
    for (char c : text) {
        if (c != quote) {
            out += c;
        }
    }
    out += quote;
}

// An ICU date or time pattern in the format language of FormatDateTime.
std::string FormatFromPattern(const std::u32string& pattern, char dateSep, char timeSep,
                              bool fourDigitYear) {
    std::string out;
    std::u32string literal;
    // Pending literal characters go out as one quoted or plain run just before the next kept
    // field, so text around a dropped field joins the following run.
    auto flushLiteral = [&] {
        if (!literal.empty()) {
            AppendLiteral(out, Ansi(literal), dateSep, timeSep);
            literal.clear();
        }
    };
    // Example: "d. MMMM y" gives "d", the literal ". ", "mmmm", " ", then "yyyy" (one 'y' is not
    // two), so "d. mmmm yyyy".
    for (std::size_t i = 0; i < pattern.size();) {
        const char32_t c = pattern[i];
        if (c == '\'') {
            // '' is a quote; 'text' is literal text.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                literal.push_back('\'');
                i += 2;
                continue;
            }
            // Collects up to the closing quote, turning each doubled quote inside into one.
            std::size_t j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        literal.push_back('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal.push_back(pattern[j++]);
            }
            // Skips the closing quote; for an unterminated quote j is already at the end, so i
            // passes it and the loop stops.
            i = j + 1;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            literal.push_back(c);
            ++i;
            continue;
        }
        // A field is a run of one repeated letter; its length picks the output form, e.g. "MMM"
        // has count 3 and becomes "mmm".
        std::size_t count = 0;
        while (i < pattern.size() && pattern[i] == c) {
            ++count;
            ++i;
        }
        std::string field;
        switch (c) {
        case 'y':
        case 'Y':
        case 'u':
            // A two-digit year survives only for exactly two letters and fourDigitYear false;
            // short dates pass true, so "d/M/yy" becomes "d/m/yyyy".
            field = count == 2 && !fourDigitYear ? "yy" : "yyyy";
            break;
        case 'M':
        case 'L':
            field = count == 1 ? "m" : count == 2 ? "mm" : count == 3 ? "mmm" : "mmmm";
            break;
        case 'd':
            field = count == 1 ? "d" : "dd";
            break;
        case 'E':
        case 'c':
        case 'e':
            field = count >= 4 ? "dddd" : "ddd";
            break;
        case 'h':
        case 'K':
        case 'H':
        case 'k':
            // All four hour letters, 12-hour and 24-hour alike, map to "h" or "hh".
            field = count == 1 ? "h" : "hh";
            break;
        case 'm':
            // Minutes are "n" and "nn" because "m" already stands for the month here.
            field = count == 1 ? "n" : "nn";
            break;
        case 's':
            field = count == 1 ? "s" : "ss";
            break;
        case 'S':
            // Three or more fraction letters give "zzz"; one or two give "z".
            field = count >= 3 ? "zzz" : "z";
            break;
        case 'a':
        case 'b':
        case 'B':
            field = "ampm";
            break;
        default: // era, time zone, quarter, week: nothing the format language has
            break;
        }
        // Only a kept field flushes the literal; an unknown field adds nothing and leaves it
        // pending.
        if (!field.empty()) {
            flushLiteral();
            out += field;
        }
    }
    flushLiteral();
    // Dropped fields can leave spaces at the ends.
    const std::size_t first = out.find_first_not_of(' ');
    // A pattern that is empty or leaves only spaces gives an empty string, which the caller takes
    // as "keep the default".
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Drops the codeset and modifier: "de_DE.UTF-8" becomes "de_DE". An empty name, "C" or "POSIX"
// becomes en_US_POSIX.
std::string CleanLocaleName(std::string_view name) {
    std::string s(name);
    s = s.substr(0, s.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") {
        return "en_US_POSIX";
    }
    return s;
}

} // namespace

TFormatSettings IcuFormatSettings(std::string_view localeName) {
    TFormatSettings fs;
    const icu::Locale locale(CleanLocaleName(localeName).c_str());

    // If the symbols cannot be loaded, every name keeps its default, but the patterns below are
    // still tried.
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_SUCCESS(status)) {
        int32_t count = 0;
        const icu::UnicodeString* names = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT,
                                                            icu::DateFormatSymbols::ABBREVIATED);
        // At most twelve months are copied; any further entries ICU returns are ignored.
        for (int32_t i = 0; i < count && i < 12; ++i) {
            fs.ShortMonthNames[i] = Ansi(names[i]);
        }
        names =
            symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        for (int32_t i = 0; i < count && i < 12; ++i) {
            fs.LongMonthNames[i] = Ansi(names[i]);
        }
        // Weekdays are numbered from 1 (Sunday); entry 0 is empty.
        names = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                    icu::DateFormatSymbols::ABBREVIATED);
        for (int32_t i = 1; i < count && i <= 7; ++i) {
            fs.ShortDayNames[i - 1] = Ansi(names[i]);
        }
        names = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                    icu::DateFormatSymbols::WIDE);
        for (int32_t i = 1; i < count && i <= 7; ++i) {
            fs.LongDayNames[i - 1] = Ansi(names[i]);
        }
        names = symbols.getAmPmStrings(count);
        // The am/pm texts are set only when ICU supplies at least two strings.
        if (count >= 2) {
            fs.TimeAMString = Ansi(names[0]);
            fs.TimePMString = Ansi(names[1]);
        }
    }

    const std::u32string shortDate =
        PatternOf(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    const std::u32string longDate =
        PatternOf(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    const std::u32string shortTime =
        PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    const std::u32string longTime =
        PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));

    // Date separator: the first after a year, month or day field; time separator: the first after
    // an hour field. When none is found, the default stays.
    fs.DateSeparator = SeparatorOf(shortDate, U"yMdL", fs.DateSeparator);
    fs.TimeSeparator = SeparatorOf(shortTime, U"hHkK", fs.TimeSeparator);
    // The separators found above are captured by reference, so every conversion quotes against
    // them.
    auto convert = [&](const std::u32string& pattern, bool fourDigitYear, std::string& target) {
        const std::string format =
            FormatFromPattern(pattern, fs.DateSeparator, fs.TimeSeparator, fourDigitYear);
        if (!format.empty()) {
            target = format;
        }
    };
    // Only the short date forces four-digit years; the other formats keep the year width the
    // locale gives them.
    convert(shortDate, true, fs.ShortDateFormat);
    convert(longDate, false, fs.LongDateFormat);
    convert(shortTime, false, fs.ShortTimeFormat);
    convert(longTime, false, fs.LongTimeFormat);
    return fs;
}

std::string SystemLocaleName() {
    // The first of these variables that is set and not empty wins; with none of them set, the
    // result is "C", which CleanLocaleName maps to en_US_POSIX.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

} // namespace tavlets::engine
