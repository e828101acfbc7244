// The desktop files as the desktop's own tools see them, in a private XDG
// tree: the installed desktop entry and MIME package, the entries the program
// writes, the type xdg-mime gives tavlet files, and the program xdg-mime opens
// them with.

#include "ConfigFixture.h"
#include "config/StartupEntry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::HasSubstr;
using ::testing::Not;
namespace csidl = tavlets::platform::csidl;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs a program with exactly these arguments and this environment.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    RunResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    if (spawned != 0) {
        result.output = argv[0] + ": cannot be started";
        return result;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

class DesktopFilesTest : public ConfigFixture {
protected:
    DesktopFilesTest() {
        folders.folders[csidl::Startup] = dir.Path("home/.config/autostart/");
        folders.folders[csidl::CommonStartup] = dir.Path("etc/xdg/autostart/");
        system.env["XDG_CONFIG_DIRS"] = dir.Path("etc/xdg");
        system.env["XDG_DATA_DIRS"] = dir.Path("usr/share");
    }
    // The private tree for the desktop's tools; no desktop is named, so
    // xdg-mime takes its generic way, which reads the XDG files themselves.
    std::vector<std::string> Env() const {
        return {"PATH=/usr/local/bin:/usr/bin:/bin",
                "HOME=" + dir.Path("home"),
                "XDG_CONFIG_HOME=" + dir.Path("home/.config"),
                "XDG_DATA_HOME=" + dir.Path("home/.local/share"),
                "XDG_CONFIG_DIRS=" + dir.Path("etc/xdg"),
                "XDG_DATA_DIRS=" + dir.Path("usr/share") + ":/usr/share"};
    }
    RunResult Tool(const std::vector<std::string>& argv) const { return RunProgram(argv, Env()); }
    std::string FileType(const std::string& path) const {
        return Trimmed(Tool({"xdg-mime", "query", "filetype", path}).output);
    }
};

// `cmake --install` lays the desktop entry and the MIME package out under the
// data folder and updates the MIME database there; tavlet files then have our
// type by name and by their header.
TEST_F(DesktopFilesTest, InstalledPackageGivesTavletFilesTheirType) {
    const std::string dataHome = dir.Path("home/.local/share/");
    const std::string tvx = dir.Path("files/list.tvx");
    const std::string header = dir.Path("files/renamed"); // a tavlet file by its content only
    WriteText(tvx, std::string("tv20\xd3\x07\0\0", 8));
    WriteText(header, std::string("tv20\xd3\x07\0\0", 8));
    WriteText(dir.Path("files/notes.txt"), "tv20 is how tavlet files begin\n");
    EXPECT_NE(FileType(tvx), "application/x-tavlets"); // nothing installed yet

    const RunResult install = Tool({TAVLETS_CMAKE, "--install", TAVLETS_BINARY_DIR, "--component",
                                    "desktop", "--prefix", dir.Path("home/.local")});
    ASSERT_EQ(install.exitCode, 0) << install.output;
    const std::string entry = dataHome + "applications/com.penwright.Tavlets.desktop";
    const std::string package = dataHome + "mime/packages/com.penwright.Tavlets.xml";
    ASSERT_TRUE(std::filesystem::exists(entry));
    ASSERT_TRUE(std::filesystem::exists(package));
    const RunResult valid = Tool({"desktop-file-validate", entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    EXPECT_EQ(valid.output, "");
    EXPECT_THAT(ReadText(entry), HasSubstr("/tavlets/tavlet /F %f\n"));
    EXPECT_THAT(ReadText(entry), HasSubstr("MimeType=application/x-tavlets;\n"));

    // The install brought the user's MIME database up to date itself: a file
    // manager opens tavlet files with the program without further steps.
    EXPECT_TRUE(std::filesystem::exists(dataHome + "mime/mime.cache"));
    EXPECT_EQ(FileType(tvx), "application/x-tavlets");
    EXPECT_EQ(FileType(header), "application/x-tavlets");
    EXPECT_EQ(FileType(dir.Path("files/notes.txt")), "text/plain");
}

// The entries the program writes pass the checker, also for a program in a
// folder with blanks and parameters a shell would take apart.
TEST_F(DesktopFilesTest, EntriesTheProgramWritesAreValid) {
    const std::string folder = dir.Path("my prog; $(id) 'x'/");
    SetLocation(plUserRegistry, folder);
    auto cfg = MakeBase(folder);
    ASSERT_TRUE(cfg->SetWinStartup(true, true, 30, "/SHOW /F \"/home/ann/my list.tvx\" 100%"));
    ASSERT_TRUE(cfg->SetFileAssociation());
    const std::string autostart = dir.Path("home/.config/autostart/Tavlets 3.desktop");
    const std::string app =
        dir.Path("home/.local/share/applications/com.penwright.Tavlets.desktop");
    for (const std::string& entry : {autostart, app}) {
        const RunResult valid = Tool({"desktop-file-validate", entry});
        EXPECT_EQ(valid.exitCode, 0) << entry << "\n" << ReadText(entry) << valid.output;
        EXPECT_EQ(valid.output, "") << ReadText(entry);
    }
    EXPECT_THAT(ReadStartupEntry(ReadText(autostart)).command,
                ::testing::ElementsAre(folder + "tavlet.exe", "/SHOW", "/F",
                                       "/home/ann/my list.tvx", "100%", "/delay:30"));
    // Switched off for this user only: still a valid entry.
    WriteText(dir.Path("etc/xdg/autostart/Tavlets 3.desktop"), ReadText(autostart));
    MachineReadOnly();
    ASSERT_TRUE(cfg->SetWinStartup(false, false, 0, ""));
    const RunResult hidden = Tool({"desktop-file-validate", autostart});
    EXPECT_EQ(hidden.exitCode, 0) << hidden.output;
    EXPECT_THAT(ReadText(autostart), HasSubstr("Hidden=true\n"));
}

// xdg-mime, reading the user's lists as the desktop does, opens tavlet files
// with our entry once they are associated, with another program when that
// program took them, and with ours again after the association is restored.
TEST_F(DesktopFilesTest, XdgMimeOpensTavletFilesWithTheProgram) {
    SetLocation(plUserRegistry);
    WriteText(ProgramFolder() + "tavlet.exe", "#!/bin/sh\n");
    ::chmod((ProgramFolder() + "tavlet.exe").c_str(), 0755);
    WriteText(dir.Path("home/.local/share/applications/other.desktop"),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
              "MimeType=application/x-tavlets;\n");
    const auto opener = [&] {
        return Trimmed(Tool({"xdg-mime", "query", "default", "application/x-tavlets"}).output);
    };
    auto cfg = MakeBase();
    ASSERT_TRUE(cfg->SetFileAssociation());
    EXPECT_EQ(opener(), "com.penwright.Tavlets.desktop");

    const RunResult other = Tool({"xdg-mime", "default", "other.desktop", "application/x-tavlets"});
    ASSERT_EQ(other.exitCode, 0) << other.output;
    EXPECT_EQ(opener(), "other.desktop");
    EXPECT_FALSE(cfg->IsFileAssociated());

    ASSERT_TRUE(cfg->SetFileAssociation());
    EXPECT_EQ(opener(), "com.penwright.Tavlets.desktop");
    EXPECT_TRUE(cfg->IsFileAssociated());
}

} // namespace
