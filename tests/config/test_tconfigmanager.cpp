#include "ConfigFixture.h"
#include "config/TConfigManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class ConfigManagerTest : public ConfigFixture {
protected:
    std::unique_ptr<TConfigManager> Make(const std::string& programFolder = "") {
        auto cfg = std::make_unique<TConfigManager>(Context(programFolder));
        cfg->ReadPrefLocation();
        return cfg;
    }
    std::string Documents() const { return dir.Path("home/Documents/"); }
    std::string DefaultFile() const { return Documents() + "Penwright Software/tavlets3.tvx"; }
    std::string RoamingIni() const {
        return dir.Path("home/.config/Penwright Software/Tavlets 3/Tavlets.ini");
    }
};

TEST_F(ConfigManagerTest, CatalogueNamesAreUniqueAndGroupsKnown) {
    std::set<std::string> names;
    for (const SettingDef& def : Settings()) {
        EXPECT_TRUE(names.insert(def.name).second) << def.name;
        ASSERT_NE(GroupByCode(def.group), nullptr) << def.name;
    }
    // The 118 settings of the file format plus the two of the dictionary choice.
    EXPECT_EQ(Settings().size(), 120u);
    EXPECT_EQ(Groups().size(), 23u);
    EXPECT_STREQ(GroupByCode(grp::Startup)->name, "Startup");
    EXPECT_STREQ(GroupByCode(grp::FilePaths)->name, "File Paths");
}

// A fresh user: every value is the catalogue's default, and the starter file
// beside the program becomes the user's first, writable, tavlet file.
TEST_F(ConfigManagerTest, FreshUserGetsEveryDefaultAndTheStarterFile) {
    WriteText(ProgramFolder() + "key.tvx", "starter tavlets");
    ::chmod((ProgramFolder() + "key.tvx").c_str(), 0444);
    auto cfg = Make();
    cfg->LoadSettings(grp::All);
    EXPECT_THAT(prompt.Asked(), IsEmpty());

    const struct {
        const char* name;
        SettingValue expected;
    } cases[] = {
        {"Use Tray", true},
        {"HotKey", std::string("Alt+`")},
        {"Prog HotKey", 1},
        {"Use J Suffix", false},
        {"Max MRU", 10},
        {"Filepath Status Bar Normal Color", std::int32_t(0xFF000008)},
        {"Tavlet Background Browse Mode Color", 0xC0C0C0},
        {"Backup Folder", Documents() + "Penwright Software/Tavlets 3/Backups"},
        {"Backup File Pattern", std::string("_bak###.~tvx")},
        {"Text Delay", 300},
        {"Prompt Associate", true},
        {"American Include", Documents() + "Penwright Software/Tavlets 3/InclAmerican.tlx"},
        {"Error Path", dir.Path("tmp/Penwright Software/Tavlets 3/")},
        {"Explorer Font", std::string("Tahoma")},
        {"Prefix", std::string("//")},
        {"Solitary Usage", false},
        {"Case Sensitive", 3},
        {"Invalid Chars", std::string("~(|{}[:")},
        {"Punctuation Chars", std::string("!\"'),-.:;?]`")},
        {"Col 3", 300},
        {"Categories Width", 177},
        {"Current File", DefaultFile()},
        {"Current Category", -2},
        {"Minutes", 10},
        {"Name", std::string("MS Sans Serif")},
        {"First Time", true},
        {"Quick Start Guide", true},
        {"Uses", 0},
        {"Max Search History", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfg->Value(c.name), c.expected) << c.name;
    }
    EXPECT_EQ(cfg->DefaultFile(), DefaultFile());
    EXPECT_THAT(cfg->FileList(), ElementsAre(DefaultFile()));
    EXPECT_EQ(cfg->MruList().size(), 10u);
    EXPECT_TRUE(cfg->SeparatorSet().test('~'));
    EXPECT_FALSE(cfg->SeparatorSet().test('a'));
    EXPECT_EQ(cfg->PunctuationSet().count(), 12u);
    EXPECT_EQ(ReadText(DefaultFile()), "starter tavlets");
    struct stat st {};
    ASSERT_EQ(::stat(DefaultFile().c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_TRUE(std::filesystem::is_directory(Documents() + "Penwright Software/Tavlets 3"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("tmp/Penwright Software/Tavlets 3")));
}

// Everything written by SaveSettings(0) comes back from LoadSettings(0), in every location.
TEST_F(ConfigManagerTest, SettingsRoundTripInEveryLocation) {
    WriteText(Documents() + "a.tvx", "a");
    for (TPrefLocation location : {plRegistry, plUserRegistry, plFile, plOnUSB}) {
        SCOPED_TRACE(LocationDisplayName(location));
        std::filesystem::remove_all(dir.Path("hives"));
        std::filesystem::remove_all(dir.Path("home/.config"));
        SetLocation(location);
        std::map<std::string, SettingValue> written;
        {
            auto cfg = Make();
            cfg->LoadSettings(grp::All);
            int n = 0;
            for (const SettingDef& def : Settings()) {
                if (def.flags & (sf::ReadOnly | sf::OldWindowsOnly)) {
                    continue;
                }
                ++n;
                switch (def.type) {
                case SettingType::Boolean:
                    cfg->SetBoolean(def.name, !cfg->Boolean(def.name));
                    break;
                case SettingType::Integer:
                case SettingType::Colour:
                    cfg->SetInteger(def.name, 1000 + n);
                    break;
                case SettingType::String:
                    cfg->SetText(def.name, "v" + std::to_string(n));
                    break;
                case SettingType::Path:
                    cfg->SetText(def.name, Documents() + "p" + std::to_string(n));
                    break;
                }
                written[def.name] = cfg->Value(def.name);
            }
            cfg->SetText("Current File", Documents() + "a.tvx");
            written["Current File"] = cfg->Value("Current File");
            cfg->FileList() = {Documents() + "a.tvx"};
            cfg->MruList()[0] = Documents() + "a.tvx";
            cfg->MruList()[3] = Documents() + "old.tvx";
            cfg->SaveSettings(grp::All);
        }
        auto cfg = Make();
        cfg->LoadSettings(grp::All);
        for (const auto& [name, value] : written) {
            EXPECT_EQ(cfg->Value(name), value) << name;
        }
        EXPECT_THAT(cfg->FileList(), ElementsAre(Documents() + "a.tvx"));
        EXPECT_EQ(cfg->MruList()[0], Documents() + "a.tvx");
        EXPECT_EQ(cfg->MruList()[1], Documents() + "old.tvx"); // read in the order listed
        EXPECT_THAT(prompt.Asked(), IsEmpty());
        if (location == plFile) {
            // Paths under the documents folder are stored with the placeholder.
            EXPECT_THAT(ReadText(RoamingIni()), HasSubstr("file 0=[My Documents]\\a.tvx"));
        }
    }
    // Beside the program, paths are stored relative to the program's drive.
    EXPECT_THAT(ReadText(ProgramFolder() + "Tavlets.ini"), HasSubstr("file 0=[ExeDrive]\\"));
}

TEST_F(ConfigManagerTest, SpecialLoads) {
    SetLocation(plFile);
    WriteText(RoamingIni(), "[General]\r\nPrefix=abc\r\nUse Suffix=1\r\n"
                            "[AdvOptions]\r\nUse J Suffix=1\r\n"
                            "[$Temp]\r\nMax Search History=80\r\n"
                            "[$Temp\\\\Search History]\r\nEditor Search Text=find me\r\n"
                            "[Windows\\tavlet_MainWin]\r\nCol 1=44\r\n"
                            "[Dialogs]\r\nPrompt Associate=1\r\n");
    WriteText(
        dir.Path("home/.local/share/Penwright Software/Tavlets 3/Tavlets.ini"),
        "[AdvOptions]\r\nMax MRU=40\r\n[MRU]\r\n" + [] {
            std::string lines;
            for (int i = 0; i < 30; ++i) {
                lines += "file " + std::to_string(i) + "=/f" + std::to_string(i) + "\r\n";
            }
            return lines;
        }());
    auto cfg = Make();
    cfg->LoadSettings(grp::All);
    EXPECT_EQ(cfg->Text("Prefix"), "ab");
    EXPECT_TRUE(cfg->Boolean("Solitary Usage")); // suffixes on, nothing stored
    EXPECT_EQ(cfg->Suffixes().Letter(tavlets::SuffixLetters::IjForm), 'j');
    EXPECT_EQ(cfg->Integer("Max Search History"), 50);
    EXPECT_EQ(cfg->Text("Editor Search Text"), "find me");
    EXPECT_EQ(cfg->Integer("Col 1"), 44);
    EXPECT_EQ(cfg->MaxMru(), 25);
    ASSERT_EQ(cfg->MruList().size(), 25u);
    EXPECT_EQ(cfg->MruList()[24], "/f24");

    EXPECT_TRUE(cfg->Boolean("Prompt Associate"));

    cfg->SetBoolean("Prompt Associate", false); // "do not ask me again"
    cfg->SaveSettings(grp::General);
    cfg->SaveSettings(grp::Mru);
    cfg->SaveSettings(grp::Dialogs);
    EXPECT_THAT(ReadText(RoamingIni()), HasSubstr("Prompt Associate=0\r\n"));
    EXPECT_THAT(ReadText(RoamingIni()), HasSubstr("Prefix=ab\r\n"));
    EXPECT_THAT(ReadText(RoamingIni()), Not(HasSubstr("Solitary=")));
    const std::string local =
        ReadText(dir.Path("home/.local/share/Penwright Software/Tavlets 3/Tavlets.ini"));
    EXPECT_THAT(local, HasSubstr("file 24=/f24"));
    EXPECT_THAT(local, Not(HasSubstr("file 25=")));
}

TEST_F(ConfigManagerTest, SolitaryUsageDefaults) {
    const struct {
        const char* stored;
        bool expected;
    } cases[] = {
        {"", false},
        {"Use Suffix=1\r\n", true},
        {"Solitary=1\r\n", true},
        {"Use Suffix=1\r\nSolitary=0\r\n", true},
        {"Solitary=1\r\nSolitary Usage=0\r\n", false},
    };
    SetLocation(plFile);
    for (const auto& c : cases) {
        WriteText(RoamingIni(), std::string("[General]\r\n") + c.stored);
        auto cfg = Make();
        cfg->LoadSettings(grp::General);
        EXPECT_EQ(cfg->Boolean("Solitary Usage"), c.expected) << c.stored;
    }
}

TEST_F(ConfigManagerTest, FirstTimeFallsBackToTheRootKey) {
    const struct {
        const char* root;
        const char* startup;
        bool expected;
    } cases[] = {
        {nullptr, nullptr, true},
        {"0", nullptr, false},
        {"0", "1", true},
        {nullptr, "0", false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir.Path("hives"));
        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        user.CreateKey(kRootKey);
        if (c.root) {
            user.SetValue(kRootKey, "First Time", RegValue::Dword(std::atoi(c.root)));
        }
        if (c.startup) {
            user.SetValue(kRootKey + "\\Startup", "First Time",
                          RegValue::Dword(std::atoi(c.startup)));
        }
        user.Flush();
        auto cfg = Make();
        cfg->LoadSettings(grp::Startup);
        EXPECT_EQ(cfg->Boolean("First Time"), c.expected);
        cfg->SetBoolean("First Time", false);
        cfg->SaveSettings(grp::Startup);
        RegHive check(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        check.Refresh();
        ASSERT_NE(check.Find(kRootKey + "\\Startup", "First Time"), nullptr);
        EXPECT_EQ(check.Find(kRootKey + "\\Startup", "First Time")->AsDword(), 0);
    }
    // In an INI store "First Time" lives in section "Tavlets".
    SetLocation(plOnUSB);
    auto usb = Make();
    usb->LoadSettings(grp::Startup);
    usb->SaveSettings(grp::Startup);
    EXPECT_THAT(ReadText(ProgramFolder() + "Tavlets.ini"), HasSubstr("[Tavlets]\r\nFirst Time=1"));
    EXPECT_THAT(ReadText(ProgramFolder() + "Tavlets.ini"), Not(HasSubstr("Prompt Associate")));
}

// The open-file list: user and machine lists merge; a listed file that is
// missing stays listed (opening it asks about it), and only a list without
// any entry falls back to the current or the default file.
TEST_F(ConfigManagerTest, FilesMergeKeepMissingOnesAndFallBack) {
    const std::string a = Documents() + "a.tvx";
    const std::string b = Documents() + "b.tvx";
    WriteText(a, "a");
    WriteText(b, "b");
    {
        RegHive machine(Files(), MachineHivePath(), "HKEY_LOCAL_MACHINE");
        machine.SetValue(kRootKey + "\\Files", "file 0", RegValue::String("[My Documents]\\b.tvx"));
        machine.SetValue(kRootKey + "\\Files", "file 1", RegValue::String(a));
        machine.Flush();
        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        user.SetValue(kRootKey + "\\Files", "file 0", RegValue::String(Documents() + "A.tvx"));
        user.SetValue(kRootKey + "\\Files", "file 1", RegValue::String(Documents() + "gone.tvx"));
        user.SetValue(kRootKey + "\\Files", "file 2", RegValue::String(a));
        user.Flush();
    }
    WriteText(Documents() + "A.tvx", "A");
    auto cfg = Make();
    cfg->LoadSettings(grp::All);
    EXPECT_THAT(cfg->FileList(), ElementsAre(Documents() + "A.tvx", b, Documents() + "gone.tvx"));
    EXPECT_THAT(cfg->MachineFileNames(), ElementsAre(b, a));

    // Every listed file missing: the list stays as it is, and a save keeps it.
    std::filesystem::remove_all(Documents());
    cfg->LoadSettings(grp::Files);
    EXPECT_THAT(cfg->FileList(), ElementsAre(Documents() + "A.tvx", b, Documents() + "gone.tvx"));
    cfg->SaveSettings(grp::Files);
    cfg->LoadSettings(grp::Files);
    EXPECT_THAT(cfg->FileList(), ElementsAre(Documents() + "A.tvx", b, Documents() + "gone.tvx"));
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));

    // Nothing listed: the current file alone, else the default file's name in documents.
    std::filesystem::remove(MachineHivePath());
    std::filesystem::remove(UserHivePath());
    WriteText(dir.Path("elsewhere/current.tvx"), "c");
    cfg->SetText("Current File", dir.Path("elsewhere/current.tvx"));
    cfg->LoadSettings(grp::Files);
    EXPECT_THAT(cfg->FileList(), ElementsAre(dir.Path("elsewhere/current.tvx")));
    cfg->SetText("Current File", dir.Path("elsewhere/missing.tvx"));
    cfg->LoadSettings(grp::Files);
    EXPECT_THAT(cfg->FileList(), ElementsAre(DefaultFile()));
    EXPECT_EQ(cfg->Text("Current File"), DefaultFile());
    EXPECT_TRUE(std::filesystem::is_directory(Documents() + "Penwright Software"));
}

// Loading every setting reads the hives and writes nothing, whatever state
// they are in.
TEST_F(ConfigManagerTest, ReadingSettingsNeverWritesTheHive) {
    const std::string general = "[HKEY_CURRENT_USER\\" + kRootKey + "\\General]\r\n";
    const std::string utf16Text = "Windows Registry Editor Version 5.00\r\n\r\n" + general +
                                  "\"Use Suffix\"=dword:00000001\r\n"
                                  "\"Prefix\"=\"\xc3\xa9;\"\r\n\r\n";
    std::string utf16 = "\xff\xfe";
    for (std::size_t i = 0; i < utf16Text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf16Text[i]);
        if (c == 0xc3) { // the one two-byte character: U+00E9
            utf16 += std::string("\xe9\0", 2);
            ++i;
        } else {
            utf16 += std::string{static_cast<char>(c), '\0'};
        }
    }
    const struct {
        const char* what;
        std::optional<std::string> hive; // nothing: no file
        bool useSuffix;
        const char* prefix;
        std::size_t reports;
    } cases[] = {
        {"no hive", std::nullopt, false, "//", 0},
        {"one group", "Windows Registry Editor Version 5.00\n\n" + general + "\"Prefix\"=\";\"\n",
         false, ";", 0},
        {"damaged",
         "Windows Registry Editor Version 5.00\n\n" + general +
             "\"Use Suffix\"=dword:00000001\n\"Text Delay\"=dword:zz\n\"Cut\"=\"",
         true, "//", 1},
        {"UTF-16 from the registry editor", utf16, true, "\xe9;", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path("hives"));
        std::filesystem::remove_all(dir.Path("etc"));
        if (c.hive) {
            WriteText(UserHivePath(), *c.hive);
        }
        const std::size_t before = prompt.Asked().size();
        auto cfg = Make();
        cfg->LoadSettings(grp::All);
        EXPECT_EQ(prompt.Asked().size() - before, c.reports);
        EXPECT_EQ(cfg->Boolean("Use Suffix"), c.useSuffix);
        EXPECT_EQ(cfg->Text("Prefix"), c.prefix);
        EXPECT_EQ(std::filesystem::exists(UserHivePath()), c.hive.has_value());
        if (c.hive) {
            EXPECT_EQ(ReadText(UserHivePath()), *c.hive);
        }
        EXPECT_FALSE(std::filesystem::exists(UserHivePath() + ".damaged"));
        EXPECT_FALSE(std::filesystem::exists(MachineHivePath()));
    }
}

// A damaged hive: reported, and left as it is by the program's own saves
// (start, shutdown) until the user changes a setting; then a copy of it is
// kept and the new hive holds what could be read and every change since.
TEST_F(ConfigManagerTest, DamagedHiveIsKeptUntilTheUserChangesASetting) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" +
                                kRootKey + "\\General]\n\"Prefix\"=\";\"\n\"Cut\"=\"ab";
    WriteText(UserHivePath(), damaged);
    auto cfg = Make();
    cfg->LoadSettings(grp::All);
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "tavlet.exe OpenPref Error");
    EXPECT_THAT(prompt.Asked()[0].text, HasSubstr("line 5: a text without its closing quote"));
    EXPECT_THAT(prompt.Asked()[0].text, HasSubstr(UserHivePath() + ".damaged"));
    EXPECT_EQ(cfg->Text("Prefix"), ";");

    cfg->SetInteger("Text Delay", 9);
    cfg->SaveSettings(grp::All);
    cfg->SaveSettings(grp::All);
    EXPECT_EQ(ReadText(UserHivePath()), damaged);
    EXPECT_FALSE(std::filesystem::exists(UserHivePath() + ".damaged"));
    cfg->LoadSettings(grp::All);
    EXPECT_EQ(cfg->Integer("Text Delay"), 9); // held in memory meanwhile
    EXPECT_EQ(prompt.Asked().size(), 1u);     // reported once

    cfg->SetBoolean("Use Suffix", true);
    cfg->SaveSetting("Use Suffix");
    EXPECT_EQ(ReadText(UserHivePath() + ".damaged"), damaged);
    auto again = Make();
    again->LoadSettings(grp::All);
    EXPECT_EQ(prompt.Asked().size(), 1u); // nothing more to report
    EXPECT_TRUE(again->Boolean("Use Suffix"));
    EXPECT_EQ(again->Text("Prefix"), ";");
    EXPECT_EQ(again->Integer("Text Delay"), 9);
}

TEST_F(ConfigManagerTest, PortableRunLooksForNoPreviousVersionAndCopiesNoStarter) {
    WriteText(ProgramFolder() + "key.tvx", "starter");
    {
        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        user.SetValue("Software\\Penwright Software Solutions\\Tavlets\\Misc", "Current File",
                      RegValue::String(dir.Path("old/tavlets.tvx")));
        user.Flush();
    }
    WriteText(dir.Path("old/tavlets.tvx"), "previous version");
    SetLocation(plOnUSB);
    auto usb = Make();
    usb->LoadSettings(grp::Miscellaneous);
    const std::string portableDefault =
        ProgramFolder() + "Data/Documents/Penwright Software/tavlets3.tvx";
    EXPECT_EQ(usb->Text("Current File"), portableDefault);
    EXPECT_FALSE(std::filesystem::exists(portableDefault));

    // Installed, the previous version's file wins over the starter file.
    SetLocation(plRegistry);
    auto installed = Make();
    installed->LoadSettings(grp::Miscellaneous);
    EXPECT_EQ(ReadText(DefaultFile()), "previous version");
}

TEST_F(ConfigManagerTest, VersionIsKeptPerMachine) {
    auto cfg = Make();
    EXPECT_EQ(cfg->ReadVersion(), "");
    EXPECT_EQ(cfg->WriteVersion("3.2.1"), "");
    EXPECT_EQ(cfg->WriteVersion(""), "");
    EXPECT_EQ(cfg->ReadVersion(), "3.2.1");
    EXPECT_EQ(cfg->WriteVersion("3.3"), "3.2.1");
    EXPECT_EQ(cfg->PreviousVersion(), "3.2.1");
    RegHive machine(Files(), MachineHivePath(), "HKEY_LOCAL_MACHINE");
    machine.Refresh();
    EXPECT_EQ(machine.Find(kRootKey, "Tavlets Version")->data, "3.3");
}

TEST_F(ConfigManagerTest, ResetWindowSettingsForgetsWidthsAndPositions) {
    for (TPrefLocation location : {plRegistry, plFile}) {
        SCOPED_TRACE(LocationDisplayName(location));
        SetLocation(location);
        auto cfg = Make();
        cfg->SetInteger("Col 1", 99);
        cfg->SaveSettings(grp::Windows);
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserNonRoam, kRootKey + "\\$Temp\\Windows", true, false));
        cfg->SetPrefBinaryProc("$Temp\\Windows", "tavlet_MainWin", 3, "abc");
        cfg->ClosePref();
        cfg->ResetWindowSettings();
        auto fresh = Make();
        fresh->LoadSettings(grp::Windows);
        EXPECT_EQ(fresh->Integer("Col 1"), 30);
        ASSERT_TRUE(fresh->OpenPref(cfgPerUserNonRoam, kRootKey + "\\$Temp\\Windows", true, false));
        char buffer[25];
        EXPECT_LE(fresh->GetPrefBinaryProc("$Temp\\Windows", "tavlet_MainWin", 25, buffer), 0);
        fresh->ClosePref();
    }
}

TEST_F(ConfigManagerTest, ErrorPathWithVariablesIsCreatedExpanded) {
    system.env["CRASHROOT"] = dir.Path("crash");
    SetLocation(plFile);
    WriteText(dir.Path("home/.local/share/Penwright Software/Tavlets 3/Tavlets.ini"),
              "[File Paths]\r\nError Path=%CRASHROOT%/reports/\r\n");
    auto cfg = Make();
    cfg->LoadSettings(grp::FilePaths);
    EXPECT_EQ(cfg->Text("Error Path"), "%CRASHROOT%/reports/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("crash/reports")));
}

// The program and the wizard, one after the other, each writing its own group.
TEST_F(ConfigManagerTest, TwoProcessesWritingDifferentGroupsBothKeepTheirValues) {
    for (TPrefLocation location : {plRegistry, plFile}) {
        SCOPED_TRACE(LocationDisplayName(location));
        std::filesystem::remove_all(dir.Path("hives"));
        std::filesystem::remove_all(dir.Path("home/.config"));
        SetLocation(location);
        auto program = Make();
        program->LoadSettings(grp::All);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto wizard = Make();
            wizard->LoadSettings(grp::All);
            wizard->SetBoolean("Use Suffix", true);
            wizard->SetText("Prefix", ";;");
            wizard->SaveSettings(grp::General);
            ::_exit(wizard->Boolean("Use Suffix") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // The program never reloaded "General"; its own group goes on top.
        program->SetBoolean("Use Tray", false);
        program->SetInteger("Text Delay", 777);
        program->SaveSettings(grp::Activation);
        program->SaveSettings(grp::Delays);
        program->LoadSettings(grp::General); // reloads what the wizard wrote
        EXPECT_TRUE(program->Boolean("Use Suffix"));

        auto check = Make();
        check->LoadSettings(grp::All);
        EXPECT_TRUE(check->Boolean("Use Suffix"));
        EXPECT_EQ(check->Text("Prefix"), ";;");
        EXPECT_FALSE(check->Boolean("Use Tray"));
        EXPECT_EQ(check->Integer("Text Delay"), 777);
    }
}

} // namespace
