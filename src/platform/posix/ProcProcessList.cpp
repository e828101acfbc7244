#include "ProcProcessList.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tavlets::platform {

namespace {

// A command line longer than this is cut: the program menu needs its first words.
constexpr std::size_t kMaxCommandLine = 64 * 1024;

bool AllDigits(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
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
        const std::string name = it->path().filename().string();
        if (!AllDigits(name)) {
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
        info.pid = std::stoi(name);
        info.executable = std::move(exe);
        info.arguments = ReadCommandLine(it->path() / "cmdline");
        processes.push_back(std::move(info));
    }
    return processes;
}

} // namespace tavlets::platform
