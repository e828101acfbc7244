// The hint decision between suffix keys.

#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::test;

namespace {

// One row of the hint table: a label used as the test name, the text typed so far, and the hint
// expected, or nullopt when none should be given.
struct HintCase {
    const char* what;
    std::string text;
    std::optional<engine::THint> hint;
};

// Lets gtest print a case by its label instead of dumping its fields.
void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.what;
}

class Hint : public ::testing::TestWithParam<HintCase> {};

TEST_P(Hint, ForTheTypedText) {
    const HintCase& c = GetParam();
    // Three rows are used. The first is a plain name. The second has a form whose text turns each
    // receive in its replacement, in either case, into received. The third wants exact case
    // through case mode 2.
    TMemRecArray table;
    table.AddRec(Tavlet("sig", "signature"));
    table.AddRec(WithForm(Tavlet("recieve", "I receive, RECEIVE"), "receive", 2, "received"));
    table.AddRec(WithCase(Tavlet("Exact", "exact text"), 2));
    // The loop runs once, with the index on; the failure message names which lookup path was used.
    for (bool useIndex : {true}) {
        engine::TTavletFinder finder;
        finder.AddFile(table);
        finder.SetUseIndex(useIndex);
        engine::TEngineSettings settings;
        settings.UseSuffix = true;
        engine::TScopeTest scope(std::string("Editor"));
        EXPECT_EQ(finder.CheckTyped(c.text, settings, scope), c.hint) << "index " << useIndex;
    }
}

// A name gives its hint when typed alone or after a space, in any case unless exact case is set.
// It gives none when glued to a preceding word or still incomplete. The typed form recieved gives
// its substituted text, also after a separator such as ':'.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hint,
    ::testing::Values(HintCase{"the name alone", "sig", engine::THint{"sig", "signature"}},
                      HintCase{"the name after a space", "a SIG",
                               engine::THint{"sig", "signature"}},
                      HintCase{"the name glued to a word", "xsig", std::nullopt},
                      HintCase{"not yet the whole name", "si", std::nullopt},
                      HintCase{"a form, with its word put in", "recieved",
                               engine::THint{"recieved", "I received, received"}},
                      HintCase{"a form after a separator character", ":recieved",
                               engine::THint{"recieved", "I received, received"}},
                      HintCase{"a form glued to a word", "xrecieved", std::nullopt},
                      HintCase{"exact case wanted", "exact", std::nullopt},
                      HintCase{"exact case given", "Exact", engine::THint{"Exact", "exact text"}},
                      HintCase{"empty text", "", std::nullopt}));

// The first file's row refuses xabs because its name is glued to x. The check is that this refusal
// ends only that file's search, so the second file's exact row still supplies the hint.
TEST(Hint, AFileThatRefusesLeavesTheNextFileItsSay) {
    TMemRecArray first;
    first.AddRec(WithForm(Tavlet("ab", "x"), "x", 9, "y")); // "abs" glued to 'x': refused
    TMemRecArray second;
    second.AddRec(Tavlet("xabs", "second"));
    engine::TTavletFinder finder;
    finder.AddFile(first);
    finder.AddFile(second);
    engine::TEngineSettings settings;
    engine::TScopeTest scope(std::string("Editor"));
    EXPECT_EQ(finder.CheckTyped("xabs", settings, scope), (engine::THint{"xabs", "second"}));
}

TEST(Hint, RichTextIsShownAsItsPlainText) {
    TMemRecArray table;
    // The replacement is RTF, and with RichText set the hint shows its visible text. The trailing
    // \par becomes CRLF, and the form's word is substituted inside the rich text.
    TMemRec rec = WithForm(Tavlet("pr", R"({\rtf1{\fonttbl{\f0 Par;}}\f0 I \b par\b0  it\par})"),
                           "par", 2, "parred");
    rec.RichText = 1;
    table.AddRec(rec);
    engine::TTavletFinder finder;
    finder.AddFile(table);
    engine::TEngineSettings settings;
    engine::TScopeTest scope(std::string("Editor"));
    EXPECT_EQ(finder.CheckTyped("pr", settings, scope), (engine::THint{"pr", "I par it\r\n"}));
    EXPECT_EQ(finder.CheckTyped("prd", settings, scope), (engine::THint{"prd", "I parred it\r\n"}));
}

// Goes through the whole intake: typing the name puts one hint in the host's list, and once
// UseHint is off the same typing adds none.
TEST(Hint, ShownByTheIntakeOnlyWithUseHint) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(Tavlet("sig", "signature"));
    rig.Open();
    rig.Type("sig");
    ASSERT_EQ(rig.host.hints.size(), 1u);
    EXPECT_EQ(rig.host.hints[0].name, "sig");
    rig.Type(" ");
    rig.settings.UseHint = false;
    rig.Type("sig");
    EXPECT_EQ(rig.host.hints.size(), 1u);
}

TEST(Hint, ScopeRefusedTavletsGiveNoHint) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    // The row's scope is a window titled notepad with the stored and on-top flags; the active
    // window is then given another title, so the scope check refuses the row and no hint reaches
    // the host.
    rig.Add(WithScope(Tavlet("sig", "signature"), "notepad", sfStored | sfOnTop));
    rig.Open();
    rig.p.window.Set(1, "Terminal");
    rig.Type("sig");
    EXPECT_TRUE(rig.host.hints.empty());
}

} // namespace
