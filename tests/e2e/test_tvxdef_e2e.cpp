// The defaults tool against the real main program on a private X server: the
// user answers its question with the keyboard, the settings go back to their
// defaults and the running program, told through its main window, uses them.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlets::testing;

namespace {

class DefaultsToolOnX : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk_.Running()); }

    // Presses Return in each box the tool shows (titled "Restore Program
    // Defaults") once it has the keyboard, until the tool ends; its exit code.
    int AnswerAll(ChildProcess& tool) {
        for (int boxes = 0; boxes < 6 && tool.Pid() > 0; ++boxes) {
            const bool shown = TavletDesktop::WaitUntil(
                [&] {
                    return desk_.ProcessShowsWindow(tool.Pid(), "Restore Program Defaults") &&
                           desk_.FocusedWindowTitle() == "Restore Program Defaults";
                },
                3000);
            if (!shown) {
                break;
            }
            ++answered;
            desk_.Keyboard().Tap("Return");
            // Until the box has gone (or the next one is up).
            TavletDesktop::WaitUntil(
                [&] { return !desk_.ProcessShowsWindow(tool.Pid(), "Restore Program Defaults"); },
                1000);
        }
        return tool.Wait(10000);
    }

    int answered = 0;
    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
};

} // namespace

TEST_F(DefaultsToolOnX, YesRestoresThePrefixInTheRunningProgram) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    ASSERT_TRUE(desk_.Set("Prefix", ",,"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    desk_.Type("a,,sig");
    ASSERT_TRUE(target.WaitFor("aBest regards, Ann", 5000)) << target.Text();

    ChildProcess tool({TVXDEF, std::to_string(desk_.Hook().hMain)});
    // Yes is the question's default button; then the notice that it is done.
    EXPECT_EQ(AnswerAll(tool), 0);
    EXPECT_GE(answered, 2);

    // The program has read the defaults again: "//" is the prefix now.
    desk_.Keyboard().Focus(target.WindowId());
    desk_.Type("b//sig");
    EXPECT_TRUE(target.WaitFor("aBest regards, AnnbBest regards, Ann", 5000)) << target.Text();
}
