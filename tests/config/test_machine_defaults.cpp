// The user's settings saved as the defaults for all users: which groups go,
// how they land beneath other users' values, and the way through prefhelper
// for a user who may not write them.

#include "ConfigFixture.h"
#include "RecordingRunner.h"
#include "config/MachineDefaults.h"
#include "config/RegHive.h"
#include "config/TConfigManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Left without its closing bracket, so the hive text can add "]" or "\\Group]".
const std::string kKey = "[HKEY_CURRENT_USER\\" + kRootKey;

TEST(DefaultGroups, OnlyTheListedGroupsEachOnceCommaTerminated) {
    // Each name in kDefaultGroupList, in the order ParseDefaultGroups returns them.
    const std::vector<std::string> all{"Activation",    "AdvOptions", "Appearance", "Backup",
                                       "Delays",        "Dialogs",    "Dictionary", "Dont Ask",
                                       "File Paths",    "Files",      "Fonts",      "General",
                                       "Miscellaneous", "Network",    "Printer",    "Startup"};
    EXPECT_EQ(ParseDefaultGroups(kDefaultGroupList), all);
    // Names match without regard to case and come back in the listed spelling, here "general" as
    // "General". The trailing comma ends the list.
    EXPECT_THAT(*ParseDefaultGroups("general,Dont Ask,"), ElementsAre("General", "Dont Ask"));
    for (const char* refused :
         {"", ",", "General", "General,,", "General,General,", "Windows,", "$Temp,", "..\\General,",
          "General\\..\\Windows,", "General ,", "MRU,"}) {
        EXPECT_FALSE(ParseDefaultGroups(refused).has_value()) << refused;
    }
}

class MachineDefaultsTest : public ConfigFixture {
protected:
    // An empty userHive keeps the fixture's hive. ReadPrefLocation comes before LoadSettings, and
    // the recording runner is set last, so each helper start lands in runner.runs.
    std::unique_ptr<TConfigManager> Make(const std::string& userHive = "") {
        auto context = Context();
        if (!userHive.empty()) {
            context.userHive = userHive;
        }
        auto cfg = std::make_unique<TConfigManager>(context);
        cfg->ReadPrefLocation();
        cfg->LoadSettings(0);
        cfg->SetElevatedRunner(&runner);
        return cfg;
    }
    void WriteUserHive() {
        // Holds a root value, two listed groups, a Windows layout that is not listed, and Startup
        // with 0x1e = 30. "Col 1" is 0x63 = 99.
        WriteText(UserHivePath(),
                  "Windows Registry Editor Version 5.00\r\n\r\n" + kKey +
                      "]\r\n\"Uses\"=dword:00000009\r\n\r\n" + kKey +
                      "\\General]\r\n\"Prefix\"=\";;\"\r\n\"Use Suffix\"=dword:00000001\r\n\r\n" +
                      kKey + "\\Files]\r\n\"file 0\"=\"/data/a.tvx\"\r\n\r\n" + kKey +
                      "\\Windows\\tavlet_MainWin]\r\n\"Col 1\"=dword:00000063\r\n\r\n" + kKey +
                      "\\Startup]\r\n\"Startup Delay\"=dword:0000001e\r\n");
    }
    void WriteMachineHive() {
        const std::string key = "[HKEY_LOCAL_MACHINE\\" + kRootKey;
        // Gives the machine a Prefix the user overrides, a Retype the user lacks, and two files
        // where the user has one.
        WriteText(MachineHivePath(),
                  "Windows Registry Editor Version 5.00\r\n\r\n" + key +
                      "\\General]\r\n\"Prefix\"=\"##\"\r\n\"Retype\"=dword:00000000\r\n\r\n" + key +
                      "\\Files]\r\n\"file 0\"=\"/old/x.tvx\"\r\n\"file 1\"=\"/old/y.tvx\"\r\n");
    }
    std::unique_ptr<RegHive> Machine() {
        auto hive = std::make_unique<RegHive>(files, MachineHivePath(), "HKEY_LOCAL_MACHINE");
        hive->Refresh();
        return hive;
    }
    // Only the file's existence in the program folder matters here.
    void HelperThere() { WriteText(ProgramFolder() + "prefhelper", "#!/bin/sh\n"); }

    RecordingRunner runner;
};

// Another user with no settings of their own then sees the user's settings
// of the listed groups, and the machine's values the user never changed.
TEST_F(MachineDefaultsTest, UserWhoMayWriteCopiesTheListedGroups) {
    WriteUserHive();
    WriteMachineHive();
    auto cfg = Make();
    ASSERT_TRUE(cfg->SaveDefaultsForAllUsers());
    EXPECT_TRUE(prompt.Asked().empty());
    EXPECT_TRUE(runner.runs.empty());

    const auto hive = Machine();
    const RegHive& machine = *hive;
    const std::string general = kRootKey + "\\General";
    // The user's ";;" replaces the machine's "##", while Retype, which the user never set, keeps
    // the machine's 0.
    EXPECT_EQ(machine.Find(general, "Prefix")->data, ";;");
    EXPECT_EQ(machine.Find(general, "Retype")->AsDword(), 0);
    EXPECT_EQ(machine.Find(kRootKey + "\\Startup", "Startup Delay")->AsDword(), 30);
    // The open-file list is one whole.
    EXPECT_THAT(machine.ValueNames(kRootKey + "\\Files"), ElementsAre("file 0"));
    EXPECT_EQ(machine.Find(kRootKey + "\\Files", "file 0")->data, "/data/a.tvx");
    // Window layouts and the root's values are the user's own.
    EXPECT_FALSE(machine.KeyExists(kRootKey + "\\Windows"));
    EXPECT_EQ(machine.Find(kRootKey, "Uses"), nullptr);

    // A new hive path stands for a user with no settings of their own.
    auto other = Make(dir.Path("hives/other.reg"));
    EXPECT_EQ(other->Text("Prefix"), ";;");
    EXPECT_TRUE(other->Boolean("Use Suffix"));
    EXPECT_FALSE(other->Boolean("Retype"));
    EXPECT_EQ(other->Integer("Startup Delay"), 30);
    // Reads 30, not the first user's 0x63 = 99, because the Windows layout was not copied.
    EXPECT_EQ(other->Integer("Col 1"), 30);
}

TEST_F(MachineDefaultsTest, UserWithoutTheRightGoesThroughTheHelper) {
    WriteUserHive();
    WriteMachineHive();
    // The machine hive cannot be written directly, so the save has to go through prefhelper.
    MachineReadOnly();
    HelperThere();
    const std::string before = ReadText(MachineHivePath());
    auto cfg = Make();
    ASSERT_TRUE(cfg->SaveDefaultsForAllUsers());
    // The helper is started once, with the group list as its only argument.
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].program, ProgramFolder() + "prefhelper");
    EXPECT_THAT(runner.runs[0].arguments, ElementsAre("/PrefsDefault:" + kDefaultGroupList));
    EXPECT_EQ(runner.runs[0].heading, "Tavlets");
    EXPECT_TRUE(prompt.Asked().empty());
    // The runner only records the start, so the machine hive stays byte for byte as before.
    EXPECT_EQ(ReadText(MachineHivePath()), before);

    // Settings in the usual place beneath a settings folder: the helper, which
    // is started without the environment, is told that folder.
    runner.runs.clear();
    // The folder name holds a space. The user hive sits two levels below it, and that folder is
    // the one passed as "/ConfigHome:".
    const std::string configHome = dir.Path("xdg config");
    auto usual = Make(configHome + "/tavlets/user.reg");
    ASSERT_TRUE(usual->SaveDefaultsForAllUsers());
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_THAT(runner.runs[0].arguments,
                ElementsAre("/PrefsDefault:" + kDefaultGroupList, "/ConfigHome:" + configHome));
}

TEST_F(MachineDefaultsTest, HelperFailuresAreToldAndReportedAsNotDone) {
    const struct {
        bool helperThere;
        int result;
        const char* text;
    } cases[] = {
        {false, 0,
         "The error 'No such file or directory' prevented saving the Tavlets settings "
         "as defaults for all users. "},
        {true, EACCES, "The error 'Permission denied' prevented saving"},
        {true, 4242, "An error prevented saving"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Removed at the start of each case, so a helper from an earlier case cannot carry over.
        std::filesystem::remove(ProgramFolder() + "prefhelper");
        if (c.helperThere) {
            HelperThere();
        }
        MachineReadOnly();
        // With no helper there is no start at all. The missing file gives the 'No such file or
        // directory' text, EACCES gives its system text, and 4242 gives only the generic message.
        runner.result = c.result;
        runner.runs.clear();
        auto cfg = Make();
        // The prompt's record carries over between cases, so the count is taken first and exactly
        // one new message is expected.
        const std::size_t asked = prompt.Asked().size();
        EXPECT_FALSE(cfg->SaveDefaultsForAllUsers());
        EXPECT_EQ(runner.runs.size(), c.helperThere ? 1u : 0u);
        ASSERT_EQ(prompt.Asked().size(), asked + 1);
        EXPECT_EQ(prompt.Asked().back().caption, "Tavlets Defaults for All Users");
        EXPECT_THAT(prompt.Asked().back().text, HasSubstr(c.text));
        // No machine hive is written before these cases, and a failed save never creates one.
        EXPECT_FALSE(std::filesystem::exists(MachineHivePath()));
    }
}

TEST_F(MachineDefaultsTest, FileLocationsHaveNoDefaultsForAllUsers) {
    // With settings kept in files, the save is refused at once, with one message and no helper
    // start, even though prefhelper is present.
    SetLocation(plFile);
    HelperThere();
    auto cfg = Make();
    EXPECT_FALSE(cfg->SaveDefaultsForAllUsers());
    EXPECT_TRUE(runner.runs.empty());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_THAT(prompt.Asked()[0].text, HasSubstr("kept in files"));
    EXPECT_FALSE(std::filesystem::exists(MachineHivePath()));
}

} // namespace
