/*
 * Tests of TConfigBase against the fixture's temporary folders, hive files and recording prompt:
 * where each location and scope keeps its settings, how per-user values layer over machine-wide
 * ones, how paths are stored, and how failures are reported. Each test sets up the disk and the
 * fixture (SetLocation, MachineReadOnly, files written directly), builds a fresh base with
 * MakeBase, then works inside an OpenPref and ClosePref bracket. Results are checked on disk
 * through separate RegHive or file reads, and through prompt.Asked(), which keeps every message
 * box shown, in order, across the whole test.
 */
#include "ConfigFixture.h"
#include "platform/ReadSmallFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The General subkey under the root key, used both as the key passed to OpenPref and as the key
// looked up in hives.
const std::string kGeneral = kRootKey + "\\General";

// Adds nothing of its own; every test uses ConfigFixture's dir, files, folders, system, prompt and
// MakeBase.
class ConfigBaseTest : public ConfigFixture {};

TEST_F(ConfigBaseTest, LocationComesFromPrefLocationIni) {
    // No file, a missing [Preferences] section, a non-number, or a number outside 1 to 3 (7, -1)
    // all fall back to plRegistry, while bytes ahead of the section do not stop Location=1 from
    // being read.
    const struct {
        const char* file; // nullptr: no file
        TPrefLocation expected;
    } cases[] = {
        {nullptr, plRegistry},
        {"[Preferences]\nLocation=1\n", plFile},
        {"[Preferences]\nLocation=2\n", plOnUSB},
        {"[Preferences]\nLocation=3\n", plUserRegistry},
        {"[Preferences]\nLocation=7\n", plRegistry},
        {"[Preferences]\nLocation=-1\n", plRegistry},
        {"[Preferences]\nLocation=two\n", plRegistry},
        {"[Other]\nLocation=1\n", plRegistry},
        {"\x01\x02garbage\n[Preferences]\nLocation=1\n", plFile},
    };
    for (const auto& c : cases) {
        // Removed before every case so that a nullptr case sees no file left over from the one
        // before.
        std::filesystem::remove(ProgramFolder() + "PrefLocation.ini");
        if (c.file != nullptr) {
            WriteText(ProgramFolder() + "PrefLocation.ini", c.file);
        }
        // A fresh base is built for each case so that no earlier reading of the location carries
        // over.
        EXPECT_EQ(MakeBase()->PrefLocation(), c.expected) << (c.file ? c.file : "(no file)");
    }
}

// A per-user value never written over a machine-wide 5.
TEST_F(ConfigBaseTest, TwoLayerWriteRuleKeepsMachineDefaultsReachable) {
    {
        // The machine hive is written straight through RegHive before it is made read-only, giving
        // Case Sensitive 5 and Prefix "//".
        RegHive machine(Files(), MachineHivePath(), "HKEY_LOCAL_MACHINE");
        machine.SetValue(kGeneral, "Case Sensitive", RegValue::Dword(5));
        machine.SetValue(kGeneral, "Prefix", RegValue::String("//"));
        machine.Flush();
    }
    // From here on no per-user write can land in the machine hive, so what the user hive holds
    // shows the write rule alone.
    MachineReadOnly();
    auto cfg = MakeBase();
    // Traced: writing 5 while the user has nothing reads back 5 through the machine, so nothing is
    // stored; writing 6 differs, so 6 is stored; writing 5 again now differs from the user's 6, so
    // 5 is stored, even though it equals the machine's value.
    const struct {
        int write;         // value written; 0 = only read
        bool userHasValue; // afterwards
        int userValue;
    } steps[] = {{5, false, 0}, {6, true, 6}, {5, true, 5}};
    ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
    // With no user value the read falls through to the machine's 5 rather than the default 3.
    EXPECT_EQ(cfg->GetPrefInteger("General", "Case Sensitive", 3), 5);
    cfg->ClosePref();
    for (const auto& s : steps) {
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        cfg->SetPrefInteger("General", "Case Sensitive", s.write);
        cfg->SetPrefString("General", "Prefix", "//"); // equal to the machine's: never written
        cfg->ClosePref();
        // A separate RegHive reads the user hive file after ClosePref has written it; Refresh
        // loads what is on disk now.
        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        user.Refresh();
        const RegValue* v = user.Find(kGeneral, "Case Sensitive");
        ASSERT_EQ(v != nullptr, s.userHasValue) << "after writing " << s.write;
        if (v != nullptr) {
            EXPECT_EQ(v->AsDword(), s.userValue);
        }
        EXPECT_EQ(user.Find(kGeneral, "Prefix"), nullptr);
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        // Whatever was or was not stored, reading through both layers gives the value just written
        // in every step.
        EXPECT_EQ(cfg->GetPrefInteger("General", "Case Sensitive", 3), s.write);
        cfg->ClosePref();
    }
    EXPECT_THAT(prompt.Asked(), IsEmpty());
}

TEST_F(ConfigBaseTest, PerMachineWritesLandInTheUserHiveWhenTheMachineIsNotWritable) {
    for (bool machineWritable : {true, false}) {
        SCOPED_TRACE(machineWritable ? "machine writable" : "machine read-only");
        // Hives, the etc tree and the read-only folder are reset so each pass starts from a
        // machine hive holding "3.0".
        std::filesystem::remove_all(dir.Path("hives"));
        std::filesystem::remove_all(dir.Path("etc"));
        files.readOnlyFolder.clear();
        {
            RegHive machine(Files(), MachineHivePath(), "HKEY_LOCAL_MACHINE");
            machine.SetValue(kRootKey, "Tavlets Version", RegValue::String("3.0"));
            machine.Flush();
        }
        if (!machineWritable) {
            MachineReadOnly();
        }
        auto cfg = MakeBase();
        // RegKeyWritable reports the local machine as writable only on the pass that did not call
        // MachineReadOnly.
        EXPECT_EQ(cfg->RegKeyWritable(kRootKey, RegRoot::LocalMachine), machineWritable);
        ASSERT_TRUE(cfg->OpenPref(cfgPerMachine, kRootKey, true, false));
        cfg->SetPrefString("", "Tavlets Version", "3.1");
        cfg->ClosePref();
        EXPECT_THAT(prompt.Asked(), IsEmpty());

        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        RegHive machine(Files(), MachineHivePath(), "HKEY_LOCAL_MACHINE");
        user.Refresh();
        machine.Refresh();
        // The machine hive takes "3.1" only when writable; otherwise it keeps "3.0" and the user
        // hive holds the written value instead, as the next line checks.
        EXPECT_EQ(machine.Find(kRootKey, "Tavlets Version")->data, machineWritable ? "3.1" : "3.0");
        EXPECT_EQ(user.Find(kRootKey, "Tavlets Version") != nullptr, !machineWritable);

        // Read-only, the per-machine scope reads the machine hive alone.
        ASSERT_TRUE(cfg->OpenPref(cfgPerMachine, kRootKey, false, true));
        std::string version;
        cfg->GetPrefString("", "Tavlets Version", version, "");
        cfg->ClosePref();
        // On the read-only pass the user hive holds "3.1", yet this open still gives "3.0", so the
        // user layer is not consulted here.
        EXPECT_EQ(version, machineWritable ? "3.1" : "3.0");
    }
}

// Real permissions, for a user that is not root (root may write anywhere).
TEST_F(ConfigBaseTest, RegKeyWritableAnswersFromFolderPermissions) {
    // Root passes permission checks on any folder, so the read-only case below could not be seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write every folder";
    }
    // The folder is made read and search only for everyone; both checks are EXPECT rather than
    // ASSERT, so the chmod back to 0755 at the end always runs.
    std::filesystem::create_directories(dir.Path("etc/xdg/tavlets"));
    ::chmod(dir.Path("etc/xdg/tavlets").c_str(), 0555);
    auto cfg = MakeBase();
    // Same key, two roots: the machine answer comes from the 0555 folder, the user answer from the
    // user's own writable folders.
    EXPECT_FALSE(cfg->RegKeyWritable(kRootKey, RegRoot::LocalMachine));
    EXPECT_TRUE(cfg->RegKeyWritable(kRootKey, RegRoot::CurrentUser));
    ::chmod(dir.Path("etc/xdg/tavlets").c_str(), 0755);
}

// The probe goes through nothing planted at its name.
TEST_F(ConfigBaseTest, RegKeyWritableNeverWritesThroughALink) {
    // A file outside the settings folders whose bytes must survive the probe.
    const std::string precious = dir.Path("precious.txt");
    WriteText(precious, "keep me");
    std::filesystem::create_directories(dir.Path("etc/xdg/tavlets"));
    // The link carries the probe's own name, built from the process id, so a probe that opened its
    // name and followed links would write into precious.txt.
    std::filesystem::create_symlink(
        precious, dir.Path("etc/xdg/tavlets/.tavlets-write-test-" + std::to_string(::getpid())));
    auto cfg = MakeBase();
    cfg->RegKeyWritable(kRootKey, RegRoot::LocalMachine);
    EXPECT_EQ(ReadText(precious), "keep me");
}

// With plFile each scope has its own Tavlets.ini: roaming under .config, non-roaming under
// .local/share, machine under etc/xdg, each in the same vendor and product folders.
TEST_F(ConfigBaseTest, FileLocationWritesOneIniPerScope) {
    SetLocation(plFile);
    auto cfg = MakeBase();
    const struct {
        TCfgDataScope scope;
        std::string file;
    } cases[] = {
        {cfgPerUserRoam, dir.Path("home/.config/Penwright Software/Tavlets 3/Tavlets.ini")},
        {cfgPerUserNonRoam, dir.Path("home/.local/share/Penwright Software/Tavlets 3/Tavlets.ini")},
        {cfgPerMachine, dir.Path("etc/xdg/Penwright Software/Tavlets 3/Tavlets.ini")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfg->GetPrefFilePath(c.scope), c.file);
        ASSERT_TRUE(cfg->OpenPref(c.scope, kGeneral, true, false));
        cfg->SetPrefInteger("General", "Scope", int(c.scope));
        // An empty group name writes into a [Tavlets] section; the expected text shows CRLF line
        // ends and a blank line between sections.
        cfg->SetPrefString("", "Empty Group", "x");
        cfg->ClosePref();
        EXPECT_EQ(ReadText(c.file), "[General]\r\nScope=" + std::to_string(int(c.scope)) +
                                        "\r\n\r\n[Tavlets]\r\nEmpty Group=x\r\n");
    }
    // A scope value outside the enumeration makes the open fail.
    EXPECT_FALSE(cfg->OpenPref(TCfgDataScope(7), kGeneral, true, false));
}

TEST_F(ConfigBaseTest, OnUsbStoresPathsRelativeToTheProgramsDrive) {
    const std::string driveE = dir.Path("media/E");
    const std::string driveF = dir.Path("media/F");
    // Three mounts: the root file system and two vfat drives; the program sits on the E drive.
    system.mounts = {
        {"/dev/sda1", "/", "ext4"}, {"/dev/sdb1", driveE, "vfat"}, {"/dev/sdc1", driveF, "vfat"}};
    const std::string programE = driveE + "/Apps/Tavlets/";
    const std::string programF = driveF + "/Apps/Tavlets/";
    SetLocation(plOnUSB, programE);
    auto cfg = MakeBase(programE);
    // On a portable drive even the per-machine file sits in the program's folder.
    EXPECT_EQ(cfg->GetPrefFilePath(cfgPerMachine), programE + "Tavlets.ini");
    ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kRootKey + "\\Miscellaneous", true, false));
    cfg->SetPrefPath("Miscellaneous", "Current File", driveE + "/Data/x.tvx");
    cfg->SetPrefPath("Miscellaneous", "Elsewhere", "/home/ann/y.tvx");
    cfg->ClosePref();
    EXPECT_THAT(ReadText(programE + "Tavlets.ini"),
                HasSubstr("Current File=[ExeDrive]\\Data/x.tvx\r\nElsewhere=/home/ann/y.tvx"));

    // The same drive seen at another place, and a file written on Windows.
    WriteText(programF + "PrefLocation.ini", ReadText(programE + "PrefLocation.ini"));
    // Copying both INI files to F stands for the same drive mounted at another place; the appended
    // line, lowercase placeholder and backslashes, is the form such a file may hold when written
    // on Windows.
    WriteText(programF + "Tavlets.ini",
              ReadText(programE + "Tavlets.ini") + "Windows File=[exedrive]\\Data\\Sub\\z.tvx\r\n");
    auto moved = MakeBase(programF);
    ASSERT_TRUE(moved->OpenPref(cfgPerUserRoam, kRootKey + "\\Miscellaneous", true, false));
    std::string path;
    moved->GetPrefPath("Miscellaneous", "Current File", path, "");
    // [ExeDrive] is resolved against the drive the program runs from now, so driveE's path comes
    // back under driveF.
    EXPECT_EQ(path, driveF + "/Data/x.tvx");
    moved->GetPrefPath("Miscellaneous", "Windows File", path, "");
    // The placeholder is matched without regard to case, and its backslashes come back as slashes.
    EXPECT_EQ(path, driveF + "/Data/Sub/z.tvx");
    moved->ClosePref();

    // The quick-start key has its own file.
    ASSERT_TRUE(moved->OpenPref(cfgPerUserRoam,
                                "Software\\Penwright Software Solutions\\Quick Start Guide\\"
                                "Tavlets 3",
                                true, false));
    moved->SetPrefBooleanProc("", "Shown", true);
    moved->ClosePref();
    // This key is kept in QkStart.ini in the program folder, under [Tavlets], with true stored as
    // 1.
    EXPECT_EQ(ReadText(programF + "QkStart.ini"), "[Tavlets]\r\nShown=1\r\n");
}

// Under the default location a path inside the documents folder is stored with the [My Documents]
// placeholder, and GetPrefPath expands it back to the full path.
TEST_F(ConfigBaseTest, PathsUsePlaceholdersOutsideOnUsb) {
    auto cfg = MakeBase();
    ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
    cfg->SetPrefPath("General", "File", dir.Path("home/Documents/tavlets.tvx"));
    std::string stored;
    cfg->GetPrefString("General", "File", stored, "");
    EXPECT_EQ(stored, "[My Documents]\\tavlets.tvx");
    std::string path;
    cfg->GetPrefPath("General", "File", path, "");
    EXPECT_EQ(path, dir.Path("home/Documents/tavlets.tvx"));
    cfg->ClosePref();
}

// The same missing value reads as -1 under both registry locations and as 0 under both INI
// locations.
TEST_F(ConfigBaseTest, MissingBinaryIsMinusOneInTheRegistryAndZeroInIniFiles) {
    for (TPrefLocation location : {plRegistry, plUserRegistry, plFile, plOnUSB}) {
        SetLocation(location);
        auto cfg = MakeBase();
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserNonRoam, kRootKey + "\\$Temp\\Windows", true, false));
        unsigned char buffer[25];
        const int expected = location == plFile || location == plOnUSB ? 0 : -1;
        EXPECT_EQ(cfg->GetPrefBinaryProc("$Temp\\Windows", "nothing", 25, buffer), expected)
            << int(location);
        const unsigned char data[3] = {0x01, 0xAB, 0xFF};
        cfg->SetPrefBinaryProc("$Temp\\Windows", "three", 3, data);
        EXPECT_EQ(cfg->GetPrefBinaryProc("$Temp\\Windows", "three", 25, buffer), 3);
        EXPECT_EQ(buffer[1], 0xAB);
        cfg->ClosePref();
        EXPECT_THAT(prompt.Asked(), IsEmpty());
    }
    // After the loop the last pass was plOnUSB, whose file is the program folder's Tavlets.ini;
    // the three bytes 01, AB, FF appear there as the upper-case hex text 01ABFF.
    EXPECT_THAT(ReadText(ProgramFolder() + "Tavlets.ini"), HasSubstr("three=01ABFF"));
}

// Every typed access without an open store: its own caption and text, and the safe result.
TEST_F(ConfigBaseTest, AccessWithoutAnOpenStoreReportsAndReturnsTheSafeResult) {
    // No OpenPref is called, so each access below has no store to use.
    auto cfg = MakeBase();
    std::string text = "old";
    std::vector<std::string> names = {"x"};
    unsigned char buffer[4];
    EXPECT_EQ(cfg->GetPrefInteger("G", "n", 42), 42);
    cfg->SetPrefInteger("G", "n", 1);
    // The out parameter is set to the default "def" rather than left as "old".
    cfg->GetPrefString("G", "n", text, "def");
    EXPECT_EQ(text, "def");
    cfg->SetPrefString("G", "n", "x");
    EXPECT_TRUE(cfg->GetPrefBooleanProc("G", "n", true));
    cfg->SetPrefBooleanProc("G", "n", true);
    EXPECT_EQ(cfg->GetPrefBinaryProc("G", "n", 4, buffer), -1);
    cfg->SetPrefBinaryProc("G", "n", 4, buffer);
    cfg->GetPrefValueNames("G", "S", names);
    // The names vector is cleared, not left holding "x".
    EXPECT_THAT(names, IsEmpty());
    EXPECT_FALSE(cfg->DeletePrefValue("G", "n"));
    EXPECT_FALSE(cfg->DeletePrefKey("S"));
    // Set only before ClosePref, and it appears only in ClosePref's message, after a CRLF.
    cfg->ErrorContext = "Caller.Operation cfgPerUserRoam key";
    cfg->ClosePref();
    // Each caption is the program's file name, "Error: " and the method; every text but
    // GetPrefInteger's starts with the method name and a colon.
    const std::pair<std::string, std::string> expected[] = {
        {"GetPrefInteger", "Error reading integer from preferences: GetPrefInteger"},
        {"SetPrefInteger", "SetPrefInteger: Error writing integer to preferences: SetPrefInteger"},
        {"GetPrefString", "GetPrefString: Error reading string from preferences: GetPrefString"},
        {"SetPrefString", "SetPrefString: Error writing string to preferences: SetPrefString"},
        {"GetPrefBooleanProc",
         "GetPrefBooleanProc: Error reading boolean from preferences: GetPrefBooleanProc"},
        {"SetPrefBooleanProc",
         "SetPrefBooleanProc: Error writing boolean to preferences: SetPrefBooleanProc"},
        {"GetPrefBinaryProc",
         "GetPrefBinaryProc: Error reading binary from preferences: GetPrefBinaryProc"},
        {"SetPrefBinaryProc",
         "SetPrefBinaryProc: Error writing binary to preferences: SetPrefBinaryProc"},
        {"GetPrefValueNames",
         "GetPrefValueNames: Error reading string from preferences: GetPrefValueNames"},
        {"DeletePrefValue",
         "DeletePrefValue: Error deleting a value from preferences: DeletePrefValue"},
        {"DeletePrefKey", "DeletePrefKey: Error deleting a key from preferences: DeletePrefKey"},
        {"ClosePref", "ClosePref: Error: ClosePref\r\nCaller.Operation cfgPerUserRoam key"},
    };
    // Exactly twelve boxes, one per call, in the order the calls were made.
    ASSERT_EQ(prompt.Asked().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(prompt.Asked()[i].caption, "tavlet.exe Error: " + expected[i].first);
        EXPECT_EQ(prompt.Asked()[i].text, expected[i].second);
        EXPECT_EQ(prompt.Asked()[i].icon, tavlets::PromptIcon::Error);
    }
}

// Under the default registry location a string read as an integer gives the default 7 and a
// message; a 30-byte value read into a 25-byte buffer gives -1 and a second message.
TEST_F(ConfigBaseTest, WrongTypeAndOversizedReadsAreErrorsOfTheRead) {
    auto cfg = MakeBase();
    ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
    cfg->SetPrefString("General", "Text", "abc");
    const unsigned char data[30] = {};
    cfg->SetPrefBinaryProc("General", "Big", 30, data);
    EXPECT_EQ(cfg->GetPrefInteger("General", "Text", 7), 7);
    unsigned char buffer[25];
    EXPECT_EQ(cfg->GetPrefBinaryProc("General", "Big", 25, buffer), -1);
    cfg->ClosePref();
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[0].caption, "tavlet.exe Error: GetPrefInteger");
    EXPECT_EQ(prompt.Asked()[0].text, "Invalid data type for 'Text'");
    EXPECT_EQ(prompt.Asked()[1].caption, "tavlet.exe Error: GetPrefBinaryProc");
    EXPECT_THAT(prompt.Asked()[1].text, HasSubstr("GetPrefBinaryProc: The value 'Big'"));

    // In an INI file: a text that is not a number reads as the default, silently.
    SetLocation(plOnUSB);
    auto ini = MakeBase();
    ASSERT_TRUE(ini->OpenPref(cfgPerUserRoam, kGeneral, true, false));
    ini->SetPrefString("General", "Text", "abc");
    // In an INI file no message is added here, which the count of three below confirms.
    EXPECT_EQ(ini->GetPrefInteger("General", "Text", 7), 7);
    ini->SetPrefBinaryProc("General", "Big", 30, data);
    EXPECT_EQ(ini->GetPrefBinaryProc("General", "Big", 25, buffer), -1);
    ini->ClosePref();
    // Only the oversized binary read adds a box, taking the count from 2 to 3.
    ASSERT_EQ(prompt.Asked().size(), 3u);
    EXPECT_EQ(prompt.Asked()[2].text, "GetPrefBinaryProc: Buffer overflow: GetPrefBinary_File");
}

TEST_F(ConfigBaseTest, FailedOpenShowsTheOpenPrefBoxOnlyWithCreate) {
    auto cfg = MakeBase();
    // Without create, a key that is not there fails quietly, with no box.
    EXPECT_FALSE(cfg->OpenPref(cfgPerUserRoam, kRootKey + "\\Missing", false, false));
    EXPECT_THAT(prompt.Asked(), IsEmpty());
    // A user hive that cannot be read: a folder where the file should be.
    std::filesystem::create_directories(UserHivePath());
    // With create, the unreadable hive both fails the open and shows a box.
    EXPECT_FALSE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "tavlet.exe OpenPref Error");
    // The text names the location, scope and key, then the cause.
    EXPECT_THAT(prompt.Asked()[0].text,
                ::testing::StartsWith("OpenPref Error: Unable to open Preferences.\r\n\r\n"
                                      "PrefLocation: Registry\r\ncfgDataScope: cfgPerUserRoam\r\n"
                                      "Key: Software\\Penwright Software Solutions\\Tavlets 3\\"
                                      "General\r\n\r\nCannot read"));
    // A failed open leaves no store open, so later calls would report as in the test above.
    EXPECT_FALSE(cfg->IsPrefOpen());
}

TEST_F(ConfigBaseTest, FailedWriteAtClosePrefNamesTheContext) {
    // The machine's INI folder is made refusing, yet OpenPref with create succeeds; the failure
    // surfaces only when ClosePref writes.
    MachineReadOnly();
    SetLocation(plFile);
    auto cfg = MakeBase();
    // The machine's INI folder exists but refuses the new file.
    std::filesystem::create_directories(dir.Path("etc/xdg/Penwright Software/Tavlets 3"));
    cfg->ErrorContext = "Test.Save cfgPerMachine key";
    ASSERT_TRUE(cfg->OpenPref(cfgPerMachine, kGeneral, true, false));
    cfg->SetPrefInteger("General", "X", 1);
    cfg->ClosePref();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "tavlet.exe Error: ClosePref");
    EXPECT_THAT(prompt.Asked()[0].text, ::testing::StartsWith("ClosePref: Cannot lock"));
    // ErrorContext is appended after a CRLF, as in the no-store test above.
    EXPECT_THAT(prompt.Asked()[0].text, ::testing::EndsWith("\r\nTest.Save cfgPerMachine key"));
}

TEST_F(ConfigBaseTest, ValueNamesOpenTheSubKeyForTheReadsThatFollow) {
    for (TPrefLocation location : {plRegistry, plFile}) {
        SetLocation(location);
        auto cfg = MakeBase();
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kRootKey + "\\Files", true, false));
        cfg->SetPrefString("Files", "file 0", "a");
        cfg->SetPrefString("Files", "file 1", "b");
        cfg->ClosePref();
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kRootKey, true, false));
        std::vector<std::string> names;
        // Asked with an empty group for the Files subkey, this also switches to that subkey, so
        // the next read finds "file 1" though the bracket was opened on the root key.
        cfg->GetPrefValueNames("", "Files", names);
        EXPECT_THAT(names, ElementsAre("file 0", "file 1"));
        std::string value;
        cfg->GetPrefString("Files", "file 1", value, "");
        EXPECT_EQ(value, "b");
        cfg->ClosePref();
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kRootKey, true, false));
        // Deleting the subkey removes its values too: names comes back empty afterwards.
        EXPECT_TRUE(cfg->DeletePrefKey("Files"));
        cfg->GetPrefValueNames("", "Files", names);
        EXPECT_THAT(names, IsEmpty());
        cfg->ClosePref();
    }
}

// A damaged hive is reported once and left as it is by writes of the
// program's own; a write the user asked for replaces it, keeping a copy.
TEST_F(ConfigBaseTest, DamagedHiveIsReportedOnceAndLosesNothing) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" +
                                kGeneral + "]\n\"Prefix\"=\"ab\"\n\"Broken\"=dword:zz\n";
    WriteText(UserHivePath(), damaged);
    auto cfg = MakeBase();
    ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
    std::string prefix;
    // Valid values of a damaged hive are still read.
    cfg->GetPrefString("General", "Prefix", prefix, "//");
    EXPECT_EQ(prefix, "ab");
    cfg->SetPrefInteger("General", "New", 1);
    cfg->ClosePref();
    // The program's own write leaves the damaged file byte for byte as it was.
    EXPECT_EQ(ReadText(UserHivePath()), damaged);
    {
        // Writes inside a UserChange scope count as asked for by the user, so this one replaces
        // the file and keeps the old bytes in a .damaged copy.
        TConfigBase::UserChange change(*cfg);
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        cfg->SetPrefInteger("General", "Chosen", 2);
        cfg->ClosePref();
    }
    // The hive was opened twice, yet only one box was shown.
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "tavlet.exe OpenPref Error");
    EXPECT_THAT(prompt.Asked()[0].text, HasSubstr("line 5: not a valid dword"));
    const std::string text = ReadText(UserHivePath());
    EXPECT_THAT(text, HasSubstr("\"Prefix\"=\"ab\""));
    EXPECT_THAT(text, HasSubstr("\"New\"=dword:00000001"));
    EXPECT_THAT(text, HasSubstr("\"Chosen\"=dword:00000002"));
    EXPECT_EQ(ReadText(UserHivePath() + ".damaged"), damaged);
}

// A settings file far larger than any (a hive or an INI file filled by
// mistake) is not taken into memory: the user is told why, and the file is
// never replaced, neither when the preferences are opened nor when a change
// is saved after it grew.
TEST_F(ConfigBaseTest, SettingsFileOverTheBoundIsRefusedAndKept) {
    // One byte over the small-file bound; the file is padded by resize_file, so the check rests on
    // size alone.
    const std::uintmax_t huge = tavlets::platform::MaxSmallFileBytes + 1;
    const struct {
        TPrefLocation location;
        std::string file;
    } cases[] = {
        {plRegistry, UserHivePath()},
        {plFile, dir.Path("home/.config/Penwright Software/Tavlets 3/Tavlets.ini")},
        {plOnUSB, ProgramFolder() + "Tavlets.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetLocation(c.location);
        // Boxes accumulate across cases, so each case counts from what was already shown.
        const std::size_t asked = prompt.Asked().size();
        std::filesystem::create_directories(std::filesystem::path(c.file).parent_path());
        WriteText(c.file, "[General]\r\n");
        std::filesystem::resize_file(c.file, huge);
        auto cfg = MakeBase();
        {
            // Even a user-asked change is refused when the file is over the bound.
            TConfigBase::UserChange change(*cfg);
            EXPECT_FALSE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        }
        ASSERT_EQ(prompt.Asked().size(), asked + 1);
        EXPECT_EQ(prompt.Asked().back().caption, "tavlet.exe OpenPref Error");
        EXPECT_THAT(prompt.Asked().back().text, HasSubstr("\"" + c.file + "\""));
        EXPECT_THAT(prompt.Asked().back().text, HasSubstr("larger than 16 MB"));
        EXPECT_EQ(std::filesystem::file_size(c.file), huge);

        // Read while small, grown past the bound before the change is saved.
        std::filesystem::remove(c.file);
        auto later = MakeBase();
        ASSERT_TRUE(later->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        later->SetPrefInteger("General", "Chosen", 2);
        WriteText(c.file, "[General]\r\n");
        std::filesystem::resize_file(c.file, huge);
        {
            TConfigBase::UserChange change(*later);
            later->ClosePref();
        }
        ASSERT_EQ(prompt.Asked().size(), asked + 2);
        EXPECT_THAT(prompt.Asked().back().text, HasSubstr("larger than 16 MB"));
        EXPECT_EQ(std::filesystem::file_size(c.file), huge);
        // An oversized file gets no .damaged copy, unlike the damaged hive above.
        EXPECT_FALSE(std::filesystem::exists(c.file + ".damaged"));
        std::filesystem::remove(c.file);
    }
}

// Another program writes while this one has the store open: when this one
// closes, it puts its own change on top of the other's, never over it.
TEST_F(ConfigBaseTest, AWriteInsideAnOpenBracketKeepsTheOtherProgramsValues) {
    for (TPrefLocation location : {plRegistry, plFile, plOnUSB}) {
        SCOPED_TRACE(LocationDisplayName(location));
        std::filesystem::remove_all(dir.Path("hives"));
        std::filesystem::remove_all(dir.Path("home"));
        std::filesystem::remove(ProgramFolder() + "Tavlets.ini");
        SetLocation(location);
        auto program = MakeBase();
        ASSERT_TRUE(program->OpenPref(cfgPerUserRoam, kRootKey + "\\Activation", true, false));
        program->SetPrefBooleanProc("Activation", "Use Tray", false);

        // The child process plays a second program that writes another key of the same store while
        // the parent holds its bracket open with an unsaved change.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto wizard = MakeBase();
            bool ok = wizard->OpenPref(cfgPerUserRoam, kGeneral, true, false);
            wizard->SetPrefBooleanProc("General", "Use Suffix", true);
            wizard->ClosePref();
            ::_exit(ok && prompt.Asked().empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The parent closes only after the child has finished, so its write has to take the
        // child's value into account.
        program->ClosePref();

        auto check = MakeBase();
        ASSERT_TRUE(check->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        // The child's value survives the parent's later close, and the parent's own change
        // (checked next) is there as well.
        EXPECT_TRUE(check->GetPrefBooleanProc("General", "Use Suffix", false));
        check->ClosePref();
        ASSERT_TRUE(check->OpenPref(cfgPerUserRoam, kRootKey + "\\Activation", true, false));
        EXPECT_FALSE(check->GetPrefBooleanProc("Activation", "Use Tray", true));
        check->ClosePref();
        EXPECT_THAT(prompt.Asked(), IsEmpty());
    }
}

// With nothing stored, every name gives the documents folder with a trailing slash; a value set
// for one name does not change another.
TEST_F(ConfigBaseTest, LastDirDefaultsToDocuments) {
    auto cfg = MakeBase();
    EXPECT_EQ(cfg->GetLastDir("Tavlet File"), dir.Path("home/Documents/"));
    cfg->SetLastDir("Tavlet File", "/srv/shared/");
    EXPECT_EQ(cfg->GetLastDir("Tavlet File"), "/srv/shared/");
    EXPECT_EQ(cfg->GetLastDir("Import File"), dir.Path("home/Documents/"));
    EXPECT_THAT(prompt.Asked(), IsEmpty());
}

// Without the variables the hives sit under the XDG config folders; TAVLETS_USER_HIVE and
// TAVLETS_MACHINE_HIVE replace them whole.
TEST_F(ConfigBaseTest, HivePathsFollowTheEnvironment) {
    EXPECT_EQ(DefaultUserHive(folders, system), dir.Path("home/.config/tavlets/user.reg"));
    EXPECT_EQ(DefaultMachineHive(folders, system), dir.Path("etc/xdg/tavlets/machine.reg"));
    system.env["TAVLETS_USER_HIVE"] = "/x/u.reg";
    system.env["TAVLETS_MACHINE_HIVE"] = "/x/m.reg";
    EXPECT_EQ(DefaultUserHive(folders, system), "/x/u.reg");
    EXPECT_EQ(DefaultMachineHive(folders, system), "/x/m.reg");
}

} // namespace

namespace {

// Sets the umask for one test and puts the old one back.
class Umask {
public:
    // umask returns the mask it replaces, which is kept to be put back by the destructor.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

// Only the permission bits, including set-id and sticky bits, are kept; a failed stat gives all
// bits set, so no expected mode can match it.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

} // namespace

// What the user's settings hold is theirs alone, whatever the umask; the
// machine's hive is read by every user.
TEST_F(ConfigBaseTest, TheUsersHiveItsLockAndItsDamagedCopyAreTheUsersAlone) {
    // With a zero umask a file created with default modes would be open to everyone, so a 0600
    // result shows the mode is set explicitly.
    const Umask open(0);
    std::filesystem::create_directories(dir.Path("hives"));
    // A hive an earlier version left open to all, and damaged.
    WriteText(UserHivePath(), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" +
                                  kGeneral + "]\n\"Broken\"=dword:zz\n");
    // The old hive starts readable by group and others, so 0600 afterwards shows the replacement
    // narrows it.
    std::filesystem::permissions(UserHivePath(), std::filesystem::perms(0644));
    auto cfg = MakeBase();
    {
        TConfigBase::UserChange change(*cfg);
        ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kGeneral, true, false));
        cfg->SetPrefInteger("General", "Chosen", 2);
        cfg->ClosePref();
    }
    ASSERT_THAT(ReadText(UserHivePath()), HasSubstr("\"Chosen\"=dword:00000002"));
    // The hive, its .damaged copy and its .lock file are each readable and writable by the owner
    // only.
    EXPECT_EQ(ModeOf(UserHivePath()), 0600u);
    EXPECT_EQ(ModeOf(UserHivePath() + ".damaged"), 0600u);
    EXPECT_EQ(ModeOf(UserHivePath() + ".lock"), 0600u);

    RegHive machine(Files(), MachineHivePath(), "HKEY_LOCAL_MACHINE");
    machine.SetValue(kGeneral, "Prefix", RegValue::String("//"));
    ASSERT_TRUE(machine.Flush());
    // Group and others must have read on the machine hive; other bits are not checked.
    EXPECT_EQ(ModeOf(MachineHivePath()) & 0044, 0044u);
}
