// The first start of the real main program with the setup wizard beside it:
// the wizard shows, is answered from the keyboard (suffix keys, Finish), and
// the program, which waited for it, expands with the suffix key at once.
// Without a wizard beside it the program starts all the same.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#ifndef STARTWIZ
#error "STARTWIZ must name the setup wizard"
#endif

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

class FirstStartOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        ASSERT_TRUE(fs::exists(STARTWIZ)) << "the wizard is built beside the program";
        ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
        ASSERT_TRUE(desk_.Set("First Time", "1"));
    }
    std::string Hive() const { return ReadFile((desk_.Home() / "user.reg").string()); }
    bool WizardFocused(int timeoutMs) {
        return TavletDesktop::WaitUntil(
            [&] { return desk_.FocusedWindowTitle() == "Quick Setup Wizard"; }, timeoutMs);
    }

    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
};

} // namespace

TEST_F(FirstStartOnX, TheWizardsSuffixKeysApplyAtOnce) {
    desk_.LaunchTavlet({"/HIDE", "/F", file_});
    ASSERT_TRUE(WizardFocused(15000)) << "focused: " << desk_.FocusedWindowTitle();
    EXPECT_FALSE(desk_.WaitTavletListening(500)) << "the program waits for the wizard";

    desk_.AnswerQuickSetupWithSuffixKeys();

    ASSERT_TRUE(desk_.WaitTavletListening(15000)) << "the program goes on once the wizard ends";
    const std::string hive = Hive();
    EXPECT_NE(hive.find("\"Use Suffix\"=dword:00000001"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"Solitary Usage\"=dword:00000001"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"First Time\"=dword:00000000"), std::string::npos) << hive;

    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    desk_.Type("x sig ");
    EXPECT_TRUE(target.WaitFor("x Best regards, Ann ", 5000)) << target.Text();
}

TEST_F(FirstStartOnX, WithoutTheWizardBesideItTheProgramStartsAndAsksAgainNextTime) {
    const fs::path folder = desk_.Home() / "bin";
    fs::create_directories(folder);
    const fs::path program = folder / "tavlet";
    fs::copy_file(TAVLET, program);
    ::chmod(program.c_str(), 0755);
    desk_.UseProgram(program.string());

    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    desk_.Type("x//sig");
    EXPECT_TRUE(target.WaitFor("xBest regards, Ann", 5000)) << target.Text();
    desk_.StopTavlet();
    const std::string hive = Hive();
    EXPECT_NE(hive.find("\"First Time\"=dword:00000001"), std::string::npos) << hive;
    EXPECT_EQ(hive.find("\"First Time\"=dword:00000000"), std::string::npos) << hive;
}
