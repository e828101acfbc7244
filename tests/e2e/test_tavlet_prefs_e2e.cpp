// The Preferences dialog of the real main program, driven from the keyboard:
// suffix activation chosen there and confirmed with OK takes effect at once,
// without a restart.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace tavlets::testing;

namespace {

class PrefsOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
        ASSERT_TRUE(WaitForWindowManager(10000));
    }

    bool WaitForFocus(const std::string& title, int timeoutMs = 10000) {
        return TavletDesktop::WaitUntil([&] { return desk_.FocusedWindowTitle() == title; },
                                        timeoutMs);
    }

    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
    std::unique_ptr<ChildProcess> wm_;
};

} // namespace

TEST_F(PrefsOnX, SuffixActivationChosenInTheDialogExpandsWithoutARestart) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Kind regards, Ann"));
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    {
        ChildProcess show({TAVLET, "/SHOW"});
        EXPECT_EQ(show.Wait(5000), 0);
    }
    ASSERT_TRUE(WaitForFocus("Tavlets")) << desk_.FocusedWindowTitle();

    desk_.Keyboard().Tap("o", false, false, true); // the Options menu
    desk_.Keyboard().Tap("p");                     // &Preferences
    ASSERT_TRUE(WaitForFocus("Tavlets Preferences")) << desk_.FocusedWindowTitle();
    desk_.Keyboard().Tap("p");                     // the page list: Playback
    desk_.Keyboard().Tap("s", false, false, true); // Use &Suffix Keys
    // The button is pressed the way a click shows itself, over a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    desk_.Keyboard().Tap("Return"); // OK
    ASSERT_TRUE(WaitForFocus("Tavlets")) << desk_.FocusedWindowTitle();

    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    desk_.Type("x sig ");
    EXPECT_TRUE(target.WaitFor("x Kind regards, Ann ")) << target.Text();
    // The prefix no longer fires.
    desk_.Type("//sig");
    ASSERT_TRUE(desk_.WaitQuiet());
    EXPECT_TRUE(target.WaitFor("x Kind regards, Ann //sig")) << target.Text();
}
