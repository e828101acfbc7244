// Activation rules and matching, through the keystroke intake as the hook
// feeds it, on the scripted platform.

#include "EngineFixture.h"

#include "common/CallTrail.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlets;
using namespace tavlets::test;
using engine::TEngineSettings;

namespace {

// Which activation mode a case uses; Suffix turns UseSuffix on.
enum Mode { Prefix, Suffix };

// One activation case: a label, mode, solitary flag, table rows, typed text, the replacement
// expected to play, the backspaces expected, and an optional settings change made before the rig
// opens.
struct Activation {
    const char* what;
    Mode mode;
    bool solitary;
    std::vector<TMemRec> rows;
    std::string typed;
    std::string played; // "<none>": nothing fires
    int backspaces;
    std::function<void(TEngineSettings&)> tweak = {};
};

void PrintTo(const Activation& a, std::ostream* os) {
    *os << a.what;
}

class ActivationRules : public ::testing::TestWithParam<Activation> {};

// Applies the mode and the tweak before the rows are added and the rig opens. It then checks what
// played, the backspaces sent, and that the whole text caused at most one playback.
TEST_P(ActivationRules, FiresAndErases) {
    const Activation& a = GetParam();
    EngineRig rig;
    rig.settings.UseSuffix = a.mode == Suffix;
    rig.settings.SolitaryUsage = a.solitary;
    if (a.tweak) {
        a.tweak(rig.settings);
    }
    for (const TMemRec& rec : a.rows) {
        rig.Add(rec);
    }
    rig.Open();
    rig.Type(a.typed);
    EXPECT_EQ(rig.Played(), a.played);
    EXPECT_EQ(rig.Backspaces(), a.backspaces);
    EXPECT_LE(rig.host.played.size(), 1u);
}

// Shared rows: sig as a plain name, and recieve with form 2, whose text turns receive into
// received.
const TMemRec sig = Tavlet("sig", "signature");
const TMemRec recieve = WithForm(Tavlet("recieve", "I receive it"), "receive", 2, "received");

// Backspaces erase what was typed. In prefix mode that is the two-character prefix plus the name,
// so x//sig gives 5, or just the name with an empty prefix. In suffix mode it is the name plus the
// suffix key, so a name and a space give 4. A Replace Word form erases the whole typed form, so
// recieved and a space give 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationRules,
    ::testing::Values(
        Activation{"prefix // fires on the last letter, erasing prefix and name",
                   Prefix,
                   false,
                   {sig},
                   "x//sig",
                   "signature",
                   5},
        Activation{"prefix never typed", Prefix, false, {sig}, "x/sig sig", "<none>", 0},
        Activation{"prefix mode, empty prefix, inside a word",
                   Prefix,
                   false,
                   {sig},
                   "design",
                   "signature",
                   3,
                   [](TEngineSettings& s) { s.Prefix = ""; }},
        Activation{"prefix cut to two characters",
                   Prefix,
                   false,
                   {sig},
                   "//sig",
                   "signature",
                   5,
                   [](TEngineSettings& s) { s.Prefix = "//x"; }},
        Activation{"prefix mode, solitary, empty prefix, alone",
                   Prefix,
                   true,
                   {sig},
                   "a sig",
                   "signature",
                   3,
                   [](TEngineSettings& s) { s.Prefix = ""; }},
        Activation{"prefix mode, solitary, empty prefix, inside a word",
                   Prefix,
                   true,
                   {sig},
                   "xsig",
                   "<none>",
                   0,
                   [](TEngineSettings& s) { s.Prefix = ""; }},
        Activation{"suffix solitary: alone", Suffix, true, {sig}, "sig ", "signature", 4},
        Activation{"suffix solitary: after a space", Suffix, true, {sig}, "a sig ", "signature", 4},
        Activation{"suffix solitary: glued to a word", Suffix, true, {sig}, "xsig ", "<none>", 0},
        Activation{
            "suffix non-solitary: glued to a word", Suffix, false, {sig}, "xsig ", "signature", 4},
        Activation{"suffix non-solitary: alone", Suffix, false, {sig}, "sig ", "signature", 4},
        Activation{
            "punctuation fires with Punctuation on", Suffix, true, {sig}, "sig.", "signature", 4},
        Activation{"punctuation does not fire with Punctuation off",
                   Suffix,
                   true,
                   {sig},
                   "sig.",
                   "<none>",
                   0,
                   [](TEngineSettings& s) { s.Punctuation = false; }},
        Activation{"Enter as the suffix key", Suffix, true, {sig}, "sig\r", "signature", 4},
        Activation{"Enter after a space", Suffix, true, {sig}, "ok sig\r", "signature", 4},
        Activation{"letters only: no suffix key yet", Suffix, true, {sig}, "sig", "<none>", 0},
        Activation{
            "backspace takes a character back", Suffix, true, {sig}, "sigx\b ", "signature", 4},
        Activation{
            "an invalid character clears the buffer", Suffix, false, {sig}, "si(g ", "<none>", 0},
        Activation{"a control character clears the buffer",
                   Prefix,
                   false,
                   {sig},
                   "//si\x01g",
                   "<none>",
                   0},
        Activation{"disabled tavlet",
                   Suffix,
                   true,
                   {[] {
                       // A row built in place with Enabled cleared, which must not fire.
                       TMemRec r = Tavlet("sig", "signature");
                       r.Enabled = 0;
                       return r;
                   }()},
                   "sig ",
                   "<none>",
                   0},
        Activation{"first tavlet in table order wins",
                   Suffix,
                   true,
                   {Tavlet("sig", "first"), Tavlet("SIG", "second")},
                   "sig ",
                   "first",
                   4},
        Activation{"a form of an earlier row beats the name of a later one",
                   Suffix,
                   true,
                   {WithForm(Tavlet("si", "si text"), "si", 2, "sid"), Tavlet("sid", "other")},
                   "sid ",
                   "sid text",
                   4},
        Activation{"Replace Word form", Suffix, true, {recieve}, "recieved ", "I received it", 9},
        Activation{
            "Replace Word plain name", Suffix, true, {recieve}, "recieve ", "I receive it", 8},
        Activation{"Replace Word glued to a word, not solitary",
                   Suffix,
                   false,
                   {recieve},
                   "xrecieved ",
                   "I received it",
                   9},
        Activation{"custom suffix letter",
                   Suffix,
                   true,
                   {[] {
                       // Form 11 with CustomSuffix q: typing goq picks this form, and its text
                       // went replaces the base word go in the replacement.
                       TMemRec r = WithForm(Tavlet("go", "go on"), "go", 11, "went");
                       r.CustomSuffix = 'q';
                       return r;
                   }()},
                   "goq ",
                   "went on",
                   4},
        Activation{"j instead of i with Use J Suffix",
                   Suffix,
                   true,
                   {WithForm(Tavlet("wr", "write"), "write", 5, "writing")},
                   "wrj ",
                   "writing",
                   4,
                   [](TEngineSettings& s) { s.UseJSuffix = true; }},
        Activation{"i is no form with Use J Suffix",
                   Suffix,
                   true,
                   {WithForm(Tavlet("wr", "write"), "write", 5, "writing")},
                   "wri ",
                   "<none>",
                   0,
                   [](TEngineSettings& s) { s.UseJSuffix = true; }},
        Activation{"forms only in suffix mode",
                   Prefix,
                   false,
                   {WithForm(Tavlet("sig", "signature"), "signature", 2, "signed")},
                   "//sigd",
                   "signature",
                   5},
        Activation{"global No Remove keeps the typed text",
                   Suffix,
                   true,
                   {sig},
                   "sig ",
                   "signature",
                   0,
                   [](TEngineSettings& s) { s.Playback.NoRemove = true; }},
        Activation{"the tavlet's own No Remove",
                   Suffix,
                   true,
                   {[] {
                       // WithCase gives the row its own settings, so its own NoRemove takes effect
                       // and nothing is erased.
                       TMemRec r = WithCase(Tavlet("sig", "signature"), 3);
                       r.NoRemove = 1;
                       return r;
                   }()},
                   "sig ",
                   "signature",
                   0},
        Activation{"global No Remove also for a tavlet with its own settings",
                   Suffix,
                   true,
                   {WithCase(Tavlet("sig", "signature"), 3)},
                   "sig ",
                   "signature",
                   0,
                   [](TEngineSettings& s) { s.Playback.NoRemove = true; }},
        Activation{"a tavlet using the global settings ignores its own No Remove",
                   Suffix,
                   true,
                   {[] {
                       // Without WithCase the row follows the global settings, so its NoRemove is
                       // ignored and 4 backspaces are sent.
                       TMemRec r = Tavlet("sig", "signature");
                       r.NoRemove = 1;
                       return r;
                   }()},
                   "sig ",
                   "signature",
                   4}));

// One case rule, run twice: once as the global setting, and once as the row's own with the global
// setting made different.
struct CaseRule {
    const char* what;
    int caseMode; // the global "Case Sensitive" (the rows use the global settings)
    bool noLowercase;
    std::string replacement;
    std::string typed;
    std::string played;
};

void PrintTo(const CaseRule& c, std::ostream* os) {
    *os << c.what;
}

class CaseRules : public ::testing::TestWithParam<CaseRule> {};

TEST_P(CaseRules, GlobalSettings) {
    const CaseRule& c = GetParam();
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.SolitaryUsage = true;
    rig.settings.CaseSensitive = c.caseMode;
    rig.settings.NoLowercase = c.noLowercase;
    rig.Add(Tavlet("sig", c.replacement));
    rig.Open();
    rig.Type(c.typed);
    EXPECT_EQ(rig.Played(), c.played);
}

TEST_P(CaseRules, TheTavletsOwnSettingsOverrideTheGlobalOnes) {
    const CaseRule& c = GetParam();
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.SolitaryUsage = true;
    // For modes 1 and 7 the global becomes exact case 2, which would refuse Sig, so a pass shows
    // that the row's own rule won.
    rig.settings.CaseSensitive = c.caseMode == 2 ? 3 : 2; // the opposite of the tavlet's
    rig.settings.NoLowercase = !c.noLowercase;
    rig.Add(WithCase(Tavlet("sig", c.replacement), c.caseMode, c.noLowercase));
    rig.Open();
    rig.Type(c.typed);
    EXPECT_EQ(rig.Played(), c.played);
}

// Mode 2 wants exact case. Mode 1 matches any case and gives the replacement's first letter the
// case of the typed first letter; with NoLowercase a capital is raised but never lowered. Mode 3
// matches any case and leaves the text alone, and an unknown value such as 7 behaves like 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseRules,
    ::testing::Values(
        CaseRule{"exact case refuses", 2, false, "signature", "Sig ", "<none>"},
        CaseRule{"exact case fires", 2, false, "signature", "sig ", "signature"},
        CaseRule{"ignore case fires, text unchanged", 3, false, "signature", "SIG ", "signature"},
        CaseRule{"first letter raised", 1, false, "signature", "Sig ", "Signature"},
        CaseRule{"first letter lowered", 1, false, "Signature", "sig ", "signature"},
        CaseRule{"No Lowercase keeps the capital", 1, true, "Signature", "sig ", "Signature"},
        CaseRule{"No Lowercase still raises", 1, true, "signature", "Sig ", "Signature"},
        CaseRule{"first letter after a space", 1, false, "signature", "a Sig ", "Signature"},
        CaseRule{"out-of-range rule counts as ignore case", 7, false, "signature", "SiG ",
                 "signature"}));

// In prefix mode the first letter typed after // decides the case, and the intake records the
// change in CaseAdjust and CaseUpper.
TEST(CaseRulesPrefix, FirstLetterComesAfterThePrefix) {
    EngineRig rig;
    rig.settings.CaseSensitive = 1;
    rig.Add(Tavlet("sig", "signature"));
    rig.Open();
    rig.Type("//Sig");
    EXPECT_EQ(rig.Played(), "Signature");
    EXPECT_TRUE(rig.intake.CaseAdjust);
    EXPECT_TRUE(rig.intake.CaseUpper);
}

TEST(CaseRulesSuffixForm, FirstLetterOfTheSubstitutedText) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.SolitaryUsage = true;
    rig.settings.CaseSensitive = 1;
    rig.Add(recieve);
    rig.Open();
    rig.Type("Recieved ");
    EXPECT_EQ(rig.Played(), "I received it"); // already upper case
    rig.host.played.clear();
    rig.files[0].ItemPtr(0)->SetReplacement("receive it");
    rig.Type("Recieved ");
    EXPECT_EQ(rig.Played(), "Received it");
}

// The first letter of a rich text is its first visible character.
TEST(CaseRulesRich, FirstVisibleLetterTakesTheTypedCase) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.CaseSensitive = 1;
    // Control words and the font table are skipped, so the s of signature is the letter raised;
    // the RTF around it is kept, and CurRich marks the play as rich.
    TMemRec rec = Tavlet("sig", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\b signature\b0\par})");
    rec.RichText = 1;
    rig.Add(rec);
    rig.Open();
    rig.Type("Sig ");
    EXPECT_EQ(rig.Played(), R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\b Signature\b0\par})");
    EXPECT_TRUE(rig.host.played.back().CurRich);
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\b signature\b0\par})");
}

TEST(CaseRulesRich, NoLowercaseLooksAtTheVisibleText) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.CaseSensitive = 1;
    rig.settings.NoLowercase = true;
    // NoLowercase looks at the visible S rather than the RTF's leading characters and keeps it;
    // with NoLowercase off, the lower-case typed name lowers it.
    TMemRec rec = Tavlet("sig", R"({\rtf1\ansi Signature\par})");
    rec.RichText = 1;
    rig.Add(rec);
    rig.Open();
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), R"({\rtf1\ansi Signature\par})");
    rig.settings.NoLowercase = false;
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), R"({\rtf1\ansi signature\par})");
}

// The erase step, event by event.
TEST(EraseStep, BackspacesWithTheirDelays) {
    // With HighSpeedTimer on, each of the three backspaces (for a, b and the space) is a key down,
    // TextDelay, a key up and a message pump, then the between-backspace delay. The before delay
    // opens the sequence, and the after delay and a zero sleep close it.
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.Playback.BeforeBackspaceDelay = 100;
    rig.settings.Playback.TextDelay = 20;
    rig.settings.Playback.BetweenBackspaceDelay = 30;
    rig.settings.Playback.AfterBackspaceDelay = 400;
    rig.settings.Playback.HighSpeedTimer = true;
    rig.Add(Tavlet("ab", "x"));
    rig.Open();
    rig.Type("ab ");
    EXPECT_EQ(
        rig.p.log.Lines(true),
        (std::vector<std::string>{"delay 100", "down 8", "delay 20", "up 8", "pump", "delay 30",
                                  "down 8", "delay 20", "up 8", "pump", "delay 30", "down 8",
                                  "delay 20", "up 8", "pump", "delay 30", "delay 400", "sleep 0"}));
    EXPECT_TRUE(rig.p.clock.LastHighSpeed());
    // Each backspace reached the window before the wait after it.
    EXPECT_EQ(KeysHeldAcrossWaits(rig.p.log), 0);
}

// With BetweenBackspaceDelay 0, TextDelay 300 is used between backspaces as well; with zero before
// and after delays those waits are left out.
TEST(EraseStep, TextDelayStandsInForAZeroBetweenDelay) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.Playback.BeforeBackspaceDelay = 0;
    rig.settings.Playback.TextDelay = 300;
    rig.settings.Playback.BetweenBackspaceDelay = 0;
    rig.settings.Playback.AfterBackspaceDelay = 0;
    rig.settings.Playback.HighSpeedTimer = false;
    rig.Add(Tavlet("a", "x"));
    rig.Open();
    rig.Type("a ");
    EXPECT_EQ(rig.p.log.Lines(),
              (std::vector<std::string>{"down 8", "delay 300", "up 8", "delay 300", "down 8",
                                        "delay 300", "up 8", "delay 300", "sleep 0"}));
    EXPECT_FALSE(rig.p.clock.LastHighSpeed());
}

// NoRemove sends no backspaces and skips the before delay, but the after delay still runs.
TEST(EraseStep, NoRemoveStillWaitsAfterBackspaceDelay) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.Playback.NoRemove = true;
    rig.settings.Playback.BeforeBackspaceDelay = 100;
    rig.settings.Playback.TextDelay = 200;
    rig.settings.Playback.AfterBackspaceDelay = 300;
    rig.Add(Tavlet("a", "x"));
    rig.Open();
    rig.Type("a ");
    EXPECT_EQ(rig.p.log.Lines(), (std::vector<std::string>{"delay 300", "sleep 0"}));
}

// A KeySender that watches the shared record while the engine polls the modifiers.
class WatchingKeys : public fake::FakeKeySender {
public:
    // A fake key sender that records whether the hook's ProcessKey flag was clear at every
    // modifier poll.
    WatchingKeys(fake::EventLog& log, platform::TSharedHookData& hook)
        : FakeKeySender(log), hook_(hook) {}
    bool IsKeyDown(platform::VirtualKey key) override {
        // The &= keeps the flag false once any poll has seen ProcessKey set.
        processKeyDuringPolls &= hook_.ProcessKey == 0;
        return FakeKeySender::IsKeyDown(key);
    }
    bool processKeyDuringPolls = true;

private:
    platform::TSharedHookData& hook_;
};

// The intake here is built on the watching sender instead of the rig's own; the rig still supplies
// the settings, finder, clock, clipboard, window, hook and host.
TEST(EraseStep, WaitsForModifiersToBeReleasedFirst) {
    EngineRig rig;
    WatchingKeys keys(rig.p.log, rig.p.hook.Data());
    engine::TEngineServices services{keys, rig.p.clock, rig.p.clipboard, rig.p.window, rig.p.hook};
    engine::TKeyIntake intake(rig.settings, rig.finder, services, rig.host);
    rig.settings.UseSuffix = true;
    rig.Add(Tavlet("a", "x"));
    rig.Open();
    // Control stays down for 3 polls and the right Windows key for 5, so polling must go on until
    // both are up before anything is erased.
    keys.HoldKeyForPolls(platform::vk::Control, 3);
    keys.HoldKeyForPolls(platform::vk::RWin, 5);
    intake.IncomingTVKey('a');
    intake.IncomingTVKey(' ');
    EXPECT_EQ(keys.Polls(), 6 * 5); // five keys each round, the last round all up
    // ProcessKey stayed clear through all the polling and was set to 1 afterwards, and the two
    // backspaces for a and the space came only then.
    EXPECT_TRUE(keys.processKeyDuringPolls);
    EXPECT_EQ(rig.p.hook.Data().ProcessKey, 1);
    EXPECT_EQ(rig.p.log.CountDown(platform::vk::Back), 2);
}

// With InUse or Suspended set in the shared hook record, the intake drops characters without
// buffering them or firing.
TEST(Intake, IgnoresCharactersWhileInUseOrSuspended) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(sig);
    rig.Open();
    rig.p.hook.Data().InUse = 1;
    rig.Type("sig ");
    rig.p.hook.Data().InUse = 0;
    rig.p.hook.Data().Suspended = 1;
    rig.Type("sig ");
    EXPECT_EQ(rig.intake.TypedBuffer, "");
    EXPECT_TRUE(rig.host.played.empty());
    rig.p.hook.Data().Suspended = 0;
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), "signature");
}

// A key sent with the reset flag, and the Escape character 27, each empty the buffer.
TEST(Intake, ResetClearsTheBufferAndInUse) {
    EngineRig rig;
    rig.Type("abc");
    rig.p.hook.Data().InUse = 0;
    rig.intake.IncomingTVKey('x', true);
    EXPECT_EQ(rig.intake.TypedBuffer, "");
    rig.Type("ab");
    rig.intake.IncomingTVKey(27);
    EXPECT_EQ(rig.intake.TypedBuffer, "");
}

// Each character clears the hook's LastDead unless DeadKeyPatch1 is set.
TEST(Intake, DeadKeyStateClearedUnlessPatched) {
    EngineRig rig;
    rig.p.hook.Data().LastDead = 5;
    rig.Type("a");
    EXPECT_EQ(rig.p.hook.Data().LastDead, 0);
    rig.settings.DeadKeyPatch1 = true;
    rig.p.hook.Data().LastDead = 5;
    rig.Type("a");
    EXPECT_EQ(rig.p.hook.Data().LastDead, 5);
}

// Enter with no match empties the buffer, and LastTrigger records it as 1 rather than its
// character code.
TEST(Intake, EnterIsNeverBufferedAndClearsWithoutAMatch) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(sig);
    rig.Open();
    rig.Type("abc\r");
    EXPECT_EQ(rig.intake.TypedBuffer, "");
    EXPECT_EQ(rig.intake.LastTrigger, 1);
}

// With SolitaryUsage off, a comma becomes the trigger and stays in the buffer, and a space is
// recorded as 32.
TEST(Intake, TriggersAndPunctuationAreRecorded) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.SolitaryUsage = false;
    rig.Open();
    rig.Type("ab,");
    EXPECT_EQ(rig.intake.LastTrigger, ',');
    EXPECT_EQ(rig.intake.TypedBuffer, "ab,");
    rig.Type(" ");
    EXPECT_EQ(rig.intake.LastTrigger, 32);
    // ':' is both punctuation and a separator: kept, and it fires.
    rig.Type(":");
    EXPECT_EQ(rig.intake.TypedBuffer, "ab, :");
    EXPECT_EQ(rig.intake.LastTrigger, ':');
}

// One buffer-limit case: the mode, the prefix, and the length the buffer is kept to.
struct Limit {
    const char* what;
    bool suffix;
    std::string prefix;
    std::size_t limit;
};

void PrintTo(const Limit& l, std::ostream* os) {
    *os << l.what;
}

class BufferLimits : public ::testing::TestWithParam<Limit> {};

// Types 50 letters and expects only the last limit characters to remain, the same number
// BufferLimit() reports.
TEST_P(BufferLimits, KeepsTheLastCharacters) {
    const Limit& l = GetParam();
    EngineRig rig;
    rig.settings.UseSuffix = l.suffix;
    rig.settings.Prefix = l.prefix;
    rig.Open();
    std::string typed;
    for (int i = 0; i < 50; ++i) {
        typed.push_back(char('a' + i % 26));
    }
    rig.Type(typed);
    EXPECT_EQ(rig.intake.TypedBuffer, typed.substr(typed.size() - l.limit));
    EXPECT_EQ(rig.intake.BufferLimit(), l.limit);
}

// In prefix mode the limit is 32 plus the prefix length, with the prefix cut to two characters;
// suffix mode gives 33 whatever the prefix.
INSTANTIATE_TEST_SUITE_P(Cases, BufferLimits,
                         ::testing::Values(Limit{"suffix mode", true, "//", 33},
                                           Limit{"prefix //", false, "//", 34},
                                           Limit{"prefix of one", false, ";", 33},
                                           Limit{"empty prefix", false, "", 32},
                                           Limit{"long prefix cut to two", false, "abc", 34}));

// After the playback, the suffix key is typed again with the row's KeyDelay: '.' as its code and
// Enter as 1. With Retype off, nothing further is retyped.
TEST(Retype, SuffixKeyTypedAgainWithTheTavletsDelay) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    TMemRec rec = sig;
    rec.KeyDelay = 77;
    rig.Add(rec);
    rig.Open();
    rig.Type("sig.");
    rig.Type("sig\r");
    EXPECT_EQ(rig.host.retyped, (std::vector<std::pair<int, std::uint32_t>>{{'.', 77u}, {1, 77u}}));
    rig.settings.Retype = false;
    rig.Type("sig ");
    EXPECT_EQ(rig.host.retyped.size(), 2u);
}

// The host's execute callback sees InUse set while the playback runs. Afterwards no run is marked
// and the buffer is empty.
TEST(Playback, RunsMarkedRunningWithInUseAndClearsTheBuffer) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(sig);
    rig.Open();
    std::uint8_t inUse = 0;
    rig.host.onExecute = [&] { inUse = rig.p.hook.Data().InUse; };
    rig.Type("sig ");
    EXPECT_EQ(inUse, 1);
    EXPECT_TRUE(rig.host.AllPlayedWhileRunning());
    EXPECT_FALSE(rig.host.RunningNow());
    EXPECT_EQ(rig.intake.TypedBuffer, "");
}

// A wait inside the playback processes the hook's messages. Characters typed
// into the playback (InUse set) count for nothing; those the hook reports
// after it saw the end key (InUse clear again) were typed after the playback:
// they stay in the buffer, and a tavlet they complete plays after this one.
TEST(Playback, KeysReportedAfterTheEndKeyDuringItsLastWaitAreKept) {
    // Default settings, so these rows fire in prefix mode after //.
    EngineRig rig;
    rig.Add(Tavlet("sig", "signature"));
    rig.Add(Tavlet("go", "G"));
    rig.Open();
    // depth and deepest detect a playback started from inside another one's execute callback.
    int depth = 0, deepest = 0;
    rig.host.onExecute = [&] {
        deepest = std::max(deepest, ++depth);
        if (rig.host.played.size() == 1) {
            rig.Type("//go"); // typed into the playback: InUse is set
            platform::StoreFlag(rig.p.hook.Data().InUse, 0); // the hook saw the end key
            rig.Type("x//g");
        }
        --depth;
    };
    rig.Type("//sig");
    ASSERT_EQ(rig.host.played.size(), 1u);
    // Only the characters reported after InUse was cleared remain, so o then completes //go.
    EXPECT_EQ(rig.intake.TypedBuffer, "x//g");
    rig.Type("o");
    ASSERT_EQ(rig.host.played.size(), 2u);
    EXPECT_EQ(rig.Played(), "G");

    // A tavlet completed in that time plays once the first one is over.
    rig.host.played.clear();
    rig.host.onExecute = [&] {
        deepest = std::max(deepest, ++depth);
        if (rig.host.played.size() == 1) {
            platform::StoreFlag(rig.p.hook.Data().InUse, 0);
            // A //go completed during sig's playback is not played inside it but right after, and
            // deepest stays 1.
            rig.Type("//go");
        }
        --depth;
    };
    rig.Type("//sig");
    ASSERT_EQ(rig.host.played.size(), 2u);
    EXPECT_EQ(rig.host.played[0].CurReplacement, "signature");
    EXPECT_EQ(rig.host.played[1].CurReplacement, "G");
    EXPECT_EQ(deepest, 1) << "a playback started inside another";
    EXPECT_EQ(rig.intake.TypedBuffer, "");
}

// In prefix mode a tavlet fires when the last letter of its name is typed. A
// name further back in the buffer, typed when it was no tavlet (its file was
// not open yet), does not fire on a later key: erasing the prefix and the
// name there would take away the characters typed after it.
TEST(Files, ANameTypedBeforeItsFileWasOpenedDoesNotFireLater) {
    // Each name length is tried, including names that also occur inside the earlier //zzz text.
    for (const char* name : {"zzz", "zz", "z"}) {
        SCOPED_TRACE(name);
        EngineRig rig;
        rig.Open(); // no tavlet yet
        rig.Type("//zzz ");
        rig.Add(Tavlet(name, "late"));
        rig.Add(Tavlet("sig", "signature"));
        rig.Open();
        // The next / must not make the late row fire on the old text; only //sig, completed
        // afterwards, fires and erases its 5 characters.
        rig.Type("/");
        EXPECT_TRUE(rig.host.played.empty()) << rig.Played();
        EXPECT_EQ(rig.Backspaces(), 0);
        rig.Type("/sig");
        EXPECT_EQ(rig.Played(), "signature");
        EXPECT_EQ(rig.Backspaces(), 5);
    }
}

// An exception thrown by the host's execute is caught in the intake. Nothing escapes, the running
// mark is cleared, and the suffix key is not retyped.
TEST(Playback, AnErrorGoesToTheCallTrailAndTheTrayIsReset) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(sig);
    rig.Open();
    rig.host.onExecute = [] { throw std::runtime_error("boom"); };
    TrailLeave("");
    EXPECT_NO_THROW(rig.Type("sig "));
    // The handler stays on the trail, as a routine that caught an error does.
    EXPECT_EQ(TrailGet(), "TMainWin.IncomingTVKey");
    EXPECT_FALSE(rig.host.RunningNow());
    EXPECT_TRUE(rig.host.retyped.empty());
    TrailLeave("");
}

// The row in file 1 is added first, but files are searched in order, so file 0's row plays.
TEST(Files, TheFirstOpenFileWins) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.files.resize(2);
    rig.Add(Tavlet("sig", "second file"), 1);
    rig.Add(Tavlet("sig", "first file"), 0);
    rig.Open();
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), "first file");
    EXPECT_EQ(rig.host.played.back().File, 0);
}

// A tavlet whose name shows up glued to the text ends the search of its file:
// later rows of that file are not tried, other files are.
TEST(Files, ARowThatStopsEndsOnlyItsOwnFile) {
    // Empty prefix with solitary use: in xsig the name sig is glued to x, which stops file 0
    // before its xsig row, while file 1's xsig still fires.
    EngineRig rig;
    rig.settings.Prefix = "";
    rig.settings.SolitaryUsage = true;
    rig.files.resize(2);
    rig.Add(Tavlet("sig", "signature"), 0);
    rig.Add(Tavlet("xsig", "not reached"), 0);
    rig.Add(Tavlet("xsig", "from the second file"), 1);
    rig.Open();
    rig.Type("xsig");
    EXPECT_EQ(rig.Played(), "from the second file");
}

// A stopped search also clears the buffer, whereas text where no row stops stays buffered.
TEST(Files, AStoppedSearchClearsTheBuffer) {
    EngineRig rig;
    rig.settings.Prefix = "";
    rig.settings.SolitaryUsage = true;
    rig.Add(Tavlet("sig", "signature"));
    rig.Open();
    rig.Type("xsig");
    EXPECT_TRUE(rig.host.played.empty());
    EXPECT_EQ(rig.intake.TypedBuffer, "");
    rig.Type("abc ");
    EXPECT_EQ(rig.intake.TypedBuffer, "abc "); // no row stopped
}

// A row renamed in place fires only after InvalidateAll; adding a row changes the row count, which
// the finder notices without that call.
TEST(Files, RowsEditedInPlaceFireAfterInvalidate) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(Tavlet("old", "x"));
    rig.Open();
    rig.Type("old ");
    ASSERT_EQ(rig.host.played.size(), 1u);
    rig.files[0].ItemPtr(0)->Name.Assign("new");
    rig.finder.InvalidateAll();
    rig.Type("new ");
    EXPECT_EQ(rig.host.played.size(), 2u);
    rig.files[0].AddRec(Tavlet("added", "y")); // a changed row count is noticed by itself
    rig.Type("added ");
    EXPECT_EQ(rig.Played(), "y");
}

} // namespace
