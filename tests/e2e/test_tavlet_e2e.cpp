// The real main program on a private X server: a tavlet file made with
// tavletctl, a typing target in front, keys typed through XTest as a user
// types them, and what the target received.

#include "../platform/x11/TargetWindow.h"
#include "../platform/x11/UserKeyboard.h"
#include "../platform/x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

class TavletOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        home_ = fs::temp_directory_path() / ("tavlet-e2e-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / "run");
        fs::permissions(home_ / "run", fs::perms::owner_all);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
        ::setenv("TAVLETS_USER_HIVE", (home_ / "user.reg").c_str(), 1);
        ::setenv("TAVLETS_MACHINE_HIVE", (home_ / "machine.reg").c_str(), 1);
        file_ = (home_ / "mine.tvx").string();
    }
    void TearDown() override { fs::remove_all(home_); }

    void Add(const std::string& name, const std::string& text) {
        ASSERT_EQ(RunProgram({TAVLETCTL, "add", file_, name, text, "--yes"}), 0);
    }
    // Types text key by key as the user would.
    static void Type(UserKeyboard& keyboard, const std::string& text) {
        for (char c : text) {
            if (c == '/') {
                keyboard.Tap("slash");
            } else if (c == ' ') {
                keyboard.Tap("space");
            } else {
                keyboard.Tap(std::string(1, c));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }

    XvfbServer server_;
    fs::path home_;
    std::string file_;
};

} // namespace

TEST_F(TavletOnX, PrefixAbbreviationExpandsInTheTarget) {
    Add("sig", "Best regards, Ann");
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    ChildProcess tavlet({TAVLET, "/HIDE", "/F", file_});
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the hook starts listening
    UserKeyboard keyboard;
    ASSERT_TRUE(keyboard.Open());
    Type(keyboard, "x//sig");
    EXPECT_TRUE(target.WaitFor("xBest regards, Ann", 5000)) << target.Text();
}

TEST_F(TavletOnX, ASecondStartEndsAtOnce) {
    Add("sig", "S");
    ChildProcess first({TAVLET, "/HIDE", "/F", file_});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ChildProcess second({TAVLET, "/HIDE", "/F", file_});
    EXPECT_EQ(second.Wait(5000), 0);
}

TEST_F(TavletOnX, AFreshUserStartsWithTheDefaultFileAndNoDelay) {
    const auto start = std::chrono::steady_clock::now();
    ChildProcess tavlet({TAVLET, "/HIDE", "/delay:abc"});
    const fs::path defaultFile = home_ / "Documents/Penwright Software/tavlets3.tvx";
    EXPECT_TRUE(WaitForFile(defaultFile.string(), 8000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}
