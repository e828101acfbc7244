// The real main program on a private X server: a configuration imported at
// start, the order of closing when the session ends (SIGTERM), and files handed
// over by a second start.

#include "../platform/x11/XvfbServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tavlets::testing;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The program under test, which the test ends itself.
class Program {
public:
    explicit Program(std::vector<std::string> argv) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> args;
            for (std::string& a : argv) {
                args.push_back(a.data());
            }
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void Terminate() { ::kill(pid_, SIGTERM); }
    // The exit code; -1 when it did not end in time.
    int Wait(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

bool WaitForText(const std::string& path, const std::string& part, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (ReadFile(path).find(part) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

class TavletShellOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        home_ = fs::temp_directory_path() / ("tavlet-shell-x-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / "run");
        fs::create_directories(home_ / "Documents");
        fs::permissions(home_ / "run", fs::perms::owner_all);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
        ::setenv("TAVLETS_USER_HIVE", (home_ / "user.reg").c_str(), 1);
        ::setenv("TAVLETS_MACHINE_HIVE", (home_ / "machine.reg").c_str(), 1);
        // Under the sanitizers: leaks inside system libraries are not ours.
        ::setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
        for (const char* name : {"a.tvx", "b.tvx"}) {
            ASSERT_EQ(RunProgram({TAVLETCTL, "add", (home_ / name).string(), "sig", "S", "--yes"}),
                      0);
        }
        ASSERT_EQ(
            RunProgram({TAVLETCTL, "config", "set", "Debug Logging", "1", "--program", TAVLET}), 0);
    }
    void TearDown() override { fs::remove_all(home_); }

    std::string Log() const { return (home_ / "Documents/TavletsDebug.log").string(); }
    std::string Hive() const { return ReadFile((home_ / "user.reg").string()); }
    bool Started() const { return WaitForText(Log(), "]----------------", 10000); }

    XvfbServer server_;
    fs::path home_;
};

TEST_F(TavletShellOnX, ImportsAtStartAndClosesInOrderWhenTheSessionEnds) {
    const std::string wcfg = (home_ / "moved.wcfg").string();
    std::ofstream(wcfg) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                           "<!DOCTYPE Tavlets_Preferences>\r\n"
                           "<Tavlets_Preferences version=\"3.0.0.0\">\r\n"
                           "  <Tavlets>\r\n    <PerUserRoam>\r\n      <Network>\r\n"
                           "        <Minutes type=\"integer\">33</Minutes>\r\n"
                           "      </Network>\r\n    </PerUserRoam>\r\n  </Tavlets>\r\n"
                           "</Tavlets_Preferences>\r\n";
    Program tavlet({TAVLET, "/HIDE", "/IC", wcfg, "/F", (home_ / "a.tvx").string()});
    ASSERT_TRUE(Started()) << ReadFile(Log());
    EXPECT_THAT(Hive(), HasSubstr("\"Minutes\"=dword:00000021"));

    tavlet.Terminate();
    EXPECT_EQ(tavlet.Wait(10000), 0);
    const std::string log = ReadFile(Log());
    const char* const order[] = {"Start: ShutdownQuery",
                                 "ShutdownQuery: before Close",
                                 "Start: FormCloseQuery",
                                 "End: FormCloseQuery",
                                 "Start: FormClose",
                                 "FormClose: before DisableTimers",
                                 "Start: DisableTimers",
                                 "End: DisableTimers",
                                 "FormClose: beginning of SaveOnClose",
                                 "FormClose: after SaveFormPos",
                                 "FormClose: before dxBars save",
                                 "FormClose: after dxBars save",
                                 "FormClose: Before ReleaseHook",
                                 "FormClose: End",
                                 "ShutdownQuery: After Close",
                                 "End: ShutdownQuery"};
    std::size_t at = 0;
    for (const char* line : order) {
        const std::size_t found = log.find(std::string(line) + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find("Start: FormClose\r\n", at), std::string::npos) << "closed twice";
    // Saved on close: the imported value and the "/F" file in the configured list.
    EXPECT_THAT(Hive(), HasSubstr("\"Minutes\"=dword:00000021"));
    EXPECT_THAT(Hive(), HasSubstr("a.tvx"));
}

TEST_F(TavletShellOnX, ASecondStartHandsItsFilesToTheFirst) {
    Program first({TAVLET, "/HIDE", "/F", (home_ / "a.tvx").string()});
    ASSERT_TRUE(Started());
    Program second({TAVLET, "/F", (home_ / "b.tvx").string(), "/SOL"});
    EXPECT_EQ(second.Wait(5000), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first.Terminate();
    EXPECT_EQ(first.Wait(10000), 0);
    // The first opened b.tvx and kept it in its list; "/SOL" of the second was not applied.
    EXPECT_THAT(Hive(), HasSubstr("b.tvx"));
    EXPECT_THAT(Hive(), HasSubstr("\"Solitary Usage\"=dword:00000000"));
}

} // namespace
