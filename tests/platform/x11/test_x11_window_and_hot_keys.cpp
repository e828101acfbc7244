#include "TargetWindow.h"
#include "UserKeyboard.h"
#include "XvfbServer.h"
#include "platform/x11/X11ForegroundWindow.h"
#include "platform/x11/X11HotKeys.h"

#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

using namespace tavlets;
using namespace tavlets::testing;
using namespace tavlets::platform;
using namespace tavlets::platform::x11;

namespace {

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(xvfb_->Running()) << "Xvfb did not start";
    }

    // Polls until the foreground title is want (ANSI), or the time is up.
    static bool WaitForTitle(X11ForegroundWindow& fg, const std::string& want) {
        for (int i = 0; i < 400; ++i) {
            if (fg.Title() == want) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static std::vector<int> WaitForHotKeys(X11HotKeys& keys) {
        pollfd pfd{keys.FileDescriptor(), POLLIN, 0};
        std::vector<int> ids;
        for (int i = 0; i < 20 && ids.empty(); ++i) {
            poll(&pfd, 1, 50);
            ids = keys.Pressed();
        }
        return ids;
    }

    std::unique_ptr<XvfbServer> xvfb_;
};

TEST_F(X11DesktopTest, ForegroundTitleFromTheInputFocusWithoutWindowManager) {
    auto fg = X11ForegroundWindow::Open(nullptr);
    ASSERT_TRUE(fg);
    {
        TargetWindow target("Caf\xC3\xA9 Target");
        ASSERT_TRUE(target.Ready());
        EXPECT_NE(fg->Handle(), 0u);
        EXPECT_TRUE(WaitForTitle(*fg, "Caf\xE9 Target")) << fg->Title();
    }
    // WM_NAME alone, as compound text, is decoded too.
    TargetWindow old("Na\xC3\xAFve \xE2\x82\xAC", true);
    ASSERT_TRUE(old.Ready());
    EXPECT_TRUE(WaitForTitle(*fg, "Na\xEFve \x80")) << fg->Title();
}

TEST_F(X11DesktopTest, ForegroundWindowIsTheWindowManagersActiveWindow) {
    ChildProcess wm({"openbox", "--sm-disable"});
    ASSERT_TRUE(WaitForWindowManager(10000));
    auto fg = X11ForegroundWindow::Open(nullptr);
    ASSERT_TRUE(fg);
    TargetWindow first("First Window");
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(WaitForTitle(*fg, "First Window")) << fg->Title();
    TargetWindow second("Second Window");
    ASSERT_TRUE(second.Ready());
    EXPECT_TRUE(WaitForTitle(*fg, "Second Window")) << fg->Title();
}

TEST_F(X11DesktopTest, HotKeyFiresUnderEveryLockState) {
    std::string error;
    auto keys = X11HotKeys::Open(nullptr, &error);
    ASSERT_TRUE(keys) << error;
    // Alt and the grave-accent key, the default suspend key.
    ASSERT_TRUE(keys->Register(0, vk::Oem3, {.Alt = true}));
    ASSERT_TRUE(keys->Register(1, vk::Key0 + 3, {.Shift = true, .Ctrl = true, .Alt = true}));
    UserKeyboard user;
    user.Tap("grave", false, false, true);
    EXPECT_EQ(WaitForHotKeys(*keys), std::vector<int>{0});
    user.Tap("Caps_Lock");
    user.Tap("Num_Lock");
    user.Tap("grave", false, false, true);
    EXPECT_EQ(WaitForHotKeys(*keys), std::vector<int>{0});
    user.Tap("Caps_Lock");
    user.Tap("Num_Lock");
    user.Tap("grave"); // without Alt: no hot key
    user.Tap("3", true, true, true);
    EXPECT_EQ(WaitForHotKeys(*keys), std::vector<int>{1});
    keys->Unregister(0);
    user.Tap("grave", false, false, true);
    EXPECT_EQ(WaitForHotKeys(*keys), std::vector<int>{});
}

// A hot key held until the keyboard repeats it is one press; a second press
// after letting go is another.
TEST_F(X11DesktopTest, HotKeyHeldUntilItRepeatsFiresOnce) {
    ASSERT_EQ(RunProgram({"xset", "r", "on"}), 0);
    ASSERT_EQ(RunProgram({"xset", "r", "rate", "200", "40"}), 0);
    auto keys = X11HotKeys::Open();
    ASSERT_TRUE(keys);
    ASSERT_TRUE(keys->Register(0, vk::Oem3, {.Alt = true}));
    UserKeyboard user;
    std::vector<int> ids;
    const auto collect = [&](int ms) {
        pollfd pfd{keys->FileDescriptor(), POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            poll(&pfd, 1, 20);
            const std::vector<int> more = keys->Pressed();
            ids.insert(ids.end(), more.begin(), more.end());
        }
    };
    for (int press = 1; press <= 2; ++press) {
        user.Press("Alt_L");
        user.Hold("grave", 600);
        user.Release("Alt_L");
        collect(300);
        EXPECT_EQ(ids, std::vector<int>(std::size_t(press), 0)) << "press " << press;
    }
}

TEST_F(X11DesktopTest, RegistrationFailsWhenAnotherProgramHoldsTheCombination) {
    auto holder = X11HotKeys::Open();
    auto keys = X11HotKeys::Open();
    ASSERT_TRUE(holder && keys);
    ASSERT_TRUE(holder->Register(0, vk::Oem3, {.Alt = true}));
    EXPECT_FALSE(keys->Register(0, vk::Oem3, {.Alt = true}));
    // Nothing of the refused registration stays: the holder still gets the key.
    UserKeyboard user;
    user.Tap("grave", false, false, true);
    EXPECT_EQ(WaitForHotKeys(*holder), std::vector<int>{0});
    EXPECT_EQ(keys->Pressed(), std::vector<int>{});
    holder->Unregister(0);
    EXPECT_TRUE(keys->Register(0, vk::Oem3, {.Alt = true}));
}

} // namespace
