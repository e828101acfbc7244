#include "TargetWindow.h"
#include "XvfbServer.h"

#include "platform/x11/X11WindowList.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::testing;
using ::testing::Contains;
using ::testing::Not;

TEST(X11WindowList, TitlesOfTheMappedTopLevelWindows) {
    XvfbServer server;
    ASSERT_TRUE(server.Running());
    auto list = platform::x11::X11WindowList::Open(server.Display().c_str());
    ASSERT_TRUE(list);
    {
        TargetWindow first("Caf\xC3\xA9 Notes");        // UTF-8 kept as it is
        TargetWindow second("Caf\xC3\xA9 Notes", true); // WM_NAME only, same title
        TargetWindow third("Mail");
        ASSERT_TRUE(first.Ready() && second.Ready() && third.Ready());
        const auto titles = list->VisibleTitles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "Caf\xC3\xA9 Notes"),
                  2); // duplicates kept
        EXPECT_THAT(titles, Contains("Mail"));
        EXPECT_THAT(titles, Not(Contains("")));
    }
    EXPECT_THAT(list->VisibleTitles(), Not(Contains("Mail"))); // closed windows are gone
}
