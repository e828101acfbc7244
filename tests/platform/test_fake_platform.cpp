/*
 * Exercises the fake platform that engine tests run against: a key sender with scriptable key
 * states, a clock, and a clipboard, all writing into one shared log in the order the calls happen.
 * The tests check that log's filtered views, how keys are polled when held, how characters map to
 * keys on a US layout and how one character can be overridden, a clipboard that refuses a set
 * number of attempts, and a hook the clock calls while it pumps messages.
 */
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::fake;
using platform::KeyScan;
namespace vk = platform::vk;

namespace {

TEST(FakePlatform, RecordsKeysDelaysAndClipboardInOneSequence) {
    FakePlatform p;
    p.keys.SendKey(vk::Back, false);
    p.clock.Delay(300, true);
    p.keys.SendKey(vk::Back, true);
    p.clock.ProcessMessages();
    p.clock.Sleep(0);
    EXPECT_TRUE(p.clipboard.SetText("abc"));

    // Lines() leaves out "pump" entries and Lines(true) keeps them, which puts the pump at index
    // 3, between "up 8" and "sleep 0". The fake clock advanced only through Delay, so it reads 300
    // us.
    EXPECT_EQ(p.log.Lines(), (std::vector<std::string>{"down 8", "delay 300", "up 8", "sleep 0",
                                                       "clipboard abc"}));
    EXPECT_EQ(p.log.Lines(true).at(3), "pump");
    EXPECT_EQ(p.log.Keys(), (std::vector<std::string>{"down 8", "up 8"}));
    EXPECT_EQ(p.clock.NowMicroseconds(), 300u);
}

TEST(FakePlatform, KeyStatesFollowInjectedEventsAndTheScript) {
    FakePlatform p;
    EXPECT_FALSE(p.keys.IsKeyDown(vk::Shift));
    p.keys.SendKey(vk::Shift, false);
    EXPECT_TRUE(p.keys.IsKeyDown(vk::Shift));
    EXPECT_TRUE(p.keys.IsKeyDownLogical(vk::Shift));
    p.keys.SendKey(vk::Shift, true);
    EXPECT_FALSE(p.keys.IsKeyDownLogical(vk::Shift));

    // HoldKeyForPolls(Control, 2) reports the key down for two IsKeyDown polls and up on the
    // third. IsKeyDownLogical does not use up a poll.
    p.keys.HoldKeyForPolls(vk::Control, 2);
    EXPECT_TRUE(p.keys.IsKeyDownLogical(vk::Control)); // not a poll
    EXPECT_TRUE(p.keys.IsKeyDown(vk::Control));
    EXPECT_TRUE(p.keys.IsKeyDown(vk::Control));
    EXPECT_FALSE(p.keys.IsKeyDown(vk::Control));

    p.keys.HoldKey(vk::Menu);
    EXPECT_TRUE(p.keys.IsKeyDown(vk::Menu));
    p.keys.ReleaseKey(vk::Menu);
    EXPECT_FALSE(p.keys.IsKeyDown(vk::Menu));
}

TEST(FakePlatform, UsLayoutAndOverrides) {
    FakePlatform p;
    struct Case {
        char c;
        std::optional<KeyScan> scan;
    } cases[] = {
        {'a', KeyScan{65}},
        {'Z', KeyScan{90, true}},
        {'7', KeyScan{55}},
        {'!', KeyScan{49, true}},
        {')', KeyScan{48, true}},
        {'.', KeyScan{vk::OemPeriod}},
        {'"', KeyScan{vk::Oem7, true}},
        {' ', KeyScan{vk::Space}},
        {'\xE9', std::nullopt},
    };
    // A character maps to a key plus a shift flag, as '!' maps to key 49 with shift. The byte
    // '\xE9' has no key on this layout, so it yields nullopt.
    for (const Case& c : cases) {
        EXPECT_EQ(p.keys.ScanChar(c.c), c.scan) << c.c;
    }
    // MapChar can give an unmapped character a key, and mapping a character to nullopt takes away
    // its key.
    p.keys.MapChar('\xE9', KeyScan{50, false, true, true});
    EXPECT_EQ(p.keys.ScanChar('\xE9'), (KeyScan{50, false, true, true}));
    p.keys.MapChar('a', std::nullopt);
    EXPECT_EQ(p.keys.ScanChar('a'), std::nullopt);
}

TEST(FakePlatform, ClipboardLockedForSomeAttempts) {
    FakePlatform p;
    // LockFor(2) makes the next two sets fail, whichever setter is called. Attempts() counts the
    // failures too, giving 3. Only the successful set is logged, with the "rtf:" prefix, and
    // Text() returns its plain part.
    p.clipboard.LockFor(2);
    EXPECT_FALSE(p.clipboard.SetText("x"));
    EXPECT_FALSE(p.clipboard.SetRichText("{\\rtf1 x}", "x"));
    EXPECT_TRUE(p.clipboard.SetRichText("{\\rtf1 x}", "x"));
    EXPECT_EQ(p.clipboard.Attempts(), 3);
    EXPECT_EQ(p.clipboard.Text(), "x");
    EXPECT_EQ(p.log.Lines(), (std::vector<std::string>{"clipboard rtf:{\\rtf1 x}"}));
}

TEST(FakePlatform, PumpRunsTheTestsActionInsideDelays) {
    FakePlatform p;
    int pumps = 0;
    p.clock.OnPump([&] { ++pumps; });
    // The 5000 us tick-timed delay pumps once and ProcessMessages pumps a second time, which gives
    // 2. The tick count then reads 5 ms.
    p.clock.Delay(5000, false);
    p.clock.ProcessMessages();
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(p.clock.TickCount(), 5u);
}

} // namespace
