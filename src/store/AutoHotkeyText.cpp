#include "AutoHotkeyText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace tavlets::store {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Our text for a key name of a {Key} ; nothing for a name without one.
std::optional<std::string> KeyText(const std::string& lowerName) {
    static const std::pair<const char*, const char*> keys[] = {
        {"enter", "\n"},          {"return", "\n"},           {"tab", "<TAB>"},
        {"space", " "},           {"bs", "<BACKSPACE>"},      {"backspace", "<BACKSPACE>"},
        {"del", "<DELETE>"},      {"delete", "<DELETE>"},     {"ins", "<INSERT>"},
        {"insert", "<INSERT>"},   {"esc", "<ESC>"},           {"escape", "<ESC>"},
        {"home", "<HOME>"},       {"end", "<END>"},           {"pgup", "<PAGE UP>"},
        {"pgdn", "<PAGE DOWN>"},  {"up", "<ARROW UP>"},       {"down", "<ARROW DOWN>"},
        {"left", "<ARROW LEFT>"}, {"right", "<ARROW RIGHT>"}, {"lwin", "<LEFTWIN>"},
        {"rwin", "<RIGHTWIN>"},
    };
    for (const auto& [name, text] : keys) {
        if (lowerName == name) {
            return std::string(text);
        }
    }
    return std::nullopt;
}

// Whether a held modifier is let go after this text, as it is after the key
// it stands for: an ordinary character below 128 other than a line break, or
// a key command that presses and releases.
bool ReleasesModifier(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == '<') {
        return text != "<LEFTWIN>" && text != "<RIGHTWIN>" && text != "<SHIFT>" &&
               text != "<CONTROL>" && text != "<ALT>" && text.size() > 1;
    }
    return c < 128 && c != '\n' && c != '\r';
}

} // namespace

void AhkOptions::Apply(std::string_view letters, std::vector<std::string>& unknown) {
    std::size_t i = 0;
    const auto zeroFollows = [&] {
        if (i < letters.size() && letters[i] == '0') {
            ++i;
            return true;
        }
        return false;
    };
    const auto number = [&] {
        std::string digits;
        if (i < letters.size() && letters[i] == '-') {
            digits += letters[i++];
        }
        while (i < letters.size() && std::isdigit(static_cast<unsigned char>(letters[i])) &&
               digits.size() < 9) {
            digits += letters[i++];
        }
        return digits;
    };
    while (i < letters.size()) {
        const char raw = letters[i++];
        const char c = char(std::toupper(static_cast<unsigned char>(raw)));
        switch (c) {
        case ' ':
        case '\t':
            break;
        case '*':
            NoEndChar = !zeroFollows();
            break;
        case '?':
            InsideWords = !zeroFollows();
            break;
        case 'B':
            NoBackspace = zeroFollows();
            break;
        case 'C':
            if (i < letters.size() && letters[i] == '1') {
                ++i;
                CaseRule = 2;
            } else {
                CaseRule = zeroFollows() ? 0 : 1;
            }
            break;
        case 'K': {
            const std::string n = number();
            if (n.empty() || n == "-") {
                unknown.push_back("K" + n);
            } else {
                // Milliseconds that still fit a delay in microseconds.
                KeyDelayMs = std::clamp(std::stoi(n), 0, 4'294'967);
            }
            break;
        }
        case 'O':
            OmitEndChar = !zeroFollows();
            break;
        case 'R':
        case 'T':
            Raw = !zeroFollows();
            break;
        case 'X':
            Execute = true;
            break;
        case 'Z':
            if (!zeroFollows()) {
                Unmapped.push_back("Z");
            }
            break;
        case 'P':
            Unmapped.push_back("P" + number());
            break;
        case 'S':
            if (i < letters.size() && std::strchr("IPEipe", letters[i])) {
                Unmapped.push_back(std::string("S") +
                                   char(std::toupper(static_cast<unsigned char>(letters[i++]))));
            } else {
                unknown.push_back("S");
            }
            break;
        default:
            unknown.push_back(std::string(1, raw));
            break;
        }
    }
}

std::vector<std::string> AhkOptions::NotCarriedOver() const {
    std::vector<std::string> notes;
    if (NoEndChar) {
        notes.push_back("'*' (no ending character): when a tavlet fires is the global "
                        "activation setting here");
    }
    if (InsideWords) {
        notes.push_back("'?' (inside words): the global Solitary Usage setting decides here");
    }
    if (OmitEndChar) {
        notes.push_back("'O' (omit the ending character): the global Retype setting decides here");
    }
    for (const std::string& letter : Unmapped) {
        notes.push_back("option '" + letter + "' has no setting of a tavlet here");
    }
    return notes;
}

std::string AhkEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '`' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 's':
            out += ' ';
            break;
        case 'b':
            out += '\b';
            break;
        case 'a':
        case 'f':
        case 'v':
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string AhkSendText(std::string_view text, bool raw, std::vector<std::string>& notes) {
    if (raw) {
        return std::string(text);
    }
    std::string out;
    std::string modifiers; // written, waiting for the key they go with
    const auto emit = [&](const std::string& piece) {
        if (!modifiers.empty()) {
            if (!ReleasesModifier(piece)) {
                notes.push_back("a modifier before a key that does not let it go here "
                                "kept as typed keys");
            }
            out += modifiers;
            modifiers.clear();
        }
        out += piece;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '^' || c == '+' || c == '!') {
            modifiers += c == '^' ? "<CONTROL>" : c == '+' ? "<SHIFT>" : "<ALT>";
            ++i;
            continue;
        }
        if (c == '#') {
            notes.push_back("the Windows key as a modifier (#) kept as text");
            emit("#");
            ++i;
            continue;
        }
        if (c != '{') {
            emit(std::string(1, c));
            ++i;
            continue;
        }
        // {}} and {{}: the brace itself.
        if (i + 2 < text.size() && text[i + 2] == '}' &&
            (text[i + 1] == '}' || text[i + 1] == '{')) {
            emit(std::string(1, text[i + 1]));
            i += 3;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) {
            emit(std::string(text.substr(i)));
            break;
        }
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        const std::string whole(text.substr(i, close + 1 - i));
        i = close + 1;
        const std::string lower = Lower(inside);
        if (lower == "raw" || lower == "text") {
            if (!modifiers.empty()) {
                out += modifiers;
                modifiers.clear();
            }
            out += text.substr(i);
            return out;
        }
        std::string name = lower;
        long long count = 1;
        if (const std::size_t space = lower.rfind(' '); space != std::string::npos) {
            name = lower.substr(0, space);
            const std::string n = lower.substr(space + 1);
            if (!n.empty() && n.size() <= 4 &&
                std::all_of(n.begin(), n.end(), [](unsigned char d) { return std::isdigit(d); })) {
                count = std::stoll(n);
            } else {
                count = -1; // {Key down} and the like
            }
        }
        std::optional<std::string> key;
        if (count >= 0 && count <= 100) {
            key = inside.size() == 1 ? std::optional<std::string>(std::string(inside))
                                     : KeyText(name);
            if (name.size() == 1 && inside.size() > 1) {
                key = std::string(inside.substr(0, 1));
            }
        }
        if (!key) {
            notes.push_back("key " + whole + " has no equivalent here; kept as text");
            emit(whole);
            continue;
        }
        if (count == 0) {
            continue;
        }
        for (long long k = 0; k < count; ++k) {
            emit(*key);
        }
    }
    if (!modifiers.empty()) {
        notes.push_back("a modifier at the end of the text kept as typed keys");
        out += modifiers;
    }
    return out;
}

} // namespace tavlets::store
