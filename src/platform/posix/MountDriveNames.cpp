#include "MountDriveNames.h"

#include "common/HexDigit.h"

#include <filesystem>
#include <system_error>

namespace tavlets::platform {

namespace {

std::string RealPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

} // namespace

std::string UnescapeLabel(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            HexDigit(name[i + 2]) >= 0 && HexDigit(name[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

MountDriveNames::MountDriveNames(SystemInfo& system, std::string labelFolder)
    : system_(system), labels_(std::move(labelFolder)) {}

DriveName MountDriveNames::DriveOf(const std::string& path) {
    const std::vector<MountEntry> mounts = system_.Mounts();
    const MountEntry* mount = MountOf(mounts, RealPath(path));
    if (mount == nullptr) {
        return {"/", {}, {}};
    }
    DriveName drive{mount->mountPoint, mount->device, {}};
    if (mount->device.empty() || mount->device.front() != '/') {
        return drive; // "tmpfs", "server:/share": no block device, no label
    }
    const std::string device = RealPath(mount->device);
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(labels_, error), end; !error && it != end; it.increment(error)) {
        if (RealPath(it->path().string()) == device) {
            drive.label = UnescapeLabel(it->path().filename().string());
            break;
        }
    }
    return drive;
}

} // namespace tavlets::platform
