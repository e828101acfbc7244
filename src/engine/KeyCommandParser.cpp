/*
 * Turns an expanded text into PlaybackStep values in one left-to-right scan. At each '<' it tries
 * the fixed names (special keys, then modifiers, then Windows keys), then the commands whose
 * argument runs to the next '>'. Anything unmatched, the '<' included, becomes a character step.
 * Line breaks become PressEnter and bytes above 127 become AltDecimalChar. A bad IMSD number ends
 * the scan with a PlaybackFailure. WaitKeyCode maps the key names of a key wait to virtual-key
 * codes, and ReplaceTabCommands is the only command handling on the clipboard path.
 */
#include "KeyCommandParser.h"

#include "common/TCodePage.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace tavlets::engine {

namespace {

struct NamedKey {
    std::string_view command;
    std::uint8_t vk;
};

// Tested in this order at each position.
constexpr std::array<NamedKey, 13> kSpecialKeys = {{
    {"<TAB>", 9},
    {"<BACKSPACE>", 8},
    {"<ARROW LEFT>", 37},
    {"<ARROW RIGHT>", 39},
    {"<ARROW UP>", 38},
    {"<ARROW DOWN>", 40},
    {"<INSERT>", 45},
    {"<DELETE>", 46},
    {"<HOME>", 36},
    {"<END>", 35},
    {"<PAGE UP>", 33},
    {"<PAGE DOWN>", 34},
    {"<ESC>", 27},
}};
constexpr std::array<NamedKey, 3> kModifiers = {
    {{"<SHIFT>", 16}, {"<CONTROL>", 17}, {"<ALT>", 18}}};
constexpr std::array<NamedKey, 2> kWindowsKeys = {{{"<LEFTWIN>", 91}, {"<RIGHTWIN>", 92}}};

constexpr std::string_view kAlt = "<ALT:";
constexpr std::string_view kAltKeypad = "<ALTKEYP:";
constexpr std::string_view kImsd = "<IMSD:";
// The trailing space is part of the name, so the attributes start right after it.
constexpr std::string_view kWaitForKey = "<WAIT FOR KEY PRESS ";

// The argument after a command name: up to the next '>' or the end of the text.
// pos moves past the '>'.
std::string_view TakeArgument(std::string_view text, std::size_t& pos) {
    // Example: in "<ALT:65>x" with pos 5 the argument is "65" and pos becomes 8. Without a '>',
    // the rest of the text is taken and pos moves to the end.
    const std::size_t end = text.find('>', pos);
    const std::string_view arg =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return arg;
}

// Decimal digits up to the first other character; none counts as 0.
std::uint32_t LeadingNumber(std::string_view text) {
    // Accumulating in 64 bits lets the overflow test run before any truncation; larger values
    // saturate at UINT32_MAX.
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + std::uint64_t(c - '0');
        if (value > UINT32_MAX) {
            return UINT32_MAX;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::string_view Attribute(std::string_view attrs, std::string_view name) {
    // The name carries its opening quote, as in minutes=", and the value runs to the next '"' or
    // to the end. The first occurrence of the name anywhere in the text is used.
    const std::size_t at = attrs.find(name);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t start = at + name.size();
    const std::size_t end = attrs.find('"', start);
    return attrs.substr(start,
                        end == std::string_view::npos ? std::string_view::npos : end - start);
}

WaitForKeyPress ParseKeyWait(std::string_view argument) {
    // Lower-casing the whole argument makes attribute names match in any case, and it leaves the
    // key name in lower case.
    const std::string attrs = AnsiCodePage().LowerCase(argument);
    // Example: hours="1" minutes="30" gives 3600 + 1800 = 5400 seconds. The sum is formed in 64
    // bits and then clamped to 32.
    const std::uint64_t seconds =
        std::uint64_t(LeadingNumber(Attribute(attrs, "hours=\""))) * 3600 +
        std::uint64_t(LeadingNumber(Attribute(attrs, "minutes=\""))) * 60 +
        LeadingNumber(Attribute(attrs, "seconds=\""));
    return {std::string(Attribute(attrs, "key=\"")),
            static_cast<std::uint32_t>(std::min<std::uint64_t>(seconds, UINT32_MAX))};
}

} // namespace

int WaitKeyCode(std::string_view name) {
    if (name == "any key") {
        return 0;
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        // 'a'..'z' map to 65..90 and '0'..'9' to 48..57, the codes of the upper-case letter and
        // digit keys.
        return 65 + (name[0] - 'a');
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return 48 + (name[0] - '0');
    }
    // Only "f2" to "f12" are accepted. "f1", "f05", "f13" and "f2x" give -1, and any other name
    // that starts with 'f' never reaches the table below.
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && end == name.data() + name.size() && n >= 2 && n <= 12 &&
            name[1] != '0') {
            return 111 + n; // F2 = 113 .. F12 = 123
        }
        return -1;
    }
    static constexpr std::array<std::pair<std::string_view, int>, 7> kNamed = {{
        {"esc", 27},
        {"tab", 9},
        {"enter", 13},
        {"ctrl", 17},
        {"alt", 18},
        {"shift", 16},
        {"space", 32},
    }};
    for (const auto& [keyName, code] : kNamed) {
        if (keyName == name) {
            return code;
        }
    }
    return -1;
}

std::vector<PlaybackStep> ParseKeyCommands(std::string_view text) {
    std::vector<PlaybackStep> steps;
    std::size_t pos = 0;
    const auto startsHere = [&](std::string_view command) {
        // compare clamps its length at the end of the text, so a command cut short by the end does
        // not match.
        return text.compare(pos, command.size(), command) == 0;
    };
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '<') {
            bool matched = false;
            for (const NamedKey& key : kSpecialKeys) {
                if (startsHere(key.command)) {
                    steps.emplace_back(PressSpecialKey{key.vk});
                    pos += key.command.size();
                    matched = true;
                    break;
                }
            }
            for (const NamedKey& key : kModifiers) {
                if (!matched && startsHere(key.command)) {
                    steps.emplace_back(HoldModifier{key.vk});
                    pos += key.command.size();
                    matched = true;
                }
            }
            for (const NamedKey& key : kWindowsKeys) {
                if (!matched && startsHere(key.command)) {
                    steps.emplace_back(PressWindowsKey{key.vk});
                    pos += key.command.size();
                    matched = true;
                }
            }
            if (matched) {
                continue;
            }
            // "<ALT:65>" is padded to "0065"; longer digit strings stay as they are. "<ALTKEYP:"
            // passes its argument unchanged.
            if (startsHere(kAlt)) {
                pos += kAlt.size();
                std::string digits(TakeArgument(text, pos));
                if (digits.size() < 4) {
                    digits.insert(0, 4 - digits.size(), '0');
                }
                steps.emplace_back(AltKeypadKeys{std::move(digits)});
                continue;
            }
            if (startsHere(kAltKeypad)) {
                pos += kAltKeypad.size();
                steps.emplace_back(AltKeypadKeys{std::string(TakeArgument(text, pos))});
                continue;
            }
            if (startsHere(kImsd)) {
                pos += kImsd.size();
                const std::string_view arg = TakeArgument(text, pos);
                std::uint32_t ms = 0;
                const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
                // An empty argument, non-digits, trailing characters or a value beyond 32 bits
                // fail. For example, "<IMSD:5s>" ends the list with "'5s' is not a valid integer
                // value" after the steps already found.
                if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size()) {
                    steps.emplace_back(
                        PlaybackFailure{"'" + std::string(arg) + "' is not a valid integer value"});
                    return steps;
                }
                steps.emplace_back(WaitMilliseconds{ms});
                continue;
            }
            if (startsHere(kWaitForKey)) {
                pos += kWaitForKey.size();
                WaitForKeyPress wait = ParseKeyWait(TakeArgument(text, pos));
                // A wait with no time attributes, or only zeros, is consumed without adding a
                // step.
                if (wait.limitSeconds > 0) {
                    steps.emplace_back(std::move(wait));
                }
                continue;
            }
        }
        // A '<' that matched no command falls through to here and is typed as an ordinary
        // character.
        if (c == '\r' || c == '\n') {
            steps.emplace_back(PressEnter{});
            // CR LF counts as one Enter; a lone CR or LF is one Enter each.
            pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            continue;
        }
        // The cast matters where char is signed: bytes above 127 would otherwise compare as
        // negative.
        if (static_cast<unsigned char>(c) > 127) {
            steps.emplace_back(AltDecimalChar{static_cast<unsigned char>(c)});
        } else {
            steps.emplace_back(LayoutChar{c});
        }
        ++pos;
    }
    return steps;
}

std::string ReplaceTabCommands(std::string_view text) {
    constexpr std::string_view kTab = "<TAB>";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // The text between tags is copied unchanged, and each "<TAB>" becomes a single tab character.
    for (std::size_t at; (at = text.find(kTab, pos)) != std::string_view::npos;
         pos = at + kTab.size()) {
        out.append(text.substr(pos, at - pos));
        out.push_back('\t');
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace tavlets::engine
