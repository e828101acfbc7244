#pragma once
// Which drive a file lies on, as a window caption names it: the mount point
// of its file system and the volume label, when the volume has one.

#include <string>

namespace tavlets::platform {

struct DriveName {
    std::string mountPoint; // "/media/ann/STICK"; "/" when nothing better is known
    std::string device;     // "/dev/sdb1"; may be empty
    std::string label;      // "STICK"; empty when the volume has none
};

class DriveNames {
public:
    virtual ~DriveNames() = default;
    // The drive holding path (an absolute path, followed through links).
    virtual DriveName DriveOf(const std::string& path) = 0;
};

} // namespace tavlets::platform
