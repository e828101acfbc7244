#include "EngineFixture.h"

#include "engine/InScope.h"
#include "engine/TTavletFinder.h"

#include <gtest/gtest.h>

using namespace tavlets;

namespace {

bool Fires(engine::TTavletFinder& finder, const std::string& typed) {
    engine::TEngineSettings settings;
    settings.UseSuffix = true;
    engine::TScopeTest scope(std::string("Editor"));
    return finder.FindTavlet(typed, true, 32, settings, scope).Found();
}

} // namespace

// The index is built once and kept while the rows stay as they are; any change
// to the table, also one in place or a sort, makes the next lookup rebuild it.
TEST(IndexFreshness, ChangesToTheRowsReachTheNextLookup) {
    TMemRecArray rows;
    rows.AddRec(test::Tavlet("sig", "Ann"));
    rows.AddRec(test::Tavlet("bb", "B"));
    engine::TTavletFinder finder;
    finder.AddFile(rows);
    ASSERT_TRUE(Fires(finder, "sig "));

    rows.ItemPtr(0)->Name.Assign("abc"); // renamed in place: same row count
    EXPECT_TRUE(Fires(finder, "abc "));
    EXPECT_FALSE(Fires(finder, "sig "));

    rows.Exchange(0, 1); // reordered, as a sort does
    EXPECT_TRUE(Fires(finder, "abc "));
    EXPECT_TRUE(Fires(finder, "bb "));

    TMemRec renamed = rows.Get(1);
    renamed.Name.Assign("xyz");
    rows.PutRec(1, renamed);
    EXPECT_TRUE(Fires(finder, "xyz "));
}
