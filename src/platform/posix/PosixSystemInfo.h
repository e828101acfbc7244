#pragma once
// This machine's facts on Linux: the process environment, /proc/self/mounts,
// /etc/os-release, uname and the CUPS destinations.

#include "platform/SystemInfo.h"

#include <string_view>

namespace tavlets::platform {

class PosixSystemInfo : public SystemInfo {
public:
    std::optional<std::string> Env(const std::string& name) override;
    std::vector<MountEntry> Mounts() override;
    std::optional<std::string> OsRelease() override;
    std::optional<std::string> Kernel() override;
    int PrinterCount(std::string& error) override;
};

// Parses the text of /proc/self/mounts (octal escapes such as "\040" decoded).
std::vector<MountEntry> ParseProcMounts(std::string_view text);

SystemInfo& RealSystemInfo();

} // namespace tavlets::platform
