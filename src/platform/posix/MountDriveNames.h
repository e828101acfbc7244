#pragma once
// Drive names from the mounted file systems and the labels under
// /dev/disk/by-label. The label folder is a parameter so that a test can
// hand in one of its own.

#include "platform/DriveNames.h"
#include "platform/SystemInfo.h"

#include <string_view>

namespace tavlets::platform {

// A label as udev names its link ("MY\x20STICK"), undone.
std::string UnescapeLabel(std::string_view name);

class MountDriveNames : public DriveNames {
public:
    explicit MountDriveNames(SystemInfo& system, std::string labelFolder = "/dev/disk/by-label");
    DriveName DriveOf(const std::string& path) override;

private:
    SystemInfo& system_;
    std::string labels_;
};

} // namespace tavlets::platform
