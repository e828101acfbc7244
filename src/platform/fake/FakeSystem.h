#pragma once
// Folders and machine facts for tests: every answer is a field the test sets.

#include "platform/SpecialFolders.h"
#include "platform/SystemInfo.h"

#include <map>
#include <string>

namespace tavlets::fake {

class FakeFolders : public platform::SpecialFolders {
public:
    std::map<int, std::string> folders; // by CSIDL number, each ending with "/"
    std::string temp;

    std::string Folder(int csidl) override;
    std::string TempPath() override { return temp; }
};

class FakeSystemInfo : public platform::SystemInfo {
public:
    std::map<std::string, std::string> env;
    std::vector<platform::MountEntry> mounts;
    std::optional<std::string> osRelease;
    std::optional<std::string> kernel;
    int printers = 0;
    std::string printerError; // with printers = -1

    std::optional<std::string> Env(const std::string& name) override;
    std::vector<platform::MountEntry> Mounts() override { return mounts; }
    std::optional<std::string> OsRelease() override { return osRelease; }
    std::optional<std::string> Kernel() override { return kernel; }
    int PrinterCount(std::string& error) override;
};

} // namespace tavlets::fake
