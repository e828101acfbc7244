/*
 * Tests tavletctl expand, which takes a tavlet data file and a typed string and prints what would
 * be erased and which keys would be played, or "no tavlet fired". The fixture builds mine.tvx
 * directly with TDataFile, holding three tavlets, and points the hives, HOME and XDG folders into
 * a per-process folder, so program settings start at their defaults. Store changes those settings
 * through tavletctl config set, and flags on a single run override them. Results are compared as
 * exit status and as text.
 */
#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDataFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The same runner as in the config tests but without --program: stderr is folded into the output,
// and the status is -1 when the tool did not exit normally.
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
        static const fs::path base = fs::temp_directory_path(); // before TMPDIR changes
        // Nothing is cleared before the folder is created; TearDown removes the whole folder.
        dir_ = base / ("tavletctl-expand-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "prog");
        // The settings of a user of our own, who has changed none yet.
        const std::pair<const char*, fs::path> env[] = {
            {"TAVLETS_USER_HIVE", dir_ / "user.reg"},
            {"TAVLETS_MACHINE_HIVE", dir_ / "machine.reg"},
            {"HOME", dir_ / "home"},
            {"XDG_CONFIG_HOME", dir_ / "home/.config"},
            {"XDG_DATA_HOME", dir_ / "home/.local/share"},
            {"XDG_RUNTIME_DIR", dir_ / "run"},
            {"TMPDIR", dir_ / "tmp"},
        };
        for (const auto& [name, value] : env) {
            ::setenv(name, value.c_str(), 1);
        }
        // The data file sits in the test folder, outside prog, and its path is passed to the shell
        // without quotes.
        path_ = (dir_ / "mine.tvx").string();
        fake::ScriptedPrompt prompt;
        store::TDataFile file(platform::RealFileSystem(), prompt, path_, false);
        ASSERT_TRUE(file.CreateEmpty());
        // sig holds a CRLF and capital letters, which the expected key lists show as Enter and
        // Shift presses. bw is the short tavlet that the prefix and suffix cases use.
        Add(file, "sig", "Ann\r\nX");
        Add(file, "recieve", "receive");
        Add(file, "bw", "best");
    }
    void TearDown() override {
        for (const char* name : {"TAVLETS_USER_HIVE", "TAVLETS_MACHINE_HIVE", "HOME",
                                 "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
            ::unsetenv(name);
        }
        fs::remove_all(dir_);
    }

    // Stores a setting as the user would, for the program beside tavletctl.
    void Store(const std::string& name, const std::string& value) {
        const ToolRun run = Tavletctl("config set '" + name + "' '" + value + "'");
        ASSERT_EQ(run.status, 0) << run.out;
    }

    // Each tavlet is saved with Enabled and UseGlobal set to 1, and SaveTavlet(-1, ...) must
    // return 0 or more.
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
    // // is the default prefix. Erase 5 covers "//sig" and leaves the x. The CRLF in "Ann\r\nX"
    // plays as a single Enter, and each capital is wrapped in Shift-down and Shift-up.
    const ToolRun prefix = Tavletctl("expand --no-delays " + path_ + " 'x//sig'");
    EXPECT_EQ(prefix.status, 0) << prefix.out;
    EXPECT_EQ(prefix.out, "after \"x//sig\": erase 5, play: Shift-down A Shift-up N N Enter "
                          "Shift-down X Shift-up End-of-playback\n");

    // With --suffix the trailing space ends the word. Erase 4 covers "sig " and the leading "a "
    // stays. Only the start of the output is checked.
    const ToolRun suffix = Tavletctl("expand --suffix --no-delays " + path_ + " 'a sig '");
    EXPECT_EQ(suffix.status, 0) << suffix.out;
    EXPECT_NE(suffix.out.find("after \"a sig \": erase 4, play: Shift-down A Shift-up N N Enter"),
              std::string::npos)
        << suffix.out;

    const ToolRun none = Tavletctl("expand --no-delays " + path_ + " 'nothing here'");
    EXPECT_EQ(none.out, "no tavlet fired\n");
}

TEST_F(TavletctlExpand, RefusesWhatItCannotUse) {
    // A missing data file and a call without the typed text both give status 1; the second also
    // prints a usage line.
    EXPECT_EQ(Tavletctl("expand " + (dir_ / "missing.tvx").string() + " x").status, 1);
    const ToolRun usage = Tavletctl("expand " + path_);
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.out.find("usage: tavletctl expand"), std::string::npos);
}

TEST_F(TavletctlExpand, TakesTheProgramsSettingsWithTheFlagsOverThem) {
    // After this, "x;;bw" erases the 4 characters of ";;bw" and plays "best".
    Store("Prefix", ";;");
    const ToolRun prefix = Tavletctl("expand --no-delays " + path_ + " 'x;;bw'");
    EXPECT_EQ(prefix.out, "after \"x;;bw\": erase 4, play: B E S T End-of-playback\n");

    // From here the stored settings are suffix mode, solitary use and Case Sensitive 2, which the
    // cases show as exact-case matching. Each case's flags may override one of these settings.
    Store("Use Suffix", "1");
    Store("Solitary Usage", "1");
    Store("Case Sensitive", "2");
    struct Case {
        const char* flags;
        const char* typed;
        const char* fired; // the start of the line, or nothing
    } cases[] = {
        {"", "bw ", "after \"bw \": erase 3, play: B E S T"},
        {"", "a bw ", "after \"a bw \": erase 3, play: B E S T"},
        {"", "xbw ", nullptr}, // must stand alone
        {"", "Bw ", nullptr},  // exact case
        {"--solitary=0", "xbw ", "after \"xbw \": erase 3"},
        {"--case=3", "Bw ", "after \"Bw \": erase 3, play: B E S T"},
        {"--case=1", "Bw ", "after \"Bw \": erase 3, play: Shift-down B Shift-up E S T"},
        {"--prefix=//", "x//bw", "after \"x//bw\": erase 4"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tavletctl(std::string("expand --no-delays ") + c.flags + " " + path_ +
                                      " '" + c.typed + "'");
        EXPECT_EQ(run.status, 0) << c.flags << " " << c.typed << "\n" << run.out;
        // fired must be the start of the output, because rfind at position 0 returns 0 only for a
        // prefix. nullptr means the output must be exactly "no tavlet fired".
        if (c.fired) {
            EXPECT_EQ(run.out.rfind(c.fired, 0), 0u) << c.flags << " " << c.typed << "\n"
                                                     << run.out;
        } else {
            EXPECT_EQ(run.out, "no tavlet fired\n") << c.flags << " " << c.typed;
        }
    }

    // --program names the program whose settings are used: this one keeps
    // them in a file beside it, where nothing has been changed.
    std::ofstream(dir_ / "prog/PrefLocation.ini") << "[Preferences]\r\nLocation=2\r\n";
    // That program reads the file beside it, where Prefix is still the default //. So "x//bw"
    // fires with erase 4 even though ;; is stored for the other program.
    const ToolRun other = Tavletctl("expand --no-delays --program " +
                                    (dir_ / "prog/tavlet").string() + " " + path_ + " 'x//bw'");
    EXPECT_EQ(other.out.rfind("after \"x//bw\": erase 4", 0), 0u) << other.out;
    // A --case value of 7 is refused with status 1.
    EXPECT_EQ(Tavletctl("expand --case=7 " + path_ + " x").status, 1);
}
