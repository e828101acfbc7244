#pragma once
// Facts about this machine: environment, mounted file systems, the system's
// name, printers.

#include <optional>
#include <string>
#include <vector>

namespace tavlets::platform {

struct MountEntry {
    std::string device;
    std::string mountPoint; // without a trailing "/" (except "/" itself)
    std::string fsType;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual std::optional<std::string> Env(const std::string& name) = 0;
    virtual std::vector<MountEntry> Mounts() = 0;
    // The text of /etc/os-release; nothing when it cannot be read.
    virtual std::optional<std::string> OsRelease() = 0;
    // The kernel's name, release and machine, as "uname -srm" gives them
    // ("Linux 6.1.0-18-amd64 x86_64"); nothing when they cannot be had.
    virtual std::optional<std::string> Kernel() = 0;
    // The number of printers; -1 with error set when the list cannot be obtained.
    virtual int PrinterCount(std::string& error) = 0;
};

// The mount entry that holds an absolute path (the longest matching mount point).
const MountEntry* MountOf(const std::vector<MountEntry>& mounts, const std::string& path);

// Whether a file-system type is a network one (NFS, SMB/CIFS, SSHFS, ...).
bool IsNetworkFsType(const std::string& fsType);

} // namespace tavlets::platform
