#include "AutoHotkeySource.h"

#include "AutoHotkeyText.h"
#include "ImportFormatError.h"

#include "common/TCodePage.h"
#include "common/TTavletHead.h"

#include <algorithm>
#include <cctype>

namespace tavlets::store {

namespace {

std::string_view TrimLeft(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

std::string_view TrimRight(std::string_view s) {
    const std::size_t e = s.find_last_not_of(" \t");
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view Trim(std::string_view s) {
    return TrimRight(TrimLeft(s));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The text before a comment: a semicolon after a space or tab, not escaped.
std::string_view StripComment(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '`') {
            ++i;
        } else if (s[i] == ';' && i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) {
            return s.substr(0, i);
        }
    }
    return s;
}

} // namespace

AutoHotkeySource::AutoHotkeySource(platform::FileSystem& files, const std::string& path,
                                   ImportSummary& summary)
    : stream_(files, path), lines_(stream_), summary_(summary) {}

bool AutoHotkeySource::ReadLine(std::string& line, long long& number, bool code) {
    if (pushed_) {
        pushed_ = false;
        line = std::move(pushedLine_);
        number = pushedNumber_;
        return true;
    }
    std::string raw;
    while (lines_.NextLine(raw)) {
        number = lines_.LineNumber();
        if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) {
            raw.erase(0, 3);
        }
        line = IsUtf8(raw) ? raw : AnsiCodePage().ToUtf8(raw);
        if (!code) {
            return true;
        }
        const std::string_view t = Trim(line);
        if (inComment_) {
            if (t.starts_with("*/") || t.ends_with("*/")) {
                inComment_ = false;
            }
            continue;
        }
        if (t.starts_with("/*")) {
            inComment_ = !(t.size() > 3 && t.ends_with("*/"));
            continue;
        }
        return true;
    }
    return false;
}

void AutoHotkeySource::PushBack(std::string line, long long number) {
    pushed_ = true;
    pushedLine_ = std::move(line);
    pushedNumber_ = number;
}

std::string AutoHotkeySource::ReadContinuation(const std::string& openLine, long long openNumber,
                                               std::vector<std::string>& notes) {
    bool ltrim = false;
    bool rtrim = true;
    bool comments = false;
    bool escapes = true;
    std::string join = "\n";
    std::string_view options = std::string_view(openLine).substr(1);
    while (!(options = TrimLeft(options)).empty()) {
        const std::size_t end = options.find_first_of(" \t");
        const std::string_view token = options.substr(0, end);
        options = end == std::string_view::npos ? std::string_view() : options.substr(end);
        if (StartsWithNoCase(token, "join")) {
            join = AhkEscapes(token.substr(4));
        } else if (StartsWithNoCase(token, "ltrim")) {
            ltrim = token.size() == 5;
        } else if (StartsWithNoCase(token, "rtrim")) {
            rtrim = token.size() == 5;
        } else if (StartsWithNoCase(token, "c")) { // Comments, Comment, Com, C
            comments = true;
        } else if (token == "`") {
            escapes = false;
        } else if (token != "%" && token != ",") {
            AddNoteOnce(notes, "continuation option '" + std::string(token) + "' not understood");
        }
    }
    const std::string where = "line " + std::to_string(openNumber);
    std::string text;
    bool first = true;
    std::string line;
    long long number = 0;
    while (ReadLine(line, number, false)) {
        if (TrimLeft(line).starts_with(")")) {
            return escapes ? AhkEscapes(text) : text;
        }
        std::string_view part = line;
        if (comments) {
            if (TrimLeft(part).starts_with(";")) {
                continue;
            }
            part = StripComment(part);
        }
        if (ltrim) {
            part = TrimLeft(part);
        }
        if (rtrim) {
            part = TrimRight(part);
        }
        budget_.Spend(part.size() + join.size(), where);
        if (!first) {
            text += join;
        }
        text += part;
        first = false;
    }
    throw ImportFormatError(where, "the continuation section that begins after this line is not "
                                   "closed by a line starting with ')'");
}

bool AutoHotkeySource::Next(ImportItem& item) {
    std::string line;
    long long number = 0;
    while (ReadLine(line, number)) {
        const std::string_view t = Trim(line);
        if (t.empty() || t[0] == ';') {
            continue;
        }
        if (StartsWithNoCase(t, "#Hotstring")) {
            const std::string_view rest = Trim(t.substr(10));
            if (!StartsWithNoCase(rest, "NoMouse") && !StartsWithNoCase(rest, "EndChars")) {
                defaults_ += ' ';
                defaults_ += rest;
            }
            continue;
        }
        if (StartsWithNoCase(t, "#If") || StartsWithNoCase(t, "#HotIf")) {
            const std::size_t space = t.find_first_of(" \t,");
            context_ =
                space == std::string_view::npos ? "" : std::string(Trim(t.substr(space + 1)));
            continue;
        }
        if (t[0] != ':') {
            continue;
        }
        const std::size_t j = t.find(':', 1);
        const std::size_t k = j == std::string_view::npos ? j : t.find("::", j + 1);
        if (k == std::string_view::npos || k == j + 1) {
            continue; // a label or a hotkey, not a hotstring
        }
        const std::string_view letters = t.substr(1, j - 1);
        const std::string abbreviation = AhkEscapes(t.substr(j + 1, k - j - 1));
        const std::string_view rest = t.substr(k + 2);
        const std::string where = "line " + std::to_string(number);
        const long long hotstringLine = number;

        AhkOptions options;
        std::vector<std::string> unknown;
        options.Apply(defaults_, unknown);
        options.Apply(letters, unknown);
        std::vector<std::string> notes;

        std::string written;
        const std::string_view single = Trim(StripComment(rest));
        if (single.empty()) {
            std::string next;
            long long nextNumber = 0;
            const bool more = ReadLine(next, nextNumber);
            const std::string_view nt = more ? Trim(next) : std::string_view();
            if (more && nt.starts_with("(") && nt.find(')') == std::string_view::npos &&
                !options.Execute) {
                written = ReadContinuation(std::string(nt), nextNumber, notes);
            } else {
                if (more) {
                    PushBack(std::move(next), nextNumber);
                }
                summary_.Skip(where, abbreviation, "runs code, not a text");
                continue;
            }
        } else if (options.Execute || single == "{") {
            summary_.Skip(where, abbreviation, "runs code, not a text");
            continue;
        } else {
            budget_.Spend(single.size(), where);
            written = AhkEscapes(single);
        }

        const std::string text = AhkSendText(written, options.Raw, notes);
        for (std::string& note : options.NotCarriedOver()) {
            AddNoteOnce(notes, std::move(note));
        }
        for (const std::string& letter : unknown) {
            AddNoteOnce(notes, "option '" + letter + "' not understood; left out");
        }
        if (!context_.empty()) {
            AddNoteOnce(notes, "made for some windows only (#If): imported for every window");
        }
        ImportItemSettings settings;
        if (options.CaseRule != 0) {
            settings.CaseMode = options.CaseRule == 1 ? 2 : 3;
        }
        if (options.NoBackspace) {
            settings.NoRemove = true;
        }
        if (options.KeyDelayMs) {
            settings.KeyDelay = static_cast<std::uint32_t>(*options.KeyDelayMs) * 1000u;
        }

        std::string why;
        const std::optional<std::string> name = PeerAbbreviation(abbreviation, "abbreviation", why);
        if (!name) {
            summary_.Skip(where, abbreviation, why);
            continue;
        }
        item = ImportItem();
        item.Text = PeerTextToAnsi(text, notes);
        budget_.Spend(item.Text.size(), where);
        item.Head.Name.Assign(*name);
        item.RichByText = false;
        item.Settings = settings;
        item.Line = hotstringLine;
        for (const std::string& note : notes) {
            summary_.Change(where, abbreviation, note);
        }
        return true;
    }
    return false;
}

} // namespace tavlets::store
