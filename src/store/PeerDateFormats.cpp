#include "PeerDateFormats.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavlets::store {

namespace {

// One piece of a format in our language.
struct Piece {
    enum Kind { Literal, Hour24, Hour12, Month, AmPm, Other } kind;
    std::string text; // the specifier, or the literal characters
};

// Our format from the pieces; nothing when an hour would be read on the
// wrong clock or a month as minutes.
std::optional<std::string> Compose(const std::vector<Piece>& pieces) {
    bool ampmSeen = false;
    bool afterHour = false; // no specifier letter since the last hour
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.kind == Piece::Literal) {
            // Quoted in runs: a double quote inside single quotes, the rest in double.
            std::size_t k = 0;
            while (k < p.text.size()) {
                const bool dq = p.text[k] == '"';
                const char quote = dq ? '\'' : '"';
                std::size_t end = k;
                while (end < p.text.size() && (p.text[end] == '"') == dq) {
                    ++end;
                }
                out += quote + p.text.substr(k, end - k) + quote;
                k = end;
            }
            continue;
        }
        if (p.kind == Piece::Hour12 || p.kind == Piece::Hour24) {
            // The formatter shows an hour on the 12-hour clock once an am/pm
            // came before, or when one follows before the next hour.
            bool ampmAhead = false;
            for (std::size_t k = i + 1; k < pieces.size(); ++k) {
                if (pieces[k].kind == Piece::Hour12 || pieces[k].kind == Piece::Hour24) {
                    break;
                }
                ampmAhead = ampmAhead || pieces[k].kind == Piece::AmPm;
            }
            if ((p.kind == Piece::Hour12) != (ampmSeen || ampmAhead)) {
                return std::nullopt;
            }
        }
        if (p.kind == Piece::Month && afterHour) {
            return std::nullopt; // an 'm' right after an hour means minutes
        }
        ampmSeen = ampmSeen || p.kind == Piece::AmPm;
        afterHour = p.kind == Piece::Hour12 || p.kind == Piece::Hour24;
        // Two specifiers of the same letter side by side would be read as one.
        if (!out.empty() && out.back() == p.text.front()) {
            out += "\"\"";
        }
        out += p.text;
    }
    if (out.empty() || out.find('\x01') != std::string::npos) {
        return std::nullopt;
    }
    return out;
}

void AddLiteral(std::vector<Piece>& pieces, std::string_view text) {
    if (!pieces.empty() && pieces.back().kind == Piece::Literal) {
        pieces.back().text += text;
    } else {
        pieces.push_back({Piece::Literal, std::string(text)});
    }
}

std::string Command(const std::string& format, long long offsetSeconds) {
    if (offsetSeconds == 0) {
        return "<DT:" + format + "\x01" + "F:00:1:>";
    }
    const char way = offsetSeconds > 0 ? 'F' : 'P';
    const long long total = std::llabs(offsetSeconds) / 60;
    const long long counts[] = {total / 1440, 0, total % 1440 / 60, total % 60};
    std::string value;
    for (long long n : counts) {
        char group[32];
        std::snprintf(group, sizeof group, "{%c%05lld}", way, n);
        value += group;
    }
    return "<DT:" + format + "\x01" + "F:00:3:" + value + ">";
}

} // namespace

std::optional<std::string> DateCommandFromStrftime(std::string_view format,
                                                   long long offsetSeconds) {
    if (offsetSeconds % 60 != 0 || std::llabs(offsetSeconds) > 100LL * 365 * 86400) {
        return std::nullopt;
    }
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            AddLiteral(pieces, format.substr(i, 1));
            continue;
        }
        bool noPad = false;
        if (i + 1 < format.size() && format[i + 1] == '-') {
            noPad = true;
            ++i;
        }
        if (i + 1 >= format.size()) {
            return std::nullopt;
        }
        const char c = format[++i];
        auto add = [&](Piece::Kind kind, const char* padded, const char* plain) {
            pieces.push_back({kind, noPad ? plain : padded});
        };
        switch (c) {
        case 'Y':
            if (noPad) {
                return std::nullopt;
            }
            add(Piece::Other, "yyyy", "yyyy");
            break;
        case 'y':
            if (noPad) {
                return std::nullopt;
            }
            add(Piece::Other, "yy", "yy");
            break;
        case 'm':
            add(Piece::Month, "mm", "m");
            break;
        case 'd':
            add(Piece::Other, "dd", "d");
            break;
        case 'B':
            add(Piece::Month, "mmmm", "mmmm");
            break;
        case 'b':
        case 'h':
            add(Piece::Month, "mmm", "mmm");
            break;
        case 'A':
            add(Piece::Other, "dddd", "dddd");
            break;
        case 'a':
            add(Piece::Other, "ddd", "ddd");
            break;
        case 'H':
            add(Piece::Hour24, "hh", "h");
            break;
        case 'I':
            add(Piece::Hour12, "hh", "h");
            break;
        case 'M':
            add(Piece::Other, "nn", "n");
            break;
        case 'S':
            add(Piece::Other, "ss", "s");
            break;
        case 'p':
            add(Piece::AmPm, "AM/PM", "AM/PM");
            break;
        case 'P':
            add(Piece::AmPm, "am/pm", "am/pm");
            break;
        case 'D':
            pieces.push_back({Piece::Month, "mm"});
            AddLiteral(pieces, "/");
            pieces.push_back({Piece::Other, "dd"});
            AddLiteral(pieces, "/");
            pieces.push_back({Piece::Other, "yy"});
            break;
        case 'F':
            pieces.push_back({Piece::Other, "yyyy"});
            AddLiteral(pieces, "-");
            pieces.push_back({Piece::Month, "mm"});
            AddLiteral(pieces, "-");
            pieces.push_back({Piece::Other, "dd"});
            break;
        case 'T':
        case 'R':
            pieces.push_back({Piece::Hour24, "hh"});
            AddLiteral(pieces, ":");
            pieces.push_back({Piece::Other, "nn"});
            if (c == 'T') {
                AddLiteral(pieces, ":");
                pieces.push_back({Piece::Other, "ss"});
            }
            break;
        case 'n':
            AddLiteral(pieces, "\n");
            break;
        case 't':
            AddLiteral(pieces, "\t");
            break;
        case '%':
            AddLiteral(pieces, "%");
            break;
        default:
            return std::nullopt;
        }
    }
    const std::optional<std::string> ours = Compose(pieces);
    if (!ours) {
        return std::nullopt;
    }
    return Command(*ours, offsetSeconds);
}

std::optional<std::string> DateCommandFromQtFormat(std::string_view format) {
    const bool ampm = format.find_first_of("Aa") != std::string_view::npos;
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'') {
            // Quoted text; two quotes stand for one.
            std::size_t end = i + 1;
            if (end < format.size() && format[end] == '\'') {
                AddLiteral(pieces, "'");
                i = end + 1;
                continue;
            }
            std::string text;
            while (end < format.size()) {
                if (format[end] == '\'') {
                    if (end + 1 < format.size() && format[end + 1] == '\'') {
                        text += '\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                text += format[end++];
            }
            AddLiteral(pieces, text);
            i = end + 1;
            continue;
        }
        std::size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) {
            ++n;
        }
        const std::string run(format.substr(i, n));
        i += n;
        switch (c) {
        case 'd':
            if (n > 4) {
                return std::nullopt;
            }
            pieces.push_back({Piece::Other, run});
            break;
        case 'M':
            if (n > 4) {
                return std::nullopt;
            }
            pieces.push_back({Piece::Month, std::string(n, 'm')});
            break;
        case 'y':
            if (n != 2 && n != 4) {
                return std::nullopt;
            }
            pieces.push_back({Piece::Other, run});
            break;
        case 'h':
        case 'H':
            if (n > 2) {
                return std::nullopt;
            }
            pieces.push_back(
                {c == 'h' && ampm ? Piece::Hour12 : Piece::Hour24, std::string(n, 'h')});
            break;
        case 'm':
            if (n > 2) {
                return std::nullopt;
            }
            pieces.push_back({Piece::Other, std::string(n, 'n')});
            break;
        case 's':
            if (n > 2) {
                return std::nullopt;
            }
            pieces.push_back({Piece::Other, run});
            break;
        case 'z':
            if (n != 3) {
                return std::nullopt;
            }
            pieces.push_back({Piece::Other, "zzz"});
            break;
        case 'A':
        case 'a': {
            if (n != 1) {
                return std::nullopt;
            }
            const bool upper = c == 'A';
            if (i < format.size() && format[i] == (upper ? 'P' : 'p')) {
                ++i;
            }
            pieces.push_back({Piece::AmPm, upper ? "AM/PM" : "am/pm"});
            break;
        }
        case 't':
            return std::nullopt;
        default:
            AddLiteral(pieces, run);
            break;
        }
    }
    const std::optional<std::string> ours = Compose(pieces);
    if (!ours) {
        return std::nullopt;
    }
    return Command(*ours, 0);
}

} // namespace tavlets::store
