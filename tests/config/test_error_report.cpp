/*
 * Tests the debug log and the fatal error report against the fixture's fake files, prompt and
 * folders. TDebugLog appends CR LF-terminated lines only once enabled, and tells the user through
 * the prompt when its own write fails. TErrorReport picks a report folder with InitialLocation or
 * SetFatalErrorPath and falls back to the temporary folder, or to Documents, when a folder cannot
 * be created or is not the user's own. SaveError writes the snapshot and error details in a fixed
 * line order. The call trail is checked too: a good save leaves it as found, and a failed one
 * appends the routine's name.
 */
#include "ConfigFixture.h"
#include "common/CallTrail.h"
#include "config/TDebugLog.h"
#include "config/TErrorReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Both folders made in SetUp are places a report or log may land: the temporary folder is the
// report's first choice and Documents is where the log writes. base supplies the Globals that
// TErrorReport reads its folders from.
class ErrorReportTest : public ConfigFixture {
protected:
    void SetUp() override {
        base = MakeBase();
        std::filesystem::create_directories(dir.Path("home/Documents"));
        std::filesystem::create_directories(dir.Path("tmp"));
    }
    std::unique_ptr<TConfigBase> base;
};

TEST_F(ErrorReportTest, DebugLogWritesOnlyWhenOnAndReportsItsOwnFailure) {
    TDebugLog log(files, prompt, dir.Path("home/Documents/"));
    // The log's fixed file name is appended straight to the folder given, so that folder must end
    // in a separator.
    EXPECT_EQ(log.Path(), dir.Path("home/Documents/TavletsDebug.log"));
    log.LogIt("Start: FormClose");
    // A log is off until SetEnabled(true), and LogIt then creates no file at all.
    EXPECT_FALSE(std::filesystem::exists(log.Path()));

    log.SetEnabled(true);
    log.LogIt("Start: FormClose");
    log.LogIt("FormClose: End");
    // Entries are appended in call order, each ended with CR LF.
    EXPECT_EQ(ReadText(log.Path()), "Start: FormClose\r\nFormClose: End\r\n");
    EXPECT_THAT(prompt.Asked(), IsEmpty());

    // A missing folder makes the write fail. The log then asks the prompt once, with the error
    // first and the file path after a blank line.
    TDebugLog lost(files, prompt, dir.Path("no/such/"));
    lost.SetEnabled(true);
    lost.LogIt("x");
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_THAT(prompt.Asked()[0].text, StartsWith("LogIt Error: \r\n"));
    EXPECT_THAT(prompt.Asked()[0].text,
                HasSubstr("\r\n\r\nDebugLogFile: " + dir.Path("no/such/TavletsDebug.log")));
}

TEST_F(ErrorReportTest, ReportLocationFallsBackToTheTemporaryFolder) {
    TErrorReport report(base->GetGlobals(), "tavlet");
    // ReportFile is only settled after InitialLocation; the program name given to the constructor
    // goes into the file name.
    report.InitialLocation();
    EXPECT_EQ(report.ReportFile(), dir.Path("tmp/Error - tavlet.txt"));

    // The missing folders are created and a probe file is written and removed before ReportFile
    // switches to the new folder.
    report.SetFatalErrorPath(dir.Path("crash/reports/"));
    EXPECT_EQ(report.ReportFile(), dir.Path("crash/reports/Error - tavlet.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("crash/reports")));
    // No probe file is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("crash/reports")));

    // MachineReadOnly makes the etc/xdg tree unwritable, so the folder cannot be made and
    // ReportFile returns to the temporary folder rather than keeping crash/reports.
    MachineReadOnly(); // a folder this user may not create
    report.SetFatalErrorPath(dir.Path("etc/xdg/crash/"));
    EXPECT_EQ(report.ReportFile(), dir.Path("tmp/Error - tavlet.txt"));
    // Falling back is not a failure, so nothing is left on the trail.
    EXPECT_EQ(tavlets::TrailGet(), "");
}

TEST_F(ErrorReportTest, SaveErrorWritesTheLinesInOrder) {
    TErrorReport report(base->GetGlobals(), "tavlet");
    report.InitialLocation();
    // The expected text below fixes the line order: program path; each argument followed by a
    // space; a blank line; time; version; kernel; system name; 8000; 5000; the error's 4000; a
    // blank line; class; message; the code as 0x and eight uppercase hex digits (0xAB12 gives
    // 0x0000AB12); a blank line; one frame per line.
    const TStartSnapshot snapshot{"3.0.0.0", "Linux 6.1.0-18-amd64 x86_64",
                                  "Debian GNU/Linux 12 (bookworm)", 8000, 5000};
    TErrorDetails error{"/opt/tavlets/tavlet",
                        {"/HIDE", "/F", "a.tvx"},
                        "13/12/2026 14:05:06",
                        "std::runtime_error",
                        "boom",
                        0xAB12,
                        {"frame one", "frame two"},
                        4000};
    ASSERT_TRUE(report.SaveError(snapshot, error));
    EXPECT_EQ(ReadText(report.ReportFile()),
              "/opt/tavlets/tavlet\r\n/HIDE /F a.tvx \r\n\r\n13/12/2026 14:05:06\r\n3.0.0.0\r\n"
              "Linux 6.1.0-18-amd64 x86_64\r\nDebian GNU/Linux 12 "
              "(bookworm)\r\n8000\r\n5000\r\n4000\r\n\r\n"
              "std::runtime_error\r\nboom\r\n0x0000AB12\r\n\r\nframe one\r\nframe two\r\n");

    // A clean write leaves the trail as it found it.
    const std::string saved = tavlets::TrailEnter("Outer");
    // TrailEnter returns the trail as it was, and TrailLeave restores it so later tests start
    // clean.
    ASSERT_TRUE(report.SaveError(snapshot, error));
    EXPECT_EQ(tavlets::TrailGet(), "Outer");
    tavlets::TrailLeave(saved);
}

TEST_F(ErrorReportTest, SaveErrorFailureIsRecordedInTheTrail) {
    MachineReadOnly();
    std::filesystem::create_directories(dir.Path("etc/xdg/r"));
    // A copy of the fake folders whose temporary folder lies in the read-only tree, so the
    // requested folder and its fallback both refuse writes.
    tavlets::fake::FakeFolders readOnlyTemp = folders;
    readOnlyTemp.temp = dir.Path("etc/xdg/r/");
    Globals globals(files, readOnlyTemp, system, ProgramFolder());
    TErrorReport report(globals, "tavlet");
    report.SetFatalErrorPath(dir.Path("etc/xdg/r/")); // even the fallback refuses
    const std::string saved = tavlets::TrailEnter("Outer");
    // Empty snapshot and details suffice, since the save fails on the folder before any content is
    // written.
    EXPECT_FALSE(report.SaveError({}, {}));
    // A routine that caught an error leaves its name on the trail.
    EXPECT_EQ(tavlets::TrailGet(), "OuterFatalError.SaveError");
    tavlets::TrailLeave(saved);
}

namespace fs = std::filesystem;

// lstat reads the path itself, not a link's target. Returns the permission bits including setuid,
// setgid and sticky, or mode_t(-1) when the path is missing, which equals none of the modes
// asserted.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

// Another user plants links under the names the program writes to, in a
// folder everyone may write to, or in ours before it was ours: nothing of
// the user's is emptied, and the report goes only where only the user writes.
TEST_F(ErrorReportTest, ReportsAndProbesGoOnlyToTheUsersOwnFolderNeverThroughLinks) {
    // With the process mask at 0, the 0700 and 0600 modes checked below are the ones the code sets
    // itself; the old mask is restored at the end.
    const mode_t oldMask = ::umask(0);
    const std::string precious = dir.Path("home/Documents/thesis.txt");
    WriteText(precious, "three years of work");
    const std::string probeName = "5A0D2C63E1F94B7A8C3D6E2F1B0A9C8D7E6F5A4B";
    const std::string shared = dir.Path("shared/");
    fs::create_directories(shared);
    // 01777 is writable by all with the sticky bit, as a shared scratch folder is.
    fs::permissions(shared, fs::perms(01777));
    // Links to the precious file under both names a report writes in a folder: the probe and the
    // report.
    for (const std::string& name : {probeName, std::string("Error - tavlet.txt")}) {
        fs::create_symlink(precious, shared + name);
    }

    // The missing temporary folder is created by InitialLocation with mode 0700.
    folders.temp = dir.Path("run/tavlets/"); // not there yet
    Globals globals(files, folders, system, ProgramFolder());
    TErrorReport report(globals, "tavlet");
    report.InitialLocation();
    EXPECT_EQ(report.ReportFile(), dir.Path("run/tavlets/Error - tavlet.txt"));
    EXPECT_EQ(ModeOf(dir.Path("run/tavlets")), 0700u);

    // The shared folder is refused, so the report stays where it was and nothing is written
    // through the links.
    report.SetFatalErrorPath(shared);
    EXPECT_EQ(report.ReportFile(), dir.Path("run/tavlets/Error - tavlet.txt"));
    EXPECT_EQ(ReadText(precious), "three years of work");

    // In the user's own folder, a link at either name is replaced, not followed.
    const std::string own = dir.Path("reports/");
    fs::create_directories(own);
    // 0700 lets only the owner write, so this folder is accepted.
    fs::permissions(own, fs::perms(0700));
    for (const std::string& name : {probeName, std::string("Error - tavlet.txt")}) {
        fs::create_symlink(precious, own + name);
    }
    report.SetFatalErrorPath(own);
    ASSERT_EQ(report.ReportFile(), own + "Error - tavlet.txt");
    // The save replaces the link with a regular 0600 file, the link's target is untouched, and the
    // probe, also a link here, is removed.
    ASSERT_TRUE(report.SaveError({}, {"tavlet", {}, "", "E", "boom", 0, {}, 0}));
    EXPECT_FALSE(fs::is_symlink(report.ReportFile()));
    EXPECT_THAT(ReadText(report.ReportFile()), HasSubstr("boom"));
    EXPECT_EQ(ModeOf(report.ReportFile()), 0600u);
    EXPECT_EQ(ReadText(precious), "three years of work");
    EXPECT_FALSE(fs::exists(own + probeName) || fs::is_symlink(own + probeName));

    // A scratch folder someone else made (here: left open to all) is not used.
    fs::create_directories(dir.Path("open/tavlets"));
    // A folder open to all (0777) is not taken as scratch: the report goes to Documents instead,
    // and the folder's mode is not tightened.
    fs::permissions(dir.Path("open/tavlets"), fs::perms(0777));
    folders.temp = dir.Path("open/tavlets/");
    TErrorReport other(globals, "tavlet");
    other.InitialLocation();
    EXPECT_EQ(other.ReportFile(), dir.Path("home/Documents/Error - tavlet.txt"));
    EXPECT_EQ(ModeOf(dir.Path("open/tavlets")), 0777u); // left as it was
    ::umask(oldMask);
}

TEST_F(ErrorReportTest, ANewDebugLogIsTheUsersAlone) {
    // Even with umask 0 the new log comes out 0600, so the mode is set by the log code, not left
    // to the mask.
    const mode_t oldMask = ::umask(0);
    TDebugLog log(files, prompt, dir.Path("home/Documents/"));
    log.SetEnabled(true);
    log.LogIt("typed: secret");
    log.LogIt("again");
    ::umask(oldMask);
    EXPECT_EQ(ReadText(log.Path()), "typed: secret\r\nagain\r\n");
    EXPECT_EQ(ModeOf(log.Path()), 0600u);
}

} // namespace
