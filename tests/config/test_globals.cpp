/*
 * Tests Globals and the free functions beside it against the fixture's fake folders and system,
 * plus one check against the real system and one of XdgFolders. Globals derives its folders from
 * the folder source and the preference location, with a portable layout under the program folder
 * when on USB. It contracts and expands placeholder paths, reads system names and versions, counts
 * printers, and recognises network mounts from a parsed mount table. It also tests and creates
 * files and folders. Failures in Globals routines are left on the call trail for the caller.
 */
#include "ConfigFixture.h"
#include "common/CallTrail.h"
#include "config/Globals.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/XdgFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlets::config;
using namespace tavlets::testing;
using tavlets::platform::csidl::AppData;

namespace {

class GlobalsTest : public ConfigFixture {
protected:
    // The preference location chooses between the installed folder layout and the portable one.
    Globals MakeGlobals(const std::string& programFolder, TPrefLocation location = plRegistry) {
        Globals g(files, folders, system, programFolder);
        g.SetPrefLocation(location);
        return g;
    }
};

// On USB the documents and temporary folders come from Data under the program folder, and Common
// Files and ProgramData from its parent. The desktop still comes from the user's folders.
TEST_F(GlobalsTest, PortableTreeUnderOnUsb) {
    Globals g = MakeGlobals("/media/E/Apps/Tavlets", plOnUSB);
    EXPECT_EQ(g.GetDocumentsDir(false), "/media/E/Apps/Tavlets/Data/Documents/");
    EXPECT_EQ(g.GetDocumentsDir(true), "/media/E/Apps/Tavlets/Data/Documents/");
    EXPECT_EQ(g.GetTempDir(), "/media/E/Apps/Tavlets/Data/Temp/");
    EXPECT_EQ(g.GetCommonFilesDir(), "/media/E/Apps/Common Files/");
    EXPECT_EQ(g.GetCommonAppDataDir(), "/media/E/Apps/ProgramData/");
    EXPECT_EQ(g.GetDesktopDir(), dir.Path("home/Desktop/")); // no portable desktop

    Globals installed = MakeGlobals("/opt/tavlets");
    EXPECT_EQ(installed.GetDocumentsDir(false), dir.Path("home/Documents/"));
    EXPECT_EQ(installed.GetDocumentsDir(true), dir.Path("usr/local/share/"));
    EXPECT_EQ(installed.GetTempDir(), dir.Path("tmp/"));
    EXPECT_EQ(installed.GetCommonAppDataDir(), dir.Path("etc/xdg/"));
    // With no common documents folder known, the shared documents folder falls back to the user's
    // own.
    folders.folders.erase(tavlets::platform::csidl::CommonDocuments);
    EXPECT_EQ(installed.GetDocumentsDir(true), dir.Path("home/Documents/"));
}

// Contraction replaces a known folder prefix with a bracketed name: the named placeholders keep a
// backslash after the bracket, the CSIDL ones do not. Expansion undoes it, so every case
// round-trips. A path that matches only when case is ignored is left as it is.
TEST_F(GlobalsTest, PlaceholdersContractAndExpand) {
    Globals g = MakeGlobals("/opt/tavlets");
    const std::string docs = dir.Path("home/Documents/");
    const std::string local = dir.Path("home/.local/share/");
    const struct {
        std::string path;
        std::string contracted;
    } cases[] = {
        {docs + "x.tvx", "[My Documents]\\x.tvx"},
        {dir.Path("home/Desktop/a b.tvx"), "[Desktop]\\a b.tvx"},
        {dir.Path("tmp/crash/"), "[TEMP]\\crash/"},
        {dir.Path("opt/app/"), "[CSIDL-PROGRAM-FILES]\\app/"},
        {dir.Path("usr/share/x"), "[CSIDL-PROGRAM-FILES-COMMON]x"},
        {dir.Path("home/.config/t.ini"), "[CSIDL-APPDATA]t.ini"},
        {local + "t.ini", "[CSIDL-LOCAL-APPDATA]t.ini"},
        {dir.Path("etc/xdg/t.ini"), "[CSIDL-COMMON-APPDATA]t.ini"},
        {"/elsewhere/x.tvx", "/elsewhere/x.tvx"},
        // Paths of this system differ by case: no contraction.
        {dir.Path("home/DOCUMENTS/x.tvx"), dir.Path("home/DOCUMENTS/x.tvx")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g.ContractPlaceholders(c.path), c.contracted) << c.path;
        EXPECT_EQ(g.ExpandPlaceholders(c.contracted), c.path) << c.contracted;
    }
    // The temporary folder inside local data is contracted by the earlier placeholder.
    folders.temp = local + "Temp/";
    // folders.temp was changed after g was built, so Globals reads its folders at each call rather
    // than keeping copies.
    EXPECT_EQ(g.ContractPlaceholders(local + "Temp/x"), "[TEMP]\\x");

    // Another user's machine: the same stored text finds that user's folder.
    EXPECT_EQ(g.ExpandPlaceholders("[my documents]\\Penwright Software\\x.tvx"),
              docs + "Penwright Software/x.tvx");
    // Placeholder names match regardless of case and of space, underscore or hyphen, and
    // backslashes after them become slashes; text that starts with no placeholder comes back
    // unchanged.
    EXPECT_EQ(g.ExpandPlaceholders("[CSIDL PROGRAM_FILES]\\x"), dir.Path("opt/x"));
    EXPECT_EQ(g.ExpandPlaceholders("C:\\Data\\x.tvx"), "C:\\Data\\x.tvx");
}

TEST_F(GlobalsTest, ExpandEnvironmentText) {
    system.env = {
        {"TEMP", "/var/tmp"}, {"SELF", "%SELF%x"}, {"A", "%B%"}, {"B", "bee"}, {"EMPTY", ""}};
    // %NAME% is replaced by the variable's value and the value is expanded again, so %A% gives %B%
    // and then bee. Unknown names and lone percent signs stay as text. After an unknown name,
    // scanning resumes beyond its closing %, so TEMP% in "%NOSUCH%TEMP%" is not expanded. An empty
    // value removes the reference, and a self-reference is left unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"%TEMP%\\Crash", "/var/tmp\\Crash"},
        {"%NOSUCH%\\Crash", "%NOSUCH%\\Crash"},
        {"100% sure", "100% sure"},
        {"%NOSUCH%TEMP%", "%NOSUCH%TEMP%"},
        {"%A%/%TEMP%", "bee//var/tmp"},
        {"%%", "%%"},
        {"x%EMPTY%y", "xy"},
        {"%SELF%", "%SELF%"}, // refers to itself: given up, unchanged
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ExpandEnvironmentText(text, system), expected) << text;
    }
}

// CompareVersions gives 0 when either side is empty or holds a non-digit or an empty component,
// and otherwise 1 when a is lower, 2 when equal and 3 when higher. Components compare as numbers,
// so 3.10 > 3.9 and 01.2 = 1.2. A missing component counts as lower, so 3.2 < 3.2.1. An oversized
// component is still compared and ranks higher.
TEST_F(GlobalsTest, CompareVersions) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"3.2.2.7", "3.2.2.10", 1},
        {"", "1", 0},
        {"3.x", "3.1", 0},
        {"3.2", "3.2.1", 1},
        {"3.10", "3.9", 3},
        {"1.0", "1.0", 2},
        {"01.2", "1.2", 2},
        {"3.2.1", "3.2", 3},
        {"1..2", "1.2", 0},
        {"1.2", "", 0},
        {"99999999999999999999.1", "1.1", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

// Each case maps platform, major, minor and a server flag to a code and name. Without the server
// flag, 5.2 counts as XP. A combination not in the table gives code 0 and a name carrying the
// numbers, with "Server" before them when the flag is set.
TEST_F(GlobalsTest, WindowsVersionTable) {
    const struct {
        int platform, major, minor;
        bool server;
        int code;
        const char* name;
    } cases[] = {
        {1, 4, 0, false, 1, "Windows 95"},
        {1, 4, 10, false, 2, "Windows 98"},
        {1, 4, 90, false, 3, "Windows ME"},
        {2, 4, 0, false, 4, "Windows NT"},
        {2, 5, 0, false, 5, "Windows 2000"},
        {2, 5, 1, false, 6, "Windows XP"},
        {2, 5, 2, false, 6, "Windows XP"},
        {2, 5, 2, true, 7, "Windows Server 2003"},
        {2, 6, 0, false, 8, "Windows Vista"},
        {2, 6, 1, true, 9, "Windows Server 2008"},
        {2, 6, 1, false, 10, "Windows 7"},
        {2, 6, 2, false, 11, "Windows 8"},
        {2, 6, 3, true, 12, "Windows Server 2012"},
        {2, 6, 3, false, 13, "Windows 8.1"},
        {2, 10, 0, false, 14, "Windows 10"},
        {2, 10, 0, true, 15, "Windows Server 2016"},
        {2, 11, 2, true, 0, "Windows <unknown> (Server 11.2)"},
        {2, 7, 0, false, 0, "Windows <unknown> (7.0)"},
    };
    for (const auto& c : cases) {
        const OsName os = WindowsOsName(c.platform, c.major, c.minor, c.server);
        EXPECT_EQ(os.code, c.code) << c.name;
        EXPECT_EQ(os.name, c.name);
    }
}

// The name is PRETTY_NAME when present, otherwise NAME and VERSION joined by a space, with quotes
// optional. VARIANT_ID=server makes IsServerOS true.
TEST_F(GlobalsTest, LinuxNameFromOsRelease) {
    Globals g = MakeGlobals("/opt/tavlets");
    system.osRelease = "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                       "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    EXPECT_EQ(g.GetOSName().name, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_FALSE(g.IsServerOS());
    system.osRelease = "NAME=Fedora Linux\nVERSION=\"39 (Server Edition)\"\nVARIANT_ID=server\n";
    EXPECT_EQ(g.GetOSName().name, "Fedora Linux 39 (Server Edition)");
    EXPECT_TRUE(g.IsServerOS());
    // Without os-release text the name is plain "Linux".
    system.osRelease.reset();
    EXPECT_EQ(g.GetOSName().name, "Linux");
}

// The version line of error reports names the kernel, not the release of
// the distribution ("Linux 12" read as a kernel version misleads).
TEST_F(GlobalsTest, SystemVersionIsTheKernel) {
    // GetSystemVersion returns the kernel text as given, or "Linux" when there is none.
    Globals g = MakeGlobals("/opt/tavlets");
    system.osRelease = "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    system.kernel = "Linux 6.1.0-18-amd64 x86_64";
    EXPECT_EQ(g.GetSystemVersion(), "Linux 6.1.0-18-amd64 x86_64");
    system.kernel.reset();
    EXPECT_EQ(g.GetSystemVersion(), "Linux");

    // Real system information varies, so only the line's shape is checked: Linux, a dotted
    // version, a space and more text.
    Globals real(files, folders, tavlets::platform::RealSystemInfo(), "/opt/tavlets");
    const std::string line = real.GetSystemVersion();
    EXPECT_THAT(line, ::testing::MatchesRegex("Linux [0-9]+\\.[0-9]+.* .+")) << line;
}

TEST_F(GlobalsTest, PrintersAndTheirFailureInTheTrail) {
    Globals g = MakeGlobals("/opt/tavlets");
    // The trail is cleared first so that nothing left by earlier tests is read.
    tavlets::TrailLeave("");
    system.printers = 3;
    EXPECT_EQ(g.GetNumPrinters(), 3);
    EXPECT_EQ(tavlets::TrailGet(), "");
    // A count of -1 with an error text is the failure case, and the routine's name is left on the
    // trail.
    system.printers = -1;
    system.printerError = "cupsd is not running";
    EXPECT_EQ(g.GetNumPrinters(), -1);
    // The failed routine stays on the trail until its caller returns.
    EXPECT_EQ(tavlets::TrailGet(), "Globals.GetNumPrinters");
    tavlets::TrailLeave("");
}

TEST_F(GlobalsTest, NetworkDrivesFromTheMountTable) {
    // ParseProcMounts turns the \040 escape in a mount point into a space. For IsNetworkDrive, the
    // longest mount point that is a whole-component prefix of the path decides. So /mnt/nfs/local
    // is local, /mnt/nfsother is not under /mnt/nfs, and nfs4, cifs and fuse.sshfs mounts count as
    // network.
    const auto mounts =
        tavlets::platform::ParseProcMounts("/dev/sda1 / ext4 rw 0 0\n"
                                           "server:/export /mnt/nfs nfs4 rw 0 0\n"
                                           "//nas/share /mnt/smb\\040share cifs rw 0 0\n"
                                           "ann@host:/home /home/ann/remote fuse.sshfs rw 0 0\n"
                                           "/dev/sdb1 /mnt/nfs/local ext4 rw 0 0\n");
    ASSERT_EQ(mounts.size(), 5u);
    EXPECT_EQ(mounts[2].mountPoint, "/mnt/smb share");
    system.mounts = mounts;
    Globals g = MakeGlobals("/opt/tavlets");
    const std::pair<std::string, bool> cases[] = {
        {"/home/ann/x.tvx", false},
        {"/mnt/nfs/x.tvx", true},
        {"/mnt/smb share/x.tvx", true},
        {"/home/ann/remote/x.tvx", true},
        {"/mnt/nfs/local/x.tvx", false},
        {"/mnt/nfsother/x.tvx", false},
        {"/mnt/nfs", true},
    };
    for (const auto& [path, network] : cases) {
        EXPECT_EQ(g.IsNetworkDrive(path), network) << path;
    }
}

// FileExistsExact is true only for an existing regular file: a folder fails, and wildcard
// characters are taken literally, not matched.
TEST_F(GlobalsTest, FileTests) {
    Globals g = MakeGlobals("/opt/tavlets");
    const std::string file = dir.Path("data/x.tvx");
    WriteText(file, "x");
    EXPECT_TRUE(g.FileExistsExact(file));
    EXPECT_FALSE(g.FileExistsExact(dir.Path("data")));
    EXPECT_FALSE(g.FileExistsExact(dir.Path("data/*.tvx")));
    EXPECT_FALSE(g.FileExistsExact(dir.Path("data/x.tv?")));

    EXPECT_TRUE(g.CanOpenForWriting(file));
    const std::string created = dir.Path("data/new.tvx");
    // CanOpenForWriting creates a missing file, leaving it empty.
    EXPECT_TRUE(g.CanOpenForWriting(created));
    EXPECT_TRUE(std::filesystem::exists(created)); // created, empty
    EXPECT_FALSE(g.CanOpenForWriting(dir.Path("no/such/folder/x.tvx")));
    // After a failure, LastFileError holds the system's error text.
    EXPECT_EQ(g.LastFileError(), "No such file or directory");
}

TEST_F(GlobalsTest, ForceDirectoriesEx) {
    Globals g = MakeGlobals("/opt/tavlets");
    // An empty path fails. A folder that already exists succeeds again, and a path through a
    // regular file fails.
    EXPECT_FALSE(g.ForceDirectoriesEx(""));
    EXPECT_TRUE(g.ForceDirectoriesEx(dir.Path("a/b/c/")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("a/b/c")));
    EXPECT_TRUE(g.ForceDirectoriesEx(dir.Path("a/b/c/")));
    WriteText(dir.Path("file"), "x");
    EXPECT_FALSE(g.ForceDirectoriesEx(dir.Path("file/sub")));
}

TEST(XdgFolders, FollowTheXdgVariables) {
    std::map<std::string, std::string> env = {{"HOME", "/home/ann"}};
    // The lookup captures env by reference, so each later change to the map is seen on the next
    // call.
    tavlets::platform::XdgFolders folders([&](const std::string& name) {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    using namespace tavlets::platform::csidl;
    EXPECT_EQ(folders.Folder(AppData), "/home/ann/.config/");
    EXPECT_EQ(folders.Folder(LocalAppData), "/home/ann/.local/share/");
    EXPECT_EQ(folders.Folder(CommonAppData), "/etc/xdg/");
    EXPECT_EQ(folders.Folder(Personal), "/home/ann/Documents/");
    EXPECT_EQ(folders.Folder(999), "");
    EXPECT_EQ(folders.TempPath(), "/home/ann/.cache/tavlets/");
    // XDG_CONFIG_HOME replaces .config. A relative XDG_DATA_HOME is ignored, and TMPDIR never
    // decides the temporary path.
    env["XDG_CONFIG_HOME"] = "/cfg";
    env["XDG_DATA_HOME"] = "relative/ignored";
    env["TMPDIR"] = "/scratch";
    env["XDG_DOCUMENTS_DIR"] = "/data/docs";
    EXPECT_EQ(folders.Folder(AppData), "/cfg/");
    EXPECT_EQ(folders.Folder(LocalAppData), "/home/ann/.local/share/");
    EXPECT_EQ(folders.TempPath(), "/home/ann/.cache/tavlets/"); // never a shared folder
    // TempPath prefers XDG_RUNTIME_DIR, then XDG_CACHE_HOME, then .cache under HOME, always adding
    // tavlets/.
    env["XDG_CACHE_HOME"] = "/c";
    EXPECT_EQ(folders.TempPath(), "/c/tavlets/");
    env["XDG_RUNTIME_DIR"] = "/run/user/1000";
    EXPECT_EQ(folders.TempPath(), "/run/user/1000/tavlets/");
    EXPECT_EQ(folders.Folder(Personal), "/data/docs/");
    // UserDirFromText skips comment lines, drops the quotes and replaces $HOME with the home
    // folder given.
    EXPECT_EQ(
        tavlets::platform::UserDirFromText("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
                                           "XDG_DOCUMENTS_DIR", "/home/ann"),
        "/home/ann/Dokumente");
}

} // namespace
