#include "PosixSystemInfo.h"

#include <cups/cups.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace tavlets::platform {

namespace {

std::optional<std::string> ReadTextFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3') {
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out.push_back(static_cast<char>(value));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

} // namespace

std::vector<MountEntry> ParseProcMounts(std::string_view text) {
    std::vector<MountEntry> mounts;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (fields >> device >> point >> type) {
            std::string mountPoint = Unescape(point);
            while (mountPoint.size() > 1 && mountPoint.back() == '/') {
                mountPoint.pop_back();
            }
            mounts.push_back({Unescape(device), mountPoint, type});
        }
    }
    return mounts;
}

std::optional<std::string> PosixSystemInfo::Env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<MountEntry> PosixSystemInfo::Mounts() {
    const auto text = ReadTextFile("/proc/self/mounts");
    return text ? ParseProcMounts(*text) : std::vector<MountEntry>{};
}

std::optional<std::string> PosixSystemInfo::OsRelease() {
    if (auto text = ReadTextFile("/etc/os-release")) {
        return text;
    }
    return ReadTextFile("/usr/lib/os-release");
}

std::optional<std::string> PosixSystemInfo::Kernel() {
    struct utsname names {};
    if (::uname(&names) != 0) {
        return std::nullopt;
    }
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

int PosixSystemInfo::PrinterCount(std::string& error) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const ipp_status_t status = cupsLastError();
    cupsFreeDests(count, dests);
    if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const char* text = cupsLastErrorString();
        error = text ? text : "the printer list could not be obtained";
        return -1;
    }
    return count;
}

SystemInfo& RealSystemInfo() {
    static PosixSystemInfo info;
    return info;
}

} // namespace tavlets::platform
