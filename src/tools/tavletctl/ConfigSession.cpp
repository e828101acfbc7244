#include "ConfigSession.h"

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"

#include <filesystem>

namespace tavletctl {

namespace {

std::string ProgramPath(std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--program") {
            std::string path = args[i + 1];
            args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
            return path;
        }
    }
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : self.parent_path()).string() + "/tavlet";
}

} // namespace

std::unique_ptr<ConfigSession> OpenConfigSession(std::vector<std::string>& args) {
    using namespace tavlets;
    auto session = std::make_unique<ConfigSession>();
    session->config = std::make_unique<config::TConfigManager>(config::ConfigContext{
        platform::RealFileSystem(), session->folders, platform::RealSystemInfo(), session->prompt,
        ProgramPath(args), "", ""});
    session->config->ReadPrefLocation();
    return session;
}

} // namespace tavletctl
