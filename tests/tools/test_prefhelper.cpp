// prefhelper run as the program runs it, against a machine folder of its own
// (TAVLETS_PREFHELPER_ROOT): each command line does its task, and every
// command line it refuses changes nothing.

#include "TPrefHelper.h"
#include "config/RegHive.h"
#include "config/StartupEntry.h"
#include "platform/fake/ForwardingFileSystem.h"
#include "platform/posix/PosixFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavlets;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// The helper's path comes from PREFHELPER, and kProgram is the file "tavlet" in the same folder.
// For example, /x/bin/prefhelper gives /x/bin/tavlet. The startup entry's command is compared
// against kProgram.
const std::string kHelper = PREFHELPER;
const std::string kProgram = fs::path(kHelper).parent_path().string() + "/tavlet";
// Registry key under which every settings group lives. Test hives build their section headers by
// putting a hive root name in front of it.
const std::string kRoot = "Software\\Penwright Software Solutions\\Tavlets 3";

// exitCode stays -1 when the pipe or the spawn fails, when waitpid does not reap the child, or
// when the child ends by a signal. Such a run then fails every check that expects 0, EINVAL or
// EACCES.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Binary mode keeps \r\n as it is. A missing file gives an empty string, because the stream simply
// fails and nothing is appended.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parent folders are created first so a test can seed files deep under the machine or home
// folders. Binary mode writes the \r\n line ends unchanged.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class PrefHelperTest : public ::testing::Test {
protected:
    // The folder name holds the process id and the test name, so concurrent runs and different
    // tests never share a folder.
    PrefHelperTest() {
        dir_ = fs::temp_directory_path() /
               ("prefhelper-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a crashed earlier run left behind. Only "machine" is created here;
        // "home" appears when a test first writes the user hive.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "machine");
    }
    // Everything a test or the helper wrote is removed, including files the helper created.
    ~PrefHelperTest() override { fs::remove_all(dir_); }

    // Runs the helper with exactly these arguments and a small environment.
    RunResult Run(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extraEnv = {}) {
        // argv[0] is the helper's full path, which posix_spawn uses directly with no PATH search.
        std::vector<std::string> argv{kHelper};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // The child gets only these variables plus extraEnv, not the test's own environment. The
        // machine root, the user hive and HOME all point inside dir_, so the helper cannot touch
        // the real system.
        std::vector<std::string> env{
            "PATH=/usr/bin:/bin", "TAVLETS_PREFHELPER_ROOT=" + (dir_ / "machine").string(),
            "TAVLETS_USER_HIVE=" + UserHive().string(), "HOME=" + (dir_ / "home").string()};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        int fds[2];
        // O_CLOEXEC keeps the original pipe descriptors from staying open in the child after exec.
        // The dup2 copies onto 1 and 2 do not carry the flag, so the child still writes into the
        // pipe.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return {};
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stdout and stderr share one pipe, so usage text is captured whichever stream the helper
        // prints it on.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<char*> args, envp;
        // posix_spawn takes char* arrays; the pointed-to strings stay valid because argv and env
        // live until Run returns.
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        for (const std::string& e : env) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        // Both arrays must end with a null pointer for exec.
        args.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t pid = -1;
        const int spawned =
            ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        // Right after this, the parent closes its write end. Otherwise read() below would never
        // see end-of-file, because the pipe would still have a writer.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        RunResult result;
        char buffer[4096];
        // Reads until end-of-file (0) or an error (-1). End-of-file arrives once the child has
        // exited and closed its copies of the pipe.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
            result.output.append(buffer, std::size_t(n));
        }
        ::close(fds[0]);
        int status = 0;
        // The exit code is recorded only when the spawn succeeded, waitpid reaped this very pid
        // and the child exited normally.
        if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        }
        return result;
    }

    // These paths are where the helper writes once its root is redirected to dir_/machine and the
    // user hive to dir_/home.
    fs::path Entry() const { return dir_ / "machine/etc/xdg/autostart/Tavlets 3.desktop"; }
    fs::path MachineHive() const { return dir_ / "machine/etc/xdg/tavlets/machine.reg"; }
    fs::path PrefLocation() const { return dir_ / "machine/PrefLocation.ini"; }
    fs::path UserHive() const { return dir_ / "home/.config/tavlets/user.reg"; }

    // Every file below the folder with its contents.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(dir_)) {
            // Folders map to "/" so that an added or removed empty folder also changes the map.
            // Keys are full paths, so comparing two snapshots compares both the tree and every
            // file's bytes.
            files[item.path().string()] = item.is_regular_file() ? ReadText(item.path()) : "/";
        }
        return files;
    }

    fs::path dir_;
};

// Each case runs the helper and decodes the entry it wrote. The /cmdline text is split into
// parameters and /delay is appended after them: /delay:30 with /cmdline:/SHOW gives program,
// /SHOW, /delay:30. /delay:0 or no /delay gives the program alone. Quotes group "/a b.tvx" into
// one parameter and are dropped.
TEST_F(PrefHelperTest, StartupEntryForAllUsersIsWrittenAndRemoved) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> command;
    } cases[] = {
        {{"/SetStartupShortcut", "/delay:30", "/cmdline:/SHOW"}, {kProgram, "/SHOW", "/delay:30"}},
        {{"/SetStartupShortcut", "/delay:0"}, {kProgram}},
        {{"/SetStartupShortcut"}, {kProgram}},
        {{"/SetStartupShortcut", "/cmdline:/F\"/a b.tvx\" /HIDE"},
         {kProgram, "/F/a b.tvx", "/HIDE"}},
        // Whatever the parameters hold stays a parameter of the program.
        {{"/SetStartupShortcut", "/cmdline:$(id) `id` ;id %f"},
         {kProgram, "$(id)", "`id`", ";id", "%f"}},
    };
    // The cases share one entry file, so each run must overwrite what the previous one wrote.
    for (const auto& c : cases) {
        // Failures are labelled with the last argument, which tells the cases apart.
        SCOPED_TRACE(c.arguments.back());
        const RunResult run = Run(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // hidden false means the written entry is active, not disabled.
        const config::StartupEntryInfo info = config::ReadStartupEntry(ReadText(Entry()));
        EXPECT_TRUE(info.valid);
        EXPECT_FALSE(info.hidden);
        EXPECT_EQ(info.command, c.command);
    }
    // Written for all users, so others must be able to read the entry.
    EXPECT_EQ(fs::status(Entry()).permissions() & fs::perms::others_read, fs::perms::others_read);

    // Deleting twice succeeds both times; the second run finds nothing to remove and still exits
    // 0.
    EXPECT_EQ(Run({"/DelStartupShortcut"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(Entry()));
    EXPECT_EQ(Run({"/DelStartupShortcut"}).exitCode, 0); // nothing to remove
}

TEST_F(PrefHelperTest, PreferenceLocationIsRewrittenKeepingTheRest) {
    // The seed has a comment line, a second section and CRLF line ends, so the checks below show
    // that only the Location line is rewritten.
    WriteText(PrefLocation(), "; chosen at installation\r\n[Preferences]\r\nLocation=0\r\n"
                              "[Other]\r\nKeep=1\r\n");
    // /T and /L arguments are accepted alongside /PrefsLocation.
    const RunResult run = Run({"/T120", "/L-40", "/PrefsLocation:1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = ReadText(PrefLocation());
    EXPECT_THAT(text, HasSubstr("Location=1"));
    // The old value must be replaced, not left beside the new one.
    EXPECT_THAT(text, ::testing::Not(HasSubstr("Location=0")));
    EXPECT_THAT(text, HasSubstr("[Other]"));
    EXPECT_THAT(text, HasSubstr("Keep=1"));
    EXPECT_THAT(text, HasSubstr("; chosen at installation"));

    // Without the file, the helper creates it with a [Preferences] section holding the value.
    fs::remove(PrefLocation());
    ASSERT_EQ(Run({"/PrefsLocation:3"}).exitCode, 0);
    EXPECT_THAT(ReadText(PrefLocation()), HasSubstr("[Preferences]"));
    EXPECT_THAT(ReadText(PrefLocation()), HasSubstr("Location=3"));
}

TEST_F(PrefHelperTest, DefaultsForAllUsersCopyOnlyTheGroupsNamed) {
    const std::string user = "[HKEY_CURRENT_USER\\" + kRoot;
    // The user hive holds three groups: General, Delays and the nested Windows\tavlet_MainWin.
    WriteText(UserHive(), "Windows Registry Editor Version 5.00\r\n\r\n" + user +
                              "\\General]\r\n\"Prefix\"=\";;\"\r\n\r\n" + user +
                              "\\Delays]\r\n\"Key Delay\"=dword:00000007\r\n\r\n" + user +
                              "\\Windows\\tavlet_MainWin]\r\n\"Col 1\"=dword:00000063\r\n");
    // A list naming Windows is refused with EINVAL, and no machine hive is created. The trailing
    // comma is part of the accepted form, since "/PrefsDefault:General" without it is refused in
    // the next test.
    const RunResult run = Run({"/PrefsDefault:General,Windows,"});
    EXPECT_EQ(run.exitCode, EINVAL) << run.output;
    EXPECT_FALSE(fs::exists(MachineHive()));

    // "Dont Ask" does not exist in the user hive, yet the run still succeeds and copies only
    // General.
    ASSERT_EQ(Run({"/PrefsDefault:General,Dont Ask,"}).exitCode, 0);
    platform::FileSystem& files = platform::RealFileSystem();
    // The machine hive is read back through RegHive under the HKEY_LOCAL_MACHINE root. Refresh
    // loads it from disk before any Find.
    config::RegHive machine(files, MachineHive().string(), "HKEY_LOCAL_MACHINE");
    machine.Refresh();
    ASSERT_NE(machine.Find(kRoot + "\\General", "Prefix"), nullptr);
    EXPECT_EQ(machine.Find(kRoot + "\\General", "Prefix")->data, ";;");
    // Delays was not named and Windows was refused, so neither group reaches the machine hive.
    EXPECT_FALSE(machine.KeyExists(kRoot + "\\Delays"));
    EXPECT_FALSE(machine.KeyExists(kRoot + "\\Windows"));
    // Every user reads the machine's settings.
    EXPECT_EQ(fs::status(MachineHive()).permissions() & fs::perms::others_read,
              fs::perms::others_read);
}

// All three kinds of file are seeded first, so the final snapshot would show any write, rename or
// removal done by a refused command line.
TEST_F(PrefHelperTest, RefusedCommandLinesChangeNothing) {
    WriteText(Entry(), config::StartupEntryText(kProgram, {"/SHOW"}));
    WriteText(PrefLocation(), "[Preferences]\r\nLocation=0\r\n");
    WriteText(UserHive(), "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                              kRoot + "\\General]\r\n\"Prefix\"=\";;\"\r\n");
    // The refused lines cover an empty line, unknown or wrongly cased tasks, bad, overlong or
    // repeated /delay and /cmdline, newlines, stray words and two tasks at once. They also cover
    // options that belong to another task, /PrefsLocation values outside 0..3, group lists without
    // a trailing comma or with path characters, and /ConfigHome that is empty, relative, holds .
    // or .., holds a newline or is repeated.
    const std::vector<std::vector<std::string>> refused{
        {},
        {"/Bogus"},
        {"/setstartupshortcut"},
        {"/SetStartupShortcut", "/delay:-1"},
        {"/SetStartupShortcut", "/delay:1x"},
        {"/SetStartupShortcut", "/delay:99999999999"},
        {"/SetStartupShortcut", "/delay:5", "/delay:5"},
        {"/SetStartupShortcut", "/cmdline:a\nb"},
        {"/SetStartupShortcut", "/cmdline:a", "/cmdline:b"},
        {"/SetStartupShortcut", "../../etc/passwd"},
        {"/SetStartupShortcut", "/DelStartupShortcut"},
        {"/DelStartupShortcut", "/cmdline:/SHOW"},
        {"/DelStartupShortcut", "/T5"},
        {"/PrefsLocation"},
        {"/PrefsLocation:4"},
        {"/PrefsLocation:-1"},
        {"/PrefsLocation:../../tmp/x"},
        {"/T1", "/T2", "/PrefsLocation:1"},
        {"/Tx", "/PrefsLocation:1"},
        {"/PrefsDefault:"},
        {"/PrefsDefault:General"},
        {"/PrefsDefault:..\\..\\General,"},
        {"/PrefsDefault:/etc/shadow,"},
        {"/PrefsDefault:General,", "/PrefsLocation:1"},
        {"/PrefsDefault:General,", "/ConfigHome:"},
        {"/PrefsDefault:General,", "/ConfigHome:relative/config"},
        {"/PrefsDefault:General,", "/ConfigHome:/home/a/../b/.config"},
        {"/PrefsDefault:General,", "/ConfigHome:/home/a/./.config"},
        {"/PrefsDefault:General,", "/ConfigHome:/home/a\n/.config"},
        {"/PrefsDefault:General,", "/ConfigHome:/a", "/ConfigHome:/a"},
        {"/DelStartupShortcut", "/ConfigHome:/home/a/.config"},
    };
    // Taken after seeding, so the seeded files are part of what must stay unchanged.
    const auto before = Snapshot();
    for (const auto& arguments : refused) {
        const RunResult run = Run(arguments);
        // On failure the argument list is printed with the output, so the failing line can be
        // identified.
        EXPECT_EQ(run.exitCode, EINVAL) << ::testing::PrintToString(arguments) << run.output;
        EXPECT_THAT(run.output, HasSubstr("usage: prefhelper"));
    }
    // A caller pkexec names that is no user: nothing is done for anybody.
    for (const char* uid :
         {"PKEXEC_UID=", "PKEXEC_UID=abc", "PKEXEC_UID=-1", "PKEXEC_UID=4294967290"}) {
        // Each of these PKEXEC_UID values is rejected with EINVAL and a message naming the
        // variable, even for a task as small as deleting the entry.
        const RunResult run = Run({"/DelStartupShortcut"}, {uid});
        EXPECT_EQ(run.exitCode, EINVAL) << uid << run.output;
        EXPECT_THAT(run.output, HasSubstr("PKEXEC_UID")) << uid;
    }
    // One comparison covers every run of both loops.
    EXPECT_EQ(Snapshot(), before);
}

// The settings folder the program names ($XDG_CONFIG_HOME, which pkexec does
// not pass on) is read when it is the caller's own folder, closed to others'
// writing; any other is refused and nothing is written.
TEST_F(PrefHelperTest, DefaultsForAllUsersComeFromTheNamedSettingsFolderWhenItIsTheCallersOwn) {
    // The named folder lies outside HOME, and its hive holds Prefix "xx" while the default user
    // hive holds ";;". The copied value therefore shows which hive was read.
    const fs::path configHome = dir_ / "elsewhere/config";
    WriteText(configHome / "tavlets/user.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + kRoot +
                  "\\General]\r\n\"Prefix\"=\"xx\"\r\n");
    WriteText(UserHive(), "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                              kRoot + "\\General]\r\n\"Prefix\"=\";;\"\r\n");
    // owner_all replaces the permissions with exactly rwx for the owner, clearing every group and
    // others bit.
    fs::permissions(configHome, fs::perms::owner_all);

    // Group write access alone is enough for refusal: the run ends with EACCES and writes no
    // machine hive.
    fs::permissions(configHome, fs::perms::group_write, fs::perm_options::add);
    // A trailing slash on /ConfigHome is accepted.
    RunResult run = Run({"/PrefsDefault:General,", "/ConfigHome:" + configHome.string() + "/"});
    EXPECT_EQ(run.exitCode, EACCES) << run.output;
    EXPECT_THAT(run.output, HasSubstr("is not the calling user's own folder"));
    EXPECT_FALSE(fs::exists(MachineHive()));

    // With group write removed again the same command succeeds, and "xx" in the machine hive
    // proves the named folder's hive was used.
    fs::permissions(configHome, fs::perms::group_write, fs::perm_options::remove);
    run = Run({"/PrefsDefault:General,", "/ConfigHome:" + configHome.string() + "/"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(ReadText(MachineHive()), HasSubstr("\"Prefix\"=\"xx\""));
}

// Root never reads the calling user's settings with root's rights: the read
// happens inside the part run with the caller's rights, and a failure to take
// them copies nothing.
class ReadWatchFs : public fake::ForwardingFileSystem {
public:
    // Forwards everything; notes reads of one file and whether they happened as the caller.
    using ForwardingFileSystem::ForwardingFileSystem;
    // Only this exact path is counted; reads of any other file pass through uncounted.
    std::string watched;
    // The test's rights-switching function sets this flag around the work it runs, so each read is
    // counted by where it happened.
    bool asCaller = false;
    int readsAsRoot = 0, readsAsCaller = 0;

    // Open, CopyFile (counting its source) and ReadAll are all watched, so a read of the user hive
    // is seen whichever route the helper takes.
    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override {
        Note(path);
        return ForwardingFileSystem::Open(path, mode, error);
    }
    bool CopyFile(const std::string& from, const std::string& to, bool failIfExists,
                  platform::FileError& error) override {
        Note(from);
        return ForwardingFileSystem::CopyFile(from, to, failIfExists, error);
    }
    std::optional<std::string> ReadAll(const std::string& path,
                                       platform::FileError& error) override {
        Note(path);
        return ForwardingFileSystem::ReadAll(path, error);
    }

private:
    // Which counter is incremented depends on asCaller at the moment of the call.
    void Note(const std::string& path) {
        if (path == watched) {
            ++(asCaller ? readsAsCaller : readsAsRoot);
        }
    }
};

// TPrefHelper is driven in-process here. Its third argument receives the work to do with the
// caller's rights, and that function's return value becomes Run's result when nonzero.
TEST_F(PrefHelperTest, UsersSettingsAreReadOnlyWithTheCallersRights) {
    WriteText(UserHive(), "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                              kRoot + "\\General]\r\n\"Prefix\"=\";;\"\r\n");
    ReadWatchFs files(platform::RealFileSystem());
    files.watched = UserHive().string();
    // Fields in order: program, autostart folder, machine hive, preference location file and user
    // hive, with the last one left empty.
    const tools::HelperPlaces places{kProgram,
                                     (dir_ / "machine/autostart/").string(),
                                     MachineHive().string(),
                                     PrefLocation().string(),
                                     UserHive().string(),
                                     ""};
    // The command is built directly, so this test does not depend on argument parsing.
    tools::HelperCommand command;
    command.task = tools::HelperTask::PrefsDefault;
    command.groups = {"General"};
    std::string message;

    // This function returns EPERM without calling the work. Run passes EPERM on and no machine
    // hive appears, so nothing is copied unless the work runs.
    tools::TPrefHelper refused(files, places, [](const std::function<void()>&) { return EPERM; });
    EXPECT_EQ(refused.Run(command, message), EPERM);
    EXPECT_FALSE(fs::exists(MachineHive()));

    // asCaller is true only while work() runs and is reset before returning 0.
    tools::TPrefHelper helper(files, places, [&](const std::function<void()>& work) {
        files.asCaller = true;
        work();
        files.asCaller = false;
        return 0;
    });
    ASSERT_EQ(helper.Run(command, message), 0) << message;
    // Reads happened, and all of them inside the work.
    EXPECT_GT(files.readsAsCaller, 0);
    EXPECT_EQ(files.readsAsRoot, 0);
    EXPECT_THAT(ReadText(MachineHive()), HasSubstr("\"Prefix\"=\";;\""));
}

} // namespace
