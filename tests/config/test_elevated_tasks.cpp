// What the program leaves to prefhelper when the user may not do it: the
// startup entry for all users and the preference location; and what the
// user is told when the helper is missing or fails.

#include "ConfigFixture.h"
#include "RecordingRunner.h"
#include "config/StartupEntry.h"
#include "config/TConfigManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace csidl = tavlets::platform::csidl;

namespace {

class ElevatedTasksTest : public ConfigFixture {
protected:
    ElevatedTasksTest() {
        folders.folders[csidl::Startup] = dir.Path("home/.config/autostart/");
        folders.folders[csidl::CommonStartup] = dir.Path("etc/xdg/autostart/");
        WriteText(Helper(), "#!/bin/sh\n");
    }
    std::unique_ptr<TConfigManager> Make() {
        auto cfg = std::make_unique<TConfigManager>(Context());
        cfg->ReadPrefLocation();
        cfg->LoadSettings(0);
        cfg->SetElevatedRunner(&runner);
        return cfg;
    }
    std::string UserEntry() const { return dir.Path("home/.config/autostart/Tavlets 3.desktop"); }
    std::string CommonEntry() const { return dir.Path("etc/xdg/autostart/Tavlets 3.desktop"); }
    std::string Program() const { return ProgramFolder() + "tavlet.exe"; }
    std::string Helper() const { return ProgramFolder() + "prefhelper"; }
    std::vector<std::string> LastArguments() const {
        return runner.runs.empty() ? std::vector<std::string>{} : runner.runs.back().arguments;
    }

    RecordingRunner runner;
};

// The entry for all users lies where only an administrator may change it.
TEST_F(ElevatedTasksTest, StartupEntryForAllUsersIsChangedThroughTheHelper) {
    WriteText(CommonEntry(), StartupEntryText(Program(), {"/HIDE"}));
    MachineReadOnly();
    auto cfg = Make();

    // The same settings: nothing to ask.
    ASSERT_TRUE(cfg->SetWinStartup(true, false, 0, "/HIDE"));
    EXPECT_TRUE(runner.runs.empty());

    ASSERT_TRUE(cfg->SetWinStartup(true, true, 30, "/SHOW /N"));
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].program, Helper());
    EXPECT_EQ(runner.runs[0].description, "Setting startup shortcut");
    EXPECT_THAT(LastArguments(),
                ElementsAre("/SetStartupShortcut", "/delay:30", "/cmdline:/SHOW /N"));
    ASSERT_TRUE(cfg->SetWinStartup(true, true, 0, ""));
    EXPECT_THAT(LastArguments(), ElementsAre("/SetStartupShortcut"));
    // Settings hold the ANSI code page; the helper gets UTF-8.
    ASSERT_TRUE(cfg->SetWinStartup(true, false, 0, "/F/data/caf\xe9.tvx"));
    EXPECT_THAT(LastArguments(),
                ElementsAre("/SetStartupShortcut", "/cmdline:/F/data/caf\xc3\xa9.tvx"));

    ASSERT_TRUE(cfg->SetWinStartup(false, false, 0, ""));
    EXPECT_THAT(LastArguments(), ElementsAre("/DelStartupShortcut"));
    EXPECT_FALSE(std::filesystem::exists(UserEntry()));
    EXPECT_TRUE(prompt.Asked().empty());
}

// A helper that is missing or fails: the user is told with the system's text,
// the result is false (so the dialog tries again), and switching off still
// holds for this user through an entry of their own.
TEST_F(ElevatedTasksTest, StartupHelperFailuresAreToldAndNotTakenAsDone) {
    const struct {
        bool helperThere;
        int result;
        const char* start;
    } cases[] = {
        {false, 0,
         "The error 'No such file or directory' prevented setting the Tavlets "
         "Startup Shortcut. "},
        {true, EACCES, "The error 'Permission denied' prevented setting"},
        {true, 9999, "An error prevented setting"},
    };
    WriteText(CommonEntry(), StartupEntryText(Program(), {"/HIDE"}));
    MachineReadOnly();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        std::filesystem::remove(Helper());
        std::filesystem::remove(UserEntry());
        if (c.helperThere) {
            WriteText(Helper(), "#!/bin/sh\n");
        }
        runner.result = c.result;
        auto cfg = Make();
        const std::size_t asked = prompt.Asked().size();

        EXPECT_FALSE(cfg->SetWinStartup(true, true, 30, "/SHOW"));
        ASSERT_EQ(prompt.Asked().size(), asked + 1);
        EXPECT_EQ(prompt.Asked().back().caption, "Tavlets Startup Shortcut Error");
        EXPECT_THAT(prompt.Asked().back().text, HasSubstr(c.start));

        EXPECT_FALSE(cfg->SetWinStartup(false, false, 0, ""));
        ASSERT_EQ(prompt.Asked().size(), asked + 2);
        EXPECT_THAT(prompt.Asked().back().text, HasSubstr(c.start));
        EXPECT_TRUE(ReadStartupEntry(ReadText(UserEntry())).hidden);
        EXPECT_FALSE(cfg->CheckWinStartup());
        EXPECT_TRUE(std::filesystem::exists(CommonEntry()));
    }
}

TEST_F(ElevatedTasksTest, LocationChangedDirectlyWhereTheUserMayWrite) {
    auto cfg = Make();
    cfg->SetText("Prefix", ";;");
    ASSERT_TRUE(cfg->ChangePrefLocation(plFile, 10, 20));
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_EQ(cfg->PrefLocation(), plFile);
    EXPECT_THAT(ReadText(ProgramFolder() + "PrefLocation.ini"), HasSubstr("Location=1"));
    // The settings in memory now live in the new place.
    EXPECT_THAT(ReadText(dir.Path("home/.config/Penwright Software/Tavlets 3/Tavlets.ini")),
                HasSubstr("Prefix=;;"));
    auto again = Make();
    EXPECT_EQ(again->PrefLocation(), plFile);
    EXPECT_EQ(again->Text("Prefix"), ";;");
}

TEST_F(ElevatedTasksTest, LocationOfAnAdministratorsFolderGoesThroughTheHelper) {
    SetLocation(plRegistry);
    files.readOnlyFolder = ProgramFolder();
    auto cfg = Make();
    // What prefhelper does, as far as this program can see it.
    runner.onRun = [&](const tavlets::platform::ElevatedRun&) {
        WriteText(ProgramFolder() + "PrefLocation.ini", "[Preferences]\r\nLocation=3\r\n");
    };
    ASSERT_TRUE(cfg->ChangePrefLocation(plUserRegistry, 10, -20));
    EXPECT_THAT(LastArguments(), ElementsAre("/T10", "/L-20", "/PrefsLocation:3"));
    EXPECT_EQ(cfg->PrefLocation(), plUserRegistry);

    runner.onRun = nullptr;
    runner.result = EACCES;
    EXPECT_FALSE(cfg->ChangePrefLocation(plFile, 0, 0));
    EXPECT_EQ(cfg->PrefLocation(), plUserRegistry);
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets");
    EXPECT_EQ(prompt.Asked()[0].text, "The error 'Permission denied' prevented changing the "
                                      "Tavlets preferences location. ");
    EXPECT_THAT(ReadText(ProgramFolder() + "PrefLocation.ini"), HasSubstr("Location=3"));
}

} // namespace
