#include "TargetWindow.h"
#include "XvfbServer.h"

#include "platform/x11/X11ForegroundWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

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

// The focus on a child window without a title or class of its own: both come
// from the nearest window above it that has them.
TEST(X11ForegroundWindow, AFocusedChildTakesItsTitleAndClassFromAbove) {
    XvfbServer server;
    ASSERT_TRUE(server.Running());
    auto window = platform::x11::X11ForegroundWindow::Open(server.Display().c_str());
    ASSERT_TRUE(window);
    TargetWindow target("Parent Notes");
    ASSERT_TRUE(target.Ready());
    Display* display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
    const Window child = XCreateSimpleWindow(display, target.WindowId(), 0, 0, 20, 20, 0, 0, 0);
    const Window grandchild = XCreateSimpleWindow(display, child, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, child);
    XMapWindow(display, grandchild);
    XSync(display, False);
    XSetInputFocus(display, grandchild, RevertToParent, CurrentTime);
    XSync(display, False);

    EXPECT_EQ(window->Handle(), grandchild);
    EXPECT_EQ(window->Title(), "Parent Notes");
    EXPECT_EQ(window->ClassName(), "TypingTarget");
    XCloseDisplay(display);
}
