// The drive's programs as the menu finds them: PortableApp.ini read with what
// can be read (missing fields, damaged lines, other encodings, a huge file,
// bytes that are no text) and written back with everything else kept; the
// program file an "Exe" names; the folders found, their order and their
// limit; how a program is started and known to be running; the menu's own
// settings file.

#include "FakeDrive.h"

#include "LaunchCommand.h"
#include "PortableAppIni.h"
#include "ProgramFinder.h"
#include "RoamdeckSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tavlets::roamdeck;
using tavlets::testing::FakeDrive;

namespace {

std::string Names(const std::vector<TProgramsRec>& programs) {
    std::string names;
    for (const TProgramsRec& p : programs) {
        names += (names.empty() ? "" : ",") + p.name;
    }
    return names;
}

} // namespace

TEST(PortableAppIni, ReadsWhatCanBeRead) {
    const std::string utf16 = std::string("\xFF\xFE", 2) + [] {
        std::string out;
        for (const char c : std::string("[ProgramInfo]\r\nExe=wide\r\nName=Wide\r\n")) {
            out += c;
            out += '\0';
        }
        return out;
    }();
    const struct {
        const char* what;
        std::string text;
        PortableAppInfo expected;
    } cases[] = {
        {"all four",
         FakeDrive::IniText("tool", "Tool", "Does things", "Yes"),
         {"tool", "Tool", "Does things", true}},
        {"fields missing", "[ProgramInfo]\nExe=tool\n", {"tool", "", "", false}},
        {"sections and names in any case",
         "[programinfo]\nEXE=tool\nname=Tool\n[PREFERENCES]\nautorun=yes\n",
         {"tool", "Tool", "", true}},
        {"damaged lines around good ones",
         "garbage before any section\n[ProgramInfo\nExe=lost\n[ProgramInfo]\nExe=tool\n"
         "\x01\x02\x03 binary\nName=Tool\nno equals sign\n",
         {"tool", "Tool", "", false}},
        {"ANSI bytes of a drive prepared on Windows",
         "[ProgramInfo]\r\nExe=t\r\nName=Caf\xE9\r\n",
         {"t", "Caf\xC3\xA9", "", false}},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF[ProgramInfo]\nExe=t\nName=Caf\xC3\xA9\n",
         {"t", "Caf\xC3\xA9", "", false}},
        {"UTF-16 with a mark", utf16, {"wide", "Wide", "", false}},
        {"no text at all",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\xFF\xFE\x00\n\x00\x01",
                     17),
         {}},
        {"empty", "", {}},
    };
    FakeDrive drive;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.Ini("p", c.text);
        const PortableAppRead read = ReadPortableApp(drive.Folder("p") + "PortableApp.ini");
        EXPECT_TRUE(read.exists);
        EXPECT_TRUE(read.readable);
        EXPECT_EQ(read.info, c.expected);
    }
}

TEST(PortableAppIni, AutoRunIsYesForYesAndTrueInAnyCase) {
    for (const char* yes : {"Yes", "yes", "YES", "TRUE", "true", "True"}) {
        EXPECT_TRUE(IsYes(yes)) << yes;
    }
    for (const char* no : {"No", "1", "", "y", "on", "yes please"}) {
        EXPECT_FALSE(IsYes(no)) << no;
    }
}

TEST(PortableAppIni, AHugeFileIsReadOnlyAsFarAsTheLimit) {
    FakeDrive drive;
    std::string text = "[ProgramInfo]\nExe=tool\nName=Tool\n[Filler]\n";
    while (text.size() < 3 * kMaxIniBytes) {
        text += "line" + std::to_string(text.size()) + "=some filler text\n";
    }
    text += "[Preferences]\nAutoRun=Yes\n"; // past the limit: not read
    drive.Ini("p", text);
    const PortableAppRead read = ReadPortableApp(drive.Folder("p") + "PortableApp.ini");
    EXPECT_TRUE(read.truncated);
    EXPECT_EQ(read.info, (PortableAppInfo{"tool", "Tool", "", false}));
    // Not rewritten from a part: the file stays as it is.
    EXPECT_THROW(WritePortableApp(drive.Folder("p") + "PortableApp.ini", {"x", "X", "", true}),
                 std::runtime_error);
    EXPECT_EQ(FakeDrive::Read(drive.Folder("p") + "PortableApp.ini"), text);
}

TEST(PortableAppIni, AMissingFileOrAFolderOfThatNameIsNoFile) {
    FakeDrive drive;
    std::filesystem::create_directories(drive.Folder("p") + "PortableApp.ini");
    EXPECT_FALSE(ReadPortableApp(drive.Folder("p") + "PortableApp.ini").exists);
    EXPECT_FALSE(ReadPortableApp(drive.Folder("q") + "PortableApp.ini").exists);
    EXPECT_THROW(WritePortableApp(drive.Folder("p") + "PortableApp.ini", {"x", "X", "", false}),
                 std::runtime_error);
}

TEST(PortableAppIni, WritingKeepsEverythingElse) {
    FakeDrive drive;
    const std::string path = drive.Folder("p") + "PortableApp.ini";
    drive.Write(path, "; made by hand\r\n[ProgramInfo]\r\nExe=tool\r\nName=Tool\r\n"
                      "Homepage=https://example.org\r\n\r\n[Details]\r\nVersion=2.1\r\n");
    WritePortableApp(path, {"tool2", "New Name", "  Spaced  ", true});
    EXPECT_EQ(FakeDrive::Read(path),
              "; made by hand\r\n\r\n[ProgramInfo]\r\nExe=tool2\r\nName=New Name\r\n"
              "Homepage=https://example.org\r\nDescription=\"  Spaced  \"\r\n\r\n[Details]\r\n"
              "Version=2.1\r\n\r\n[Preferences]\r\nAutoRun=Yes\r\n");
    EXPECT_EQ(ReadPortableApp(path).info,
              (PortableAppInfo{"tool2", "New Name", "  Spaced  ", true}));
    WritePortableApp(path, {"tool2", "New Name", "", false});
    EXPECT_FALSE(ReadPortableApp(path).info.autoRun);
    EXPECT_NE(FakeDrive::Read(path).find("AutoRun=No\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
}

TEST(PortableAppIni, WritingKeepsTheFilesEncoding) {
    FakeDrive drive;
    const std::string path = drive.Folder("p") + "PortableApp.ini";
    // ANSI stays ANSI while the code page holds the text ...
    drive.Write(path, "[ProgramInfo]\r\nExe=t\r\nName=Caf\xE9\r\n");
    WritePortableApp(path, {"t", "Caf\xC3\xA9 cr\xC3\xA8me", "", false});
    EXPECT_NE(FakeDrive::Read(path).find("Name=Caf\xE9 cr\xE8me\r\n"), std::string::npos);
    // ... and turns UTF-8 as a whole when it does not.
    WritePortableApp(path, {"t", "Caf\xC3\xA9 \xE2\x86\x92 \xCE\xB1", "", false});
    EXPECT_EQ(ReadPortableApp(path).info.name, "Caf\xC3\xA9 \xE2\x86\x92 \xCE\xB1");
    // UTF-8 with a mark keeps its mark.
    drive.Write(path, "\xEF\xBB\xBF[ProgramInfo]\nExe=t\n");
    WritePortableApp(path, {"t", "\xC3\xA9", "", false});
    EXPECT_EQ(FakeDrive::Read(path).substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(ReadPortableApp(path).info.name, "\xC3\xA9");
}

TEST(PortableAppIni, ADamagedFileIsKeptBesideBeforeItIsReplaced) {
    FakeDrive drive;
    const std::string path = drive.Folder("p") + "PortableApp.ini";
    const std::string damaged = "[ProgramInfo]\nExe=tool\n\x01\x02 junk\nName=Tool\n";
    drive.Write(path, damaged);
    WritePortableApp(path, {"tool", "Tool", "Fine now", false});
    EXPECT_EQ(FakeDrive::Read(path + ".damaged"), damaged);
    EXPECT_EQ(ReadPortableApp(path).info, (PortableAppInfo{"tool", "Tool", "Fine now", false}));
    // A value the file cannot hold is refused; nothing is written.
    const std::string before = FakeDrive::Read(path);
    EXPECT_THROW(WritePortableApp(path, {"tool", "Two\nlines", "", false}), std::runtime_error);
    EXPECT_EQ(FakeDrive::Read(path), before);
}

TEST(ProgramFile, TheFileAnExeValueNames) {
    FakeDrive drive;
    const std::string f = drive.Folder("p");
    drive.Write(f + "plain", "x");
    drive.Write(f + "both", "x");
    drive.Write(f + "both.exe", "x");
    drive.Write(f + "onlyexe.exe", "x");
    drive.Write(f + "App/inner", "x");
    std::filesystem::create_directories(f + "afolder");
    drive.Write(drive.AppsFolder() + "outside", "x");
    const struct {
        const char* exe;
        std::string expected;
    } cases[] = {
        {"plain", f + "plain"},
        {"plain.exe", f + "plain"}, // the name here is without ".exe"
        {"PLAIN.EXE", ""},          // names are not folded in case
        {"both.exe", f + "both"},   // the name without ".exe" first
        {"onlyexe.exe", f + "onlyexe.exe"},
        {"App\\inner", f + "App/inner"},
        {"App/inner.exe", f + "App/inner"},
        {"./plain", f + "plain"},
        {"afolder", ""},
        {"missing", ""},
        {"", ""},
        {"../outside", ""},
        {"App/../../outside", ""},
        {"/bin/sh", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFile(f, c.exe), c.expected) << c.exe;
    }
}

TEST(GetPrograms, ListsTheProgramsOfTheDriveInNameOrder) {
    FakeDrive drive;
    drive.Ini("zed", FakeDrive::IniText("zed", "Zed Editor", "Edits"));
    drive.Write(drive.Folder("zed") + "zed", "x");
    drive.Ini("alpha", FakeDrive::IniText("alpha.exe", "alpha tools", "Tools", "TRUE"));
    drive.Write(drive.Folder("alpha") + "alpha", "x");
    // Damaged, but its program and name can be read.
    drive.Ini("broken", "[ProgramInfo]\nExe=b\n\x01\x02\x03\nName=Broken One\n[Preferences\n");
    drive.Write(drive.Folder("broken") + "b", "x");
    // Equal names: by folder.
    drive.Ini("same2", FakeDrive::IniText("s", "Same", "second"));
    drive.Write(drive.Folder("same2") + "s", "x");
    drive.Ini("Same1", FakeDrive::IniText("s", "Same", "first"));
    drive.Write(drive.Folder("Same1") + "s", "x");
    // Left out: a program file that is not there, no Exe, no ini, a folder
    // named like the ini, a hidden folder, a link to a folder, binary junk,
    // an ini that cannot be read.
    drive.Ini("gone", FakeDrive::IniText("gone", "Gone", ""));
    drive.Ini("noexe", "[ProgramInfo]\nName=No Exe\n");
    drive.Write(drive.Folder("noexe") + "noexe", "x");
    drive.Write(drive.Folder("noini") + "noini", "x");
    std::filesystem::create_directories(drive.Folder("dirini") + "PortableApp.ini");
    drive.Ini(".hidden", FakeDrive::IniText("h", "Hidden", ""));
    drive.Write(drive.Folder(".hidden") + "h", "x");
    std::filesystem::create_directory_symlink(drive.Folder("zed"), drive.AppsFolder() + "zlink");
    drive.Ini("junk", std::string("\0\0\xFF\xFE\x01\x80", 6));
    // A file that cannot be read: a link to itself.
    std::filesystem::create_directories(drive.Folder("loop"));
    std::filesystem::create_symlink("PortableApp.ini", drive.Folder("loop") + "PortableApp.ini");
    drive.Write(drive.AppsFolder() + "PortableApp.ini",
                FakeDrive::IniText("x", "Not a folder", ""));

    const FoundPrograms found = GetPrograms(drive.AppsFolder());
    EXPECT_EQ(Names(found.programs), "alpha tools,Broken One,Same,Same,Zed Editor");
    ASSERT_EQ(found.programs.size(), 5u);
    const TProgramsRec& alpha = found.programs[0];
    EXPECT_EQ(alpha.exe, "alpha.exe");
    EXPECT_EQ(alpha.program, drive.Folder("alpha") + "alpha");
    EXPECT_EQ(alpha.folder, drive.Folder("alpha"));
    EXPECT_EQ(alpha.description, "Tools");
    EXPECT_TRUE(alpha.autoRun);
    EXPECT_EQ(found.programs[2].description, "first");
    EXPECT_EQ(found.programs[3].description, "second");
    // Numbered in the order of the folders' names.
    EXPECT_EQ(alpha.number, 1);
    EXPECT_EQ(found.programs[1].number, 2); // broken
    EXPECT_EQ(found.programs[4].number, 5); // zed
    // The damaged file is named among the notes.
    bool noted = false;
    for (const std::string& note : found.notes) {
        noted = noted || note.find("broken/PortableApp.ini") != std::string::npos;
    }
    EXPECT_TRUE(noted);
}

TEST(GetPrograms, NoProgramsOrNoFolder) {
    FakeDrive drive;
    EXPECT_TRUE(GetPrograms(drive.AppsFolder()).programs.empty());
    EXPECT_TRUE(GetPrograms(drive.Root() + "/nowhere/").programs.empty());
}

TEST(GetPrograms, KeepsAtMostFiftyPrograms) {
    FakeDrive drive;
    for (int i = 0; i < kMaxPrograms + 3; ++i) {
        char folder[8];
        std::snprintf(folder, sizeof folder, "p%02d", i);
        drive.Ini(folder, FakeDrive::IniText("run", std::string("Program ") + folder, ""));
        drive.Write(drive.Folder(folder) + "run", "x");
    }
    const FoundPrograms found = GetPrograms(drive.AppsFolder());
    ASSERT_EQ(found.programs.size(), std::size_t(kMaxPrograms));
    EXPECT_EQ(found.programs.back().name, "Program p49");
    EXPECT_FALSE(found.notes.empty());
}

TEST(LaunchCommand, AProgramFileRunsInItsFolder) {
    FakeDrive drive;
    drive.IdleProgram("idle", "idle");
    drive.Script("script", "run.sh", "exit 0");
    TProgramsRec idle{
        1, "idle", "Idle", "", drive.Folder("idle"), false, drive.Folder("idle") + "idle"};
    const LaunchCommand command = CommandFor(idle);
    EXPECT_EQ(command.program, drive.Folder("idle") + "idle");
    EXPECT_TRUE(command.arguments.empty());
    EXPECT_EQ(command.workingFolder, drive.Folder("idle"));
    EXPECT_EQ(command.runningFile,
              std::filesystem::canonical(drive.Folder("idle") + "idle").string());
    EXPECT_FALSE(command.script);
    TProgramsRec script{
        2, "run.sh", "Run", "", drive.Folder("script"), false, drive.Folder("script") + "run.sh"};
    EXPECT_TRUE(CommandFor(script).script);
}

TEST(LaunchCommand, ADesktopEntryGivesProgramArgumentsAndFolder) {
    FakeDrive drive;
    const std::string f = drive.Folder("d");
    drive.IdleProgram("d", "bin/idle");
    const struct {
        const char* what;
        std::string entry;
        std::string program;
        std::vector<std::string> arguments;
        std::string folder;
        bool error;
    } cases[] = {
        {"relative program, field codes dropped",
         "[Desktop Entry]\nType=Application\nName=D\nExec=bin/idle --flag \"two words\" %U\n",
         f + "bin/idle",
         {"--flag", "two words"},
         f,
         false},
        {"working folder of its own",
         "[Desktop Entry]\nExec=./bin/idle\nPath=bin\n",
         f + "bin/idle",
         {},
         f + "bin",
         false},
        {"a program from PATH",
         "[Desktop Entry]\nExec=sh -c true\n",
         "sh",
         {"-c", "true"},
         f,
         false},
        {"no Exec", "[Desktop Entry]\nName=D\n", "", {}, "", true},
        {"an open quote", "[Desktop Entry]\nExec=\"bin/idle\n", "", {}, "", true},
        {"only a field code", "[Desktop Entry]\nExec=%f\n", "", {}, "", true},
        {"a link, not an application",
         "[Desktop Entry]\nType=Link\nURL=https://example.org\nExec=x\n",
         "",
         {},
         "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.Write(f + "d.desktop", c.entry);
        const LaunchCommand command =
            CommandFor({1, "d.desktop", "D", "", f, false, f + "d.desktop"});
        EXPECT_EQ(!command.error.empty(), c.error) << command.error;
        if (!c.error) {
            EXPECT_EQ(command.program, c.program);
            EXPECT_EQ(command.arguments, c.arguments);
            EXPECT_EQ(command.workingFolder, c.folder);
            EXPECT_FALSE(command.runningFile.empty());
        }
    }
}

// A pipe where the drive should hold a desktop entry or a program: nothing
// waits for a writer that never comes; the entry names no program, and the
// program is not taken for a script.
TEST(LaunchCommand, APipeWhereAFileShouldBeIsNoFileAndNoWait) {
    FakeDrive drive;
    const std::string f = drive.Folder("p");
    std::filesystem::create_directories(f);
    ASSERT_EQ(::mkfifo((f + "p.desktop").c_str(), 0755), 0);
    const LaunchCommand entry = CommandFor({1, "p.desktop", "P", "", f, false, f + "p.desktop"});
    EXPECT_NE(entry.error.find("names no program to start"), std::string::npos) << entry.error;

    ASSERT_EQ(::mkfifo((f + "tool").c_str(), 0755), 0);
    const LaunchCommand program = CommandFor({2, "tool", "Tool", "", f, false, f + "tool"});
    EXPECT_EQ(program.program, f + "tool");
    EXPECT_FALSE(program.script);

    drive.Write(f + "q.desktop", "[Desktop Entry]\nExec=./tool\n");
    const LaunchCommand named = CommandFor({3, "q.desktop", "Q", "", f, false, f + "q.desktop"});
    EXPECT_TRUE(named.error.empty()) << named.error;
    EXPECT_FALSE(named.script);

    // PortableApp.ini as a pipe is no file of settings.
    ASSERT_EQ(::mkfifo((f + "PortableApp.ini").c_str(), 0644), 0);
    EXPECT_FALSE(ReadPortableApp(f + "PortableApp.ini").exists);
}

TEST(LaunchCommand, RunningByTheRealPathOfTheProgramOrOfTheScript) {
    using tavlets::platform::ProcessInfo;
    LaunchCommand program;
    program.runningFile = "/media/STICK/Apps/tool/tool";
    LaunchCommand script = program;
    script.runningFile = "/media/STICK/Apps/s/run.sh";
    script.script = true;
    const struct {
        const char* what;
        ProcessInfo process;
        bool programRuns, scriptRuns;
    } cases[] = {
        {"the program", {1, "/media/STICK/Apps/tool/tool", {"tool"}}, true, false},
        {"same name elsewhere", {1, "/usr/bin/tool", {"tool"}}, false, false},
        {"other case", {1, "/media/STICK/Apps/tool/TOOL", {"TOOL"}}, false, false},
        {"the script under its interpreter",
         {1, "/usr/bin/dash", {"/bin/sh", "/media/STICK/Apps/s/run.sh"}},
         false,
         true},
        {"the script through env",
         {1, "/usr/bin/dash", {"sh", "-e", "/media/STICK/Apps/s/run.sh"}},
         false,
         true},
        {"the script named as a later argument",
         {1, "/usr/bin/less", {"less", "-N", "-S", "/media/STICK/Apps/s/run.sh"}},
         false,
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRunning(program, {c.process}), c.programRuns) << c.what;
        EXPECT_EQ(IsRunning(script, {c.process}), c.scriptRuns) << c.what;
    }
    LaunchCommand unknown;
    EXPECT_FALSE(IsRunning(unknown, {{1, "", {}}}));
}

TEST(RoamdeckSettings, DelaysAndPlacesRoundTrip) {
    FakeDrive drive;
    const std::string path = drive.MenuFolder() + "/Roamdeck.ini";
    RoamdeckSettings settings(path);
    settings.Load();
    EXPECT_EQ(settings.Timing().afterAutoRunAll, 1000);
    EXPECT_EQ(settings.Timing().afterExeLoads, 1000);
    EXPECT_EQ(settings.Timing().afterLaunchExe, 1000);
    EXPECT_EQ(settings.Timing().maxWaitProcessStart, 10000);
    settings.Timing().afterExeLoads = 250;
    tavlets::config::TFormPosRec rec{-5, 20, 340, 222, 0, 96, 96};
    settings.SetPlacement("Roamdeck_frmMain", rec);
    ASSERT_TRUE(settings.Save()) << settings.LastProblem();
    const std::string text = FakeDrive::Read(path);
    EXPECT_NE(text.find("Delay After Exe Loads=250\r\n"), std::string::npos);
    EXPECT_NE(text.find("[$Temp\\Windows]\r\nRoamdeck_frmMain="
                        "FBFFFFFF1400000054010000DE000000006000000060000000\r\n"),
              std::string::npos)
        << text;
    RoamdeckSettings again(path);
    again.Load();
    EXPECT_EQ(again.Timing().afterExeLoads, 250);
    ASSERT_TRUE(again.Placement("Roamdeck_frmMain"));
    EXPECT_EQ(again.Placement("Roamdeck_frmMain")->left, -5);
    EXPECT_EQ(again.Placement("Roamdeck_frmMain")->height, 222);
    EXPECT_FALSE(again.Placement("Roamdeck_frmProgPrefs"));
}

// The menu killed at any moment while it saves its settings: the file reads
// back as the last whole save, never as a mix or as the defaults.
TEST(RoamdeckSettings, ASaveKilledAnywhereLeavesTheLastWholeSave) {
    FakeDrive drive;
    const std::string path = drive.MenuFolder() + "/Roamdeck.ini";
    const auto save = [&](int delay) {
        RoamdeckSettings settings(path);
        settings.Load();
        Delays& d = settings.Timing();
        d.afterAutoRunAll = d.afterExeLoads = d.afterLaunchExe = d.maxWaitProcessStart = delay;
        return settings.Save();
    };
    ASSERT_TRUE(save(1111));
    int killed = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int n = 0;; ++n) {
                save(n % 2 == 0 ? 2222 : 1111);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + trial * 300));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        RoamdeckSettings after(path);
        after.Load();
        const Delays& d = after.Timing();
        ASSERT_TRUE(d.afterAutoRunAll == 1111 || d.afterAutoRunAll == 2222)
            << "trial " << trial << ": " << d.afterAutoRunAll;
        EXPECT_EQ(d.afterExeLoads, d.afterAutoRunAll) << "trial " << trial;
        EXPECT_EQ(d.afterLaunchExe, d.afterAutoRunAll) << "trial " << trial;
        EXPECT_EQ(d.maxWaitProcessStart, d.afterAutoRunAll) << "trial " << trial;
    }
    EXPECT_EQ(killed, 40);
}

TEST(RoamdeckSettings, BadValuesKeepTheirDefaults) {
    FakeDrive drive;
    const std::string path = drive.MenuFolder() + "/Roamdeck.ini";
    drive.Write(path, "[Delays]\nDelay After AutoRun All=abc\nDelay After Exe Loads=-4\n"
                      "Delay After Launch Exe=12x\nMax Wait Process Start=300\n"
                      "[$Temp\\Windows]\nRoamdeck_frmMain=00FF\nRoamdeck_frmProgPrefs="
                      "ZZFFFFFF1400000054010000DE000000006000000060000000\n");
    RoamdeckSettings settings(path);
    settings.Load();
    EXPECT_EQ(settings.Timing().afterAutoRunAll, 1000);
    EXPECT_EQ(settings.Timing().afterExeLoads, 1000);
    EXPECT_EQ(settings.Timing().afterLaunchExe, 1000);
    EXPECT_EQ(settings.Timing().maxWaitProcessStart, 300);
    EXPECT_FALSE(settings.Placement("Roamdeck_frmMain"));
    EXPECT_FALSE(settings.Placement("Roamdeck_frmProgPrefs"));
    // A settings file that cannot be written is reported, not raised.
    RoamdeckSettings nowhere(drive.MenuFolder() + "/Roamdeck.ini/inside.ini");
    nowhere.Load();
    EXPECT_FALSE(nowhere.Save());
    EXPECT_FALSE(nowhere.LastProblem().empty());
}
