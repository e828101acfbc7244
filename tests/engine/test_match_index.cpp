// The name index against the plain scan: random tables, random typing, every
// activation mode; both must decide the same on every keystroke.

#include "EngineFixture.h"

#include "engine/TMatchIndex.h"

#include <gtest/gtest.h>

#include <random>

using namespace tavlets;
using namespace tavlets::test;

namespace {

// Candidates returns, in table order, the rows whose upper-cased name occurs anywhere in the text.
// An empty name counts as occurring in any text, even empty text. Names are matched whatever their
// case, so she and She both match USHERS.
TEST(MatchIndex, FindsEveryNameInTheTextInTableOrder) {
    TMemRecArray table;
    for (const char* name : {"he", "she", "his", "hers", "", "She", "x"}) {
        table.AddRec(Tavlet(name, "r"));
    }
    engine::TMatchIndex index;
    index.Build(table);
    std::vector<int> rows;
    index.Candidates("USHERS", rows);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3, 4, 5})); // he, she, hers, the empty name, She
    index.Candidates("", rows);
    EXPECT_EQ(rows, (std::vector<int>{4}));
    // Each call replaces the contents of rows; here his and x occur, along with the empty name.
    index.Candidates("AHISX", rows);
    EXPECT_EQ(rows, (std::vector<int>{2, 4, 6}));
}

// A filter keeps only occurrences placed where they could fire.
TEST(MatchIndex, OnlyOccurrencesThatCanMatterCount) {
    TMemRecArray table;
    for (const char* name : {"AB", "B", "ABC", "X"}) {
        table.AddRec(Tavlet(name, "r"));
    }
    engine::TMatchIndex index;
    index.Build(table);
    std::vector<int> rows;
    using engine::TOccurrenceFilter;
    // At the end, or one character before it.
    index.Candidates("XABC", rows, {TOccurrenceFilter::AtEnd});
    // In XABC, ABC ends the text and AB and B end one character before it, so rows 0, 1 and 2
    // qualify; the X at the start does not.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
    // Followed by the space, directly or after one more character.
    index.Candidates("X AB AX ", rows, {TOccurrenceFilter::BeforeChar, ' '});
    // In this text, X and AB are followed directly by a space, B by one character and then a
    // space, and ABC never occurs, giving rows 0, 1 and 3.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3}));
    index.Candidates("X AB AX ", rows);
    // Without a filter the same rows come back, since ABC does not occur at all.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3}));
    index.Candidates("ABXYZ", rows, {TOccurrenceFilter::BeforeChar, ' '});
    // The text has no space, so nothing passes the BeforeChar filter even though AB and B occur.
    EXPECT_EQ(rows, (std::vector<int>{}));
}

TEST(MatchIndex, UpperCasesNamesWithTheCodePage) {
    TMemRecArray table;
    table.AddRec(Tavlet("\xE9t\xE9", "r")); // été
    engine::TMatchIndex index;
    index.Build(table);
    std::vector<int> rows;
    // The name is lower case with bytes above 127 and is found in upper-case text, so the index
    // upper-cases those bytes by the code page and not only ASCII letters.
    index.Candidates("L'\xC9T\xC9", rows);
    EXPECT_EQ(rows, (std::vector<int>{0}));
}

// One activation setting to compare under: suffix or prefix mode, solitary use, punctuation as a
// trigger, and the prefix text.
struct Mode {
    const char* name;
    bool suffix;
    bool solitary;
    bool punctuation;
    const char* prefix;
};

void PrintTo(const Mode& m, std::ostream* os) {
    *os << m.name;
}

class IndexAgainstScan : public ::testing::TestWithParam<Mode> {};

// Returns minLen to maxLen characters, each drawn uniformly from alphabet; alphabet must not be
// empty, since n - 1 would wrap around.
std::string RandomText(std::mt19937& rng, const char* alphabet, int minLen, int maxLen) {
    const std::size_t n = std::strlen(alphabet);
    std::string s(std::size_t(std::uniform_int_distribution<int>(minLen, maxLen)(rng)), ' ');
    for (char& c : s) {
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)];
    }
    return s;
}

// Names are short and drawn from a small alphabet, so they overlap each other and the typed text;
// in about 3 percent of rows the name may also be empty. The other fields are spread over their
// ranges to mix the cases the matching rules handle. About half the rows get random suffix forms
// and a quarter get a window scope.
TMemRec RandomTavlet(std::mt19937& rng) {
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
    };
    // Few letters, short names: names run into each other and into the typed text.
    TMemRec rec =
        Tavlet(RandomText(rng, "abcAB/", chance(3) ? 0 : 1, 4), RandomText(rng, "xyzabXY", 0, 6));
    rec.Enabled = chance(85) ? 1 : 0;
    rec.UseGlobal = chance(50) ? 1 : 0;
    rec.CaseMode = std::uint16_t(std::uniform_int_distribution<int>(0, 4)(rng));
    rec.NoLower = chance(30) ? 1 : 0;
    rec.NoRemove = chance(10) ? 1 : 0;
    rec.KeyDelay = std::uint32_t(std::uniform_int_distribution<int>(0, 3)(rng));
    rec.UseClipboard = chance(50) ? 1 : 0;
    if (chance(50)) {
        rec.SuffixMask = std::uint16_t(std::uniform_int_distribution<int>(0, 0xFFF)(rng));
        rec.CustomSuffix =
            static_cast<std::uint8_t>("qbd."[std::uniform_int_distribution<int>(0, 3)(rng)]);
        rec.BaseWord.Assign(RandomText(rng, "xyab", 0, 2));
        for (auto& text : rec.SuffixText) {
            text.Assign(RandomText(rng, "PQ", 0, 3));
        }
    }
    if (chance(25)) {
        // With GlobalScope off, the row depends on its scope entries, of which there may be none.
        rec.GlobalScope = 0;
        for (int n = std::uniform_int_distribution<int>(0, 2)(rng); n > 0; --n) {
            TScopeRec entry;
            entry.Title.Assign(chance(50) ? "pad" : "Mail - Inbox");
            entry.Flags = std::uint32_t(std::uniform_int_distribution<int>(0, 7)(rng));
            rec.Scopes.push_back(entry);
        }
    }
    return rec;
}

// Collects everything a keystroke can change for the comparison: buffer, last trigger, form used,
// case flags, and counts of plays, retypes and hints. The last play and the last hint are added in
// full.
std::vector<std::string> Outcome(const EngineRig& rig) {
    std::vector<std::string> out{rig.intake.TypedBuffer,
                                 std::to_string(rig.intake.LastTrigger),
                                 std::to_string(rig.intake.SuffixFormUsed),
                                 std::to_string(rig.intake.CaseAdjust) +
                                     std::to_string(rig.intake.CaseUpper),
                                 std::to_string(rig.host.played.size()),
                                 std::to_string(rig.host.retyped.size()),
                                 std::to_string(rig.host.hints.size())};
    if (!rig.host.played.empty()) {
        const engine::TPreparedTavlet& p = rig.host.played.back();
        out.push_back(std::to_string(p.File) + ":" + std::to_string(p.Index) + ":" +
                      p.CurReplacement);
    }
    if (!rig.host.hints.empty()) {
        out.push_back(rig.host.hints.back().name + ":" + rig.host.hints.back().text);
    }
    return out;
}

// For each of 30 seeds, two rigs get the same settings and tables, one using the index and one the
// plain scan. Both then receive the same 300 random events. Their outcomes must be equal after
// every event, and their platform event logs at the end of each seed.
TEST_P(IndexAgainstScan, SameDecisionOnEveryKeystroke) {
    const Mode& mode = GetParam();
    int fired = 0;
    int hinted = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // The seed mixes in the mode, so the modes see different tables; prefix modes that differ
        // only in punctuation or prefix share their seeds.
        std::mt19937 rng(seed * 7919u + unsigned(mode.suffix) * 13u + unsigned(mode.solitary));
        EngineRig indexed;
        EngineRig scanned;
        scanned.finder.SetUseIndex(false);
        const int fileCount = std::uniform_int_distribution<int>(1, 3)(rng);
        for (EngineRig* rig : {&indexed, &scanned}) {
            rig->files.resize(std::size_t(fileCount));
            rig->settings.UseSuffix = mode.suffix;
            rig->settings.SolitaryUsage = mode.solitary;
            rig->settings.Punctuation = mode.punctuation;
            rig->settings.Prefix = mode.prefix;
            // The global settings also vary with the seed: CaseSensitive cycles from 1 to 4, and
            // NoLowercase, UseJSuffix and NoRemove turn on every third, fifth and seventh seed.
            rig->settings.CaseSensitive = int(seed % 4) + 1;
            rig->settings.NoLowercase = seed % 3 == 0;
            rig->settings.UseJSuffix = seed % 5 == 0;
            rig->settings.Playback.NoRemove = seed % 7 == 0;
        }
        for (int file = 0; file < fileCount; ++file) {
            for (int n = std::uniform_int_distribution<int>(0, 60)(rng); n > 0; --n) {
                const TMemRec rec = RandomTavlet(rng);
                indexed.Add(rec, file);
                scanned.Add(rec, file);
            }
        }
        indexed.Open();
        scanned.Open();

        for (int step = 0; step < 300; ++step) {
            const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
            // About 3 percent of steps switch the window title, once in three to an empty title,
            // instead of typing.
            if (roll < 3) {
                const char* title = roll == 0 ? "Notepad" : roll == 1 ? "" : "mail - inbox";
                indexed.p.window.Set(1, title);
                scanned.p.window.Set(1, title);
                continue;
            }
            std::uint8_t c;
            bool reset = false;
            // One percent of steps send a key with the reset flag and one percent a tab. The rest
            // send a character from a set of letters, separators, CR and backspace.
            if (roll < 4) {
                reset = true;
                c = 'a';
            } else if (roll < 5) {
                c = 9; // a control character
            } else {
                c = static_cast<std::uint8_t>(RandomText(rng, "abcAB// .,:(\r\b", 1, 1)[0]);
            }
            indexed.intake.IncomingTVKey(c, reset);
            scanned.intake.IncomingTVKey(c, reset);
            ASSERT_EQ(Outcome(indexed), Outcome(scanned))
                << "seed " << seed << " step " << step << " char " << int(c);
        }
        // The platform events of the whole seed must match as well, not only the intake state.
        ASSERT_EQ(indexed.p.log.Lines(true), scanned.p.log.Lines(true)) << "seed " << seed;
        fired += int(indexed.host.played.size());
        hinted += int(indexed.host.hints.size());
    }
    // The random tables must actually make tavlets fire, or the test shows nothing.
    EXPECT_GT(fired, 60);
    // Hints are required only in suffix mode, the only mode in which the count is checked.
    if (mode.suffix) {
        EXPECT_GT(hinted, 30);
    }
    // Prints the counts, so a run shows how much each mode exercised.
    std::printf("%s: %d fired, %d hints\n", mode.name, fired, hinted);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IndexAgainstScan,
    ::testing::Values(Mode{"prefix_slashes", false, false, true, "//"},
                      Mode{"prefix_slashes_solitary", false, true, true, "//"},
                      Mode{"prefix_none", false, false, true, ""},
                      Mode{"prefix_none_solitary", false, true, true, ""},
                      Mode{"prefix_letter", false, false, true, "a"},
                      Mode{"suffix", true, false, true, "//"},
                      Mode{"suffix_solitary", true, true, true, "//"},
                      Mode{"suffix_no_punctuation", true, false, false, "//"},
                      Mode{"suffix_solitary_no_punctuation", true, true, false, "//"}),
    [](const ::testing::TestParamInfo<Mode>& m) { return std::string(m.param.name); });

} // namespace
