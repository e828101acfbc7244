#include "SystemInfo.h"

#include <array>
#include <string_view>

namespace tavlets::platform {

const MountEntry* MountOf(const std::vector<MountEntry>& mounts, const std::string& path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        const std::string& point = m.mountPoint;
        const bool holds =
            point == "/" || path == point ||
            (path.starts_with(point) && path.size() > point.size() && path[point.size()] == '/');
        if (holds && path.starts_with(point) &&
            (best == nullptr || point.size() >= best->mountPoint.size())) {
            best = &m; // later entries mounted over earlier ones win
        }
    }
    return best;
}

bool IsNetworkFsType(const std::string& fsType) {
    static constexpr std::array<std::string_view, 22> kNetwork = {
        "nfs",         "nfs4",      "cifs",       "smb3",      "smbfs",     "fuse.sshfs",
        "sshfs",       "afs",       "ceph",       "fuse.ceph", "glusterfs", "fuse.glusterfs",
        "9p",          "davfs",     "fuse.davfs", "ncpfs",     "coda",      "lustre",
        "fuse.rclone", "fuse.s3fs", "beegfs",     "gpfs",
    };
    for (std::string_view t : kNetwork) {
        if (fsType == t) {
            return true;
        }
    }
    return false;
}

} // namespace tavlets::platform
