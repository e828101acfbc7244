#include "TargetWindow.h"
#include "XvfbServer.h"

#include "platform/x11/X11ForegroundWindow.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::testing;

TEST(X11ForegroundWindow, TitleAndClassOfTheFocusedWindow) {
    XvfbServer server;
    ASSERT_TRUE(server.Running());
    auto window = platform::x11::X11ForegroundWindow::Open(server.Display().c_str());
    ASSERT_TRUE(window);
    {
        TargetWindow target("Caf\xC3\xA9 \xE2\x82\xAC Notes"); // "Café € Notes" in UTF-8
        ASSERT_TRUE(target.Ready());
        EXPECT_NE(window->Handle(), 0u);
        EXPECT_EQ(window->Title(), "Caf\xE9 \x80 Notes");
        EXPECT_EQ(window->ClassName(), "TypingTarget");
    }
    EXPECT_EQ(window->Title(), ""); // the window is gone
    EXPECT_EQ(window->ClassName(), "");
}
