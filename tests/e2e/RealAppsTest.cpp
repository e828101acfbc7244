#include "RealAppsTest.h"

#include "AppWindow.h"

#include <cstdlib>
#include <vector>

namespace tavlets::testing {

void RealAppsTest::SetUp() {
    ASSERT_TRUE(AppWindow::RealAppsInstalled())
        << "xterm and mousepad are needed: scripts/install-deps.sh installs them";
    ASSERT_TRUE(desk_.Running());
    wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
    ASSERT_TRUE(WaitForWindowManager(10000));
    // GTK keeps its settings in memory: there is no session bus here.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ASSERT_TRUE(desk_.Set("Use Suffix", "1"));
    ASSERT_TRUE(desk_.Set("Retype", "1"));
    ASSERT_TRUE(desk_.Set("Execution", "1"));
}

} // namespace tavlets::testing
