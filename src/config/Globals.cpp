#include "Globals.h"

#include "common/CallTrail.h"
#include "common/TCodePage.h"

#include <array>
#include <cerrno>
#include <filesystem>

namespace tavlets::config {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// Absolute and normalised; a trailing "/" stays.
std::string Absolute(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) {
        p = fs::path(path);
    }
    return p.lexically_normal().string();
}

std::size_t FindFrom(const std::string& text, const std::string& what, std::size_t from,
                     bool ignoreCase) {
    if (!ignoreCase) {
        return text.find(what, from);
    }
    const std::string lowText = AnsiCodePage().LowerCase(text);
    return lowText.find(AnsiCodePage().LowerCase(what), from);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to,
                       bool ignoreCase, bool* replaced = nullptr) {
    if (from.empty()) {
        return text;
    }
    std::size_t pos = 0;
    while ((pos = FindFrom(text, from, pos, ignoreCase)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
        if (replaced != nullptr) {
            *replaced = true;
        }
    }
    return text;
}

} // namespace

Globals::Globals(platform::FileSystem& fs, platform::SpecialFolders& folders,
                 platform::SystemInfo& system, std::string programFolder)
    : fs_(fs), folders_(folders), system_(system),
      programFolder_(WithSlash(Absolute(programFolder))) {}

std::string Globals::ExpandAppExeFolder(const std::string& text) const {
    std::string out = ReplaceAll(text, "[AppExeFolder]", programFolder_, false);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return Absolute(out);
}

std::string Globals::ExeDriveRoot() {
    const auto mounts = system_.Mounts();
    const platform::MountEntry* mount = platform::MountOf(mounts, programFolder_);
    return WithSlash(mount ? mount->mountPoint : std::string("/"));
}

std::string Globals::GetDocumentsDir(bool shared) {
    if (location_ == plOnUSB) {
        return ExpandAppExeFolder("[AppExeFolder]\\Data\\Documents\\");
    }
    std::string folder =
        folders_.Folder(shared ? platform::csidl::CommonDocuments : platform::csidl::Personal);
    if (folder.empty() && shared) {
        folder = folders_.Folder(platform::csidl::Personal);
    }
    if (folder.empty()) {
        folder = WithSlash(system_.Env("HOME").value_or("")) + "Documents/";
    }
    return WithSlash(folder);
}

std::string Globals::GetTempDir() {
    if (location_ == plOnUSB) {
        return ExpandAppExeFolder("[AppExeFolder]\\Data\\Temp\\");
    }
    std::string folder = WithSlash(Absolute(folders_.TempPath()));
    if (!folder.empty()) {
        // A folder there already that is not the user's alone is left as it
        // is; whoever writes into it checks it first.
        platform::FileError error;
        fs_.CreatePrivateFolder(folder, error);
    }
    return folder;
}

std::string Globals::GetDesktopDir() {
    return WithSlash(folders_.Folder(platform::csidl::Desktop));
}

std::string Globals::GetSpecialFolder(int csidl) {
    return WithSlash(folders_.Folder(csidl));
}

std::string Globals::GetCommonFilesDir() {
    if (location_ == plOnUSB) {
        return ExpandAppExeFolder("[AppExeFolder]..\\Common Files\\");
    }
    const std::string folder = folders_.Folder(platform::csidl::ProgramFilesCommon);
    return folder.empty() ? std::string("/usr/share/") : WithSlash(folder);
}

std::string Globals::GetCommonAppDataDir() {
    if (location_ == plOnUSB) {
        return ExpandAppExeFolder("[AppExeFolder]..\\ProgramData\\");
    }
    const std::string folder = folders_.Folder(platform::csidl::CommonAppData);
    return folder.empty() ? std::string("/etc/xdg/") : WithSlash(folder);
}

namespace {

struct Placeholder {
    const char* text;
    int folder; // a CSIDL number, or one of the three below
};
constexpr int kDocuments = -1;
constexpr int kDesktop = -2;
constexpr int kTemp = -3;

// In the order they are applied: the first folder that matches wins.
constexpr std::array<Placeholder, 9> kPlaceholders = {{
    {"[My Documents]\\", kDocuments},
    {"[Desktop]\\", kDesktop},
    {"[TEMP]\\", kTemp},
    {"[CSIDL-PROGRAM-FILES]\\", platform::csidl::ProgramFiles},
    {"[CSIDL-PROGRAM-FILES-COMMON]", platform::csidl::ProgramFilesCommon},
    {"[CSIDL-COMMON-DOCUMENTS]", platform::csidl::CommonDocuments},
    {"[CSIDL-APPDATA]", platform::csidl::AppData},
    {"[CSIDL-LOCAL-APPDATA]", platform::csidl::LocalAppData},
    {"[CSIDL-COMMON-APPDATA]", platform::csidl::CommonAppData},
}};

} // namespace

// Paths of this system are compared exactly: on Linux "/home/Ann" and
// "/home/ann" are different folders, and contracting one for the other would
// bring back a different file.
std::string Globals::ContractPlaceholders(const std::string& path) {
    std::string text = path;
    for (const Placeholder& p : kPlaceholders) {
        const std::string folder = p.folder == kDocuments ? GetDocumentsDir(false)
                                   : p.folder == kDesktop ? GetDesktopDir()
                                   : p.folder == kTemp    ? GetTempDir()
                                                          : GetSpecialFolder(p.folder);
        if (!folder.empty()) {
            text = ReplaceAll(text, folder, p.text, folder.front() != '/');
        }
    }
    return text;
}

std::string Globals::ExpandPlaceholders(const std::string& text) {
    std::string out = text;
    const std::size_t csidl = out.find("[CSIDL");
    const std::size_t close = out.find(']');
    if (csidl != std::string::npos && close != std::string::npos) {
        for (std::size_t i = 0; i <= close; ++i) {
            if (out[i] == ' ' || out[i] == '_') {
                out[i] = '-';
            }
        }
    }
    bool replaced = false;
    for (const Placeholder& p : kPlaceholders) {
        if (FindFrom(out, p.text, 0, true) == std::string::npos) {
            continue;
        }
        const std::string folder = p.folder == kDocuments ? GetDocumentsDir(false)
                                   : p.folder == kDesktop ? GetDesktopDir()
                                   : p.folder == kTemp    ? GetTempDir()
                                                          : GetSpecialFolder(p.folder);
        out = ReplaceAll(out, p.text, folder, true, &replaced);
    }
    // A path written on Windows ("[My Documents]\Sub\x.tvx") becomes a path of this system.
    if (replaced && out.starts_with('/')) {
        for (char& c : out) {
            if (c == '\\') {
                c = '/';
            }
        }
    }
    return out;
}

bool Globals::ForceDirectoriesEx(const std::string& folder) {
    TrailBracket trail("ForceDirectoriesEx(" + folder + ")");
    if (folder.empty()) {
        return false;
    }
    if (fs_.IsDirectory(folder)) {
        return true;
    }
    platform::FileError error;
    return fs_.CreateDirectories(folder, error);
}

std::string Globals::ExpandEnvironmentText(const std::string& text) {
    return config::ExpandEnvironmentText(text, system_);
}

OsName Globals::GetOSName() {
    return LinuxOsName(system_.OsRelease());
}

std::string Globals::GetSystemVersion() {
    return system_.Kernel().value_or("Linux");
}

bool Globals::IsServerOS() {
    return IsServerRelease(system_.OsRelease());
}

int Globals::GetNumPrinters() {
    TrailBracket trail("Globals.GetNumPrinters");
    std::string error;
    const int count = system_.PrinterCount(error);
    if (count < 0) {
        trail.Record("Exception: Globals.GetNumPrinters " + error);
        return -1;
    }
    return count;
}

bool Globals::IsNetworkDrive(const std::string& path) {
    const auto mounts = system_.Mounts();
    const platform::MountEntry* mount = platform::MountOf(mounts, Absolute(path));
    return mount != nullptr && platform::IsNetworkFsType(mount->fsType);
}

bool Globals::CanOpenForWriting(const std::string& path) {
    const std::string full = Absolute(path);
    platform::FileError error;
    auto file = fs_.Open(full, platform::fm::OpenReadWrite | platform::fm::ShareDenyNone, error);
    if (!file && error.code == ENOENT) {
        file = fs_.Create(full, platform::fm::OpenReadWrite | platform::fm::ShareDenyNone, error);
    }
    if (!file) {
        lastFileError_ = error.message;
        return false;
    }
    return true;
}

bool Globals::FileExistsExact(const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) {
        return false;
    }
    return fs_.Exists(path) && !fs_.IsDirectory(path);
}

} // namespace tavlets::config
