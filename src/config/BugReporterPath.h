#pragma once
// Where the bug reporter program is. It is shared by the maker's programs, so
// it is looked for in the maker's folder of shared programs first, then beside
// this program, then in the "Common Files" folder beside the program folder (the
// layout of a portable drive); from a portable drive the drive's own places
// come first. The folder of shared programs of an installed program is the one
// that holds its program folder (the program in /usr/lib/tavlets/, the maker's
// shared programs in "/usr/lib/Penwright Software Solutions/").

#include "ConfigTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace tavlets::config {

class Globals;

inline constexpr const char* kBugReporterName = "PSSBugRp";
inline constexpr const char* kMakerFolder = "Penwright Software Solutions/";

// The maker's folder of shared programs for the location, ending with "/".
std::string SharedProgramsDir(Globals& globals);

// The candidates in the order they are tried.
std::vector<std::string> BugReporterCandidates(TPrefLocation location,
                                               const std::string& programFolder,
                                               const std::string& sharedProgramsDir);

// The first candidate that exists (a file, not a folder); the last one when
// none does.
std::string GetBugReporterPath(TPrefLocation location, const std::string& programFolder,
                               const std::string& sharedProgramsDir,
                               const std::function<bool(const std::string&)>& exists);
std::string GetBugReporterPath(Globals& globals);

} // namespace tavlets::config
