// The real main program on a private X server: starting, a second start,
// the tray icon, and one expansion typed through XTest as a user types it.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

class TavletOnX : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk_.Running()); }

    TavletDesktop desk_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
};

} // namespace

TEST_F(TavletOnX, PrefixAbbreviationExpandsInTheTarget) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    desk_.Type("x//sig");
    EXPECT_TRUE(target.WaitFor("xBest regards, Ann", 5000)) << target.Text();
}

TEST_F(TavletOnX, TheTrayIconIsEmbeddedInTheNotificationArea) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "S"));
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    EXPECT_TRUE(TavletDesktop::WaitUntil([&] { return desk_.TrayIconEmbedded(); }, 10000));
}

TEST_F(TavletOnX, TheQuickStartGuideShowsAtTheFirstStartOnly) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "S"));
    ASSERT_TRUE(desk_.Set("Quick Start Guide", "1"));
    const auto guideShown = [&] {
        return TavletDesktop::WaitUntil(
            [&] { return desk_.ProcessShowsWindow(desk_.Tavlet()->Pid(), "Tavlets Help"); }, 5000);
    };
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    EXPECT_TRUE(guideShown());
    desk_.StopTavlet();
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    EXPECT_FALSE(guideShown());
}

// The second start ends at once; the first opens the file it was handed,
// whose tavlet then expands.
TEST_F(TavletOnX, ASecondStartHandsItsFileToTheFirst) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "S"));
    const std::string second = (desk_.Home() / "second.tvx").string();
    ASSERT_TRUE(desk_.Add(second, "zzz", "From the second file"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));

    const auto start = std::chrono::steady_clock::now();
    ChildProcess secondStart({TAVLET, "/HIDE", "/F", second});
    EXPECT_EQ(secondStart.Wait(5000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The first program opens the file from its event loop: try until it
    // has, a click between the tries so that no try continues the last one.
    const std::string expansion = "From the second file";
    const bool expanded = TavletDesktop::WaitUntil(
        [&] {
            desk_.Keyboard().Click();
            desk_.Type("//zzz");
            return TavletDesktop::WaitUntil([&] { return target.Text().ends_with(expansion); },
                                            1000);
        },
        8000);
    EXPECT_TRUE(expanded) << target.Text();
    EXPECT_EQ(target.Text().find(expansion), target.Text().size() - expansion.size());
}

TEST_F(TavletOnX, ASecondStartWithoutArgumentsSaysTavletsIsRunning) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "S"));
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    ChildProcess second({TAVLET});
    // The message box of the second program, titled as the product's boxes are.
    EXPECT_TRUE(TavletDesktop::WaitUntil(
        [&] { return desk_.ProcessShowsWindow(second.Pid(), "Tavlets"); }, 10000));
    // The first program shows nothing.
    EXPECT_FALSE(desk_.ProcessShowsWindow(desk_.Tavlet()->Pid(), "Tavlets"));
}

TEST_F(TavletOnX, AFreshUserStartsWithTheDefaultFileAndNoDelay) {
    const auto start = std::chrono::steady_clock::now();
    ChildProcess tavlet({TAVLET, "/HIDE", "/delay:abc"});
    const fs::path defaultFile = desk_.Home() / "Documents/Penwright Software/tavlets3.tvx";
    EXPECT_TRUE(WaitForFile(defaultFile.string(), 8000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

// A program killed in the middle of a key wait leaves its hook record behind
// with the wait's flags set; the next start takes the record over afresh.
TEST_F(TavletOnX, AStartAfterAKilledProgramTakesOverItsRecord) {
    using tavlets::platform::StoreFlag;
    ASSERT_TRUE(desk_.Add(file_, "sig", "Best regards, Ann"));
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}));
    StoreFlag(desk_.Hook().WaitForKey, 1);
    StoreFlag(desk_.Hook().InUse, 1);
    ::kill(desk_.Tavlet()->Pid(), SIGKILL);
    desk_.Tavlet()->Wait(5000);
    ASSERT_EQ(desk_.Tavlet()->Pid(), -1) << "the program did not end";

    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file_}, 15000, true));
    EXPECT_EQ(desk_.Hook().WaitForKey, 0);
    desk_.Type("x//sig");
    EXPECT_TRUE(target.WaitFor("xBest regards, Ann", 5000)) << target.Text();
}

// Another user made the hook's record first, open to all, to read what is
// typed: the program does not use it and says which object is wrong.
TEST_F(TavletOnX, ARecordAnotherUserCouldReadIsRefusedWithAClearMessage) {
    ASSERT_TRUE(desk_.Add(file_, "sig", "S"));
    const std::string name =
        tavlets::platform::x11::HookSharedObjectNameFor(desk_.Display().c_str());
    tavlets::platform::x11::PosixSharedHookMemory::Unlink(name);
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    close(fd);
    const fs::path errors = desk_.Home() / "tavlet.err";
    {
        // Started here: the harness would clear the record away first.
        ChildProcess tavlet({TAVLET, "/HIDE", "/F", file_}, errors.string());
        EXPECT_TRUE(TavletDesktop::WaitUntil(
            [&] { return desk_.ProcessShowsWindow(tavlet.Pid(), "Tavlets InstManager Error"); },
            10000));
        EXPECT_NE(ReadFile(errors.string()).find(name + " is not this user's alone"),
                  std::string::npos)
            << ReadFile(errors.string());
    }
    struct stat st {};
    ASSERT_EQ(::stat(("/dev/shm" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u) << "someone else's object is left as it is";
    EXPECT_EQ(st.st_size, 0) << "nothing was written into it";
    tavlets::platform::x11::PosixSharedHookMemory::Unlink(name);
}
