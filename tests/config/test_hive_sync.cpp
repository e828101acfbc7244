// A saved hive survives a power loss: after the new file is renamed over the
// old one, the folder that holds it is flushed too, or the rename itself may
// be lost. The flushes of this test program are watched by taking the place
// of the C library's fsync.

#include "config/RegHive.h"

#include "TempDir.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

struct Flush {
    std::string path;
    bool folder;
    std::string hiveThen; // the hive's contents at that moment
};

std::vector<Flush> flushes;
std::string watchedHive;

} // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    if (!watchedHive.empty() && n > 0 && ::fstat(fd, &st) == 0) {
        flushes.push_back({std::string(path, std::size_t(n)), S_ISDIR(st.st_mode),
                           tavlets::testing::ReadText(watchedHive)});
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using namespace tavlets::config;

TEST(HiveSync, TheFolderIsFlushedAfterTheNewHiveIsInPlace) {
    tavlets::testing::TempDir dir;
    const std::string folder = dir.Path("hives");
    const std::string file = folder + "/user.reg";
    RegHive hive(tavlets::platform::RealFileSystem(), file, "HKEY_CURRENT_USER");
    hive.Refresh();
    hive.SetValue("Software\\K", "Saved", RegValue::Dword(1));
    watchedHive = file;
    hive.Flush();
    watchedHive.clear();

    char real[PATH_MAX] = {};
    ASSERT_NE(::realpath(folder.c_str(), real), nullptr);
    bool folderFlushed = false;
    for (const Flush& f : flushes) {
        if (f.folder && f.path == real) {
            folderFlushed = true;
            // The rename had happened: the folder's flush makes it durable.
            EXPECT_NE(f.hiveThen.find("\"Saved\"=dword:00000001"), std::string::npos);
        }
    }
    EXPECT_TRUE(folderFlushed) << flushes.size() << " flushes, none of the folder";
    // The file's own contents were flushed before: the first flush is not the folder's.
    ASSERT_FALSE(flushes.empty());
    EXPECT_FALSE(flushes.front().folder);
}

} // namespace
