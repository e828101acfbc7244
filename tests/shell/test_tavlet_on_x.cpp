// The real main program on a private X server: a configuration imported at
// start, the order of closing when the session ends (SIGTERM), files handed
// over by a second start, the start counter and recent files, and the reload
// after an import.

#include "../e2e/TavletDesktop.h"

#include "platform/HookMessages.h"
#include "platform/x11/HookMessageSender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

using namespace tavlets::testing;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

bool WaitForText(const std::string& path, const std::string& part, int timeoutMs) {
    return TavletDesktop::WaitUntil([&] { return ReadFile(path).find(part) != std::string::npos; },
                                    timeoutMs);
}

// The private desktop and home of the end-to-end tests, without a tray; the
// debug log on, and two tavlet files.
class TavletShellOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        fs::create_directories(home_ / "Documents");
        // Under the sanitizers: leaks inside system libraries are not ours.
        ::setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
        for (const char* name : {"a.tvx", "b.tvx"}) {
            ASSERT_TRUE(desk_.Add((home_ / name).string(), "sig", "S"));
        }
        ASSERT_TRUE(desk_.Set("Debug Logging", "1"));
    }

    std::string Log() const { return (home_ / "Documents/TavletsDebug.log").string(); }
    std::string Hive() const { return ReadFile((home_ / "user.reg").string()); }
    // The values of one key of the user's hive (the key's last name), as text.
    std::string HiveKey(const std::string& name) const {
        const std::string hive = Hive();
        const std::size_t at = hive.find("\\" + name + "]\n");
        if (at == std::string::npos) {
            return {};
        }
        const std::size_t end = hive.find("\n[", at);
        return hive.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    bool Started() const { return WaitForText(Log(), "]----------------", 10000); }
    // Starts the main program and waits until it has logged its start.
    bool Start(const std::vector<std::string>& args) {
        return desk_.StartTavlet(args) && Started();
    }
    void Terminate() { ::kill(desk_.Tavlet()->Pid(), SIGTERM); }

    TavletDesktop desk_{false};
    const fs::path home_ = desk_.Home();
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
    ASSERT_TRUE(Start({"/HIDE", "/IC", wcfg, "/F", (home_ / "a.tvx").string()})) << ReadFile(Log());
    EXPECT_THAT(Hive(), HasSubstr("\"Minutes\"=dword:00000021"));

    Terminate();
    EXPECT_EQ(desk_.Tavlet()->Wait(10000), 0);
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
    ASSERT_TRUE(Start({"/HIDE", "/F", (home_ / "a.tvx").string()}));
    ChildProcess second({TAVLET, "/F", (home_ / "b.tvx").string(), "/SOL"});
    EXPECT_EQ(second.Wait(5000), 0);
    // The second found the first's hook record in use and left it alone.
    const std::string record =
        tavlets::platform::x11::HookSharedObjectNameFor(desk_.Display().c_str());
    const int fd = shm_open(record.c_str(), O_RDONLY, 0);
    EXPECT_GE(fd, 0) << "the second start removed the first's hook record";
    if (fd >= 0) {
        ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Terminate();
    EXPECT_EQ(desk_.Tavlet()->Wait(10000), 0);
    // The first opened b.tvx and kept it in its list; "/SOL" of the second was not applied.
    EXPECT_THAT(Hive(), HasSubstr("b.tvx"));
    EXPECT_THAT(Hive(), HasSubstr("\"Solitary Usage\"=dword:00000000"));
}

// Every start is counted in "Uses", and the files it opened go on the
// recently used list (saved at once, before any close).
TEST_F(TavletShellOnX, AStartIsCountedAndItsFilesListedAsRecent) {
    const std::string a = (home_ / "a.tvx").string();
    for (const char* uses : {"\"Uses\"=dword:00000001", "\"Uses\"=dword:00000002"}) {
        ASSERT_TRUE(Start({"/HIDE", "/F", a}));
        EXPECT_THAT(Hive(), HasSubstr(uses));
        EXPECT_THAT(HiveKey("MRU"), HasSubstr("=\"" + a + "\""));
        Terminate();
        ASSERT_EQ(desk_.Tavlet()->Wait(10000), 0);
    }
}

// A reload after a configuration import (WParam 2) places the window and
// sizes the list's columns and the category panel as the settings now say;
// the program then saves them so at its close.
TEST_F(TavletShellOnX, AReloadAfterAnImportRestoresTheColumnsAndThePanel) {
    ASSERT_TRUE(desk_.Set("Col 2", "200"));
    ASSERT_TRUE(desk_.Set("Categories Width", "150"));
    ASSERT_TRUE(Start({"/SHOW", "/F", (home_ / "a.tvx").string()}));
    // The imported settings, as an import leaves them in the store.
    ASSERT_TRUE(desk_.Set("Col 2", "90"));
    ASSERT_TRUE(desk_.Set("Categories Width", "220"));
    ASSERT_TRUE(tavlets::platform::x11::SendHookMessage(desk_.Hook().hMain,
                                                        {tavlets::platform::UM_RELOAD, 2, 0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Terminate();
    ASSERT_EQ(desk_.Tavlet()->Wait(10000), 0);
    EXPECT_THAT(Hive(), HasSubstr("\"Col 2\"=dword:0000005a"));
    EXPECT_THAT(Hive(), HasSubstr("\"Categories Width\"=dword:000000dc"));
}

} // namespace
