#pragma once
// Where things live on this machine and what the machine is: the user's
// folders (the program's own tree when it runs from a portable drive), the
// placeholders that make stored paths portable, folder creation, environment
// variables, the system's name, printers and a few file tests.

#include "ConfigTypes.h"
#include "platform/FileSystem.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemInfo.h"

#include <string>

namespace tavlets::config {

struct OsName {
    int code = 0; // the Windows version code; 0 for anything else
    std::string name;
};

class Globals {
public:
    // programFolder: the folder that holds the program file.
    Globals(platform::FileSystem& fs, platform::SpecialFolders& folders,
            platform::SystemInfo& system, std::string programFolder);

    void SetPrefLocation(TPrefLocation location) { location_ = location; }
    TPrefLocation PrefLocation() const { return location_; }
    // With a trailing "/".
    const std::string& ProgramFolder() const { return programFolder_; }

    // Every "[AppExeFolder]" becomes the program folder, then the result is
    // made an absolute, normalised path ("[AppExeFolder]..\Common Files\" is
    // a sibling of the program folder).
    std::string ExpandAppExeFolder(const std::string& text) const;
    // The root of the file system that holds the program: its mount point, with "/".
    std::string ExeDriveRoot();

    // Folders; each ends with "/" unless empty.
    std::string GetDocumentsDir(bool shared);
    // The user's own scratch folder, made (0700) when missing: error reports
    // and probes never go to a folder other users can write to.
    std::string GetTempDir();
    std::string GetDesktopDir();
    std::string GetSpecialFolder(int csidl);
    std::string GetCommonFilesDir();
    std::string GetCommonAppDataDir();

    // Folders to placeholders ("[My Documents]\", "[CSIDL-APPDATA]", ...) and back.
    std::string ContractPlaceholders(const std::string& path);
    std::string ExpandPlaceholders(const std::string& text);

    // True when the folder exists or was created with its missing parents.
    bool ForceDirectoriesEx(const std::string& folder);
    // %NAME% -> the variable's value (see the free function).
    std::string ExpandEnvironmentText(const std::string& text);

    OsName GetOSName();
    // The version line of error reports, as a support person reads it beside
    // the name: the kernel ("Linux 6.1.0-18-amd64 x86_64"), "Linux" alone when
    // it cannot be had.
    std::string GetSystemVersion();
    bool IsServerOS();
    // -1 when the printer list cannot be obtained.
    int GetNumPrinters();

    // Whether the file system holding the absolute path is a network one.
    bool IsNetworkDrive(const std::string& path);
    // Opens the file for reading and writing, creating it (empty) when missing.
    // On failure LastFileError() holds the reason.
    bool CanOpenForWriting(const std::string& path);
    const std::string& LastFileError() const { return lastFileError_; }
    // A file (not a folder) of exactly that name; never for names with "*" or "?".
    bool FileExistsExact(const std::string& path);

    platform::FileSystem& Files() { return fs_; }
    platform::SystemInfo& System() { return system_; }

private:
    platform::FileSystem& fs_;
    platform::SpecialFolders& folders_;
    platform::SystemInfo& system_;
    std::string programFolder_;
    TPrefLocation location_ = plRegistry;
    std::string lastFileError_;
};

// Replaces each %NAME% by the value lookup gives for NAME and scans again from
// the start; unset names and a lone "%" stay as they are. When the expansion
// goes on and on (a variable that refers to itself) the text is returned unchanged.
std::string ExpandEnvironmentText(const std::string& text, platform::SystemInfo& system);

// Dotted versions part by part: 0 when either is empty or a part is not a
// number, 1 when a is lower, 2 when equal, 3 when a is higher.
int CompareVersions(const std::string& a, const std::string& b);

// The Windows version table. platformId: 1 for the 9x family, 2 for NT.
OsName WindowsOsName(int platformId, int major, int minor, bool server);
// This system's name and version from the text of /etc/os-release.
OsName LinuxOsName(const std::optional<std::string>& osRelease);
bool IsServerRelease(const std::optional<std::string>& osRelease);

} // namespace tavlets::config
