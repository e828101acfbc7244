#pragma once
// Where the drive launcher looks for the program menu: the menu's usual place
// below the drive's root first, then four places relative to the launcher's
// own folder. At each place the plain program name comes first, then the
// same name with ".exe", as a drive prepared on another system names it.

#include <optional>
#include <string>
#include <vector>

namespace tavlets::roamstart {

// selfFolder: the launcher's folder; driveRoot: the mount point of its drive.
// Both absolute. ".." never leads above the drive's root: at the root it
// stays there.
std::vector<std::string> RoamdeckCandidates(const std::string& selfFolder,
                                            const std::string& driveRoot);

// The first candidate that is a file (a folder of that name does not count).
std::optional<std::string> FindRoamdeck(const std::string& selfFolder,
                                        const std::string& driveRoot);

} // namespace tavlets::roamstart
