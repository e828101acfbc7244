/*
 * Tests ParseKeyCommands, which turns tavlet text into playback steps. Upper-case commands in
 * angle brackets become key presses, held modifiers, Windows keys, Alt keypad codes, waits and
 * key-press waits. Line breaks become Enter, and other characters become layout characters or
 * Alt-decimal characters. Show writes each step as one token, so a whole parse compares as a
 * single string. WaitKeyCode's name table and ReplaceTabCommands are checked as well.
 */
#include "engine/KeyCommandParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace tavlets::engine;

namespace {

// A readable form of the steps, one token each.
std::string Show(const std::vector<PlaybackStep>& steps) {
    // Each variant alternative is printed in a fixed token form, and anything not matched by the
    // earlier branches is printed as a failure with its message.
    std::ostringstream out;
    for (const PlaybackStep& step : steps) {
        // A space goes between tokens but not before the first one.
        if (!out.str().empty()) {
            out << ' ';
        }
        std::visit(
            [&](const auto& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, PressSpecialKey>) {
                    out << "key" << int(s.vk);
                } else if constexpr (std::is_same_v<S, HoldModifier>) {
                    out << "hold" << int(s.vk);
                } else if constexpr (std::is_same_v<S, PressWindowsKey>) {
                    out << "win" << int(s.vk);
                } else if constexpr (std::is_same_v<S, AltKeypadKeys>) {
                    out << "alt[" << s.keys << "]";
                } else if constexpr (std::is_same_v<S, WaitMilliseconds>) {
                    out << "wait" << s.ms;
                } else if constexpr (std::is_same_v<S, WaitForKeyPress>) {
                    out << "waitkey[" << s.keyName << "," << s.limitSeconds << "]";
                } else if constexpr (std::is_same_v<S, PressEnter>) {
                    out << "enter";
                } else if constexpr (std::is_same_v<S, AltDecimalChar>) {
                    out << "altchar" << int(s.c);
                } else if constexpr (std::is_same_v<S, LayoutChar>) {
                    out << s.c;
                } else {
                    out << "FAIL(" << s.message << ")";
                }
            },
            step);
    }
    return out.str();
}

} // namespace

TEST(KeyCommands, TextBecomesTheStepsOfAPlayback) {
    struct Case {
        std::string text;
        std::string steps;
    };
    // Commands match in upper case only, and unknown or unclosed ones are typed character by
    // character. A bad IMSD number becomes a failure that ends the parse, as the missing b shows.
    // Alt codes are zero-padded to four digits. CR, LF and CRLF each give one Enter. A byte above
    // 127 becomes an Alt-decimal character. WAIT FOR KEY PRESS takes its attributes in any case,
    // lowers the key name and sums hours, minutes and seconds, so 0:1:30 gives 90; with Any Key
    // and no time, the wait is left out.
    const Case cases[] = {
        {"ab", "a b"},
        {"<TAB>x", "key9 x"},
        {"<tab>", "< t a b >"}, // case-sensitive: typed as five characters
        {"<CONTROL>v", "hold17 v"},
        {"<SHIFT><HOME>", "hold16 key36"},
        {"<ALT><ESC>", "hold18 key27"},
        {"<LEFTWIN><RIGHTWIN>", "win91 win92"},
        {"<ARROW LEFT><ARROW RIGHT><ARROW UP><ARROW DOWN>", "key37 key39 key38 key40"},
        {"<BACKSPACE><INSERT><DELETE><END><PAGE UP><PAGE DOWN>",
         "key8 key45 key46 key35 key33 key34"},
        {"<ALT:65>", "alt[0065]"},
        {"<ALT:0233>", "alt[0233]"},
        {"<ALT:12345>", "alt[12345]"},
        {"<ALTKEYP:+20AC>", "alt[+20AC]"},
        {"<IMSD:250>", "wait250"},
        {"a<IMSD:1x>b", "a FAIL('1x' is not a valid integer value)"},
        {"<IMSD:>", "FAIL('' is not a valid integer value)"},
        {"<IMSD:5", "wait5"}, // the argument runs to the end of the text
        {"l1\r\nl2", "l 1 enter l 2"},
        {"a\n\nb\r\rc", "a enter enter b enter enter c"},
        {"caf\xE9", "c a f altchar233"},
        {"<NOPE>", "< N O P E >"},
        {"<TAB", "< T A B"},
        {"<WAIT FOR KEY PRESS Key=\"F5\" Hours=\"0\" Minutes=\"1\" Seconds=\"30\"/>x",
         "waitkey[f5,90] x"},
        {"<WAIT FOR KEY PRESS Key=\"Any Key\" Hours=\"0\" Minutes=\"0\" Seconds=\"0\"/>x", "x"},
        {"<WAIT FOR KEY PRESS seconds=\"7s\" key=\"ENTER\">y", "waitkey[enter,7] y"},
        {"<WAIT FOR KEY PRESS hours=\"2\"/>", "waitkey[,7200]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(ParseKeyCommands(c.text)), c.steps) << c.text;
    }
}

TEST(KeyCommands, WaitKeyNamesMapToVirtualKeys) {
    struct Case {
        const char* name;
        int vk;
    };
    // Names are given in lower case. Letters and digits give their character codes and any key
    // gives 0. Of the function keys only F2 to F12 are known; F1, F13, a zero-padded F02, other
    // names and empty text give -1.
    const Case cases[] = {
        {"any key", 0}, {"a", 65},    {"z", 90},     {"0", 48},     {"9", 57},
        {"f2", 113},    {"f12", 123}, {"esc", 27},   {"tab", 9},    {"enter", 13},
        {"ctrl", 17},   {"alt", 18},  {"shift", 16}, {"space", 32}, {"f1", -1},
        {"f13", -1},    {"f02", -1},  {"home", -1},  {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaitKeyCode(c.name), c.vk) << c.name;
    }
}

TEST(KeyCommands, ClipboardPlaybackTurnsOnlyTabCommandsIntoTabs) {
    // Only the upper-case <TAB> command becomes a tab character; other commands and the lower-case
    // form stay as text.
    EXPECT_EQ(ReplaceTabCommands("a<TAB>b<TAB><HOME><tab>"), "a\tb\t<HOME><tab>");
    EXPECT_EQ(ReplaceTabCommands(""), "");
}
