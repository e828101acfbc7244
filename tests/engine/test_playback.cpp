/*
 * Tests TPlayback against a fake platform by recording what it does. Each test sets up settings_
 * and the fake keyboard, clock, clipboard, hook and window, then builds a playback with Make. It
 * plays text by keyboard or by clipboard and compares the fake log of key downs and ups, sleeps,
 * delays and clipboard events with expected lines. The helper With adds the lines that surround
 * keyboard playback: a leading "sleep 0" and the closing press and release of key 136.
 */
#include "EngineFixture.h"
#include "engine/TPlayback.h"

#include "platform/fake/FakePlatform.h"
#include "platform/fake/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tavlets;
using namespace tavlets::engine;
using Lines = std::vector<std::string>;
namespace vk = tavlets::platform::vk;

namespace {

// The fixture owns the fake platform, the scripted prompt and the settings that each TPlayback is
// built from, so a test can change them between plays.
class Playback : public ::testing::Test {
protected:
    // Replaces any earlier playback, so a reference returned by a previous call dangles after the
    // next one. The optional expander is moved in, and an empty one is the default.
    TPlayback& Make(TPlayback::FieldExpander expand = {}) {
        playback_ =
            std::make_unique<TPlayback>(fake_.keys, fake_.clock, fake_.clipboard, fake_.hook,
                                        prompt_, settings_, std::move(expand), &fake_.window);
        return *playback_;
    }
    // The key events and waits of playing text by keyboard with delay d.
    Lines Play(const std::string& text, std::uint32_t d = 0) {
        // Plays by keyboard with delay d but does not clear the log, so loops must clear it before
        // each call.
        Make().DoTextType(text, false, false, d);
        return fake_.log.Lines();
    }

    fake::FakePlatform fake_;
    fake::ScriptedPrompt prompt_;
    TPlaybackSettings settings_;
    std::unique_ptr<TPlayback> playback_;
};

// Every playback in these tests ends with this press and release of key 136, even after an abort,
// a failed wait command or a clipboard error.
const Lines kEnd = {"down 136", "up 136"};

// tail replaces the closing pair when the end key itself gets delays, as in
// DelaysFollowTheTextMethod.
Lines With(Lines keys, const Lines& tail = kEnd) {
    keys.insert(keys.begin(), "sleep 0"); // the time slice given up before typing
    keys.insert(keys.end(), tail.begin(), tail.end());
    return keys;
}

} // namespace

TEST_F(Playback, KeyCommandsBecomeKeyEvents) {
    struct Case {
        std::string text;
        Lines events;
    };
    // Modifier commands wrap only the next key: in "<ALT><TAB>x" the x is typed after Alt is
    // released. <ALT:65> becomes Alt held over keypad 0,0,6,5, and <ALTKEYP:+20AC> becomes keypad
    // + and then 2,0,A,C. The line break "\r\n" gives a single Enter, and lowercase "<tab>" is not
    // a command, so its brackets are typed with Shift.
    const std::vector<Case> cases = {
        {"<CONTROL>v", With({"down 17", "down 86", "up 86", "up 17"})},
        {"<SHIFT><HOME>", With({"down 16", "down 36", "up 36", "up 16"})},
        {"<ALT><TAB>x", With({"down 18", "down 9", "up 9", "up 18", "down 88", "up 88"})},
        {"<LEFTWIN>r", With({"down 91", "up 91", "down 82", "up 82"})},
        {"<ALT:65>", With({"down 18", "down 96", "up 96", "down 96", "up 96", "down 102", "up 102",
                           "down 101", "up 101", "up 18"})},
        {"<ALTKEYP:+20AC>", With({"down 18", "down 107", "up 107", "down 98", "up 98", "down 96",
                                  "up 96", "down 65", "up 65", "down 67", "up 67", "up 18"})},
        {"\xE9", // é: Alt+0233 on the keypad
         With({"down 18", "down 96", "up 96", "down 98", "up 98", "down 99", "up 99", "down 99",
               "up 99", "up 18"})},
        {"<IMSD:250>", With({"delay 250000"})},
        {"x\r\ny", With({"down 88", "up 88", "down 13", "up 13", "down 89", "up 89"})},
        {"A!",
         With({"down 16", "down 65", "up 65", "up 16", "down 16", "down 49", "up 49", "up 16"})},
        {"<tab>", With({"down 16", "down 188", "up 188", "up 16", "down 84", "up 84", "down 65",
                        "up 65", "down 66", "up 66", "down 16", "down 190", "up 190", "up 16"})},
    };
    for (const Case& c : cases) {
        // Play appends to the log, so each case starts from an empty one.
        fake_.log.Clear();
        EXPECT_EQ(Play(c.text), c.events) << c.text;
    }
}

// With Caps Lock on and CapsOff set, the lowercase a is sent with Shift and B without it. With
// CapsOff clear, neither letter gets Shift.
TEST_F(Playback, CapsLockAndCapsOff) {
    fake_.keys.SetCapsLock(true);
    settings_.CapsOff = true;
    EXPECT_EQ(Play("aB"), With({"down 16", "down 65", "up 65", "up 16", "down 66", "up 66"}));

    fake_.log.Clear();
    settings_.CapsOff = false;
    EXPECT_EQ(Play("aB"), With({"down 65", "up 65", "down 66", "up 66"}));
}

// The Shift the user holds is released ("up 16") only after the first key, so the a goes out while
// it is still down.
TEST_F(Playback, AModifierTheUserStillHoldsIsReleasedAfterTheFirstKey) {
    fake_.keys.HoldKey(vk::Shift);
    EXPECT_EQ(Play("ab"), With({"down 65", "up 65", "up 16", "down 66", "up 66"}));
}

TEST_F(Playback, CharacterTheLayoutLacksIsTypedByItsAltCode) {
    // With q missing from the layout, its code 113 is typed as Alt with keypad 0,1,1,3.
    fake_.keys.MapChar('q', std::nullopt);
    EXPECT_EQ(Play("q"), With({"down 18", "down 96", "up 96", "down 97", "up 97", "down 97",
                               "up 97", "down 99", "up 99", "up 18"}));
}

TEST_F(Playback, DelaysFollowTheTextMethod) {
    settings_.TextDelay = 300;
    settings_.DelayAfterKeyUp = true;

    // Under method 0 the tavlet delay of 999 and the key-up delay are both ignored.
    settings_.TextMethod = 0; // no delay at all, not even after key up
    Make().ExecuteTavlet("a", false, false, 999);
    EXPECT_EQ(fake_.log.Lines(), With({"down 65", "up 65"}));

    fake_.log.Clear();
    // Method 1 uses TextDelay: 300 after every down and every up, the end key included. The
    // high-speed timer setting reaches the clock.
    settings_.TextMethod = 1;
    settings_.HighSpeedTimer = true;
    Make().ExecuteTavlet("a", false, false, 999);
    EXPECT_EQ(fake_.log.Lines(), With({"down 65", "delay 300", "up 65", "delay 300"},
                                      {"down 136", "delay 300", "up 136", "delay 300"}));
    EXPECT_TRUE(fake_.clock.LastHighSpeed());

    fake_.log.Clear();
    // Method 2 waits the tavlet's 50 after each down. Enter is still followed by a 1000 wait with
    // DelayAfterKeyUp off, and the end key gets only the down delay.
    settings_.TextMethod = 2; // the tavlet's own delay
    settings_.DelayAfterKeyUp = false;
    Make().ExecuteTavlet("\r", false, false, 50);
    EXPECT_EQ(fake_.log.Lines(), With({"down 13", "delay 50", "up 13", "delay 1000"},
                                      {"down 136", "delay 50", "up 136"}));
}

TEST_F(Playback, NavigationKeysWaitTheModifierDelay) {
    settings_.DelayAfterModifierKeys = true;
    settings_.ModifierKeysDelayTime = 700;
    // The 700 modifier delay comes after the modifier goes down and after the navigation key comes
    // up, and the a that follows gets none.
    EXPECT_EQ(Play("<CONTROL><END>a"), With({"down 17", "delay 700", "down 35", "up 35",
                                             "delay 700", "up 17", "down 65", "up 65"}));
}

TEST_F(Playback, BadWaitCommandEndsThePlaybackAfterTheEndKey) {
    TPlayback& playback = Make();
    // The bad wait throws out of DoTextType. The a before it and the end key are logged, but the b
    // is not.
    EXPECT_THROW(playback.DoTextType("a<IMSD:x>b", false, false, 0), std::runtime_error);
    EXPECT_EQ(fake_.log.Lines(), With({"down 65", "up 65"}));
}

TEST_F(Playback, KeyWaitGoesOnWhenTheKeyComesAndStopsWhenTheLimitPasses) {
    const std::string wait =
        "<WAIT FOR KEY PRESS Key=\"F5\" Hours=\"0\" Minutes=\"0\" Seconds=\"2\"/>";
    TPlayback& playback = Make();
    int pumps = 0;
    bool flagSeen = false;
    // The callback runs on each pump of the clock while the key wait lasts. The hook's WaitForKey
    // flag must be 1 at some pump and back to 0 afterwards. Key 65 at the tenth pump must not end
    // the wait, and key 116 at the twentieth must.
    fake_.clock.OnPump([&] {
        flagSeen = flagSeen || fake_.hook.Data().WaitForKey == 1;
        if (++pumps == 10) {
            playback.KeyForWait(65); // not the key asked for
        }
        if (pumps == 20) {
            playback.KeyForWait(116); // F5
        }
    });
    playback.DoTextType("a" + wait + "b", false, false, 0);
    EXPECT_TRUE(flagSeen);
    EXPECT_EQ(fake_.hook.Data().WaitForKey, 0);
    EXPECT_EQ(fake_.log.Keys(),
              (Lines{"down 65", "up 65", "down 66", "up 66", "down 136", "up 136"}));

    // Nobody presses F5: after two seconds the rest is not played.
    fake_.log.Clear();
    // With no callback nobody answers the wait. The same playback object then plays again and must
    // give up after the 2 s limit, within 100 ms of it.
    fake_.clock.OnPump({});
    const std::uint64_t start = fake_.clock.NowMicroseconds();
    playback.DoTextType("a" + wait + "b", false, false, 0);
    EXPECT_EQ(fake_.log.Keys(), (Lines{"down 65", "up 65", "down 136", "up 136"}));
    EXPECT_GE(fake_.clock.NowMicroseconds() - start, 2000000u);
    EXPECT_LT(fake_.clock.NowMicroseconds() - start, 2100000u);
}

TEST_F(Playback, AbortStopsAfterTheCurrentKey) {
    TPlayback& playback = Make();
    // Abort is called at the first pump, so only a and the end key go out, and Aborted reports it.
    fake_.clock.OnPump([&] { playback.Abort(); });
    playback.DoTextType("abc", false, false, 0);
    EXPECT_EQ(fake_.log.Keys(), (Lines{"down 65", "up 65", "down 136", "up 136"}));
    EXPECT_TRUE(playback.Aborted());
}

TEST_F(Playback, ClipboardPlaybackPastesWithTabsAndCommandsAsText) {
    // Execution 0 plays by clipboard. <TAB> becomes a tab character while <HOME> stays as text,
    // and one Ctrl+V pastes it. The hook's InUse flag is cleared afterwards, and the clock must
    // have passed the 30 ms ClipboardDelay.
    settings_.Execution = 0;
    settings_.ClipboardDelay = 30;
    fake_.hook.Data().InUse = 1;
    Make().ExecuteTavlet("a<TAB>b<HOME>", false, false, 0);
    EXPECT_EQ(fake_.clipboard.Text(), "a\tb<HOME>");
    EXPECT_EQ(fake_.log.Keys(),
              (Lines{"down 17", "down 86", "up 86", "up 17", "down 136", "up 136"}));
    EXPECT_EQ(fake_.hook.Data().InUse, 0);
    EXPECT_GE(fake_.clock.NowMicroseconds(), 30000u); // waited the clipboard delay
}

// Terminals take Ctrl+V for a character: the window's class chooses the
// keystroke, and where it pastes the primary selection the text goes there too.
TEST_F(Playback, PasteKeystrokeFollowsTheWindowClass) {
    const Lines ctrlV = {"down 17", "down 86", "up 86", "up 17"};
    const Lines shiftInsert = {"down 16", "down 45", "up 45", "up 16"};
    const Lines ctrlShiftV = {"down 17", "down 16", "down 86", "up 86", "up 16", "up 17"};
    struct Case {
        std::string windowClass;
        Lines keys;
        bool primary;
    };
    // An empty class gets Ctrl+V, as a plain editor does.
    const std::vector<Case> cases = {
        {"", ctrlV, false},
        {"Mousepad", ctrlV, false},
        {"XTerm", shiftInsert, true},
        {"UXTerm", shiftInsert, true},
        {"URxvt", shiftInsert, true},
        {"st-256color", shiftInsert, true},
        {"Emacs", shiftInsert, true},
        {"Gnome-terminal", ctrlShiftV, false},
        {"konsole", ctrlShiftV, false},
        {"Xfce4-terminal", ctrlShiftV, false},
        {"kitty", ctrlShiftV, false},
        {"Alacritty", ctrlShiftV, false},
        {"FancyTerm", shiftInsert, true}, // a terminal not listed
        {"Thunderbird", ctrlV, false},
    };
    settings_.Execution = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowClass);
        // Primary is reset for each case so that a selection left by an earlier case cannot
        // satisfy the check.
        fake_.clipboard.SetPrimary("");
        fake_.log.Clear();
        fake_.window.SetClass(c.windowClass);
        Make().ExecuteTavlet("Best regards", false, false, 0);
        Lines keys = c.keys;
        keys.insert(keys.end(), kEnd.begin(), kEnd.end());
        EXPECT_EQ(fake_.log.Keys(), keys);
        EXPECT_EQ(fake_.clipboard.Text(), "Best regards"); // stays on the clipboard
        EXPECT_EQ(fake_.clipboard.Primary(), c.primary ? "Best regards" : "");
    }
    // A rich text: the primary selection gets its plain form.
    fake_.window.SetClass("XTerm");
    // The second argument marks the text as rich, and the primary selection gets the text without
    // its RTF control words.
    Make().ExecuteTavlet("{\\rtf1\\ansi Plain \\b bold\\b0}", true, false, 0);
    EXPECT_EQ(fake_.clipboard.Primary(), "Plain bold");
}

// A key sent after the paste keystroke may reach the target before it has
// fetched the text: the playback waits for the fetch, within a bound.
TEST_F(Playback, PasteWaitsUntilTheTargetHasFetchedTheText) {
    settings_.Execution = 0;
    fake_.clipboard.TellFetches(true);
    // The target asks twice, for a second format after the first (as GTK
    // does when it cannot use the first answer).
    int pumpsAfterPaste = 0;
    // Pumps are counted only between the paste keystroke (one down of 86) and the end key. The
    // fake target fetches at the 3rd and 8th of them, so the playback must keep waiting past the
    // first fetch.
    fake_.clock.OnPump([&] {
        if (fake_.log.CountDown(86) == 1 && fake_.log.CountDown(136) == 0) {
            ++pumpsAfterPaste;
            if (pumpsAfterPaste == 3 || pumpsAfterPaste == 8) {
                fake_.clipboard.Fetch();
            }
        }
    });
    TPlayback& playback = Make();
    playback.ExecuteTavlet("text", false, false, 0);
    // The retyped space (key 32) must also come after the second fetch.
    playback.RetypeSuffix(' ', 0);
    const Lines lines = fake_.log.Lines();
    const auto first = std::find(lines.begin(), lines.end(), "clipboard (fetched)");
    ASSERT_NE(first, lines.end());
    const auto second = std::find(first + 1, lines.end(), "clipboard (fetched)");
    ASSERT_NE(second, lines.end());
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line);
    };
    EXPECT_LT(at("up 17"), first);
    EXPECT_LT(second, at("down 136"));
    EXPECT_LT(second, at("down 32"));
    EXPECT_EQ(fake_.hook.Data().InUse, 0);

    // A target that never fetches holds the playback up for the bound only.
    fake_.clock.OnPump({});
    fake_.log.Clear();
    const std::uint64_t start = fake_.clock.NowMicroseconds();
    Make().ExecuteTavlet("text", false, false, 0);
    const std::uint64_t waited = fake_.clock.NowMicroseconds() - start;
    EXPECT_GE(waited, TPlayback::PasteFetchLimitMs * 1000u);
    EXPECT_LT(waited, TPlayback::PasteFetchLimitMs * 1000u + 100000u);
    EXPECT_EQ(fake_.log.Keys().back(), "up 136");
}

TEST_F(Playback, RichTextAlwaysGoesThroughTheClipboard) {
    // Keyboard playback is chosen, but the rich flag forces the clipboard. The plain text gets the
    // tab and the literal <HOME>, the RTF keeps the bold run and loses <TAB>, and a single Ctrl+V
    // is sent.
    settings_.Execution = 1; // keyboard for all, but rich text cannot be typed
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A<TAB>\\b B<HOME>\\b0}";
    Make().ExecuteTavlet(rtf, true, false, 0);
    EXPECT_EQ(fake_.clipboard.Text(), "A\tB<HOME>");
    EXPECT_NE(fake_.clipboard.Rtf().find("\\b B<HOME>"), std::string::npos)
        << fake_.clipboard.Rtf();
    EXPECT_EQ(fake_.clipboard.Rtf().find("<TAB>"), std::string::npos);
    EXPECT_EQ(fake_.log.CountDown(86), 1);
}

TEST_F(Playback, ClipboardHeldByAnotherProgramGivesUpAfterSixAttempts) {
    settings_.Execution = 0;
    settings_.ClipboardDelay = 20;
    // A lock of -1 never releases. Six attempts give five sleeps of the 20 ms ClipboardDelay
    // between them, then one error prompt, then the end key.
    fake_.clipboard.LockFor(-1);
    Make().ExecuteTavlet("text", false, false, 0);
    EXPECT_EQ(fake_.clipboard.Attempts(), 6);
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets DoTextType Error");
    EXPECT_EQ(prompt_.Asked()[0].text,
              "Tavlets could not paste the text using the clipboard\r\n"
              "because another program currently has the clipboard locked.\r\n"
              "Please try again in a moment or close the program that is \r\n"
              "using the clipboard.");
    EXPECT_EQ(prompt_.Asked()[0].icon, PromptIcon::Error);
    EXPECT_EQ(fake_.log.Lines(), (Lines{"sleep 20", "sleep 20", "sleep 20", "sleep 20", "sleep 20",
                                        "down 136", "up 136"}));

    // Held for two attempts only: pasted on the third.
    fake_.log.Clear();
    // Locked for two attempts, the third succeeds and pastes once.
    fake_.clipboard.LockFor(2);
    Make().ExecuteTavlet("text", false, false, 0);
    EXPECT_EQ(fake_.clipboard.Text(), "text");
    EXPECT_EQ(fake_.log.CountDown(86), 1);
}

TEST_F(Playback, DateFieldsAreExpandedBeforePlaying) {
    // The expander receives the whole text and the rich flag. It turns "<D>" into "5", which is
    // typed as key 53.
    Make([](std::string_view text, bool rich) {
        EXPECT_FALSE(rich);
        return std::string(text) == "<D>" ? std::string("5") : std::string(text);
    }).DoTextType("<D>", false, false, 0);
    EXPECT_EQ(fake_.log.Keys(), (Lines{"down 53", "up 53", "down 136", "up 136"}));
}

TEST_F(Playback, DateTimeCommandsAreExpandedWithTheLocaleFormats) {
    const TDateTime fifthOfMarch = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0);
    // The expander uses default format settings and a clock fixed at 5 March 2024 14:07, so the
    // output is deterministic.
    TPlayback& playback =
        Make(TPlayback::DateTimeExpander(TFormatSettings{}, [=] { return fifthOfMarch; }));
    playback.DoTextType("<MM/DD/YYYY{NF000}>", false, false, 0);
    Lines typed; // "3/5/2024"
    for (int key : {51, 191, 53, 191, 50, 48, 50, 52, 136}) {
        typed.push_back("down " + std::to_string(key));
        typed.push_back("up " + std::to_string(key));
    }
    EXPECT_EQ(fake_.log.Keys(), typed);
}

TEST_F(Playback, RetypingTheSuffixKey) {
    TPlayback& playback = Make();
    // Suffix 1 retypes Enter with the 40 delay between down and up, with no leading sleep and no
    // end key. A '.' instead gets the sleep and the end key but no delay.
    playback.RetypeSuffix(1, 40);
    EXPECT_EQ(fake_.log.Lines(), (Lines{"down 13", "delay 40", "up 13"}));
    fake_.log.Clear();
    playback.RetypeSuffix('.', 40);
    EXPECT_EQ(fake_.log.Lines(), With({"down 190", "up 190"}));
}

TEST_F(Playback, LongWaitsAreNotCutShort) {
    const std::uint64_t start = fake_.clock.NowMicroseconds();
    // 4294968 ms is 4294968000 µs, just above 2^32 (4294967296), and the wait must be exact rather
    // than wrapped.
    Make().DoTextType("<IMSD:4294968>", false, false, 0);
    EXPECT_EQ(fake_.clock.NowMicroseconds() - start, 4294968000u);
}

TEST_F(Playback, TheCharactersOfAKeyboardRunAreAnnouncedFirst) {
    Play("a<TAB>\xE9"
         "b<CONTROL>c");
    ASSERT_EQ(fake_.keys.Prepared().size(), 1u);
    // Only characters typed by plain key presses are announced, so the c under Control counts but
    // <TAB> and the Alt-coded é do not.
    EXPECT_EQ(fake_.keys.Prepared()[0], "abc"); // no commands, no Alt-code characters
}

// The keys of a playback may be held back and sent together: all that was
// sent goes out before every wait, and the rest at the end. Without delays a
// whole run goes out at once.
TEST_F(Playback, KeysGoOutBeforeEveryWaitAndAtTheEnd) {
    // Run both without and with a delay. Keys held back must be sent before every wait and none
    // may remain at the end.
    for (std::uint32_t d : {0u, 300u}) {
        SCOPED_TRACE(d);
        fake_.log.Clear();
        Make().DoTextType("Ab<IMSD:5>c\r\nd<WAIT FOR KEY PRESS Key=\"F5\" Hours=\"0\" "
                          "Minutes=\"0\" Seconds=\"1\"/>e",
                          false, false, d);
        EXPECT_EQ(test::KeysHeldAcrossWaits(fake_.log), 0);
        EXPECT_EQ(fake_.keys.HeldBack(), 0);
    }
    fake_.log.Clear();
    Play("Kind regards, Ann X.");
    // The second flag of Lines includes "flush" entries. Text with no waits must be flushed
    // exactly once, as the last line.
    const Lines lines = fake_.log.Lines(false, true);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "flush"), 1);
    EXPECT_EQ(lines.back(), "flush");

    fake_.log.Clear();
    // Clipboard playback with a delay must also send everything before each wait.
    Make().DoTextType("<TAB>text", true, false, 300); // by clipboard
    EXPECT_EQ(test::KeysHeldAcrossWaits(fake_.log), 0);
}
