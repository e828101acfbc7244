// The drive menu as a user meets it, on a private X server with a tray: the
// drive's launcher starts the menu, which starts the AutoRun program and
// hides; a second start says that the menu is already running and ends; the
// running menu shows itself again when asked; its settings are kept on the
// drive when it ends.

#include "TavletDesktop.h"

#include "platform/posix/MountDriveNames.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/ProcProcessList.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavlets::testing;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The process running the file (by its real path); -1 when none does.
int ProcessOf(const fs::path& program) {
    const std::string real = fs::canonical(program).string();
    for (const auto& process : tavlets::platform::ProcProcessList().Snapshot()) {
        if (process.executable == real) {
            return process.pid;
        }
    }
    return -1;
}

// What another program may tell the running menu ("show", "tray").
bool Tell(const fs::path& socketPath, const std::string& command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const std::string bytes = command + '\0';
    sent = sent && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::usleep(200 * 1000); // read before the connection goes
    ::close(fd);
    return sent;
}

} // namespace

TEST(RoamdeckOnX, TheLauncherStartsTheMenuWhichStartsAutoRunAndStaysAlone) {
    TavletDesktop desk;
    ASSERT_TRUE(desk.Running());
    const fs::path drive = desk.Home() / "STICK";
    const fs::path menu = drive / "Apps/Roamdeck/Roamdeck";
    fs::create_directories(menu.parent_path());
    fs::copy_file(ROAMDECK, menu);
    fs::create_directories(drive / "Launch");
    fs::copy_file(ROAMSTART, drive / "Launch/roamstart");
    WriteFile(menu.parent_path() / "Roamdeck.ini",
              "[Delays]\r\nDelay After AutoRun All=100\r\nDelay After Exe Loads=100\r\n"
              "Delay After Launch Exe=100\r\nMax Wait Process Start=5000\r\n");
    fs::create_directories(drive / "Apps/idle");
    fs::copy_file(IDLE_PROGRAM, drive / "Apps/idle/idle");
    WriteFile(drive / "Apps/idle/PortableApp.ini",
              "[ProgramInfo]\r\nExe=idle.exe\r\nName=Idle\r\nDescription=Waits\r\n"
              "[Preferences]\r\nAutoRun=Yes\r\n");
    fs::create_directories(drive / "Apps/notes");
    fs::copy_file(IDLE_PROGRAM, drive / "Apps/notes/notes");
    WriteFile(drive / "Apps/notes/PortableApp.ini",
              "[ProgramInfo]\r\nExe=notes\r\nName=Notes\r\nDescription=Not at start\r\n");

    const tavlets::platform::DriveName name =
        tavlets::platform::MountDriveNames(tavlets::platform::RealSystemInfo())
            .DriveOf(menu.parent_path().string());
    const std::string title =
        "Launch applications on " +
        (name.label.empty() ? name.mountPoint : name.label + " (" + name.mountPoint + ")");

    // The launcher ends at once, quietly, and the menu comes up.
    ChildProcess launcher({(drive / "Launch/roamstart").string()});
    EXPECT_EQ(launcher.Wait(5000), 0);
    int pid = -1;
    ASSERT_TRUE(TavletDesktop::WaitUntil([&] { return (pid = ProcessOf(menu)) > 0; }, 5000));
    // AutoRun: the idle program, in its own folder; not the other one.
    ASSERT_TRUE(
        TavletDesktop::WaitUntil([&] { return fs::exists(drive / "Apps/idle/started"); }, 10000));
    EXPECT_EQ(ReadFile((drive / "Apps/idle/started").string()),
              fs::canonical(drive / "Apps/idle").string() + "\n");
    EXPECT_FALSE(fs::exists(drive / "Apps/notes/started"));
    // Having started a program, the menu goes to the tray.
    EXPECT_TRUE(
        TavletDesktop::WaitUntil([&] { return !desk.ProcessShowsWindow(pid, title); }, 5000));

    // A second start says so and ends when the message is answered.
    ChildProcess second({menu.string()});
    ASSERT_TRUE(TavletDesktop::WaitUntil(
        [&] { return desk.ProcessShowsWindow(second.Pid(), "Roamdeck"); }, 5000));
    desk.Keyboard().Tap("Return");
    EXPECT_EQ(second.Wait(5000), 0);
    EXPECT_EQ(ProcessOf(menu), pid);

    // Asked to, the running menu shows itself again.
    ASSERT_TRUE(Tell(desk.Home() / "run/rdmap82212kgh.sock", "show"));
    EXPECT_TRUE(
        TavletDesktop::WaitUntil([&] { return desk.ProcessShowsWindow(pid, title); }, 5000));

    // Told to end, it keeps its window's place on the drive.
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(TavletDesktop::WaitUntil([&] { return ProcessOf(menu) < 0; }, 5000));
    const std::string settings = ReadFile((menu.parent_path() / "Roamdeck.ini").string());
    EXPECT_NE(settings.find("Delay After Exe Loads=100\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Roamdeck_frmMain="), std::string::npos) << settings;
    std::ofstream(drive / "Apps/idle/stop");
    EXPECT_TRUE(
        TavletDesktop::WaitUntil([&] { return ProcessOf(drive / "Apps/idle/idle") < 0; }, 5000));
}
