#include "FakeSystem.h"

namespace tavlets::fake {

std::string FakeFolders::Folder(int csidl) {
    const auto it = folders.find(csidl);
    return it == folders.end() ? std::string() : it->second;
}

std::optional<std::string> FakeSystemInfo::Env(const std::string& name) {
    const auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
}

int FakeSystemInfo::PrinterCount(std::string& error) {
    if (printers < 0) {
        error = printerError;
    }
    return printers;
}

} // namespace tavlets::fake
