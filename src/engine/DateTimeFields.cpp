#include "DateTimeFields.h"

#include "DateArithmetic.h"
#include "DateTimeTags.h"
#include "FormatDateTime.h"
#include "common/RtfReader.h"

#include <optional>

namespace tavlets::engine {

namespace {

constexpr std::string_view kCustomStart = "<DT:";
constexpr char kFieldEnd = '\x01';
// "F:00:", skipped without being read.
constexpr std::size_t kFixedFieldLength = 5;

// A decimal count; 0 when missing or not all digits. Large counts saturate.
std::int64_t ParseCount(std::string_view digits) {
    if (digits.empty()) {
        return 0;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{1} << 50);
    }
    return value;
}

TDateTime DateOf(TDateTime value) {
    const TDateTimeFields f = DecodeDateTime(value);
    TDateTime date = 0;
    TryEncodeDate(f.Year, f.Month, f.Day, date);
    return date;
}

// A fixed date plus a fixed time, as the date of the one with the time of the other.
TDateTime Combine(TDateTime date, std::optional<TDateTime> time) {
    if (!time) {
        return date;
    }
    TDateTimeFields f = DecodeDateTime(date);
    const TDateTimeFields t = DecodeDateTime(*time);
    f.Hour = t.Hour;
    f.Minute = t.Minute;
    f.Second = t.Second;
    f.MilliSecond = t.MilliSecond;
    return EncodeDateTime(f);
}

// Kind 3: "{" F|P count "}" for days, months, hours and minutes; missing groups are 0.
std::optional<TDateTime> Adjusted(TDateTime now, std::string_view value) {
    using Move = std::optional<TDateTime> (*)(TDateTime, std::int64_t, bool);
    const Move moves[] = {MoveDays, MoveMonths, MoveHours, MoveMinutes};
    std::optional<TDateTime> result = now;
    std::size_t p = 0;
    for (Move move : moves) {
        if (p >= value.size() || value[p] != '{') {
            break;
        }
        const std::size_t close = value.find('}', p);
        const std::string_view group =
            value.substr(p + 1, (close == std::string_view::npos ? value.size() : close) - p - 1);
        p = close == std::string_view::npos ? value.size() : close + 1;
        if (group.empty()) {
            continue;
        }
        result = move(*result, ParseCount(group.substr(1)), group[0] != 'P');
        if (!result) {
            return std::nullopt;
        }
    }
    return result;
}

std::optional<TDateTime> CustomValue(char kind, std::string_view value, TDateTime now,
                                     const TFormatSettings& fs) {
    switch (kind) {
    case '1':
        return now;
    case '2': {
        const std::size_t split = value.find(kFieldEnd);
        const std::string_view date = value.substr(0, split);
        const std::string_view time =
            split == std::string_view::npos ? std::string_view() : value.substr(split + 1);
        const int year = DecodeDateTime(now).Year;
        return Combine(ParseShortDate(date, fs, year).value_or(0), ParseLongTime(time, fs));
    }
    case '3':
        return Adjusted(now, value);
    default:
        return 0.0;
    }
}

void FindCustom(std::string_view text, TDateTime now, const TFormatSettings& fs,
                std::vector<TTextEdit>& edits) {
    std::size_t pos = text.find(kCustomStart);
    while (pos != std::string_view::npos) {
        const std::size_t formatStart = pos + kCustomStart.size();
        const std::size_t formatEnd = text.find(kFieldEnd, formatStart);
        const std::size_t nextCommand = text.find(kCustomStart, formatStart);
        const std::size_t kindPos = formatEnd + 1 + kFixedFieldLength;
        std::size_t close = std::string_view::npos;
        if (formatEnd != std::string_view::npos && formatEnd < nextCommand &&
            kindPos < text.size() &&
            text.substr(formatEnd + 1, kFixedFieldLength).find('>') == std::string_view::npos &&
            text[kindPos] != '>') {
            close = text.find('>', kindPos + 1);
        }
        if (close == std::string_view::npos) {
            pos = nextCommand; // not a complete command: ordinary text
            continue;
        }
        std::size_t valueStart = kindPos + 1;
        if (text[valueStart] == ':') {
            ++valueStart;
        }
        const std::optional<TDateTime> value =
            CustomValue(text[kindPos], text.substr(valueStart, close - valueStart), now, fs);
        if (value) {
            const std::string_view format = text.substr(formatStart, formatEnd - formatStart);
            edits.push_back({pos, close + 1 - pos, FormatDateTime(format, *value, fs)});
            pos = text.find(kCustomStart, close + 1);
        } else {
            pos = nextCommand;
        }
    }
}

// The tag of the given list that follows '<' at pos, with its "{"; -1 for none.
template <std::size_t N>
int TagAt(std::string_view text, std::size_t pos, const std::array<std::string_view, N>& tags) {
    const std::string_view rest = text.substr(pos + 1);
    for (std::size_t i = 0; i < N; ++i) {
        if (rest.starts_with(tags[i]) && rest.size() > tags[i].size() &&
            rest[tags[i].size()] == '{') {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <std::size_t N, typename Render>
void FindTags(std::string_view text, const std::array<std::string_view, N>& tags, Render render,
              std::vector<TTextEdit>& edits) {
    std::size_t pos = text.find('<');
    while (pos != std::string_view::npos) {
        const int tag = TagAt(text, pos, tags);
        if (tag >= 0) {
            const std::size_t bodyStart = pos + 1 + tags[tag].size() + 1;
            const std::size_t close = text.find('}', bodyStart);
            if (close != std::string_view::npos && close + 1 < text.size() &&
                text[close + 1] == '>') {
                const std::string_view body = text.substr(bodyStart, close - bodyStart);
                if (body.find_first_of("<>") == std::string_view::npos) {
                    if (std::optional<std::string> result = render(tag, body)) {
                        edits.push_back({pos, close + 2 - pos, std::move(*result)});
                        pos = text.find('<', close + 2);
                        continue;
                    }
                }
            }
        }
        pos = text.find('<', pos + 1);
    }
}

} // namespace

std::vector<TTextEdit> FindDateTimeFields(std::string_view text, DateTimePass pass, TDateTime now,
                                          const TFormatSettings& fs) {
    std::vector<TTextEdit> edits;
    switch (pass) {
    case DateTimePass::Custom:
        FindCustom(text, now, fs, edits);
        break;
    case DateTimePass::Dates: {
        const TDateTime today = DateOf(now);
        FindTags(
            text, DateTags(),
            [&](int tag, std::string_view body) -> std::optional<std::string> {
                const bool zeros = !body.empty() && body[0] == 'Y';
                const bool forward = body.size() < 2 || body[1] != 'P';
                const std::int64_t days = body.size() > 2 ? ParseCount(body.substr(2)) : 0;
                const std::optional<TDateTime> date = MoveDays(today, days, forward);
                if (!date) {
                    return std::nullopt;
                }
                return FormatDateTag(static_cast<std::size_t>(tag), *date, zeros, fs);
            },
            edits);
        break;
    }
    case DateTimePass::Times:
        FindTags(
            text, TimeTags(),
            [&](int tag, std::string_view body) -> std::optional<std::string> {
                const bool zeros = !body.empty() && body[0] == 'Y';
                return FormatTimeTag(static_cast<std::size_t>(tag), now, zeros);
            },
            edits);
        break;
    }
    return edits;
}

std::string ExpandDateTimeFields(std::string_view text, TDateTime now, const TFormatSettings& fs) {
    std::string result(text);
    for (DateTimePass pass : {DateTimePass::Custom, DateTimePass::Dates, DateTimePass::Times}) {
        const std::vector<TTextEdit> edits = FindDateTimeFields(result, pass, now, fs);
        if (!edits.empty()) {
            result = ApplyTextEdits(result, edits);
        }
    }
    return result;
}

std::string ExpandDateTimeFieldsRtf(std::string_view rtf, TDateTime now,
                                    const TFormatSettings& fs) {
    std::string result(rtf);
    for (DateTimePass pass : {DateTimePass::Custom, DateTimePass::Dates, DateTimePass::Times}) {
        const RtfReader reader(result);
        const std::vector<TTextEdit> edits = FindDateTimeFields(reader.Text(), pass, now, fs);
        if (!edits.empty()) {
            result = reader.Splice(edits);
        }
    }
    return result;
}

std::string ExpandDateTimeFields(std::string_view text, bool rich, TDateTime now,
                                 const TFormatSettings& fs) {
    return rich ? ExpandDateTimeFieldsRtf(text, now, fs) : ExpandDateTimeFields(text, now, fs);
}

} // namespace tavlets::engine
