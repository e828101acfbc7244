/*
 * Finds the bug reporter program. Three candidate paths are built from the program folder and the
 * shared programs folder and ordered by preference location. The first one the exists test accepts
 * is returned, with the last candidate used when none is accepted. The Globals overload supplies
 * the real location, folders and file test.
 */
#include "BugReporterPath.h"

#include "Globals.h"

#include <filesystem>

namespace tavlets::config {

namespace {

// An empty folder stays empty, so the joined path becomes just the relative file name.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// Resolves "..", turning "/usr/lib/tavlets/../Common Files/PSSBugRp" into "/usr/lib/Common
// Files/PSSBugRp".
std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

std::string SharedProgramsDir(Globals& globals) {
    if (globals.PrefLocation() == plOnUSB) {
        return globals.GetCommonFilesDir();
    }
    // The program folder ends with "/": its parent is the folder above it.
    const std::filesystem::path program(globals.ProgramFolder());
    // For "/usr/lib/tavlets/", the first parent_path only drops the empty name after the slash,
    // giving "/usr/lib/tavlets". The second gives "/usr/lib", and the result is "/usr/lib/".
    return WithSlash(program.parent_path().parent_path().string());
}

std::vector<std::string> BugReporterCandidates(TPrefLocation location,
                                               const std::string& programFolder,
                                               const std::string& sharedProgramsDir) {
    const std::string program = WithSlash(programFolder);
    const std::string besideProgram = program + kBugReporterName;
    const std::string driveCommon = Normal(program + "../Common Files/" + kBugReporterName);
    // The shared programs folder plus kMakerFolder plus the program name.
    const std::string shared = WithSlash(sharedProgramsDir) + kMakerFolder + kBugReporterName;
    if (location == plOnUSB) {
        return {driveCommon, besideProgram, shared};
    }
    return {shared, besideProgram, driveCommon};
}

std::string GetBugReporterPath(TPrefLocation location, const std::string& programFolder,
                               const std::string& sharedProgramsDir,
                               const std::function<bool(const std::string&)>& exists) {
    const std::vector<std::string> candidates =
        BugReporterCandidates(location, programFolder, sharedProgramsDir);
    for (const std::string& candidate : candidates) {
        if (exists(candidate)) {
            return candidate;
        }
    }
    // When nothing exists, the fallback is the drive's common folder for an installed program and
    // the shared folder on a portable drive.
    return candidates.back();
}

std::string GetBugReporterPath(Globals& globals) {
    return GetBugReporterPath(
        globals.PrefLocation(), globals.ProgramFolder(), SharedProgramsDir(globals),
        [&](const std::string& path) { return globals.FileExistsExact(path); });
}

} // namespace tavlets::config
