// roamstart: starts the drive's program menu (Roamdeck) from wherever it is
// placed on the drive, and ends. It shows nothing and reports nothing; with
// no menu found it simply ends.

#include "RoamdeckSearch.h"

#include "platform/posix/PosixSystemInfo.h"

#include <filesystem>
#include <spawn.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts the program in its own folder, in a session of its own, without
// waiting for it.
void Start(const std::string& program) {
    const std::string folder = std::filesystem::path(program).parent_path().string();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return;
    }
    if (posix_spawnattr_init(&attributes) == 0) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::string argument0 = program;
        char* argv[] = {argument0.data(), nullptr};
        pid_t pid = 0;
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

int main() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return 0;
    }
    const std::string folder = self.parent_path().string();
    std::string root = "/";
    const std::vector<tavlets::platform::MountEntry> mounts =
        tavlets::platform::RealSystemInfo().Mounts();
    if (const tavlets::platform::MountEntry* mount = tavlets::platform::MountOf(mounts, folder)) {
        root = mount->mountPoint;
    }
    if (const auto target = tavlets::roamstart::FindRoamdeck(folder, root)) {
        Start(*target);
    }
    return 0;
}
