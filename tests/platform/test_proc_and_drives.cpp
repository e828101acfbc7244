// The process list read from a /proc folder, and drive names from the mount
// table and a label folder: both over folders the test builds, and the
// process list once over the real /proc.

#include "platform/fake/FakeSystem.h"
#include "platform/posix/MountDriveNames.h"
#include "platform/posix/ProcProcessList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tavlets::platform;
namespace fs = std::filesystem;

namespace {

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tavlets-proc-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        fs::create_directories(fs::path(*this / name).parent_path());
        std::ofstream(*this / name, std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

} // namespace

TEST(ProcProcessList, ReadsEachProcessProgramAndCommandLine) {
    Scratch proc;
    fs::create_directories(proc / "17");
    fs::create_symlink("/media/STICK/Apps/tool/tool", proc / "17/exe");
    proc.Write("17/cmdline", std::string("tool\0--x\0two words\0", 19));
    fs::create_directories(proc / "23");
    fs::create_symlink("/media/STICK/Apps/old/old (deleted)", proc / "23/exe");
    proc.Write("23/cmdline", "");
    fs::create_directories(proc / "31"); // another user's: no readable link
    fs::create_directories(proc / "self");
    fs::create_symlink("/usr/bin/whatever", proc / "self/exe");
    proc.Write("version", "Linux");
    fs::create_directories(proc / "99999999999999"); // no process number
    fs::create_symlink("/bin/x", proc / "99999999999999/exe");
    fs::create_directories(proc / "12ab");
    fs::create_symlink("/bin/x", proc / "12ab/exe");

    std::vector<ProcessInfo> list = ProcProcessList(proc / "").Snapshot();
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.pid < b.pid; });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].pid, 17);
    EXPECT_EQ(list[0].executable, "/media/STICK/Apps/tool/tool");
    EXPECT_EQ(list[0].arguments, (std::vector<std::string>{"tool", "--x", "two words"}));
    EXPECT_EQ(list[1].executable, "/media/STICK/Apps/old/old");
    EXPECT_TRUE(list[1].arguments.empty());
    EXPECT_TRUE(ProcProcessList(proc / "missing").Snapshot().empty());
}

TEST(ProcProcessList, FindsThisTestInTheRealProc) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    bool found = false;
    for (const ProcessInfo& process : ProcProcessList().Snapshot()) {
        if (process.pid == ::getpid()) {
            found = true;
            EXPECT_EQ(process.executable, self);
            ASSERT_FALSE(process.arguments.empty());
        }
    }
    EXPECT_TRUE(found);
}

TEST(MountDriveNames, MountPointAndLabelOfAPath) {
    Scratch dev;
    dev.Write("sdb1", "");
    dev.Write("sdc1", "");
    fs::create_directories(dev / "by-label");
    fs::create_symlink("../sdb1", dev / "by-label/MY\\x20STICK");
    fs::create_symlink("../sdc1", dev / "by-label/OTHER");
    tavlets::fake::FakeSystemInfo system;
    system.mounts = {{"/dev/root", "/", "ext4"},
                     {dev / "sdb1", "/media/ann/MY STICK", "vfat"},
                     {dev / "sdd1", "/media/ann/NOLABEL", "vfat"},
                     {"tmpfs", "/media/ann/MY STICK/ram", "tmpfs"}};
    MountDriveNames names(system, dev / "by-label");
    const struct {
        const char* path;
        const char* mountPoint;
        const char* label;
    } cases[] = {
        {"/media/ann/MY STICK/Apps/Roamdeck", "/media/ann/MY STICK", "MY STICK"},
        {"/media/ann/MY STICK", "/media/ann/MY STICK", "MY STICK"},
        {"/media/ann/MY STICKER/x", "/", ""},
        {"/media/ann/NOLABEL/Apps", "/media/ann/NOLABEL", ""},
        {"/media/ann/MY STICK/ram/x", "/media/ann/MY STICK/ram", ""},
        {"/home/ann", "/", ""},
    };
    for (const auto& c : cases) {
        const DriveName drive = names.DriveOf(c.path);
        EXPECT_EQ(drive.mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(drive.label, c.label) << c.path;
    }
    system.mounts.clear();
    EXPECT_EQ(names.DriveOf("/x").mountPoint, "/");
}

TEST(MountDriveNames, LabelEscapes) {
    EXPECT_EQ(UnescapeLabel("MY\\x20STICK"), "MY STICK");
    EXPECT_EQ(UnescapeLabel("A\\x2fB\\x5C"), "A/B\\");
    EXPECT_EQ(UnescapeLabel("cut\\x2"), "cut\\x2");
    EXPECT_EQ(UnescapeLabel("no\\xZZ"), "no\\xZZ");
}
