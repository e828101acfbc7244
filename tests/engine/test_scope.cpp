// Window scope, alone and as matching uses it.

#include "EngineFixture.h"

#include "engine/InScope.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::test;

namespace {

// Entries carrying sfStored and sfOnTop but not sfExact match when the entry appears anywhere in
// the title, whatever the case, as the "partial" cases show; an entry with sfStored alone is
// refused.
constexpr std::uint32_t Partial = sfStored | sfOnTop;
// With sfExact added, the entry must equal the whole title, ignoring case: "Untitled - Notepad"
// admits "UNTITLED - notepad" but not "Untitled - Notepad (2)".
constexpr std::uint32_t Exact = sfStored | sfOnTop | sfExact;

// One parameter row: what names the case in test output, rec and title go in, and admitted is the
// expected verdict.
struct ScopeCase {
    const char* what;
    TMemRec rec;
    std::string title;
    bool admitted;
};

// Without this overload gtest would print each failing parameter as raw bytes; with it, the
// failure is labelled by the case's description.
void PrintTo(const ScopeCase& c, std::ostream* os) {
    *os << c.what;
}

class Scope : public ::testing::TestWithParam<ScopeCase> {};

// Each case is checked twice: once by the free InScope function and once by a TScopeTest built for
// the title. The two must give the same verdict.
TEST_P(Scope, Admits) {
    const ScopeCase& c = GetParam();
    EXPECT_EQ(engine::InScope(c.rec, c.title), c.admitted);
    engine::TScopeTest test(c.title);
    EXPECT_EQ(test.Admits(c.rec), c.admitted);
}

// A tavlet with no WithScope entries, so it is admitted in every window, even one with an empty
// title.
const TMemRec plain = Tavlet("sig", "s");

INSTANTIATE_TEST_SUITE_P(
    Cases, Scope,
    ::testing::Values(
        ScopeCase{"global runs everywhere", plain, "Anything", true},
        ScopeCase{"global runs without a title", plain, "", true},
        ScopeCase{"partial entry inside the title", WithScope(plain, "notepad", Partial),
                  "Untitled - Notepad", true},
        ScopeCase{"partial entry not in the title", WithScope(plain, "notepad", Partial),
                  "Mail - Thunderbird", false},
        ScopeCase{"exact entry, any case", WithScope(plain, "Untitled - Notepad", Exact),
                  "UNTITLED - notepad", true},
        ScopeCase{"exact entry wants the whole title",
                  WithScope(plain, "Untitled - Notepad", Exact), "Untitled - Notepad (2)", false},
        ScopeCase{"entry not marked on top", WithScope(plain, "notepad", sfStored),
                  "Untitled - Notepad", false},
        ScopeCase{"no title admits no entry", WithScope(plain, "", Partial), "", false},
        ScopeCase{"empty partial entry admits nothing", WithScope(plain, "", Partial), "Notepad",
                  false},
        ScopeCase{"no entries at all",
                  [] {
                      // Clearing GlobalScope on a copy leaves a record that is neither global nor
                      // holding any entry, so no title admits it.
                      TMemRec r = plain;
                      r.GlobalScope = 0;
                      return r;
                  }(),
                  "Notepad", false},
        ScopeCase{"second entry matches",
                  WithScope(WithScope(plain, "word", Partial), "pad", Partial), "Notepad", true},
        ScopeCase{"accented letters ignore case",
                  WithScope(plain,
                            "\xC9"
                            "crire",
                            Partial),
                  "\xE9"
                  "crire - Editor",
                  true}));

// Two tavlets share the name "sig". In Notepad the scoped one fires. In Terminal it is refused and
// the global one fires instead.
TEST(ScopeInMatching, TheWindowDecidesBetweenTwoTavletsOfOneName) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(WithScope(Tavlet("sig", "notepad signature"), "notepad", Partial));
    rig.Add(Tavlet("sig", "global signature"));
    rig.Open();
    rig.p.window.Set(7, "Untitled - Notepad");
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), "notepad signature");
    rig.p.window.Set(8, "Terminal");
    rig.Type("sig ");
    EXPECT_EQ(rig.Played(), "global signature");
}

// When the scope refuses the only candidate, nothing is played and matching carries on as if no
// tavlet had matched.
TEST(ScopeInMatching, ARefusedTavletNeitherFiresNorStopsTheSearch) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(WithScope(Tavlet("sig", "limited"), "notepad", Partial));
    rig.Open();
    rig.p.window.Set(8, "Terminal");
    rig.Type("sig ");
    EXPECT_TRUE(rig.host.played.empty());
    EXPECT_EQ(rig.intake.TypedBuffer, "sig "); // not cleared: the search went on to its end
}

// Typed "recieved" is the form of the Mail-scoped tavlet and also the name of a global tavlet. In
// Mail the form plays "received"; in Editor the scoped tavlet is refused, so the global "recieved"
// plays.
TEST(ScopeInMatching, AForm) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(WithScope(WithForm(Tavlet("recieve", "receive"), "receive", 2, "received"), "mail",
                      Partial));
    rig.Add(Tavlet("recieved", "global"));
    rig.Open();
    rig.p.window.Set(1, "Mail");
    rig.Type("recieved ");
    EXPECT_EQ(rig.Played(), "received");
    rig.p.window.Set(1, "Editor");
    rig.Type("recieved ");
    EXPECT_EQ(rig.Played(), "global");
}

// "abc " matches only an unscoped tavlet, so the title is never read. "sig " has two scoped
// candidates, yet the title is read just once for that keystroke.
TEST(ScopeInMatching, TheTitleIsAskedOnlyWhenNeededAndOncePerKeystroke) {
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.settings.UseHint = false;
    rig.Add(WithScope(Tavlet("sig", "a"), "x", Partial));
    rig.Add(WithScope(Tavlet("sig", "b"), "y", Partial));
    rig.Add(Tavlet("abc", "c"));
    rig.Open();
    rig.p.window.Set(1, "none");
    rig.Type("abc ");
    EXPECT_EQ(rig.p.window.TitleQueries(), 0);
    rig.Type("sig ");
    EXPECT_EQ(rig.p.window.TitleQueries(), 1);
}

} // namespace
