// The entry that starts the program at login: its arguments, its Exec line,
// and where it is written, read back and removed.

#include "ConfigFixture.h"
#include "config/ExecLine.h"
#include "config/KeyFile.h"
#include "config/StartupEntry.h"
#include "platform/ReadSmallFile.h"
#include "platform/posix/XdgFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace csidl = tavlets::platform::csidl;

namespace {

TEST(StartupArguments, FollowTheParametersAndTheDelay) {
    const struct {
        bool useDelay;
        int delay;
        const char* parameters;
        std::vector<std::string> arguments;
        const char* text;
    } cases[] = {
        {true, 30, "/SHOW", {"/SHOW", "/delay:30"}, "/SHOW /delay:30"},
        {true, 0, "/SHOW", {"/SHOW"}, "/SHOW"},
        {true, -5, "/SHOW", {"/SHOW"}, "/SHOW"},
        {false, 30, "/SHOW", {"/SHOW"}, "/SHOW"},
        {true, 30, "", {"/delay:30"}, "/delay:30"},
        {false, 0, "", {}, ""},
        {true, 5, "  /HIDE\t /N  ", {"/HIDE", "/N", "/delay:5"}, "/HIDE /N /delay:5"},
        // A quoted parameter keeps its blanks and loses its quotes.
        {false,
         0,
         "/F \"/home/ann/my tavlets.tvx\" /SHOW",
         {"/F", "/home/ann/my tavlets.tvx", "/SHOW"},
         "/F /home/ann/my tavlets.tvx /SHOW"},
        {false, 0, "/F\"/a b.tvx\"", {"/F/a b.tvx"}, "/F/a b.tvx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartupArguments(c.useDelay, c.delay, c.parameters), c.arguments)
            << c.parameters << " " << c.delay;
        EXPECT_EQ(StartupArgumentsText(c.useDelay, c.delay, c.parameters), c.text);
    }
}

// Whatever the arguments hold, the launcher hands the program exactly them:
// quoted by the desktop entry rules, escaped as a key file value, and read back.
TEST(ExecLine, ArgumentsSurviveQuotingAndTheKeyFile) {
    const struct {
        std::string argument;
        std::string quoted;
    } cases[] = {
        {"/SHOW", "/SHOW"},
        {"/delay:30", "/delay:30"},
        {"/opt/my apps/tavlet", "\"/opt/my apps/tavlet\""},
        {"50%", "50%%"},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\Data\\x.tvx", "\"C:\\\\Data\\\\x.tvx\""},
        {"$HOME", "\"\\$HOME\""},
        {"`id`", "\"\\`id\\`\""},
        {"a;b|c&d", "\"a;b|c&d\""},
        {"", "\"\""},
        {"%f", "%f"},
    };
    std::vector<std::string> all;
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted) << c.argument;
        if (c.argument != "%f") {
            all.push_back(c.argument);
        }
    }
    KeyFile file;
    file.Set("Desktop Entry", "Exec", ExecLine(all));
    const KeyFile reread(file.Text());
    const auto exec = reread.Get("Desktop Entry", "Exec");
    ASSERT_TRUE(exec.has_value());
    const auto split = SplitExecLine(*exec);
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(*split, all);
    // A backslash is doubled twice over in the file: once by the quoting, once
    // by the key file.
    EXPECT_THAT(file.Text(), HasSubstr("\"C:\\\\\\\\Data\\\\\\\\x.tvx\""));

    EXPECT_FALSE(SplitExecLine("tavlet \"/SHOW").has_value());
    EXPECT_FALSE(SplitExecLine("   ").has_value());
}

// A value reads back from the file exactly as it was set, blanks at either
// end and escapes included.
TEST(KeyFileValues, ReadBackAsSet) {
    for (const std::string value :
         {"plain", "  two leading", "two trailing  ", " ", "   ", "tab\tand\nbreak\r",
          "back\\slash\\", "\\s not an escape", "", "caf\xC3\xA9 ; list;"}) {
        KeyFile file;
        file.Set("Desktop Entry", "X-Value", value);
        EXPECT_EQ(KeyFile(file.Text()).Get("Desktop Entry", "X-Value"), value) << value;
    }
}

TEST(XdgFolders, AutostartFoldersFollowTheXdgVariables) {
    std::map<std::string, std::string> env = {{"HOME", "/home/ann"}};
    tavlets::platform::XdgFolders folders([&](const std::string& name) {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    EXPECT_EQ(folders.Folder(csidl::Startup), "/home/ann/.config/autostart/");
    EXPECT_EQ(folders.Folder(csidl::CommonStartup), "/etc/xdg/autostart/");
    env["XDG_CONFIG_HOME"] = "/cfg/";
    env["XDG_CONFIG_DIRS"] = "/site/xdg:/etc/xdg";
    EXPECT_EQ(folders.Folder(csidl::Startup), "/cfg/autostart/");
    EXPECT_EQ(folders.Folder(csidl::CommonStartup), "/site/xdg/autostart/");
    env["XDG_CONFIG_DIRS"] = "relative:/etc/xdg";
    EXPECT_EQ(folders.Folder(csidl::CommonStartup), "/etc/xdg/autostart/");
}

class StartupEntryTest : public ConfigFixture {
protected:
    StartupEntryTest() {
        folders.folders[csidl::Startup] = dir.Path("home/.config/autostart/");
        folders.folders[csidl::CommonStartup] = dir.Path("etc/xdg/autostart/");
    }
    std::string UserEntry() const { return dir.Path("home/.config/autostart/Tavlets 3.desktop"); }
    std::string CommonEntry() const { return dir.Path("etc/xdg/autostart/Tavlets 3.desktop"); }
    std::string Program() const { return ProgramFolder() + "tavlet.exe"; }
    static bool There(const std::string& path) { return std::filesystem::exists(path); }
    static StartupEntryInfo Read(const std::string& path) {
        return ReadStartupEntry(ReadText(path));
    }
};

// Written where the location says, read back, and removed again.
TEST_F(StartupEntryTest, WrittenReadBackAndRemovedInTheUsersFolder) {
    for (TPrefLocation location : {plUserRegistry, plFile}) {
        SetLocation(location);
        auto cfg = MakeBase();
        EXPECT_FALSE(cfg->CheckWinStartup());
        ASSERT_TRUE(cfg->SetWinStartup(true, true, 30, "/SHOW"));
        ASSERT_TRUE(There(UserEntry()));
        EXPECT_FALSE(There(CommonEntry()));
        const StartupEntryInfo info = Read(UserEntry());
        EXPECT_TRUE(info.valid);
        EXPECT_FALSE(info.hidden);
        EXPECT_THAT(info.command, ElementsAre(Program(), "/SHOW", "/delay:30"));
        EXPECT_TRUE(cfg->CheckWinStartup());

        // Changed settings replace the entry; parameters typed in the ANSI
        // code page are written as UTF-8, as desktop entries hold them.
        ASSERT_TRUE(cfg->SetWinStartup(true, true, 0, "/HIDE /F:caf\xE9.tvx"));
        EXPECT_THAT(Read(UserEntry()).command,
                    ElementsAre(Program(), "/HIDE", "/F:caf\xC3\xA9.tvx"));

        ASSERT_TRUE(cfg->SetWinStartup(false, false, 0, ""));
        EXPECT_FALSE(There(UserEntry()));
        EXPECT_FALSE(cfg->CheckWinStartup());
        // Removing what is not there is no error.
        EXPECT_TRUE(cfg->SetWinStartup(false, false, 0, ""));
    }
    EXPECT_TRUE(prompt.Asked().empty());
}

// Under the registry location, a user who may change the machine-wide
// settings starts the program for everybody; a user's own entry then goes.
TEST_F(StartupEntryTest, MachineWideUserWritesTheEntryForAllUsers) {
    WriteText(UserEntry(), StartupEntryText(Program(), {"/SHOW"}));
    auto cfg = MakeBase();
    ASSERT_TRUE(cfg->SetWinStartup(true, true, 10, ""));
    EXPECT_THAT(Read(CommonEntry()).command, ElementsAre(Program(), "/delay:10"));
    EXPECT_FALSE(There(UserEntry()));
    EXPECT_TRUE(cfg->CheckWinStartup());
    ASSERT_TRUE(cfg->SetWinStartup(false, true, 10, ""));
    EXPECT_FALSE(There(CommonEntry()));
    EXPECT_FALSE(cfg->CheckWinStartup());
}

// The machine-wide settings may be written but the autostart folder for all
// users may not: the user is told why, and nothing is written.
TEST_F(StartupEntryTest, AllUsersFolderWithoutTheRightFailsWithAMessage) {
    files.readOnlyFolder = dir.Path("etc/xdg/autostart/");
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->SetWinStartup(true, true, 30, "/SHOW"));
    EXPECT_FALSE(There(CommonEntry()));
    EXPECT_FALSE(There(UserEntry()));
    EXPECT_FALSE(cfg->CheckWinStartup());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets Startup Shortcut Error");
    EXPECT_THAT(prompt.Asked()[0].text,
                HasSubstr("The error 'Permission denied' prevented setting the Tavlets Startup "
                          "Shortcut. "));
    EXPECT_THAT(prompt.Asked()[0].text, HasSubstr("administrator"));
}

// An entry for all users that this user may not touch: enabling changes
// nothing; disabling switches it off for this user only, and enabling again
// takes that switch away.
TEST_F(StartupEntryTest, EntryForAllUsersThatTheUserMayNotChange) {
    const std::string common = StartupEntryText(Program(), {"/HIDE"});
    WriteText(CommonEntry(), common);
    MachineReadOnly();
    auto cfg = MakeBase();
    EXPECT_TRUE(cfg->CheckWinStartup());

    ASSERT_TRUE(cfg->SetWinStartup(true, true, 30, "/SHOW"));
    EXPECT_FALSE(There(UserEntry()));
    EXPECT_EQ(ReadText(CommonEntry()), common);

    ASSERT_TRUE(cfg->SetWinStartup(false, false, 0, ""));
    EXPECT_EQ(ReadText(CommonEntry()), common);
    EXPECT_TRUE(Read(UserEntry()).hidden);
    EXPECT_FALSE(cfg->CheckWinStartup());

    ASSERT_TRUE(cfg->SetWinStartup(true, false, 0, ""));
    EXPECT_FALSE(There(UserEntry()));
    EXPECT_TRUE(cfg->CheckWinStartup());
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(StartupEntryTest, PortableDriveNeverStartsAtLogin) {
    SetLocation(plOnUSB);
    WriteText(UserEntry(), StartupEntryText(Program(), {}));
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->CheckWinStartup());
    EXPECT_FALSE(cfg->SetWinStartup(true, true, 30, "/SHOW"));
    EXPECT_EQ(Read(UserEntry()).command, std::vector<std::string>{Program()});
}

// An entry far larger than any desktop entry is not read: the program is
// taken as not starting at login, and switching it on writes a proper entry
// in the user's place; one for all users is left as it is.
TEST_F(StartupEntryTest, EntriesOverTheBoundAreNotReadAndTheUsersIsReplaced) {
    SetLocation(plUserRegistry);
    const std::uintmax_t huge = tavlets::platform::MaxSmallFileBytes + 1;
    for (const std::string& entry : {UserEntry(), CommonEntry()}) {
        std::filesystem::create_directories(std::filesystem::path(entry).parent_path());
        WriteText(entry, StartupEntryText(Program(), {"/SHOW"}));
        std::filesystem::resize_file(entry, huge);
    }
    auto cfg = MakeBase();
    EXPECT_FALSE(cfg->CheckWinStartup());
    ASSERT_TRUE(cfg->SetWinStartup(true, false, 0, "/HIDE"));
    EXPECT_THAT(Read(UserEntry()).command, ElementsAre(Program(), "/HIDE"));
    EXPECT_TRUE(cfg->CheckWinStartup());
    EXPECT_EQ(std::filesystem::file_size(CommonEntry()), huge);
    EXPECT_TRUE(prompt.Asked().empty());
}

// Entries of other making: one switched off, one without a usable command.
TEST_F(StartupEntryTest, UsersEntryDecidesOverTheOneForAllUsers) {
    SetLocation(plUserRegistry);
    WriteText(CommonEntry(), StartupEntryText(Program(), {}));
    const struct {
        const char* user; // nullptr: none
        bool on;
    } cases[] = {
        {nullptr, true},
        {"[Desktop Entry]\nType=Application\nName=Tavlets\nExec=tavlet\n", true},
        {"[Desktop Entry]\nType=Application\nName=Tavlets\nExec=tavlet\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=tavlet\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=\"tavlet\n", false},
    };
    auto cfg = MakeBase();
    for (const auto& c : cases) {
        std::filesystem::remove(UserEntry());
        if (c.user != nullptr) {
            WriteText(UserEntry(), c.user);
        }
        EXPECT_EQ(cfg->CheckWinStartup(), c.on) << (c.user ? c.user : "(none)");
    }
}

} // namespace
