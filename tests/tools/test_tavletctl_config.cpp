/*
 * Runs the built tavletctl binary (its path comes from the TAVLETCTL macro) through a shell and
 * checks its config commands from outside, by exit status and by the combined stdout and stderr
 * text. Each test gets a folder named after the process id. SetUp points the user and machine
 * hives, HOME, the XDG folders and TMPDIR into that folder, so the tool reads and writes only
 * there, and the tests read the files it leaves directly. Most calls add --program with a path in
 * that folder, and the tool then uses that program's settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The exit code of one tavletctl run, or -1 if the tool did not exit normally, and everything it
// printed with stderr folded in.
struct ToolRun {
    int status;
    std::string out;
};

// Settings in a private folder: hives, XDG folders and the program's folder.
class TavletctlConfig : public ::testing::Test {
protected:
    void SetUp() override {
        static const fs::path base = fs::temp_directory_path(); // before TMPDIR changes
        // The process id keeps test processes running at the same time apart. Because base is
        // static, every test in this process uses the same parent folder, even after TearDown has
        // unset TMPDIR.
        dir_ = base / ("tavletctl-config-" + std::to_string(::getpid()));
        // Clears anything left by an earlier aborted run with the same id, so each test starts
        // with no hive at all; the first get of 'Use Suffix' relies on this to see the default 0.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "prog");
        const std::pair<const char*, fs::path> env[] = {
            {"TAVLETS_USER_HIVE", dir_ / "user.reg"},
            {"TAVLETS_MACHINE_HIVE", dir_ / "machine" / "machine.reg"},
            {"HOME", dir_ / "home"},
            {"XDG_CONFIG_HOME", dir_ / "home/.config"},
            {"XDG_DATA_HOME", dir_ / "home/.local/share"},
            {"XDG_DOCUMENTS_DIR", dir_ / "home/Documents"},
            {"TMPDIR", dir_ / "tmp"},
        };
        // An overwrite flag of 1 replaces any value inherited from the caller, and the shell that
        // popen starts inherits these values.
        for (const auto& [name, value] : env) {
            ::setenv(name, value.c_str(), 1);
        }
    }
    void TearDown() override {
        // Unsets the same seven variables that SetUp set, so they do not reach tests of other
        // fixtures in this process.
        for (const char* name :
             {"TAVLETS_USER_HIVE", "TAVLETS_MACHINE_HIVE", "HOME", "XDG_CONFIG_HOME",
              "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "TMPDIR"}) {
            ::unsetenv(name);
        }
        fs::remove_all(dir_);
    }

    // Every config subcommand goes through here, so each one gets the --program option that
    // RunCommand adds.
    ToolRun Run(const std::string& args) { return RunCommand("config " + args); }

    // Any command; with program, the program's settings from the private folder.
    ToolRun RunCommand(const std::string& args, bool program = true) {
        // Arguments are pasted into the shell line as they are, and callers put names with spaces
        // in single quotes. Example: Run("get 'Use Suffix'") becomes "<tavletctl> config get 'Use
        // Suffix' --program '<dir>/prog/tavlet' 2>&1".
        const std::string command =
            std::string(TAVLETCTL) + " " + args +
            (program ? " --program '" + (dir_ / "prog/tavlet").string() + "'" : "") + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        std::array<char, 4096> buffer{};
        // Reads in 4096-byte pieces until fread returns 0 at the end of output, appending only the
        // n bytes actually read each time.
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            out.append(buffer.data(), n);
        }
        // pclose waits for the shell and returns its wait status. WIFEXITED and WEXITSTATUS turn
        // that status into the exit code, and a run ended by a signal reports -1.
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    // Reads the whole file in binary, so CRLF line ends and UTF-16 bytes are compared exactly. A
    // missing file gives an empty string.
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
};

TEST_F(TavletctlConfig, SetThenGetAndList) {
    EXPECT_EQ(Run("get 'Use Suffix'").out, "0\n");
    // Each case is a name, a value written as shell words, and what get prints afterwards. ';;;'
    // comes back as ';;'. '$FF000005' is printed as a signed 32-bit number: 0xFF000005 is
    // 4278190085, and minus 2^32 that is -16777211. Max MRU 40 comes back as 25. The lower-case
    // 'text delay' is still accepted.
    const struct {
        const char* name;
        const char* value;
        const char* stored;
    } cases[] = {
        {"'Use Suffix'", "true", "1\n"},
        {"'text delay'", "500", "500\n"},
        {"Prefix", "';;;'", ";;\n"},
        {"'Tavlet Background Browse Mode Color'", "'$FF000005'", "-16777211\n"},
        {"'Debug Logging'", "1", "1\n"},
        {"'Max MRU'", "40", "25\n"},
    };
    for (const auto& c : cases) {
        const ToolRun set = Run(std::string("set ") + c.name + " " + c.value);
        EXPECT_EQ(set.status, 0) << c.name << ": " << set.out;
        EXPECT_EQ(Run(std::string("get ") + c.name).out, c.stored) << c.name;
    }
    // The user hive is written as registry-editor text, and the key path and the dword form of Use
    // Suffix are matched literally.
    const std::string hive = Read(dir_ / "user.reg");
    EXPECT_THAT(hive, HasSubstr("[HKEY_CURRENT_USER\\Software\\Penwright Software Solutions\\"
                                "Tavlets 3\\General]"));
    EXPECT_THAT(hive, HasSubstr("\"Use Suffix\"=dword:00000001"));

    // list with a group name prints one tab-separated line per setting (group, name, value) for
    // that group only, so no Activation setting appears.
    const ToolRun list = Run("list General");
    EXPECT_EQ(list.status, 0);
    EXPECT_THAT(list.out, HasSubstr("General\tUse Suffix\t1\n"));
    EXPECT_THAT(list.out, HasSubstr("General\tPrefix\t;;\n"));
    EXPECT_THAT(list.out, ::testing::Not(HasSubstr("Activation")));
}

// The reading commands never write the hive: not a damaged one (reported,
// kept as it is) and not one the registry editor saved as UTF-16.
TEST_F(TavletctlConfig, ReadingCommandsLeaveTheHiveAsItIs) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Penwright Software Solutions\\"
                             "Tavlets 3\\General]\r\n"
                             "\"Use Suffix\"=dword:00000001\r\n"
                             "\"Prefix\"=\";;\"\r\n";
    // Little-endian UTF-16: the byte-order mark FF FE, then each ASCII character followed by a
    // zero byte.
    std::string utf16 = "\xff\xfe";
    for (char c : text) {
        utf16 += std::string{c, '\0'};
    }
    const struct {
        const char* what;
        std::string hive;
        int status;
        const char* prefix;  // what "get Prefix" prints
        const char* message; // part of the output
    } cases[] = {
        {"UTF-16", utf16, 0, ";;\n", ""},
        {"damaged", text + "\"Text Delay\"=dword:zz\r\n\"Cut\"=\"abc", 1, ";;\n",
         "line 6: not a valid dword"},
        {"unreadable", std::string("\x01\x02\x03\x04 not a hive", 15), 1, "//\n",
         "not readable text"},
    };
    // Each case writes the hive, runs all four reading commands, and requires the file to be
    // byte-for-byte unchanged after every one of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes any .damaged copy, so the check after this loop sees only what this case's
        // reading commands produced.
        fs::remove(dir_ / "user.reg.damaged");
        std::ofstream(dir_ / "user.reg", std::ios::binary) << c.hive;
        for (const char* args : {"get 'Use Suffix'", "get Prefix", "list", "list General"}) {
            const ToolRun run = Run(args);
            EXPECT_EQ(run.status, c.status) << args << ": " << run.out;
            EXPECT_THAT(run.out, HasSubstr(c.message)) << args;
            EXPECT_EQ(Read(dir_ / "user.reg"), c.hive) << args;
        }
        EXPECT_THAT(Run("get Prefix").out, ::testing::EndsWith(c.prefix));
        EXPECT_FALSE(fs::exists(dir_ / "user.reg.damaged"));
    }
    // A change of a setting replaces the damaged hive, keeping a copy of it.
    const std::string damaged = text + "\"Cut\"=\"abc";
    std::ofstream(dir_ / "user.reg", std::ios::binary) << damaged;
    // The status of this set is not checked; the copy it leaves and the values read afterwards
    // show its effect.
    Run("set 'Text Delay' 77");
    EXPECT_EQ(Read(dir_ / "user.reg.damaged"), damaged);
    EXPECT_EQ(Run("get 'Text Delay'").out, "77\n");
    // The Prefix read from the damaged hive is carried into the hive that replaces it.
    EXPECT_EQ(Run("get Prefix").out, ";;\n");
}

TEST_F(TavletctlConfig, ConfigLocationBesideTheProgram) {
    // With this file beside the program, the set is written to Tavlets.ini next to it, as CRLF INI
    // text, and no user hive is created.
    std::ofstream(dir_ / "prog/PrefLocation.ini") << "[Preferences]\r\nLocation=2\r\n";
    EXPECT_EQ(Run("set HotKey 'Ctrl+Q'").status, 0);
    EXPECT_THAT(Read(dir_ / "prog/Tavlets.ini"), HasSubstr("[Activation]\r\nHotKey=Ctrl+Q\r\n"));
    EXPECT_FALSE(fs::exists(dir_ / "user.reg"));
}

TEST_F(TavletctlConfig, RefusesUnknownNamesAndBadValues) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"get 'No Such Setting'", "no setting named \"No Such Setting\""},
        {"set 'Use Suffix' maybe", "\"maybe\" is not a value for \"Use Suffix\""},
        {"set 'Text Delay' 12abc", "\"12abc\" is not a value for \"Text Delay\""},
        {"list Nowhere", "no group named \"Nowhere\""},
        {"frobnicate", "unknown config command 'frobnicate'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Run(c.args);
        // Exit status 2 covers unknown names, bad values, unknown groups and unknown subcommands.
        // The hive tests use 1 for damaged or unreadable hives.
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_THAT(run.out, HasSubstr(c.message)) << c.args;
    }
    // If no hive was written at all, Read returns an empty string, which also passes.
    EXPECT_THAT(Read(dir_ / "user.reg"), ::testing::Not(HasSubstr("\"Use Suffix\"")));
}

} // namespace

namespace {

TEST_F(TavletctlConfig, ExportAndImportTheConfigurationFile) {
    const std::string file = (dir_ / "moved.wcfg").string();
    ASSERT_EQ(Run("set Minutes 42").status, 0);
    const ToolRun exported = Run("export '" + file + "'");
    EXPECT_EQ(exported.status, 0) << exported.out;
    // The export file holds each setting as an element with a type attribute. Importing it after
    // Minutes was changed to 7 brings back 42.
    EXPECT_THAT(Read(file), HasSubstr("<Minutes type=\"integer\">42</Minutes>"));

    ASSERT_EQ(Run("set Minutes 7").status, 0);
    const ToolRun imported = Run("import '" + file + "'");
    EXPECT_EQ(imported.status, 0) << imported.out;
    EXPECT_EQ(Run("get Minutes").out, "42\n");

    // A damaged file: the message, a failure, and the stored value stays.
    std::ofstream(dir_ / "bad.wcfg") << "<Tavlets_Preferences><Tavlets>";
    const ToolRun bad = Run("import '" + (dir_ / "bad.wcfg").string() + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_THAT(bad.out, HasSubstr("Could not import the program configuration"));
    EXPECT_EQ(Run("get Minutes").out, "42\n");
}

} // namespace

// backup and restore follow the program's backup settings: the folder, the
// pattern and the number of generations.
TEST_F(TavletctlConfig, BackupAndRestoreFollowTheProgramsSettings) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    const fs::path file = data / "mine.tvx";
    // add runs without --program and creates the data file with one tavlet, with --yes answering
    // its questions.
    ASSERT_EQ(RunCommand("add '" + file.string() + "' sig 'Best regards' --yes", false).status, 0);
    const std::string first = Read(file);
    // The status of these sets is not checked; their effect shows in the file names below. 'kept'
    // is taken inside the data file's folder, and ## becomes a two-digit generation after the
    // file's stem, giving mine_v00.old.
    Run("set 'Backup Folder' kept");
    Run("set 'Backup File Pattern' '_v##.old'");
    Run("set 'Backup Count' 2");

    ToolRun r = RunCommand("backup '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(data / "kept/mine_v00.old"), first);
    ASSERT_EQ(RunCommand("add '" + file.string() + "' addr 'Main Street' --yes", false).status, 0);
    ASSERT_EQ(RunCommand("backup '" + file.string() + "'").status, 0);
    // These are two backups of the same contents, so v01 holds the current file whichever way the
    // generations shift.
    ASSERT_EQ(RunCommand("backup '" + file.string() + "'").status, 0);
    EXPECT_EQ(Read(data / "kept/mine_v01.old"), Read(file));
    // A Backup Count of 2 keeps only v00 and v01.
    EXPECT_FALSE(fs::exists(data / "kept/mine_v02.old")); // two generations kept

    ASSERT_EQ(RunCommand("add '" + file.string() + "' tel '555' --yes", false).status, 0);
    // Generation 1 puts mine_v01.old back over the file, which drops the tel tavlet added just
    // before.
    r = RunCommand("restore '" + file.string() + "' 1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(file), Read(data / "kept/mine_v01.old"));
    // Generation 5 was never written, so restore fails and says there is no backup.
    r = RunCommand("restore '" + file.string() + "' 5");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("no backup"), std::string::npos) << r.out;
}
