// The programs as `cmake --install` lays them out, started from a fresh
// prefix on a private X server: the desktop entry names the installed main
// program, which runs the wizard beside it at the first start and then
// expands; the installed programs read their help pages from the prefix (not
// from the sources they were built from); the installed drive launcher starts
// the installed drive menu.

#include "TavletDesktop.h"

#include "platform/posix/MountDriveNames.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/ProcProcessList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

#if !defined(CMAKE_COMMAND) || !defined(BUILD_DIR)
#error "CMAKE_COMMAND and BUILD_DIR must name cmake and the build tree to install"
#endif

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

// The files opened in one folder from now on, as inotify reports them.
class FolderOpens {
public:
    explicit FolderOpens(const fs::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watching_(fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0) {}
    ~FolderOpens() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderOpens(const FolderOpens&) = delete;
    FolderOpens& operator=(const FolderOpens&) = delete;

    bool Watching() const { return watching_; }
    // Whether the file of that name has been opened so far.
    bool Opened(const std::string& name) {
        alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    names_.insert(event->name);
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names_.contains(name);
    }
    std::string Seen() const {
        std::string all;
        for (const std::string& name : names_) {
            all += name + " ";
        }
        return all;
    }

private:
    int fd_;
    bool watching_;
    std::set<std::string> names_;
};

// The process running the file (by its real path); -1 when none does.
int ProcessOf(const fs::path& program) {
    std::error_code error;
    const std::string real = fs::canonical(program, error).string();
    for (const auto& process : tavlets::platform::ProcProcessList().Snapshot()) {
        if (!error && process.executable == real) {
            return process.pid;
        }
    }
    return -1;
}

// The value of a key of a desktop entry's main group; empty when missing.
std::string EntryValue(const fs::path& entry, const std::string& key) {
    std::istringstream lines(ReadFile(entry.string()));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

class InstalledOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk_.Running());
        const std::string command = "'" CMAKE_COMMAND "' --install '" BUILD_DIR "' --prefix '" +
                                    prefix_.string() + "' >'" + log_.string() + "' 2>&1";
        ASSERT_EQ(RunProgram({"/bin/sh", "-c", command}), 0) << ReadFile(log_.string());
    }

    TavletDesktop desk_;
    const fs::path prefix_ = desk_.Home() / "prefix";
    const fs::path programs_ = prefix_ / "lib/tavlets";
    const fs::path log_ = desk_.Home() / "install.log";
};

} // namespace

TEST_F(InstalledOnX, TheDesktopEntrysProgramRunsItsWizardAtTheFirstStartAndExpands) {
    // The entry names the installed program by its full path.
    const fs::path entry = prefix_ / "share/applications/com.penwright.Tavlets.desktop";
    const std::string exec = EntryValue(entry, "Exec");
    ASSERT_EQ(exec, (programs_ / "tavlet").string() + " /F %f") << ReadFile(entry.string());
    const fs::path program = exec.substr(0, exec.find(' '));
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;

    // A tavlet file made with the installed command-line tool.
    const std::string file = (desk_.Home() / "mine.tvx").string();
    ASSERT_EQ(RunProgram({(prefix_ / "bin/tavletctl").string(), "add", file, "sig",
                          "Best regards, Ann", "--yes"}),
              0);
    ASSERT_TRUE(desk_.Set("First Time", "1"));
    desk_.UseProgram(program.string());
    desk_.LaunchTavlet({"/HIDE", "/F", file});

    // The wizard that comes up is the one installed beside the program.
    ASSERT_TRUE(TavletDesktop::WaitUntil(
        [&] { return desk_.FocusedWindowTitle() == "Quick Setup Wizard"; }, 15000))
        << "focused: " << desk_.FocusedWindowTitle();
    const int wizard = ProcessOf(programs_ / "startwiz");
    ASSERT_GT(wizard, 0) << "no process runs " << programs_ / "startwiz";
    EXPECT_TRUE(desk_.ProcessShowsWindow(wizard, "Quick Setup Wizard"));
    desk_.AnswerQuickSetupWithSuffixKeys();

    // The program reads what the wizard wrote: the suffix key expands.
    ASSERT_TRUE(desk_.WaitTavletListening(15000)) << "the program goes on once the wizard ends";
    TargetWindow target;
    ASSERT_TRUE(target.Ready());
    desk_.Type("x sig ");
    EXPECT_TRUE(target.WaitFor("x Best regards, Ann ", 5000)) << target.Text();
}

TEST_F(InstalledOnX, TheProgramOnThePathShowsItsHelpFromThePrefix) {
    const fs::path help = prefix_ / "share/tavlets/help";
    FolderOpens opens(help);
    ASSERT_TRUE(opens.Watching()) << help;
    const std::string file = (desk_.Home() / "mine.tvx").string();
    ASSERT_TRUE(desk_.Add(file, "sig", "S"));
    ASSERT_TRUE(desk_.Set("Quick Start Guide", "1"));
    // The command on the path is a link into the program folder.
    desk_.UseProgram((prefix_ / "bin/tavlet").string());
    ASSERT_TRUE(desk_.StartTavlet({"/HIDE", "/F", file}));

    EXPECT_TRUE(TavletDesktop::WaitUntil(
        [&] { return desk_.ProcessShowsWindow(desk_.Tavlet()->Pid(), "Tavlets Help"); }, 5000));
    EXPECT_TRUE(
        TavletDesktop::WaitUntil([&] { return opens.Opened("Quick_Start_Guide.htm"); }, 5000))
        << "opened in " << help << ": " << opens.Seen();
}

TEST_F(InstalledOnX, TheLauncherStartsTheMenuBesideItWhichShowsItsHelpFromThePrefix) {
    const fs::path help = prefix_ / "share/roamdeck/help";
    FolderOpens opens(help);
    ASSERT_TRUE(opens.Watching()) << help;
    const tavlets::platform::DriveName name =
        tavlets::platform::MountDriveNames(tavlets::platform::RealSystemInfo())
            .DriveOf(programs_.string());
    const std::string title =
        "Launch applications on " +
        (name.label.empty() ? name.mountPoint : name.label + " (" + name.mountPoint + ")");

    ChildProcess launcher({(programs_ / "roamstart").string()});
    EXPECT_EQ(launcher.Wait(5000), 0);
    int pid = -1;
    ASSERT_TRUE(TavletDesktop::WaitUntil(
        [&] { return (pid = ProcessOf(programs_ / "Roamdeck")) > 0; }, 5000));
    // Its window, given the keyboard as a click into it gives it.
    unsigned long window = 0;
    ASSERT_TRUE(TavletDesktop::WaitUntil(
        [&] { return (window = desk_.ProcessWindow(pid, title)) != 0; }, 5000));
    desk_.Keyboard().Focus(window);
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return desk_.FocusedWindowTitle() == title; }, 5000))
        << "focused: " << desk_.FocusedWindowTitle();
    desk_.Keyboard().Tap("F1");
    EXPECT_TRUE(TavletDesktop::WaitUntil([&] { return opens.Opened("About_Roamdeck.htm"); }, 5000))
        << "opened in " << help << ": " << opens.Seen();

    ::kill(pid, SIGTERM);
    EXPECT_TRUE(
        TavletDesktop::WaitUntil([&] { return ProcessOf(programs_ / "Roamdeck") < 0; }, 5000));
}
