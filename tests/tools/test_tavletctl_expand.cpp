#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDataFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string out;
};

ToolRun Tavletctl(const std::string& args) {
    const std::string command = std::string(TAVLETCTL) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class TavletctlExpand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tavletctl-expand-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "mine.tvx").string();
        fake::ScriptedPrompt prompt;
        store::TDataFile file(platform::RealFileSystem(), prompt, path_, false);
        ASSERT_TRUE(file.CreateEmpty());
        Add(file, "sig", "Ann\r\nX");
        Add(file, "recieve", "receive");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Add(store::TDataFile& file, const char* name, const std::string& text) {
        TTavletHead head;
        head.Name.Assign(name);
        head.Enabled = 1;
        head.UseGlobal = 1;
        ASSERT_GE(file.SaveTavlet(-1, head, text, ""), 0);
    }

    fs::path dir_;
    std::string path_;
};

} // namespace

TEST_F(TavletctlExpand, ShowsWhatIsErasedAndPlayed) {
    const ToolRun prefix = Tavletctl("expand --no-delays " + path_ + " 'x//sig'");
    EXPECT_EQ(prefix.status, 0) << prefix.out;
    EXPECT_EQ(prefix.out, "after \"x//sig\": erase 5, play: Shift-down A Shift-up N N Enter "
                          "Shift-down X Shift-up End-of-playback\n");

    const ToolRun suffix = Tavletctl("expand --suffix --no-delays " + path_ + " 'a sig '");
    EXPECT_EQ(suffix.status, 0) << suffix.out;
    EXPECT_NE(suffix.out.find("after \"a sig \": erase 4, play: Shift-down A Shift-up N N Enter"),
              std::string::npos)
        << suffix.out;

    const ToolRun none = Tavletctl("expand --no-delays " + path_ + " 'nothing here'");
    EXPECT_EQ(none.out, "no tavlet fired\n");
}

TEST_F(TavletctlExpand, RefusesWhatItCannotUse) {
    EXPECT_EQ(Tavletctl("expand " + (dir_ / "missing.tvx").string() + " x").status, 1);
    const ToolRun usage = Tavletctl("expand " + path_);
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.out.find("usage: tavletctl expand"), std::string::npos);
}
