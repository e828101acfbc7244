#include "ProcProcessList.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace tavlets::platform {

namespace {

// A command line longer than this is cut: the program menu needs its first words.
constexpr std::size_t kMaxCommandLine = 64 * 1024;

// A process folder's number; nothing for the other entries of /proc.
std::optional<int> ProcessNumber(const std::string& name) {
    int pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (name.empty() || error != std::errc() || end != name.data() + name.size() || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

std::vector<std::string> ReadCommandLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(kMaxCommandLine, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

} // namespace

ProcProcessList::ProcProcessList(std::string procFolder) : proc_(std::move(procFolder)) {}

std::vector<ProcessInfo> ProcProcessList::Snapshot() {
    namespace fs = std::filesystem;
    std::vector<ProcessInfo> processes;
    std::error_code error;
    for (fs::directory_iterator it(proc_, error), end; !error && it != end; it.increment(error)) {
        const std::optional<int> pid = ProcessNumber(it->path().filename().string());
        if (!pid) {
            continue;
        }
        std::error_code linkError;
        std::string exe = fs::read_symlink(it->path() / "exe", linkError).string();
        if (linkError || exe.empty()) {
            continue; // another user's process, a kernel thread, or gone
        }
        // A program file replaced or removed since the start.
        const std::string deleted = " (deleted)";
        if (exe.size() > deleted.size() &&
            exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0) {
            exe.resize(exe.size() - deleted.size());
        }
        ProcessInfo info;
        info.pid = *pid;
        info.executable = std::move(exe);
        info.arguments = ReadCommandLine(it->path() / "cmdline");
        processes.push_back(std::move(info));
    }
    return processes;
}

} // namespace tavlets::platform
